// Record import under Wine on a scratch data folder: the read-mode dialog driven as a user
// would, sorting by game type, lists with "apply to all", skip and end, protected games, the
// clipboard, the drop window's OLE target called through COM with real data objects, and a
// second start handing its file to the running program.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "core/common/language_library.h"
#include "core/common/message_box.h"
#include "core/common/text_encoding.h"
#include "core/storage/game_file.h"
#include "core/storage/settings_record.h"
#include "library/correspondence/board_mail.h"
#include "library/library_tables.h"
#include "library/record_import.h"
#include "resources/resource.h"
#include "shell/app/single_instance.h"
#include "shell/files/file_drop_target.h"
#include "shell/panels/status_notices.h"
#include "support/clipboard_lock.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"

// Declared outside the unnamed namespace, since inside it the name would mean a separate variable
// of this file and not the program's switch.
extern uint8_t SaveSgfCopy;  // the settings' SGF-copy switch

namespace {

// Dialogs are recognised by this title alone, so it must match the read-mode dialog's caption
// exactly.
constexpr wchar_t ImportCaption[] = L"ファイルの読み込み";

// Finds a visible top-level window of this thread with that title which has not been answered yet,
// or null. Windows of other threads and processes are not looked at.
HWND OwnDialog(const wchar_t* caption) {
    struct Search {
        const wchar_t* caption;
        HWND found;
    } search{caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM param) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            wchar_t text[64] = L"";
            GetWindowTextW(window, text, 64);
            // TRUE goes on to the next window. The "answered" property takes out a dialog that was
            // already handled but is still on screen when the timer ticks again.
            if (!IsWindowVisible(window) || wcscmp(text, s->caption) != 0 || GetPropW(window, L"answered")) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Answers every read-mode dialog of this thread, as a user in front of it would, and counts
// them. The answer runs inside the dialog's own modal loop.
class ImportDialogs {
public:
    // The timer callback gets no pointer to an object, so the answer and the count are static.
    // Creating another object replaces the answer and sets the count back to 0, even while an
    // earlier one is still alive.
    explicit ImportDialogs(std::function<void(HWND)> answer) {
        Answer = std::move(answer);
        Shown = 0;
        // A timer without a window is delivered through the thread's message queue, so the
        // dialog's own modal loop runs the callback while the import call is still blocked.
        timer_ = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) CALLBACK {
            HWND dialog = OwnDialog(ImportCaption);
            if (!dialog) return;
            // The mark is set before the answer runs, because the answer may itself let messages
            // through and another tick would then answer the same dialog twice.
            SetPropW(dialog, L"answered", reinterpret_cast<HANDLE>(1));
            ++Shown;
            Answer(dialog);
        });
    }
    // Stops the ticks, so an answer whose captured locals are about to go out of scope is not
    // called again.
    ~ImportDialogs() { KillTimer(nullptr, timer_); }
    static inline std::function<void(HWND)> Answer;
    static inline int Shown = 0;

private:
    UINT_PTR timer_;
};

// The click is sent, so the dialog has handled it when this returns.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// Picks the group combo's item with that value, as a user's choice would.
void ChooseGroup(HWND dialog, int value) {
    HWND combo = GetDlgItem(dialog, IDC_IMPORT_GROUP);
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) {
            // CB_SETCURSEL does not notify the parent, so the selection change is reported to the
            // dialog by hand. A value that is not in the list leaves the choice as it was.
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_IMPORT_GROUP, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        }
}

// Record("First") gives (;GM[1]FF[4]SZ[19]GN[First];B[pd];W[dp];B[qp]). The program text lands in
// the root node, before the moves. Nothing is escaped here, so a name with special characters must
// already be written as SGF wants it.
std::string Record(const char* name, const char* program = "", const char* moves = ";B[pd];W[dp];B[qp]") {
    return std::string("(;GM[1]FF[4]SZ[19]GN[") + name + "]" + program + moves + ")";
}

