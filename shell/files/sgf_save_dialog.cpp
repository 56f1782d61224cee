#include "shell/files/sgf_save_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include "core/common/app_globals.h"
#include "core/formats/file_names.h"

bool ChooseSgfSaveFile(std::wstring& lastFilePath, std::wstring_view gameName) {
    static const wchar_t filter[] = L"KIFU files {*.sgf}\0*.sgf\0All files\0*.*\0";
    wchar_t file[MAX_PATH] = L"";
    std::wstring name;
    // Room for ".sgf" within one path element.
    SanitizeFileName(gameName, name, MaxFileNameChars - 4);
    lstrcpynW(file, name.c_str(), MAX_PATH);
    std::wstring folder = lastFilePath;
    size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = MainWindow;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = L"sgf";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameW(&dialog)) return false;
    lastFilePath = file;
    return true;
}
