// The table of all groups of the library, with its default groups, the hidden group 106 whose
// name is a folder, and the lookups by slot and by type. Plain data: the dialogs that edit it
// live elsewhere.
#pragma once
#include <cstdint>
#include <string>

#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"

// Index 0-7 of a function mode in the per-mode tables (modes 1, 2, 16, 32, 64, 256, 8192,
// 4096), or -1 for any other value.
int GroupModeIndex(int mode);

class GroupRegistry {
public:
    GroupTable slots;
    int slotCount = 0;          // one more than the highest used slot below 106
    int changeCount = 0;        // above 0 when "GroupIdList.dat" must be written
    uint8_t typePresence[7] = {};  // 0x1, 0x10, 0x40, 0x100, 0x2, 0x20 present; [6] move-to-finished
    // Set when "GroupIdList.dat" was damaged or of another version: the file is kept as it
    // is (never overwritten by this run), so nothing it holds is lost.
    bool storeBlocked = false;

    // Loads the registry (the main board's start-up): the file's groups, then every default
    // group whose type has no group yet, each with its "Group%03d" folder, then group 106.
    // Returns true on a first start (no file, or a file of one untyped group), when the caller
    // offers the sample records. A damaged file is never taken for a first start.
    bool Load(const DataFolder& folder);
    // Writes "GroupIdList.dat" (slots up to the highest used below 100) when changed and not
    // blocked; false when the write failed (the counter then stays raised).
    bool Save(const DataFolder& folder);
    // The group in slot, or null (empty slot, slot outside 0-106). forUpdate raises the change
    // counter.
    GroupRecord* GetGroup(int slot, bool forUpdate);
    GroupRecord* FirstGroup();
    // The remembered group of the mode when it has the type, else the first group whose type
    // shares a bit with mask (mask 0: the first untyped group); null when none.
    GroupRecord* FindGroupByType(uint32_t mask, const int32_t (&groupPerMode)[8]);
    int CountGroups() const;
    // Stores a copy of group (taking its strings) and creates its folder: numbers below 100 go
    // to the first free slot, numbers of 100 or more keep their slot. The slot (also written
    // into group.number), or -1 when there is no room.
    int AddGroup(const DataFolder& folder, GroupRecord& group);
    // Removes the group of slot with its folder (only when that folder is empty).
    void DeleteGroup(const DataFolder& folder, int slot);
    // Recomputes typePresence from all groups.
    void UpdateTypeFlags();
    // Creates base\sub (and base\sub\leaf) and makes it the name of group 106. True when group
    // 106 already had that name and currentSlot is 106.
    bool SetStoryGroupFolder(const std::wstring& base, const std::wstring& sub, const wchar_t* leaf, int currentSlot);
    // The function mode a group type stands for (1, 16 or 256; 1 when none applies).
    static int ModeOfType(uint32_t typeFlags);

private:
    void CreateDefaultGroup(const DataFolder& folder, int order, int slot);
};
