// Dialog 146, the game list: the games of a group in ten sortable columns (the sort kept in the
// settings), where the user opens, protects, edits, exports and deletes games, switches the
// group, or, in the choose-only form, picks decided games for the caller.
#pragma once
#include <windows.h>

#include <vector>

class CIgoBoard;
class LibraryTables;

struct GameListOptions {
    std::vector<int>* output = nullptr;  // receives the chosen ids (left empty when none)
    bool modeGroupsOnly = true;          // the group combo offers the current mode's groups
    bool chooseOnly = false;             // decided games only, no editing
    int* chosenId = nullptr;             // receives the chosen game id when the dialog ended (-1 none)
};

// Runs the dialog over owner. True when it opened another game on the board.
bool ShowGameListDialog(LibraryTables& library, CIgoBoard& board, HWND owner, const GameListOptions& options);
