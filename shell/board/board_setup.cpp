// Rebuilding the position from the record, and laying one stone with its captures.
#include "core/common/string_table.h"
#include "core/rules/go_rules.h"
#include "core/storage/settings_record.h"
#include "shell/board/igo_board_base.h"

namespace {

// Replays the record along the current path from an empty grid up to shownMove, and lays single
// stones with their captures. The rebuild puts down the leading stones first, then fetches each
// move in number order and removes captures before the next, since a later move depends on the
// position left by the earlier ones. Departure mark, move marks and last-move marker go on top
// afterwards. Laying one stone repaints only its point, but a capture sends it back through the
// full rebuild. Both work on the same grid, mark layer and capture record.
constexpr int StringStoneOnOccupiedPoint = 11605;

bool OnGrid(const BoardGrid& grid, const KifuEntry* e) { return e->x <= grid.maxIndex && e->y <= grid.maxIndex; }

}  // namespace

// Lays the setup stones placed with move n (moveNumber 0) with their captures.
void CIgoBoardBase::LaySetupStonesOf(int n, bool draw) {
    // Read before the loop, while currentSequence is still the one the caller's last path search
    // selected; the stones of this move share that depth.
    const int depth = currentSequence ? currentSequence->depth : 0;
    for (KifuEntry* s = FindPlacedStoneAt(n, nullptr); s; s = FindPlacedStoneAt(n, s)) {
        PointCell* cell = CellAt(s->x, s->y);
        if (!cell) continue;
        cell->moveNumber = 0;
        cell->shownNumber = 0;
        cell->stone = s->kind == KindSetupBlack ? StoneBlack : StoneWhite;
        cell->depth = static_cast<uint8_t>(depth);
        cell->marker = 0;
        // A rebuild must pass draw as false: PlaceStone calls SetupPosition after a capture, so
        // drawing from inside the rebuild would enter it again.
        if (draw) PlaceStone(cell, false);
        else RemoveCapturedStones(*this, pointGrid, cell, true);
    }
}

// Writes the text labels of the shown line's sequences into the mark layer: every label up to
// the shown move (n = -1), or only the labels of move n of the innermost sequence.
void CIgoBoardBase::WriteLabelsOfMove(int n, bool draw, const PointCell* skip) {
    // Runs from the main line inwards, so where two sequences label the same point the deeper one
    // wins.
    for (int d = n < 0 ? 0 : pathDepth; d <= pathDepth; ++d) {
        CKifuSequence* sequence = GetPathSequence(d);
        if (!sequence) continue;
        for (int i = 0; i < sequence->labelCount && i < MaxLabels; ++i) {
            const LabelRecord& label = sequence->labels[i];
            // A shownMove of -1 lets every label through. With shownMove 30, a label of move 31 is
            // left out.
            if (n < 0 ? (shownMove != -1 && label.moveNumber > shownMove) : label.moveNumber != n) continue;
            PointCell* cell = CellAt(label.x, label.y);
            if (!cell) continue;
            // The character follows the slot, not the number of labels written: slot 2 gives 0x42
            // even if slot 1 was skipped, so labels keep their character while stepping.
            MarkAt(cell) = {static_cast<int16_t>(n < 0 ? sequence->firstMove : label.moveNumber),
                            static_cast<uint8_t>(label.minus ? MarkKindLabelMinus : MarkKindLabelPlus),
                            static_cast<uint8_t>(0x40 + i)};
            // The skipped point still gets its entry in the mark layer; a forward step passes the
            // cell of its new stone, and PlaceStone draws the mark once the stone is there.
            if (draw && cell != skip) DrawLayerMark(cell, false);
        }
    }
}

// Writes the marks of move n (text labels aside) into the mark layer.
void CIgoBoardBase::WriteMarksOfMove(int n, bool draw) {
    for (KifuEntry* m = FindMarkAt(n, nullptr); m; m = FindMarkAt(n, m)) {
        PointCell* cell = CellAt(m->x, m->y);
        if (!cell || m->detail == MarkCommentOnly) continue;
        // Replaces what the layer held, so a mark wins over a text label written earlier on the
        // same point.
        MarkAt(cell) = {static_cast<int16_t>(n), m->detail, m->labelChar};
        if (draw) DrawLayerMark(cell, false);
    }
}

