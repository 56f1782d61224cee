// Dialog 144, the settings of a game: a new game of the current group, or the settings of a
// stored game edited on a copy that is written back field by field only when the user confirms.
#pragma once
#include <windows.h>

#include <string>

struct GameEntry;
class CIgoBoard;
class LibraryTables;

// Runs the dialog over parent: a new game (entry null; boardSize 13 presets the small board)
// or the settings of entry. True when the user confirmed. A new game is added to the group and
// shown on the board; a stored game that changed carries GameEntryChangedMark.
bool ShowGameSettingsDialog(LibraryTables& library, CIgoBoard& board, HWND parent, GameEntry* entry,
                            int boardSize = 19);
// The game name as typed, with trailing blanks (U+0020, U+3000) cut; the first character stays.
std::wstring TrimGameName(const std::wstring& name);
