/*
 * Fills a save-dialog structure from the arguments, runs it on a 32,768-character buffer and
 * copies the buffer to chosen only on OK, so a cancelled dialog leaves chosen as it was.
 */
#include "shell/files/save_file_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "core/common/app_globals.h"
#include "core/common/common_dialogs.h"

namespace {

constexpr DWORD DialogPathChars = 32768;

}  // namespace

bool RunSaveFileDialog(const wchar_t* filter, const wchar_t* defaultExtension, const std::wstring& proposedName,
                       const std::wstring& folder, std::wstring& chosen) {
    std::vector<wchar_t> file(DialogPathChars, L'\0');
    // lstrcpynW cuts a name that is too long to 32,767 characters and still ends it with a NUL.
    lstrcpynW(file.data(), proposedName.c_str(), static_cast<int>(file.size()));
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = MainWindow;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DialogPathChars;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = defaultExtension;
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (!ShowSaveFileDialog(dialog)) return false;
    chosen = file.data();
    return true;
}
