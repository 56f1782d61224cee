/*
 * Builds the data folder's path and derives from it, by plain joining, the paths of group folders
 * and files. InitDataFolder has to succeed first, since the joins put names straight after
 * folder.path and rely on its closing backslash. The clean-up functions walk folders with the
 * Win32 find calls and do not descend into reparse points.
 */
#include "core/storage/data_folder.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "core/common/app_globals.h"
#include "core/common/file_io.h"
#include "core/common/text_format.h"

namespace {

std::wstring GroupFolderName(int group) { return FormatText(9, L"Group%03d", group); }

// Stops at three characters so that a drive root such as "C:\" keeps its backslash, without which
// it would mean the drive's current folder.
std::wstring WithoutTrailingSlash(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

}  // namespace

bool InitDataFolder(DataFolder& folder) {
    folder.path.clear();
    wchar_t base[MAX_PATH] = {};
    // Test hook: tests that start the program give it a scratch application-data folder.
    DWORD overridden = GetEnvironmentVariableW(L"BANREI_TEST_APPDATA", base, MAX_PATH);
    // The call gives 0 for an unset variable and the needed size when the buffer is too small;
    // both fall back to the system's folder.
    if (overridden == 0 || overridden >= MAX_PATH) {
        base[0] = 0;
        if (FAILED(SHGetFolderPathW(MainWindow, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                    SHGFP_TYPE_CURRENT, base)) || base[0] == 0)
            return false;
    }
    std::wstring path = WithoutTrailingSlash(base) + L"\\Sorahane Kobo";
    EnsureFolder(path);
    path += L"\\Moruka";
    EnsureFolder(path);
    path += L"\\";
    if (path.size() >= DataPathChars) return false;
    folder.path = path;
    return true;
}

void OpenDataFolder(const DataFolder& folder) {
    ShellExecuteW(MainWindow, L"open", folder.path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::wstring CreateGroupFolder(const DataFolder& folder, int group) {
    std::wstring name = GroupFolderName(group);
    EnsureFolder(folder.path + name);
    return name;
}

void RemoveGroupFolder(const DataFolder& folder, int group) {
    RemoveDirectoryW((folder.path + GroupFolderName(group)).c_str());
}

void PurgeFolder(const DataFolder& folder, const std::wstring& folderPath) {
    std::wstring base = WithoutTrailingSlash(folderPath);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(FormatText(DataPathChars * 2, L"%s\\*.*", base.c_str()).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring full = base + L"\\" + data.cFileName;
        // A junction or symbolic link may point anywhere: it is neither entered nor removed.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            DeleteFileW(full.c_str());
            continue;
        }
        // The dot test also catches the "." and ".." entries; without it the recursion would
        // re-enter this folder or climb into its parent. Files with such names were already
        // deleted above.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) || data.cFileName[0] == L'.') continue;
        PurgeFolder(folder, full);
        RemoveDirectoryW(full.c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

std::wstring GroupFilePath(const DataFolder& folder, int number, int group, const wchar_t* nameOrFormat) {
    // For example number 7, group 3 and "Game%05d.dat" give "<data>Group003\Game00007.dat". With a
    // negative number a percent sign in the name is kept as it is.
    std::wstring name = number >= 0 ? FormatText(DataPathChars, nameOrFormat, number) : std::wstring(nameOrFormat);
    std::wstring path = folder.path;
    if (group >= 0) path += GroupFolderName(group) + L"\\";
    path += name;
    if (path.size() >= DataPathChars) path.resize(DataPathChars - 1);
    return path;
}

namespace {

int RemoveTempFilesIn(const std::wstring& folderPath) {
    int removed = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folderPath + L"brt*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (DeleteFileW((folderPath + found.cFileName).c_str())) ++removed;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return removed;
}

}  // namespace

int RemoveStaleTempFiles(const DataFolder& folder) {
    // With an empty path the search pattern would be relative and matching files in the current
    // directory would be deleted.
    if (folder.path.empty()) return 0;
    int removed = RemoveTempFilesIn(folder.path);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder.path + L"Group*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return removed;
    do {
        // A junction named like a group folder could lead outside the data folder, so nothing is
        // deleted through it.
        bool folderEntry = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                           !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        if (folderEntry) removed += RemoveTempFilesIn(folder.path + found.cFileName + L"\\");
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return removed;
}
