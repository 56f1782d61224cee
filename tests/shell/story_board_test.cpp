// The story board in real host windows under Wine: its registry, the panels it makes, the main
// menu that follows Go-book mode on the main board only, the layout with the Go-book play
// panel, and the flash display driven through its timer procedure.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/go_story.h"
#include "support/kifu_builders.h"

namespace {

// The commands the host windows received: (window, id).
std::vector<std::pair<HWND, UINT>> HostCommands;

// Records each WM_COMMAND before looking for a board, so a command is noted even for a host
// without one. LOWORD drops the notification code and leaves the id. CreateWindowW already sends
// WM_SIZE while no board exists for the window, hence the null check; LayoutBusy keeps a size
// change made during a layout from starting another one inside it.
LRESULT CALLBACK StoryHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) HostCommands.emplace_back(window, LOWORD(wParam));
    CGoStory* board = StoryFromWindow(window);
    if (message == WM_SIZE && board && !LayoutBusy && wParam != SIZE_MINIMIZED) board->LayoutWindows(wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeStoryHost(bool withMenu) {
    // A window class name can be registered only once per process, so the static keeps the first
    // call's result for every later host. If that registration fails, each call returns null and
    // SetUp stops at its ASSERT.
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = StoryHostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"StoryHostTest";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    // A menu given to CreateWindowW belongs to the window from then on and goes away with it, so
    // nothing here destroys it.
    HMENU menu = withMenu ? LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_MAIN)) : nullptr;
    return CreateWindowW(L"StoryHostTest", L"story", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1100, 820, nullptr, menu,
                         GetModuleHandleW(nullptr), nullptr);
}

// Takes the child's screen rectangle and converts it to the parent's client coordinates. The count
// 2 makes MapWindowPoints treat the RECT as two points, top-left and bottom-right. Rectangles can
// be compared only when they were taken against the same parent.
RECT ChildIn(HWND child, HWND parent) {
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// GetMenuState answers -1 for an id it cannot find; with MF_BYCOMMAND it looks through the
// submenus too, so a command counts wherever it sits in the menu.
bool MenuHas(HMENU menu, UINT id) { return menu && GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1); }

std::wstring LastTopLevelText(HMENU menu) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, GetMenuItemCount(menu) - 1, text, 64, MF_BYPOSITION);
    return text;
}

