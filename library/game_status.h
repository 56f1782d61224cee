// The one-line status of a game: its last move and, in a correspondence game, whether the
// move went out, while it runs; its result once it is decided.
#pragma once
#include <string>

#include "core/storage/library_records.h"

class CIgoBoard;

// Characters of the status text, the terminator included.
constexpr size_t GameStatusChars = 64;

// The status of entry (empty for null). The last move of an undecided game is read from
// board's own record, so entry is the board's current game.
std::wstring FormatGameStatus(CIgoBoard& board, const GameEntry* entry);
