/*
 * Keeps the library's groups in a table of slots, loads and saves it, and makes sure that the
 * default types have a group. Load reads the file, trims the table, adds missing defaults,
 * installs the story group and then recomputes typePresence. Scans stop at slotCount, which leaves
 * out the story group's slot. Changes raise changeCount, and Save writes only when it is above
 * zero, then resets it. A load that ends as damaged or of another version sets storeBlocked, which
 * turns Save into a no-op.
 */
#include "library/group_registry.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "core/common/file_io.h"
#include "core/common/string_table.h"
#include "core/storage/group_list_file.h"

namespace {

struct DefaultGroup {
    int stringId;
    uint32_t type;
};

// The position in this table is also the slot Load prefers for a missing default group.
constexpr DefaultGroup DefaultGroups[] = {
    {17012, GroupMail}, {17013, GroupPlay}, {17019, GroupProblems},
    {17014, GroupViewing}, {17015, GroupMailFinished}, {17016, GroupPlayFinished},
};
constexpr int UserGroupSlots = 100;
constexpr size_t GroupNameChars = 128;

}  // namespace

int GroupModeIndex(int mode) {
    constexpr int modes[] = {1, 2, 16, 32, 64, 256, 8192, 4096};
    for (int i = 0; i < 8; ++i)
        if (modes[i] == mode) return i;
    return -1;
}

// The order of the tests decides for mixed types: mail together with play gives 1, not 16. The
// finished types have no test of their own and fall through to 1.
int GroupRegistry::ModeOfType(uint32_t type) {
    if (type & GroupMail) return 1;
    if (type & GroupPlay) return 16;
    if (type & (GroupProblems | GroupViewing)) return 256;
    return 1;
}

void GroupRegistry::CreateDefaultGroup(const DataFolder& folder, int order, int slot) {
    CreateGroupFolder(folder, slot);
    auto group = std::make_unique<GroupRecord>();
    group->number = static_cast<int16_t>(slot);
    group->name = LoadStringObject(DefaultGroups[order].stringId).substr(0, GroupNameChars);
    group->nameLength = static_cast<uint16_t>(group->name.size());
    group->gameCount = 0;
    group->numberOfGames = 0;
    group->typeFlags = DefaultGroups[order].type;
    slots[slot] = std::move(group);
    if (slotCount <= slot) slotCount = slot + 1;
    ++changeCount;
}

