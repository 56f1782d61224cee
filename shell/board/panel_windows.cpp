// The board's list of panel windows: the panels of the function modes shown one over the other
// in the side panel's area. Showing one through the list lets a mode change hide exactly the
// panels that are up.
#include "core/common/message_box.h"
#include "shell/app/window_placement.h"
#include "shell/board/igo_board.h"

void CIgoBoard::ShowPanelWindow(HWND window) {
    for (int i = 0; i < panelWindowCount; ++i)
        if (panelWindows[i] == window) return;
    if (panelWindowCount >= 4) {
        ShowMessage(L"プログラムエラー", L"ウインドウ管理のウインドウ数が上限を超えた。");
        return;
    }
    panelWindows[panelWindowCount++] = window;
    KeepWindowOnDesktop(window);
    ShowWindow(window, SW_SHOWNORMAL);
}

void CIgoBoard::HidePanelWindow(HWND window) {
    for (int i = 0; i < panelWindowCount; ++i) {
        if (panelWindows[i] != window) continue;
        ShowWindow(window, SW_HIDE);
        for (int j = i; j + 1 < panelWindowCount; ++j) panelWindows[j] = panelWindows[j + 1];
        panelWindows[--panelWindowCount] = nullptr;
        return;
    }
}

void CIgoBoard::HideAllPanelWindows() {
    for (int i = 0; i < panelWindowCount; ++i) {
        ShowWindow(panelWindows[i], SW_HIDE);
        panelWindows[i] = nullptr;
    }
    panelWindowCount = 0;
}
