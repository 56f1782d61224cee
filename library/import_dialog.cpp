/*
 * Asks in a modal dialog where and how one record being read is stored. The shared Import state is
 * both input and output: Initialise fills the controls from it, and OnCommand writes the group,
 * apply-to-all and merge choices back as soon as they change. The three read buttons add the mode
 * and the name just before End closes the dialog, and End's 1 or 0 becomes the result of
 * RunImportDialog. Skipping or closing therefore keeps the choices already made.
 */
#include "library/import_dialog.h"

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "library/library_tables.h"
#include "library/record_import.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"

namespace {

constexpr int StringAutoGroup = 18900, StringCurrentGroup = 18901, StringGroupItem = 18902;
constexpr int NameChars = 200;
constexpr UINT_PTR RaiseTimer = 1;
constexpr int UserGroupSlots = 100;

// Set by RunImportDialog for the length of its modal call, because the dialog procedure is handed
// no board of its own.
CIgoBoard* DialogBoard = nullptr;

// The value travels as item data, so OnCommand reads a choice back without parsing its text. A
// negative answer means that no row was added, and there is nothing to attach the value to.
void AddItem(HWND combo, const std::wstring& text, int value) {
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(value));
}

// Button 1 (a temporary game) only makes sense for one record into the current group.
void UpdateTemporaryButton(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDOK), Import.chosenGroup == ImportCurrentGroup && !Import.applyToAll);
}

// Rows 0 and 1 must be the two fixed choices, in this order: the selection below counts on their
// positions and searches for a group slot only from row 2 on.
void FillImportGroupCombo(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_IMPORT_GROUP);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddItem(combo, LoadStringObject(StringAutoGroup), ImportAutoGroup);
    AddItem(combo, LoadStringObject(StringCurrentGroup), ImportCurrentGroup);
    auto* tables = DialogBoard ? dynamic_cast<LibraryTables*>(&DialogBoard->library()) : nullptr;
    if (tables) {
        const std::wstring format = LoadStringObject(StringGroupItem);
        for (int slot = 0; slot < UserGroupSlots; ++slot) {
            const GroupRecord* group = tables->registry.GetGroup(slot, false);
            // Empty slots and external groups are not offered. Slot 4 is numbered 5 in the row's
            // text but keeps 4 as its value.
            if (!group || (group->typeFlags & GroupExternal)) continue;
            AddItem(combo, FormatText(300, format.c_str(), slot + 1, group->name.c_str()), slot);
        }
    }
    int select = Import.chosenGroup == ImportAutoGroup ? 0 : 1;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 2; i < count; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == Import.chosenGroup) select = static_cast<int>(i);
    // A chosen slot that got no row falls back to the current group, in the state as well as on
    // screen. With chosenGroup 7 and slot 7 empty, no row matches, select stays 1 and chosenGroup
    // is rewritten.
    if (select == 1) Import.chosenGroup = ImportCurrentGroup;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
    UpdateTemporaryButton(dialog);
}

void SetImportFileTitle(HWND dialog) {
    SetDlgItemTextW(dialog, IDC_IMPORT_FILE, Import.fileTitle.c_str());
    SendDlgItemMessageW(dialog, IDC_IMPORT_NAME, EM_LIMITTEXT, NameChars, 0);
    SetDlgItemTextW(dialog, IDC_IMPORT_NAME, Import.proposedName.c_str());
}

// The edited name counts only when it holds something and differs from the proposed one.
void ReadImportName(HWND dialog) {
    wchar_t text[NameChars + 1] = L"";
    GetDlgItemTextW(dialog, IDC_IMPORT_NAME, text, NameChars + 1);
    Import.nameEdited = text[0] != L'\0' && Import.proposedName != text;
    Import.editedName = Import.nameEdited ? text : L"";
}

