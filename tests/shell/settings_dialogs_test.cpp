// The settings dialogs run for real and are driven from a second thread as a user's clicks and
// keys would; the .sgf association is read back with the registry functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include "core/common/string_table.h"
#include "core/storage/settings_file.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/dialogs/sgf_association.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Callback for EnumThreadWindows: TRUE goes on to the next window, FALSE ends the search. Param
// points to the caller's HWND, which stays as it was when no window matches.
BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    wchar_t name[32] = L"";
    GetClassNameW(window, name, 32);
    // "#32770" is the window class of standard Windows dialogs. One that is created but still
    // hidden is passed over, so the driver touches it only once it is shown.
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

// Waits for the dialog of thread and runs user on it.
void Drive(DWORD thread, std::function<void(HWND)> user) {
    HWND dialog = nullptr;
    // Polls up to 200 times at 50 ms, about ten seconds. If no dialog shows up in that time, user
    // is never called and the caller's variables keep their starting values.
    for (int i = 0; i < 200 && !dialog; ++i) {
        Sleep(50);
        EnumThreadWindows(thread, FindDialog, reinterpret_cast<LPARAM>(&dialog));
    }
    if (dialog) user(dialog);
}

// Runs dialog id on record while user works it; returns what EditSettings returned.
bool RunDialog(SettingsRecord& record, int id, std::function<void(HWND)> user) {
    // EditSettings holds this thread until the dialog closes, so the driver has to start first.
    // The thread id is taken here, on the thread that will own the dialog, not inside the driver.
    std::thread driver(Drive, GetCurrentThreadId(), user);
    bool fontChanged = false;
    const bool confirmed = EditSettings(record, id, nullptr, fontChanged);
    // The callbacks write to the test's locals by reference; joining before the return means those
    // writes are finished when the test checks them.
    driver.join();
    return confirmed;
}

