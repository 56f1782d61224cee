// Start-up, message loop and exit of the program.
#pragma once
#include <windows.h>

struct SettingsRecord;

// The body of wWinMain: reads the argument and locale, hands over to a running instance or
// starts, runs the message loop and exit processing. Returns the exit code (0 when start-up
// ended early).
int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand);
// Reads the settings (start-up defaults when that fails), creates the main window where the
// settings place it, registers the single instance and shows the window. False when the
// program is to end at once.
bool InitInstance(HINSTANCE instance, int showCommand);
// Exit processing: the board's state and "Settings.dat" (unless saveSettings is false), the
// board, the single-instance block, the timer, the language library, the start argument and
// the string tables. Runs once; later calls do nothing.
void ExitInstance(bool saveSettings = true);
// Reads "Settings.dat" into record, or applies the start-up defaults when it cannot be read;
// then the corrections that apply in both cases.
void LoadStartupSettings(SettingsRecord& record);
// Offers a message to the accelerator table on behalf of the top-level window that holds its
// target, so that accelerators work whichever child has the focus. True when translated.
bool TranslateForTopLevel(HACCEL accelerators, MSG& message);
// Runs the message loop until WM_QUIT; returns its wParam.
int RunMessageLoop(HACCEL accelerators);
// "MODE=MAINTENANCE": explains, opens the data folder in the shell and returns; no settings are
// read or written.
void RunMaintenanceMode();
// A second start: when an instance is running, hands it StartArgument (or asks it to come to
// the front) and returns true. Touches nothing but the single-instance block.
bool HandOverToRunningInstance();
