/*
 * Edits one library member in a dialog and offers a second dialog for picking an existing member
 * by name. Each dialog procedure reaches a struct on its caller's stack through DWLP_USER and
 * leaves the member's id in result, or -1 when cancelled. OnMemberCommand uses the name dialog
 * both to choose an alias target and to switch to another member, and StoreMember runs on OK. A
 * new member is collected in work and added only then, while an alias set on an existing member
 * goes into its record at once.
 */
#include "library/member_dialogs.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"

namespace {

constexpr int NameChars = 128;

// Puts the program's help icon on a dialog's "？" button.
void SetHelpIcon(HWND dialog) {
    // LR_SHARED leaves the icon with the system, so nothing here destroys it.
    HICON icon = static_cast<HICON>(
        LoadImageW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP), IMAGE_ICON, 16, 16, LR_SHARED));
    HWND button = GetDlgItem(dialog, IDC_MEMBER_HELP);
    if (!icon || !button) return;
    // The button shows an image set by BM_SETIMAGE in place of its text only with the icon style.
    SetWindowLongPtrW(button, GWL_STYLE, GetWindowLongPtrW(button, GWL_STYLE) | BS_ICON);
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

void BecomeActiveDialog(CIgoBoard* board, HWND dialog) {
    if (board && GetParent(dialog) == board->hostWindow) board->activeDialog = dialog;
}

// The board's field is cleared only while it still names this dialog, so another dialog that has
// taken its place is not forgotten.
void EndBoardDialog(CIgoBoard* board, HWND dialog, INT_PTR result) {
    if (board && board->activeDialog == dialog) board->activeDialog = nullptr;
    EndDialog(dialog, result);
}

// Reads at most NameChars characters, the limit MemberProc also sets on both edit fields; the
// extra element holds the terminator.
std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[NameChars + 1] = {};
    GetDlgItemTextW(dialog, id, text, NameChars + 1);
    return text;
}

// The format receives year, month and day in that order. With "%04d/%2d/%2d ", 3 May 2024 becomes
// "2024/ 5/ 3 ", padded with spaces rather than zeros.
std::wstring DateText(const LocalStamp& date, const wchar_t* format) {
    return FormatText(32, format, date.year, date.month, date.day);
}

// ---------------------------------------------------------------------------------------------
// Dialog 148: the name of an existing member.

struct NameChoice {
    MemberTable* table;
    bool pickExisting;
    // Ids in the list start at 1, so -1 excludes nobody.
    int excludedId;
    int result = -1;
};

void FillNames(HWND dialog, NameChoice& choice) {
    HWND list = GetDlgItem(dialog, IDC_MEMBER_NAMES);
    MemberTable& table = *choice.table;
    // The upper bound keeps each offered id within int16_t, the type in which aliasOf stores it:
    // 32767 is the last that fits.
    for (int id = 1; id < table.nextId && id < 32768; ++id) {
        if (id == choice.excludedId || !table.MemberHasType(id, MemberMaskNotExternal)) continue;
        const MemberRecord* member = table.GetMemberForUpdate(id, false, MemberMaskNotExternal);
        // Members that are aliases themselves are not offered, so a new alias points at a real
        // entry and not at another alias.
        if (member->aliasOf != 0) continue;
        const LRESULT item = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(member->name.c_str()));
        // The id is kept with the row, because a row's position says nothing about the id once
        // some members are skipped.
        if (item >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(item), id);
    }
}

