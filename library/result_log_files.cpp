// The files of the game-result log in the data folder's "GameResult" folder: the group list
// "GameResultGroup.dat" and one "List%05d.dat" of records per group, both tagged files.
#include <algorithm>
#include <cstring>

#include "core/common/file_io.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/storage/data_folder.h"
#include "core/storage/list_file_messages.h"
#include "core/storage/tagged_file.h"
#include "library/result_log.h"

namespace {

constexpr int StringReadCaption = 18500, StringWrongVersion = 18501, StringWriteCaption = 18502,
              StringWriteFailed = 18503;
constexpr uint32_t ResultFileVersion = 1;
constexpr uint16_t ResultHeaderSize = 16;
// These counts go into the length of the record-start item and tell the reader how many field
// items follow. They must equal the number of items that SaveGroupList and WriteRecord write for
// one slot, or the reader would lose its place.
constexpr int16_t GroupFields = 3, RecordFields = 15;
constexpr size_t StringChars = 32767;

// WrongVersion is kept apart from Damaged because ReadHeader has already shown its message; the
// callers report only Damaged.
enum class Read { Ok, Damaged, WrongVersion };

void ReportDamage() { ShowDamaged(LoadStringObject(StringReadCaption).c_str()); }

void ReportWriteFailure(const std::wstring& path) {
    ShowMessage(LoadStringObject(StringWriteCaption).c_str(), LoadStringObject(StringWriteFailed).c_str(),
                path.c_str());
}

Read ReadHeader(TaggedFile& file, TaggedFileHeader& header) {
    if (!file.ReadHeader(header)) return Read::Damaged;
    if (header.version != ResultFileVersion) {
        ShowWrongVersion(StringWrongVersion);
        return Read::WrongVersion;
    }
    return Read::Ok;
}

bool ReadI16(TaggedFile& file, const TaggedItemHeader& item, int16_t& value) {
    uint8_t raw[2] = {};
    if (!file.ReadField(raw, 2, item.length)) return false;
    // Reached only after a successful read, so a failed field leaves the caller's value as it was.
    value = LoadI16(raw);
    return true;
}

bool ReadF32(TaggedFile& file, const TaggedItemHeader& item, float& value) {
    uint8_t raw[4] = {};
    if (!file.ReadField(raw, 4, item.length)) return false;
    const uint32_t bits = LoadU32(raw);
    // Copies the bits instead of casting the pointer, which would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool ReadText(TaggedFile& file, const TaggedItemHeader& item, std::optional<std::wstring>& text) {
    std::wstring value;
    if (!file.ReadString(item.length, value, StringChars)) return false;
    // Length 0 stands for an absent text, which is how WriteText stores an empty optional.
    if (item.length > 0) text = std::move(value);
    else text.reset();
    return true;
}

// The record-start item of a slot: false on damage; end set by the end item.
bool ReadSlotStart(TaggedFile& file, TaggedItemHeader& item, bool& end) {
    end = false;
    if (!file.ReadItem(item)) return false;
    // The end item counts as success, so callers must test end before they use the item's length.
    // An item that is neither an end nor a record start is taken as damage.
    if (item.type == TaggedEnd) {
        end = true;
        return true;
    }
    return item.type == TaggedRecord;
}

bool ReadGroupFields(TaggedFile& file, ResultGroup& group, int fields) {
    for (int i = 0; i < fields; ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        bool ok = true;
        int16_t value = 0;
        std::optional<std::wstring> name;
        // Fields are recognised by id, not by position, and an unknown id is skipped. On failure
        // the group keeps the fields read so far, and LoadGroupList stores it in that state.
        switch (item.id) {
        // The number is unsigned in memory but read as a signed short; the cast back restores the
        // same 16 bits.
        case 1: ok = ReadI16(file, item, value); group.number = static_cast<uint16_t>(value); break;
        case 2: ok = ReadI16(file, item, group.recordCount); break;
        case 3: ok = ReadText(file, item, name); group.name = name.value_or(L""); break;
        default: ok = file.SkipItem(item); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool ReadRecordFields(TaggedFile& file, ResultRecord& r, int fields) {
    for (int i = 0; i < fields; ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        bool ok = true;
        // The ids must match those in WriteRecord. A field that is not in the file keeps its
        // default from ResultRecord: without item 15, for example, player B stays absent, which is
        // the case BuildNameLists fills from SelfMemberName.
        switch (item.id) {
        case 1: ok = file.ReadLocalStamp(item, r.startDate); break;
        case 2: ok = file.ReadLocalStamp(item, r.endDate); break;
        case 3: ok = ReadText(file, item, r.place); break;
        case 4: ok = ReadText(file, item, r.playerA); break;
        case 5: ok = ReadI16(file, item, r.colourOfB); break;
        case 6: ok = ReadI16(file, item, r.handicap); break;
        case 7: ok = ReadF32(file, item, r.komi); break;
        case 8: ok = ReadI16(file, item, r.slot); break;
        case 9: ok = ReadI16(file, item, r.winner); break;
        case 10: ok = ReadF32(file, item, r.margin); break;
        case 11: ok = ReadI16(file, item, r.libraryGroup); break;
        case 12: ok = ReadI16(file, item, r.gameId); break;
        case 13: ok = ReadText(file, item, r.gameName); break;
        case 14: ok = ReadText(file, item, r.impressions); break;
        case 15: ok = ReadText(file, item, r.playerB); break;
        default: ok = file.SkipItem(item); break;
        }
        if (!ok) return false;
    }
    return true;
}

void WriteText(TaggedFile& file, uint8_t id, const std::optional<std::wstring>& text) {
    if (text) file.WriteStringItem(id, *text);
    else file.WriteItem(TaggedString, id, 0);
}

void WriteShort(TaggedFile& file, uint8_t id, int16_t value) {
    // The length given here must agree with the bytes written next, as ReadI16 expects two of
    // them; WriteFloat follows the same rule with four.
    file.WriteItem(TaggedShorts, id, 2);
    file.WriteI16(value);
}

void WriteFloat(TaggedFile& file, uint8_t id, float value) {
    file.WriteItem(TaggedFloat, id, 4);
    file.WriteF32(value);
}

void WriteRecord(TaggedFile& file, const ResultRecord& r) {
    // A new field needs an unused id here, a case in ReadRecordFields and a higher RecordFields.
    // Ids already in use are part of the file format and cannot be renumbered without making
    // existing files read wrongly.
    file.WriteLocalStampItem(1, r.startDate);
    file.WriteLocalStampItem(2, r.endDate);
    WriteText(file, 3, r.place);
    WriteText(file, 4, r.playerA);
    WriteShort(file, 5, r.colourOfB);
    WriteShort(file, 6, r.handicap);
    WriteFloat(file, 7, r.komi);
    WriteShort(file, 8, r.slot);
    WriteShort(file, 9, r.winner);
    WriteFloat(file, 10, r.margin);
    WriteShort(file, 11, r.libraryGroup);
    WriteShort(file, 12, r.gameId);
    WriteText(file, 13, r.gameName);
    WriteText(file, 14, r.impressions);
    WriteText(file, 15, r.playerB);
}

TaggedFileHeader Header(TaggedFileKind kind, int count) {
    TaggedFileHeader header;
    header.version = ResultFileVersion;
    header.kind = kind;
    header.a = ResultHeaderSize;
    // The slot count, holes included, which the loaders use as the number of slots to read. Both
    // counts fit in 16 bits: groups stop at 50 and records at 32767.
    header.b = static_cast<uint16_t>(count);
    return header;
}

}  // namespace

std::wstring CGameResultLog::GroupListPath() const {
    // EnsureFolder is called for reads as well as for writes. dataFolder must end with a backslash
    // because the names are appended to it directly.
    EnsureFolder(dataFolder + L"GameResult");
    return dataFolder + L"GameResult\\GameResultGroup.dat";
}

std::wstring CGameResultLog::RecordListPath(int slot) const {
    EnsureFolder(dataFolder + L"GameResult");
    // The slot is padded to five digits, so slot 7 gives List00007.dat.
    return FormatText(DataPathChars, L"%sGameResult\\List%05d.dat", dataFolder.c_str(), slot);
}

bool CGameResultLog::LoadGroupList() {
    TaggedFile file;
    // A missing file is not reported, and like a bad header it returns before the groups in memory
    // are touched.
    if (file.Open(GroupListPath().c_str()) == TaggedOpen::Missing) return false;
    TaggedFileHeader header;
    const Read start = ReadHeader(file, header);
    if (start == Read::WrongVersion) return false;
    if (start == Read::Damaged) {
        ReportDamage();
        return false;
    }
    // The order matters: FreeRecords writes changed records from the group objects and clears
    // currentRecord while currentGroup still points to its group. Only then are the groups
    // destroyed and the current group unset, so no pointer to them is left.
    FreeRecords(-1);
    for (auto& group : groups) group.reset();
    SetCurrentGroup(-1);
    // Keeps a file's count within the array: a header that says 200 is read as 50 slots.
    slotCount = std::min<int>(header.b, ResultGroupSlots);
    int read = 0;
    for (int slot = 0; slot < slotCount; ++slot) {
        TaggedItemHeader item;
        bool end = false;
        // slotCount keeps the header's count after damage, so the slots not reached are just
        // empty.
        if (!ReadSlotStart(file, item, end)) {
            ReportDamage();
            return false;
        }
        // An early end item is accepted without a message; the remaining slots stay empty.
        if (end) break;
        ++read;
        // An empty slot is stored as a record start with no fields. It was counted above, so a
        // file that holds nothing but empty slots still gives true.
        if (item.length == 0) continue;
        auto group = std::make_unique<ResultGroup>();
        // For a record start, item.length is the number of field items that follow, not a size in
        // bytes.
        const bool ok = ReadGroupFields(file, *group, item.length);
        // The list file is named by the slot, whatever number the file gave.
        group->number = static_cast<uint16_t>(slot);
        groups[slot] = std::move(group);
        if (!ok) {
            ReportDamage();
            return false;
        }
    }
    return read > 0;
}

bool CGameResultLog::SaveGroupList() {
    TaggedFile file;
    file.WriteHeader(Header(TaggedKindResultGroups, slotCount));
    int written = 0;
    for (int slot = 0; slot < slotCount; ++slot) {
        const ResultGroup* group = groups[slot].get();
        // Empty slots are written too, because the loader takes a group's slot from its position
        // in the file and does not look at the id.
        file.WriteItem(TaggedRecord, static_cast<uint8_t>(slot), group ? GroupFields : 0);
        if (!group) continue;
        file.WriteItem(TaggedShorts, 1, 2);
        file.WriteU16(group->number);
        WriteShort(file, 2, group->recordCount);
        file.WriteStringItem(3, group->name);
        ++written;
    }
    file.WriteEnd();
    const std::wstring path = GroupListPath();
    // The path is first needed here: the header and items are put together before it, and Commit
    // writes them out.
    if (!file.Commit(path.c_str())) {
        ReportWriteFailure(path);
        return false;
    }
    // False also comes back when the file was written but held no group, so it does not by itself
    // mean a failed write.
    return written > 0;
}

bool CGameResultLog::LoadRecords(int slot, int spare) {
    if (slot < 0 || slot >= ResultGroupSlots || !groups[slot]) return false;
    ResultGroup& group = *groups[slot];
    // Records whose write failed are newer than the file: they are kept, not read over.
    if (group.recordsLoaded && group.unsaved) return true;
    TaggedFile file;
    // The file and its header are checked before the records in memory are given up, so a missing
    // file or another version leaves the group as it was.
    if (file.Open(RecordListPath(slot).c_str()) == TaggedOpen::Missing) return false;
    TaggedFileHeader header;
    const Read start = ReadHeader(file, header);
    if (start == Read::WrongVersion) return false;
    if (start == Read::Damaged) {
        ReportDamage();
        return false;
    }
    if (group.recordsLoaded) FreeRecords(slot);
    // The header's count is unsigned and can reach 65535, but recordCount is a signed short, so
    // the count is capped at 32767.
    const int count = std::min<int>(header.b, INT16_MAX);
    group.records.clear();
    // The spare slots lie past recordCount: 10 stored slots and a spare of 1 give 11 elements with
    // recordCount 10. A negative spare counts as 0.
    group.records.resize(static_cast<size_t>(count + std::max(spare, 0)));
    group.recordCount = static_cast<int16_t>(count);
    // Set before the slots are read, so after damage halfway the group counts as loaded and holds
    // the records read up to there.
    group.recordsLoaded = true;
    for (int at = 0; at < count; ++at) {
        TaggedItemHeader item;
        bool end = false;
        if (!ReadSlotStart(file, item, end)) {
            ReportDamage();
            return false;
        }
        if (end) break;
        if (item.length == 0) continue;
        auto record = std::make_unique<ResultRecord>();
        const bool ok = ReadRecordFields(file, *record, item.length);
        // Stored before ok is tested, so a record damaged partway keeps the fields that were read.
        group.records[at] = std::move(record);
        if (!ok) {
            ReportDamage();
            return false;
        }
    }
    return true;
}

bool CGameResultLog::SaveRecords(int slot) {
    if (slot < 0 || slot >= ResultGroupSlots || !groups[slot] || !groups[slot]->recordsLoaded) return false;
    ResultGroup& group = *groups[slot];
    TaggedFile file;
    file.WriteHeader(Header(TaggedKindResultList, group.recordCount));
    int written = 0;
    for (int at = 0; at < group.recordCount; ++at) {
        // A counted slot past the end of the vector is written as an empty slot.
        const ResultRecord* record = at < static_cast<int>(group.records.size()) ? group.records[at].get() : nullptr;
        // The id holds just the low eight bits of the slot, so slot 300 is written as 44. The
        // loader goes by position, which keeps this harmless.
        file.WriteItem(TaggedRecord, static_cast<uint8_t>(at), record ? RecordFields : 0);
        if (!record) continue;
        WriteRecord(file, *record);
        ++written;
    }
    file.WriteEnd();
    const std::wstring path = RecordListPath(slot);
    if (!file.Commit(path.c_str())) {
        // While this flag is set, FreeRecords keeps the records in memory and LoadRecords does not
        // read the older file over them. The next successful write clears it.
        group.unsaved = true;
        ReportWriteFailure(path);
        return false;
    }
    group.unsaved = false;
    // False also when no record was there to write, which is why FreeRecords looks at unsaved and
    // not at this result.
    return written > 0;
}

void CGameResultLog::FreeRecords(int slot) {
    // A negative slot covers the whole array, 0 to 49; a slot of 50 or more leaves the loop
    // without a turn.
    const int first = slot < 0 ? 0 : slot, last = slot < 0 ? ResultGroupSlots - 1 : slot;
    for (int at = first; at <= last && at < ResultGroupSlots; ++at) {
        ResultGroup* group = groups[at].get();
        if (!group || !group->recordsLoaded) continue;
        if (group->changes > 0) SaveRecords(at);
        if (group->unsaved) continue;  // kept so that the edits are not lost
        // currentRecord points into the records freed on the next line. currentGroup stays valid,
        // as the group itself is not removed.
        if (group == currentGroup) currentRecord = nullptr;
        group->records.clear();
        // Makes AddRecord read the list file again when it next needs the group. recordCount is
        // left alone because SaveGroupList writes it even for groups whose records are not in
        // memory.
        group->recordsLoaded = false;
    }
}
