// Copying and moving games between groups: dialog 163 for the games chosen in the game list,
// and command 32819, which moves the open game into the finished-games group of its mode.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class CIgoBoard;
class LibraryTables;

// Dialog 163 over parent, working through ids of the current group (sourceSlot) one by one.
// The work really done: 0 nothing, 1 the last success was a copy, 2 a move (also after
// キャンセル part way through).
int ShowCopyMoveDialog(LibraryTables& library, CIgoBoard& board, int sourceSlot, HWND parent,
                       const std::vector<int>& ids);
// Copies game id of the current group into the group of targetSlot, named newName there (made
// unique). False (nothing written in the target) when the name is empty, the target is the
// current group, the game file cannot be read, or the target's files cannot be written.
bool CopyGame(LibraryTables& library, CIgoBoard& board, int id, int targetSlot, const std::wstring& newName);
// CopyGame, then the game leaves the current group; a copy that failed leaves it in place.
bool MoveGame(LibraryTables& library, CIgoBoard& board, int id, int targetSlot, const std::wstring& newName);
// Command 32819 on the main board in the correspondence or play mode: after the user agrees,
// the open game goes into the mode's finished-games group and the next game of the group is
// opened. False when nothing was moved.
bool MoveGameToFinishedGroup(LibraryTables& library, CIgoBoard& board);
// canMoveToFinished: the open game is decided and the board's mode (correspondence or play) has
// a finished-games group. Off in every other mode.
void UpdateMoveToFinishedFlag(LibraryTables& library, CIgoBoard& board);
