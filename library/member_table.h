// The table of all members (players) of the library: pages of 256 ids, lookups by id with a
// type mask and one level of alias, lookup by name ignoring blanks, adding and deleting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"

// Type masks: the type value itself for types 1, 2 and 4, the bit 8 for type 0.
constexpr int MemberMaskAll = 15;
constexpr int MemberMaskNotExternal = 11;

class MemberTable {
public:
    MemberPages pages;
    int count = 0;
    int nextId = 1;             // one more than the highest id in use as far as tracked
    int changeCount = 0;
    uint16_t pageChanges[MemberPageCount] = {};
    int sortColumn = 0;
    uint8_t sortAscending = 1;
    // Set when the member files were damaged or of another version: they are never
    // overwritten by this run, so nothing they hold is lost.
    bool storeBlocked = false;

    MemberTable();
    // Loads the member files (the main board's start-up). Without a members file (or with one
    // that holds no member) the three default members are created; a damaged file is reported
    // by the reader and never replaced by the defaults, though an empty slot 0 receives member
    // 0 so that lookups keep their fallback.
    void Load(const DataFolder& folder);
    // Writes the changed pages when the table changed and is not blocked; false on failure.
    bool Save(const DataFolder& folder);
    // The member of id, or member 0 for a negative id, an empty slot or a type outside mask;
    // null for an id of 32768 or more. forUpdate raises the change counters.
    MemberRecord* GetMemberForUpdate(int id, bool forUpdate, int mask);
    // As GetMemberForUpdate, following an alias one level.
    MemberRecord* GetMember(int id, int mask);
    bool MemberHasType(int id, int mask) const;
    // The first member whose name equals name once U+0020 and U+3000 are removed from both:
    // among type-4 members with external, among the others without. -1 when none.
    int FindMemberByName(const std::wstring& name, bool external) const;
    // Stores a copy of member (taking its strings) under the next id, dated today. A member
    // without a mail string, or past the last id, is refused with a message and 0.
    int AddMember(MemberRecord& member);
    // Adds a member of name and type with an empty address; its id.
    int AddMemberByName(const std::wstring& name, int16_t type);
    // Removes the member of id (nothing when there is none). Its id is not given again.
    void DeleteMember(int id);
    // The members a game's player choices offer, sorted by name: no member 0 and no alias;
    // in the correspondence and play modes (functionMode up to 32) the self and opponent
    // members, else the general ones, and in either case the game's own two players. External
    // record players only for an external-record group.
    std::vector<MemberRecord*> ListMembersForGame(int blackId, int whiteId, bool externalGroup, int functionMode);

private:
    MemberRecord* Slot(int id) const;
    void AddDefaultMember(const std::wstring& name);
};

// A copy of name cut at its first U+0020 or U+3000.
std::wstring FirstWordOfName(const std::wstring& name);
