// The game list of a board's current group: the paged entries with the current game, the
// scratch game 0 and a name index (a sorted part searched by bisection and a short list of
// recent additions). Plain data; opening, showing and saving records is the board's business.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"
#include "library/game_pages.h"

class GroupRegistry;

class BoardGameList {
public:
    static constexpr int RecentCapacity = 8;

    BoardGameList(const DataFolder& folder, GroupRegistry& registry) : folder_(folder), registry_(registry) {}

    GamePages pages;
    int count = 0;               // ids 1 to count-1 are addressed
    int currentSlot = -1;        // current group slot
    GroupRecord* currentGroup = nullptr;
    int currentId = -1;          // -1 none, 0 the scratch game
    GameEntry* currentEntry = nullptr;
    bool hasMailGame = false;    // a game of type 1 is in the group
    int cloudGameCount = 0;      // games that use the shared folder
    // Gives up a deleted game's shared-folder file (set by the library that knows the folders).
    std::function<void(int32_t cloudFileId)> releaseCloudFile;

    // -2: the current entry; -1: the current id; else the entry of id, or null. The page is
    // read on demand; forUpdate marks it changed. The pointer stays valid until the entry is
    // deleted or the list freed or reloaded.
    GameEntry* GetGameEntry(int id, bool forUpdate);
    // Entry 0, created with an empty name when missing.
    GameEntry* GetScratchGameEntry();
    // The first id from 1 below the count with an empty slot, else the count.
    int FindFreeGameId();
    // Adds a copy of entry (taking its strings) and writes its id and final name back. With
    // keepId an id above 0 is kept (false when taken); otherwise the first free id.
    bool AddGameEntry(GameEntry& entry, bool keepId);
    // A free name for the entry ("(n)" counted up or appended), or nothing when its name is free.
    std::optional<std::wstring> MakeUniqueGameName(const GameEntry& entry, int excludedId);
    // The entry with exactly that name whose id is not excludedId (-1 none), or null.
    GameEntry* FindGameEntryByName(const std::wstring& name, int excludedId);
    // Rebuilds the sorted index from all entries (after a rename or a deletion).
    void RebuildNameIndex();
    // Removes a game and its "Game%05d.dat", releasing its shared-folder file; id 0 is emptied
    // in place. An external record's own file goes with it unless keepExternalFile (the
    // folder's sync drops games whose file the user renamed or took away, and never touches
    // the user's files).
    void DeleteGameEntry(int id, bool keepExternalFile = false);
    // Entries present among ids 1 to count-1.
    int CountGameEntries();
    // Recomputes hasMailGame and cloudGameCount.
    void CountMailAndCloudGames();
    // Frees and reloads the whole list of the group in slot; the scratch game is emptied.
    void LoadGroupList(int slot);
    // Frees every entry and page: count 0, no current game.
    void FreeGameList();
    // Writes every changed page; the number of pages that could not be written.
    int FlushPages() { return pages.Flush(folder_, currentSlot); }

private:
    std::unique_ptr<GameEntry>* Slot(int id) { return pages.Slot(folder_, currentSlot, id); }
    void SortIndex();

    DataFolder folder_;
    GroupRegistry& registry_;
    std::vector<GameEntry*> sorted_;
    std::vector<GameEntry*> recent_;
};
