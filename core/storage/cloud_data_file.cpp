/*
 * Stores the table of cloud folders, with the file slots of each, in one tagged file and reads it
 * back. Writers and readers must stay in step: the length of a record item is the number of field
 * items that follow it, a length of 0 stands for an empty slot, and an end item closes a list.
 * Slots are found again by their position, so empty ones are written too. The readers only pass
 * failure up; LoadCloudData turns it into a message.
 */
#include "core/storage/cloud_data_file.h"

#include <algorithm>

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/storage/list_file_messages.h"
#include "core/storage/tagged_file.h"

namespace {

const wchar_t FileName[] = L"CloudData.dat";
const wchar_t DamagedCaption[] = L"クラウド情報の読み込み";
constexpr size_t MaxPathChars = 260;
constexpr uint16_t FolderRecordBytes = 28;
// Counts of items, not bytes. The readers loop as often as the stored count says, so a field added
// to WriteFolder or WriteFileRecord needs its number changed here as well.
constexpr int FolderFieldItems = 4, FileFieldItems = 7;

enum class CloudRead { Read, WrongVersion, Damaged };

bool ReadI16(TaggedFile& file, const TaggedItemHeader& item, int16_t& value) {
    uint8_t raw[2] = {};
    if (!file.ReadField(raw, 2, item.length)) return false;
    value = LoadI16(raw);
    return true;
}

// Fields are told apart by id, so their order is free. An absent one keeps the record's default,
// and an unknown id fails the read.
bool ReadFileFields(TaggedFile& file, CloudFileRecord& record, int itemCount) {
    for (int i = 0; i < itemCount; ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        bool ok = true;
        switch (item.id) {
            case 11: ok = ReadI16(file, item, record.folderId); break;
            case 12: ok = ReadI16(file, item, record.indexBits); break;
            case 13: ok = ReadI16(file, item, record.generation); break;
            case 14: ok = ReadI16(file, item, record.state); break;
            case 15: ok = ReadI16(file, item, record.spareValue); break;
            case 16: {
                uint8_t raw[4] = {};
                ok = file.ReadField(raw, 4, item.length);
                record.timeSlot = LoadI32(raw);
                break;
            }
            case 17:
                // Length 0 means that the record has no name: fileName stays unset, and
                // WriteFileRecord writes that as length 0 again.
                if (item.length > 0) {
                    std::wstring name;
                    ok = file.ReadString(item.length, name, MaxPathChars);
                    record.fileName = std::move(name);
                }
                break;
            default: return false;
        }
        if (!ok) return false;
    }
    return true;
}

// The file slots that follow a folder's marker item, closed by an end item.
bool ReadFileList(TaggedFile& file, CloudFolder& target, int16_t fileCount) {
    // A negative count would turn into a huge size in the resize.
    if (fileCount < 0) return false;
    target.files.clear();
    target.files.resize(static_cast<size_t>(fileCount));
    for (int j = 0;; ++j) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        if (item.type == TaggedEnd) return true;
        // Only fileCount slots have room; the list's end item must come after them.
        if (item.type != TaggedSubRecord || item.length < 0 || j >= fileCount) return false;
        if (item.length == 0) continue;
        auto record = std::make_unique<CloudFileRecord>();
        const bool ok = ReadFileFields(file, *record, item.length);
        target.files[static_cast<size_t>(j)] = std::move(record);
        if (!ok) return false;
    }
}

bool ReadFolderFields(TaggedFile& file, CloudFolder& target, int itemCount) {
    int16_t fileCount = 0;
    for (int i = 0; i < itemCount; ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        bool ok = true;
        switch (item.id) {
            case 1: ok = ReadI16(file, item, target.folderId); break;
            case 2: ok = ReadI16(file, item, fileCount); break;
            case 3: ok = file.ReadString(item.length, target.path, MaxPathChars); break;
            // Needs item 2 before it: with fileCount still 0, any file slot counts as damage. The
            // slots and their end item are not part of itemCount.
            case 4: ok = file.SkipItem(item) && ReadFileList(file, target, fileCount); break;
            default: return false;
        }
        if (!ok) return false;
    }
    return true;
}