// Each test runs on a real main window with its own library. The base class comes up first because
// the rest of the set-up needs its board, and OLE is closed last, after the windows that may use
// it are gone.
class RecordImport : public RealMainWindow {
protected:
    void SetUp() override {
        RealMainWindow::SetUp();
        InstallRecordImport();
        OleInitialize(nullptr);
        MessageRecorder::Clear();
        // The import state is global and keeps the chosen group from one import to the next, so it
        // is reset to stop one test from steering another.
        Import = ImportState{};
        tables = dynamic_cast<LibraryTables*>(&board->library());
        ASSERT_NE(tables, nullptr);
    }
    void TearDown() override {
        // A test may end with the drop window still open, as the one with too large a drop does,
        // so it is cancelled before the main window is taken down.
        if (HWND drop = DropReceiveWindow()) SendMessageW(drop, WM_COMMAND, IDCANCEL, 0);
        SetMailFileReader(nullptr);  // the program's reader, when a test installed it
        RealMainWindow::TearDown();
        OleUninitialize();
    }
    int GroupOf(uint32_t type) { return board->library().FindGroupByType(type); }
    // The stored game of that name in group slot (the group is made current to look), or null.
    const GameEntry* StoredGame(int slot, const std::wstring& name) {
        // The games table holds the games of the current group, so the lookup works only after the
        // switch. A test that depends on the current group must select it again afterwards.
        if (board->currentGroup != slot) board->SelectGroup(slot, false);
        return tables->games->FindGameEntryByName(name, -1);
    }
    bool GameFileExists(int slot, int id) {
        wchar_t name[32];
        // Slot 2 and id 7 give Group002\Game00007.dat. The name is appended directly, so the
        // folder's path has to end in a backslash.
        swprintf(name, 32, L"Group%03d\\Game%05d.dat", slot, id);
        return FileExists(tables->folder().path + name);
    }
    // Leaves that group selected, as StoredGame does.
    int GameCount(int slot) {
        board->SelectGroup(slot, false);
        return tables->games->CountGameEntries();
    }

    TempFolder files;
    LibraryTables* tables = nullptr;
};

TEST_F(RecordImport, AutomaticSortingPutsEachRecordInTheGroupOfItsType) {
    // The AP property decides the group: Type=1 goes to GroupMail, Type=2 to GroupPlay, Type=0
    // with Tag=64 to GroupProblems, and a record without the property to GroupViewing.
    struct Case {
        const char* name;
        const char* program;
        uint32_t group;
    } cases[] = {
        {"Mail game", "AP[Moruka:Type=1,Flag=0,Tag=0,FV=0]", GroupMail},
        {"Played game", "AP[Moruka:Type=2,Flag=0,Tag=0,FV=0]", GroupPlay},
        {"A problem", "AP[Moruka:Type=0,Flag=0,Tag=64,FV=0]", GroupProblems},
        {"Pro game", "", GroupViewing},
    };
    ImportDialogs dialogs([](HWND dialog) {
        EXPECT_FALSE(Enabled(dialog, IDCANCEL));  // no skipping a single file
        EXPECT_FALSE(Enabled(dialog, IDOK));      // a temporary game only into the current group
        Click(dialog, IDC_IMPORT_NEW);
    });
    for (const Case& c : cases) {
        // Copying char by char into a wide string is right only for ASCII, which these names are.
        const std::wstring path = files.write(std::wstring(c.name, c.name + strlen(c.name)) + L".sgf", Record(c.name, c.program));
        EXPECT_TRUE(ImportKifuFiles(*board, path.c_str(), window, nullptr)) << c.name;
        const int slot = GroupOf(c.group);
        EXPECT_EQ(board->currentGroup, slot) << c.name;
        const std::wstring name(c.name, c.name + strlen(c.name));
        // The group was already current after the import, so this lookup does not switch it and
        // the board stays where the import left it.
        const GameEntry* game = StoredGame(slot, name);
        ASSERT_NE(game, nullptr) << c.name;
        EXPECT_TRUE(GameFileExists(slot, game->id)) << c.name;
    }
    // One dialog for each single import: the answer for one file does not carry over to the next
    // call.
    EXPECT_EQ(ImportDialogs::Shown, 4);
    EXPECT_EQ(board->functionMode, ModeViewing);  // the board followed the last record
}