// SendMessageW to a window of another thread returns only after that thread has handled the
// message, so consecutive clicks take effect in order and a later read sees their result.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
bool Ticked(HWND dialog, int id) { return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
std::wstring Text(HWND dialog, int id) {
    wchar_t text[256] = L"";
    GetWindowTextW(GetDlgItem(dialog, id), text, 256);
    return text;
}
// Replaces the whole text of the control rather than adding to it.
void Type(HWND dialog, int id, const wchar_t* text) {
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
void Select(HWND dialog, int id, int index) {
    // CB_SETCURSEL does not notify the parent by itself, so the CBN_SELCHANGE a user's choice
    // would cause is sent by hand.
    SendMessageW(GetDlgItem(dialog, id), CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

SettingsRecord DisplayRecord() {
    SettingsRecord record;
    record.numberedMovesBeforeLast = 3;
    record.animationSpeed = 20;
    record.flashSpeed = 30;
    record.markCommentedStones = 1;
    record.rowLabelStyle = 2;
    record.hideCoordinates = 1;
    record.bookFontName = L"MS Gothic";
    record.bookFontSize = 11;
    return record;
}

}  // namespace

TEST(SettingsDialogs, DisplayDialogOpensOnTheValuesAndKeepsATypedNumberAcrossARestart) {
    SettingsRecord record = DisplayRecord();
    std::wstring shownNumber, shownFont;
    // The starting values are the opposite of what is expected below, so a callback that never ran
    // cannot pass the checks.
    bool commentBox = false, rowBox = false, originEnabled = true;
    ASSERT_TRUE(RunDialog(record, 252, [&](HWND dialog) {
        shownNumber = Text(dialog, 1078);
        shownFont = Text(dialog, 1196) + L"/" + Text(dialog, 1197);
        commentBox = Ticked(dialog, 1177);
        rowBox = Ticked(dialog, 1069);
        // Must be read before 32907 is clicked: the record opens with hideCoordinates at 1, and
        // the control is expected to be disabled in that state.
        originEnabled = IsWindowEnabled(GetDlgItem(dialog, 1055));
        Type(dialog, 1078, L"12");
        Click(dialog, 32907);  // show the coordinates again
        // The first entry stands for speed 5, which replaces the record's 20.
        Select(dialog, 1076, 0);
        Click(dialog, 1177);
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(shownNumber, L"3");
    EXPECT_EQ(shownFont, L"MS Gothic/11");
    EXPECT_TRUE(commentBox);
    EXPECT_TRUE(rowBox);
    EXPECT_FALSE(originEnabled);
    EXPECT_EQ(record.numberedMovesBeforeLast, 12);
    EXPECT_EQ(record.hideCoordinates, 0);
    EXPECT_EQ(record.animationSpeed, 5);
    EXPECT_EQ(record.markCommentedStones, 0);
    // No control for this value was touched, so OK must write back the 30 it opened with.
    EXPECT_EQ(record.flashSpeed, 30);

    TempFolder folder;
    DataFolder data;
    data.path = folder.path();
    ASSERT_TRUE(SaveSettings(data, record));
    // A fresh record, so the numbers checked below can only come from the saved file, not from the
    // edited record.
    SettingsRecord restarted;
    ASSERT_TRUE(LoadSettings(data, restarted));
    EXPECT_EQ(restarted.numberedMovesBeforeLast, 12);
    EXPECT_EQ(restarted.animationSpeed, 5);
    EXPECT_EQ(restarted.hideCoordinates, 0);
}

TEST(SettingsDialogs, CancelChangesNothing) {
    for (int id : {250, 251, 252}) {
        SettingsRecord record = DisplayRecord();
        record.saveSgfCopy = 1;
        record.mailTitlePattern = L"棋譜*";
        EXPECT_FALSE(RunDialog(record, id, [&](HWND dialog) {
            // The same input goes to all three dialogs. Where a dialog has no control with an id,
            // GetDlgItem gives null and the message reaches nothing.
            for (int box : {1073, 1177, 1054, 1074}) Click(dialog, box);
            Type(dialog, 1078, L"9");
            Click(dialog, IDCANCEL);
        })) << id;
        EXPECT_EQ(record.saveSgfCopy, 1) << id;
        EXPECT_EQ(record.markCommentedStones, 1) << id;
        EXPECT_EQ(record.numberedMovesBeforeLast, 3) << id;
        // An absent pattern reads as empty here and fails the comparison, so losing the value is
        // noticed as well as changing it.
        EXPECT_EQ(record.mailTitlePattern.value_or(L""), L"棋譜*") << id;
    }
}

TEST(SettingsDialogs, FunctionDialogWritesTheSaveFieldsOnly) {
    SettingsRecord record;
    record.autoSaveWithoutAsking = 1;
    record.movesPerMail = 20;
    record.numberedMovesBeforeLast = 4;
    bool askShown = true;
    ASSERT_TRUE(RunDialog(record, 251, [&](HWND dialog) {
        // The box shows the reverse of the field: autoSaveWithoutAsking is 1, so it opens
        // unticked, and the click that ticks it stores 0.
        askShown = Ticked(dialog, 1063);
        Click(dialog, 1063);
        Click(dialog, 1073);
        Click(dialog, 1176);
        Click(dialog, IDOK);
    }));
    EXPECT_FALSE(askShown);
    EXPECT_EQ(record.autoSaveWithoutAsking, 0);
    EXPECT_EQ(record.saveSgfCopy, 1);
    EXPECT_EQ(record.sgfEncoding, 2);
    // These two fields are not touched in this dialog; they show that OK leaves the rest of the
    // record as it was.
    EXPECT_EQ(record.movesPerMail, 20);
    EXPECT_EQ(record.numberedMovesBeforeLast, 4);
}

TEST(SettingsDialogs, MailDialogCutsTheTitlePatternAndRestoresTheSendStyle) {
    SettingsRecord record;
    record.mailSendStyle = 1;
    record.movesPerMail = 7;  // no entry: the third is shown
    std::wstring shownMoves;
    int styleWhileEmbedded = -1;
    bool stillOpenOnEmpty = false;
    ASSERT_TRUE(RunDialog(record, 250, [&](HWND dialog) {
        shownMoves = Text(dialog, 1025);
        Click(dialog, 1054);
        Click(dialog, IDOK);  // empty pattern: a beep, the dialog stays
        // A dialog that accepted OK is destroyed by its own thread shortly after the click
        // returns; the pause lets that happen, so a visible window really means OK was refused.
        Sleep(100);
        stillOpenOnEmpty = IsWindowVisible(dialog);
        // Twenty letters are typed and the record keeps the first sixteen, A to P.
        Type(dialog, 1036, L"ABCDEFGHIJKLMNOPQRST");
        Click(dialog, 1061);
        // Read between the two clicks on 1061: the first disables 1058, the second enables it
        // again so that the next click can change the send style from 1 to 0.
        styleWhileEmbedded = IsWindowEnabled(GetDlgItem(dialog, 1058)) ? 1 : 0;
        Click(dialog, 1061);
        Click(dialog, 1058);  // no paste guide
        Select(dialog, 1077, 5);
        Click(dialog, IDOK);
    }));
    EXPECT_EQ(shownMoves, L" 20");
    EXPECT_TRUE(stillOpenOnEmpty);
    EXPECT_EQ(styleWhileEmbedded, 0);
    EXPECT_EQ(record.mailTitlePattern.value_or(L""), L"ABCDEFGHIJKLMNOP");
    EXPECT_EQ(record.mailSendStyle, 0);
    EXPECT_EQ(record.overdueWarningHours, 12);
}

namespace {

// Reads the unnamed value of a key under HKEY_CLASSES_ROOT. A missing key and a key whose value
// cannot be read give different marker texts, so a test can tell them apart.
std::wstring DefaultValue(const wchar_t* key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return L"<missing>";
    wchar_t value[1024] = L"";
    DWORD bytes = sizeof(value);
    LONG result = RegQueryValueExW(opened, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(opened);
    return result == ERROR_SUCCESS ? value : L"<no value>";
}

void SetDefault(const wchar_t* key, const std::wstring& value) {
    HKEY created = nullptr;
    // RegCreateKeyExW also creates missing parent keys and opens a key that exists. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating null.
    RegSetValueExW(created, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(created);
}

// The ".sgf" keys are one for every test process of a run: the association tests take turns.
struct AssociationTest : testing::Test {
    void SetUp() override {
        // The name makes the mutex common to all processes of the session. It is created unowned,
        // so the wait below is what takes the turn.
        turn = CreateMutexW(nullptr, FALSE, L"BanreiTestSgfAssociation");
        if (turn) WaitForSingleObject(turn, 60000);
        Clean();
    }
    void TearDown() override {
        // The keys go while the turn is still held; after the release another process may already
        // be setting its own.
        Clean();
        if (!turn) return;
        ReleaseMutex(turn);
        CloseHandle(turn);
    }
    HANDLE turn = nullptr;
    static void Clean() {
        DeleteRegistryTree(HKEY_CLASSES_ROOT, L".sgf");
        DeleteRegistryTree(HKEY_CLASSES_ROOT, SgfClassName);
    }
};

}  // namespace

TEST_F(AssociationTest, RegistersTheKeysAndRemovesOnlyThem) {
    // A path longer than 130 characters: its command value must be read whole.
    const std::wstring program = L"C:\\" + std::wstring(150, L'x') + L"\\Banrei.exe";
    // With false the call only reports, with true it registers. In these tests 2 means registered
    // for this program, 1 for a different path, 0 not registered, and -1 that the extension names
    // another class.
    EXPECT_EQ(SgfAssociation(program, false), 0);
    ASSERT_EQ(SgfAssociation(program, true), 2);
    EXPECT_EQ(DefaultValue(L".sgf"), L"sgf_Moruka");
    EXPECT_EQ(DefaultValue(L"sgf_Moruka"), L"sgf_Moruka");
    EXPECT_EQ(DefaultValue(L"sgf_Moruka\\DefaultIcon"), program + L",1");
    // The path has 3 + 150 + 11 = 164 characters; the quotes, the space and %1 make the command
    // 169.
    EXPECT_EQ(DefaultValue(L"sgf_Moruka\\shell\\open\\command"), L"\"" + program + L"\" %1");
    EXPECT_EQ(SgfAssociation(program, false), 2);
    EXPECT_EQ(SgfAssociation(L"D:\\elsewhere\\Banrei.exe", false), 1);

    // An extra branch below the class key: the removal must take the whole tree, not just the keys
    // the registration wrote.
    SetDefault(L"sgf_Moruka\\shell\\edit\\command", L"kept");
    EXPECT_FALSE(RemoveSgfAssociation(L"D:\\elsewhere\\Banrei.exe"));  // not that program's: all stays
    EXPECT_EQ(DefaultValue(L".sgf"), L"sgf_Moruka");
    EXPECT_EQ(DefaultValue(L"sgf_Moruka\\DefaultIcon"), program + L",1");
    EXPECT_TRUE(RemoveSgfAssociation(program));
    EXPECT_EQ(DefaultValue(L".sgf"), L"<missing>");
    EXPECT_EQ(DefaultValue(L"sgf_Moruka"), L"<missing>");
}

TEST_F(AssociationTest, LeavesAnotherProgramsKeyAlone) {
    SetDefault(L".sgf", L"OtherGo.File");
    EXPECT_EQ(SgfAssociation(L"C:\\Banrei\\Banrei.exe", false), -1);
    ASSERT_EQ(SgfAssociation(L"C:\\Banrei\\Banrei.exe", true), 2);
    SetDefault(L".sgf", L"OtherGo.File");  // another program took the extension since
    // The class key still names this program and is removed, but ".sgf" now points elsewhere and
    // has to stay.
    EXPECT_TRUE(RemoveSgfAssociation(L"C:\\Banrei\\Banrei.exe"));
    EXPECT_EQ(DefaultValue(L".sgf"), L"OtherGo.File");
    EXPECT_EQ(DefaultValue(L"sgf_Moruka"), L"<missing>");
}

TEST_F(AssociationTest, AFailedRegistrationIsReportedAndChangesNothing) {
    // A volatile class key refuses the lasting sub-keys the registration needs, so the write
    // fails after ".sgf" has been set.
    HKEY blocker = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, SgfClassName, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                              &blocker, nullptr),
              ERROR_SUCCESS);
    // Closing the handle does not delete the volatile key; it remains for both halves of the test
    // until Clean removes it.
    RegCloseKey(blocker);
    SetDefault(L".sgf", L"OtherGo.File");
    // The remembered state is off, so the toggle below tries to register.
    SetSgfAssociated(false);
    MessageRecorder::Clear();

    EXPECT_FALSE(ToggleSgfAssociation(nullptr));
    EXPECT_FALSE(SgfAssociated());
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_NE(MessageRecorder::messages[0].text.find(LoadStringObject(12503)), std::wstring::npos);
    EXPECT_EQ(DefaultValue(L".sgf"), L"OtherGo.File");  // the other program keeps its extension

    // Second case: with no ".sgf" key beforehand, undoing the failed write means deleting the key,
    // not restoring an old value.
    DeleteRegistryTree(HKEY_CLASSES_ROOT, L".sgf");
    EXPECT_EQ(SgfAssociation(L"C:\\Banrei\\Banrei.exe", true), 0);
    EXPECT_EQ(DefaultValue(L".sgf"), L"<missing>");  // a key that was not there is not left behind
}
