// The header read of an SGF record (game information only, up to the first black move).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/formats/sgf_board_access.h"
#include "core/formats/sgf_game_info.h"

// Shows string 11604 ("ファイルは処理できない形式です。 %s") with the path through the board's
// warning line, or as a message box without a board; for a ".mgt" name string 11641, which says
// how such a file can be opened.
void WarnUnreadableSgfKind(SgfBoardAccess* board, const wchar_t* path);
// Shows string 11640 (a board of size x size cannot be shown; the record was not read) with the
// path, in the same way.
void WarnUnshownBoardSize(SgfBoardAccess* board, int size, const wchar_t* path);

// The header read of a file (null path: the clipboard): a name that is neither SGF nor UGF
// shows string 11604 with the path through the board (or the message box without one) and
// gives false; an unreadable file or clipboard gives false. Otherwise info holds the game
// information (cleared first), name the name built from the root texts, and the result is true
// when the text holds at least one "(". A UGF text gives its title as the name (false
// without a TITLE line).
bool ReadSgfHeaderFile(const wchar_t* path, SgfBoardAccess* board, SgfGameInfo& info, std::wstring& name);