TEST_F(RecordImport, AListWithApplyToAllAsksOnceAndStoresEachFileOnceUnderItsOwnName) {
    const int play = GroupOf(GroupPlay);
    std::vector<std::wstring> list;
    for (const char* name : {"First", "Second", "Third"})
        list.push_back(files.write(std::wstring(name, name + strlen(name)) + L".sgf", Record(name)));
    // The file and name checks hold for the first record alone. A second dialog would fail them,
    // which also shows that "apply to all" really asks once.
    ImportDialogs dialogs([&](HWND dialog) {
        EXPECT_TRUE(Enabled(dialog, IDCANCEL));  // several files: skip is offered
        EXPECT_EQ(DialogItemText(dialog, IDC_IMPORT_FILE), L"First.sgf");
        EXPECT_EQ(DialogItemText(dialog, IDC_IMPORT_NAME), L"First");
        ChooseGroup(dialog, play);
        Click(dialog, IDC_IMPORT_APPLY_ALL);
        EXPECT_FALSE(Enabled(dialog, IDOK));
        Click(dialog, IDC_IMPORT_NEW);
    });
    EXPECT_TRUE(ImportKifuFiles(*board, nullptr, window, &list));
    EXPECT_EQ(ImportDialogs::Shown, 1);
    EXPECT_EQ(Import.chosenGroup, play);  // kept for the next import
    // Three games from one answer: each file kept its own name and none was stored twice.
    EXPECT_EQ(GameCount(play), 3);
    for (const wchar_t* name : {L"First", L"Second", L"Third"}) EXPECT_NE(StoredGame(play, name), nullptr) << name;
    // The next import asks again: "apply to all" lasts one import.
    ImportDialogs again([](HWND dialog) { Click(dialog, IDC_IMPORT_END); });
    EXPECT_FALSE(ImportKifuFiles(*board, nullptr, window, &list));
    EXPECT_EQ(ImportDialogs::Shown, 1);
    EXPECT_EQ(GameCount(play), 3);
}

TEST_F(RecordImport, SkipPassesOverAFileAndEndStopsTheList) {
    const int viewing = GroupOf(GroupViewing);
    std::vector<std::wstring> list;
    for (const char* name : {"One", "Two", "Three"})
        list.push_back(files.write(std::wstring(name, name + strlen(name)) + L".sgf", Record(name)));
    // The list becomes One, notes.txt, Two, Three, with the unreadable file between two good ones.
    list.insert(list.begin() + 1, files.write(L"notes.txt", "not a record"));
    int answer = 0;
    ImportDialogs dialogs([&](HWND dialog) {
        ChooseGroup(dialog, viewing);
        // The counter follows dialogs, not files, and the text file brings up none: the first
        // answer skips One, the second stores Two and the third ends the list at Three.
        Click(dialog, ++answer == 1 ? IDCANCEL : answer == 2 ? IDC_IMPORT_NEW : IDC_IMPORT_END);
    });
    // Ending the list gives false although Two was stored, so the result does not tell whether
    // anything was imported.
    EXPECT_FALSE(ImportKifuFiles(*board, nullptr, window, &list));
    EXPECT_EQ(ImportDialogs::Shown, 3);  // the text file is passed over with the reader's warning
    EXPECT_EQ(StoredGame(viewing, L"One"), nullptr);
    EXPECT_NE(StoredGame(viewing, L"Two"), nullptr);
    EXPECT_EQ(StoredGame(viewing, L"Three"), nullptr);
}