// Marks where the shown branch or reference sequence leaves its parent line.
void CIgoBoardBase::SetDepartureMark() {
    // -1 means no departure mark. It is set first so that every early return leaves it that way;
    // the forward step tests it before redrawing the point.
    baseMarkX = -1;
    if (!branchNumbering || bookPlay || pathDepth <= 0) return;
    CKifuSequence* shown = GetPathSequence(pathDepth);
    if (!shown) return;
    if (shown->sequenceType == SequenceBranch) {
        shownSeqFirstMove = shown->firstMove;
        // A branch starting at move 25 is marked on move 24, which already lies on the board, so
        // only the mark layer changes.
        KifuEntry* before = GetEntryOnPath(shown->firstMove - 1);
        if (!before || !IsStoneMove(before->kind)) return;
        PointCell* cell = CellAt(before->x, before->y);
        if (!cell) return;
        baseMarkKind = MarkKindDepartureBit | MarkTriangle;
        MarkAt(cell) = {before->moveNumber, baseMarkKind, 0};
        baseMarkX = cell->x;
        baseMarkY = cell->y;
        return;
    }
    KifuEntry* from = GetPathEntry(shown->firstMove);
    const bool reference = shown->sequenceType == SequenceReference;
    // The hint setting matters for reference sequences only; other types pass whatever its value.
    if (!from || !IsStoneMove(from->kind) || !(Settings.hintInReference > 0 || !reference)) return;
    PointCell* cell = CellAt(from->x, from->y);
    if (!cell) return;
    // The small stone is just a marker: cell->stone stays as the replay left it.
    cell->marker = from->kind == KindBlack ? MarkKindSmallBlackStone : MarkKindSmallWhiteStone;
    cell->moveNumber = from->moveNumber;
    cell->shownNumber = -1;
    cell->depth = static_cast<uint8_t>(shown->depth);
    baseMarkKind = MarkKindDepartureBit | (reference ? MarkCross : MarkTriangle);
    MarkAt(cell) = {from->moveNumber, baseMarkKind, 0};
    baseMarkX = cell->x;
    baseMarkY = cell->y;
}

void CIgoBoardBase::SetLastMoveMarker(PointCell* cell, const KifuEntry* entry, bool keepComment) {
    // The marker is replaced as a whole, so the comment bit has to be carried over explicitly.
    const uint8_t comment = keepComment ? (cell->marker & MarkerCommentBit) : 0;
    cell->marker = static_cast<uint8_t>(LastMoveMarkerKind(entry) | comment);
}

