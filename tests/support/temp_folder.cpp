/*
 * Gives each object a new folder of its own and deletes the whole tree with the object; the
 * helpers write and read files by full path.
 */
#include "support/temp_folder.h"

#include <windows.h>

#include <atomic>

#include "core/common/file_io.h"

namespace {

// The folder must end with a backslash: names are joined straight onto it, and its last character
// is cut off for the final removal.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = folder + name;
            // Links to directories are not entered, so files they point to outside the tree stay.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveTree(full + L"\\");
            } else {
                // DeleteFileW refuses read-only files, so the attribute is cleared first.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.substr(0, folder.size() - 1).c_str());
}

}  // namespace

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The process id keeps programs running side by side apart, the counter the folders within
    // one. A name already taken fails to create, and the next number is tried.
    for (;;) {
        wchar_t name[MAX_PATH];
        swprintf(name, MAX_PATH, L"%lsbanrei-test-%lu-%d", base, GetCurrentProcessId(), counter++);
        if (CreateDirectoryW(name, nullptr)) {
            path_ = std::wstring(name) + L"\\";
            return;
        }
    }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::wstring TempFolder::write(std::wstring_view name, std::string_view bytes) const {
    std::wstring full = file(name);
    HANDLE h = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
    }
    return full;
}

std::string ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    ReadWholeFile(path.c_str(), bytes);
    return bytes;
}

// Also true for a directory.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
