// The common dialogs are reached through their library loaded at the first use: the calls show
// the system's dialogs (closed here by their hooks at once, as a user's Cancel would).
#include <gtest/gtest.h>
#include <windows.h>

#include <commdlg.h>

#include "core/common/common_dialogs.h"

namespace {

int shownDialogs = 0;

UINT_PTR CALLBACK CancelAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return 0;
    ++shownDialogs;
    // The file dialog's hook gets its child page; the font dialog's hook the dialog itself.
    HWND parent = GetParent(dialog);
    HWND target = parent && (GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD) ? parent : dialog;
    PostMessageW(target, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

}  // namespace

TEST(CommonDialogs, TheSystemDialogsAreShownAndCancelled) {
    wchar_t file[MAX_PATH] = L"";
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save ? "save" : "open");
        OPENFILENAMEW dialog = {};
        dialog.lStructSize = sizeof(dialog);
        dialog.lpstrFile = file;
        dialog.nMaxFile = MAX_PATH;
        dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
        dialog.lpfnHook = CancelAtOnce;
        shownDialogs = 0;
        EXPECT_FALSE(save ? ShowSaveFileDialog(dialog) : ShowOpenFileDialog(dialog));
        EXPECT_EQ(shownDialogs, 1);
    }
    LOGFONTW font = {};
    CHOOSEFONTW choice = {};
    choice.lStructSize = sizeof(choice);
    choice.lpLogFont = &font;
    choice.Flags = CF_SCREENFONTS | CF_ENABLEHOOK;
    choice.lpfnHook = CancelAtOnce;
    shownDialogs = 0;
    EXPECT_FALSE(ShowFontDialog(choice));
    EXPECT_EQ(shownDialogs, 1);
}
