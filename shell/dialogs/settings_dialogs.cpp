/*
 * Lets the user edit the program settings in one of three dialogs and applies the result to the
 * board. OpenSettingsDialogs chooses the dialog and EditSettings copies the record into
 * SettingsCopy, which most controls change as soon as they are used, while typed values are taken
 * on OK. Only a confirmed dialog copies it back, so cancelling drops these edits; the SGF
 * association is outside the record and switches at once. The working state is file-wide, so it
 * must be set up before a dialog opens and serves one dialog at a time.
 */
#include "shell/dialogs/settings_dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <span>

#include "core/common/app_globals.h"
#include "core/common/common_dialogs.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/storage/settings_file.h"
#include "shell/board/igo_board.h"
#include "shell/board/settings_dialog_hook.h"
#include "shell/commands/command_states.h"
#include "shell/dialogs/sgf_association.h"
#include "resources/resource.h"
#include "shell/help/help_context.h"

namespace {

// Template numbers. The mail dialog shows the mail and save parts, the function dialog the save
// part alone, and the display dialog only its own part.
constexpr int MailDialog = 250, FunctionDialog = 251, DisplayDialog = 252;
// A longer mail title pattern is cut to this length on OK, not while it is typed.
constexpr size_t PatternMaxChars = 16;

// The record being edited; the caller's record stays as it was until OK.
SettingsRecord SettingsCopy;
// PatternUnused is kept apart from the pattern itself, so unticking the box does not discard the
// text; EditSettings drops it only after OK.
bool MailPartShown = false, DisplayPartShown = false, PatternUnused = true, FontChanged = false;
// Set only while OpenSettingsDialogs runs a dialog, and null if that was called without a board.
CIgoBoard* DialogBoard = nullptr;

constexpr int OverdueHours[] = {0, 1, 2, 4, 6, 12, 24, 48};
constexpr int MovesPerMail[] = {5, 10, 20, 30, 40, 50, 100, 200, 500};
// In tenths: 15 is shown as 1.5. The flash tables below are in hundredths, so 50 there is shown as
// 0.5.
constexpr int AnimationSpeeds[] = {5, 10, 15, 20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 100};
constexpr int FlashSpeeds[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
constexpr int FlashAfterimages[] = {0, 20, 50, 100, 150, 200, 250, 300, 350, 400, 500};
// The controls that mean nothing while coordinates are hidden; EnableCoordinateChoices switches
// them together.
constexpr int CoordinateChoices[] = {1055, 1060, 1065, 1066, 1067, 1071, 1068, 1069, 1070};

enum class Label { Count, Hours, Tenths, Hundredths };

std::wstring ItemText(Label label, int value) {
    switch (label) {
    case Label::Hours:
        // Zero hours is shown as a text from the string table rather than as a number.
        if (value == 0) return LoadStringObject(12502);
        return FormatText(16, L"%3d", value);
    case Label::Tenths: return FormatText(32, LoadStringObject(12501).c_str(), value / 10.0);
    case Label::Hundredths: return FormatText(32, LoadStringObject(12501).c_str(), value / 100.0);
    default: return FormatText(16, L"%3d", value);
    }
}

// Fills combo id with values (each item carries its value) and selects the one equal to
// current, else the entry fallback (-1: none).
void FillCombo(HWND dialog, int id, std::span<const int> values, Label label, int current, int fallback) {
    HWND combo = GetDlgItem(dialog, id);
    int selected = fallback;
    for (size_t i = 0; i < values.size(); ++i) {
        const std::wstring text = ItemText(label, values[i]);
        // The value travels with the item, so OnFieldControl can read it back without knowing the
        // table. The selection below uses the table position, which relies on the box keeping the
        // items in the order they were added.
        LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(combo, CB_SETITEMDATA, index, values[i]);
        if (values[i] == current) selected = static_cast<int>(i);
    }
    // Selecting by message sends no CBN_SELCHANGE, so filling a box never writes to the record. A
    // stored 25 moves per mail falls back to showing the third entry, 20, yet stays 25 unless the
    // user picks something. An index of -1 leaves the box without a selection.
    SendMessageW(combo, CB_SETCURSEL, selected, 0);
}

void Check(HWND dialog, int id, bool ticked) { CheckDlgButton(dialog, id, ticked ? BST_CHECKED : BST_UNCHECKED); }
bool Ticked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Enable(HWND dialog, int id, bool enabled) { EnableWindow(GetDlgItem(dialog, id), enabled); }

// Reads the pattern only when PatternUnused is false, which EditSettings has derived from whether
// the record holds one.
void InitMailPart(HWND dialog) {
    const SettingsRecord& s = SettingsCopy;
    Check(dialog, 1054, !PatternUnused);
    Enable(dialog, 1036, !PatternUnused);
    if (!PatternUnused) SetDlgItemTextW(dialog, 1036, s.mailTitlePattern->c_str());
    Check(dialog, 1074, s.autoReceiveMail);
    Check(dialog, 1094, s.confirmReviewSend);
    Check(dialog, 1046, s.omitCommentsInMail);
    Check(dialog, 1059, s.sendMoveAtOnce);
    Check(dialog, 32910, s.noUnsentWarning == 0);
    // One field drives two boxes: 2 ticks 1061 and disables 1058, 1 ticks 1058, and 0 leaves both
    // clear. OnMailStyleControl does the reverse.
    Check(dialog, 1061, s.mailSendStyle == 2);
    Enable(dialog, 1058, s.mailSendStyle != 2);
    Check(dialog, 1058, s.mailSendStyle == 1);
    FillCombo(dialog, 1025, MovesPerMail, Label::Count, s.movesPerMail, 2);
    FillCombo(dialog, 1077, OverdueHours, Label::Hours, s.overdueWarningHours, 0);
}

// Also called after a new font is chosen, to show it. Without a font both fields are emptied.
void InitFontStatics(HWND dialog) {
    const bool hasFont = SettingsCopy.bookFontName.has_value();
    SetDlgItemTextW(dialog, 1196, hasFont ? SettingsCopy.bookFontName->c_str() : L"");
    SetDlgItemTextW(dialog, 1197, hasFont ? FormatText(16, L"%d", SettingsCopy.bookFontSize).c_str() : L"");
}

void InitDisplayPart(HWND dialog) {
    const SettingsRecord& s = SettingsCopy;
    Check(dialog, 32907, s.hideCoordinates);
    EnableCoordinateChoices(dialog, s.hideCoordinates != 0);
    Check(dialog, s.coordinateOrigin == 1 ? 1060 : 1055, true);
    Check(dialog, s.columnLabelStyle == 3 ? 1067 : s.columnLabelStyle == 2 ? 1066 : 1065, true);
    static constexpr int rows[] = {1071, 1068, 1069, 1070};
    // The clamp keeps a style outside 0 to 3 from indexing past the four buttons; the lines above
    // send unknown values to a default button instead.
    Check(dialog, rows[std::clamp<int>(s.rowLabelStyle, 0, 3)], true);
    Check(dialog, 1072, s.branchMarksOnBoard);
    Check(dialog, 1177, s.markCommentedStones);
    Check(dialog, 32908, s.showElapsedTimeInList);
    Check(dialog, 32905, s.separateReviewWindow);
    Check(dialog, 32906, s.komiAsInteger);
    FillCombo(dialog, 1076, AnimationSpeeds, Label::Tenths, s.animationSpeed, 2);
    static constexpr int numbered[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    HWND combo = GetDlgItem(dialog, 1078);
    // These items carry no value, unlike those of FillCombo, because the number is read from the
    // box's text on OK and may be one that is not in the list.
    for (int n : numbered) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FormatText(8, L"%d", n).c_str()));
    SetDlgItemInt(dialog, 1078, static_cast<UINT>(static_cast<uint16_t>(s.numberedMovesBeforeLast)), FALSE);
    // A value no entry shows (an older file's) is not replaced by one the user did not pick.
    FillCombo(dialog, 1167, FlashSpeeds, Label::Hundredths, s.flashSpeed, -1);
    FillCombo(dialog, 1168, FlashAfterimages, Label::Hundredths, s.flashAfterimage, -1);
    InitFontStatics(dialog);
}

void InitSavePart(HWND dialog) {
    const SettingsRecord& s = SettingsCopy;
    Check(dialog, 1063, s.autoSaveWithoutAsking == 0);
    Check(dialog, 1073, s.saveSgfCopy);
    // Comes from the association itself, not from the settings record.
    Check(dialog, 32909, SgfAssociated());
    Check(dialog, s.sgfEncoding == 2 ? 1176 : s.sgfEncoding == 1 ? 1175 : 1174, true);
}

void InitDialog(HWND dialog) {
    // Registered only when the board's host window is the parent; EndSettingsDialog therefore
    // compares before it clears.
    if (DialogBoard && GetParent(dialog) == DialogBoard->hostWindow) DialogBoard->activeDialog = dialog;
    if (MailPartShown) InitMailPart(dialog);
    if (DisplayPartShown) {
        InitDisplayPart(dialog);
        return;
    }
    InitSavePart(dialog);
}

void EndSettingsDialog(HWND dialog, int result) {
    // EndDialog only marks the dialog for closing and the window still exists, so its handle can
    // be compared afterwards.
    EndDialog(dialog, result);
    if (DialogBoard && DialogBoard->activeDialog == dialog) DialogBoard->activeDialog = nullptr;
}

// The check boxes that write their field at once: id, field, whether ticked means zero.
struct CheckField {
    int id;
    int16_t SettingsRecord::*field;
    // For fields that store the opposite of what the box says.
    bool inverted;
};
constexpr CheckField CheckFields[] = {
    {1074, &SettingsRecord::autoReceiveMail, false},     {32910, &SettingsRecord::noUnsentWarning, true},
    {1059, &SettingsRecord::sendMoveAtOnce, false},      {1094, &SettingsRecord::confirmReviewSend, false},
    {1046, &SettingsRecord::omitCommentsInMail, false},  {1063, &SettingsRecord::autoSaveWithoutAsking, true},
    {1073, &SettingsRecord::saveSgfCopy, false},         {1072, &SettingsRecord::branchMarksOnBoard, false},
    {1177, &SettingsRecord::markCommentedStones, false}, {32908, &SettingsRecord::showElapsedTimeInList, false},
    {32905, &SettingsRecord::separateReviewWindow, false}, {32906, &SettingsRecord::komiAsInteger, false},
    {32907, &SettingsRecord::hideCoordinates, false},
};

// The radio buttons: id, field, value.
struct RadioField {
    int id;
    int16_t SettingsRecord::*field;
    // Written when this button is the ticked one; buttons that share a field form one choice.
    int16_t value;
};
constexpr RadioField RadioFields[] = {
    {1174, &SettingsRecord::sgfEncoding, 0},      {1175, &SettingsRecord::sgfEncoding, 1},
    {1176, &SettingsRecord::sgfEncoding, 2},      {1055, &SettingsRecord::coordinateOrigin, 0},
    {1060, &SettingsRecord::coordinateOrigin, 1}, {1065, &SettingsRecord::columnLabelStyle, 1},
    {1066, &SettingsRecord::columnLabelStyle, 2}, {1067, &SettingsRecord::columnLabelStyle, 3},
    {1071, &SettingsRecord::rowLabelStyle, 0},    {1068, &SettingsRecord::rowLabelStyle, 1},
    {1069, &SettingsRecord::rowLabelStyle, 2},    {1070, &SettingsRecord::rowLabelStyle, 3},
};

struct ComboField {
    int id;
    int16_t SettingsRecord::*field;
};
constexpr ComboField ComboFields[] = {
    {1025, &SettingsRecord::movesPerMail},   {1076, &SettingsRecord::animationSpeed},
    {1077, &SettingsRecord::overdueWarningHours}, {1167, &SettingsRecord::flashSpeed},
    {1168, &SettingsRecord::flashAfterimage},
};

// Looks the control up in the three tables and writes its field to SettingsCopy. True means the id
// was found, even if this notification changed nothing.
bool OnFieldControl(HWND dialog, int id, int code) {
    for (const CheckField& c : CheckFields) {
        if (c.id != id) continue;
        // The comparison turns the tick round for inverted fields: ticking 32910 gives true !=
        // true, so noUnsentWarning becomes 0. Ticking 1074, which is not inverted, stores 1.
        SettingsCopy.*c.field = static_cast<int16_t>(Ticked(dialog, id) != c.inverted);
        if (id == 32907) EnableCoordinateChoices(dialog, Ticked(dialog, id));
        return true;
    }
    for (const RadioField& r : RadioFields) {
        if (r.id != id) continue;
        if (Ticked(dialog, id)) SettingsCopy.*r.field = r.value;
        return true;
    }
    for (const ComboField& c : ComboFields) {
        if (c.id != id) continue;
        // A combo box also reports opening, closing and focus changes; only a new selection
        // matters.
        if (code != CBN_SELCHANGE) return true;
        LRESULT index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
        if (index != CB_ERR)
            SettingsCopy.*c.field = static_cast<int16_t>(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, index, 0));
        return true;
    }
    return false;
}

