// Game information between an SGF root and the library's game entry: the header read into an
// entry with its players resolved to members, and the entry with its players' names for the
// writer.
#pragma once
#include <string>
#include <string_view>

#include "core/formats/sgf_game_info.h"
#include "core/formats/sgf_board_access.h"
#include "core/storage/library_records.h"

class KifuPath;

// The id of the member named name: found among external members (external) or the others, or
// added with that name and type 4 (external) or 0. 0 when the board refuses to add one.
int ResolveSgfMember(SgfBoardAccess& board, std::wstring_view name, bool external);

// Copies into entry what one game-information token set in info: SZ the 13 x 13 flag, HA, KM,
// RE winner and margin, DT the start date, AP type, flags, tag and first shown move (only from
// the program's own AP value), PB / PW
// the member ids (through board, which may be null: ids then stay). Other tokens change nothing.
void ApplySgfGameInfoToken(SgfToken token, const SgfGameInfo& info, GameEntry& entry, SgfBoardAccess* board,
                           bool external);
// Copies all of info into entry as the tokens above would (the players only when read).
void CopySgfGameInfo(const SgfGameInfo& info, GameEntry& entry, SgfBoardAccess* board, bool external);

// The writer's game information from an entry, with the players' names through board (empty
// names without one).
SgfGameInfo SgfGameInfoFromEntry(const GameEntry& entry, SgfBoardAccess* board);

// ReadKifuHeader: the header read of a file (null path: the clipboard) into entry (cleared
// first; may be null), members resolved through board. name receives the name built from the
// root texts (or a UGF title). False as ReadSgfHeaderFile says.
bool ReadKifuHeader(const wchar_t* path, SgfBoardAccess* board, std::wstring& name, GameEntry* entry,
                    bool external);

// WriteSgf: writes the board's record with entry's game information (null: the board's current
// game) in the encoding of the settings; mail mode writes no branches and, when the settings
// say so, no comments. False when there is no entry or record, or the file cannot be written
// (path then keeps what it held).
bool WriteSgf(const KifuPath& board, SgfBoardAccess& access, const GameEntry* entry, const wchar_t* path,
              bool mailMode);
