// The "Debug" menu of the menu resources is for development builds of the menus only; the
// program removes it wherever a main menu is put on the window.
#pragma once
#include <windows.h>

// Deletes the last top-level item of menu (the main window's menu when null) when its text is
// exactly "Debug". True when one was deleted.
bool RemoveDebugMenu(HMENU menu);
