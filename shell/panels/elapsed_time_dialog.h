// The elapsed-time dialog (289): corrects the time a move took. Hours, minutes and seconds are
// edited as plain numbers, so that a stored time of a day or more shows and comes back whole.
#pragma once
#include <windows.h>

// The longest time a move can store: 32768 minutes (a stored time is a 16-bit value that counts
// seconds up to 32760 and whole minutes, negative, beyond).
constexpr int MaxElapsedSeconds = 32768 * 60;

// The stored value of total seconds (0 to MaxElapsedSeconds): the seconds up to 32760, else
// the rounded whole minutes, negative.
int StoredElapsed(int totalSeconds);

// Runs the dialog owned by owner with seconds shown; on OK writes the edited total into seconds
// and returns true; false when cancelled. board, when given, names the dialog as its active one
// while it is open.
bool RunElapsedTimeDialog(HWND owner, int* seconds, class CIgoBoard* board);
// The dialog procedure (lParam at WM_INITDIALOG: the ElapsedTimeRequest).
INT_PTR CALLBACK ElapsedTimeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
