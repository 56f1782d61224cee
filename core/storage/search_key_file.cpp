/*
 * Turns the list of search keywords into a tagged file and back. Loading opens the file, lets
 * ReadKeys collect the keys and returns them, or shows a message and returns an empty list. Saving
 * builds a header, one record item per key and the end item in memory, then commits them together.
 */
#include "core/storage/search_key_file.h"

#include <algorithm>

#include "core/storage/list_file_messages.h"
#include "core/storage/tagged_file.h"

namespace {

const wchar_t FileName[] = L"SearchKeyList.dat";
const wchar_t DamagedCaption[] = L"検索キーリストの読み込み";
constexpr int StringWrongVersion = 11612;
// A key's item carries its length with the terminator in 16 bits.
constexpr size_t MaxKeyChars = 0x7FFE;

enum class KeyRead { Read, WrongVersion, Damaged };

// Keys read before a failure stay in the vector, so the caller has to discard them.
KeyRead ReadKeys(TaggedFile& file, std::vector<std::wstring>& keys) {
    TaggedFileHeader header;
    if (!file.ReadHeader(header)) return KeyRead::Damaged;
    if ((header.version & 0xFFFF) != TaggedFileVersion) return KeyRead::WrongVersion;
    // The smaller count wins: a header announcing 300 keys gives 256 passes.
    const int count = std::min<int>(header.b, MaxSearchKeys);
    for (int i = 0; i < count; ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return KeyRead::Damaged;
        // An end item before the announced count is accepted; the keys read so far are the list.
        if (item.type == TaggedEnd) break;
        if (item.type != TaggedRecord || item.length <= 0) return KeyRead::Damaged;
        std::wstring key;
        if (!file.ReadString(item.length, key, MaxKeyChars)) return KeyRead::Damaged;
        keys.push_back(std::move(key));
    }
    return KeyRead::Read;
}

}  // namespace

std::vector<std::wstring> LoadSearchKeyList(const DataFolder& folder) {
    std::vector<std::wstring> keys;
    TaggedFile file;
    if (file.Open((folder.path + FileName).c_str()) == TaggedOpen::Missing) return keys;
    const KeyRead result = ReadKeys(file, keys);
    if (result == KeyRead::Read) return keys;
    if (result == KeyRead::WrongVersion) ShowWrongVersion(StringWrongVersion);
    else ShowDamaged(DamagedCaption);
    return {};
}

bool SaveSearchKeyList(const DataFolder& folder, const std::vector<std::wstring>& keys) {
    // At most 256 keys keeps i within 0..255, which fits the item's 8-bit id.
    const size_t count = std::min<size_t>(keys.size(), MaxSearchKeys);
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = TaggedKindSearchKeys;
    header.a = 0xFFFF;
    header.b = static_cast<uint16_t>(count);
    file.WriteHeader(header);
    for (size_t i = 0; i < count; ++i) {
        // An empty key is stored with length 1, its terminator, and so passes the length check in
        // ReadKeys.
        const size_t chars = std::min(keys[i].size(), MaxKeyChars);
        // The record item carries the text itself, with its terminator.
        file.WriteItem(TaggedRecord, static_cast<uint8_t>(i), static_cast<int16_t>(chars + 1));
        for (size_t c = 0; c < chars; ++c) file.WriteU16(static_cast<uint16_t>(keys[i][c]));
        file.WriteU16(0);
    }
    file.WriteEnd();
    return file.Commit((folder.path + FileName).c_str());
}
