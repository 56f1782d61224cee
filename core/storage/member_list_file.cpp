/*
 * Keeps the members in numbered page files of up to 256 records, where page and slot together give
 * a member's id. Loading walks the pages from 0 until one is missing or fails, adding up the
 * record count and the next free id across them. Saving writes the pages whose change counter is
 * set and clears a counter once its page is on disk. Ids on file are checked against their
 * position on loading and derived from it on saving.
 */
#include "core/storage/member_list_file.h"

#include <algorithm>

#include "core/common/text_format.h"
#include "core/storage/list_file_messages.h"
#include "core/storage/tagged_file.h"

namespace {

constexpr size_t NameChars = 260;
constexpr uint16_t MemberRecordBytes = 28;
const wchar_t MemberCaption[] = L"メンバーリストの読み込み";

bool ReadShort(TaggedFile& file, const TaggedItemHeader& item, int16_t& value) {
    uint8_t raw[2] = {};
    if (!file.ReadField(raw, 2, item.length)) return false;
    value = LoadI16(raw);
    return true;
}

// Reads a member's field items; valid is cleared when its id does not match its place.
bool ReadMemberFields(TaggedFile& file, MemberRecord& member, int fieldCount, int expectedId, bool& valid) {
    for (int i = 0; i < fieldCount; ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        bool ok = true;
        switch (item.id) {
            // Page 1, slot 4 must hold id 1 x 256 + 4 = 260. Once cleared, valid stays cleared for
            // the whole record, whose remaining items are still read so that the next record
            // starts in the right place.
            case 1: ok = ReadShort(file, item, member.id); valid = valid && member.id == expectedId; break;
            case 2: ok = ReadShort(file, item, member.type); break;
            case 3: ok = file.ReadString(item.length, member.name, NameChars); break;
            case 4: {
                std::wstring mail;
                ok = file.ReadString(item.length, mail, NameChars);
                // A zero length leaves mail absent rather than present and empty.
                if (item.length > 0) member.mail = std::move(mail);
                break;
            }
            case 5: ok = file.ReadLocalStamp(item, member.registered); break;
            case 6: ok = file.ReadLocalStamp(item, member.secondDate); break;
            case 7: ok = ReadShort(file, item, member.aliasOf); break;
            // The value of item 8 is read past and dropped; item 9 is the one that carries
            // reserved, and the one SaveMemberPage writes.
            case 8: ok = ReadShort(file, item, member.reserved); member.reserved = 0; break;
            case 9: ok = ReadShort(file, item, member.reserved); break;
            default: ok = file.SkipItem(item); break;
        }
        if (!ok) return false;
    }
    return true;
}

// recordCount and lastValid run on across pages and are not reset here. Empty records and records
// with a wrong id count towards recordCount, but do not move lastValid.
ListFileStatus ReadMemberPage(TaggedFile& file, int page, MemberPage& slots, int& recordCount, int& lastValid) {
    TaggedFileHeader header;
    if (!file.ReadHeader(header)) return ListFileStatus::Damaged;
    if ((header.version & 0xFFFF) != TaggedFileVersion) return ListFileStatus::WrongVersion;
    int count = std::min<int>(header.b, MembersPerPage);
    for (int slot = 0; slot < count; ++slot) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return ListFileStatus::Damaged;
        if (item.type == TaggedEnd) break;
        if (item.type != TaggedRecord) return ListFileStatus::Damaged;
        ++recordCount;
        if (item.length == 0) continue;
        auto member = std::make_unique<MemberRecord>();
        bool valid = true;
        int id = page * MembersPerPage + slot;
        // A member cut off midway is discarded, while those already placed in slots stay.
        if (!ReadMemberFields(file, *member, item.length, id, valid)) return ListFileStatus::Damaged;
        if (!valid) continue;
        slots[slot] = std::move(member);
        lastValid = id;
    }
    return ListFileStatus::Read;
}

}  // namespace

// Page 0 has no number in its name; page 1 is "MemberIdList001.dat".
std::wstring MemberPagePath(const DataFolder& folder, int page) {
    if (page == 0) return folder.path + L"MemberIdList.dat";
    return FormatText(DataPathChars, L"%sMemberIdList%03d.dat", folder.path.c_str(), page);
}