// Callers set shownMove and the path first and call Render afterwards. A shownMove of -1 replays
// to the end of the line, 0 stops after the leading stones and labels.
void CIgoBoardBase::SetupPosition(bool numbering) {
    // 1. Empty grid (each cell knows its point), mark layer and first-move map.
    ClearGrid(pointGrid);
    if (!countingMode) std::memset(markLayer, 0, sizeof(markLayer));
    std::memset(firstMoveAt, 0, sizeof(firstMoveAt));
    // 2. The stones laid before the numbered moves.
    int start = 1;
    // With two or more handicap stones the replay starts at move 2, an even number and so White's.
    // A count of 1 takes the other path and starts at 1.
    if (mainSequence && handicapCount > 1) {
        start = 2;
        for (int p = 0; p < handicapCount && p < mainSequence->entryCount; ++p) {
            const KifuEntry& e = mainSequence->At(p);
            PointCell* cell = CellAt(e.x, e.y);
            if (!cell || (!IsStoneMove(e.kind) && !IsSetupStone(e.kind))) continue;
            cell->moveNumber = numbering ? -1 : e.moveNumber;
            cell->shownNumber = 0;
            cell->stone = (e.kind == KindWhite || e.kind == KindSetupWhite) ? StoneWhite : StoneBlack;
            cell->depth = 0;
        }
    } else if (mainSequence) {
        for (int p = 0; p < mainSequence->leadingSetupCount && p < mainSequence->entryCount; ++p) {
            const KifuEntry& e = mainSequence->At(p);
            PointCell* cell = CellAt(e.x, e.y);
            if (!cell || !IsSetupStone(e.kind)) continue;
            cell->moveNumber = 0;
            cell->shownNumber = 0;
            cell->depth = 0;
            cell->stone = e.kind == KindSetupBlack ? StoneBlack : StoneWhite;
        }
    }
    // 3. Counters and the shown line.
    branchNumbering = numbering ? 1 : 0;
    // The replay adds to these counters, so each rebuild has to start them from zero.
    overlapCount = 0;
    capturesByWhite = 0;
    capturesByBlack = 0;
    CKifuSequence* shown = pathDepth > 0 ? GetPathSequence(pathDepth) : mainSequence;
    if (!shown) shown = mainSequence;
    lastMoveEntry = nullptr;
    lastMoveMarkerCell = nullptr;
    shownSeqFirstMove = shown ? shown->firstMove : 1;
    // 4. Text labels up to the shown move.
    WriteLabelsOfMove(-1, false, nullptr);
    // 5. The empty board.
    if (shownMove == 0) {
        // Leaves before the turn and capture displays are refreshed; GoToFirstMove resets the
        // capture display itself.
        firstShownMove = 1;
        return;
    }
    // 6. Numbering from a sent move.
    numberFromMove = NumberingStartMove();
    // Keeps just the handicap stones. Otherwise the loop would start at 2 and lay that move before
    // its test against a shownMove of 1 could stop it.
    const bool skipMoves = start == 2 && shownMove == 1 && numberFromMove > 1 && handicapCount > 1;
    // 7. The moves.
    PointCell* previousMoveCell = nullptr;
    for (int n = start; !skipMoves; ++n) {
        // The search also sets currentSequence to the sequence holding move n, which supplies the
        // stone's depth below.
        KifuEntry* e = GetEntryOnPath(n);
        if (!e) break;
        const bool reachedShown = shownMove >= 0 && n >= shownMove;
        PointCell* cell = IsStoneMove(e->kind) && OnGrid(*this, e) ? CellAt(e->x, e->y) : nullptr;
        if (!cell) {
            // A pass (or an entry without a point on this board) lays nothing. At the shown
            // pass the rebuild stops with the move before it as the last move, which keeps
            // its marker and gives the turn.
            LaySetupStonesOf(n, false);
            if (reachedShown) break;
            // If the line ends on a pass and shownMove is -1, no last move remains, so neither
            // marker nor turn is set from it.
            if (e->kind == KindPass) lastMoveEntry = nullptr;
            continue;
        }
        const int index = GridIndex(cell->x, cell->y);
        // Keeps the earliest move: a point played at 10, captured and played again at 40 stays at
        // 10.
        if (firstMoveAt[index] == 0) firstMoveAt[index] = static_cast<uint16_t>(n);
        bool stopAfter = false;
        if (IsPlayedStone(cell->stone)) {
            if (RecordDiagramView) {
                // In this view the earlier stone stays and the later move is only listed; once the
                // list is full, further ones are dropped.
                if (overlapCount < MaxOverlaps)
                    overlapList[overlapCount++] = {static_cast<int16_t>(n), cell->x, cell->y};
                // The continue below bypasses the test at the end of the loop, so the shown move
                // must be checked here too.
                if (reachedShown) break;
                continue;
            }
            ShowWarning(LoadStringObject(StringStoneOnOccupiedPoint).c_str(), displayOffset + n, cell->x + 1,
                        cell->y + 1);
            // The stone is still laid over the old one, then the replay ends with it.
            stopAfter = true;
        }
        const bool white = n % 2 == 0;
        int16_t number = -1;
        if (branchNumbering && n >= shownSeqFirstMove) {
            if (shownSeqFirstMove > 0 && !branchFromOne) {
                number = static_cast<int16_t>(n);
            } else {
                const int mainOffset = mainSequence ? mainSequence->displayOffset : 0;
                // Counts from one within the shown sequence: with no offset and a first move of
                // 25, move 27 gets 27 - 0 - 25 + 1 = 3.
                number = static_cast<int16_t>(n - mainOffset - shownSeqFirstMove + 1);
            }
            if (number == 1) {
                const bool reference = shown && shown->sequenceType == SequenceReference;
                // A move found in a shallower sequence than the shown reference does not belong to
                // it, so it gives up the number 1.
                if (reference && currentSequence && shown && currentSequence->depth < shown->depth) number = 0;
                else if (!reference && previousMoveCell) previousMoveCell->shownNumber = 0;
            }
        }
        cell->moveNumber = static_cast<int16_t>(n);
        cell->shownNumber = number;
        cell->stone = e->kind;
        cell->depth = static_cast<uint8_t>(currentSequence ? currentSequence->depth : 0);
        cell->marker = 0;
        lastMoveEntry = e;
        const int captured = RemoveCapturedStones(*this, pointGrid, cell, true);
        // The results are written back into the record entry: ApplyStepBack rebuilds when detail
        // is nonzero, and ApplyStepForward shows labelChar as the running capture total.
        e->detail = static_cast<uint8_t>(captured);
        if (captured) (white ? capturesByWhite : capturesByBlack) += captured;
        if (captured == 1) std::memcpy(koRecord, captureRecord, sizeof(koRecord));
        e->labelChar = static_cast<uint8_t>(white ? capturesByWhite : capturesByBlack);
        if (e->textIndex >= 0 && !bookPlay) cell->marker |= MarkerCommentBit;
        // Plain assignment, so a small stone loses the comment bit set just before.
        if (e->linkFlags == LinkFlagsSmallStone) cell->marker = MarkKindSmallStone;
        // Runs after the move's own captures, so the setup stones meet the position the move left
        // behind.
        LaySetupStonesOf(n, false);
        previousMoveCell = cell;
        if (stopAfter || reachedShown) break;
    }
    // 8. Where the shown line departs.
    SetDepartureMark();
    // 9. Marks of the shown move.
    WriteMarksOfMove(shownMove == -1 ? lastMoveOfLine : shownMove, false);
    // 10. Recent numbers.
    ShowRecentNumbers(true);
    std::memcpy(koRecord, captureRecord, sizeof(koRecord));
    // 11. The last-move marker on the last move of its line.
    if (lastMoveEntry && recentNumberCount >= 0 && !stepLimitOn && lastMoveEntry->moveNumber >= numberFromMove) {
        const int n = lastMoveEntry->moveNumber;
        CKifuSequence* holder = mainSequence;
        // Finds the innermost sequence that had begun by move n. With first moves 20 and 35 on the
        // path, move 28 belongs to the first; a move before 20 falls to the main line.
        for (int d = pathDepth; d >= 1; --d) {
            if (pathSequences[d - 1]->firstMove <= n) {
                holder = pathSequences[d - 1];
                break;
            }
        }
        PointCell* cell = CellAt(lastMoveEntry->x, lastMoveEntry->y);
        // In the middle of a line no marker is set here; the stepping code adds its own after the
        // rebuild.
        if (holder && cell && n >= holder->LastNumber()) {
            cell->marker |= LastMoveMarkerKind(lastMoveEntry);
            if (!bookPlay) ShowVariationHints(n, false);
            lastMoveMarkerCell = cell;
            ShowTurn(n + 1);
        }
    }
    // 12. Turn and captures.
    if (lastMoveEntry) ShowTurn(lastMoveEntry->moveNumber + 1);
    ShowCaptures(2, capturesByWhite);
    ShowCaptures(1, capturesByBlack);
}

