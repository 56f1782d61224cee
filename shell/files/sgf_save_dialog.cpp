#include "shell/files/sgf_save_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "core/common/app_globals.h"
#include "core/formats/file_names.h"

namespace {

// The dialog's buffer takes the folder and the name together; a long proposed name (Wine's
// dialog fails on one of some 230 characters) is cut well before.
constexpr DWORD DialogPathChars = 32768;
constexpr size_t ProposedNameChars = 160;

bool EndsWithSgf(const std::wstring& path) {
    if (path.size() < 4) return false;
    std::wstring tail = path.substr(path.size() - 4);
    CharLowerBuffW(tail.data(), 4);
    return tail == L".sgf";
}

}  // namespace

bool ChooseSgfSaveFile(std::wstring& lastFilePath, std::wstring_view gameName) {
    static const wchar_t filter[] = L"KIFU files {*.sgf}\0*.sgf\0All files\0*.*\0";
    std::vector<wchar_t> file(DialogPathChars, L'\0');
    std::wstring name;
    SanitizeFileName(gameName, name, ProposedNameChars);
    lstrcpynW(file.data(), name.c_str(), static_cast<int>(file.size()));
    std::wstring folder = lastFilePath;
    size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = MainWindow;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DialogPathChars;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = L"sgf";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameW(&dialog)) return false;
    // A name with a dot of its own gets no default extension from the dialog, and a record
    // saved without ".sgf" cannot be opened again.
    std::wstring chosen(file.data());
    if (!EndsWithSgf(chosen)) chosen += L".sgf";
    lastFilePath = chosen;
    return true;
}
