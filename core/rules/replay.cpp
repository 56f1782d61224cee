// Replaying the board's path into a position, and the forbidden-point test.
#include "core/rules/replay.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/rules/go_rules.h"

namespace {

constexpr int32_t HighestMoveNumber = 32767;

// After a number without an entry: true when the sequence searched holds later numbers, so
// that a line whose numbers skip is replayed past the gap.
bool LineGoesOnAfter(const BoardModel& board, int32_t n) {
    // The path search leaves currentSequence at the sequence it looked in, so this must follow a
    // failed lookup of the same n. With numbers 1, 2 and 5, the lookup of 3 fails, 3 is below 5
    // and the caller goes on; the failed lookup of 6 ends the line.
    return board.currentSequence && n < board.currentSequence->LastNumber();
}

uint8_t StoneOfSetup(uint8_t kind) { return kind == KindSetupBlack ? StoneBlack : StoneWhite; }

// Lays a setup stone (number 0) on grid with its captures; false when its point is off the board.
bool LaySetupStone(BoardModel& board, PointCell* grid, const KifuEntry& e, uint8_t depth) {
    if (!board.OnBoard(e.x, e.y)) return false;
    PointCell& cell = grid[GridIndex(e.x, e.y)];
    cell.stone = StoneOfSetup(e.kind);
    cell.moveNumber = 0;
    cell.shownNumber = 0;
    cell.depth = depth;
    RemoveCapturedStones(board, grid, &cell, true);
    return true;
}

// Lays the stones that stand before the first move: the handicap stones or the main
// sequence's leading setup stones. Returns the first move number to replay.
int32_t LayStartingStones(BoardModel& board, PointCell* grid, ReplayOutcome& outcome) {
    const CKifuSequence& main = *board.mainSequence;
    // With two or more handicap stones these take the place of move 1, so the replay goes on at
    // move 2. A count of 0 or 1 lays no handicap stones and takes the setup branch.
    if (board.handicapCount > 1) {
        const int32_t count = board.handicapCount < main.entryCount ? board.handicapCount : main.entryCount;
        for (int32_t p = 0; p < count; ++p) {
            const KifuEntry& e = main.At(p);
            if (!IsStoneMove(e.kind)) continue;
            if (!board.OnBoard(e.x, e.y)) {
                ++outcome.skippedStones;
                continue;
            }
            PointCell& cell = grid[GridIndex(e.x, e.y)];
            cell.stone = e.kind;
            cell.moveNumber = board.branchNumbering ? -1 : e.moveNumber;
        }
        return 2;
    }
    const int32_t count = main.leadingSetupCount < main.entryCount ? main.leadingSetupCount : main.entryCount;
    for (int32_t p = 0; p < count; ++p) {
        const KifuEntry& e = main.At(p);
        if (!IsSetupStone(e.kind)) continue;
        if (!board.OnBoard(e.x, e.y)) {
            ++outcome.skippedStones;
            continue;
        }
        PointCell& cell = grid[GridIndex(e.x, e.y)];
        cell.stone = StoneOfSetup(e.kind);
        cell.moveNumber = 0;
        cell.shownNumber = 0;
        cell.depth = 0;
    }
    return 1;
}

}  // namespace

