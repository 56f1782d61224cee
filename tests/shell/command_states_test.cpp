// Command states and button boxes on real board windows under Wine: the enabled and ticked
// states read back from the main window's menu and from the buttons for a table of board
// states, the boxes' layouts per function mode, images, tooltips, the main buttons' pop-up
// menus and clicks that reach the board.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "shell/buttons/button_box.h"
#include "shell/buttons/button_popups.h"
#include "shell/buttons/tooltip_table.h"
#include "shell/commands/command_states.h"
#include "support/kifu_builders.h"

namespace {

// Looks the board up on each message, because the window exists before its board does and
// CreateWindowW already sends messages. A size change is passed to the board unless a layout is
// under way (LayoutBusy) or the window is being minimised. DefWindowProcW runs in either case.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CIgoBoard* board = BoardFromWindow(window);
    if (message == WM_SIZE && board && !LayoutBusy && wParam != SIZE_MINIMIZED) board->LayoutWindows(wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Makes the top-level window that carries a board. The main board's host gets the main menu, whose
// items the tests read back; the review board's host gets none. Returns null if the class could
// not be registered or the window could not be made.
HWND MakeHost(bool withMenu) {
    // The static initialiser registers the class once per process. Later tests create more windows
    // of the same class, and a second RegisterClassW under that name would fail.
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"CommandStatesHostTest";
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    // A menu attached to a window is destroyed together with it, so no test frees the menu that is
    // still set when the host goes.
    HMENU menu = withMenu ? LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_MAIN)) : nullptr;
    // WS_VISIBLE matters: IsWindowVisible looks at the parents too, so under a hidden host
    // VisibleControls would return an empty list.
    return CreateWindowW(L"CommandStatesHostTest", L"states", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1040, 780,
                         nullptr, menu, GetModuleHandleW(nullptr), nullptr);
}

// What the pop-up opener would have shown: the menu's items with their grey state.
struct OpenedPopup {
    // Counts openings until LastPopup is reset, while items and enabled are replaced at each
    // opening. Only the count can therefore show that a click opened nothing.
    int count = 0;
    std::vector<UINT> items;
    std::map<UINT, bool> enabled;
};
OpenedPopup LastPopup;

