// ReadKifuFile: a whole SGF or UGF record, from a file or the clipboard, into a board: the game
// entry chosen by the read mode and filled with the game information, the record tree built,
// and the board brought up to date through the host.
#pragma once
#include "core/formats/kifu_read_host.h"
#include "core/rules/board_model.h"

// Reads path (null: the clipboard) into board with mode (KifuReadMode) and the game name (null:
// from the file name and the root texts). False when the text cannot be had: a name that is
// neither SGF nor UGF (string 11604 or 11641 through the host), a file or clipboard that cannot
// be read; and when the record is for a board size other than 19 and 13 (string 11640 through
// the host); nothing has changed then. True otherwise, also for a text with nothing usable in it.
bool ReadKifuFile(BoardModel& board, KifuReadHost& host, const wchar_t* path, int mode, const wchar_t* gameName);

// The name a record takes from its file: the characters after the last "\" without the
// extension (".sgf", ".sgf$", ".ugf", ".ugi"); empty for a path without "\".
std::wstring GameNameFromPath(const wchar_t* path);