ReplayOutcome ReplayIntoGrid(BoardModel& board, PointCell* grid) {
    ClearGrid(grid);
    ReplayOutcome outcome;
    if (!board.mainSequence) return outcome;
    for (int32_t n = LayStartingStones(board, grid, outcome); n <= HighestMoveNumber; ++n) {
        const KifuEntry* e = board.GetEntryOnPath(n);
        if (!e) {
            if (LineGoesOnAfter(board, n)) continue;
            break;
        }
        const uint8_t depth = static_cast<uint8_t>(board.currentSequence->depth);
        if (IsStoneMove(e->kind)) {
            if (!board.OnBoard(e->x, e->y)) {
                // lastMoveLaid and skippedStones are carried over, so the caller still learns how
                // far the replay got; grid keeps the position before move n.
                outcome = {ReplayStop::OffBoard, n, outcome.lastMoveLaid, outcome.skippedStones};
                break;
            }
            PointCell& cell = grid[GridIndex(e->x, e->y)];
            // Tested after the captures of the earlier moves, so a point emptied by a capture may
            // be played again.
            if (cell.stone != StoneEmpty) {
                outcome = {ReplayStop::OccupiedPoint, n, outcome.lastMoveLaid, outcome.skippedStones};
                break;
            }
            cell.stone = e->kind;
            cell.moveNumber = e->moveNumber;
            cell.depth = depth;
            RemoveCapturedStones(board, grid, &cell, true);
            outcome.lastMoveLaid = n;
        } else if (IsSetupStone(e->kind)) {
            // Unlike a move, a setup stone replaces whatever stands on its point, and one off the
            // board is only counted, so neither case ends the replay.
            if (!LaySetupStone(board, grid, *e, depth)) ++outcome.skippedStones;
        }
        // The setup stones of move n belong to its position, whatever its first entry is.
        for (const KifuEntry* s = board.FindPlacedStoneAt(n, nullptr); s; s = board.FindPlacedStoneAt(n, s))
            if (!LaySetupStone(board, grid, *s, depth)) ++outcome.skippedStones;
        // The shown move ends the replay also when it is a pass.
        if (board.shownMove > 0 && n >= board.shownMove) break;
    }
    return outcome;
}

ReplayOutcome ReplayToCurrentMove(BoardModel& board) {
    PointCell copy[GridCells];
    return ReplayIntoGrid(board, copy);
}

void MarkMissingChildSlots(CKifuSequence* sequence) {
    if (!sequence || sequence == MissingChild) return;
    std::vector<CKifuSequence*> pending{sequence};
    while (!pending.empty()) {
        CKifuSequence* s = pending.back();
        pending.pop_back();
        for (int32_t p = 0; p < s->entryCount; ++p) {
            const KifuEntry& e = s->At(p);
            // Slot 0 is the sequence itself and LostChildSlot names no slot: nothing to mark.
            if (e.kind != KindLink || e.childSlot < 1 || e.childSlot > MaxChildSlot) continue;
            if (!s->childSlots[e.childSlot]) s->childSlots[e.childSlot] = MissingChild;
        }
        // Starts at 1: slot 0 would push the same sequence again and the walk would not end.
        for (int32_t slot = 1; slot <= MaxChildSlot; ++slot)
            if (CKifuSequence* child = s->ChildInSlot(slot)) pending.push_back(child);
    }
}

ReplayOutcome RebuildPosition(BoardModel& board) {
    // Comes first, so that the replay's path search already meets the empty slots marked.
    MarkMissingChildSlots(board.mainSequence);
    return ReplayToCurrentMove(board);
}

