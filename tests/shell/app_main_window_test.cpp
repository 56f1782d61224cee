// The main window with a stand-in board: the close sequence's order, accelerators for the
// top-level window, the real Ctrl state, the timer after activation, the shell's dialogs and
// the menu resources.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/app/app_dialogs.h"
#include "shell/app/app_state.h"
#include "shell/app/application.h"
#include "shell/app/debug_menu.h"
#include "shell/app/main_board_hooks.h"
#include "shell/app/main_window.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"

namespace {

// Records what the shell asks of the board and answers as told.
class FakeBoard : public MainBoardHooks {
public:
    // False leaves the command to the shell, which the exit and restore tests need. The whole
    // wParam is kept, so its high word takes part in the comparisons too.
    bool OnCommand(HWND, WPARAM wParam) override {
        commands.push_back(wParam);
        return handleCommands;
    }
    void OnTimer() override { ++ticks; }
    bool ClipboardHasMail() override { return mailOnClipboard; }
    // True ends the close sequence at this first question: the window stays, and neither the
    // overdue question nor the save follows.
    bool KeepUnsentMail() override {
        events.push_back("unsent?");
        return keepUnsent;
    }
    // True makes the shell put up a yes/no box, and IDNO there cancels the close before anything
    // is saved.
    bool HasOverdueGame() override {
        events.push_back("overdue?");
        return overdue;
    }
    void SaveGameBeforeExit() override { events.push_back("save"); }
    // One complete close calls this twice, so an implementation has to accept a call when the
    // review window is already gone.
    void DestroyReviewWindow() override { events.push_back("review"); }
    void SetActiveDialog(HWND dialog) override { activeDialog = dialog; }

