// CGameList: a free-standing game list of one group, for the code that works on a group other
// than the current one (synchronisation, search, copy and move of games).
#pragma once
#include <optional>
#include <string>

#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"
#include "library/game_pages.h"

class CKifuSequence;
class GroupRegistry;

class CGameList {
public:
    // An empty, unbound list working in folder (whose owner is the board the list serves, or
    // null for the copy-and-move use); registry, when given, is marked changed when an added
    // game raises a group's entry count.
    CGameList(const DataFolder& folder, GroupRegistry* registry = nullptr);
    // Frees entries, pages and the loaded record; writes nothing.
    ~CGameList();
    CGameList(const CGameList&) = delete;
    CGameList& operator=(const CGameList&) = delete;

    // Binds the list to group and reads its pages: below the group's entry count, or while
    // page files exist when that count is 0. A no-op when already bound to group. True.
    bool Open(GroupRecord* group);
    // Writes the changed pages and frees entries, pages and the loaded record; the binding stays.
    void Close();
    // The entry of id, or null (id at or above the count, or an empty slot).
    GameEntry* GetEntry(int id);
    // As GetEntry; markDirty marks the entry's page changed.
    GameEntry* GetEntryForUpdate(int id, bool markDirty);
    // The first id from 1 below the count with an empty slot, else the count.
    int FindFreeId();
    // The entry of exactly that name among ids 1 to count-1, or null.
    GameEntry* FindEntryByName(const std::wstring& name);
    // A free name "<name>(n)" for n = 1, 2, ..., or nothing when the entry's name is free.
    std::optional<std::wstring> MakeUniqueName(const GameEntry& entry);
    // Adds a copy of entry (taking its strings) under a free id and a unique name, both written
    // back into entry. Returns the id.
    int AddEntry(GameEntry& entry);
    // Removes the entry of id and its game file (id 0 is emptied in place).
    void DeleteEntry(int id);
    // Entries present among ids 1 to count-1.
    int CountEntries();
    // Reads the game of id into a new record owned by the list; false when the id has no entry
    // or the file cannot be read.
    bool LoadGameRecord(int id);
    // The copy-and-move binding: no test and no close; a count of 0 becomes 1; the pages below
    // the count are read. True.
    bool Load(GroupRecord* group);
    // Adds a copy of source with strings of its own (newName when given), no shared-folder
    // binding, a free id and a unique name; raises the group's number of games. True.
    bool AddCopy(const GameEntry& source, const std::wstring* newName);
    // Writes record as the game file of the current entry, then, only when that succeeded, the
    // changed pages; remembers the game as the group's last game. True when both were written.
    // After a failure the group's files are as they were: the caller drops the list without
    // closing it.
    bool Save(const CKifuSequence& record);

    GroupRecord* group() const { return group_; }
    int count() const { return count_; }
    GameEntry* currentEntry() const { return current_; }
    CKifuSequence* loadedRecord() const { return loaded_; }
    DataFolder& folder() { return folder_; }

private:
    void Bind(GroupRecord* group, int count);
    void FreeLoadedRecord();
    int StoreCopy(std::unique_ptr<GameEntry> copy);

    DataFolder folder_;
    GroupRegistry* registry_;
    GroupRecord* group_ = nullptr;
    int groupNumber_ = -1;
    GamePages pages_;
    GameEntry* current_ = nullptr;
    int count_ = 0;
    CKifuSequence* loaded_ = nullptr;
};

// Close, then delete the list.
void DeleteGameList(CGameList* list);
