/*
 * Keeps the shared folders, their files and the time last recorded for a file, and tells by file
 * id whether the file was written since. An id packs folder number, file index and generation;
 * Record decodes it and gives null for a released or unknown one, and the path, time and release
 * methods go through it. Times sit in a separate table of slots and are compared to the second in
 * UTC. Changes raise changeCount or a block's dirty counter, and Save must follow to put them on
 * disk. Two free functions write a move or review file and find the opponent's review files by the
 * same naming pattern.
 */
#include "library/correspondence/cloud_registry.h"

#include <windows.h>

#include <cwctype>

#include "core/common/text_format.h"
#include "core/formats/file_names.h"

namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring WithoutTrailingBackslash(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

// A name that stays inside its folder: no separators, no wildcards, no drive, no "..".
bool IsPlainFileName(const std::wstring& name) {
    std::wstring safe;
    return !name.empty() && !SanitizeFileName(name, safe) && name != L"." && name != L"..";
}

// Strict order from the year down to the second: equal times give false, so a file written again
// within the same second does not count as newer.
bool Before(const CloudTimeSlot& a, const CloudTimeSlot& b) {
    const int left[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int right[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i)
        if (left[i] != right[i]) return left[i] < right[i];
    return false;
}

// The time slot of a file seen but not read yet: older than any file, and no time at all.
constexpr CloudTimeSlot SeenNotReadTime{1, 1, 1, 0, 0, 0, 0};
bool IsPlaceholder(const CloudTimeSlot& t) { return t.year <= SeenNotReadTime.year; }

CloudTimeSlot NowUtc() {
    SYSTEMTIME st;
    GetSystemTime(&st);
    return {st.wYear, static_cast<uint8_t>(st.wMonth), static_cast<uint8_t>(st.wDay), static_cast<uint8_t>(st.wHour),
            static_cast<uint8_t>(st.wMinute), static_cast<uint8_t>(st.wSecond), 0};
}

// Dates the file one second after time.
void LaterThan(const std::wstring& path, const CloudTimeSlot& time) {
    SYSTEMTIME st{};
    st.wYear = time.year;
    st.wMonth = time.month;
    st.wDay = time.day;
    st.wHour = time.hour;
    st.wMinute = time.minute;
    st.wSecond = time.second;
    FILETIME stamp;
    if (!SystemTimeToFileTime(&st, &stamp)) return;
    ULARGE_INTEGER value{{stamp.dwLowDateTime, stamp.dwHighDateTime}};
    // FILETIME counts steps of 100 nanoseconds, so ten million make one second; the 64-bit sum
    // carries from the low half into the high one.
    value.QuadPart += 10000000ULL;
    stamp = {value.LowPart, value.HighPart};
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    SetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
}

}  // namespace

std::wstring CloudGameFileName(const std::wstring& gameName) {
    std::wstring safe;
    SanitizeFileName(gameName, safe, MaxFileNameChars - 9);
    return safe + L".nextmove";
}

// Goes back seven days and keeps the time of day. Day 10 becomes day 3; for 3 March of a leap year
// r is 4, and 29 - 4 gives 25 February. January steps back into December of the year before.
CloudTimeSlot SubtractWeek(const CloudTimeSlot& time) {
    CloudTimeSlot t = time;
    if (t.day >= 8) {
        t.day = static_cast<uint8_t>(t.day - 7);
        return t;
    }
    const int r = 7 - t.day;
    if (t.month <= 1) {
        t.month = 12;
        --t.year;
    } else {
        --t.month;
    }
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    const int length = t.month == 2 && leap ? 29 : lengths[(t.month - 1) % 12];
    t.day = static_cast<uint8_t>(length - r);
    return t;
}

bool CloudFileTime(const std::wstring& path, CloudTimeSlot& time) {
    // Sharing write and delete access keeps this brief look from blocking a program that is
    // replacing or synchronising the file.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILETIME written{};
    SYSTEMTIME st{};
    const bool ok = GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, &st);
    CloseHandle(file);
    if (!ok) return false;
    time = {st.wYear, static_cast<uint8_t>(st.wMonth), static_cast<uint8_t>(st.wDay), static_cast<uint8_t>(st.wHour),
            static_cast<uint8_t>(st.wMinute), static_cast<uint8_t>(st.wSecond), 0};
    return true;
}

void CloudRegistry::Load(const DataFolder& folder) {
    folders.clear();
    LoadCloudData(folder, folders);
    slotCount = LoadCloudTimes(folder, blocks);
    changeCount = 0;
    for (uint16_t& d : dirty) d = 0;
}

