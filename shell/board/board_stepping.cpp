// Stepping through the record: one move either way, into a branch, to the first and last move.
// A plain move only touches its own point; captures, setup stones and branch numbering
// rebuild the position.
#include "core/rules/go_rules.h"
#include "shell/board/igo_board_base.h"

void CIgoBoardBase::ApplyStepForward() {
    ClearNumberMarker();
    if (!stepLimitOn) RedrawMarkedPoints();
    const int depthBefore = currentSequence ? currentSequence->depth : 0;
    KifuEntry* e = GetEntryOnPath(shownMove == -1 ? lastMoveOfLine : shownMove);
    if (!e) return;
    CKifuSequence* sequence = currentSequence;
    const int depth = sequence ? sequence->depth : 0;
    if (depth > depthBefore && !stepLimitOn) {
        baseMarkX = -1;
        if (showNumbers && numbersOn) {
            SetupPosition(pathDepth > 0);
            Render();
        }
    }
    const int n = e->moveNumber;
    shownMove = n;
    SelectEntry(e, true);
    PointCell* cell = IsStoneMove(e->kind) ? CellAt(e->x, e->y) : nullptr;
    if (cell) {
        WriteLabelsOfMove(n, true, cell);
        cell->moveNumber = static_cast<int16_t>(n);
        if (pathDepth == 0) cell->shownNumber = -1;
        else if (!branchNumbering) cell->shownNumber = 0;
        else if (branchFromOne && sequence)
            cell->shownNumber = static_cast<int16_t>(n - sequence->displayOffset - sequence->firstMove + 1);
        else cell->shownNumber = -1;
        cell->stone = e->kind;
        cell->depth = static_cast<uint8_t>(depth);
        cell->marker = (e->textIndex >= 0 && !bookPlay) ? MarkerCommentBit : 0;
        if (e->linkFlags == LinkFlagsSmallStone) cell->marker = MarkKindSmallStone;
        PlaceStone(cell, false);
        if (!stepLimitOn) {
            SetLastMoveMarker(cell, e, !bookPlay);
            lastMoveMarkerCell = cell;
            DrawPointMark(cell, false);
            if (!IsLabelPoint(cell)) DrawStoneNumber(cell, true);
            if (!bookPlay) ShowVariationHints(n, true);
        }
        ShowCaptures(e->kind, e->labelChar);
        // The rebuild of a capture showed the turn already; a plain move has to.
        ShowTurn(n + 1);
        if (branchNumbering && !bookPlay) {
            // Recomputed rather than restored: clearing the previous move's marks also took
            // the small departure stone's marker off its cell.
            SetDepartureMark();
            if (baseMarkX >= 0) DrawPointMark(&pointGrid[GridIndex(baseMarkX, baseMarkY)], false);
        }
    }
    GetEntryOnPath(n);  // the searches above moved the path's current sequence
    LaySetupStonesOf(n, true);
    WriteMarksOfMove(n, true);
    SettleDrawing();
}

// The points the step drew on are drawn once more as the whole board draws them: a capture's
// rebuild and the marker and number drawn after it would otherwise differ from a full redraw.
void CIgoBoardBase::SettleDrawing() {
    if (backDC) RedrawBackBuffer();
}

