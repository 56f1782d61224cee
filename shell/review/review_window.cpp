// The review window's life cycle: the record, creation and placement, showing and hiding, the
// title and the window procedure.
#include "shell/review/review_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/board_library.h"
#include "shell/board/board_timer.h"
#include "shell/board/comment_search_hooks.h"
#include "shell/board/go_story.h"
#include "shell/buttons/tooltip_table.h"
#include "shell/help/help_context.h"
#include "shell/panels/status_notices.h"

ReviewWindowRecord* ReviewRecord = nullptr;
bool ReviewLayoutBusy = false;

namespace {

constexpr int StringReviewTitle = 10014;
// Placement used when a stored rectangle lies far off to the left.
constexpr int DefaultX = 400, DefaultY = 64, DefaultWidth = 800, DefaultHeight = 768;
constexpr int FarLeft = -1600;
constexpr int BottomReserve = 32;

// Places the window from the stored rectangle, clamped to the desktop's right and bottom
// edges; the clamped values are stored. A stored width of 0 keeps the dialog's own size.
void PlaceReviewWindow(HWND window) {
    WindowRect& stored = Settings.reviewWindowRect;
    if (stored.width <= 0) return;
    int x = DefaultX, y = DefaultY, width = DefaultWidth, height = DefaultHeight;
    if (stored.x > FarLeft) {
        x = stored.x;
        y = stored.y;
        width = stored.width;
        height = stored.height;
    }
    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    if (x + width > desktop.right) {
        x = desktop.right - width;
        if (x < 0) {
            x = 0;
            width = desktop.right;
        }
        stored.x = x;
        stored.width = width;
    }
    if (y + height > desktop.bottom) {
        y = desktop.bottom - height - BottomReserve;
        if (y < 0) {
            y = 0;
            height = desktop.bottom - BottomReserve;
        }
        stored.y = y;
        stored.height = height;
    }
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The board of the new window, its status bar and windows, and the placement.
void InitReviewWindow(ReviewWindowRecord& record) {
    record.board = new CGoStory(record.window, false, MakeReviewLibrary());
    // The sample records are offered by the main board only.
    record.board->pendingSampleImport = 0;
    record.board->statusBar = CreateStatusBar(record.window);
    CreateBoardWindows(record.board, record.window);
    PlaceReviewWindow(record.window);
    SendMessageW(record.window, WM_SIZE, 0, 0);
}

void LayoutReviewWindow(UINT sizeType, LPARAM size) {
    if (!ReviewRecord || !ReviewRecord->board) return;
    CGoStory* board = ReviewRecord->board;
    // The status bar follows the window's width before the board lays itself out above it.
    if (board->statusBar) SendMessageW(board->statusBar, WM_SIZE, sizeType, size);
    ReviewLayoutBusy = true;
    board->LayoutWindows(sizeType, size);
    ReviewLayoutBusy = false;
    // The panels and button boxes moved inside the window: nothing of their old places may
    // stay on the screen (the first layout follows the growth to the minimum size).
    if (ReviewRecord->window) RedrawWindow(ReviewRecord->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void OnActivate(HWND window, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) return;
    MessageOwner = window;
    if (ReviewRecord && ReviewRecord->board) {
        SetHelpBoard(ReviewRecord->board);
        ReviewRecord->board->ClearSearchFlag();
    }
}

void OnMove() {
    DestroyAlarmMark(false);
    if (!ReviewRecord || !ReviewRecord->board || !ReviewRecord->window) return;
    if (IsIconic(ReviewRecord->window) || IsZoomed(ReviewRecord->window)) return;
    RECT r = {};
    GetWindowRect(ReviewRecord->board->ownerWindow ? ReviewRecord->board->ownerWindow : ReviewRecord->window, &r);
    Settings.reviewWindowRect.x = r.left;
    Settings.reviewWindowRect.y = r.top;
}

void OnMouseWheel(HWND window, WPARAM wParam, LPARAM lParam) {
    CIgoBoard* board = BoardFromWindow(window);
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND under = WindowFromPoint(point);
    if (!board) return;
    if (under && under == board->boardWindow)
        board->StepByWheel(GET_WHEEL_DELTA_WPARAM(wParam));
    else if (under)
        SetFocus(under);
}

}  // namespace

ReviewWindowRecord& EnsureReviewRecord(CIgoBoard* source) {
    if (!ReviewRecord) {
        ReviewRecord = new ReviewWindowRecord;
        ReviewRecord->sourceBoard = source;
    }
    return *ReviewRecord;
}

void ShowReviewWindow(bool toggle) {
    if (!ReviewRecord) return;
    ReviewWindowRecord& record = *ReviewRecord;
    if (!record.window) {
        HWND owner = Settings.separateReviewWindow ? nullptr : MainWindow;
        record.window = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(IDD_REVIEW_WINDOW), owner, ReviewWndProc, 0);
        // Without its window the review board cannot be made; the record stays empty.
        if (!record.window) return;
        ReviewWindow = record.window;
        InitReviewWindow(record);
        if (record.board->boardWindow)
            SetWindowPos(record.board->boardWindow, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (toggle && record.shown) {
        // Hidden by the toggle exactly as by the close box: nothing keeps running unseen.
        HideReviewWindow();
        return;
    }
    if (!record.shown) {
        // The comment search belongs to what the board showed before.
        if (CloseCommentSearch && record.board) CloseCommentSearch(*record.board);
        ShowWindow(record.window, SW_SHOWNORMAL);
        record.shown = true;
    } else if (IsIconic(record.window)) {
        ShowWindow(record.window, SW_SHOWNORMAL);
    }
    SetTimer(record.window, ReviewTimerId, ReviewTimerPeriodMs, nullptr);
}

void HideReviewWindow() {
    if (!ReviewRecord || !ReviewRecord->window) return;
    ReviewWindowRecord& record = *ReviewRecord;
    if (CloseCommentSearch && record.board) CloseCommentSearch(*record.board);
    ShowWindow(record.window, SW_HIDE);
    record.shown = false;
    KillTimer(record.window, ReviewTimerId);
    if (record.sourceBoard) record.sourceBoard->UpdateCommandStates();
    if (record.board) {
        record.board->StopAnimation();
        record.board->OnReplayStopped();
    }
}

void ShowGameInReview(int32_t gameId, int32_t mode, int32_t group) {
    if (!ReviewRecord || !ReviewRecord->board) return;
    if (gameId >= 0 || mode == ModeBook)
        CopyGameToReviewBoard(ReviewRecord->board, mode, group, gameId, ReviewRecord->sourceBoard);
}

void SetReviewTitle(const wchar_t* subtitle) {
    if (!ReviewRecord || !ReviewRecord->window) return;
    const std::wstring base = LoadStringObject(StringReviewTitle);
    const std::wstring title = subtitle ? FormatText(1024, L"%s - %s", base.c_str(), subtitle) : base;
    SetWindowTextW(ReviewRecord->window, title.c_str());
}

void DestroyReviewWindow() {
    if (!ReviewRecord) return;
    ReviewWindowRecord* record = ReviewRecord;
    if (record->window) KillTimer(record->window, ReviewTimerId);
    if (CloseCommentSearch && record->board) CloseCommentSearch(*record->board);
    if (record->board) record->board->gameEntry = nullptr;
    if (record->window) DestroyWindow(record->window);
    if (ReviewWindow == record->window) ReviewWindow = nullptr;
    delete record->board;
    ReviewRecord = nullptr;
    delete record;
}

INT_PTR CALLBACK ReviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_MOVE:
        OnMove();
        return FALSE;
    case WM_SIZE:
        if (!ReviewLayoutBusy && !IsIconic(window)) LayoutReviewWindow(static_cast<UINT>(wParam), lParam);
        return FALSE;
    case WM_ACTIVATE:
        OnActivate(window, wParam);
        return FALSE;  // the dialog manager's own activation handling follows
    case WM_CLOSE:
        HideReviewWindow();
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code != TTN_GETDISPINFOW) return FALSE;
        if (const wchar_t* text = TooltipText(header->idFrom))
            reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = const_cast<wchar_t*>(text);
        return FALSE;
    }
    case WM_HELP:
        OnHelpKey();
        return TRUE;
    case WM_KEYDOWN: {
        CIgoBoard* board = BoardFromWindow(window);
        if (!board) return FALSE;
        if (wParam == VK_LEFT) {
            board->StepBack(false);
            board->UpdateCommandStates();
        } else if (wParam == VK_RIGHT) {
            board->StepForward();
            board->UpdateCommandStates();
        }
        return FALSE;
    }
    case WM_COMMAND:
        if (ReviewRecord && ReviewRecord->board) ReviewRecord->board->OnCommand(window, wParam);
        return FALSE;
    case WM_TIMER:
        if (ReviewRecord && ReviewRecord->board) OnBoardTimer(ReviewRecord->board);
        return FALSE;
    case WM_MOUSEWHEEL:
        OnMouseWheel(window, wParam, lParam);
        return FALSE;
    default:
        return FALSE;
    }
}