void CloudRegistry::Save(const DataFolder& folder) {
    // changeCount survives a failed write, so the next Save tries the folder data again.
    if (changeCount != 0 && !folders.empty() && SaveCloudData(folder, folders)) changeCount = 0;
    for (int k = 0; k < CloudTimeBlocks; ++k) {
        if (!dirty[k]) continue;
        dirty[k] = 0;
        SaveCloudTimeBlock(folder, blocks, k, slotCount);
    }
}

CloudFolder* CloudRegistry::Folder(int folderId) const {
    if (folderId < 1 || folderId > static_cast<int>(folders.size())) return nullptr;
    return folders[static_cast<size_t>(folderId - 1)].get();
}

int CloudRegistry::FindFolder(const std::wstring& path) const {
    const std::wstring wanted = Lower(WithoutTrailingBackslash(path));
    for (size_t i = 0; i < folders.size(); ++i)
        if (folders[i] && Lower(WithoutTrailingBackslash(folders[i]->path)) == wanted) return static_cast<int>(i + 1);
    return 0;
}

int CloudRegistry::AddFolder(const std::wstring& path) {
    const std::wstring clean = WithoutTrailingBackslash(path);
    if (clean.empty()) return 0;
    if (int id = FindFolder(clean)) return id;
    // The folder id goes into 16 signed bits and into the upper half of a positive 32-bit file id:
    // 32767 * 65536 + 65535 just fits.
    if (folders.size() >= 0x7FFF) return 0;
    auto folder = std::make_unique<CloudFolder>();
    folder->folderId = static_cast<int16_t>(folders.size() + 1);
    folder->path = clean;
    folders.push_back(std::move(folder));
    ++changeCount;
    return static_cast<int>(folders.size());
}

const std::wstring* CloudRegistry::FolderPath(int folderId) const {
    const CloudFolder* folder = Folder(folderId);
    return folder ? &folder->path : nullptr;
}

// Gives the low half of a file id, index * 4 + generation: the sixth file with generation 0 gives
// 20. The first file can give 0, which is why no match is -1.
int CloudRegistry::FindFileByName(int folderId, const std::wstring& name) const {
    const CloudFolder* folder = Folder(folderId);
    if (!folder) return -1;
    const std::wstring wanted = Lower(name);
    for (size_t i = 0; i < folder->files.size(); ++i) {
        const CloudFileRecord* r = folder->files[i].get();
        if (r && r->state >= 0 && r->fileName && Lower(*r->fileName) == wanted)
            return static_cast<int>(i) * 4 + r->generation;
    }
    return -1;
}

int32_t CloudRegistry::AddFile(int folderId, const std::wstring& name) {
    CloudFolder* folder = Folder(folderId);
    if (!folder || !IsPlainFileName(name)) return 0;
    // A name already known returns the id of its live record, so that one file does not get two
    // records with separate times.
    const int found = FindFileByName(folderId, name);
    if (found >= 0) return folderId * 65536 + found;
    if (folder->files.size() >= MaxCloudFileSlots / 4) return 0;
    auto record = std::make_unique<CloudFileRecord>();
    record->folderId = static_cast<int16_t>(folderId);
    record->indexBits = static_cast<int16_t>(folder->files.size() * 4);
    record->generation = 0;
    record->state = 2;
    record->spareValue = 1;
    record->timeSlot = -1;
    record->fileName = name;
    const int32_t id = folderId * 65536 + record->indexBits;
    folder->files.push_back(std::move(record));
    ++changeCount;
    return id;
}

// Undoes the packing: 131092 is 2 * 65536 + 20, which gives folder 2, index 5 and generation 0. A
// differing generation or a negative state means that the id no longer names a live file, and the
// caller gets null.
CloudFileRecord* CloudRegistry::Record(int32_t id) const {
    if (id <= 0) return nullptr;
    const CloudFolder* folder = Folder(id >> 16);
    const int index = (id & 0xFFFF) >> 2;
    if (!folder || index >= static_cast<int>(folder->files.size())) return nullptr;
    CloudFileRecord* r = folder->files[static_cast<size_t>(index)].get();
    if (!r || r->generation != (id & 3) || r->state < 0) return nullptr;
    return r;
}

int32_t CloudRegistry::NewFileId(const std::wstring& path) {
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut == 0) return 0;
    const std::wstring folderPath = path.substr(0, cut);
    int folderId = FindFolder(folderPath);
    if (!folderId) folderId = AddFolder(folderPath);
    return folderId ? AddFile(folderId, path.substr(cut + 1)) : 0;
}

