// Dialog 256, the game-record selection: the games of a record-viewing group filtered by a part
// of their name, a player with his colour and the result. Selecting a hit opens it on the board
// at once, so the user can look through the hits while the dialog stays open.
#pragma once
#include <windows.h>

class CIgoBoard;
class LibraryTables;

// Saves a changed open game, then runs the dialog over owner (the board's host window). The
// filters are the library's and outlive the dialog.
void ShowRecordSelectDialog(LibraryTables& library, CIgoBoard& board, HWND owner);
