// Dialog 149, the result of a game: the winner and the margin, set on the game settings
// dialog's copy of the game.
#pragma once
#include <windows.h>

struct GameEntry;
class CIgoBoard;
class MemberTable;

// Runs the dialog over owner on entry (a copy the caller stores later). True on OK.
bool ShowWinLossDialog(GameEntry& entry, CIgoBoard& board, MemberTable& members, HWND owner);
// The margin typed into the dialog, rounded down to a half point; a negative value when the
// text is no margin (empty, or below half a point).
float ParseMarginText(const wchar_t* text);
