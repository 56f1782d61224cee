/*
 * Runs the About box and the window-size dialog and keeps the size chosen there for the window's
 * layout. The About box registers itself as the active dialog while it is open, so its exits all
 * go through EndAboutDialog. A click on a size takes effect at once, and the dialog stays open
 * until OK or Cancel, neither of which undoes it.
 */
#include "shell/app/app_dialogs.h"

#include <algorithm>

#include "core/common/app_globals.h"
#include "core/common/text_format.h"
#include "resources/resource.h"
#include "shell/app/app_state.h"
#include "shell/app/main_board_hooks.h"
#include "shell/app/test_hooks.h"
#include "shell/help/help_context.h"

// ChooseWindowSize sets both to the same outer width and height that it gives the window; 0 means
// no choice.
int MinimumClientWidth = 0;
int MinimumClientHeight = 0;

namespace {

// The client width chosen in the window-size dialog; 0 until a choice.
int ChosenClientWidth = 0;

// The window's outer size is the nominal screen size less these, and so is its minimum.
constexpr int FrameWidth = 56, FrameHeight = 59;
constexpr size_t VersionLineChars = 128;

// Withdraws the handle that InitAboutDialog registered, so the hooks don't keep a window that is
// going away.
void EndAboutDialog(HWND dialog, int result) {
    EndDialog(dialog, result);
    BoardHooks().SetActiveDialog(nullptr);
}

void InitAboutDialog(HWND dialog) {
    BoardHooks().SetActiveDialog(dialog);
    SetDlgItemTextW(dialog, IDC_VERSION_LINE,
                    FormatText(VersionLineChars, L"%s, Version %s, Build %d", ProgramTitle.c_str(),
                               ProgramVersionText, ProgramBuildNumber).c_str());
    // The control's caption from the dialog template becomes the first line and the address the
    // second, so this must run once per dialog.
    wchar_t caption[128] = {};
    GetDlgItemTextW(dialog, IDC_SUPPORT_SITE, caption, 128);
    SetDlgItemTextW(dialog, IDC_SUPPORT_SITE, FormatText(512, L"%s\r\n%s", caption, SupportSiteAddress).c_str());
}

void ChooseWindowSize(const WindowSizeChoice& choice) {
    // A nominal 640 by 480 gives a window of 584 by 421.
    int width = choice.width - FrameWidth, height = choice.height - FrameHeight;
    // The flags make the call ignore the zero position and the null insert-after handle, so only
    // the size changes.
    SetWindowPos(MainWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    MinimumClientWidth = width;
    MinimumClientHeight = height;
    ChosenClientWidth = width;
}

}  // namespace

// The larger value wins: with 584 chosen, a layout minimum of 700 stays 700 and one of 500 becomes
// 584. Without a choice the layout's own minimum stands.
int LayoutMinimumClientWidth(int layoutMinimum) { return std::max(layoutMinimum, ChosenClientWidth); }

// Clears only the stored numbers; the window keeps its present size.
void ResetWindowSizeChoice() {
    ChosenClientWidth = 0;
    MinimumClientWidth = 0;
    MinimumClientHeight = 0;
}

INT_PTR ShowAboutDialog(HWND owner) {
    return RunHelpedDialog(true, ProgramInstance, IDD_ABOUT, owner, AboutDlgProc);
}

INT_PTR ShowWindowSizeDialog(HWND owner) {
    return RunHelpedDialog(true, ProgramInstance, IDD_WINDOW_SIZE, owner, WindowSizeDlgProc);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            InitAboutDialog(dialog);
            return TRUE;
        case WM_HELP:
            BoardHooks().HelpKey();
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_SUPPORT_SITE:
                    ShellOpen(MainWindow, SupportSiteAddress);
                    EndAboutDialog(dialog, IDC_SUPPORT_SITE);
                    return TRUE;
                case IDC_INQUIRY_MAIL:
                    // The board's command handler composes the support-inquiry mail.
                    PostMessageW(MainWindow, WM_COMMAND, 32769, 0);
                    // The command above is posted, not sent, so it waits in the queue while this
                    // call ends the dialog.
                    EndAboutDialog(dialog, IDC_INQUIRY_MAIL);
                    return TRUE;
                case IDOK:
                case IDCANCEL:
                    EndAboutDialog(dialog, LOWORD(wParam));
                    return TRUE;
                default: return FALSE;
            }
        default: return FALSE;
    }
}

INT_PTR CALLBACK WindowSizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_HELP) {
        BoardHooks().HelpKey();
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        // Both buttons return 1, since the size has already been applied by then.
        EndDialog(dialog, 1);
        return TRUE;
    }
    // The control id selects the table row; an id with no row falls through to FALSE as unhandled.
    for (const WindowSizeChoice& choice : WindowSizeChoices) {
        if (choice.control != id) continue;
        ChooseWindowSize(choice);
        return TRUE;
    }
    return FALSE;
}