TEST_F(RecordImport, OverwriteIsOfferedOnlyForAnUnprotectedGameOfTheSameName) {
    const int viewing = GroupOf(GroupViewing);
    const std::wstring path = files.write(L"Kept.sgf", Record("Kept"));
    ImportDialogs dialogs([&](HWND dialog) {
        EXPECT_FALSE(Enabled(dialog, IDC_IMPORT_OVERWRITE));  // nothing of that name yet
        ChooseGroup(dialog, ImportCurrentGroup);
        EXPECT_TRUE(Enabled(dialog, IDOK));
        Click(dialog, IDC_IMPORT_NEW);
    });
    // The answer chooses the current group, so the group must be selected before the import
    // starts.
    board->SelectGroup(viewing, false);
    ASSERT_TRUE(ImportKifuFiles(*board, path.c_str(), window, nullptr));
    GameEntry* kept = tables->games->FindGameEntryByName(L"Kept", -1);
    ASSERT_NE(kept, nullptr);
    // The id is kept for comparison: the same id after the overwrite, with a count of 1, shows
    // that the entry was replaced and not added beside the old one.
    const int id = kept->id;

    // Swaps the answer while the same timer keeps running. The count is not reset this way.
    ImportDialogs::Answer = [](HWND dialog) {
        EXPECT_TRUE(Enabled(dialog, IDC_IMPORT_OVERWRITE));
        Click(dialog, IDC_IMPORT_OVERWRITE);
    };
    ASSERT_TRUE(ImportKifuFiles(*board, path.c_str(), window, nullptr));
    EXPECT_EQ(tables->games->CountGameEntries(), 1);
    EXPECT_EQ(tables->games->FindGameEntryByName(L"Kept", -1)->id, id);

    // Protection is set on the stored entry itself, so the next dialog finds a game of that name
    // but may not offer to replace it.
    tables->games->GetGameEntry(id, true)->isProtected = 1;
    ImportDialogs::Answer = [](HWND dialog) {
        EXPECT_FALSE(Enabled(dialog, IDC_IMPORT_OVERWRITE));
        SendMessageW(dialog, WM_COMMAND, IDC_IMPORT_OVERWRITE, 0);  // even a forced click does not overwrite
        Click(dialog, IDC_IMPORT_END);
    };
    EXPECT_FALSE(ImportKifuFiles(*board, path.c_str(), window, nullptr));
    EXPECT_EQ(tables->games->GetGameEntry(id, false)->isProtected, 1);
    EXPECT_EQ(tables->games->CountGameEntries(), 1);
}

TEST_F(RecordImport, AnExternalRecordGroupIsRefusedWithItsMessage) {
    const int viewing = GroupOf(GroupViewing);
    // The record carries no AP property, so automatic sorting leads it to the viewing group, which
    // is now an external one.
    tables->registry.GetGroup(viewing, true)->typeFlags |= GroupExternal;
    const std::wstring path = files.write(L"Outside.sgf", Record("Outside"));
    ImportDialogs dialogs([&](HWND dialog) {
        // An external-record group is not offered; sorting a record into it is still refused.
        HWND combo = GetDlgItem(dialog, IDC_IMPORT_GROUP);
        for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i)
            EXPECT_NE(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), viewing);
        Click(dialog, IDC_IMPORT_NEW);
    });
    // Automatic sorting has to be in force here, because the dialog offers no external group that
    // could be chosen by hand.
    Import.chosenGroup = ImportAutoGroup;
    EXPECT_FALSE(ImportKifuFiles(*board, path.c_str(), window, nullptr));
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"ファイル読み込み");
    EXPECT_EQ(MessageRecorder::messages[0].text, L"外部棋譜グループに読み込むことはできません。");
}

// In correspondence mode a ".nextmove" file goes to the program's own reader, installed as the
// program's entry point installs it, and its move reaches the game it names; in another mode
// it goes the normal way and is refused.
TEST_F(RecordImport, ACorrespondenceFileIsReadIntoItsGameInCorrespondenceMode) {
    // Installs the reader for correspondence files in a global place. TearDown removes it again,
    // so the other tests run without it.
    InstallCorrespondence();
    board->SwitchFunctionMode(ModeMail);
    MemberRecord self, opponent;
    self.name = L"Shiro";
    self.type = MemberSelf;
    // An empty mail is set explicitly, which is not the same as leaving the optional field unset.
    self.mail = L"";
    opponent.name = L"Kuro";
    opponent.type = MemberOpponent;
    opponent.mail = L"kuro@example.com";
    GameEntry game;
    game.name = L"第1局";
    game.gameType = 1;
    game.whiteMember = tables->members.AddMember(self);
    game.blackMember = tables->members.AddMember(opponent);
    // The file names its game by this title, so the game must be in the current group's table
    // before the import.
    ASSERT_TRUE(tables->games->AddGameEntry(game, false));
    // The file is built as UTF-16 with its byte order mark, low byte first: 第 is U+7B2C and is
    // written as 2C 7B.
    std::string bytes("\xFF\xFE", 2);
    for (wchar_t c : std::wstring(L"[GAME] 第1局\r\nMOVE 1 4,4\r\n\r\n")) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    // The mixed case of the extension checks that it is recognised whatever its letters' case.
    const std::wstring path = files.write(L"game.NextMove", bytes);
    EXPECT_TRUE(ImportKifuFiles(*board, path.c_str(), window, nullptr));
    ASSERT_NE(board->gameEntry, nullptr);
    EXPECT_EQ(board->gameEntry->name, L"第1局");
    ASSERT_EQ(board->mainSequence->LastNumber(), 1);
    // The file counts points from 1 and the board from 0, so 4 becomes 3.
    EXPECT_EQ(board->mainSequence->At(0).x, 3);
    EXPECT_EQ(board->gameEntry->lastReceivedMove, 1);
    // Each recorded message counts as a failure and is printed with its text, which tells more
    // than a bare count would.
    for (const RecordedMessage& m : MessageRecorder::messages) ADD_FAILURE() << testing::PrintToString(m.text);

    board->SwitchFunctionMode(ModeViewing);
    EXPECT_FALSE(ImportKifuFiles(*board, path.c_str(), window, nullptr));
    ASSERT_NE(WarningText, nullptr);
    EXPECT_EQ(std::wstring(WarningText), L"ファイルは処理できない形式です。 " + path);
}

