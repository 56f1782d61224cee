/*
 * Keeps the slot table of last-write times in numbered block files, each a header followed by one
 * record per slot with a single 8-byte field inside. Loading takes the slot count from the header
 * of block 0 and derives from it how many further files to open; later headers are read past but
 * not used. Saving writes one block at a time and puts the total in its header, so a changed total
 * takes effect on loading only once block 0 is written.
 */
#include "core/storage/cloud_time_file.h"

#include <algorithm>

#include "core/storage/cloud_data_file.h"
#include "core/storage/tagged_file.h"

namespace {

const wchar_t FileFormat[] = L"CloudTime%02d.dat";
constexpr uint16_t SlotBytes = 8;

std::wstring BlockPath(const DataFolder& folder, int k) { return GroupFilePath(folder, k, -1, FileFormat); }

CloudTimeSlot DecodeSlot(const uint8_t* raw) {
    return {LoadU16(raw), raw[2], raw[3], raw[4], raw[5], raw[6], raw[7]};
}

// Reads up to records slot records into block; false when a record is damaged.
bool ReadBlock(TaggedFile& file, CloudTimeBlock& block, int records) {
    for (int j = 0; j < records; ++j) {
        TaggedItemHeader record;
        if (!file.ReadItem(record)) return false;
        // An early end is no damage: the slots not reached keep their zero defaults.
        if (record.type == TaggedEnd) return true;
        if (record.type != TaggedRecord || record.length < 0) return false;
        for (int i = 0; i < record.length; ++i) {
            TaggedItemHeader item;
            if (!file.ReadItem(item)) return false;
            if (item.id != 1) {
                if (!file.SkipItem(item)) return false;
                continue;
            }
            uint8_t raw[SlotBytes] = {};
            if (!file.ReadField(raw, sizeof raw, item.length)) return false;
            block[static_cast<size_t>(j)] = DecodeSlot(raw);
        }
    }
    return true;
}

}  // namespace

int LoadCloudTimes(const DataFolder& folder, CloudTimeTable& blocks) {
    TaggedFile file;
    if (file.Open(BlockPath(folder, 0).c_str()) == TaggedOpen::Missing) return 0;
    TaggedFileHeader header;
    if (!file.ReadHeader(header)) return 0;
    if ((header.version & 0xFFFF) != TaggedFileVersion) {
        ShowCloudVersionMessage();
        return 0;
    }
    const int total = header.b;
    // Rounds up to whole blocks: a total of 2500 gives (2500 + 999) / 1000 = 3, and 0 gives none.
    const int blockCount = std::min((total + CloudSlotsPerBlock - 1) / CloudSlotsPerBlock, CloudTimeBlocks);
    const int records = std::min(total, CloudSlotsPerBlock);
    bool damaged = false;
    for (int k = 0; k < blockCount; ++k) {
        if (k > 0) {
            // A gap ends the table: with block 2 missing, blocks 0 and 1 stay and the result is
            // 2000, whatever the header said.
            if (file.Open(BlockPath(folder, k).c_str()) == TaggedOpen::Missing) return damaged ? 0 : k * CloudSlotsPerBlock;
            TaggedFileHeader ignored;
            if (!file.ReadHeader(ignored)) damaged = true;
        }
        blocks[static_cast<size_t>(k)] = std::make_unique<CloudTimeBlock>();
        if (!damaged && !ReadBlock(file, *blocks[static_cast<size_t>(k)], records)) damaged = true;
    }
    return damaged ? 0 : total;
}

bool SaveCloudTimeBlock(const DataFolder& folder, const CloudTimeTable& blocks, int k, int totalSlots) {
    if (k < 0 || k >= CloudTimeBlocks || totalSlots < 0 || totalSlots > MaxCloudTimeSlots) return false;
    const CloudTimeBlock* block = blocks[static_cast<size_t>(k)].get();
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = TaggedKindCloudTime;
    header.a = SlotBytes;
    header.b = static_cast<uint16_t>(totalSlots);
    file.WriteHeader(header);
    for (int j = 0; j < CloudSlotsPerBlock; ++j) {
        const CloudTimeSlot slot = block ? (*block)[static_cast<size_t>(j)] : CloudTimeSlot{};
        // The id is one byte, so it wraps: slot 300 gets 44. The reader places records by their
        // order alone, which is why all 1000 are written, empty ones too.
        file.WriteItem(TaggedRecord, static_cast<uint8_t>(j & 0xFF), 1);
        file.WriteItem(TaggedRaw, 1, SlotBytes);
        file.WriteU16(slot.year);
        for (uint8_t b : {slot.month, slot.day, slot.hour, slot.minute, slot.second, slot.zero}) file.WriteU8(b);
    }
    file.WriteEnd();
    return file.Commit(BlockPath(folder, k).c_str());
}
