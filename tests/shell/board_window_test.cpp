// The window board in a real host window under Wine: layout at the default size and after a
// resize, the minimum size, the coordinate strips, the replay driven by WM_TIMER, the fade of a
// capturing move when paused, the board timer's schedules and the activation click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/text_format.h"
#include "core/storage/settings_record.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "support/kifu_builders.h"
#include "support/sample_game.h"
#include "support/window_pixels.h"

namespace {

// A window board that records its status texts, button states and clicks.
class RecordingBoard : public CIgoBoard {
public:
    using CIgoBoard::CIgoBoard;
    std::vector<std::wstring> statusTexts;
    std::vector<int> buttonStates;
    int clicks = 0;
    void SetStatusText(const wchar_t* format, ...) override {
        va_list args;
        va_start(args, format);
        statusTexts.push_back(FormatTextV(511, format, args));
        va_end(args);
    }
    void RefreshCommandButton(int, int state) override { buttonStates.push_back(state); }
    void OnBoardLButtonDown(int, int, UINT) override { ++clicks; }
};

// The host: WM_SIZE lays the board out, WM_TIMER runs the board timer, as the main window does.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CIgoBoard* board = BoardFromWindow(window);
    if (message == WM_SIZE && board && !LayoutBusy && wParam != SIZE_MINIMIZED) board->LayoutWindows(wParam, lParam);
    if (message == WM_TIMER && board) OnBoardTimer(board);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeHost(int clientW, int clientH) {
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BoardHostTest";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    RECT r{0, 0, clientW, clientH};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowW(L"BoardHostTest", L"board", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void ResizeClient(HWND host, int clientW, int clientH) {
    RECT r{0, 0, clientW, clientH};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(host, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

RECT ChildIn(HWND child, HWND parent) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class BoardWindow : public testing::Test {
protected:
    void SetUp() override {
        Settings = SettingsRecord{};
        IdleSeconds = 0;
        ReminderCountdown = 0;
        ActivationTime = GetTickCount() - 10000;
        host = MakeHost(1000, 720);
        ASSERT_NE(host, nullptr);
        MainWindow = host;
        board = std::make_unique<RecordingBoard>(host, true);
        CreateBoardWindows(board.get(), host);
        ASSERT_NE(board->boardWindow, nullptr);
        board->LayoutWindows(0, 0);
    }
    void TearDown() override {
        board.reset();
        if (host) DestroyWindow(host);
        MainWindow = nullptr;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    RECT Picture() const { return ChildIn(board->pictureWindow, board->boardWindow); }
    // Every pending message handled and every window painted, as the message loop leaves them.
    void Settle() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) SendMessageW(host, WM_TIMER, 1, 0);
    }
    // A 10-move record on the board, shown at its end.
    void TenMoves() {
        board->ClearKifu();
        AddMoves(*board->mainSequence, 1, 10);
        board->SetPathToSequence(board->mainSequence);
        board->shownMove = -1;
        board->SetupPosition(false);
        board->Render();
    }
    bool Posted(UINT command) {
        MSG msg;
        bool found = false;
        while (PeekMessageW(&msg, host, WM_COMMAND, WM_COMMAND, PM_REMOVE)) found |= msg.wParam == command;
        return found;
    }

    HWND host = nullptr;
    std::unique_ptr<RecordingBoard> board;
};

TEST_F(BoardWindow, LaysOutAtTheDefaultSizeAndAfterAResize) {
    RECT picture = Picture();
    const int w = picture.right - picture.left, h = picture.bottom - picture.top;
    EXPECT_NEAR(static_cast<double>(h) / w, BoardAspect, 0.01);
    EXPECT_EQ(board->boardDisplayWidth, w);
    // Right of the row strip, below the column strip; the side panel 6 pixels right of it.
    EXPECT_GE(picture.left, board->rowLabelRect[2]);
    EXPECT_EQ(ChildIn(board->sidePanel, board->boardWindow).left, picture.right + 6);
    EXPECT_EQ(ChildIn(board->subButtonBox, board->boardWindow).left, picture.right + 6);
    RECT client;
    GetClientRect(host, &client);
    EXPECT_LE(ChildIn(board->sidePanel, board->boardWindow).right, client.right);
    // A larger window gives a larger picture and the window's place is remembered.
    ResizeClient(host, 1200, 900);
    picture = Picture();
    EXPECT_GT(picture.right - picture.left, w);
    EXPECT_NEAR(static_cast<double>(picture.bottom - picture.top) / (picture.right - picture.left), BoardAspect, 0.01);
    RECT frame;
    GetWindowRect(host, &frame);
    EXPECT_EQ(Settings.mainWindowRect.width, frame.right - frame.left);
    EXPECT_EQ(Settings.mainWindowRect.height, frame.bottom - frame.top);
    // A maximised layout leaves the remembered rectangle alone.
    const WindowRect kept = Settings.mainWindowRect;
    board->LayoutWindows(SIZE_MAXIMIZED, 0);
    EXPECT_EQ(Settings.mainWindowRect, kept);
}

TEST_F(BoardWindow, TooSmallAWindowIsNotLaidOutAndGrowsToTheMinimum) {
    const RECT before = Picture();
    ResizeClient(host, 800, 600);
    EXPECT_EQ(Picture().right, before.right);
    ASSERT_NE(MinSizeTimer, 0u);
    MinSizeTimerProc(nullptr, WM_TIMER, MinSizeTimer, 0);
    EXPECT_EQ(MinSizeTimer, 0u);
    RECT client;
    GetClientRect(host, &client);
    EXPECT_EQ(client.right, 864);
    EXPECT_EQ(client.bottom, 620);
    EXPECT_NE(Picture().right, before.right);  // the resulting WM_SIZE laid it out
}

TEST_F(BoardWindow, CoordinateStripsFollowTheOrigin) {
    struct Case {
        int origin;
        const wchar_t* firstColumn;
        const wchar_t* lastColumn;
        const wchar_t* firstRow;
    };
    for (const Case c : {Case{0, L"１", L"１９", L"一"}, Case{1, L"１", L"１９", L"十"}, Case{2, L"１９", L"１", L"十"}}) {
        SCOPED_TRACE(c.origin);
        Settings.coordinateOrigin = static_cast<int16_t>(c.origin);
        const std::vector<StripLabel> labels = board->CoordinateStripLabels();
        std::vector<StripLabel> columns, rows;
        for (const StripLabel& l : labels) (l.column ? columns : rows).push_back(l);
        ASSERT_EQ(columns.size(), 19u);
        EXPECT_EQ(columns.front().text, c.firstColumn);
        EXPECT_EQ(columns.back().text, c.lastColumn);
        // Nine single kanji and ten stacked pairs (十 alone is one character).
        ASSERT_EQ(rows.size(), 10u + 2u * 9u);
        EXPECT_EQ(rows.front().text, c.firstRow);
        // Column labels lie over the picture's lines, left to right.
        EXPECT_LT(columns.front().box.left, columns.back().box.left);
        EXPECT_GE(columns.front().box.left, Picture().left);
    }
    Settings.coordinateOrigin = 0;
    const std::vector<StripLabel> labels = board->CoordinateStripLabels();
    // 十一 stands stacked: 十 ending at the line of row 11, 一 starting there.
    const StripLabel& upper = labels[19 + 10];
    const StripLabel& lower = labels[19 + 11];
    EXPECT_EQ(upper.text, L"十");
    EXPECT_EQ(lower.text, L"一");
    EXPECT_EQ(upper.box.bottom, lower.box.top);
    // The strips are drawn: grey text pixels appear above the picture.
    UpdateWindow(board->boardWindow);
    HDC dc = GetDC(board->boardWindow);
    board->PaintBoardWindow(dc);
    int grey = 0;
    const RECT& first = labels.front().box;
    for (int y = first.top; y < first.bottom; ++y)
        for (int x = first.left; x < first.right; ++x) {
            const COLORREF p = GetPixel(dc, x, y);
            grey += GetRValue(p) < 160 && GetRValue(p) == GetGValue(p);
        }
    ReleaseDC(board->boardWindow, dc);
    EXPECT_GT(grey, 3);
    // Hidden strips draw nothing.
    Settings.hideCoordinates = 1;
    EXPECT_TRUE(board->CoordinateStripLabels().empty());
}

TEST_F(BoardWindow, ReplayAdvancesAtTheSetSpeedAndReportsItsEnd) {
    TenMoves();
    board->StartAnimation(5, 0, 0);  // 0.5 s a move: 8 fade ticks and 12 waiting ticks
    EXPECT_EQ(board->replayMove, 2);  // move 1 is shown at once, move 2 fades in
    EXPECT_EQ(board->pointGrid[GridIndex(1, 0)].stone, StoneBlack);
    EXPECT_EQ(board->statusTexts.back(), L"Move 2");
    EXPECT_EQ(board->buttonStates.back(), 12);
    Ticks(19);
    EXPECT_EQ(board->replayMove, 2);
    Ticks(1);
    EXPECT_EQ(board->shownMove, 3);
    EXPECT_EQ(board->statusTexts.back(), L"Move 3");
    Ticks(7 * 20);
    EXPECT_EQ(board->shownMove, 10);
    EXPECT_EQ(board->replayRunning, 1);
    Ticks(20);
    EXPECT_EQ(board->replayRunning, 0);
    EXPECT_EQ(board->statusTexts.back(), L"手順表示完了");
    EXPECT_EQ(board->buttonStates.back(), 11);
    EXPECT_EQ(board->shownMove, -1);  // the end of the line, as before the replay
    // The default speed gives 1.5 s a move.
    board->StartAnimation(15, 0, 0);
    EXPECT_EQ(ReplayInterval, 52);
    board->StopAnimation();
    Ticks(1);
    EXPECT_EQ(board->shownMove, -1);
}

TEST_F(BoardWindow, PausingOnACapturingMoveTakesItsCapturesAtOnce) {
    board->ClearKifu();
    CKifuSequence& s = *board->mainSequence;
    // White's stone at (1, 1) is taken by black's move 7 at (1, 2).
    const int points[][2] = {{0, 1}, {1, 1}, {1, 0}, {5, 5}, {2, 1}, {6, 6}, {1, 2}, {7, 7}};
    for (int n = 1; n <= 8; ++n) Add(s, Move(n, points[n - 1][0], points[n - 1][1]));
    board->SetPathToSequence(&s);
    board->shownMove = -1;
    board->SetupPosition(false);
    board->Render();
    board->StartAnimation(5, 0, 6);
    ASSERT_EQ(board->shownMove, 6);
    Ticks(20);  // move 7 starts to fade in
    ASSERT_EQ(board->replayMove, 7);
    Ticks(8);   // its fade ends; the placement with the capture waits
    ASSERT_EQ(board->singleFadePending, 1);
    EXPECT_EQ(board->pointGrid[GridIndex(1, 1)].stone, StoneWhite);
    board->PauseAnimation();
    EXPECT_EQ(board->pointGrid[GridIndex(1, 1)].stone, StoneEmpty);
    EXPECT_EQ(board->pointGrid[GridIndex(1, 2)].stone, StoneBlack);
    EXPECT_EQ(board->replayPaused, 1);
    const int shown = board->shownMove;
    Ticks(100);  // paused: nothing advances
    EXPECT_EQ(board->shownMove, shown);
}

TEST_F(BoardWindow, OnceASecondSchedulesBelongToTheMainBoard) {
    HWND reviewHost = MakeHost(900, 700);
    {
        RecordingBoard review(reviewHost, false);
        board->pendingSampleImport = 1;
        ReminderCountdown = 20;
        // Both boards tick for ten seconds; only the main board counts the reminder down.
        for (int i = 0; i < 400; ++i) {
            OnBoardTimer(board.get());
            OnBoardTimer(&review);
        }
        EXPECT_EQ(ReminderCountdown, 10);
        EXPECT_EQ(IdleSeconds, 10);
        EXPECT_TRUE(Posted(CommandSampleImport));
        EXPECT_EQ(board->pendingSampleImport, 0);
        Ticks(400);
        EXPECT_EQ(ReminderCountdown, 0);
        EXPECT_TRUE(Posted(CommandUnsentReminder));
        // A click pauses it until the user has been idle again.
        ReminderCountdown = 10;
        IdleSeconds = 0;
        Ticks(40 * 2);
        EXPECT_EQ(ReminderCountdown, 10);
        // The idle count starts again at 0 once it reached 300.
        IdleSeconds = 299;
        Ticks(40);
        EXPECT_EQ(IdleSeconds, 0);
    }
    DestroyWindow(reviewHost);
}

TEST_F(BoardWindow, TheClickThatActivatesTheWindowIsDropped) {
    const LPARAM point = MAKELPARAM(200, 200);
    ActivationTime = GetTickCount() - 150;
    SendMessageW(board->boardWindow, WM_LBUTTONDOWN, MK_LBUTTON, point);
    EXPECT_EQ(board->clicks, 0);
    ActivationTime = GetTickCount() - 250;
    SendMessageW(board->boardWindow, WM_LBUTTONDOWN, MK_LBUTTON, point);
    EXPECT_EQ(board->clicks, 1);
}

TEST_F(BoardWindow, BoardFromWindowFindsTheBoardOfAHostAndItsChildren) {
    EXPECT_EQ(BoardFromWindow(nullptr), nullptr);
    EXPECT_EQ(BoardFromWindow(GetDesktopWindow()), nullptr);
    EXPECT_EQ(BoardFromWindow(host), board.get());
    EXPECT_EQ(BoardFromWindow(board->pictureWindow), board.get());
    EXPECT_EQ(MainBoard, board.get());
}

// What the window shows after steps over captures, back and forth, is what a whole repaint
// shows: no stone edge or grid line is left over where a stone went.
TEST_F(BoardWindow, StepsOverCapturesLeaveNothingBehindOnTheScreen) {
    Settings.boardPictureStyle = 1;
    board->ClearKifu();
    AppendSampleGame(*board->mainSequence);
    board->SetPathToSequence(board->mainSequence);
    board->showNumbers = board->numbersOn = 1;
    board->shownMove = -1;
    board->SetupPosition(false);
    board->Render();
    std::vector<int> captures;
    for (int n = 100; n <= SampleGameLength; ++n)
        if (board->mainSequence->FindByNumber(n)->detail) captures.push_back(n);
    ASSERT_GE(captures.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const int n = captures[k * (captures.size() - 1) / 3];
        SCOPED_TRACE(n);
        board->shownMove = n - 1;
        board->SetupPosition(false);
        board->Render();
        UpdateWindow(board->boardWindow);
        board->StepForward();
        UpdateWindow(board->boardWindow);
        board->StepBack(false);
        board->StepBack(false);
        Settle();
        int width = 0;
        const std::vector<uint32_t> stepped = WindowPixels(board->boardWindow, &width);
        InvalidateRect(board->boardWindow, nullptr, FALSE);
        Settle();
        const std::vector<uint32_t> whole = WindowPixels(board->boardWindow, &width);
        ASSERT_EQ(stepped.size(), whole.size());
        const RECT picture = Picture();
        size_t differing = 0;
        RECT box = {10000, 10000, -1, -1};
        for (size_t i = 0; i < whole.size(); ++i) {
            const POINT p{static_cast<LONG>(i % width), static_cast<LONG>(i / width)};
            if (!PtInRect(&picture, p) || (stepped[i] & 0xFFFFFF) == (whole[i] & 0xFFFFFF)) continue;
            ++differing;
            box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
        }
        EXPECT_EQ(differing, 0u) << "within (" << box.left << ", " << box.top << ") - (" << box.right << ", "
                                 << box.bottom << ") of the picture " << picture.left << ", " << picture.top;
    }
}

}  // namespace