// Takes the place of the real pop-up opener through TrackButtonPopup. A real pop-up runs its own
// modal loop and would hold the test until somebody chose an item; this one notes the menu's
// contents and returns at once.
BOOL RecordPopup(HMENU menu, UINT, int, int, HWND) {
    ++LastPopup.count;
    LastPopup.items.clear();
    LastPopup.enabled.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT id = GetMenuItemID(menu, i);
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu. Neither
        // is a command, so both are left out of the record.
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        LastPopup.items.push_back(id);
        LastPopup.enabled[id] = !(GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    return TRUE;
}

// Gives each test a fresh host window, main board and default settings, and swaps the pop-up
// opener for RecordPopup. The helpers below change the board and read the result from the real
// menu and button windows rather than from the board's own records.
class States : public testing::Test {
protected:
    void SetUp() override {
        // Settings, IdleSeconds and ActivationTime are globals shared by the tests in this
        // process, so they are set anew to keep one test's values out of the next.
        Settings = SettingsRecord{};
        IdleSeconds = 0;
        // GetTickCount is in milliseconds, so the activation lies ten seconds back.
        ActivationTime = GetTickCount() - 10000;
        host = MakeHost(true);
        ASSERT_NE(host, nullptr);
        MainWindow = host;
        board = std::make_unique<CIgoBoard>(host, true);
        CreateBoardWindows(board.get(), host);
        ASSERT_NE(board->boardWindow, nullptr);
        // The host got its first size before the board existed, so HostProc could not pass it on.
        // This call does the first layout explicitly.
        board->LayoutWindows(0, 0);
        // The board keeps a plain pointer to the fixture's entry, so game has to outlive it.
        // TearDown resets the board while the fixture is still alive.
        board->gameEntry = &game;
        board->functionMode = ModePlay;
        savedTrack = TrackButtonPopup;
        TrackButtonPopup = RecordPopup;
        LastPopup = {};
    }
    // Each board is released before its host window is destroyed, the review board first. The
    // pop-up opener is a global and is put back so that later tests do not inherit the recorder.
    void TearDown() override {
        TrackButtonPopup = savedTrack;
        review.reset();
        if (reviewHost) DestroyWindow(reviewHost);
        board.reset();
        DestroyWindow(host);
        MainWindow = nullptr;
        MSG msg;
        // The message queue belongs to the thread and outlives the windows. Removing what is left
        // without dispatching it keeps messages from this test out of the next one.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    // A main line of n moves shown at move shown (-1: the end), then the states updated.
    void Record(int n, int shown) {
        // The table test calls this once per case on the same board, so the earlier record has to
        // go before new moves are added.
        board->ClearKifu();
        AddMoves(*board->mainSequence, 1, n);
        board->SetPathToSequence(board->mainSequence);
        board->shownMove = shown;
        // The position is set up before the states are updated, because the enabled states depend
        // on the move shown.
        board->SetupPosition(false);
        board->UpdateCommandStates();
    }
    // GetMenuState returns -1 for an id the menu lacks. That value has every bit set and would
    // read as greyed, so the check reports a missing item instead of letting it pass as a disabled
    // one.
    bool MenuEnabled(UINT id) const {
        const UINT state = GetMenuState(GetMenu(host), id, MF_BYCOMMAND);
        EXPECT_NE(state, static_cast<UINT>(-1)) << id;
        return !(state & (MF_GRAYED | MF_DISABLED));
    }
    bool MenuTicked(UINT id) const { return (GetMenuState(GetMenu(host), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    // The button of command in box (by the layout's control), or null.
    static HWND ButtonOf(const CButtonBox& box, UINT command) {
        const ButtonRecord* record = box.FindCommand(command);
        return record ? GetDlgItem(box.window, record->control) : nullptr;
    }
    // Reads the button the user would see: the sub box's one if that box shows the command,
    // otherwise the main box's. A command with no button in either box fails the check and counts
    // as disabled.
    bool ButtonEnabled(UINT command) const {
        HWND button = ButtonOf(*board->subButtons, command);
        if (!button || !board->subButtons->ShowsCommand(command)) button = ButtonOf(*board->mainButtons, command);
        EXPECT_NE(button, nullptr) << command;
        return button && IsWindowEnabled(button);
    }
    // The controls of box's visible buttons, in layout order.
    static std::vector<UINT> VisibleControls(const CButtonBox& box) {
        std::vector<UINT> controls;
        for (size_t i = 0; i < box.ButtonCount(); ++i) {
            const ButtonRecord* record = box.Button(i);
            if (IsWindowVisible(GetDlgItem(box.window, record->control))) controls.push_back(record->control);
        }
        return controls;
    }
    // The layout is synchronised before the states are updated, because a mode can give a button
    // another command and the states must reach the buttons of the new layout.
    void SetMode(int mode) {
        board->functionMode = mode;
        SyncButtonLayouts(*board);
        board->UpdateCommandStates();
    }
    // Sends the box the notification a pressed button sends its parent. It takes the control id,
    // not the command, as one control can carry different commands in different modes. Since the
    // message goes straight to the box, hidden buttons can be clicked too.
    void Click(const CButtonBox& box, UINT control) {
        HWND button = GetDlgItem(box.window, control);
        ASSERT_NE(button, nullptr);
        SendMessageW(box.window, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
    // Adds a second board beside the main one, on a host without a menu and with false for the
    // constructor's flag. TearDown releases both.
    void OpenReviewBoard() {
        reviewHost = MakeHost(false);
        review = std::make_unique<CIgoBoard>(reviewHost, false);
        CreateBoardWindows(review.get(), reviewHost);
        review->LayoutWindows(0, 0);
    }

    HWND host = nullptr, reviewHost = nullptr;
    GameEntry game{};
    std::unique_ptr<CIgoBoard> board, review;
    TrackButtonPopupFunction savedTrack = nullptr;
};

// --- The state table against the menu and the buttons ---

struct StateCase {
    const char* name;
    int moves;
    // The move the board stands at; -1 means the end of the record.
    int shown;
    bool protectedGame;
    std::vector<UINT> enabled;
    std::vector<UINT> disabled;
};

TEST_F(States, BoardStatesEnableAndGreyTheMenuItemsAndTheButtons) {
    // The last three rows and the 30-move rows pin down when 32842 becomes available: it goes by
    // the move shown, not by the record's length. With 41 moves recorded it is grey at move 40 and
    // enabled at move 41.
    const StateCase cases[] = {
        // At the empty board: no step back, forward and to the end are possible.
        {"30 moves at move 0", 30, 0, false, {32784, 32786, 32789, 32776}, {32785, 32783, 32777, 32875, 32793}},
        {"30 moves at move 15", 30, 15, false, {32785, 32783, 32784, 32786, 32793}, {32777, 32875, 32842}},
        {"30 moves at the end", 30, -1, false, {32785, 32783, 32777, 32875, 32793}, {32784, 32786, 32842}},
        {"protected game", 30, -1, true, {32785, 32783, 32903}, {32777, 32875, 32793, 32776}},
        {"41 moves at the end", 41, -1, false, {32842}, {}},
        {"41 moves at move 40", 41, 40, false, {}, {32842}},
        {"41 moves at move 41", 41, 41, false, {32842}, {}},
    };
    // Commands that only the menu shows (no button in the sub box of this mode).
    const std::vector<UINT> menuOnly = {32776};
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Record, whose last step updates the states from it. Each case sets it again,
        // so the protected case does not affect the ones after it.
        board->gameProtected = c.protectedGame;
        Record(c.moves, c.shown);
        for (UINT id : c.enabled) {
            EXPECT_TRUE(MenuEnabled(id)) << id;
            // ButtonEnabled fails for a command without a button, so the menu-only commands are
            // checked in the menu alone.
            if (std::find(menuOnly.begin(), menuOnly.end(), id) == menuOnly.end()) {
                EXPECT_TRUE(ButtonEnabled(id)) << id;
            }
        }
        for (UINT id : c.disabled) {
            EXPECT_FALSE(MenuEnabled(id)) << id;
            if (std::find(menuOnly.begin(), menuOnly.end(), id) == menuOnly.end()) {
                EXPECT_FALSE(ButtonEnabled(id)) << id;
            }
        }
        // The state worked out directly from the board must agree with the one applied to the
        // button, whichever way the case expects it.
        EXPECT_EQ(IsCommandEnabled(*board, 32784), ButtonEnabled(32784));
    }
}

TEST_F(States, ABranchEnablesTheBranchCommands) {
    // With a main line only, both branch commands are grey. This is the starting point that shows
    // the branch below is what enables them.
    Record(20, -1);
    EXPECT_FALSE(MenuEnabled(32862));
    EXPECT_FALSE(MenuEnabled(32834));
    CKifuSequence* branch = AddChild(*board->mainSequence, 10);
    // The branch's moves are numbered 11 to 14, following on from move 10. The column falls with
    // the number, 18 - 11 = 7 down to 18 - 14 = 4, so the four stones land on different points of
    // one line.
    for (int n = 11; n <= 14; ++n) Add(*branch, Move(n, 18 - n % 19, 17));
    ASSERT_TRUE(board->SetPathToSequence(branch));
    board->shownMove = -1;
    board->SetupPosition(true);
    board->UpdateCommandStates();
    EXPECT_TRUE(MenuEnabled(32862));  // the branch's first move
    EXPECT_TRUE(MenuEnabled(32834));  // delete the branch
    EXPECT_TRUE(MenuEnabled(32786));  // a branch counts as before the end
    EXPECT_TRUE(MenuEnabled(32777));
}

TEST_F(States, BusyStatesLockTheCommandsAndTheCountTicks) {
    // 45 moves, because 32842 is still grey at move 40 and this test needs it available.
    Record(45, -1);
    board->countingMode = 1;
    board->UpdateCommandStates();
    EXPECT_TRUE(MenuTicked(32842));
    EXPECT_FALSE(MenuEnabled(32797));
    EXPECT_FALSE(MenuEnabled(32826));
    // At the end of the record this button would be enabled, as the state table shows, so the grey
    // state here comes from counting.
    EXPECT_FALSE(ButtonEnabled(32785));
    // The button with a disabled picture shows it; enabling restores the normal one.
    HWND newGame = ButtonOf(*board->mainButtons, 32797);
    const ButtonRecord* record = board->mainButtons->FindCommand(32797);
    // Stops the test if there is no disabled image. Without this, a null handle on both sides of
    // the next comparison would pass.
    ASSERT_NE(record->disabledImage, nullptr);
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(newGame, BM_GETIMAGE, IMAGE_BITMAP, 0)), record->disabledImage);
    board->countingMode = 0;
    board->UpdateCommandStates();
    EXPECT_FALSE(MenuTicked(32842));
    EXPECT_TRUE(IsWindowEnabled(newGame));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(newGame, BM_GETIMAGE, IMAGE_BITMAP, 0)), record->image);
    // The replay button shows whether a replay can start (11) or pause (any other state).
    board->RefreshCommandButton(32789, 12);
    EXPECT_EQ(board->subButtons->FindCommand(32789)->resource, 229);
    board->RefreshCommandButton(32789, 11);
    EXPECT_EQ(board->subButtons->FindCommand(32789)->resource, 230);
}

TEST_F(States, AFreshMenuGetsTheStatesAndTicksAgain) {
    Record(30, 0);
    SetMode(ModePlay);
    // Both states hold before the swap, so the rows already keep the wanted values. An update that
    // compared only against the rows would find nothing to do and leave the fresh menu as loaded.
    ASSERT_TRUE(MenuTicked(32901));
    ASSERT_FALSE(MenuEnabled(32783));
    // A menu swap starts from the resource's states while the rows keep the applied ones.
    HMENU fresh = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_MAIN));
    HMENU old = GetMenu(host);
    // SetMenu does not destroy the menu it replaces, so the old handle is fetched first and freed
    // here once the window no longer uses it.
    SetMenu(host, fresh);
    DestroyMenu(old);
    board->UpdateCommandStates();
    EXPECT_TRUE(MenuTicked(32901));
    EXPECT_FALSE(MenuEnabled(32783));
    // A command missing from the menu (the Go-book menu has no stepping) changes nothing.
    SetMenu(host, LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_BOOK)));
    DestroyMenu(fresh);
    board->UpdateCommandStates();
    EXPECT_EQ(GetMenuState(GetMenu(host), 32783, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_TRUE(MenuTicked(32901));
}

// --- The boxes per function mode ---

TEST_F(States, EachModeShowsItsButtonsInOrder) {
    // For each mode, the control ids of the main box's visible buttons in layout order. These are
    // control ids, so a button that changes its command between modes appears under the same
    // number.
    const std::map<int, std::vector<UINT>> expected = {
        {ModeMail, {32900, 32901, 32902, 32926, 32890, 32931, 32932, 32797, 32903, 32935, 32936, 32937, 32838, 32939,
                    32835, 32914, 32942}},
        {ModeMailFinished, {32900, 32901, 32902, 32926, 32890, 32931, 32903, 32936, 32937, 32838, 32939, 32835, 32914,
                            32942}},
        {ModePlay, {32900, 32901, 32902, 32926, 32890, 32931, 32797, 32903, 32935, 32936, 32937, 32838, 32939, 32835,
                    32914, 32942}},
        {ModePlayFinished, {32900, 32901, 32902, 32926, 32890, 32931, 32903, 32936, 32937, 32838, 32939, 32835, 32914,
                            32942}},
        {ModeProblems, {32900, 32901, 32902, 32926, 32890, 32931, 32932, 32903, 32937, 32838, 32939, 32835, 32914,
                        32942}},
        {ModeViewing, {32900, 32901, 32902, 32926, 32890, 32931, 32932, 32797, 32903, 32935, 32936, 32937, 32838,
                       32939, 32835, 32914, 32942}},
        {ModeBook, {32900, 32901, 32902, 32926, 32890, 32914, 32942}},
    };
    const std::vector<UINT> sub = {32803, 32810, 32842, 32788, 32790, 32875, 32793, 32777,
                                   32785, 32783, 32784, 32786, 32789, 32871, 32899};
    // The modes are applied one after another to the same button windows, so each layout also has
    // to show what the previous one hid and hide what it showed.
    for (const auto& [mode, controls] : expected) {
        SCOPED_TRACE(mode);
        SetMode(mode);
        EXPECT_EQ(VisibleControls(*board->mainButtons), controls);
        std::vector<UINT> shownSub = sub;
        // Book mode drops only the sub box's last button, 32899; the other modes share the whole
        // list.
        if (mode == ModeBook) shownSub.pop_back();
        EXPECT_EQ(VisibleControls(*board->subButtons), shownSub);
    }
    // Viewing ticks 32902 and enables 32878. Going back to play further down has to undo both and
    // tick 32901 instead.
    SetMode(ModeViewing);
    EXPECT_TRUE(MenuTicked(32902));
    EXPECT_EQ(board->mainButtons->FindCommand(32902)->resource, 212);
    EXPECT_EQ(board->mainButtons->FindCommand(32901)->resource, 244);
    EXPECT_EQ(board->mainButtons->CommandOfControl(32936), 32963u);  // 棋譜選択 in place of 終局棋譜
    EXPECT_TRUE(MenuEnabled(32878));
    SetMode(ModePlay);
    EXPECT_FALSE(MenuEnabled(32878));
    EXPECT_FALSE(MenuTicked(32902));
    EXPECT_TRUE(MenuTicked(32901));
}

TEST_F(States, FromMailToPlayTheFirstButtonsChangeCommand) {
    SetMode(ModeMail);
    const CButtonBox& box = *board->mainButtons;
    // The control stays while its command changes: 32931 carries 32805 in mail mode and 32772 in
    // play mode. The resource and the tooltip have to follow the command.
    EXPECT_EQ(box.CommandOfControl(32931), 32805u);
    EXPECT_EQ(box.CommandOfControl(32932), 32807u);
    EXPECT_EQ(box.FindCommand(32805)->tooltip, L"着手取得");
    SetMode(ModePlay);
    EXPECT_EQ(box.CommandOfControl(32931), 32772u);
    EXPECT_EQ(box.FindCommand(32772)->resource, 209);
    EXPECT_EQ(box.FindCommand(32772)->tooltip, L"棋譜ファイルを開く");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(box.window, 32932)));
    // Each button keeps one tool, with the new layout's text.
    EXPECT_EQ(SendMessageW(box.tooltipWindow, TTM_GETTOOLCOUNT, 0, 0), static_cast<LRESULT>(box.ButtonCount() - 1));
    // Buttons of a template 35 pixels tall or less are 32 x 26.
    RECT r;
    // GetWindowRect gives screen coordinates, so only the differences between the edges are
    // compared.
    GetWindowRect(GetDlgItem(box.window, 32931), &r);
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 26);
}

