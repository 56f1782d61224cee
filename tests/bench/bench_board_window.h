// The board as the program shows it, for the benchmarks: the window board in a host window of
// the main window's default size, with the large picture the settings choose, and timings that
// include the paint (WM_PAINT with its stretch and the coordinate strips).
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "support/bench_clock.h"
#include "support/board_host.h"
#include "support/sample_game.h"

class BenchWindowBoard : public CIgoBoard {
public:
    using CIgoBoard::CIgoBoard;
    void SetStatusText(const wchar_t*, ...) override {}
};

inline LRESULT CALLBACK BenchHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CIgoBoard* board = BoardFromWindow(window);
    if (message == WM_SIZE && board && !LayoutBusy && wParam != SIZE_MINIMIZED) board->LayoutWindows(wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// A visible host of the main window's default outer size (1000 x 768) with the main board in it.
struct BenchBoardWindow {
    HWND host = nullptr;
    std::unique_ptr<BenchWindowBoard> board;

    bool Open() {
        ProgramInstance = ResourceInstance = GetModuleHandleW(nullptr);
        Settings = SettingsRecord{};
        Settings.boardPictureStyle = 1;  // the large picture, as the settings file always chooses
        ActivationTime = GetTickCount() - 10000;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = BenchHostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BanreiBenchHost";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClassW(&wc);
        host = CreateWindowW(L"BanreiBenchHost", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 768, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!host) return false;
        MainWindow = host;
        board = std::make_unique<BenchWindowBoard>(host, true);
        CreateBoardWindows(board.get(), host);
        if (!board->boardWindow) return false;
        board->LayoutWindows(0, 0);
        Pump();
        return board->backDC != nullptr;
    }
    void Close() {
        if (host) DestroyWindow(host);
        host = nullptr;
        board.reset();
    }
    // Lets every paint happen now, as the message loop would: the board's and its panels'.
    void Paint() {
        RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        RedrawWindow(board->boardWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        GdiFlush();
    }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Paint();
    }
    // The sample game (300 moves with captures and kos) on the board, shown at move `shown`.
    void LoadSampleGame(int shown) {
        board->ClearKifu();
        AppendSampleGame(*board->mainSequence);
        board->SetPathToSequence(board->mainSequence);
        board->lastMoveOfLine = board->mainSequence->LastNumber();
        ShowMove(shown);
    }
    void ShowMove(int n) {
        board->shownMove = n;
        board->SetupPosition(false);
        board->Render();
    }
};

// Milliseconds of one operation and the paint it asks for.
template <typename Operation>
double TimeWithPaint(BenchBoardWindow& w, Operation op) {
    w.Paint();
    const double start = BenchNow();
    op();
    w.Paint();
    return (BenchNow() - start) * 1000.0;
}

struct Figures {
    std::vector<double> ms;
    void Add(double v) { ms.push_back(v); }
    double Median() const {
        if (ms.empty()) return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
    double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    // The value below which the given share of the figures lie.
    double Percentile(double percent) const {
        if (ms.empty()) return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const size_t at = static_cast<size_t>(percent / 100.0 * static_cast<double>(s.size() - 1) + 0.5);
        return s[std::min(at, s.size() - 1)];
    }
    double Mean() const {
        double sum = 0;
        for (double v : ms) sum += v;
        return ms.empty() ? 0 : sum / static_cast<double>(ms.size());
    }
    void Print(const char* what) const {
        std::printf("  %-46s median %7.2f ms, worst %7.2f ms (%zu)\n", what, Median(), Worst(), ms.size());
    }
};