// Two story boards, as the program has them: the main board and a review board.
class StoryBoard : public testing::Test {
protected:
    // The order matters: the main board is constructed before the review board, which puts them in
    // registry slots 0 and 1 as the registry test expects, and MainWindow is set before the main
    // board's constructor runs. An ASSERT that fails here skips the test body, but TearDown still
    // runs.
    void SetUp() override {
        Settings = SettingsRecord{};
        ActivationTime = GetTickCount() - 10000;
        reviewHost = MakeStoryHost(true);
        ASSERT_NE(reviewHost, nullptr);
        if (withMainBoard) {
            mainHost = MakeStoryHost(true);
            ASSERT_NE(mainHost, nullptr);
            MainWindow = mainHost;
            main = std::make_unique<CGoStory>(mainHost, true);
            CreateBoardWindows(main.get(), mainHost);
            ASSERT_NE(main->boardWindow, nullptr);
            // The host got its first WM_SIZE before this board existed, so the first layout has to
            // be asked for by hand.
            main->LayoutWindows(0, 0);
        }
        review = std::make_unique<CGoStory>(reviewHost, false);
        CreateBoardWindows(review.get(), reviewHost);
        ASSERT_NE(review->boardWindow, nullptr);
        review->LayoutWindows(0, 0);
    }
    // The boards go first, while their host windows still exist, and the hosts after them. Either
    // host may be null, when a test does without the main board or SetUp stopped early. The loop
    // at the end takes messages off the queue without dispatching them, so nothing left by this
    // test reaches the next one.
    void TearDown() override {
        review.reset();
        main.reset();
        for (HWND host : {mainHost, reviewHost})
            if (host) DestroyWindow(host);
        MainWindow = nullptr;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    // SetUp reads this, so a derived fixture has to change it in its constructor; the test body
    // would be too late.
    bool withMainBoard = true;  // each host window takes a while: the flash tests do with one
    HWND mainHost = nullptr, reviewHost = nullptr;
    std::unique_ptr<CGoStory> main, review;
};

TEST_F(StoryBoard, RegistryFindsEachBoardFromItsWindowsAndForgetsItWhenDeleted) {
    EXPECT_EQ(StoryRegistry[0].host, mainHost);
    EXPECT_EQ(StoryRegistry[0].board, main.get());
    EXPECT_EQ(StoryRegistry[1].board, review.get());
    ASSERT_NE(main->bookSidePanel, nullptr);
    ASSERT_NE(main->textPane, nullptr);
    // The host itself, the board window and children two and three levels down.
    for (HWND w : {mainHost, main->boardWindow, main->ownSidePanel, main->bookSidePanel, main->textPane}) {
        EXPECT_EQ(StoryFromWindow(w), main.get());
        // The cast turns the pointer into its CIgoBoard base, the type BoardFromWindow returns, so
        // that both sides compare as the same kind of pointer.
        EXPECT_EQ(BoardFromWindow(w), static_cast<CIgoBoard*>(main.get()));
    }
    EXPECT_EQ(StoryFromWindow(review->contentsTree), review.get());
    EXPECT_EQ(StoryFromWindow(nullptr), nullptr);
    EXPECT_EQ(StoryFromWindow(GetDesktopWindow()), nullptr);
    // The handle is copied because the board that holds it is about to be deleted. Looking it up
    // afterwards must give null, while the main board in slot 0 is still found.
    HWND reviewBoardWindow = review->boardWindow;
    review.reset();
    EXPECT_EQ(StoryRegistry[1].board, nullptr);
    EXPECT_EQ(StoryFromWindow(reviewBoardWindow), nullptr);
    EXPECT_EQ(StoryFromWindow(main->boardWindow), main.get());
}

TEST_F(StoryBoard, OnlyTheReviewBoardHasASearchPanel) {
    EXPECT_EQ(main->searchPanelDialog, nullptr);
    EXPECT_FALSE(main->IsPreviewShown());
    main->RefreshSearchPanel();  // nothing to run, nothing to crash
    ASSERT_NE(review->searchPanelDialog, nullptr);
    ASSERT_TRUE(review->searchPanel);
    EXPECT_FALSE(IsWindowVisible(review->searchPanelDialog));
    // Sets the flag directly without showing the dialog: IsPreviewShown follows previewShown, and
    // with it set one refresh makes exactly one search run.
    review->searchPanel->previewShown = 1;
    EXPECT_TRUE(review->IsPreviewShown());
    review->RefreshSearchPanel();
    EXPECT_EQ(review->searchPanel->searchRuns, 1);
    // The Go-book panel starts hidden on both; each board's own side panel is shown.
    for (CGoStory* board : {main.get(), review.get()}) {
        EXPECT_FALSE(IsWindowVisible(board->bookSidePanel));
        EXPECT_TRUE(IsWindowVisible(board->ownSidePanel));
        EXPECT_EQ(board->panelWindowCount, 1);
    }
}

// The two menus are told apart by command ids: 32797 is found only in the ordinary main menu and
// 32891 only in the Go-book menu. The menu handle is read again after each mode change because the
// swap gives the window another menu. Both boards change mode together, so the unchanged handle of
// the review window shows that only the main board swaps.
TEST_F(StoryBoard, GoBookModeSwapsTheMainMenuOnTheMainBoardOnly) {
    HMENU reviewMenu = GetMenu(reviewHost);
    ASSERT_TRUE(MenuHas(GetMenu(mainHost), 32797));
    main->OnFunctionModeChange(ModeBook);
    review->OnFunctionModeChange(ModeBook);
    HMENU bookMenu = GetMenu(mainHost);
    EXPECT_TRUE(MenuHas(bookMenu, 32891));
    EXPECT_FALSE(MenuHas(bookMenu, 32797));
    EXPECT_NE(LastTopLevelText(bookMenu), L"Debug");
    EXPECT_EQ(main->functionMode, ModeBook);
    EXPECT_TRUE(IsWindowVisible(main->bookSidePanel));
    EXPECT_FALSE(IsWindowVisible(main->ownSidePanel));
    ASSERT_NE(main->playPanel, nullptr);
    // Entering book mode again keeps the menu that is set.
    main->OnFunctionModeChange(ModeBook);
    EXPECT_EQ(GetMenu(mainHost), bookMenu);

    main->OnFunctionModeChange(ModeViewing);
    review->OnFunctionModeChange(ModeViewing);
    HMENU mainMenu = GetMenu(mainHost);
    EXPECT_TRUE(MenuHas(mainMenu, 32797));
    EXPECT_FALSE(MenuHas(mainMenu, 32891));
    EXPECT_NE(LastTopLevelText(mainMenu), L"Debug");
    EXPECT_EQ(main->bookPlay, 0);
    EXPECT_EQ(main->playPanel, nullptr);
    EXPECT_TRUE(IsWindowVisible(main->ownSidePanel));
    EXPECT_FALSE(IsWindowVisible(main->bookSidePanel));
    EXPECT_EQ(main->panelWindowCount, 1);
    // The review window keeps its own menu throughout.
    EXPECT_EQ(GetMenu(reviewHost), reviewMenu);
}

TEST_F(StoryBoard, LeavingBookModeGivesTheDisplaySwitchesBack) {
    Settings.markCommentedStones = 1;
    Settings.numberedMovesBeforeLast = 3;
    main->numbersOn = main->showNumbers = 1;
    main->OnFunctionModeChange(ModeBook);
    EXPECT_EQ(main->showCommentMarks, 0);
    // The number switches are cleared while in book mode, so the 1s expected below can only come
    // from leaving it. The comment marks and the count of 3 match the values put into Settings
    // above.
    main->numbersOn = main->showNumbers = 0;
    main->OnFunctionModeChange(ModeLeaveSpecial);
    EXPECT_EQ(main->showCommentMarks, 1);
    EXPECT_EQ(main->recentNumberCount, 3);
    EXPECT_EQ(main->numbersOn, 1);
    EXPECT_EQ(main->showNumbers, 1);
}

TEST_F(StoryBoard, BookLayoutPutsThePlayPanelBelowThePictureAndTheBookPanelOverTheSidePanel) {
    main->OnFunctionModeChange(ModeBook);
    main->LayoutWindows(0, 0);
    const RECT picture = ChildIn(main->pictureWindow, main->boardWindow);
    const RECT play = ChildIn(main->playPanel, main->boardWindow);
    EXPECT_EQ(play.left, picture.left);
    EXPECT_EQ(play.top, picture.bottom);
    EXPECT_EQ(play.right, picture.right);
    // PlayPanelRect is kept in the host's client coordinates while play was measured in the board
    // window's, so a copy is converted before the two are compared.
    RECT kept = play;
    MapWindowPoints(main->boardWindow, mainHost, reinterpret_cast<POINT*>(&kept), 2);
    EXPECT_TRUE(EqualRect(&PlayPanelRect, &kept));
    RECT client;
    GetClientRect(mainHost, &client);
    EXPECT_LE(play.bottom, client.bottom - 20);
    const RECT side = ChildIn(main->ownSidePanel, main->boardWindow);
    const RECT book = ChildIn(main->bookSidePanel, main->boardWindow);
    EXPECT_TRUE(EqualRect(&side, &book));
    // The side panel must reach down at least as far as the play panel, with one pixel of
    // tolerance.
    EXPECT_GE(side.bottom, play.bottom - 1);
    EXPECT_EQ(main->boardDisplayHeight, picture.bottom - picture.top);
    // Without the play panel the picture takes the height back.
    const int bookHeight = picture.bottom - picture.top;
    main->OnFunctionModeChange(ModeViewing);
    // The mode change only sets the flag; the next LayoutWindows does the new layout and clears
    // it, so the picture is measured after that call.
    EXPECT_EQ(main->layoutResetFlag, 1);
    main->LayoutWindows(0, 0);
    EXPECT_EQ(main->layoutResetFlag, 0);
    const RECT after = ChildIn(main->pictureWindow, main->boardWindow);
    EXPECT_GT(after.bottom - after.top, bookHeight);
    // The review board's search panel lies over its side panel too.
    const RECT reviewSide = ChildIn(review->ownSidePanel, review->boardWindow);
    const RECT search = ChildIn(review->searchPanelDialog, review->boardWindow);
    EXPECT_TRUE(EqualRect(&reviewSide, &search));
}

// Two copies are made. With BOOK-A on both boards the review board stays in book play, takes index
// position 7 and leaves lastBookName unset. Once the main board holds BOOK-B, the same call ends
// book play, takes the new identifier and records it in Settings.
TEST_F(StoryBoard, TheReviewBoardTakesTheMainBoardsBookStateAndLeavesBookModeForAnotherBook) {
    main->bookHeader.SetIdentifier(L"BOOK-A");
    main->indexPosition = 7;
    review->bookHeader.SetIdentifier(L"BOOK-A");
    review->OnFunctionModeChange(ModeBook);
    review->CopyBookStateFrom(main.get());
    EXPECT_EQ(review->bookPlay, 1);
    EXPECT_EQ(review->indexPosition, 7);
    EXPECT_FALSE(Settings.lastBookName.has_value());
    main->bookHeader.SetIdentifier(L"BOOK-B");
    review->CopyBookStateFrom(main.get());
    EXPECT_EQ(review->bookPlay, 0);
    EXPECT_EQ(review->bookHeader.Identifier(), L"BOOK-B");
    EXPECT_EQ(review->indexPosition, 7) << "leaving the old book must not undo the copy";
    EXPECT_EQ(Settings.lastBookName.value_or(L""), L"BOOK-B");
}

// The book-save pop-up answers to the board that opened it: on the review board its command
// reaches the review window, so that the review board saves its own record.
TEST_F(StoryBoard, TheBookSaveMenuSendsItsCommandToTheBoardThatOpenedIt) {
    GameEntry entry;
    entry.flags = 0x4;
    review->gameEntry = &entry;
    // The list is shared by all tests of the program and may still hold commands from earlier
    // ones.
    HostCommands.clear();
    // Answered as a user does: Down selects the one item, Enter chooses it. A guard ends the
    // menu should the keys not reach it.
    PostMessageW(review->boardWindow, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(review->boardWindow, WM_KEYDOWN, VK_RETURN, 0);
    const UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) CALLBACK { EndMenu(); });
    const RECT picture = ChildIn(review->pictureWindow, review->boardWindow);
    review->ShowBookSaveMenu(review->boardWindow, 0, MAKELPARAM(picture.left + 20, picture.top + 20));
    KillTimer(nullptr, guard);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    // If the guard closed the menu, no command was chosen and the list is empty; ASSERT then stops
    // the test before element 0 is read.
    ASSERT_EQ(HostCommands.size(), 1u);
    EXPECT_EQ(HostCommands[0].first, reviewHost);
    EXPECT_EQ(HostCommands[0].second, 32791u);
    // The entry is a local of this test, so the board drops its pointer before the entry goes out
    // of scope and TearDown deletes the board.
    review->gameEntry = nullptr;
}

