// Reading game records in the UGF / UGI text form: a "[HEADER]" section of KEY=value lines and
// a "[DATA]" section with one move per line ("QD,B1,1,0": point, colour, move number).
#pragma once
#include <string>
#include <string_view>

#include "core/formats/sgf_board_access.h"
#include "core/record/kifu_path.h"
#include "core/storage/library_records.h"

// The header read: the title of the TITLE line (its parts joined, at most 255 characters);
// false when the text has no TITLE line.
bool ReadUgfTitle(std::wstring_view text, std::wstring& title);

// The full read into the board's (emptied) main sequence and entry: title parts as the name
// (unless gameName is given), date, handicap and komi, players as members that are not external
// (resolved through members, may be null), winner and margin, ranks and place as extra items,
// handicap stones and moves. The orientation is JPN unless COORDINATETYPE=IGS says otherwise.
// Returns true.
bool ReadUgfRecord(std::wstring_view text, KifuPath& board, GameEntry& entry, SgfBoardAccess* members,
                   const wchar_t* gameName);
