// Where the main window opens: the stored rectangle when it is usable, kept on the desktop.
#pragma once
#include <windows.h>

#include "core/storage/settings_record.h"

// The rectangle used when the settings hold none (or one far off to the left).
constexpr WindowRect DefaultMainWindowRect{400, 32, 1000, 768};
// The window size of movie mode.
constexpr int MovieWidth = 1280, MovieHeight = 960;

// The main window's opening rectangle from the stored one and the desktop's rectangle. A stored
// rectangle with x above -1600 and a width above 0 is used, else the default; the result lies
// on the desktop on all four sides (32 pixels kept free below a window taller than it).
// stored is updated with the kept-on-desktop values. Movie mode then sets 1280 x 960 without
// touching stored.
WindowRect PlaceMainWindow(WindowRect& stored, const RECT& desktop, bool movieMode);
// r kept on desktop on all four sides (32 pixels kept free below a window taller than it).
WindowRect KeepOnDesktop(WindowRect r, const RECT& desktop);
// Moves a top-level window that lies partly off the desktop back onto it; a child window is
// left alone. Panels whose places are stored are kept reachable this way, as the main window is.
void KeepWindowOnDesktop(HWND window);
// The desktop's rectangle: the virtual screen, which spans every monitor.
RECT DesktopRect();
