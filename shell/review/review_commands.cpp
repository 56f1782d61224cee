// The commands that open, toggle and close the review window, and the hooks through which the
// board's dispatcher and the main board reach it.
#include "core/common/app_globals.h"
#include "shell/board/board_library.h"
#include "shell/board/go_story.h"
#include "shell/board/review_link.h"
#include "shell/commands/command_states.h"
#include "shell/review/review_window.h"

namespace {

constexpr UINT ToggleCommand = 32823, OpenCloseCommand = 32810;

std::unique_ptr<BoardLibrary> (*LibraryMaker)() = nullptr;

void RefreshReviewBoard() {
    if (ReviewRecord && ReviewRecord->board) ReviewRecord->board->UpdateCommandStates();
}

// A Go-book playback of the main board stops before its game is copied.
void StopMainBookPlayback(CIgoBoard& board) {
    if (board.isMainBoard && board.functionMode == ModeBook) board.OnReplayStopped();
}

// 32823: the first one makes and shows the window, later ones hide or show it again. A
// shown window gets a fresh copy of the board's game.
void ToggleReviewWindow(CIgoBoard& board) {
    StopMainBookPlayback(board);
    if (!ReviewRecord) {
        EnsureReviewRecord(&board);
        ShowReviewWindow(false);
    } else {
        ShowReviewWindow(true);
    }
    if (ReviewRecord && ReviewRecord->shown && ReviewRecord->board) {
        // The copy itself switches the review board to the board's mode; a second switch would
        // open the group's stored game over the copy. Without a game to copy the mode follows.
        const bool copies = board.currentGameId >= 0 || board.functionMode == ModeBook;
        ShowGameInReview(board.currentGameId, board.functionMode, board.currentGroup);
        if (!copies) ReviewRecord->board->SwitchFunctionMode(board.functionMode);
        RefreshReviewBoard();
    }
    SetMenuCheck(ToggleCommand, ReviewRecord && ReviewRecord->shown);
}

// 32810: on the main board the window is shown with the board's game; on the review board
// ("終り") it is hidden.
void OpenOrCloseReview(CIgoBoard& board) {
    if (!board.isMainBoard) {
        HideReviewWindow();
        if (CIgoBoard* main = BoardFromWindow(MainWindow)) main->UpdateCommandStates();
        return;
    }
    StopMainBookPlayback(board);
    SetMenuCheck(ToggleCommand, true);
    EnsureReviewRecord(&board);
    ShowReviewWindow(false);
    ShowGameInReview(board.currentGameId, board.functionMode, board.currentGroup);
    RefreshReviewBoard();
}

void OnReviewCommand(CIgoBoard& board, HWND, WPARAM wParam) {
    if (LOWORD(wParam) == ToggleCommand) ToggleReviewWindow(board);
    else if (LOWORD(wParam) == OpenCloseCommand) OpenOrCloseReview(board);
}

void OnMainActivated() {
    if (ReviewRecord && ReviewRecord->board && ReviewRecord->board->searchPanel)
        ReviewRecord->board->searchPanel->rerunRequested = 1;
}

}  // namespace

std::unique_ptr<BoardLibrary> MakeReviewLibrary() { return LibraryMaker ? LibraryMaker() : nullptr; }

void InstallReviewWindow(std::unique_ptr<BoardLibrary> (*makeLibrary)()) {
    LibraryMaker = makeLibrary;
    ReviewWindowHooks hooks;
    hooks.command = OnReviewCommand;
    hooks.destroy = DestroyReviewWindow;
    hooks.mainActivated = OnMainActivated;
    SetReviewWindowHooks(&hooks);
}
