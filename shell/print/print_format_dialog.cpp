/*
 * Runs the print-format dialog directly on the global PrintSettings: InitDialog copies them into
 * the controls, and OnCommand writes choices back at the click. Confirm adds the first number and
 * stores the two sizes in Settings, while cancelling leaves the changes already made in
 * PrintSettings. The caller sets mainLast and shownLast beforehand, as the list of first numbers
 * and lastNumber are taken from them. While the dialog is open the board may hold it as
 * activeDialog, which EndPrintDialog clears.
 */
#include "shell/print/print_format_dialog.h"

#include <algorithm>
#include <string>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/print/print_layout.h"
#include "shell/help/help_context.h"
#include "shell/print/print_options.h"

namespace {

constexpr int FirstNumberChars = 16;
constexpr int LargestFirstNumber = 32767;  // move numbers are 16-bit

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// Reads PrintSettings and not the check box, so the setting must be updated before the call.
void EnableNumberChoices(HWND dialog) {
    const bool on = PrintSettings.printNumbers != 0;
    for (int id : {IDC_PRINT_FIRST_LABEL, IDC_PRINT_FIRST_NUMBER, IDC_PRINT_NUMBER_LARGE, IDC_PRINT_NUMBER_MEDIUM,
                   IDC_PRINT_NUMBER_SMALL})
        Enable(dialog, id, on);
}

void EnableDistanceChoices(HWND dialog) {
    const bool on = PrintSettings.listDistantMoves != 0;
    Enable(dialog, IDC_PRINT_DISTANCE_LABEL, on);
    Enable(dialog, IDC_PRINT_DISTANCE, on);
}

// "1", then 21, 41, ... below the larger of the two last moves.
void FillFirstNumbers(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_PRINT_FIRST_NUMBER);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const int limit = std::max(PrintSettings.mainLast, PrintSettings.shownLast);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"1"));
    // With last moves 30 and 41 the list is 1 and 21: the limit itself is left out.
    for (int value = 21; value < limit; value += 20)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(value).c_str()));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

void FillDistances(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_PRINT_DISTANCE);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int value = 4; value <= 12; ++value) {
        const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(value).c_str()));
        // The value travels as item data, so OnCommand needs no arithmetic on list positions. A
        // distanceLimit outside 4 to 12 leaves nothing selected.
        SendMessageW(combo, CB_SETITEMDATA, item, value);
        if (value == PrintSettings.distanceLimit) SendMessageW(combo, CB_SETCURSEL, item, 0);
    }
}

void InitDialog(HWND dialog) {
    CIgoBoard* board = BoardFromWindow(MainWindow);
    if (board && GetParent(dialog) == board->hostWindow) board->activeDialog = dialog;
    const PrintOptions& o = PrintSettings;
    CheckRadioButton(dialog, IDC_PRINT_SHOWN, IDC_PRINT_MAIN_LINE, o.printKind == 2 ? IDC_PRINT_MAIN_LINE : IDC_PRINT_SHOWN);
    CheckDlgButton(dialog, IDC_PRINT_NUMBERS, o.printNumbers ? BST_CHECKED : BST_UNCHECKED);
    FillFirstNumbers(dialog);
    CheckDlgButton(dialog, IDC_PRINT_DISTANT_MOVES, o.listDistantMoves ? BST_CHECKED : BST_UNCHECKED);
    FillDistances(dialog);
    // The three size buttons need consecutive ids from large to small: scale 2 selects the large
    // id plus 1, the medium one. The clamp keeps an out-of-range scale from pointing past the
    // group.
    CheckRadioButton(dialog, IDC_PRINT_SIZE_LARGE, IDC_PRINT_SIZE_SMALL, IDC_PRINT_SIZE_LARGE + ClampPrintScale(o.printScale) - 1);
    CheckRadioButton(dialog, IDC_PRINT_NUMBER_LARGE, IDC_PRINT_NUMBER_SMALL,
                     IDC_PRINT_NUMBER_LARGE + ClampPrintScale(o.numberScale) - 1);
    EnableNumberChoices(dialog);
    EnableDistanceChoices(dialog);
}

void EndPrintDialog(HWND dialog, INT_PTR result) {
    EndDialog(dialog, result);
    // EndDialog only marks the dialog to close, so its handle is still valid for this comparison.
    // An entry for another dialog is left alone.
    if (CIgoBoard* board = BoardFromWindow(MainWindow); board && board->activeDialog == dialog)
        board->activeDialog = nullptr;
}

void Confirm(HWND dialog) {
    PrintOptions& o = PrintSettings;
    Settings.printSize = static_cast<int16_t>(o.printScale);
    Settings.printNumberSize = static_cast<int16_t>(o.numberScale);
    // With numbers off the field is not read and firstNumber keeps its value.
    if (o.printNumbers) {
        wchar_t text[FirstNumberChars + 1] = L"";
        GetDlgItemTextW(dialog, IDC_PRINT_FIRST_NUMBER, text, FirstNumberChars + 1);
        o.firstNumber = ParseFirstPrintNumber(text);
    }
    EndPrintDialog(dialog, 1);
}

void OnCommand(HWND dialog, int id, int code) {
    PrintOptions& o = PrintSettings;
    switch (id) {
    // lastNumber follows the chosen line, so the two are changed together.
    case IDC_PRINT_SHOWN: o.printKind = 1; o.lastNumber = o.shownLast; break;
    case IDC_PRINT_MAIN_LINE: o.printKind = 2; o.lastNumber = o.mainLast; break;
    case IDC_PRINT_SIZE_LARGE: case IDC_PRINT_SIZE_MEDIUM: case IDC_PRINT_SIZE_SMALL:
        o.printScale = id - IDC_PRINT_SIZE_LARGE + 1;
        break;
    case IDC_PRINT_NUMBER_LARGE: case IDC_PRINT_NUMBER_MEDIUM: case IDC_PRINT_NUMBER_SMALL:
        o.numberScale = id - IDC_PRINT_NUMBER_LARGE + 1;
        break;
    case IDC_PRINT_NUMBERS:
        o.printNumbers = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        EnableNumberChoices(dialog);
        break;
    case IDC_PRINT_DISTANT_MOVES:
        o.listDistantMoves = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        EnableDistanceChoices(dialog);
        break;
    case IDC_PRINT_DISTANCE:
        if (code == CBN_SELCHANGE) {
            const LRESULT item = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
            // Without a selection the old limit stays.
            if (item != CB_ERR) o.distanceLimit = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, item, 0));
        }
        break;
    case IDOK: Confirm(dialog); break;
    case IDCANCEL: EndPrintDialog(dialog, 0); break;
    case IDC_PRINT_HELP: ShowContextHelp(); break;
    default: break;
    }
}

}  // namespace

// Stops at the first character that is not a digit, so "21a" gives 21 and "-5" gives 1; a null
// text also gives 1. Capping at each step keeps the product far from overflow: "99999" reaches
// 9999 and then ends at 32767.
int ParseFirstPrintNumber(const wchar_t* text) {
    long value = 0;
    for (int i = 0; text && i < FirstNumberChars && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<long>(value * 10 + (text[i] - L'0'), LargestFirstNumber);
    return std::max<int>(static_cast<int>(value), 1);
}

INT_PTR CALLBACK PrintFormatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: InitDialog(dialog); return TRUE;
    case WM_COMMAND: OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HELP: OnHelpKey(); return TRUE;
    default: return FALSE;
    }
}

INT_PTR RunPrintFormatDialog(HWND owner) {
    return RunHelpedDialog(true, ResourceInstance, IDD_PRINT_FORMAT, owner, PrintFormatDlgProc);
}