TEST(ImportExtension, TheExtensionFollowsTheLastDotOfTheName) {
    // A null extension means there is none: a dot in a folder's name does not count, nor does one
    // that begins the file name. A name that ends in a dot has an empty extension, which is a
    // different result from null.
    struct Case {
        const wchar_t* path;
        const wchar_t* extension;
    } cases[] = {
        {L"C:\\a\\game.sgf", L"sgf"}, {L"C:\\a.b\\game", nullptr}, {L"C:\\a\\.hidden", nullptr},
        {L"C:\\a\\x.tar.gz", L"gz"},  {L"a.b", L"b"},              {L".b", nullptr},
        {L"C:\\a\\game.", L""},
    };
    for (const Case& c : cases) {
        const wchar_t* got = FindExtension(c.path);
        if (!c.extension)
            EXPECT_EQ(got, nullptr) << c.path;
        else
            EXPECT_STREQ(got, c.extension) << c.path;
    }
}

// --- The clipboard, the drop window and a second start ---

void PutOnClipboard(const std::vector<std::pair<UINT, std::string>>& blocks) {
    // A failed assertion leaves this helper but not the test that called it, so the caller's own
    // checks have to notice an empty clipboard.
    ASSERT_TRUE(OpenClipboardPatiently(MainWindow));
    EmptyClipboard();
    for (const auto& [format, bytes] : blocks) {
        // The clipboard takes movable memory only. Once SetClipboardData succeeds the system owns
        // the block, so it is not freed here.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        SetClipboardData(format, memory);
    }
    CloseClipboard();
}

// The system's own data object for blocks of formats (through the OLE clipboard).
IDataObject* DataObject(const std::vector<std::pair<UINT, std::string>>& blocks) {
    PutOnClipboard(blocks);
    IDataObject* data = nullptr;
    return SUCCEEDED(OleGetClipboard(&data)) ? data : nullptr;
}

// A DROPFILES block naming paths (wide names, the list ended by an empty name).
std::string DropFileList(const std::vector<std::wstring>& paths) {
    DROPFILES header{};
    // The offset from the start of the block to the first name, which follows the header directly.
    header.pFiles = sizeof(header);
    header.fWide = TRUE;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof(header));
    for (const std::wstring& path : paths)
        bytes.append(reinterpret_cast<const char*>(path.c_str()), (path.size() + 1) * sizeof(wchar_t));
    // Two zero bytes are one wide zero, the empty name that ends the list. For the single path a.b
    // the block is 20 bytes of header, 8 of name with its zero and 2 of end mark, 30 in all.
    bytes.append(2, '\0');
    return bytes;
}

