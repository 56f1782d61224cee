// The controller of the pattern-search panel (dialog 188) of the review board: whether a hit's
// record is previewed on the board and whether the search must run again. The search itself
// belongs to the pattern-search code, which fills in RunSearch, ReleaseEngine and
// OnBoardChanged.
#pragma once
#include <windows.h>

#include <cstdint>

class CIgoBoard;

class CSearchPanel {
public:
    // The controller of dialog for board (not owned).
    CSearchPanel(HWND dialog, CIgoBoard* board) : dialog_(dialog), board_(board) {}
    // Runs the search for the board's record over the installed books.
    void RunSearch(void* bookList, int32_t bookCount) { (void)bookList; (void)bookCount; ++searchRuns; }
    // Deletes the engine and empties the result lists.
    void ReleaseEngine() {}
    // Leaves a preview and runs a pending search again.
    void OnBoardChanged() { previewShown = 0; }

    uint8_t previewShown = 0;    // a hit's record is shown on the board
    uint8_t rerunRequested = 0;  // the search must run again when the board is next activated
    int32_t searchRuns = 0;

private:
    HWND dialog_;
    CIgoBoard* board_;
};