TEST_F(States, ATooltipShowsItsText) {
    SetMode(ModePlay);
    const CButtonBox& box = *board->mainButtons;
    HWND newGame = GetDlgItem(box.window, 32797);
    wchar_t text[80] = {};
    // The tooltip control finds a tool by the pair of hwnd and uId, here the box and the button's
    // own window handle. The limit of 80 characters passed with the message matches the buffer.
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = box.window;
    info.uId = reinterpret_cast<UINT_PTR>(newGame);
    info.lpszText = text;
    SendMessageW(box.tooltipWindow, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, L"新規対局");
    ASSERT_NE(TooltipText(32797), nullptr);
    EXPECT_STREQ(TooltipText(32797), L"新規対局");
    EXPECT_STREQ(TooltipText(32891), L"碁ブックを開く");  // the table's last row
    EXPECT_STREQ(TooltipText(32902), L"棋譜鑑賞\r\nモード");
    EXPECT_EQ(TooltipText(32942), nullptr);
}

// --- Clicks and pop-ups ---

TEST_F(States, AButtonPressReachesTheDispatcher) {
    // Starts at move 0 of 30, so one step forward gives move 1 and the jump to the end gives 30.
    Record(30, 0);
    Click(*board->subButtons, 32784);
    EXPECT_EQ(board->shownMove, 1);
    EXPECT_FALSE(MenuEnabled(32783));  // at move 1 there is no step back yet
    Click(*board->subButtons, 32786);
    // After the jump shownMove holds the actual move number, not the -1 that Record accepts for
    // the end.
    EXPECT_EQ(board->shownMove, 30);
    EXPECT_FALSE(ButtonEnabled(32784));
    // A display switch ticks its menu item and lights its button.
    Click(*board->subButtons, 32788);
    EXPECT_TRUE(MenuTicked(32788));
    EXPECT_EQ(board->subButtons->FindCommand(32788)->resource, 247);
    // The second click switches the display off again, so the tick goes and the button's image
    // returns from 247 to 246.
    Click(*board->subButtons, 32788);
    EXPECT_FALSE(MenuTicked(32788));
    EXPECT_EQ(board->subButtons->FindCommand(32788)->resource, 246);
}

