// Record edits behind the board pop-up menu and the problem stone placement: clearing the
// record, stones outside the move order and setup stones. Every edit is refused in a
// protected game.
#include <utility>
#include <vector>

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/rules/go_rules.h"
#include "shell/board/igo_board.h"

namespace {

constexpr int StringClearCaption = 11208, StringKeepHandicapQuestion = 18807;

}  // namespace

void CIgoBoard::RebuildAndRender() {
    SetupPosition(branchNumbering != 0);
    Render();
}

void CIgoBoard::ClearWithHandicap() {
    // Freely placed stones (or more than nine) cannot be laid again from the count alone, so
    // the user may keep them.
    std::vector<std::pair<uint8_t, uint8_t>> kept;
    const int h = handicapCount;
    if (h > 1 && h == gameEntry->handicap && IsFreeHandicap(-1) &&
        !AskYesNo(LoadStringObject(StringClearCaption).c_str(), L"%s", LoadStringObject(StringKeepHandicapQuestion).c_str())) {
        for (int i = 0; i < h && mainSequence && i < mainSequence->entryCount; ++i)
            kept.emplace_back(mainSequence->At(i).x, mainSequence->At(i).y);
    } else if (gameEntry->handicap > 9) {
        gameEntry->handicap = 9;
    }
    ClearKifu();
    if (currentGameId <= 0 || !mainSequence) {
        lastMoveOfLine = handicapCount = displayOffset = 0;
        ShowGameInfo(gameEntry);
        return;
    }
    if (!kept.empty()) {
        for (const auto& [x, y] : kept) {
            KifuEntry stone = MakeKifuEntry(KindBlack, 1, x, y);
            if (mainSequence->AppendEntry(stone)) ++handicapCount;
        }
        lastMoveOfLine = 1;
        mainSequence->handicapCount = handicapCount;
        displayOffset = mainSequence->displayOffset = -1;
    } else if (gameEntry->handicap > 1) {
        PlaceStandardHandicap(gameEntry->handicap, gameEntry->smallBoard == 1);
    } else {
        lastMoveOfLine = 0;
    }
}

void CIgoBoard::InitializeGame() {
    if (gameProtected) {
        NotifyProtectedGame();
        return;
    }
    if (!gameEntry) return;
    ClearKifuListItems();  // no row may outlive the sequences freed here
    if (mainSequence && mainSequence->leadingSetupCount > 0) {
        // A problem or set-up position keeps its leading setup stones. The path goes first:
        // leaving a branch reads the sequence around it, which the clearing frees.
        while (pathDepth > 0) PopPathSequence();
        mainSequence->Clear();
        DeleteSequencesExcept(mainSequence);
        lastMoveOfLine = handicapCount = displayOffset = 0;
        selectedEntryIndex = 0;
    } else {
        ClearWithHandicap();
    }
    currentSequence = mainSequence;  // the last search may have stopped in a freed branch
    recordChangeCount += 2;
    shownMove = firstShownMove = -1;
    if (mainSequence) mainSequence->ClearTreeItems();
    SetupPosition(false);
    Render();
    UpdateKifuList();
    ShowGameStatusNote();
}

void CIgoBoard::PlayAtContextPoint() {
    contextMenuSource = 0;
    if (!OnBoard(contextPoint.x, contextPoint.y)) return;
    PlayMove(contextPoint.x, contextPoint.y);
}

