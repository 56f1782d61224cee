/*
 * Fills the count panel's controls from values the caller hands in; no count state is kept here,
 * so a caller must write a text again whenever its value changes. The captures and turn functions
 * also serve the side panel, which carries the same control ids. SetPanelText first compares with
 * the control's present text, and ShowPanelCaptures goes through it, while the score texts are
 * written directly.
 */
#include "shell/panels/count_panel.h"

#include <cwchar>
#include <string>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "resources/resource.h"
#include "shell/buttons/resting_looks.h"
#include "shell/panels/board_panel.h"

namespace {

constexpr int StringCaptures = 12603;
constexpr int StringDetectionOn = 11017;   // the button offers to clear what was found
constexpr int StringDetectionOff = 11018;  // the button offers to find it again

}  // namespace

HWND CreateCountPanel(HWND parent) { return CreateBoardPanel(parent, IDD_COUNT_PANEL); }

void ClearCountTexts(HWND panel) {
    for (int id : {IDC_COUNT_WHITE_SCORE, IDC_COUNT_BLACK_SCORE, IDC_COUNT_BOARD_DIFF, IDC_COUNT_RESULT})
        SetDlgItemTextW(panel, id, L"");
}

void ShowCountTexts(HWND panel, const CountTexts& texts) {
    SetDlgItemTextW(panel, IDC_COUNT_WHITE_SCORE, texts.white.c_str());
    SetDlgItemTextW(panel, IDC_COUNT_BLACK_SCORE, texts.black.c_str());
    SetDlgItemTextW(panel, IDC_COUNT_BOARD_DIFF, texts.board.c_str());
    SetDlgItemTextW(panel, IDC_COUNT_RESULT, texts.result.c_str());
}

void ShowDetectionState(HWND panel, bool on) {
    SetDlgItemTextW(panel, 32845, LoadStringObject(on ? StringDetectionOn : StringDetectionOff).c_str());
}

// A countMode outside 2 to 4 leaves all three radios clear. Each is written out because
// CheckDlgButton does not clear its neighbours.
void ShowClickMode(HWND panel, int countMode, bool rightButtonOtherColour, bool alternateColours) {
    CheckDlgButton(panel, IDC_COUNT_FALSE_EYE, countMode == 2 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(panel, IDC_COUNT_BLACK_STONE, countMode == 3 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(panel, IDC_COUNT_WHITE_STONE, countMode == 4 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(panel, IDC_COUNT_RIGHT_OTHER, rightButtonOtherColour ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(panel, IDC_COUNT_ALTERNATE, alternateColours ? BST_CHECKED : BST_UNCHECKED);
}

bool SetPanelText(HWND panel, int id, const wchar_t* text) {
    HWND control = GetDlgItem(panel, id);
    if (!control) return false;
    const size_t length = wcslen(text);
    // The lengths are compared first, so the text is read back only when it could match. Empty
    // against empty also ends here: both lengths are 0 and the control is left alone.
    if (static_cast<size_t>(GetWindowTextLengthW(control)) == length) {
        // One more than length, since GetWindowTextW counts the terminating null in the size it is
        // given; without it the last character would be cut off and no non-empty text would match.
        std::wstring held(length + 1, L'\0');
        if (static_cast<size_t>(GetWindowTextW(control, held.data(), static_cast<int>(held.size()))) == length &&
            held.compare(0, length, text) == 0)
            return true;
    }
    return SetWindowTextW(control, text) != FALSE;
}

void ShowPanelCaptures(HWND panel, int colour, int count) {
    if (colour != 1 && colour != 2) return;
    const std::wstring text = FormatText(20, LoadStringObject(StringCaptures).c_str(), count);
    SetPanelText(panel, colour == 1 ? IDC_BLACK_CAPTURES : IDC_WHITE_CAPTURES, text.c_str());
}

void ShowPanelTurn(HWND panel, int nextMove) {
    const bool black = (nextMove & 1) != 0;
    LightIndicator(GetDlgItem(panel, IDC_TURN_BLACK), black);
    LightIndicator(GetDlgItem(panel, IDC_TURN_WHITE), !black);
}