INT_PTR CALLBACK NameChoiceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* choice = reinterpret_cast<NameChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        choice = reinterpret_cast<NameChoice*>(lParam);
        SetHelpIcon(dialog);
        if (choice->pickExisting)
            SetWindowTextW(dialog, JapaneseUi ? L"既存メンバー名の参照" : L"Choose an Existing Member");
        FillNames(dialog, *choice);
        return TRUE;
    }
    if (message == WM_HELP) {
        OnHelpKey();
        return TRUE;
    }
    // Messages that arrive before WM_INITDIALOG find no struct yet and are left to the default
    // handling.
    if (message != WM_COMMAND || !choice) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDC_MEMBER_HELP) ShowContextHelp();
    if (id == IDC_MEMBER_NAMES) {
        HWND list = GetDlgItem(dialog, IDC_MEMBER_NAMES);
        const LRESULT item = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (HIWORD(wParam) == LBN_SELCHANGE && item >= 0)
            choice->result = static_cast<int>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
        // Posted rather than sent, so the list box finishes its own double-click handling before
        // the dialog closes.
        if (HIWORD(wParam) == LBN_DBLCLK) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    // OK does nothing until a row has been selected, since result starts at -1.
    if (id == IDOK && choice->result >= 0) EndDialog(dialog, IDOK);
    if (id == IDCANCEL) {
        // Selecting a row has already filled result, so cancelling must take it back.
        choice->result = -1;
        EndDialog(dialog, IDCANCEL);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Dialog 145: one member.

struct MemberEdit {
    MemberTable* table;
    CIgoBoard* board;
    int functionMode;
    MemberRecord* member;  // the member edited; null while a new one is being added
    // For an existing member only the type in here is used: it holds the radio choice until OK, so
    // cancelling leaves the record's type alone.
    MemberRecord work;     // the new member's fields
    int result = -1;
};

// The member whose alias is being set: the one edited, else the new one.
MemberRecord& AliasHolder(MemberEdit& edit) { return edit.member ? *edit.member : edit.work; }

// An existing member changed at once (its alias): its page must be written.
void MarkChanged(MemberEdit& edit) {
    if (edit.member) edit.table->GetMemberForUpdate(edit.member->id, true, MemberMaskAll);
}

// A type that is none of the three gives id 0, which matches no radio button and leaves them all
// unchecked.
void CheckType(HWND dialog, int16_t type) {
    const int radio = type == MemberSelf ? IDC_MEMBER_SELF : type == MemberOpponent ? IDC_MEMBER_OPPONENT
                      : type == MemberGeneral ? IDC_MEMBER_GENERAL : 0;
    CheckRadioButton(dialog, IDC_MEMBER_SELF, IDC_MEMBER_GENERAL, radio);
}

// Runs at the start and again after browsing, when it replaces whatever was typed with the chosen
// member's values.
void ShowMember(HWND dialog, MemberEdit& edit) {
    if (!edit.member) {
        // This number is a preview; the id that counts is the one AddMember returns on OK.
        SetDlgItemInt(dialog, IDC_MEMBER_NUMBER, static_cast<UINT>(edit.table->nextId), FALSE);
        LocalStamp today;
        GetLocalStamp(today);
        SetDlgItemTextW(dialog, IDC_MEMBER_DATE, DateText(today, L"%04d/%2d/%2d ").c_str());
        // The preset depends on the mode: 32 still gives an opponent, 33 a general member.
        edit.work.type = edit.functionMode <= 32 ? MemberOpponent : MemberGeneral;
        CheckType(dialog, edit.work.type);
        return;
    }
    const MemberRecord& m = *edit.member;
    SetDlgItemInt(dialog, IDC_MEMBER_NUMBER, static_cast<UINT>(m.id), FALSE);
    SetDlgItemTextW(dialog, IDC_MEMBER_NAME, m.name.c_str());
    // One field serves two purposes: it shows the mail address, or the target's name when the
    // member is an alias.
    std::wstring second = m.mail.value_or(L"");
    if (m.aliasOf != 0) {
        const MemberRecord* target = edit.table->GetMemberForUpdate(m.aliasOf, false, MemberMaskAll);
        second = target ? target->name : L"";
    }
    SetDlgItemTextW(dialog, IDC_MEMBER_MAIL, second.c_str());
    SetDlgItemTextW(dialog, IDC_MEMBER_DATE, DateText(m.registered, L"%04d/%2d/%2d ").c_str());
    // Copying the type means that OK without a click on the radio buttons finds no change.
    edit.work.type = m.type;
    CheckType(dialog, m.type);
}

// OK: false keeps the dialog open.
bool StoreMember(HWND dialog, MemberEdit& edit) {
    const std::wstring name = ItemText(dialog, IDC_MEMBER_NAME);
    if (name.empty()) {
        MessageBeep(MB_ICONEXCLAMATION);
        return false;
    }
    MemberTable& table = *edit.table;
    if (!edit.member) {
        edit.work.name = name;
        // For an alias the field holds the target's name, which must not be stored as a mail
        // address; the existing-member branch below guards against the same thing.
        edit.work.mail = edit.work.aliasOf != 0 ? L"" : ItemText(dialog, IDC_MEMBER_MAIL);
        const int id = table.AddMember(edit.work);
        if (id <= 0) return false;  // refused with a message; the entries stay for another try
        edit.result = id;
        return true;
    }
    MemberRecord& m = *edit.member;
    bool changed = false;
    if (name != m.name) {
        m.name = name;
        changed = true;
    }
    const std::wstring mail = ItemText(dialog, IDC_MEMBER_MAIL);
    if (m.aliasOf == 0 && mail != m.mail.value_or(L"")) {
        m.mail = mail;
        changed = true;
    }
    if (edit.work.type != m.type) {
        m.type = edit.work.type;
        changed = true;
    }
    // The page's counter goes up on each OK, whereas the table's changeCount rises only when a
    // name, mail or type really differs.
    ++table.pageChanges[m.id / MembersPerPage];
    if (changed) ++table.changeCount;
    edit.result = m.id;
    return true;
}

void OnMemberCommand(HWND dialog, MemberEdit& edit, int id) {
    switch (id) {
    case IDC_MEMBER_SELF: edit.work.type = MemberSelf; break;
    case IDC_MEMBER_OPPONENT: edit.work.type = MemberOpponent; break;
    case IDC_MEMBER_GENERAL: edit.work.type = MemberGeneral; break;
    case IDC_MEMBER_MAKE_ALIAS: {
        // The member being edited is excluded, so it cannot become an alias of itself; a new one
        // has no id yet and passes -1.
        const int target = ChooseMemberName(*edit.table, dialog, false, edit.member ? edit.member->id : -1);
        if (target < 0) break;
        MemberRecord& holder = AliasHolder(edit);
        holder.aliasOf = static_cast<int16_t>(target);
        // The address is dropped here, so clearing the alias later leaves an empty field and not
        // the old address.
        holder.mail = L"";
        MarkChanged(edit);
        SetDlgItemTextW(dialog, IDC_MEMBER_MAIL,
                        edit.table->GetMemberForUpdate(target, false, MemberMaskAll)->name.c_str());
        break;
    }
    case IDC_MEMBER_CLEAR_ALIAS:
        AliasHolder(edit).aliasOf = 0;
        MarkChanged(edit);
        SetDlgItemTextW(dialog, IDC_MEMBER_MAIL, L"");
        break;
    case IDC_MEMBER_BROWSE: {
        const int chosen = ChooseMemberName(*edit.table, dialog, true, edit.member ? edit.member->id : -1);
        if (chosen < 0) break;
        // From here on the dialog edits the chosen member, even if it was opened to add one: OK
        // then updates that record and adds nothing.
        edit.member = edit.table->GetMemberForUpdate(chosen, false, MemberMaskAll);
        ShowMember(dialog, edit);
        break;
    }
    case IDOK:
        if (StoreMember(dialog, edit)) EndBoardDialog(edit.board, dialog, IDOK);
        break;
    case IDC_MEMBER_HELP: ShowContextHelp(); break;
    case IDCANCEL:
        edit.result = -1;
        EndBoardDialog(edit.board, dialog, IDCANCEL);
        break;
    default: break;
    }
}

INT_PTR CALLBACK MemberProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* edit = reinterpret_cast<MemberEdit*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        edit = reinterpret_cast<MemberEdit*>(lParam);
        BecomeActiveDialog(edit->board, dialog);
        SetHelpIcon(dialog);
        SendDlgItemMessageW(dialog, IDC_MEMBER_NAME, EM_LIMITTEXT, NameChars, 0);
        SendDlgItemMessageW(dialog, IDC_MEMBER_MAIL, EM_LIMITTEXT, NameChars, 0);
        ShowMember(dialog, *edit);
        return TRUE;
    }
    if (message == WM_COMMAND && edit) {
        OnMemberCommand(dialog, *edit, LOWORD(wParam));
        return TRUE;
    }
    if (message == WM_HELP) {
        OnHelpKey();
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// The result is the id of the stored member, which after browsing may differ from the one passed
// in, or -1.
int ShowMemberDialog(MemberTable& table, MemberRecord* member, HWND parent, CIgoBoard* board, int functionMode) {
    MemberEdit edit{&table, board, functionMode, member, {}};
    // The mail field is optional; a new member starts with an empty address rather than none.
    edit.work.mail = L"";
    // Without a board the dialog is run as it is for the main board.
    RunHelpedDialog(!board || board->isMainBoard, ResourceInstance, IDD_MEMBER, parent, MemberProc,
                    reinterpret_cast<LPARAM>(&edit));
    return edit.result;
}

int ChooseMemberName(MemberTable& table, HWND parent, bool pickExisting, int excludedId) {
    NameChoice choice{&table, pickExisting, excludedId};
    RunHelpedDialog(true, ResourceInstance, IDD_MEMBER_NAME, parent, NameChoiceProc, reinterpret_cast<LPARAM>(&choice));
    return choice.result;
}
