/*
 * Makes the board's overlay panels from dialog resources and relays their commands: each
 * WM_COMMAND goes into the grandparent window's queue, so the panel's procedure returns before the
 * command is handled.
 */
#include "shell/panels/board_panel.h"

#include "core/common/app_globals.h"

INT_PTR CALLBACK BoardPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND: {
            HWND board = GetParent(panel);
            HWND host = board ? GetParent(board) : nullptr;
            if (host) PostMessageW(host, WM_COMMAND, wParam, lParam);
            return TRUE;
        }
        default: return FALSE;
    }
}

HWND CreateBoardPanel(HWND parent, int dialogId) {
    return CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(dialogId), parent, BoardPanelProc, 0);
}