std::string UnicodeText(const std::wstring& text) {
    // The closing zero is part of the block, as CF_UNICODETEXT requires: "plain" takes 12 bytes.
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

// What a drag over the window does: enter, then drop, through the target's COM interface.
HRESULT DragAndDrop(IDataObject* data, HRESULT* entered = nullptr) {
    // The target exists only with the drop window, so E_FAIL here means that no window was open.
    // The reference received is released at the end.
    IDropTarget* target = DropReceiveTarget();
    if (!target) return E_FAIL;
    DWORD effect = DROPEFFECT_COPY;
    const HRESULT enter = target->DragEnter(data, MK_LBUTTON, POINTL{10, 10}, &effect);
    if (entered) *entered = enter;
    // Drop is called whatever DragEnter answered, so a test can check both results. The key state
    // is 0 because the button has been let go by then.
    const HRESULT dropped = target->Drop(data, 0, POINTL{10, 10}, &effect);
    target->Release();
    return dropped;
}

TEST_F(RecordImport, TheDropWindowImportsDroppedFilesAndClosesFirst) {
    ClipboardLock lock;
    const int viewing = GroupOf(GroupViewing);
    // Presetting the group makes it the dialog's choice, so the answers below need not pick one.
    Import.chosenGroup = viewing;
    ShowDropReceiveDialog(*board);
    HWND drop = DropReceiveWindow();
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));  // the main window is hidden while it is open
    EXPECT_EQ(DialogItemText(drop, IDC_DROP_AREA), L"\r\n\r\nここへ棋譜ファイルをドロップして下さい。");

    // Data that is neither files nor a file's contents is refused.
    IDataObject* text = DataObject({{CF_UNICODETEXT, UnicodeText(L"plain")}});
    ASSERT_NE(text, nullptr);
    HRESULT entered = E_FAIL;
    // S_FALSE is a success code to COM, so the refusal has to be compared by value and not with
    // SUCCEEDED.
    EXPECT_EQ(DragAndDrop(text, &entered), S_FALSE);
    EXPECT_EQ(entered, S_FALSE);
    text->Release();
    // Refused data leaves the same window open for another drop.
    EXPECT_EQ(DropReceiveWindow(), drop);

    const std::vector<std::wstring> paths = {files.write(L"Dropped one.sgf", Record("Dropped one")),
                                             files.write(L"Dropped two.sgf", Record("Dropped two"))};
    IDataObject* data = DataObject({{CF_HDROP, DropFileList(paths)}});
    ASSERT_NE(data, nullptr);
    ImportDialogs dialogs([](HWND dialog) {
        Click(dialog, IDC_IMPORT_APPLY_ALL);
        Click(dialog, IDC_IMPORT_NEW);
    });
    // The import runs inside Drop, its dialog included, so the count and the windows can be
    // checked as soon as this returns.
    EXPECT_EQ(DragAndDrop(data, &entered), S_OK);
    EXPECT_EQ(entered, S_OK);
    data->Release();
    EXPECT_EQ(ImportDialogs::Shown, 1);
    // The drop window is gone and the main window is back after a drop that was taken.
    EXPECT_EQ(DropReceiveWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(StoredGame(viewing, L"Dropped one"), nullptr);
    EXPECT_NE(StoredGame(viewing, L"Dropped two"), nullptr);
}

TEST_F(RecordImport, DroppedFileContentsArriveWholeAndWhatIsTooLargeIsRefused) {
    ClipboardLock lock;
    const int viewing = GroupOf(GroupViewing);
    Import.chosenGroup = viewing;
    // Well past 128 KiB, with moves after the long comment: a cut record would lose them.
    const std::string moves = ";B[pd]C[" + std::string(200000, 'c') + "];W[dp];B[qp];W[dd]";
    ShowDropReceiveDialog(*board);
    // The block holds the record's text itself and no file name, so the dialog has only a blank to
    // show for the file.
    IDataObject* data = DataObject({{FileContentsFormat(), Record("Long comment", "", moves.c_str())}});
    ASSERT_NE(data, nullptr);
    ImportDialogs dialogs([](HWND dialog) {
        EXPECT_EQ(DialogItemText(dialog, IDC_IMPORT_FILE), L" ");
        Click(dialog, IDC_IMPORT_NEW);
    });
    EXPECT_EQ(DragAndDrop(data), S_OK);
    data->Release();
    EXPECT_EQ(ImportDialogs::Shown, 1);
    const GameEntry* game = StoredGame(viewing, L"Long comment");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(board->library().OpenGame(*board, game->id));
    EXPECT_EQ(board->mainSequence->LastNumber(), 4);
    // The text went through the clipboard and is taken off it again.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));

    // The drop that was taken closed the window, so it is opened again for the second try.
    ShowDropReceiveDialog(*board);
    // The comment alone is already MaxDropBytes long, so with the rest of the record the block is
    // certain to be over the limit.
    data = DataObject({{FileContentsFormat(), Record("Too large", "", (";B[pd]C[" + std::string(MaxDropBytes, 'c') + "]").c_str())}});
    ASSERT_NE(data, nullptr);
    // The target accepts the drop and reports the size by a message, so S_OK does not mean that a
    // record was imported.
    EXPECT_EQ(DragAndDrop(data), S_OK);
    data->Release();
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"ファイル読み込み");
    EXPECT_EQ(ImportDialogs::Shown, 1);
    EXPECT_NE(DropReceiveWindow(), nullptr);  // nothing taken: the window stays for another try
    EXPECT_EQ(StoredGame(viewing, L"Too large"), nullptr);
}