void CIgoBoard::PlaceOutOfSequenceStone(int kind) {
    contextMenuSource = 0;
    if (!OnBoard(contextPoint.x, contextPoint.y) || (kind != KindSetupBlack && kind != KindSetupWhite)) return;
    if (gameProtected) {
        NotifyProtectedGame();
        return;
    }
    PointCell& cell = Cell(contextPoint.x, contextPoint.y);
    CKifuSequence* sequence = GetPathSequence(pathDepth);
    if (IsPlayedStone(cell.stone) || !sequence || sequence->entryCount >= MaxEntries) return;
    if (lastMoveOfLine <= 1 && kind == KindSetupWhite) {
        ShowMessage(L"手順外の石を置く", L"初手よりも前に手順外の白石を置くことは出来ません。");
        return;
    }
    const int n = shownMove > 0 ? shownMove : lastMoveOfLine;
    KifuEntry entry = {};
    entry.kind = static_cast<uint8_t>(kind);
    entry.moveNumber = static_cast<int16_t>(n > 1 ? n : 1);
    entry.x = static_cast<uint8_t>(contextPoint.x);
    entry.y = static_cast<uint8_t>(contextPoint.y);
    entry.textIndex = -1;
    if (!sequence->InsertEntry(n, entry, false)) return;
    if (lastMoveOfLine <= 1) {
        // Before the first move a black stone is one more handicap stone.
        ++handicapCount;
        sequence->handicapCount = handicapCount;
        if (gameEntry) gameEntry->handicap = static_cast<int16_t>(handicapCount);
        lastMoveOfLine = 1;
        if (handicapCount >= 2) displayOffset = sequence->displayOffset = -1;
    }
    cell.stone = kind == KindSetupBlack ? StoneBlack : StoneWhite;
    cell.moveNumber = 0;
    cell.shownNumber = 0;
    cell.depth = 0;
    PlaceStone(&cell, true);
    ++recordChangeCount;
}

void CIgoBoard::RemoveOutOfSequenceStone() {
    contextMenuSource = 0;
    if (!OnBoard(contextPoint.x, contextPoint.y)) return;
    if (gameProtected) {
        NotifyProtectedGame();
        return;
    }
    KifuEntry* placed = FindPlacedStone(contextPoint.x, contextPoint.y);
    if (!placed || !currentSequence) return;
    currentSequence->RemoveEntry(placed);
    ++recordChangeCount;
    RebuildAndRender();
}

void CIgoBoard::CorrectPosition() {
    ClearStatusText();
    if (replayRunning) StopAnimation();
    else MoveMarkedMoveToContextPoint();
    ShowGameStatusNote();
}

// The move markedMove takes the point of the pop-up menu. (A mark selected in the record tree
// moves the same way, onto an empty point or a black stone, once the tree gives a selection.)
void CIgoBoard::MoveMarkedMoveToContextPoint() {
    contextMenuSource = 0;
    if (!OnBoard(contextPoint.x, contextPoint.y) || markedMove <= 0) return;
    if (gameProtected) {
        NotifyProtectedGame();
        return;
    }
    if (Cell(contextPoint.x, contextPoint.y).stone != StoneEmpty) return;
    KifuEntry* entry = GetEntryOnPath(markedMove);
    if (!entry || !IsStoneMove(entry->kind)) return;
    entry->x = static_cast<uint8_t>(contextPoint.x);
    entry->y = static_cast<uint8_t>(contextPoint.y);
    SetupPosition(branchNumbering != 0);
    Render();
    ++recordChangeCount;
}

void CIgoBoard::ToggleSetupStone(int column, int row, int kind) {
    if (!OnBoard(column, row) || !mainSequence) return;
    if (gameProtected) {
        NotifyProtectedGame();
        return;
    }
    PointCell& cell = Cell(column, row);
    if (!IsPlayedStone(cell.stone)) {
        if (mainSequence->entryCount >= MaxEntries) return;
        KifuEntry entry = {};
        entry.kind = static_cast<uint8_t>(kind == KindSetupWhite ? KindSetupWhite : KindSetupBlack);
        entry.x = static_cast<uint8_t>(column);
        entry.y = static_cast<uint8_t>(row);
        entry.textIndex = -1;
        if (!mainSequence->InsertEntry(0, entry, false)) return;
        ++mainSequence->leadingSetupCount;  // the position is rebuilt from the leading setup stones
        cell.stone = entry.kind == KindSetupBlack ? StoneBlack : StoneWhite;
        cell.moveNumber = 0;
        cell.shownNumber = 0;
        cell.depth = 0;
        PlaceStone(&cell, false);
        ++recordChangeCount;
        if (gameEntry) gameEntry->flags |= 0x10;
        return;
    }
    // Only the setup stone goes: a move or a mark at the same point stays in the record.
    for (int p = 0; p < mainSequence->entryCount; ++p) {
        KifuEntry& e = mainSequence->At(p);
        if (!IsSetupStone(e.kind) || e.x != column || e.y != row) continue;
        if (p < mainSequence->leadingSetupCount) --mainSequence->leadingSetupCount;
        mainSequence->RemoveEntry(&e);
        ++recordChangeCount;
        RebuildAndRender();
        return;
    }
}
