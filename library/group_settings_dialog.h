// Dialog 153 ("グループ設定"): a new group, or the name, types and external folder of one.
#pragma once
#include <windows.h>

class CIgoBoard;
class LibraryTables;

// A new group (editSlot -1) or the group in editSlot, edited on a copy and stored on OK. The
// group's slot, or -1 when cancelled or refused (no room for another group).
int ShowGroupSettingsDialog(LibraryTables& library, CIgoBoard& board, int editSlot, HWND parent);
