// The review window lives in shell/review/, above the board; the board's commands and the main
// board reach it through these hooks, which the review window's code installs. Until then the
// review commands do nothing.
#pragma once
#include <windows.h>

class CIgoBoard;

struct ReviewWindowHooks {
    // Commands 32823 (show or hide the review window) and 32810 (open it from the main board,
    // close it from the review board), received by board through window.
    void (*command)(CIgoBoard& board, HWND window, WPARAM wParam) = nullptr;
    // The main window closes: the review window and its board go.
    void (*destroy)() = nullptr;
    // The main window was activated: the review board's search runs again on its next activation.
    void (*mainActivated)() = nullptr;
};

// Installs hooks (null: none); the hooks are copied.
void SetReviewWindowHooks(const ReviewWindowHooks* hooks);
// The installed hooks (every pointer null when none are installed).
const ReviewWindowHooks& ReviewLink();
