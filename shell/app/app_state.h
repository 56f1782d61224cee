// Process-wide state of the application shell: the start-up argument, the window title and
// class, and what the main window remembers between messages. UI thread only.
#pragma once
#include <windows.h>

#include <string>

// The record file named on the command line (outer quotes removed), empty when none. Opened at
// the main window's first paint, or handed to a running instance.
extern std::wstring StartArgument;
// The argument was exactly "MOVIE": the main window opens at 1280 x 960.
extern bool MovieMode;
// Window title (string 103) and main window class name (string 109), from the program's own
// module, never from a language library.
extern std::wstring ProgramTitle;
extern std::wstring MainWindowClassName;
// GetTickCount at the main window's last WM_ACTIVATE; the board drops a click that follows
// within 200 ms.
extern DWORD ActivationTime;
// Main-timer ticks left before the clipboard check that follows an activation.
extern int ClipboardCheckCountdown;
// The main window has been painted once.
extern bool FirstPaintDone;

// The main window's timer: board ticks and the clipboard check.
constexpr UINT_PTR MainTimerId = 25;
constexpr UINT MainTimerPeriodMs = 25;
// Ticks skipped after every activation; the clipboard check runs on the last of them.
constexpr int ClipboardCheckTicks = 2;

// The program's version text and build number (About dialog, support-inquiry mail).
extern const wchar_t* const ProgramVersionText;
extern const int ProgramBuildNumber;
// The support web site that the About dialog opens and shows.
extern const wchar_t* const SupportSiteAddress;

// Sets the main window's title to "<subtitle> - <ProgramTitle>", or ProgramTitle alone for null.
void SetMainTitle(const wchar_t* subtitle);