TEST_F(States, TheMainButtonsOpenTheirPopupsWithTheItemsSet) {
    Record(30, -1);
    SetMode(ModePlay);
    // The same control opens a different pop-up in each mode: two items in play, four in mail, two
    // others in book mode, and nothing once a mail game is finished.
    Click(*board->mainButtons, 32935);
    EXPECT_EQ(LastPopup.items, (std::vector<UINT>{32867, 32776}));
    EXPECT_FALSE(LastPopup.enabled[32867]);  // nothing changed yet
    EXPECT_TRUE(LastPopup.enabled[32776]);
    // No state update is called between these changes and the click, so the click itself has to
    // pick them up: protection greys 32776 and a change count above zero enables 32867.
    board->gameProtected = 1;
    board->recordChangeCount = 3;
    Click(*board->mainButtons, 32935);
    EXPECT_TRUE(LastPopup.enabled[32867]);
    EXPECT_FALSE(LastPopup.enabled[32776]);

    SetMode(ModeMail);
    Click(*board->mainButtons, 32935);
    EXPECT_EQ(LastPopup.items, (std::vector<UINT>{32846, 32808, 32809, 32968}));
    EXPECT_FALSE(LastPopup.enabled[32846]);  // no branch shown
    EXPECT_TRUE(LastPopup.enabled[32808]);

    SetMode(ModeBook);
    LastPopup = {};
    Click(*board->mainButtons, 32935);  // hidden in this mode, but a click opens the view pop-up
    EXPECT_EQ(LastPopup.items, (std::vector<UINT>{32907, 32867}));

    SetMode(ModeMailFinished);
    // Cleared so that the count of 0 below proves this click opened nothing, rather than reading
    // what an earlier pop-up left behind.
    LastPopup = {};
    Click(*board->mainButtons, 32935);
    EXPECT_EQ(LastPopup.count, 0);
    Click(*board->mainButtons, 32936);
    EXPECT_TRUE(LastPopup.enabled[32913]);
    EXPECT_FALSE(LastPopup.enabled[32818]);

    board->countingMode = 1;
    Click(*board->mainButtons, 32939);
    EXPECT_EQ(LastPopup.items, (std::vector<UINT>{32828, 32801}));
    EXPECT_FALSE(LastPopup.enabled[32828]);
}

