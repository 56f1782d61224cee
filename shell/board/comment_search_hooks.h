// The comment search of the game library, reached from the board's commands and the review
// window: the library layer fills these when it installs the main board.
#pragma once

class CIgoBoard;

// Opens the comment search beside board, or closes it when it is open. Null: no search.
extern void (*ToggleCommentSearch)(CIgoBoard& board);
// Closes the comment search (saving its history) when it is open; board may be any board.
extern void (*CloseCommentSearch)(CIgoBoard& board);