std::optional<std::wstring> CloudRegistry::FilePath(int32_t id, bool withName) const {
    const CloudFileRecord* r = Record(id);
    const std::wstring* folder = FolderPath(id >> 16);
    // A name read from the data file is checked again: a path never leaves its folder.
    if (!r || !folder || !r->fileName || !IsPlainFileName(*r->fileName)) return std::nullopt;
    std::wstring name = *r->fileName;
    if (!withName) {
        const size_t dot = name.find_last_of(L'.');
        if (dot != std::wstring::npos) name.resize(dot);
    }
    return *folder + L"\\" + name;
}

void CloudRegistry::Release(int32_t id) {
    CloudFileRecord* r = Record(id);
    if (!r) return;
    r->fileName.reset();
    if (r->timeSlot >= 0 && r->timeSlot < slotCount) {
        // A zeroed slot has year 0, which AllocSlot takes as free. This must come before timeSlot
        // is cleared, or the slot could no longer be found.
        StoreSlot(r->timeSlot, CloudTimeSlot{});
        r->timeSlot = -1;
    }
    if (r->generation < 3) {
        r->state = -1;
    } else {
        // Empties the place but keeps it in the vector: erasing it would shift the later files and
        // make their ids name the wrong records.
        Folder(id >> 16)->files[static_cast<size_t>((id & 0xFFFF) >> 2)].reset();
    }
    ++changeCount;
}

