/*
 * Finds the menu's last item by position and deletes it only on an exact, case-sensitive match.
 */
#include "shell/app/debug_menu.h"

#include <cwchar>

#include "core/common/app_globals.h"

bool RemoveDebugMenu(HMENU menu) {
    if (!menu && MainWindow) menu = GetMenu(MainWindow);
    if (!menu) return false;
    int count = GetMenuItemCount(menu);
    if (count <= 0) return false;
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 64, MF_BYPOSITION);
    if (std::wcscmp(text, L"Debug") != 0) return false;
    DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
    // Deleting an item does not repaint the bar, so a menu already on the window is redrawn.
    if (MainWindow && GetMenu(MainWindow) == menu) DrawMenuBar(MainWindow);
    return true;
}