bool IsForbiddenMove(BoardModel& board, int32_t firstMove, int32_t lastMove, int32_t x, int32_t y) {
    if (!board.OnBoard(x, y)) return true;
    PointCell grid[GridCells];
    std::memcpy(grid, board.pointGrid, sizeof(grid));
    int32_t lastKoMove = board.koRecord[CapturingMove];
    int32_t m = firstMove;
    for (; m <= lastMove && m <= HighestMoveNumber; ++m) {
        const KifuEntry* e = board.GetEntryOnPath(m);
        if (!e) {
            if (LineGoesOnAfter(board, m)) continue;
            break;
        }
        if ((IsStoneMove(e->kind) || IsSetupStone(e->kind)) && board.OnBoard(e->x, e->y)) {
            PointCell& cell = grid[GridIndex(e->x, e->y)];
            cell.stone = IsStoneMove(e->kind) ? e->kind : StoneOfSetup(e->kind);
            cell.moveNumber = static_cast<int16_t>(m);
            if (RemoveCapturedStones(board, grid, &cell, true) == 1) {
                // Four values only: the number of the capturing move goes to lastKoMove, so the
                // test at the end must read that variable and not koRecord's fifth value.
                std::memcpy(board.koRecord, board.captureRecord, 4 * sizeof(int32_t));
                lastKoMove = board.captureRecord[CapturingMove];
            }
        }
        for (const KifuEntry* s = board.FindPlacedStoneAt(m, nullptr); s; s = board.FindPlacedStoneAt(m, s)) {
            if (!board.OnBoard(s->x, s->y)) continue;
            PointCell& cell = grid[GridIndex(s->x, s->y)];
            cell.stone = StoneOfSetup(s->kind);
            cell.moveNumber = static_cast<int16_t>(m);
            RemoveCapturedStones(board, grid, &cell, true);
        }
    }
    // The number after the last move of the range, or the first one past the end of the line.
    // After moves 5 to 8 the tested stone is move 9, odd and so black. With firstMove above
    // lastMove nothing is laid and firstMove itself is tested.
    const int32_t tested = m;
    PointCell& cell = grid[GridIndex(x, y)];
    if (cell.stone != StoneEmpty) return true;
    cell.stone = tested % 2 ? StoneBlack : StoneWhite;
    cell.moveNumber = static_cast<int16_t>(tested);
    const int count = RemoveCapturedStones(board, grid, &cell, false);
    // A stone that captures gains a liberty, so suicide is looked for only when nothing is
    // captured.
    if (count == 0) return IsSuicideMove(board, grid, &cell);
    // Ko needs all of it: one stone captured, the ko capture made by the move just before, and the
    // two points swapped. If move 8 on (3,4) took the single stone on (3,3), move 9 on (3,3)
    // taking only (3,4) is forbidden; as move 11 it is allowed, since 8 is not 10.
    const int32_t* ko = board.koRecord;
    return count == 1 && lastKoMove == tested - 1 && ko[CapturedX] == x && ko[CapturedY] == y &&
           ko[CapturingX] == CapturedStones.lastX && ko[CapturingY] == CapturedStones.lastY;
}

MoveVerdict CheckMoveOnPath(BoardModel& board, int32_t x, int32_t y, int32_t moveNumber, int32_t positionMove) {
    if (!board.OnBoard(x, y)) return MoveVerdict::OffBoard;
    auto trial = std::make_unique<BoardGrid>();
    trial->SetLineCount(board.lineCount);
    // ReplayIntoGrid takes its target from shownMove and its captures overwrite captureRecord, so
    // both are saved here and put back before the result is worked out.
    int32_t savedCapture[5];
    std::memcpy(savedCapture, board.captureRecord, sizeof(savedCapture));
    const int32_t savedShown = board.shownMove;
    // Position 0 cannot go through shownMove, where 0 means the whole line, so the starting stones
    // are laid directly. The trial's koRecord then keeps its initial -1 values, which means no ko.
    if (positionMove == 0 || !board.mainSequence) {
        ClearGrid(trial->pointGrid);
        ReplayOutcome outcome;
        if (board.mainSequence) LayStartingStones(board, trial->pointGrid, outcome);
    } else {
        board.shownMove = positionMove;
        // Without this, a replay that lays no stone would hand the board's old capture to the
        // trial as its ko.
        board.captureRecord[CapturedX] = -1;
        board.captureRecord[CapturingMove] = -1;
        ReplayIntoGrid(board, trial->pointGrid);
        // The ko state of the position is what the last stone laid captured.
        std::memcpy(trial->koRecord, board.captureRecord, sizeof(trial->koRecord));
    }
    board.shownMove = savedShown;
    std::memcpy(board.captureRecord, savedCapture, sizeof(savedCapture));
    return CheckMove(*trial, x, y, moveNumber);
}