TEST_F(States, TheHelpButtonOpensItsPopupAndNeverTheDemoLoad) {
    SetMode(ModePlay);
    // A value other than zero, so that a reset during the click would show.
    IdleSeconds = 7;
    Click(*board->mainButtons, 32942);
    // An ASSERT, because front() on an empty vector is undefined if no pop-up was recorded.
    ASSERT_EQ(LastPopup.count, 1);
    EXPECT_EQ(LastPopup.items.front(), 32947u);
    EXPECT_EQ(IdleSeconds, 7);  // the dispatcher's common tail did not run
    // No pop-up opens over another one.
    board->popupMenuOpen = 1;
    Click(*board->mainButtons, 32942);
    EXPECT_EQ(LastPopup.count, 1);
    board->popupMenuOpen = 0;
}

// --- The review board ---

TEST_F(States, TheReviewBoardHasItsOwnBoxesAndNoCorrespondenceRows) {
    OpenReviewBoard();
    // The review board's table has no row for 32805, as the loop below checks, yet the command
    // still counts as enabled.
    EXPECT_TRUE(IsCommandEnabled(*review, 32805));
    for (const CommandStateRow& row : review->commandTable) {
        EXPECT_NE(row.command, 32805u);
        EXPECT_NE(row.command, 32807u);
    }
    EXPECT_EQ(VisibleControls(*review->mainButtons),
              (std::vector<UINT>{32900, 32901, 32902, 32926, 32890, 32899, 32931, 32932, 32903, 32933}));
    // On this board control 32903 carries 32805, the command that control 32931 carries on the
    // main board in mail mode.
    EXPECT_EQ(review->mainButtons->CommandOfControl(32903), 32805u);
    EXPECT_EQ(review->subButtons->FindCommand(32810)->caption, L"終り");
    wchar_t caption[32] = {};
    // The caption is read from the button window as well, since a correct record does not prove
    // that the text reached the control.
    GetWindowTextW(GetDlgItem(review->subButtons->window, 32810), caption, 32);
    EXPECT_STREQ(caption, L"終り");
    // The comment search keeps its state through updates; the flash button follows the board.
    review->bookPlay = 1;
    review->UpdateCommandStates();
    // This button's command, 32805, has no row in the review board's table, so the update leaves
    // it enabled. Control 32933 is greyed while bookPlay is set.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(review->mainButtons->window, 32903)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(review->mainButtons->window, 32933)));
    review->bookPlay = 0;
    review->flashMode = 1;
    review->UpdateCommandStates();
    EXPECT_EQ(review->mainButtons->FindCommand(32933)->resource, 262);
}

