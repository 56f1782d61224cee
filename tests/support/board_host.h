// A top-level window that hosts a real board for the shell's tests: it lays the board out on
// WM_SIZE and hands its commands to the board's dispatcher, as the main window does.
#pragma once
#include <windows.h>

#include <memory>

#include "core/common/app_globals.h"
#include "shell/board/igo_board.h"

inline LRESULT CALLBACK BoardHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CIgoBoard* board = BoardFromWindow(window);
    if (message == WM_SIZE && board && !LayoutBusy && wParam != SIZE_MINIMIZED) board->LayoutWindows(wParam, lParam);
    if (message == WM_COMMAND && board && board->OnCommand(window, wParam)) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A new visible host window of 1040 x 780, or null.
inline HWND MakeBoardHost(const wchar_t* caption) {
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = BoardHostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BoardHostTest";
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowW(L"BoardHostTest", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1040, 780, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Runs the messages queued for this thread (what a panel posts to its host, a deferred layout).
inline void PumpBoardMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The message loop running for ms milliseconds, as while a user looks at the board: what the
// program does when idle (timers included) happens.
inline void RunBoardMessagesFor(DWORD ms) {
    const DWORD start = GetTickCount();
    for (DWORD now = start; now - start < ms; now = GetTickCount()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - (now - start), QS_ALLINPUT);
        PumpBoardMessages();
    }
}

// Takes a test's board and its host window down, and runs what that leaves queued.
inline void CloseBoardHost(std::unique_ptr<CIgoBoard>& board, HWND host) {
    board.reset();
    DestroyWindow(host);
    MainWindow = nullptr;
    PumpBoardMessages();
}