void Initialise(HWND dialog) {
    // The dialog becomes the board's active one only when the board's own window is its parent;
    // End clears the same field.
    if (DialogBoard && GetParent(dialog) == DialogBoard->hostWindow) DialogBoard->activeDialog = dialog;
    SetImportFileTitle(dialog);
    EnableWindow(GetDlgItem(dialog, IDC_IMPORT_OVERWRITE), Import.overwriteAllowed);
    EnableWindow(GetDlgItem(dialog, IDC_IMPORT_NEW), Import.newAllowed);
    EnableWindow(GetDlgItem(dialog, IDCANCEL), Import.fileCount > 1);
    FillImportGroupCombo(dialog);
    CheckDlgButton(dialog, IDC_IMPORT_APPLY_ALL, Import.applyToAll ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_IMPORT_MERGE, Import.mergeContinuations ? BST_CHECKED : BST_UNCHECKED);
    HICON help = LoadIconW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP));
    SendDlgItemMessageW(dialog, IDC_IMPORT_HELP, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(help));
    // The first tick, after one second, raises the main window and ends the timer.
    SetTimer(dialog, RaiseTimer, 1000, nullptr);
    if (MainWindow && IsIconic(MainWindow)) ShowWindow(MainWindow, SW_RESTORE);
}

void End(HWND dialog, bool read) {
    if (DialogBoard && DialogBoard->activeDialog == dialog) DialogBoard->activeDialog = nullptr;
    KillTimer(dialog, RaiseTimer);
    EndDialog(dialog, read ? 1 : 0);
}

void OnCommand(HWND dialog, int id, int code) {
    switch (id) {
    case IDC_IMPORT_GROUP:
        if (code != CBN_SELCHANGE) return;
        if (const LRESULT at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0); at >= 0)
            Import.chosenGroup = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        UpdateTemporaryButton(dialog);
        return;
    case IDC_IMPORT_APPLY_ALL:
        Import.applyToAll = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        UpdateTemporaryButton(dialog);
        return;
    case IDC_IMPORT_MERGE: Import.mergeContinuations = IsDlgButtonChecked(dialog, id) == BST_CHECKED; return;
    case IDOK:
    case IDC_IMPORT_OVERWRITE:
    case IDC_IMPORT_NEW:
        // A disabled button cannot be pressed, nor its id sent by the keyboard's Enter.
        if (!IsWindowEnabled(GetDlgItem(dialog, id))) return;
        // IDOK is the temporary-game button here, not a general confirmation.
        Import.mode = id == IDOK ? ImportTemporary : id == IDC_IMPORT_OVERWRITE ? ImportOverwrite : ImportNew;
        ReadImportName(dialog);
        End(dialog, true);
        return;
    case IDC_IMPORT_END:
        // Skip and end both return false; this flag alone tells the caller which of them was
        // pressed.
        Import.stop = true;
        End(dialog, false);
        return;
    case IDCANCEL: End(dialog, false); return;
    case IDC_IMPORT_HELP: ShowContextHelp(); return;
    default: return;
    }
}

INT_PTR CALLBACK ImportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise(dialog);
        // The name is what a user most often changes; Enter still reads as a new game.
        SetFocus(GetDlgItem(dialog, IDC_IMPORT_NAME));
        SendDlgItemMessageW(dialog, IDC_IMPORT_NAME, EM_SETSEL, 0, -1);
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it move to
        // the default control.
        return FALSE;
    case WM_COMMAND: OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_TIMER:
        if (wParam != RaiseTimer) return FALSE;
        // Once: the owner comes up behind the dialog, so that the user sees where it goes.
        KillTimer(dialog, RaiseTimer);
        if (MainWindow) SetWindowPos(MainWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return TRUE;
    case WM_CLOSE: End(dialog, false); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool RunImportDialog(CIgoBoard& board, HWND owner, bool withHelp) {
    // The earlier value is put back afterwards, so a call made while another import dialog is open
    // leaves the outer one its board.
    CIgoBoard* previous = DialogBoard;
    DialogBoard = &board;
    const INT_PTR result =
        withHelp ? RunHelpedDialog(board.isMainBoard != 0, ResourceInstance, IDD_IMPORT, owner, ImportDialogProc)
                 : DialogBoxParamW(ResourceInstance, MAKEINTRESOURCEW(IDD_IMPORT), owner, ImportDialogProc, 0);
    DialogBoard = previous;
    // DialogBoxParamW gives 0 or -1 when it cannot make the dialog, so only End's 1 counts as
    // read.
    return result == 1;
}