ListFileStatus LoadMemberList(const DataFolder& folder, MemberPages& pages, int& recordCount, int& nextId) {
    recordCount = 0;
    int lastValid = -1;
    ListFileStatus result = ListFileStatus::Missing;
    for (int page = 0; page < MemberPageCount; ++page) {
        TaggedFile file;
        // The first gap ends the list, so pages after a missing one are not looked at. Missing is
        // returned just when page 0 itself is absent.
        if (file.Open(MemberPagePath(folder, page).c_str()) == TaggedOpen::Missing) break;
        if (!pages[page]) pages[page] = std::make_unique<MemberPage>();
        ListFileStatus status = ReadMemberPage(file, page, *pages[page], recordCount, lastValid);
        // Done before the status is checked, so ids of members read ahead of damage are not handed
        // out again: a last valid id of 259 gives 260. With no valid member, nextId keeps the
        // caller's value.
        if (lastValid >= 0) nextId = lastValid + 1;
        if (status == ListFileStatus::WrongVersion) {
            ShowWrongVersion(11609);
            if (page == 0) {
                ShowDamaged(MemberCaption);
                recordCount = 0;
            }
            return status;
        }
        if (status == ListFileStatus::Damaged) {
            ShowDamaged(MemberCaption);
            recordCount = 0;
            return status;
        }
        result = ListFileStatus::Read;
    }
    return result;
}

namespace {

bool SaveMemberPage(const DataFolder& folder, int page, const MemberPage& slots, int idsGiven, int& written) {
    // With idsGiven 260, page 1 writes 260 - 256 = 4 slots, and page 0 its full 256. The loop
    // below raises this when a slot beyond is filled: a member in slot 9 makes it 10, so no member
    // is left out.
    int used = std::clamp(idsGiven - page * MembersPerPage, 1, MembersPerPage);  // slot 0 always counts
    for (int slot = MembersPerPage - 1; slot >= used; --slot)
        if (slots[slot]) {
            used = slot + 1;
            break;
        }
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = TaggedKindMemberList;
    header.a = MemberRecordBytes;
    header.b = static_cast<uint16_t>(used);
    file.WriteHeader(header);
    int count = 0;
    for (int slot = 0; slot < used; ++slot) {
        const MemberRecord* m = slots[slot].get();
        // The 8 counts the items below, ids 1 to 7 and 9, and must change with them.
        file.WriteItem(TaggedRecord, static_cast<uint8_t>(slot), m ? 8 : 0);
        if (!m) continue;
        file.WriteItem(TaggedShorts, 1, 2);
        // The id comes from the position, not from m->id, so the check on loading holds. The
        // highest, 127 x 256 + 255 = 32767, just fits 16 bits.
        file.WriteI16(static_cast<int16_t>(page * MembersPerPage + slot));
        file.WriteItem(TaggedShorts, 2, 2);
        file.WriteI16(m->type);
        file.WriteStringItem(3, m->name);
        if (m->mail) file.WriteStringItem(4, *m->mail);
        else file.WriteItem(TaggedString, 4, 0);
        file.WriteLocalStampItem(5, m->registered);
        file.WriteLocalStampItem(6, m->secondDate);
        file.WriteItem(TaggedShorts, 7, 2);
        file.WriteI16(m->aliasOf);
        file.WriteItem(TaggedShorts, 9, 2);
        file.WriteI16(m->reserved);
        ++count;
    }
    file.WriteEnd();
    if (!file.Commit(MemberPagePath(folder, page).c_str())) return false;
    // Added after the commit, so a page that failed does not count.
    written += count;
    return true;
}

}  // namespace

int SaveMemberList(const DataFolder& folder, const MemberPages& pages, uint16_t (&pageChanges)[MemberPageCount],
                   int nextId) {
    int written = 0;
    // Stops at the first null page, as loading stops at the first missing file. Pages must
    // therefore be filled without gaps. The result covers members in pages written by this call,
    // so it is 0 when nothing changed.
    for (int page = 0; page < MemberPageCount && pages[page]; ++page) {
        if (pageChanges[page] == 0) continue;
        // A page that cannot be written stops the save: it and the pages after it keep their
        // counters and their old files.
        if (!SaveMemberPage(folder, page, *pages[page], nextId, written)) return -1;
        pageChanges[page] = 0;
    }
    return written;
}