bool GroupRegistry::Load(const DataFolder& folder) {
    for (auto& slot : slots) slot.reset();
    slotCount = changeCount = 0;
    ListFileStatus status = LoadGroupList(folder, slots, slotCount);
    storeBlocked = status == ListFileStatus::WrongVersion || status == ListFileStatus::Damaged;
    if (storeBlocked) {
        // Only what was read counts; the unread rest of the file stays on disk.
        slotCount = 0;
        for (int slot = 0; slot < StoryGroup; ++slot)
            if (slots[slot]) slotCount = slot + 1;
    }
    // Keeps slotCount at or below the story group's slot, so scans over the user groups do not
    // reach it.
    slotCount = std::min(slotCount, StoryGroup);
    // Drops empty slots at the end. Each counts as a change, so the next Save writes the shorter
    // list.
    while (slotCount > 0 && !slots[slotCount - 1]) {
        --slotCount;
        ++changeCount;
    }
    bool firstStart = false;
    int firstDefault = 0;
    if (!storeBlocked && slotCount == 0) {
        firstStart = true;
    } else if (!storeBlocked && CountGroups() == 1 && slots[0] && slots[0]->typeFlags == 0) {
        // A lone untyped group in slot 0 becomes the mail group. The defaults then start at index
        // 1, so no second mail group is made.
        slots[0]->typeFlags = GroupMail;
        ++changeCount;
        firstStart = true;
        firstDefault = 1;
    }
    // With -1 for each mode, FindGroupByType skips the remembered groups and just scans the slots.
    const int32_t noneRemembered[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    for (int order = firstDefault; order < static_cast<int>(std::size(DefaultGroups)); ++order) {
        if (firstStart) {
            // Each created group raises slotCount, so on an empty table the defaults land in slots
            // 0 to 5 in table order.
            if (slotCount < UserGroupSlots) CreateDefaultGroup(folder, order, slotCount);
            continue;
        }
        if (FindGroupByType(DefaultGroups[order].type, noneRemembered)) continue;
        // Prefers the slot equal to the table index, else appends. For index 2 with slot 2 taken
        // and slotCount 9 the group goes to slot 9. This also runs after a blocked load, which
        // leaves those groups out of the file.
        int slot = !slots[order] ? order : slotCount;
        if (slot < UserGroupSlots) CreateDefaultGroup(folder, order, slot);
    }
    // Built anew on every load, replacing whatever the slot held.
    auto story = std::make_unique<GroupRecord>();
    story->number = StoryGroup;
    story->name = L"For story";
    story->nameLength = static_cast<uint16_t>(story->name.size());
    slots[StoryGroup] = std::move(story);
    UpdateTypeFlags();
    return firstStart;
}

bool GroupRegistry::Save(const DataFolder& folder) {
    // Having nothing to write and being blocked both return true, so false means a failed write.
    if (changeCount <= 0 || storeBlocked) return true;
    // Counted afresh from the slots below 100, so higher slots are not part of the saved range.
    int count = 0;
    for (int slot = 0; slot < UserGroupSlots; ++slot)
        if (slots[slot]) count = slot + 1;
    if (SaveGroupList(folder, slots, count) < 0) return false;
    changeCount = 0;
    return true;
}

GroupRecord* GroupRegistry::GetGroup(int slot, bool forUpdate) {
    if (slot < 0 || slot >= GroupSlots) return nullptr;
    // Raised before the lookup, so asking for an empty slot with forUpdate counts as a change too.
    if (forUpdate) ++changeCount;
    return slots[slot].get();
}

GroupRecord* GroupRegistry::FirstGroup() {
    for (int slot = 0; slot < slotCount; ++slot)
        if (slots[slot]) return slots[slot].get();
    return nullptr;
}

GroupRecord* GroupRegistry::FindGroupByType(uint32_t mask, const int32_t (&groupPerMode)[8]) {
    // The mask doubles as a mode here, so a remembered group is tried only for a single known
    // mode: mask 16 has index 2 and looks at groupPerMode[2]. A combined mask gives -1 and goes
    // straight to the scan.
    int index = GroupModeIndex(static_cast<int>(mask));
    if (index >= 0 && groupPerMode[index] >= 0 && groupPerMode[index] < GroupSlots) {
        GroupRecord* remembered = slots[groupPerMode[index]].get();
        if (remembered && (remembered->typeFlags & mask)) return remembered;
    }
    for (int slot = 0; slot < slotCount; ++slot) {
        GroupRecord* group = slots[slot].get();
        if (group && (mask ? (group->typeFlags & mask) != 0 : group->typeFlags == 0)) return group;
    }
    return nullptr;
}

int GroupRegistry::CountGroups() const {
    int count = 0;
    for (int slot = 0; slot < slotCount; ++slot) count += slots[slot] ? 1 : 0;
    return count;
}

int GroupRegistry::AddGroup(const DataFolder& folder, GroupRecord& group) {
    if (CountGroups() >= GroupSlots) return -1;
    int slot = group.number;
    if (group.number < UserGroupSlots) {
        slot = -1;
        // Gaps are filled before the table grows: with slots 0, 1 and 3 used, the new group gets
        // slot 2.
        for (int s = 0; s < slotCount && slot < 0; ++s)
            if (!slots[s]) slot = s;
        if (slot < 0 && slotCount < UserGroupSlots) slot = slotCount;
        if (slot < 0) return -1;
    } else if (slot >= GroupSlots) {
        return -1;
    }
    // Set before the move, so both the stored copy and the caller's record carry the final slot.
    // After the move the caller should not rely on the record's strings.
    group.number = static_cast<int16_t>(slot);
    auto copy = std::make_unique<GroupRecord>(std::move(group));
    copy->gameCount = 0;
    copy->nameLength = static_cast<uint16_t>(copy->name.size());
    slots[slot] = std::move(copy);
    if (slot != StoryGroup && slotCount <= slot) slotCount = slot + 1;
    ++changeCount;
    CreateGroupFolder(folder, slot);
    UpdateTypeFlags();
    return slot;
}

void GroupRegistry::DeleteGroup(const DataFolder& folder, int slot) {
    if (slot < 0 || slot >= GroupSlots || !slots[slot]) return;
    RemoveGroupFolder(folder, slot);
    slots[slot].reset();
    if (slot == slotCount - 1) --slotCount;
    ++changeCount;
    UpdateTypeFlags();
}

// Must run after any change of a group's typeFlags, since the flags are not tracked one by one.
// The story group lies outside the scanned range and does not count.
void GroupRegistry::UpdateTypeFlags() {
    constexpr uint32_t order[6] = {GroupMail, GroupPlay, GroupProblems, GroupViewing, GroupMailFinished, GroupPlayFinished};
    for (uint8_t& flag : typePresence) flag = 0;
    for (int slot = 0; slot < slotCount; ++slot) {
        if (!slots[slot]) continue;
        for (int i = 0; i < 6; ++i)
            if (slots[slot]->typeFlags & order[i]) typePresence[i] = 1;
    }
}

bool GroupRegistry::SetStoryGroupFolder(const std::wstring& base, const std::wstring& sub, const wchar_t* leaf,
                                        int currentSlot) {
    std::wstring path = base + L"\\" + sub;
    EnsureFolder(path);
    if (leaf) {
        path += L"\\";
        path += leaf;
        EnsureFolder(path);
    }
    GroupRecord* story = slots[StoryGroup].get();
    if (!story) {
        slots[StoryGroup] = std::make_unique<GroupRecord>();
        story = slots[StoryGroup].get();
        story->number = StoryGroup;
    }
    // Compared before the name is overwritten; afterwards the two would match every time.
    bool same = story->name == path && currentSlot == StoryGroup;
    story->name = path;
    story->nameLength = static_cast<uint16_t>(path.size());
    return same;
}
