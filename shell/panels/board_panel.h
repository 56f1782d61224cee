// Panels that stand over the side panel's area while the board is in a special input mode
// (counting, free handicap placement). Their buttons act as the board's own commands, so the
// panel hands every WM_COMMAND on to the board's host window, its grandparent. UI thread only.
#pragma once
#include <windows.h>

// The dialog procedure of such a panel: WM_COMMAND is posted unchanged to the grandparent.
INT_PTR CALLBACK BoardPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// Creates the panel of dialog resource dialogId, hidden, as a child of parent (the board
// window); null on failure.
HWND CreateBoardPanel(HWND parent, int dialogId);