TEST_F(StoryBoard, BookModeNeedsAWiderWindowBeforeItIsLaidOut) {
    // Turns a client size into a window size by adding the frame and the menu bar (the TRUE).
    // SetWindowPos sends WM_SIZE before it returns, so StoryHostProc has already handled the new
    // size when the next line runs.
    const auto resizeClient = [&](int w, int h) {
        RECT r{0, 0, w, h};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE);
        SetWindowPos(mainHost, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    };
    main->OnFunctionModeChange(ModeBook);
    resizeClient(880, 700);  // enough for the other modes, not for the Go book
    RECT client;
    GetClientRect(mainHost, &client);
    ASSERT_LT(client.right, LayoutMinimumBookWidth);
    // While the window is too narrow for the book layout MinSizeTimer is running; at 1000 pixels
    // it is zero again and the play panel sits directly under the picture.
    EXPECT_NE(MinSizeTimer, 0u);
    resizeClient(1000, 700);
    EXPECT_EQ(MinSizeTimer, 0u);
    const RECT picture = ChildIn(main->pictureWindow, main->boardWindow);
    EXPECT_EQ(ChildIn(main->playPanel, main->boardWindow).top, picture.bottom);
}

// The flash display on the review board: a five-move record shown at move 2, moves 3 to 5
// flashed through the timer procedure.
class FlashDisplay : public StoryBoard {
protected:
    FlashDisplay() { withMainBoard = false; }
    // Rebuilds the record from nothing, so it can be called repeatedly in one test. The path must
    // lead to the main sequence before SetupPosition builds the position for shownMove; -1 stands
    // for the end of the line.
    void ShowRecordAt(int move) {
        review->ClearKifu();
        AddMoves(*review->mainSequence, 1, 5);
        review->SetPathToSequence(review->mainSequence);
        review->shownMove = move;
        review->SetupPosition(false);
        review->Render();
    }
    // Calls the timer procedure directly, so the tests count ticks instead of waiting for the
    // clock. It stops early once the flash has ended and flashTimerId is 0.
    void Ticks(int n) {
        for (int i = 0; i < n && review->flashTimerId; ++i) FlashTimerProc(nullptr, WM_TIMER, review->flashTimerId, 0);
    }
    // Move n is expected at column n % 19, row n / 19: move 3 at (3, 0), move 20 at (1, 1). A cell
    // holding another move's number gives 0, so a different stone there does not count.
    uint8_t StoneOfMove(int n) const {
        const PointCell& cell = review->pointGrid[GridIndex(n % 19, (n / 19) % 19)];
        return cell.moveNumber == n ? cell.stone : 0;
    }
};

