// The function modes of a board (correspondence, play and record with their finished-games
// views, problems, record viewing, Go book, pattern search): switching between them, the
// finished-games toggle, the sub box's mode label and the per-mode index of the settings.
// UI thread only.
#pragma once
#include <cstdint>
#include <string>

class CIgoBoard;

// The index of mode in the per-mode group table (1, 2, 16, 32, 64, 256, 8192, 4096 give 0-7);
// -1 for any other value.
int FunctionModeIndex(int32_t mode);
// The sub box's label of mode; empty for a mode without one.
std::wstring FunctionModeLabel(int32_t mode);
// Shows the label of mode in board's sub box (nothing for a mode without one).
void ShowFunctionModeLabel(CIgoBoard& board, int32_t mode);
