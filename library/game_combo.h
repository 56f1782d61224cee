// The game combo of the side panel's sub button box: the current group's games, newest first in
// the correspondence and play modes and by name elsewhere, with the open game selected.
#pragma once
#include <vector>

struct GameEntry;
class BoardGameList;
class CIgoBoard;
class LibraryTables;

// The ids the combo lists, in its order: every game of the list, the scratch game only when
// it holds something (a player or a start date).
std::vector<int> GameComboOrder(BoardGameList& games, int functionMode);
// Refills the combo (nothing without a sub button box or in Go-book mode) and selects the
// current game.
void FillGameCombo(LibraryTables& library, CIgoBoard& board);
// Selects the current game's row of the combo (none when it is not listed).
void SelectGameInCombo(CIgoBoard& board);
// True when the scratch game (id 0) holds nothing the lists should show.
bool ScratchGameIsEmpty(const GameEntry* entry);
