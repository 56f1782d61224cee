// The main window: its class, its procedure (a table of one handler per message) and the close
// sequence. Everything that concerns the board goes through BoardHooks().
#pragma once
#include <windows.h>

// Registers the main window class (menu 109, icons 107 and 118) with the program's module, then
// the board's classes through its hooks.
bool RegisterWindowClasses(HINSTANCE instance);
// Window procedure of the main window.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE and command 115: asks the board's questions first (unsent correspondence move,
// overdue game), then saves the game, closes the review window and destroys the main window.
// False when the user chose to keep the program running.
bool RunCloseSequence(HWND window);
// True when the clipboard can be opened by window and holds Unicode text.
bool ClipboardHoldsText(HWND window);