// Move 3 is laid at the start, move 4 on tick 6 and move 5 on tick 12. Tick 18 begins the
// afterimage, and 33 ticks later, on tick 51, the flash ends. The checks one tick before a change
// pin down its exact moment.
TEST_F(FlashDisplay, MovesAppearOneByOneThenVanishAfterTheAfterimage) {
    Settings.flashSpeed = 10;      // 6 ticks a move
    Settings.flashAfterimage = 50; // 33 ticks
    ShowRecordAt(2);
    review->EnterFlashMode(true);
    EXPECT_EQ(review->flashStartMove, 3);
    review->PlayFlashSequence(false);
    ASSERT_NE(review->flashTimerId, 0u);
    EXPECT_EQ(FlashTimerSlots[0].board, review.get());
    EXPECT_NE(StoneOfMove(3), 0);
    EXPECT_EQ(StoneOfMove(4), 0);
    Ticks(5);
    EXPECT_EQ(StoneOfMove(4), 0);
    Ticks(1);
    EXPECT_NE(StoneOfMove(4), 0);
    Ticks(6);
    EXPECT_NE(StoneOfMove(5), 0);
    EXPECT_EQ(review->flashPhase, 1);
    Ticks(6);
    EXPECT_EQ(review->flashPhase, 2);
    EXPECT_EQ(review->flashSnapshot[GridIndex(5, 0)].stone, StoneBlack);  // the flashed stones count as placed
    Ticks(32);
    EXPECT_TRUE(review->flashRunning);
    Ticks(1);
    EXPECT_FALSE(review->flashRunning);
    EXPECT_EQ(review->flashTimerId, 0u);
    EXPECT_EQ(FlashTimerSlots[0].board, nullptr);
    // The board now stands at the end of the line although moves 3 to 5 are not drawn; flash mode
    // itself stays on.
    EXPECT_EQ(review->shownMove, -1);
    for (int n : {3, 4, 5}) EXPECT_EQ(StoneOfMove(n), 0) << n;
    EXPECT_NE(StoneOfMove(2), 0);
    EXPECT_TRUE(review->flashMode);
}

