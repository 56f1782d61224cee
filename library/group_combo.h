// Combo 1027 of a library dialog: the groups a dialog offers, "G<number>: <name>".
#pragma once
#include <windows.h>

class CIgoBoard;
class LibraryTables;

// Fills combo 1027 of dialog with the groups of the board's function mode (every group with
// allTypes) and the current group; external-record groups only withExternal. Each item's data
// is the group's slot; the current group's item is selected (else the first).
void FillGroupCombo(LibraryTables& library, CIgoBoard& board, HWND dialog, bool allTypes, bool withExternal);
// Selects the current group's item in combo 1027 of dialog, when listed.
void SelectCurrentGroupInCombo(LibraryTables& library, CIgoBoard& board, HWND dialog);
