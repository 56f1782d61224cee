// Dialog 170, the comment keyword search: a modeless window beside a board (the review board's
// "コメントを検索") with the keyword history of "SearchKeyList.dat", the search options and the
// hits; a double click on a hit shows that game at that move on the board. One at a time for
// the whole program. UI thread only.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "library/comment_search.h"

class CIgoBoard;

// Opens the dialog owned by board's host window, or closes it when it is open.
void OpenCommentSearchDialog(CIgoBoard& board);
// Closes the dialog when it is open: the history is saved when it changed, history and hits
// are freed. A board in the search mode leaves it.
void CloseCommentSearchDialog(CIgoBoard& board);
// The dialog window, or null.
HWND CommentSearchWindow();
// The board the dialog belongs to, or null.
CIgoBoard* CommentSearchBoard();
// The keyword history and the hits of the open dialog (empty when closed).
const std::vector<std::wstring>& CommentSearchHistory();
const std::vector<CommentSearchHit>& CommentSearchHits();
// Fills the board hooks through which the shell reaches the dialog.
void InstallCommentSearchHooks();