TEST_F(States, TheMainBoardsMergeLinksTheMenuRows) {
    // Searches the menu table up to its end mark, the row whose where is null, and returns a copy.
    // An unknown command gives an empty row.
    const auto row = [](UINT command) {
        for (CommandStateRow* r = MenuCommandTable; r->where; ++r)
            if (r->command == command) return *r;
        return CommandStateRow{};
    };
    // places is a set of bits naming where a command appears. 32784 is in the menu and on buttons,
    // 32803 has buttons on the main board only, and 32826 is in the menu alone.
    EXPECT_EQ(row(32784).places, static_cast<uint32_t>(PlaceMenu | PlaceButtons));
    EXPECT_EQ(row(32803).places, static_cast<uint32_t>(PlaceMenu | PlaceMainBoardButtons));
    EXPECT_EQ(row(32826).places, static_cast<uint32_t>(PlaceMenu));
    size_t rows = 0;
    while (board->commandTable[rows].where) ++rows;
    // The end mark is not counted. Adding or removing a row of the main board's table changes this
    // number.
    EXPECT_EQ(rows, 46u);
}

// The replay button shows its pause image while a replay runs and its play image again after
// it: the images come back with their handles (the button's kept looks go with them), each with
// a disabled image made from it.
TEST_F(States, TheReplayButtonGetsItsImagesBackAfterEachReplay) {
    SetMode(ModePlay);
    const CButtonBox& box = *board->subButtons;
    const ButtonRecord* replay = box.FindCommand(32789);
    ASSERT_NE(replay, nullptr);
    HWND button = GetDlgItem(box.window, replay->control);
    // Asks the button window each time it is called, so it can be compared with the record after
    // each change of image.
    const auto shown = [&] { return reinterpret_cast<HBITMAP>(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0)); };
    board->RefreshCommandButton(32789, 11);
    // Copies of the handles, because replay points to the live record and its fields change with
    // each refresh.
    const HBITMAP ready = replay->image, readyGrey = replay->disabledImage;
    EXPECT_EQ(replay->resource, 230);
    board->RefreshCommandButton(32789, 0);
    const HBITMAP running = replay->image;
    EXPECT_EQ(replay->resource, 229);
    EXPECT_NE(running, ready);
    EXPECT_NE(replay->disabledImage, readyGrey);
    // Handles are compared, not just resource numbers: loading the image again would give a new
    // bitmap and fail. Several rounds show that the swap works repeatedly and not only the first
    // time.
    for (int round = 0; round < 3; ++round) {
        board->RefreshCommandButton(32789, 11);
        EXPECT_EQ(replay->image, ready);
        EXPECT_EQ(replay->disabledImage, readyGrey);
        // The test does not fix whether the button is enabled, so the expected picture is chosen
        // from its present state.
        EXPECT_EQ(shown(), IsWindowEnabled(button) ? ready : readyGrey);
        board->RefreshCommandButton(32789, 0);
        EXPECT_EQ(replay->image, running);
        EXPECT_EQ(shown(), IsWindowEnabled(button) ? running : replay->disabledImage);
    }
    // Both images are whole bitmaps still.
    for (HBITMAP image : {ready, readyGrey, running}) {
        BITMAP bm = {};
        // GetObjectW returns the number of bytes it filled in, and 0 for a handle that has been
        // deleted. The full size shows that the swaps did not free a bitmap that is still kept.
        EXPECT_EQ(GetObjectW(image, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    }
}

}  // namespace
