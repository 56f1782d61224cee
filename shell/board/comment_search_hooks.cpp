/*
 * Defines the two comment search hooks, null until they are installed, so callers must test them
 * first.
 */
#include "shell/board/comment_search_hooks.h"

void (*ToggleCommentSearch)(CIgoBoard& board) = nullptr;
void (*CloseCommentSearch)(CIgoBoard& board) = nullptr;
