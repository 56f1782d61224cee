// The free-handicap panel (dialog 255): shown over the side panel's area while the user places
// handicap stones by clicking the board, with the count so far and the end button. Its button
// reaches the board as the board's own command (1148): the panel posts every WM_COMMAND on to
// its grandparent, the board's host window. UI thread only.
#pragma once
#include <windows.h>

// Creates the panel, hidden, as a child of parent (the board window); null on failure.
HWND CreateFreeHandicapPanel(HWND parent);
// The counter text: "置石：%d子" with count; a negative count empties it.
void ShowHandicapCounter(HWND panel, int count);
