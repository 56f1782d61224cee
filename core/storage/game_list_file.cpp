/*
 * Turns a page of ten game entries, or one single entry, into tagged items and back. An entry is a
 * record item whose length counts the field items that follow it, not bytes. Loading goes from the
 * page through its records to a switch on the item id; saving runs the same path the other way, so
 * both sides must agree on ids and widths. A slot's position is its game number within the page,
 * which is why empty slots are written too. The entry reader and writer also work without a page,
 * for a single game's file.
 */
#include "core/storage/game_list_file.h"

#include <algorithm>
#include <cstring>

#include "core/common/message_box.h"
#include "core/common/text_format.h"
#include "core/common/text_scan.h"
#include "core/storage/list_file_messages.h"
#include "core/storage/tagged_file.h"

namespace {

constexpr uint32_t GameListKind = 0x000C0003;
constexpr uint16_t GameEntryBytes = 84;
constexpr size_t EntryStringChars = 1024;

// Clears the buffer before reading because callers decode raw before they look at the result, so
// bytes that a short or failed field leaves unfilled decode as zero. raw must hold at least width
// bytes.
bool ReadRaw(TaggedFile& file, const TaggedItemHeader& item, uint8_t* raw, size_t width) {
    std::memset(raw, 0, width);
    return file.ReadField(raw, width, item.length);
}

// Copies the bit pattern instead of casting the pointer, which the aliasing rules forbid. For
// example the bits 0x40D00000 become 6.5.
float FloatFrom(const uint8_t* raw) {
    uint32_t bits = LoadU32(raw);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A length of zero leaves text untouched, so in a new entry it stays absent; this is the
// counterpart of WriteOptional. The string is read into a local first, so a failed read does not
// change text either.
bool ReadOptional(TaggedFile& file, const TaggedItemHeader& item, std::optional<std::wstring>& text) {
    if (item.length <= 0) return true;
    std::wstring value;
    if (!file.ReadString(item.length, value, EntryStringChars)) return false;
    text = std::move(value);
    return true;
}

// Reads one field item into the entry; false when its data runs past the end.
bool ReadEntryItem(TaggedFile& file, const TaggedItemHeader& item, GameEntry& e, std::wstring* black,
                   std::wstring* white) {
    // Eight bytes is the widest fixed field (items 3, 8-byte pair, and 18); a wider one would need
    // a larger buffer here.
    uint8_t raw[8];
    bool ok = true;
    switch (item.id) {
        case 1: ok = ReadRaw(file, item, raw, 4); e.id = LoadI32(raw); break;
        case 2:
            ok = file.ReadString(item.length, e.name, EntryStringChars);
            e.name.resize(WithoutTrailingBlanks(e.name, 1).size());  // never the first character
            break;
        case 3: ok = ReadRaw(file, item, raw, 8); e.blackMember = LoadI32(raw); e.whiteMember = LoadI32(raw + 4); break;
        case 4: ok = ReadRaw(file, item, raw, 4); e.blackLevel = LoadI16(raw); e.whiteLevel = LoadI16(raw + 2); break;
        case 5: ok = ReadRaw(file, item, raw, 2); e.handicap = LoadI16(raw); break;
        case 6: ok = ReadRaw(file, item, raw, 4); e.komi = FloatFrom(raw); break;
        case 7: ok = file.ReadLocalStamp(item, e.startDate); break;
        case 8: ok = file.ReadLocalStamp(item, e.secondDate); break;
        case 9: ok = ReadRaw(file, item, raw, 2); e.lastReceivedMove = LoadI16(raw); break;
        case 10: ok = ReadRaw(file, item, raw, 2); e.gameType = LoadI16(raw); break;
        case 11: ok = ReadRaw(file, item, raw, 2); e.isProtected = LoadI16(raw); break;
        case 12: ok = ReadRaw(file, item, raw, 2); e.winner = LoadI16(raw); break;
        case 13: ok = ReadRaw(file, item, raw, 4); e.margin = FloatFrom(raw); break;
        case 14: ok = ReadRaw(file, item, raw, 2); e.lastSentMove = LoadI16(raw); break;
        case 15: ok = ReadOptional(file, item, e.note); break;
        case 16: ok = ReadRaw(file, item, raw, 2); e.flags = LoadU16(raw); break;
        case 17:
            ok = ReadRaw(file, item, raw, 4);
            // The writer stores runtimeFlags as the fourth byte, but the value on file is dropped
            // here, so these flags start at 0 after a load. Item 19 treats runtimeFlags2 the same
            // way.
            e.smallBoard = raw[0], e.tag = raw[1], e.extraByte = raw[2], e.runtimeFlags = 0;
            break;
        case 18:
            ok = ReadRaw(file, item, raw, 8);
            // Bytes 0-1 hold the year, 2-3 the month, then day, hour, minute and second take one
            // byte apiece, in the order WriteEntryItems puts them.
            e.activityTime = {LoadU16(raw), LoadU16(raw + 2), raw[4], raw[5], raw[6], raw[7]};
            break;
        case 19:
            ok = ReadRaw(file, item, raw, 4);
            e.firstMoveShown = raw[0], e.cloudFlags = raw[1], e.extraByte2 = raw[2], e.runtimeFlags2 = 0;
            break;
        case 20: ok = ReadRaw(file, item, raw, 4); e.cloudFileId = LoadI32(raw); break;
        case 21:
        case 22: {
            std::wstring* out = item.id == 21 ? black : white;
            // The item must be stepped over even when nobody wants the name, or the next ReadItem
            // would start inside its text.
            if (!out) return file.SkipItem(item);
            ok = file.ReadString(item.length, *out, EntryStringChars);
            break;
        }
        case 23: ok = ReadOptional(file, item, e.extraItems); break;
        // An id not handled here is skipped by its header, so an entry with additional items still
        // loads.
        default: ok = file.SkipItem(item); break;
    }
    return ok;
}

void WriteShortItem(TaggedFile& file, uint8_t id, int16_t value) {
    file.WriteItem(TaggedShorts, id, 2);
    file.WriteI16(value);
}

// An absent text still gets an item, of length zero, so the number of items does not depend on the
// entry's contents.
void WriteOptional(TaggedFile& file, uint8_t id, const std::optional<std::wstring>& text) {
    if (text) file.WriteStringItem(id, *text);
    else file.WriteItem(TaggedString, id, 0);
}

// Writes 21 items, ids 1 to 20 and 23. WriteGameEntry announces that number and the reader
// consumes exactly as many, so adding or removing an item here means changing the counts there.
// The length in an item's header must also match the bytes written after it: item 18 declares 8
// and writes 2 + 2 + 4 x 1.
void WriteEntryItems(TaggedFile& file, const GameEntry& e) {
    file.WriteItem(TaggedLongs, 1, 4);
    file.WriteI32(e.id);
    file.WriteStringItem(2, e.name);
    file.WriteItem(TaggedLongs, 3, 8);
    file.WriteI32(e.blackMember);
    file.WriteI32(e.whiteMember);
    file.WriteItem(TaggedShorts, 4, 4);
    file.WriteI16(e.blackLevel);
    file.WriteI16(e.whiteLevel);
    WriteShortItem(file, 5, e.handicap);
    file.WriteItem(TaggedFloat, 6, 4);
    file.WriteF32(e.komi);
    file.WriteLocalStampItem(7, e.startDate);
    file.WriteLocalStampItem(8, e.secondDate);
    WriteShortItem(file, 9, e.lastReceivedMove);
    WriteShortItem(file, 10, e.gameType);
    WriteShortItem(file, 11, e.isProtected);
    WriteShortItem(file, 12, e.winner);
    file.WriteItem(TaggedFloat, 13, 4);
    file.WriteF32(e.margin);
    WriteShortItem(file, 14, e.lastSentMove);
    WriteOptional(file, 15, e.note);
    WriteShortItem(file, 16, static_cast<int16_t>(e.flags));
    file.WriteItem(TaggedLongs, 17, 4);
    for (uint8_t b : {e.smallBoard, e.tag, e.extraByte, e.runtimeFlags}) file.WriteU8(b);
    file.WriteItem(TaggedRaw, 18, 8);
    file.WriteU16(e.activityTime.year);
    file.WriteU16(e.activityTime.month);
    for (uint8_t b : {e.activityTime.day, e.activityTime.hour, e.activityTime.minute, e.activityTime.second})
        file.WriteU8(b);
    file.WriteItem(TaggedLongs, 19, 4);
    for (uint8_t b : {e.firstMoveShown, e.cloudFlags, e.extraByte2, e.runtimeFlags2}) file.WriteU8(b);
    file.WriteItem(TaggedLongs, 20, 4);
    file.WriteI32(e.cloudFileId);
    WriteOptional(file, 23, e.extraItems);
}

// Gives an empty name when the folder has no owner or the owner does not know the member.
std::wstring MemberName(const DataFolder& folder, int32_t id) {
    const MemberRecord* member = folder.owner ? folder.owner->FindMember(id) : nullptr;
    return member ? member->name : std::wstring();
}

}  // namespace

std::wstring StoryGroupFolder(const DataFolder& folder) {
    const GroupRecord* group = folder.owner ? folder.owner->FindGroup(StoryGroup) : nullptr;
    if (!group || group->name.empty()) return std::wstring();
    // GameFilePath adds its own separator, so trailing backslashes are removed: "D:\Kifu\" becomes
    // "D:\Kifu". A name of nothing but backslashes ends up empty, which callers take as an unknown
    // folder.
    std::wstring path = group->name;
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

// format must take one int, the number. With folder "D:\Kifu" and number 7, "GameIdList%05d.dat"
// gives "D:\Kifu\GameIdList00007.dat".
std::wstring GameFilePath(const DataFolder& folder, int group, int number, const wchar_t* format) {
    if (group != StoryGroup) return GroupFilePath(folder, number, group, format);
    std::wstring base = StoryGroupFolder(folder);
    if (base.empty()) return base;
    return base + L"\\" + FormatText(DataPathChars, format, number);
}

// Fields are assigned by id, so their order in the file does not matter and a field without an
// item keeps the value entry came with. On failure the fields read so far stay set.
bool ReadGameEntry(TaggedFile& file, GameEntry& entry, int fieldCount, std::wstring* blackName,
                   std::wstring* whiteName) {
    for (int i = 0; i < fieldCount; ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        if (!ReadEntryItem(file, item, entry, blackName, whiteName)) return false;
    }
    return true;
}

int WriteGameEntry(TaggedFile& file, const DataFolder& folder, const GameEntry* entry, int index) {
    uint8_t id = index < 0 ? 0xFF : static_cast<uint8_t>(index);
    if (!entry) {
        // The empty record holds the slot's place; without it the entries after it would move down
        // one slot on loading and fail the id check in ReadGamePage.
        file.WriteItem(TaggedRecord, id, 0);
        return 0;
    }
    // 21 is the number of items WriteEntryItems produces; a game file has the two name items on
    // top, making 23.
    file.WriteItem(TaggedRecord, id, index < 0 ? 23 : 21);
    WriteEntryItems(file, *entry);
    if (index < 0) {
        file.WriteStringItem(21, MemberName(folder, entry->blackMember));
        file.WriteStringItem(22, MemberName(folder, entry->whiteMember));
    }
    return 1;
}

namespace {

const wchar_t GameListCaption[] = L"対局リストの読み込み";

// Reads a page whose first slot holds game firstId; an entry is the game of its slot.
ListFileStatus ReadGamePage(TaggedFile& file, int firstId, GamePage& entries, int& result, int& failedAt) {
    TaggedFileHeader header;
    if (!file.ReadHeader(header)) return ListFileStatus::Damaged;
    if ((header.version & 0xFFFF) != TaggedFileVersion) return ListFileStatus::WrongVersion;
    // The count comes from the file, while entries has ten slots; a header claiming 200 is read as
    // 10.
    int count = std::min<int>(header.b, GamesPerPage);
    for (int slot = 0; slot < count; ++slot) {
        failedAt = slot;
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return ListFileStatus::Damaged;
        if (item.type == TaggedEnd) break;
        if (item.type != TaggedRecord) return ListFileStatus::Damaged;
        // An empty record leaves the slot as the caller passed it and does not advance result.
        if (item.length == 0) continue;
        auto entry = std::make_unique<GameEntry>();
        bool ok = ReadGameEntry(file, *entry, item.length, nullptr, nullptr);
        // An entry naming another game would have this slot's saves written over that game.
        if (ok && entry->id != firstId + slot) return ListFileStatus::Damaged;
        // Stored before ok is tested, so an entry cut off midway stays in its slot with the fields
        // read so far.
        entries[slot] = std::move(entry);
        if (!ok) return ListFileStatus::Damaged;
        // With entries in slots 0 and 4 the result is 5, not 2: it is a position, not a count.
        result = slot + 1;
    }
    return ListFileStatus::Read;
}

}  // namespace

int LoadGameIdList(const DataFolder& folder, int group, int page, GamePage& entries, ListFileStatus* status) {
    if (status) *status = ListFileStatus::Missing;
    std::wstring path = GameFilePath(folder, group, page, L"GameIdList%05d.dat");
    TaggedFile file;
    // An unknown folder of group 106 counts as a missing file. Any Open result other than Missing
    // goes on to ReadGamePage.
    if (path.empty() || file.Open(path.c_str()) == TaggedOpen::Missing) return -1;
    int result = 0, failedAt = 0;
    // Page 3 covers games 30 to 39, so its slot 4 must hold game 34. If even the header cannot be
    // read, failedAt is still 0 and the message names the page's first game.
    ListFileStatus read = ReadGamePage(file, page * GamesPerPage, entries, result, failedAt);
    if (status) *status = read;
    if (read == ListFileStatus::WrongVersion) {
        ShowWrongVersion(11610);
        return 0;
    }
    if (read == ListFileStatus::Damaged) {
        ShowMessage(GameListCaption, L"%s グループ=%d 対局=%d", DamagedDataText, group, page * GamesPerPage + failedAt);
        return 0;
    }
    return result;
}

int SaveGameIdList(const DataFolder& folder, int group, int page, const GamePage& entries) {
    // Leaving here for group 106 is also what lets the path below come straight from
    // GroupFilePath.
    if (group == StoryGroup) return 0;
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = GameListKind;
    header.a = GameEntryBytes;
    header.b = GamesPerPage;
    file.WriteHeader(header);
    int written = 0;
    for (int slot = 0; slot < GamesPerPage; ++slot) written += WriteGameEntry(file, folder, entries[slot].get(), slot);
    file.WriteEnd();
    std::wstring path = GroupFilePath(folder, page, group, L"GameIdList%05d.dat");
    return file.Commit(path.c_str()) ? written : -1;
}