// Changes the registered name alone; no file on disk is renamed. The next move written for the
// game then creates the file under the new name.
int CloudRegistry::SyncFileName(int32_t id, const std::wstring& gameName) {
    CloudFileRecord* r = Record(id);
    if (!r) return -1;
    const std::wstring wanted = CloudGameFileName(gameName);
    if (r->fileName && Lower(*r->fileName) == Lower(wanted)) return 0;
    // The file the user chose is kept while it exists.
    const std::optional<std::wstring> path = FilePath(id, true);
    if (path && GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
    r->fileName = wanted;
    ++changeCount;
    return 0;
}

bool CloudRegistry::IsStale(int32_t id) const {
    const CloudFileRecord* r = Record(id);
    if (!r) return true;
    if (r->timeSlot < 0 || r->timeSlot >= slotCount) return false;
    // A file seen but never read holds the placeholder, not a time: it has no age yet.
    const auto& block = blocks[static_cast<size_t>(r->timeSlot / CloudSlotsPerBlock)];
    if (!block || IsPlaceholder((*block)[static_cast<size_t>(r->timeSlot % CloudSlotsPerBlock)])) return false;
    // Asks whether the moment a week ago is later than the stored time. With today the 20th, that
    // moment is on the 13th: a file of the 12th is stale, one of the 14th is not.
    return IsNewerThanSlot(r->timeSlot, SubtractWeek(NowUtc()));
}

// Finds the first slot with year 0 or without a block, or else the one past the end. The slot
// still looks free until StoreSlot fills it, so a caller must store a time before the next
// AllocSlot, or both calls would get the same slot.
int CloudRegistry::AllocSlot() {
    int slot = 0;
    for (; slot < slotCount; ++slot) {
        const auto& block = blocks[static_cast<size_t>(slot / CloudSlotsPerBlock)];
        if (!block || (*block)[static_cast<size_t>(slot % CloudSlotsPerBlock)].year == 0) break;
    }
    // The table holds 100 blocks and the files count slots in 16 bits: beyond that no slot.
    if (slot >= CloudTimeBlocks * CloudSlotsPerBlock || slot >= MaxCloudTimeSlots) return -1;
    if (slot == slotCount) ++slotCount;
    auto& block = blocks[static_cast<size_t>(slot / CloudSlotsPerBlock)];
    if (!block) block = std::make_unique<CloudTimeBlock>();
    ++dirty[slot / CloudSlotsPerBlock];
    return slot;
}

void CloudRegistry::StoreSlot(int slot, const CloudTimeSlot& time) {
    if (slot < 0 || slot >= slotCount) return;
    auto& block = blocks[static_cast<size_t>(slot / CloudSlotsPerBlock)];
    if (!block) block = std::make_unique<CloudTimeBlock>();
    CloudTimeSlot stored = time;
    stored.zero = 0;
    (*block)[static_cast<size_t>(slot % CloudSlotsPerBlock)] = stored;
    ++dirty[slot / CloudSlotsPerBlock];
}

// Tells whether time is later than the stored one. Without a valid slot the answer is true, as
// nothing was recorded; an empty slot gives false.
bool CloudRegistry::IsNewerThanSlot(int slot, const CloudTimeSlot& time) const {
    if (slot < 0 || slot >= slotCount) return true;
    const auto& block = blocks[static_cast<size_t>(slot / CloudSlotsPerBlock)];
    if (!block) return false;
    const CloudTimeSlot& stored = (*block)[static_cast<size_t>(slot % CloudSlotsPerBlock)];
    if (stored.year == 0) return false;
    return Before(stored, time);
}

// Belongs after the content was read or written: the file's present time becomes the accepted one,
// and IsFileChanged then stays false until a later time appears. If the time cannot be read, the
// slot is left as it is.
void CloudRegistry::RecordFileTime(int32_t id) {
    CloudFileRecord* r = Record(id);
    const std::optional<std::wstring> path = FilePath(id, true);
    CloudTimeSlot time;
    if (!r || !path || !CloudFileTime(*path, time)) return;
    if (r->timeSlot < 0 || r->timeSlot >= slotCount) {
        r->timeSlot = AllocSlot();
        ++changeCount;
    }
    StoreSlot(r->timeSlot, time);
}

// Not a plain question: the first call for an existing file takes a slot and marks it, so the
// registry needs saving afterwards. A file that is missing or cannot be opened gives false.
bool CloudRegistry::IsFileChanged(int32_t id) {
    CloudFileRecord* r = Record(id);
    const std::optional<std::wstring> path = FilePath(id, true);
    CloudTimeSlot time;
    if (!r || !path || !CloudFileTime(*path, time)) return false;
    if (r->timeSlot < 0 || r->timeSlot >= slotCount) {
        // A file seen for the first time counts as changed until a clean read records its
        // time: a read that fails must not make it look read.
        r->timeSlot = AllocSlot();
        ++changeCount;
        StoreSlot(r->timeSlot, SeenNotReadTime);
        return true;
    }
    return IsNewerThanSlot(r->timeSlot, time);
}

std::optional<std::wstring> WriteCloudMoveFile(const CloudRegistry& registry, int32_t id, int colourCode,
                                               int reviewId, const std::string& bytes) {
    std::optional<std::wstring> path = registry.FilePath(id, colourCode == 0);
    if (!path) return std::nullopt;
    // A review file is named by stem, colour and number: Game.nextmove with colour 1 and review 7
    // gives Game-B007.nextmove.
    if (colourCode != 0) *path += FormatText(64, L"-%c%03d.nextmove", colourCode == 1 ? L'B' : L'W', reviewId);
    CloudTimeSlot before{};
    // The old time must be taken now; the move below replaces the file that holds it.
    const bool existed = CloudFileTime(*path, before);
    const size_t cut = path->find_last_of(L'\\');
    // Written beside the target, so that the move is a rename within one folder and a reader finds
    // the old file or the whole new one. The name starts with ~ and ends in .tmp, which
    // FindIncomingMoveFile does not match.
    const std::wstring temporary = path->substr(0, cut + 1) + L"~" + path->substr(cut + 1) + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size() && FlushFileBuffers(file);
    // Closes even when the write failed, and before the rename, which the open handle would block
    // because it does not share delete access.
    ok = CloseHandle(file) && ok;
    if (ok) ok = MoveFileExW(temporary.c_str(), path->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        DeleteFileW(temporary.c_str());
        return std::nullopt;
    }
    // Times are kept to the second: a rewrite within the second of the last one is dated a
    // second later, so that the other side, which accepted the last one, sees it as changed.
    CloudTimeSlot after{};
    // With 10:00:07 both before and after, the new file is dated 10:00:08. A new time earlier than
    // the old one, as after a clock set back, is moved forward too.
    if (existed && CloudFileTime(*path, after) && !Before(before, after)) LaterThan(*path, before);
    return path;
}

// Returns one file per call, the first match the search gives; the poll deletes it after a clean
// read, and a later call finds the next.
std::optional<std::wstring> FindIncomingMoveFile(const CloudRegistry& registry, int32_t id, int colourCode) {
    const std::optional<std::wstring> stem = registry.FilePath(id, false);
    if (!stem) return std::nullopt;
    const std::wstring pattern = *stem + (colourCode == 1 ? L"-B*.nextmove" : L"-W*.nextmove");
    const std::wstring folder = stem->substr(0, stem->find_last_of(L'\\') + 1);
    const std::wstring prefix = Lower(stem->substr(folder.size()) + (colourCode == 1 ? L"-b" : L"-w"));
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::wstring> result;
    do {
        // Only a whole file of the pattern: never a folder nor a name the pattern matches loosely.
        const std::wstring name = Lower(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.rfind(prefix, 0) != 0 ||
            name.size() < 9 || name.compare(name.size() - 9, 9, L".nextmove") != 0)
            continue;
        result = folder + found.cFileName;
    } while (!result && FindNextFileW(search, &found));
    FindClose(search);
    return result;
}