CloudRead ReadFolders(TaggedFile& file, CloudFolderTable& folders) {
    TaggedFileHeader header;
    if (!file.ReadHeader(header)) return CloudRead::Damaged;
    // Checked before the table is cleared, so a file of another version leaves folders as it was.
    if ((header.version & 0xFFFF) != TaggedFileVersion) return CloudRead::WrongVersion;
    folders.clear();
    folders.resize(header.b);
    for (size_t i = 0; i < folders.size(); ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return CloudRead::Damaged;
        // An early end item leaves the remaining slots empty, yet they still count in the size
        // that LoadCloudData returns.
        if (item.type == TaggedEnd) break;
        if (item.type != TaggedRecord || item.length < 0) return CloudRead::Damaged;
        if (item.length == 0) continue;
        auto target = std::make_unique<CloudFolder>();
        const bool ok = ReadFolderFields(file, *target, item.length);
        folders[i] = std::move(target);
        if (!ok) return CloudRead::Damaged;
    }
    return CloudRead::Read;
}

void WriteI16Item(TaggedFile& file, uint8_t id, int16_t value) {
    file.WriteItem(TaggedShorts, id, 2);
    file.WriteI16(value);
}

void WriteFileRecord(TaggedFile& file, const CloudFileRecord& record) {
    WriteI16Item(file, 11, record.folderId);
    WriteI16Item(file, 12, record.indexBits);
    WriteI16Item(file, 13, record.generation);
    WriteI16Item(file, 14, record.state);
    WriteI16Item(file, 15, record.spareValue);
    file.WriteItem(TaggedLongs, 16, 4);
    file.WriteI32(record.timeSlot);
    if (record.fileName) file.WriteStringItem(17, *record.fileName);
    else file.WriteItem(TaggedString, 17, 0);
}

void WriteFolder(TaggedFile& file, const CloudFolder& target) {
    // Item 2 and the loop use the same capped number, so the reader does not meet more slots than
    // announced. Files past the cap are not written.
    const size_t slots = std::min(target.files.size(), MaxCloudFileSlots);
    WriteI16Item(file, 1, target.folderId);
    WriteI16Item(file, 2, static_cast<int16_t>(slots));
    file.WriteStringItem(3, target.path);
    file.WriteItem(TaggedRaw, 4, 0);
    for (size_t j = 0; j < slots; ++j) {
        const CloudFileRecord* record = target.files[j].get();
        file.WriteItem(TaggedSubRecord, static_cast<uint8_t>(j), record ? FileFieldItems : 0);
        if (record) WriteFileRecord(file, *record);
    }
    file.WriteEnd();
}

}  // namespace

void ShowCloudVersionMessage() {
    ShowMessage(LoadStringObject(11606).c_str(), L"%s",
                L"クラウド情報ファイルの読み込みが失敗しました。\r\n互換性の無いバージョンのファイルです。");
}

// A missing file gives 0 without a message and leaves folders alone. Damage gives 0 too, but the
// table may then hold the folders read so far. The name is appended without a separator, so
// folder.path must end in one.
int LoadCloudData(const DataFolder& folder, CloudFolderTable& folders) {
    TaggedFile file;
    if (file.Open((folder.path + FileName).c_str()) == TaggedOpen::Missing) return 0;
    const CloudRead result = ReadFolders(file, folders);
    if (result == CloudRead::Read) return static_cast<int>(folders.size());
    if (result == CloudRead::WrongVersion) ShowCloudVersionMessage();
    else ShowDamaged(DamagedCaption);
    return 0;
}

bool SaveCloudData(const DataFolder& folder, const CloudFolderTable& folders) {
    // header.b has 16 bits, so folders past the first 65535 are left out.
    const size_t count = std::min<size_t>(folders.size(), 0xFFFF);
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = TaggedKindCloudData;
    header.a = FolderRecordBytes;
    header.b = static_cast<uint16_t>(count);
    file.WriteHeader(header);
    for (size_t i = 0; i < count; ++i) {
        const CloudFolder* target = folders[i].get();
        // The id wraps after 255, so folder 256 gets 0 again; ReadFolders goes by order and does
        // not look at it.
        file.WriteItem(TaggedRecord, static_cast<uint8_t>(i), target ? FolderFieldItems : 0);
        if (target) WriteFolder(file, *target);
    }
    file.WriteEnd();
    return file.Commit((folder.path + FileName).c_str());
}
