// The header read of an SGF record (game information only, up to the first black move), and
// what the SGF reads and writes need from the board that owns the record.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/formats/sgf_game_info.h"

struct GameEntry;

// The board's side of record reading and writing. The board (a higher layer) implements it.
class SgfBoardAccess {
public:
    virtual ~SgfBoardAccess() = default;
    // The board's warning line (CIgoBoard::ShowWarning).
    virtual void ShowWarning(const wchar_t* text) = 0;
    // The id of the member of that name (spaces ignored) among external members or the others;
    // -1 when none.
    virtual int FindMemberByName(std::wstring_view name, bool external) = 0;
    // Adds a member with that name, an empty mail address and the type; its new id, 0 when
    // refused.
    virtual int AddMember(std::wstring_view name, int16_t type) = 0;
    // The name of a member id (any type, aliases followed); empty when there is none.
    virtual std::wstring MemberName(int id) = 0;
    // The entry of the game the board shows, or null (none here).
    virtual const GameEntry* CurrentGameEntry() { return nullptr; }
};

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