TEST_F(FlashDisplay, SpeedsDecideWhatIsLaidAndWhen) {
    struct Case {
        int16_t speed, afterimage;
        bool showStones;
        bool allAtOnce;       // moves 3-5 all on the board right after the start
        int ticksToEnd;       // ticks until the flash ends
    } cases[] = {
        {0, 50, false, true, 1 + 33},    // all at once, then the afterimage
        {0, 0, true, true, 1 + 66},      // stones shown without an afterimage stay about a second
        {0, 0, false, false, 2},         // nothing to draw: the board does not change
    };
    for (const Case& c : cases) {
        Settings.flashSpeed = c.speed;
        Settings.flashAfterimage = c.afterimage;
        ShowRecordAt(2);
        PointCell before[GridCells];
        // Copies the grid before flash mode is entered. The comparison at the end covers whole
        // cells, move numbers included, so a flash must leave no trace in them.
        std::memcpy(before, review->pointGrid, sizeof(before));
        review->EnterFlashMode(true);
        review->PlayFlashSequence(c.showStones);
        for (int n : {3, 4, 5}) EXPECT_EQ(StoneOfMove(n) != 0, c.allAtOnce) << c.speed << " " << n;
        if (!c.allAtOnce) {
            EXPECT_EQ(std::memcmp(before, review->pointGrid, sizeof(before)), 0);
        }
        // Stops one tick short of the end, where the flash must still run, so that ending too
        // early fails as well as ending too late.
        Ticks(c.ticksToEnd - 1);
        EXPECT_TRUE(review->flashRunning) << c.speed << " " << c.afterimage;
        Ticks(1);
        EXPECT_FALSE(review->flashRunning) << c.speed << " " << c.afterimage;
        EXPECT_EQ(std::memcmp(before, review->pointGrid, sizeof(before)), 0) << c.speed << " " << c.afterimage;
        review->LeaveFlashMode(false);
    }
}

