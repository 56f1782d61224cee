// A free-standing game list on a group other than the board's current one, whose files carry
// the list's own games and the board's members and groups.
#pragma once
#include "library/game_list.h"

class CIgoBoard;
class LibraryTables;

class TemporaryGameList : private LibraryAccess {
public:
    // An unbound list in the library's data folder; the registry is marked changed when an
    // added game raises a group's entry count.
    TemporaryGameList(LibraryTables& library, CIgoBoard& board);
    CGameList& list() { return list_; }
    CGameList* operator->() { return &list_; }

private:
    const GameEntry* FindGameEntry(int32_t id) override { return list_.GetEntry(id); }
    const GroupRecord* FindGroup(int slot) override;
    const MemberRecord* FindMember(int32_t id) override;

    CIgoBoard& board_;
    CGameList list_;
};