TEST(DroppedText, UnicodeWithItsMarkAndTheSystemCodePageGiveTheSameText) {
    const std::wstring text = L"(;GN[名人戦]C[黒の勝ち])";
    // The same text as UTF-16 with its mark in front. The size is in bytes, two for each
    // character, and has no closing zero.
    const std::string utf16 = "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    EXPECT_EQ(DecodeDroppedText(utf16), text);
    EXPECT_EQ(DecodeDroppedText(WideToCodePage(text, 932)), text);
    // A global memory block may be larger than was asked for, so a drop can end in zeros, which
    // must not become part of the text.
    EXPECT_EQ(DecodeDroppedText(WideToCodePage(text, 932) + std::string(6, '\0')), text);
}

TEST_F(RecordImport, APastedRecordImportsAndAPasteThatIsNoRecordSaysSo) {
    ClipboardLock lock;
    const int viewing = GroupOf(GroupViewing);
    Import.chosenGroup = viewing;
    PutOnClipboard({{CF_UNICODETEXT, UnicodeText(L"(;GM[1]SZ[19]GN[Pasted];B[pd];W[dd])")}});
    ImportDialogs dialogs([](HWND dialog) { Click(dialog, IDC_IMPORT_NEW); });
    // Sent to the main window as its menu would, so the import and its dialog are over when the
    // call returns.
    SendMessageW(window, WM_COMMAND, 32878, 0);
    EXPECT_EQ(ImportDialogs::Shown, 1);
    EXPECT_NE(StoredGame(viewing, L"Pasted"), nullptr);
    EXPECT_TRUE(MessageRecorder::messages.empty());

    PutOnClipboard({{CF_UNICODETEXT, UnicodeText(L"no record here")}});
    SendMessageW(window, WM_COMMAND, 32878, 0);
    // Still 1 from the first paste: text that is no record is turned down before any dialog
    // appears.
    EXPECT_EQ(ImportDialogs::Shown, 1);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"コピーされた棋譜データを開く");
    // Searching backwards from position 0 tests how the text begins. What follows that sentence is
    // left open.
    EXPECT_EQ(MessageRecorder::messages[0].text.rfind(L"取り消されたか、或いは失敗しました。", 0), 0u);
}

// Takes off the test program's file name and then its folder: C:\w\tests\t.exe gives
// C:\w\bin\Banrei.exe. The tests must therefore sit in a folder beside bin.
std::wstring ProgramPath() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    p.resize(p.find_last_of(L'\\'));
    p.resize(p.find_last_of(L'\\') + 1);
    return p + L"bin\\Banrei.exe";
}

TEST_F(RecordImport, ASecondStartWithAFileImportsItIntoTheRunningProgram) {
    const int viewing = GroupOf(GroupViewing);
    Import.chosenGroup = viewing;
    const std::wstring suffix = L"-record-import";
    // Both processes must use the same suffix to find each other: this one sets it directly, and
    // the second start inherits it through the environment.
    SetInstanceObjectSuffix(suffix);
    SetEnvironmentVariableW(L"BANREI_TEST_INSTANCE_SUFFIX", suffix.c_str());
    IpcBlock block;
    ASSERT_TRUE(OpenIpcBlock(block, 0, window, CommandOpenRequested, 0));
    // The test takes the part of the running program, so the block must be open before the second
    // one starts.
    InstanceBlock = &block;
    const std::wstring path = files.write(L"Handed over.sgf", Record("Handed over"));
    ImportDialogs dialogs([](HWND dialog) { Click(dialog, IDC_IMPORT_NEW); });

    // Both paths are quoted, since the file's name contains a space and would otherwise arrive as
    // two arguments.
    std::wstring commandLine = L"\"" + ProgramPath() + L"\" \"" + path + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION second{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &second));
    const DWORD start = GetTickCount();
    // The second program hands its file over through this thread's window, so messages must be
    // pumped while waiting. The tick difference stays right even if the counter wraps, and the
    // limit of 20 seconds ends the wait if nothing comes.
    while (ImportDialogs::Shown == 0 && GetTickCount() - start < 20000) {
        PumpMessages();
        Sleep(10);
    }
    PumpMessages();
    // An expectation and not an assertion, so a second program that hangs still lets the clean-up
    // below run.
    EXPECT_EQ(WaitForSingleObject(second.hProcess, 15000), WAIT_OBJECT_0);
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);
    // The global pointer is cleared before the block is closed, as it points to a local variable
    // of this test.
    InstanceBlock = nullptr;
    CloseIpcBlock(block, window);
    SetInstanceObjectSuffix(L"");
    SetEnvironmentVariableW(L"BANREI_TEST_INSTANCE_SUFFIX", nullptr);
    EXPECT_EQ(ImportDialogs::Shown, 1);
    EXPECT_NE(StoredGame(viewing, L"Handed over"), nullptr);
}

