#include "shell/panels/free_handicap_panel.h"

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "resources/resource.h"

namespace {

constexpr int StringCounter = 18800;
constexpr int CounterChars = 32;  // room for the English text too

}  // namespace

INT_PTR CALLBACK FreeHandicapPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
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

HWND CreateFreeHandicapPanel(HWND parent) {
    return CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(IDD_FREE_HANDICAP), parent, FreeHandicapPanelProc, 0);
}

void ShowHandicapCounter(HWND panel, int count) {
    if (!panel) return;
    const std::wstring text = count < 0 ? std::wstring() : FormatText(CounterChars, LoadStringObject(StringCounter).c_str(), count);
    SetDlgItemTextW(panel, IDC_HANDICAP_COUNTER, text.c_str());
}
