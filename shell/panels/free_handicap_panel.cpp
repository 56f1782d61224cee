/*
 * Creates the free-handicap panel and writes its stone counter, formatting the count into a
 * pattern loaded from the string table.
 */
#include "shell/panels/free_handicap_panel.h"

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "resources/resource.h"
#include "shell/panels/board_panel.h"

namespace {

constexpr int StringCounter = 18800;
constexpr int CounterChars = 32;  // room for the English text too

}  // namespace

HWND CreateFreeHandicapPanel(HWND parent) { return CreateBoardPanel(parent, IDD_FREE_HANDICAP); }

void ShowHandicapCounter(HWND panel, int count) {
    if (!panel) return;
    // A count of 0 is still shown; only negative values blank the text.
    const std::wstring text = count < 0 ? std::wstring() : FormatText(CounterChars, LoadStringObject(StringCounter).c_str(), count);
    SetDlgItemTextW(panel, IDC_HANDICAP_COUNTER, text.c_str());
}
