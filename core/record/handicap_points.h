// The standard handicap points of a 19 x 19 and a 13 x 13 board, placing stones on them, and
// telling whether a game's handicap stones lie on them. Handicap stones are black moves
// numbered 1 at the start of the main sequence.
#pragma once
#include <span>

#include "core/record/kifu_types.h"

class CKifuSequence;

// A point counted from 0.
struct HandicapPoint {
    uint8_t column;
    uint8_t row;
};

// The points of count stones (above 9 counts as 9) in the order they are placed; empty for a
// count below 2. small selects the 13 x 13 board.
std::span<const HandicapPoint> StandardHandicapPoints(int count, bool small);
// Appends the standard stones of count (black moves numbered 1, no comment) to sequence.
// Returns how many were appended (fewer only when the sequence is full).
int AppendStandardHandicap(CKifuSequence& sequence, int count, bool small);
// True when the first count entries of main are all on points of count's row (count 2-9).
// A missing entry is on no standard point.
bool HandicapOnStandardPoints(const CKifuSequence& main, int count, bool small);
