/*
 * Defines the shell's shared variables with their starting values and sets the main window's
 * caption from ProgramTitle.
 */
#include "shell/app/app_state.h"

#include "core/common/app_globals.h"
#include "core/common/text_format.h"

std::wstring StartArgument;
bool MovieMode = false;
std::wstring ProgramTitle;
std::wstring MainWindowClassName;
DWORD ActivationTime = 0;
int ClipboardCheckCountdown = 0;
bool FirstPaintDone = false;

const wchar_t* const ProgramVersionText = L"0.1.0";
const int ProgramBuildNumber = 1;
const wchar_t* const SupportSiteAddress = L"https://banrei.example.org/support/";

void SetMainTitle(const wchar_t* subtitle) {
    // Before the window exists the request is dropped, not remembered; creation itself uses
    // ProgramTitle alone.
    if (!MainWindow) return;
    if (!subtitle) {
        SetWindowTextW(MainWindow, ProgramTitle.c_str());
        return;
    }
    SetWindowTextW(MainWindow, FormatText(1024, L"%s - %s", subtitle, ProgramTitle.c_str()).c_str());
}
