// Replaying a board's record into a position, and the ko-aware test of a point against the
// moves of the path. Damaged records (a move on an occupied point, a point off the board, a
// link to a missing child) are replayed as far as they are sound; nothing here crashes or
// loops on them.
#pragma once
#include <cstdint>

#include "core/rules/board_model.h"
#include "core/rules/go_rules.h"

// Why a replay ended.
enum class ReplayStop {
    Complete,        // the shown move or the end of the line was reached
    OccupiedPoint,   // a move lies on a point that already holds a stone
    OffBoard,        // a move lies on a point off the board
};

struct ReplayOutcome {
    ReplayStop stop = ReplayStop::Complete;
    int32_t stopMove = 0;       // the move that ended a damaged replay, else 0
    int32_t lastMoveLaid = 0;   // number of the last stone move laid (0 = none)
    int32_t skippedStones = 0;  // setup or handicap stones off the board, left out
};

// Replays the board's path up to shownMove (the whole line when it is -1 or 0) into grid,
// which is cleared first: handicap or leading setup stones, then every move with its setup
// stones and captures. Leaves the capture state of the last stone laid (captureRecord,
// CapturedStones) and the path search state.
ReplayOutcome ReplayIntoGrid(BoardModel& board, PointCell* grid);
// ReplayIntoGrid on a copy: the board's grid is the same afterwards.
ReplayOutcome ReplayToCurrentMove(BoardModel& board);
// Marks every link of sequence and its descendants whose child slot is empty with
// MissingChild, so that no later walk takes the slot for a child.
void MarkMissingChildSlots(CKifuSequence* sequence);
// MarkMissingChildSlots on the main sequence, then ReplayToCurrentMove.
ReplayOutcome RebuildPosition(BoardModel& board);
// True when a stone at (x, y) would be forbidden (occupied, suicide or the immediate
// recapture of a ko) after the path's moves firstMove to lastMove are laid on the current
// position. Writes koRecord's first four values; the grid is the same afterwards.
bool IsForbiddenMove(BoardModel& board, int32_t firstMove, int32_t lastMove, int32_t x, int32_t y);
// Tries a stone of move moveNumber's colour at (x, y) on the position of the path at move
// positionMove (0: the starting stones alone; -1: the end of the line), with the ko state of
// the last stone laid there. The board's grid, shown move and capture records are the same
// afterwards.
MoveVerdict CheckMoveOnPath(BoardModel& board, int32_t x, int32_t y, int32_t moveNumber, int32_t positionMove);