void CIgoBoardBase::ApplyStepBack(bool popSequence) {
    KifuEntry* taken = GetEntryOnPath(shownMove + 1);
    if (!taken) return;
    bool rebuild = FindPlacedStoneAt(shownMove + 1, nullptr) != nullptr;
    if (PointCell* cell = IsStoneMove(taken->kind) ? CellAt(taken->x, taken->y) : nullptr) {
        if (taken->detail || branchNumbering) {
            rebuild = true;
        } else {
            RedrawPoint(cell->x, cell->y);
            ClearNumberMarker();
        }
        cell->stone = StoneEmpty;
        cell->marker = 0;
    }
    KifuEntry* prev = GetLastMoveUpTo(shownMove);
    if (!prev) {
        // Back at the empty board: the stones a rebuild would take away must still go.
        if (rebuild) {
            SetupPosition(branchNumbering != 0);
            Render();
        }
        return;
    }
    CKifuSequence* prevSequence = currentSequence;
    shownMove = prev->moveNumber;
    searchPositionFlag = 0;
    CKifuSequence* inner = GetPathSequence(pathDepth);
    if (inner && inner->depth > 0 && shownMove < inner->firstMove) SelectEntry(GetPathEntry(inner->firstMove), true);
    else SelectEntry(GetEntryOnPath(shownMove), true);
    if (popSequence && prevSequence && pathDepth > prevSequence->depth) PopPathSequence();
    PointCell* cell = IsStoneMove(prev->kind) ? CellAt(prev->x, prev->y) : nullptr;
    if (rebuild) {
        SetupPosition(branchNumbering != 0);
        if (cell && !(bookPlay && stepLimitOn)) SetLastMoveMarker(cell, prev, !bookPlay);
        if (!bookPlay) ShowVariationHints(shownMove, false);
        Render();
    } else {
        // The marks and hints of the move taken back go with it.
        RedrawMarkedPoints();
        if (cell && !(bookPlay && stepLimitOn)) {
            SetLastMoveMarker(cell, prev, !bookPlay);
            lastMoveMarkerCell = cell;
            DrawPointMark(cell, false);
            if (!IsLabelPoint(cell)) DrawStoneNumber(cell, true);
        }
        if (!bookPlay) ShowVariationHints(shownMove, true);
        ShowLastReceivedMove();
        ShowRecentNumbers(false);
        ShowTurn(shownMove + 1);
    }
    WriteMarksOfMove(shownMove, true);
    SettleDrawing();
}

void CIgoBoardBase::EnterBranchAtMove() {
    const int n = shownMove > 0 ? shownMove : lastMoveOfLine;
    if (!GetEntryOnPath(n) || !currentSequence) return;
    CKifuSequence* sequence = currentSequence;
    KifuEntry* link = sequence->FindLinkAfterMove(n);
    if (!link) return;
    CKifuSequence* child = sequence->ChildOfLink(*link);
    if (!child) return;
    // A reference sequence takes the place of the parent's move: its stone leaves the picture,
    // but only once the path has accepted the child.
    KifuEntry* replaced = child->sequenceType == SequenceReference ? sequence->FindByNumber(link->moveNumber) : nullptr;
    if (!SetPathToSequence(child)) return;
    if (replaced && IsStoneMove(replaced->kind)) RedrawPoint(replaced->x, replaced->y);
    shownMove = child->firstMove - 1;
    StepForward();
}

void CIgoBoardBase::GoToFirstMove(bool withinLine) {
    if (bookPlay && pathDepth > 0) withinLine = true;
    if (withinLine && pathDepth > 0) {
        shownMove = GetPathSequence(pathDepth)->firstMove - 1;
        if (markedMove > shownMove) markedMove = 0;
    } else {
        shownMove = handicapCount > 1 ? 2 : 1;
        if (IsProblemGame()) shownMove = 0;
        if (bookPlay && firstShownMove > 1) shownMove = firstShownMove;
        branchNumbering = 0;
        if (mainSequence) SetPathToSequence(mainSequence);
        else pathDepth = 0;
        markedMove = 0;
    }
    SetupPosition(withinLine);
    Render();
    ShowCaptures(2, 0);
    ShowCaptures(1, 0);
    SelectEntry(GetEntryOnPath(shownMove), true);
}

void CIgoBoardBase::GoToLastMove(bool withinLine) {
    if (stepLimitOn && (flashHidden || flashReachedMove < flashStartMove)) return;
    if (bookPlay && pathDepth > 0) withinLine = true;
    int last;
    if (withinLine && pathDepth > 0) {
        last = GetPathSequence(pathDepth)->LastNumber();
    } else {
        last = mainSequence ? mainSequence->LastNumber() : 0;
        if (mainSequence) SetPathToSequence(mainSequence);
        pathDepth = 0;
        selectedNode = 0;
    }
    markedMove = last;
    lastMoveOfLine = last;
    shownMove = last;
    SetupPosition(branchNumbering && withinLine);
    Render();
    ShowTurn(lastMoveOfLine + 1);
    SelectEntry(GetEntryOnPath(lastMoveOfLine), true);
}

bool CIgoBoardBase::RefreshView() {
    redrawAllFlag = 1;
    SetupPosition(pathDepth > 0);
    Render();
    redrawAllFlag = 0;
    return showNumbers != 0;
}