    std::vector<WPARAM> commands;
    // The questions and actions of the close sequence share this one list, so a test can compare
    // their order as well as their presence.
    std::vector<std::string> events;
    bool handleCommands = true, keepUnsent = false, overdue = false, mailOnClipboard = false;
    int ticks = 0;
    HWND activeDialog = nullptr;
};

// Empties the calling thread's queue and returns without waiting. It is needed before checking
// anything that may have been posted, because SendMessageW delivers only its own message. A
// WM_QUIT is removed like the rest and does not end the loop early.
void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Changes the key table of the calling thread, which GetKeyState and TranslateAccelerator read. It
// works here because the window belongs to the same thread. The high bit, 0x80, means that a key
// is down; the other keys keep their state.
void SetCtrl(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

class AppMainWindow : public testing::Test {
protected:
    void SetUp() override {
        ProgramTitle = L"Banrei";
        MainWindowClassName = L"BANREI";
        // The board is set before the window exists, so that calls made while the window is
        // created and shown already reach it.
        SetMainBoardHooks(&board);
        ASSERT_TRUE(RegisterWindowClasses(ProgramInstance));
        window = CreateWindowExW(0, L"BANREI", L"Banrei", WS_OVERLAPPEDWINDOW, 10, 10, 900, 700, nullptr, nullptr,
                                 ProgramInstance, nullptr);
        ASSERT_NE(window, nullptr);
        // TearDown sets MainWindow back to null, so a match here means that creating this window
        // has set it.
        ASSERT_EQ(MainWindow, window);
        ShowWindow(window, SW_SHOWNORMAL);
        Pump();
        // Commands caused by creating and showing the window are dropped, so that a test compares
        // only its own.
        board.commands.clear();
    }
    void TearDown() override {
        // The key state belongs to the thread, not to the window, and would otherwise carry over
        // into the next test.
        SetCtrl(false);
        // The close test has already destroyed its window by now. The check also covers a SetUp
        // that failed before creating one.
        if (IsWindow(window)) DestroyWindow(window);
        Pump();
        MSG quit;
        // Takes a WM_QUIT that is still queued, so that it cannot reach the next test on this
        // thread; with none there, the call returns at once.
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        // This follows the window's destruction, which may still call the board, and comes before
        // the fixture and its board are gone.
        SetMainBoardHooks(nullptr);
        MainWindow = nullptr;
        ResetWindowSizeChoice();
    }
    FakeBoard board;
    HWND window = nullptr;
};

// Tries three closes on one window: the first stops at the unsent mail, the second at IDNO in the
// overdue box, the third goes through. WM_CLOSE and the exit command must run the same sequence.
TEST_F(AppMainWindow, CloseAsksBeforeSavingAndNoKeepsTheProgramRunning) {
    // With true the board would claim IDM_EXIT as handled and the shell would not act on it.
    board.handleCommands = false;
    board.keepUnsent = true;
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(board.events, (std::vector<std::string>{"unsent?"}));

    board.events.clear();
    board.keepUnsent = false;
    board.overdue = true;
    // The answer has to be in place beforehand, because SendMessageW returns only after the
    // sequence and its message box are over.
    MessageRecorder::answers = {IDNO};
    SendMessageW(window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(board.events, (std::vector<std::string>{"unsent?", "overdue?"}));
    // One message in all: the first attempt ended at the board's own question and added none.
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"メール碁の時間超過");

    board.events.clear();
    MessageRecorder::answers = {IDYES};
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // The save comes after both questions, so a refused close writes nothing, and before the
    // review window is destroyed.
    EXPECT_EQ(board.events, (std::vector<std::string>{"unsent?", "overdue?", "save", "review", "review"}));
}

TEST_F(AppMainWindow, AcceleratorsReachTheTopLevelWindowFromAFocusedChild) {
    HACCEL table = LoadAcceleratorsW(ProgramInstance, MAKEINTRESOURCEW(IDA_MAIN));
    ASSERT_NE(table, nullptr);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window, nullptr,
                                ProgramInstance, nullptr);
    SetFocus(edit);
    // TranslateAccelerator takes the modifiers from the thread's key state, not from the message,
    // so Ctrl has to be down before the messages are built and translated.
    SetCtrl(true);
    board.commands.clear();
    struct Key {
        WPARAM key;
        bool shift;
        WPARAM command;
    };
    const Key keys[] = {{VK_LEFT, false, 32864}, {VK_RIGHT, false, 32882}, {VK_F5, true, IDM_WINDOW_SIZE}};
    for (const Key& k : keys) {
        BYTE state[256];
        GetKeyboardState(state);
        // Shift is written for every key, down or up, so that the entries do not depend on the one
        // before.
        state[VK_SHIFT] = k.shift ? 0x80 : 0;
        SetKeyboardState(state);
        // The message is addressed to the edit control, as the queue would deliver it with the
        // focus there; the command must still arrive at the main window's board.
        MSG m{edit, WM_KEYDOWN, k.key, 1, 0, {}};
        EXPECT_TRUE(TranslateForTopLevel(table, m)) << k.key;
    }
    // Ctrl+S is tried as a character message: S is the 19th letter, so Ctrl+S gives character 19.
    MSG ctrlS{edit, WM_CHAR, 19, 1, 0, {}};
    EXPECT_TRUE(TranslateForTopLevel(table, ctrlS));
    // The high word 1 marks a command that came from an accelerator; a menu choice has 0 there.
    EXPECT_EQ(board.commands, (std::vector<WPARAM>{MAKEWPARAM(32864, 1), MAKEWPARAM(32882, 1),
                                                   MAKEWPARAM(IDM_WINDOW_SIZE, 1), MAKEWPARAM(32826, 1)}));
}

// The same WM_KEYDOWN is sent twice and only the thread's Ctrl state differs, so the state alone
// decides whether the paste command follows.
TEST_F(AppMainWindow, PasteKeyFollowsTheRealCtrlState) {
    SetCtrl(false);
    SendMessageW(window, WM_KEYDOWN, 'V', 0);
    Pump();
    EXPECT_TRUE(board.commands.empty());
    SetCtrl(true);
    SendMessageW(window, WM_KEYDOWN, 'V', 0);
    Pump();
    EXPECT_EQ(board.commands, (std::vector<WPARAM>{32878}));
}

// After activation two ticks go to the clipboard check and the board's OnTimer gets none; the
// third tick reaches the board again.
TEST_F(AppMainWindow, TwoTicksAfterActivationCheckTheClipboardInsteadOfTheBoard) {
    // Settings is global and outlives the fixture, so the last line of the test sets this back to
    // 0.
    Settings.autoReceiveMail = 1;
    board.mailOnClipboard = true;
    SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(MessageOwner, window);
    SendMessageW(window, WM_TIMER, MainTimerId, 0);
    SendMessageW(window, WM_TIMER, MainTimerId, 0);
    EXPECT_EQ(board.ticks, 0);
    // The command is looked for after pumping, so that it counts when it was posted and not sent.
    Pump();
    EXPECT_EQ(board.commands, (std::vector<WPARAM>{MAKEWPARAM(32805, 32805)}));
    SendMessageW(window, WM_TIMER, MainTimerId, 0);
    EXPECT_EQ(board.ticks, 1);
    Settings.autoReceiveMail = 0;
}

TEST_F(AppMainWindow, WindowSizeChoiceResizesAtOnceAndOutlivesTheLayout) {
    bool openAfterChoice = false;
    // The callback is registered first, since the dialog call below returns only once the dialog
    // has been closed from inside it.
    OnDialog(L"Window Size", [&](HWND dialog) {
        SendDlgItemMessageW(dialog, IDC_SIZE_960, BM_CLICK, 0, 0);
        // Read between the two clicks: choosing a size must leave the dialog open, and only OK
        // ends it.
        openAfterChoice = IsWindow(dialog);
        SendDlgItemMessageW(dialog, IDOK, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(ShowWindowSizeDialog(window), 1);
    EXPECT_TRUE(openAfterChoice);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 904);
    EXPECT_EQ(r.bottom - r.top, 661);
    EXPECT_EQ(MinimumClientWidth, 904);
    EXPECT_EQ(MinimumClientHeight, 661);
    // A layout that asks for 864 still gets the chosen 904, so a new layout does not undo the
    // choice.
    EXPECT_EQ(LayoutMinimumClientWidth(864), 904);
}

// The size text takes in a control of dialog, with the control's font and line breaks.
SIZE TextSize(HWND control) {
    wchar_t text[256] = {};
    GetWindowTextW(control, text, 256);
    RECT client;
    GetClientRect(control, &client);
    // The control's width is the limit for wrapping. Longer text then grows in height, while a
    // single word wider than the control widens the rectangle, so both dimensions have to be
    // checked.
    RECT needed = {0, 0, client.right, 0};
    HDC dc = GetDC(control);
    // A DC from GetDC starts with the system font; without the control's own font the measured
    // size would not match what is drawn.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {needed.right, needed.bottom};
}

TEST_F(AppMainWindow, AboutShowsTheVersionAndAsksForTheInquiryMail) {
    std::wstring version;
    HWND active = nullptr;
    OnDialog(L"バージョン情報 Banrei", [&](HWND dialog) {
        wchar_t text[200] = {};
        GetDlgItemTextW(dialog, IDC_VERSION_LINE, text, 200);
        version = text;
        // Read while the dialog is open, because the shell sets it back to null when the dialog
        // ends.
        active = board.activeDialog;
        for (int id : {IDC_VERSION_LINE, IDC_INQUIRY_NOTE}) {
            HWND control = GetDlgItem(dialog, id);
            RECT client;
            GetClientRect(control, &client);
            const SIZE needed = TextSize(control);
            EXPECT_LE(needed.cx, client.right) << "control " << id;
            EXPECT_LE(needed.cy, client.bottom) << "control " << id;
        }
        // This click also closes the dialog: its id becomes the return value, and command 32769
        // follows.
        SendDlgItemMessageW(dialog, IDC_INQUIRY_MAIL, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(ShowAboutDialog(window), IDC_INQUIRY_MAIL);
    EXPECT_EQ(version, std::wstring(L"Banrei, Version ") + ProgramVersionText + L", Build " +
                           std::to_wstring(ProgramBuildNumber));
    EXPECT_NE(active, nullptr);
    EXPECT_EQ(board.activeDialog, nullptr);
    Pump();
    EXPECT_EQ(board.commands, (std::vector<WPARAM>{32769}));
}

TEST_F(AppMainWindow, CommandsTheBoardLeavesAreHandledByTheShell) {
    board.handleCommands = false;
    // The window is minimized first so that command 32770 has something to restore.
    ShowWindow(window, SW_MINIMIZE);
    SendMessageW(window, WM_COMMAND, 32770, 0);
    EXPECT_FALSE(IsIconic(window));
    SetMainTitle(L"game 1");
    wchar_t title[100];
    GetWindowTextW(window, title, 100);
    EXPECT_STREQ(title, L"game 1 - Banrei");
}

// The buffer starts zeroed, so an id that the menu lacks gives an empty string; the test of the
// state commands relies on that. MF_BYCOMMAND searches the submenus too.
std::wstring ItemText(HMENU menu, UINT id) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, id, text, 128, MF_BYCOMMAND);
    return text;
}

TEST(AppMenus, MainMenusAndPopupsCarryTheirCommands) {
    HMENU main = LoadMenuW(ProgramInstance, MAKEINTRESOURCEW(IDM_MAIN));
    HMENU book = LoadMenuW(ProgramInstance, MAKEINTRESOURCEW(IDM_BOOK));
    HMENU popups = LoadMenuW(ProgramInstance, MAKEINTRESOURCEW(IDM_POPUPS));
    ASSERT_TRUE(main && book && popups);
    struct Item {
        HMENU menu;
        UINT id;
        const wchar_t* text;
    };
    // The texts are compared as they stand in the resources, with the & of the access key and the
    // tab before the shortcut.
    const Item items[] = {
        {main, 32772, L"棋譜ファイルを開く(&O)..."},
        {main, 32878, L"コピーされた棋譜データを開く(&V)\tCtrl+V"},
        {main, 32826, L"現在の状態を保存\tCtrl+S"},
        {main, 32864, L"分岐を超えて前に戻す\tCtrl+←"},
        {main, 32871, L"アニメ―ション停止"},
        {main, 32964, L"棋譜の修正..."},
        {main, 32919, L"棋譜検索の構成..."},
        {main, 114, L"バージョン情報(&A)...\tAlt+?"},
        {book, 1004, L"上限反転"},
        {book, 32982, L"元の位置"},
        {book, 32979, L"全ての解答をリセット"},
        {popups, 32877, L"最終手の参考手順を作成..."},
        {popups, 32965, L"経過時間を修正..."},
        {popups, 32913, L"元のモードに戻る"},
    };
    for (const Item& item : items) EXPECT_EQ(ItemText(item.menu, item.id), item.text) << item.id;
    // Every command of the menu-state table stands in one of the two main menus.
    const UINT stateCommands[] = {32772, 32966, 32878, 32887, 32797, 32891, 32978, 32979, 32982, 1003, 1006,
                                  1004,  1005,  32826, 32791, 32838, 32776, 32867, 32789, 32871, 32903, 32777,
                                  32875, 32785, 32862, 32864, 32783, 32784, 32882, 32787, 32842, 32786, 32793,
                                  32816, 32817, 32832, 32834, 32964, 32805, 32807, 32846, 32808, 32809, 32968,
                                  32900, 32901, 32902, 32926, 32890, 32919, 32818, 32819, 32788, 32790, 32823,
                                  32803, 32835, 32963};
    for (UINT id : stateCommands)
        EXPECT_TRUE(!ItemText(main, id).empty() || !ItemText(book, id).empty()) << id;
    // Pop-up submenus by position, as the board and the buttons open them.
    const wchar_t* popupNames[] = {L"碁盤用", L"棋譜リスト用", L"ヘルプポップアップ", L"メール碁モードEtc",
                                   L"対局・記録モードEtc", L"棋譜鑑賞モード", L"終局棋譜", L"ファイル操作",
                                   L"グループ＆メンバー", L"ブック棋譜保存"};
    // An assertion, so that a wrong count stops the test before the positions are compared.
    ASSERT_EQ(GetMenuItemCount(popups), 10);
    for (UINT i = 0; i < 10; ++i) {
        wchar_t name[64] = {};
        GetMenuStringW(popups, i, name, 64, MF_BYPOSITION);
        EXPECT_STREQ(name, popupNames[i]);
    }
    // The "Debug" menu is in the resources and removed once.
    int count = GetMenuItemCount(main);
    EXPECT_TRUE(RemoveDebugMenu(main));
    EXPECT_EQ(GetMenuItemCount(main), count - 1);
    EXPECT_FALSE(RemoveDebugMenu(main));
    // These menus belong to no window, so nothing else would free them.
    DestroyMenu(main);
    DestroyMenu(book);
    DestroyMenu(popups);
}

}  // namespace
