/*
 * Reads small files whole, and replaces a file only once its new content is complete elsewhere. A
 * replacement runs from a temporary file in the target's own folder, through chunked writes and a
 * flush, to an optional backup and a final move. The helpers report success as a bool, and the
 * first false stops the steps after it.
 */
#include "core/common/file_io.h"

#include <algorithm>
#include <string>

#include "core/common/handle_guards.h"

bool ReadWholeFile(const wchar_t* path, std::string& bytes, size_t limitBytes) {
    bytes.clear();
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size;
    // Checked before the resize, so an oversized file costs no memory; a file of exactly
    // limitBytes is accepted.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > limitBytes)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) return false;
        // Zero bytes read means the file ended before the size taken above; the resize below then
        // drops the unfilled tail.
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return true;
}

namespace {

// Folder part of a path including its last backslash (or empty for a bare name).
std::wstring FolderOf(const wchar_t* path) {
    std::wstring full(path);
    size_t cut = full.find_last_of(L"\\/");
    // "C:\data\a.txt" gives "C:\data\", while a bare "a.txt" gives ".\", the current directory.
    return cut == std::wstring::npos ? std::wstring(L".\\") : full.substr(0, cut + 1);
}

// Creates a fresh temporary file next to path; empty name on failure.
std::wstring MakeSiblingTemp(const wchar_t* path) {
    wchar_t name[MAX_PATH + 16];
    // The number 0 makes GetTempFileNameW choose an unused name and create the empty file. Staying
    // in the same folder keeps the later move on one volume, which it needs because ReplaceFlags
    // does not permit a copy.
    if (!GetTempFileNameW(FolderOf(path).c_str(), L"brt", 0, name)) return std::wstring();
    return name;
}

bool WriteAll(HANDLE file, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // WriteFile takes a DWORD count, so the data goes out in pieces of at most 1 MiB: 2.5 MiB
        // takes three writes, and size 0 succeeds without any.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written != chunk) return false;
        bytes += chunk;
        size -= chunk;
    }
    return true;
}

bool WriteTemp(const std::wstring& temp, const void* data, size_t size) {
    FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    if (!WriteAll(file.get(), data, size) || !FlushFileBuffers(file.get())) return false;
    file.reset();
    return true;
}

constexpr DWORD ReplaceFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

// Copies the current file to backupPath through a temporary file, so that a failure never
// leaves a half-copied backup. True when there was nothing to back up.
bool RefreshBackup(const wchar_t* path, const wchar_t* backupPath) {
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return true;
    std::wstring temp = MakeSiblingTemp(backupPath);
    if (temp.empty()) return false;
    // FALSE lets the copy overwrite the empty file that MakeSiblingTemp has already created under
    // this name.
    if (!CopyFileW(path, temp.c_str(), FALSE) ||
        !MoveFileExW(temp.c_str(), backupPath, ReplaceFlags)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteFileReplacing(const wchar_t* path, const void* data, size_t size, const wchar_t* backupPath) {
    std::wstring temp = MakeSiblingTemp(path);
    if (temp.empty()) return false;
    bool ok = WriteTemp(temp, data, size);
    // The backup has to come before the move, because afterwards path holds the new content.
    if (ok && backupPath) ok = RefreshBackup(path, backupPath);
    if (ok) ok = MoveFileExW(temp.c_str(), path, ReplaceFlags) != 0;
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

bool EnsureFolder(const std::wstring& path) {
    // Creation is tried first; when it fails, a folder already there still counts as success, but
    // a plain file of that name does not. Only the last level is created, so the parent must
    // exist.
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