// The caller fills in the cell beforehand, and shownMove must already include the move, because a
// capture rebuilds the position from the record up to there.
void CIgoBoardBase::PlaceStone(PointCell* cell, bool drawNumber) {
    if (!cell || !OnBoard(cell->x, cell->y)) return;
    // Saved because the rebuild clears the grid and derives markers anew; the caller's marker goes
    // back before Render.
    const uint8_t marker = cell->marker;
    // Setup stones carry zero in both fields, so they never get a number drawn.
    const bool isMove = cell->moveNumber != 0 || cell->shownNumber != 0;
    const int captured = RemoveCapturedStones(*this, pointGrid, cell, true);
    if (captured) {
        if (isMove && captured == 1) std::memcpy(koRecord, captureRecord, sizeof(koRecord));
        SetupPosition(branchNumbering != 0);
        cell->marker = marker;
        Render();
        return;
    }
    // The stone is painted first, since the marks and the number belong on top of it.
    DrawStone(cell, false);
    if (cell->marker) DrawPointMark(cell, false);
    if (MarkAt(cell).kind) DrawLayerMark(cell, false);
    // When branches count from one, stones of outer sequences stay without a number: depth 1 is
    // skipped while pathDepth is 2.
    if (drawNumber && isMove && !flashMode && !flashRunning &&
        (!branchFromOne || pathDepth == 0 || cell->depth >= pathDepth))
        DrawStoneNumber(cell, drawNumber);
    InvalidatePoint(cell->x, cell->y);
}
