// What the SGF and UGF reads and writes need from the board that owns the record: its warning
// line and its members.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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
