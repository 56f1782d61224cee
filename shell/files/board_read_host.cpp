/*
 * Passes the steps of reading a record on to the board, with extra work when that board is a
 * CIgoBoard, which a dynamic_cast finds out on each call.
 */
#include "shell/files/board_read_host.h"

#include "core/record/branch_editing.h"
#include "shell/board/igo_board.h"

void BoardReadHost::ShowWarning(const wchar_t* text) { board_.ShowWarning(L"%s", text); }

void BoardReadHost::RecordRead(GameEntry& entry, int, int nextMove, bool) {
    board_.shownMove = -1;
    board_.SetupPosition(true);
    board_.Render();
    board_.ShowTurn(nextMove);
    // Other boards get only the redraw above; the info, list and selection belong to CIgoBoard.
    if (auto* windowBoard = dynamic_cast<CIgoBoard*>(&board_)) {
        windowBoard->ShowGameInfo(&entry);
        windowBoard->UpdatePanelChecks();
        windowBoard->UpdateKifuList();
        windowBoard->SelectEntry(windowBoard->GetEntryOnPath(nextMove - 1), true);
    }
}

void BoardReadHost::NumberBranches(CKifuSequence& main) {
    if (auto* windowBoard = dynamic_cast<CIgoBoard*>(&board_)) {
        windowBoard->NumberBranches(&main);
        return;
    }
    // The leading :: picks the free function; without it the name would mean this method.
    board_.markCount = ::NumberBranches(main, board_.recordChangeCount);
}

void BoardReadHost::ApplyAnswerTags(CKifuSequence& main) { ::ApplyAnswerTags(main, nullptr); }

bool BoardReadHost::SetBoardSize(bool is13x13) {
    auto* windowBoard = dynamic_cast<CIgoBoard*>(&board_);
    if (!windowBoard) return false;
    windowBoard->SetBoardSize(is13x13);
    return true;
}