TEST_F(RecordImport, TheSampleRecordsGoToTheGroupsTheirNamesGive) {
    // The queued answer has to be there before the command, which asks its question while it is
    // being handled.
    MessageRecorder::answers = {IDNO};
    SendMessageW(window, WM_COMMAND, 32942, 0);  // the question is declined: nothing is read
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"アプリケーションに組み込まれているサンプル棋譜等を読み込みますか？");

    const int viewing = GroupOf(GroupViewing), problems = GroupOf(GroupProblems), play = GroupOf(GroupPlay);
    board->SelectGroup(viewing, false);
    // The answer takes the current group each time, yet the three records end up in three groups,
    // so it is the loader and not automatic sorting that sets the group for each.
    ImportDialogs dialogs([](HWND dialog) {
        ChooseGroup(dialog, ImportCurrentGroup);
        Click(dialog, IDC_IMPORT_NEW);
    });
    LoadBundleRecords(*board, GetProgramFolder() + L"..\\bin\\BundleFiles\\");
    EXPECT_EQ(ImportDialogs::Shown, 3);
    EXPECT_NE(StoredGame(viewing, L"サンプル対局"), nullptr);
    EXPECT_NE(StoredGame(problems, L"詰碁 その一"), nullptr);
    EXPECT_NE(StoredGame(play, L"十三路の対局"), nullptr);
    // One game in each group and no second copy in another.
    EXPECT_EQ(GameCount(viewing) + GameCount(problems) + GameCount(play), 3);
}

// A record names its game, and the game's SGF copy is named after it: the name can never lead
// the copy out of its group's folder.
TEST_F(RecordImport, ARecordsNameNeverLeadsAFileOutOfTheDataFolder) {
    // The switch is a global setting, so its value is kept and put back after the import. Without
    // the switch on, no SGF copy would be written and there would be nothing to check.
    const uint8_t savedCopy = SaveSgfCopy;
    SaveSgfCopy = 1;
    const int viewing = GroupOf(GroupViewing);
    Import.chosenGroup = viewing;
    // Each backslash is doubled once for C++ and once for SGF, where it is the escape character,
    // so the game's name is read as ..\..\..\escaped.
    const std::wstring path = files.write(L"innocent.sgf", Record("..\\\\..\\\\..\\\\escaped"));
    ImportDialogs dialogs([](HWND dialog) { Click(dialog, IDC_IMPORT_NEW); });
    EXPECT_TRUE(ImportKifuFiles(*board, path.c_str(), window, nullptr));
    SaveSgfCopy = savedCopy;
    const std::wstring data = tables->folder().path;
    wchar_t group[16];
    swprintf(group, 16, L"Group%03d\\SGF\\", viewing);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((data + group + L"*.sgf").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The copy exists in the group's own SGF folder and still carries the readable part of the
    // name.
    EXPECT_NE(std::wstring(found.cFileName).find(L"escaped"), std::wstring::npos);
    FindClose(search);
    // Tried in the SGF folder itself, in the group's folder and in the data folder. The first
    // shows that the path part was not simply cut off to leave the bare name.
    for (const wchar_t* outside : {L"escaped.sgf", L"..\\escaped.sgf", L"..\\..\\escaped.sgf"})
        EXPECT_FALSE(FileExists(data + group + outside)) << outside;
}

}  // namespace