TEST_F(FlashDisplay, TheFlashCommandTogglesTheModeAndLeavingStopsARunningFlash) {
    Settings.flashSpeed = 10;
    Settings.flashAfterimage = 50;
    ShowRecordAt(2);
    review->OnStoryCommand(reviewHost, 32933);
    EXPECT_TRUE(review->flashMode);
    ASSERT_NE(review->flashSnapshot, nullptr);
    review->PlayFlashSequence(false);
    ASSERT_TRUE(review->flashRunning);
    // Leaving the mode clears the board's timer id, so it is saved here for the stale tick below.
    const UINT_PTR timer = review->flashTimerId;
    review->OnStoryCommand(reviewHost, 32933);
    EXPECT_FALSE(review->flashMode);
    EXPECT_FALSE(review->flashRunning);
    EXPECT_EQ(review->flashSnapshot, nullptr);
    EXPECT_EQ(FlashTimerSlots[0].board, nullptr);
    FlashTimerProc(nullptr, WM_TIMER, timer, 0);  // a stale tick reaches no board
    // Nothing flashes past the end of the line.
    ShowRecordAt(-1);
    review->EnterFlashMode(true);
    // At the end of the five-move line the next move would be 6, which does not exist, so no flash
    // starts and no timer is set.
    EXPECT_EQ(review->flashStartMove, 6);
    review->PlayFlashSequence(true);
    EXPECT_FALSE(review->flashRunning);
    EXPECT_EQ(review->flashTimerId, 0u);
}

TEST_F(FlashDisplay, ABoardDeletedWhileFlashingFreesItsTimerSlot) {
    Settings.flashSpeed = 10;
    ShowRecordAt(2);
    review->EnterFlashMode(true);
    review->PlayFlashSequence(true);
    const UINT_PTR timer = review->flashTimerId;
    ASSERT_NE(timer, 0u);
    // Deletes the board in the middle of a flash. Its slot must be emptied, because the tick sent
    // below with the old id would otherwise be handed to a deleted board.
    review.reset();
    EXPECT_EQ(FlashTimerSlots[0].board, nullptr);
    EXPECT_EQ(FlashTimerSlots[1].board, nullptr);
    FlashTimerProc(nullptr, WM_TIMER, timer, 0);
}

}  // namespace