void OnMailStyleControl(HWND dialog, int id) {
    if (id == 1054) {
        PatternUnused = !Ticked(dialog, 1054);
        Enable(dialog, 1036, !PatternUnused);
        return;
    }
    // Ticking 1061 sets style 2 but leaves the tick of the disabled 1058 in place. Unticking it
    // falls through to the lines below, which take that tick up again: 1 if it is set, else 0.
    if (id == 1061 && Ticked(dialog, 1061)) {
        SettingsCopy.mailSendStyle = 2;
        Enable(dialog, 1058, false);
        return;
    }
    SettingsCopy.mailSendStyle = static_cast<int16_t>(Ticked(dialog, 1058) ? 1 : 0);
    if (id == 1061) Enable(dialog, 1058, true);
}

// OK: takes the typed number and pattern; false keeps the dialog open.
bool TakeTypedValues(HWND dialog) {
    if (DisplayPartShown) {
        const UINT typed = GetDlgItemInt(dialog, 1078, nullptr, FALSE);
        // Empty or unreadable text gives 0, and the upper limit keeps the value within the 16-bit
        // field: 40000 becomes 32767.
        SettingsCopy.numberedMovesBeforeLast = static_cast<int16_t>(std::min<UINT>(typed, INT16_MAX));
    }
    if (!MailPartShown || PatternUnused) return true;
    const int length = GetWindowTextLengthW(GetDlgItem(dialog, 1036));
    // A ticked pattern box needs a text, so an empty one beeps and leaves the dialog open.
    if (length < 1) {
        MessageBeep(MB_ICONEXCLAMATION);
        return false;
    }
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetDlgItemTextW(dialog, 1036, text.data(), length + 1);
    // The reported length may exceed the real one, so the text is measured up to its closing zero
    // before the cut: 20 characters become 16, and 5 stay 5.
    text.resize(std::min(wcslen(text.c_str()), PatternMaxChars));
    SettingsCopy.mailTitlePattern = text;
    return true;
}

