/*
 * Loads and saves the table of groups as one file, a record per slot. A record's length is the
 * number of field items after it, and its position decides which slot it fills, so empty slots are
 * written as records without items. Loading passes from the file through its records to their
 * fields and reports damage or another version once, at the outer level. The table is not cleared
 * first, so slots without a filled record keep what they held.
 */
#include "core/storage/group_list_file.h"

#include <algorithm>

#include "core/storage/list_file_messages.h"
#include "core/storage/tagged_file.h"

namespace {

constexpr size_t NameChars = 260;
constexpr uint16_t GroupRecordBytes = 28;
const wchar_t GroupCaption[] = L"グループリストの読み込み";

// value is assigned after a successful read, so on failure the caller's value stays.
bool ReadU32(TaggedFile& file, const TaggedItemHeader& item, uint32_t& value) {
    uint8_t raw[4] = {};
    if (!file.ReadField(raw, 4, item.length)) return false;
    value = LoadU32(raw);
    return true;
}

bool ReadGroupFields(TaggedFile& file, GroupRecord& group, int fieldCount, int slot) {
    for (int i = 0; i < fieldCount; ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        uint32_t value = 0;
        uint8_t raw[2] = {};
        bool ok = true;
        switch (item.id) {
            // The stored number is read just to move past it; the slot decides the group's number,
            // so the two agree after loading.
            case 1: ok = file.ReadField(raw, 2, item.length); group.number = static_cast<int16_t>(slot); break;
            case 2: ok = file.ReadField(raw, 2, item.length); group.nameLength = LoadU16(raw); break;
            case 3: ok = file.ReadString(item.length, group.name, NameChars); break;
            case 4: ok = ReadU32(file, item, value); group.gameCount = value; break;
            case 5: ok = ReadU32(file, item, value); group.currentGame = static_cast<int32_t>(value); break;
            case 6: ok = ReadU32(file, item, value); group.typeFlags = value; break;
            // The cast brings negative values back: 0xFFFFFFFF on file becomes -1, the value for a
            // number of games that is not on file.
            case 7: ok = ReadU32(file, item, value); group.numberOfGames = static_cast<int32_t>(value); break;
            case 8:
                // A zero length keeps folder absent, matching what SaveGroupList writes for a
                // group without one.
                if (item.length > 0) {
                    std::wstring folder;
                    ok = file.ReadString(item.length, folder, NameChars);
                    group.folder = std::move(folder);
                }
                break;
            default: ok = file.SkipItem(item); break;
        }
        if (!ok) return false;
    }
    // The name itself is the authority; a stale length must not make the writer run past it.
    group.nameLength = static_cast<uint16_t>(group.name.size());
    return true;
}

ListFileStatus ReadGroupRecords(TaggedFile& file, GroupTable& table, int& slotCount) {
    TaggedFileHeader header;
    if (!file.ReadHeader(header)) return ListFileStatus::Damaged;
    if ((header.version & 0xFFFF) != TaggedFileVersion) return ListFileStatus::WrongVersion;
    // The table has 107 slots, so a larger count in the header must not be followed.
    int count = std::min<int>(header.b, GroupSlots);
    for (int slot = 0; slot < count; ++slot) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return ListFileStatus::Damaged;
        if (item.type == TaggedEnd) break;
        if (item.type != TaggedRecord) return ListFileStatus::Damaged;
        // Set before the fields are read, so on damage the count includes the slot that failed.
        slotCount = slot + 1;
        if (item.length == 0) continue;
        auto group = std::make_unique<GroupRecord>();
        bool ok = ReadGroupFields(file, *group, item.length, slot);
        // Stored before ok is tested: a group cut off midway stays in the table with the fields
        // read until then.
        table[slot] = std::move(group);
        if (!ok) return ListFileStatus::Damaged;
    }
    // An end item may come before the announced count. The count still wins: a header of 104 with
    // an end after three records gives 104, the rest of the slots staying as they were.
    slotCount = count;
    return ListFileStatus::Read;
}

}  // namespace

ListFileStatus LoadGroupList(const DataFolder& folder, GroupTable& table, int& slotCount) {
    slotCount = 0;
    TaggedFile file;
    // The name is appended without a separator, so folder.path must already end with one.
    if (file.Open((folder.path + L"GroupIdList.dat").c_str()) == TaggedOpen::Missing)
        return ListFileStatus::Missing;
    ListFileStatus status = ReadGroupRecords(file, table, slotCount);
    if (status == ListFileStatus::WrongVersion) {
        slotCount = 0;
        ShowWrongVersion(11608);
    } else if (status == ListFileStatus::Damaged) {
        ShowDamaged(GroupCaption);
    }
    return status;
}

int SaveGroupList(const DataFolder& folder, const GroupTable& table, int slotCount) {
    // Keeps the loop inside the table and the header count in range: 120 becomes 107 and -1
    // becomes 0. Filled slots at or past slotCount are not written.
    slotCount = std::clamp(slotCount, 0, GroupSlots);
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = TaggedKindGroupList;
    header.a = GroupRecordBytes;
    header.b = static_cast<uint16_t>(slotCount);
    file.WriteHeader(header);
    int written = 0;
    for (int slot = 0; slot < slotCount; ++slot) {
        const GroupRecord* group = table[slot].get();
        // The 8 is the number of items written below and the number ReadGroupFields will consume;
        // change both together. A null slot gets an empty record to keep later groups in their
        // places.
        file.WriteItem(TaggedRecord, static_cast<uint8_t>(slot), group ? 8 : 0);
        if (!group) continue;
        file.WriteItem(TaggedShorts, 1, 2);
        file.WriteI16(group->number);
        file.WriteItem(TaggedShorts, 2, 2);
        // Taken from the name itself, since nameLength may be stale after the name was changed in
        // memory.
        file.WriteU16(static_cast<uint16_t>(group->name.size()));
        file.WriteStringItem(3, group->name);
        file.WriteItem(TaggedLongs, 4, 4);
        file.WriteU32(group->gameCount);
        file.WriteItem(TaggedLongs, 5, 4);
        file.WriteI32(group->currentGame);
        file.WriteItem(TaggedLongs, 6, 4);
        file.WriteU32(group->typeFlags);
        file.WriteItem(TaggedLongs, 7, 4);
        file.WriteI32(group->numberOfGames);
        if (group->folder) file.WriteStringItem(8, *group->folder);
        else file.WriteItem(TaggedString, 8, 0);
        ++written;
    }
    file.WriteEnd();
    return file.Commit((folder.path + L"GroupIdList.dat").c_str()) ? written : -1;
}
