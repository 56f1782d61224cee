/*
 * Builds the file-type filter and start folder, runs a multi-select open dialog and cuts its one
 * result buffer into separate full paths. The board supplies the owner window and the folder data,
 * and its lastFilePath both gives the ordinary start folder and takes the new path when exactly
 * one path comes back.
 */
#include "shell/files/open_kifu_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include "core/common/common_dialogs.h"
#include "core/common/file_io.h"
#include "core/common/string_table.h"
#include "core/storage/data_folder.h"
#include "shell/board/igo_board.h"

namespace {

constexpr DWORD ResultChars = 26000;
constexpr size_t PathChars = 260;  // with its terminator
constexpr int StringSgfFiles = 18910, StringUgfFiles = 18911, StringAllFiles = 18912;

std::wstring Filter(bool autoSaved) {
    std::wstring filter;
    // Adding a C string drops its terminator, so the NULs go in by hand; the return adds the last
    // one, which ends the list.
    auto add = [&](int label, const wchar_t* pattern) {
        filter += LoadStringObject(label);
        filter += L'\0';
        filter += pattern;
        filter += L'\0';
    };
    add(StringSgfFiles, autoSaved ? L"*.sgf;*.sgf$" : L"*.sgf");
    add(StringUgfFiles, L"*.ugf;*.ugi");
    add(StringAllFiles, L"*.*");
    return filter + L'\0';
}

std::wstring StartFolder(CIgoBoard& board, bool autoSaved) {
    if (autoSaved) {
        const std::wstring folder = GroupFilePath(board.dataFolder, -1, board.currentGroup, L"SGF");
        EnsureFolder(GroupFilePath(board.dataFolder, -1, board.currentGroup, L""));
        EnsureFolder(folder);
        return folder;
    }
    const size_t slash = board.lastFilePath.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : board.lastFilePath.substr(0, slash);
}

}  // namespace

std::vector<std::wstring> SplitOpenDialogResult(const wchar_t* result) {
    std::vector<std::wstring> paths;
    if (!result || !*result) return paths;
    const std::wstring first = result;
    // The text after the first NUL tells the two forms apart. "C:\a", "x.sgf", "y.sgf" becomes
    // C:\a\x.sgf and C:\a\y.sgf; the second NUL at the end must be there even for one path, as it
    // is read here.
    const wchar_t* name = result + first.size() + 1;
    if (!*name) {
        if (first.size() < PathChars) paths.push_back(first);
        return paths;
    }
    for (; *name; name += wcslen(name) + 1) {
        std::wstring path = first;
        // A drive root such as "C:\" already brings its backslash.
        if (!path.ends_with(L'\\')) path += L'\\';
        path += name;
        if (path.size() < PathChars) paths.push_back(std::move(path));
    }
    return paths;
}

bool ShowOpenKifuDialog(CIgoBoard& board, bool autoSavedFolder, std::vector<std::wstring>& paths) {
    paths.clear();
    const std::wstring filter = Filter(autoSavedFolder);
    const std::wstring folder = StartFolder(board, autoSavedFolder);
    std::vector<wchar_t> result(ResultChars, L'\0');
    wchar_t title[PathChars] = L"";
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = board.hostWindow;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = result.data();
    dialog.nMaxFile = ResultChars;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = PathChars;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!ShowOpenFileDialog(dialog)) return false;
    paths = SplitOpenDialogResult(result.data());
    if (paths.size() == 1) board.lastFilePath = paths[0];
    // Also false after OK when no chosen name was short enough to keep.
    return !paths.empty();
}