void OnCommand(HWND dialog, int id, int code) {
    switch (id) {
    case IDOK:
        if (TakeTypedValues(dialog)) EndSettingsDialog(dialog, 1);
        return;
    case IDCANCEL: EndSettingsDialog(dialog, 0); return;
    case 1003: ChooseBookFont(dialog); return;
    // Acts immediately, and the box is then set from the returned value instead of trusting the
    // click. Cancelling the dialog does not take this back.
    case 32909: Check(dialog, 32909, ToggleSgfAssociation(DialogBoard)); return;
    case 1054: case 1061: case 1058: OnMailStyleControl(dialog, id); return;
    default: OnFieldControl(dialog, id, code); return;
    }
}

}  // namespace

// The flag is the hidden state, the opposite of what Enable expects.
void EnableCoordinateChoices(HWND dialog, bool hidden) {
    for (int id : CoordinateChoices) Enable(dialog, id, !hidden);
}

void ChooseBookFont(HWND dialog) {
    LOGFONTW font = {};
    CHOOSEFONTW choice = {};
    choice.lStructSize = sizeof(choice);
    choice.lpLogFont = &font;
    choice.Flags = CF_SCREENFONTS | CF_SCRIPTSONLY;
    if (SettingsCopy.bookFontName) {
        lstrcpynW(font.lfFaceName, SettingsCopy.bookFontName->c_str(), LF_FACESIZE);
        HDC dc = GetDC(dialog);
        // Converts points to pixels for the screen: 12 points at 96 dots per inch give 12 * 96 /
        // 72 = 16. The minus sign makes it the character height rather than the cell height.
        font.lfHeight = -MulDiv(SettingsCopy.bookFontSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(dialog, dc);
        // Without a stored font the structure is all zero, so the font dialog is told to start
        // from it only in this branch.
        choice.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (!ShowFontDialog(choice)) return;
    SettingsCopy.bookFontName = std::wstring(font.lfFaceName);
    // The font dialog reports tenths of a point: 120 becomes 12, and 105 becomes 10 because the
    // fraction is dropped.
    SettingsCopy.bookFontSize = static_cast<int16_t>(choice.iPointSize / 10);
    InitFontStatics(dialog);
    FontChanged = true;
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: InitDialog(dialog); return TRUE;
    case WM_HELP: OnHelpKey(); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_DIALOG_HELP) {
            ShowContextHelp();
            return TRUE;
        }
        OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default: return FALSE;
    }
}

bool EditSettings(SettingsRecord& record, int dialogId, HWND owner, bool& fontChanged) {
    // WM_INITDIALOG arrives inside RunHelpedDialog and reads all of these, so they have to be set
    // before that call. They also clear what the previous dialog left behind.
    DisplayPartShown = dialogId == DisplayDialog;
    MailPartShown = dialogId == MailDialog;
    SettingsCopy = record;
    FontChanged = false;
    PatternUnused = !record.mailTitlePattern.has_value();
    const INT_PTR result =
        RunHelpedDialog(true, ResourceInstance, dialogId, owner, SettingsDialogProc);
    // Reported even when the user cancels, so it means something only together with a true result.
    fontChanged = FontChanged;
    if (result != 1) return false;
    // An unticked pattern box means the pattern is no longer used.
    if (PatternUnused && MailPartShown) SettingsCopy.mailTitlePattern.reset();
    record = SettingsCopy;
    return true;
}

// Kind 1 opens the display dialog. For other kinds the board's mode decides: mail mode gives the
// mail dialog, and another mode or no board gives the function dialog.
bool OpenSettingsDialogs(CIgoBoard* board, int kind) {
    const bool display = kind == 1;
    const bool mail = !display && board && board->functionMode == ModeMail;
    DialogBoard = board;
    // Remembered now because EditSettings overwrites Settings on OK, after which the old style
    // could not be compared.
    const int16_t pictureStyle = Settings.boardPictureStyle;
    bool fontChanged = false;
    const bool confirmed =
        EditSettings(Settings, display ? DisplayDialog : mail ? MailDialog : FunctionDialog, MainWindow, fontChanged);
    DialogBoard = nullptr;
    if (!confirmed) return false;
    if (board) {
        if (pictureStyle != Settings.boardPictureStyle) board->ReloadBoardPicture();
        // The board works with its own copies of these fields, so they have to be refreshed before
        // a change can show.
        board->flashSpeedCopy = static_cast<uint16_t>(Settings.flashSpeed);
        board->flashAfterimageCopy = static_cast<uint16_t>(Settings.flashAfterimage);
        board->showCommentMarks = static_cast<uint8_t>(Settings.markCommentedStones != 0);
        board->recentNumberCount = Settings.numberedMovesBeforeLast;
        SaveSettings(board->dataFolder, Settings);
        if (fontChanged) board->ApplyTextFont();
    }
    return true;
}

void InstallSettingsDialogs() {
    // Makes OpenSettingsDialogs the runner that the rest of the program reaches through the hook.
    SetSettingsDialogRunner(OpenSettingsDialogs);
    StateSources.sgfAssociated = SgfAssociated;
    CheckSgfAssociationAtStartup();
}
