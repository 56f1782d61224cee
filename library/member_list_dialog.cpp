// The member list dialog (147): its rows, the column sort and the add, edit and delete buttons.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "library/member_dialogs.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"

namespace {

// The string ids run on without a gap: titles are 12401 to 12405, type names start at 12406. One
// more column would therefore read the first type name as its title.
constexpr int Columns = 5;
constexpr int StringFirstColumn = 12401, StringFirstTypeName = 12406;

// Lives on the stack of ShowMemberListDialog for as long as the dialog runs, and the dialog
// procedure reaches it through DWLP_USER. The two selection fields follow the control through
// TakeSelection.
struct MemberList {
    MemberTable* table;
    CIgoBoard* board;
    int functionMode;
    HWND view = nullptr;
    // The member id, taken from the row's lParam. It stays right when a sort moves the row, while
    // selectedRow has to be read again.
    int selectedId = -1;
    int selectedRow = -1;
};

// Maps the type value to a string offset; a type that matches none of the three gets the first
// name. An external member gives index 3, so string 12409.
std::wstring TypeName(int16_t type) {
    const int index = type == MemberSelf ? 1 : type == MemberOpponent ? 2 : type == MemberExternal ? 3 : 0;
    return LoadStringObject(StringFirstTypeName + index);
}

// Column 3: an alias's original name (empty when that is no listed member), else the address.
std::wstring SecondText(MemberTable& table, const MemberRecord& m) {
    // MemberHasType has to be asked first: for a missing or external original GetMemberForUpdate
    // would hand back member 0, and its name would appear here as the alias's original.
    if (m.aliasOf != 0)
        return table.MemberHasType(m.aliasOf, MemberMaskNotExternal)
                   ? table.GetMemberForUpdate(m.aliasOf, false, MemberMaskNotExternal)->name
                   : L"";
    return m.mail ? *m.mail : L"<NULL>";
}

// LVM_SETITEMTEXTW takes the row in wParam and only the column and text from the item. The control
// copies the text, so a temporary string is enough, and the const_cast is harmless because nothing
// is written through it.
void SetCell(HWND view, int row, int column, const std::wstring& text) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Rewrites all the cells, the name included, because an edit may have changed it. The row's lParam
// is left alone, so the row must already belong to this member.
void WriteRow(MemberList& list, int row, const MemberRecord& m) {
    SetCell(list.view, row, 0, m.name);
    SetCell(list.view, row, 1, FormatText(16, L"%5d", m.id));
    SetCell(list.view, row, 2, TypeName(m.type));
    SetCell(list.view, row, 3, SecondText(*list.table, m));
    // Padded with blanks, not zeros: 5 March 2024 shows as "2024/ 3/ 5". CompareMembers sorts by
    // the numbers, not by this text.
    SetCell(list.view, row, 4, FormatText(32, L"%4d/%2d/%2d", m.registered.year, m.registered.month,
                                          m.registered.day));
}

// Stores the member id as the row's lParam, which TakeSelection and CompareMembers depend on. The
// other cells go to the row the control reports, and a failed insert (-1) writes none.
int InsertRow(MemberList& list, int at, const MemberRecord& m) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = at;
    item.pszText = const_cast<wchar_t*>(m.name.c_str());
    item.lParam = m.id;
    const int row = static_cast<int>(SendMessageW(list.view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row >= 0) WriteRow(list, row, m);
    return row;
}

// The first four columns take 35 fortieths of the client width and the last one takes what is
// left, rounding losses included. At 400 pixels the unit is 10, the widths are 130, 30, 40 and
// 150, and the last column gets 50.
void AddColumns(HWND view) {
    RECT client = {};
    GetClientRect(view, &client);
    const double unit = (client.right - client.left) / 40.0;
    const double shares[Columns - 1] = {13, 3, 4, 15};
    int used = 0;
    for (int c = 0; c < Columns; ++c) {
        const std::wstring title = LoadStringObject(StringFirstColumn + c);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = c < Columns - 1 ? static_cast<int>(shares[c] * unit) : (client.right - client.left) - used;
        column.pszText = const_cast<wchar_t*>(title.c_str());
        used += column.cx;
        SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
}

// Every listed member at the top in id order, so that the list starts with the newest.
void FillRows(MemberList& list) {
    MemberTable& table = *list.table;
    for (int id = 1; id < table.nextId && id < 32768; ++id)
        if (table.MemberHasType(id, MemberMaskNotExternal))
            InsertRow(list, 0, *table.GetMemberForUpdate(id, false, MemberMaskNotExternal));
}

// Reduces a difference or a string comparison to -1, 0 or 1, so that CompareMembers can negate it
// without overflow.
int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// LVM_SORTITEMS passes the lParam values of two rows, here member ids, and the list as data. The
// lookups are not for update, so sorting does not mark the table as changed.
int CALLBACK CompareMembers(LPARAM first, LPARAM second, LPARAM data) {
    auto& list = *reinterpret_cast<MemberList*>(data);
    MemberTable& table = *list.table;
    const MemberRecord& a = *table.GetMemberForUpdate(static_cast<int>(first), false, MemberMaskNotExternal);
    const MemberRecord& b = *table.GetMemberForUpdate(static_cast<int>(second), false, MemberMaskNotExternal);
    int result = 0;
    switch (table.sortColumn) {
    case 0: result = Sign(a.name.compare(b.name)); break;
    case 1: result = Sign(a.id - b.id); break;
    // Orders by the stored type value, not by the type name shown in the cell.
    case 2: result = Sign(a.type - b.type); break;
    case 3: result = Sign(SecondText(table, a).compare(SecondText(table, b))); break;
    default:
        // Month and day count only when the larger unit is equal: 2023/12/31 comes before 2024/1/1
        // on the year alone.
        result = Sign(a.registered.year - b.registered.year);
        if (result == 0) result = Sign(a.registered.month - b.registered.month);
        if (result == 0) result = Sign(a.registered.day - b.registered.day);
        break;
    }
    return table.sortAscending ? result : -result;
}

// Column and direction are kept in the table, so they outlast this dialog. A click on the current
// column flips the direction; a click on another column keeps the direction and changes only the
// column.
void SortByColumn(MemberList& list, int column) {
    MemberTable& table = *list.table;
    if (column == table.sortColumn) table.sortAscending = table.sortAscending ? 0 : 1;
    else table.sortColumn = column;
    SendMessageW(list.view, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&list), reinterpret_cast<LPARAM>(CompareMembers));
    // The selected item keeps its selection but may have moved. Without this, edit and delete
    // would act on the row's old position.
    list.selectedRow = static_cast<int>(SendMessageW(list.view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Changes only the control. The LVN_ITEMCHANGED it causes runs TakeSelection, which then fills
// selectedId and selectedRow.
void SelectRow(MemberList& list, int row) {
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list.view, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    SendMessageW(list.view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Asks the control instead of reading the notification, since a change of selection is reported
// for the row that loses it as well as for the one that gains it. With no row selected both fields
// become -1.
void TakeSelection(MemberList& list) {
    const int row = static_cast<int>(SendMessageW(list.view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    list.selectedRow = row;
    list.selectedId = -1;
    if (row < 0) return;
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (SendMessageW(list.view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) list.selectedId = static_cast<int>(item.lParam);
}

void AddMemberRow(HWND dialog, MemberList& list) {
    const int id = ShowMemberDialog(*list.table, nullptr, dialog, nullptr, list.functionMode);
    // A negative id means the dialog was cancelled. A new member of external type stays in the
    // table but gets no row.
    if (id < 0 || !list.table->MemberHasType(id, MemberMaskNotExternal)) return;
    // The count is the index after the last row, so a new member is appended whatever the current
    // sort, until the next column click.
    const int count = static_cast<int>(SendMessageW(list.view, LVM_GETITEMCOUNT, 0, 0));
    const int row = InsertRow(list, count, *list.table->GetMemberForUpdate(id, false, MemberMaskNotExternal));
    if (row >= 0) SelectRow(list, row);
}

void EditMemberRow(HWND dialog, MemberList& list) {
    if (list.selectedId < 0 || list.selectedRow < 0) return;
    // Fetched for update so that the page is already marked for saving when the dialog writes into
    // the record.
    MemberRecord* member = list.table->GetMemberForUpdate(list.selectedId, true, MemberMaskAll);
    // An id without a member yields member 0; comparing the ids keeps that fallback record from
    // being edited in its place.
    if (!member || member->id != list.selectedId) return;
    if (ShowMemberDialog(*list.table, member, dialog, nullptr, list.functionMode) >= 0)
        WriteRow(list, list.selectedRow, *member);
}

void DeleteMemberRow(MemberList& list) {
    if (list.selectedId < 0 || list.selectedRow < 0) return;
    const bool yes = JapaneseUi ? AskYesNo(L"対局メンバー", L"選択中の対局メンバーを削除して良いですか？")
                                : AskYesNo(L"Members", L"Delete the selected member?");
    if (!yes) return;
    // Copied before the row goes: a selection notification sent during the removal would run
    // TakeSelection and replace selectedId.
    const int id = list.selectedId;
    SendMessageW(list.view, LVM_DELETEITEM, static_cast<WPARAM>(list.selectedRow), 0);
    list.table->DeleteMember(id);
    list.selectedId = list.selectedRow = -1;
}

void InitList(HWND dialog, MemberList& list) {
    list.view = GetDlgItem(dialog, IDC_MEMBER_LIST);
    SendMessageW(list.view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    AddColumns(list.view);
    if (list.table->count > 0) FillRows(list);
    // LR_SHARED leaves the icon to the system, so nothing here destroys it.
    HICON icon = static_cast<HICON>(
        LoadImageW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP), IMAGE_ICON, 16, 16, LR_SHARED));
    if (HWND help = GetDlgItem(dialog, IDC_MEMBER_HELP); help && icon) {
        SetWindowLongPtrW(help, GWL_STYLE, GetWindowLongPtrW(help, GWL_STYLE) | BS_ICON);
        SendMessageW(help, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    }
}

// A double click posts the edit command instead of calling EditMemberRow, so the modal dialog
// opens only after the list view has finished its notification. The cast for a column click works
// because NMLISTVIEW begins with the NMHDR.
INT_PTR OnListNotify(HWND dialog, MemberList& list, const NMHDR& header) {
    if (header.idFrom != IDC_MEMBER_LIST) return FALSE;
    if (header.code == LVN_ITEMCHANGED) TakeSelection(list);
    else if (header.code == NM_DBLCLK && list.selectedId >= 0) PostMessageW(dialog, WM_COMMAND, IDC_MEMBER_EDIT, 0);
    else if (header.code == LVN_COLUMNCLICK) SortByColumn(list, reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
    return TRUE;
}

INT_PTR CALLBACK MemberListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* list = reinterpret_cast<MemberList*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        // Set before InitList, whose inserts already send WM_NOTIFY messages back to this
        // procedure.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        list = reinterpret_cast<MemberList*>(lParam);
        if (list->board && GetParent(dialog) == list->board->hostWindow) list->board->activeDialog = dialog;
        InitList(dialog, *list);
        return TRUE;
    }
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, while no list is attached yet.
    if (!list) return FALSE;
    if (message == WM_NOTIFY) return OnListNotify(dialog, *list, *reinterpret_cast<const NMHDR*>(lParam));
    if (message == WM_HELP) {
        OnHelpKey();
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_MEMBER_ADD: AddMemberRow(dialog, *list); break;
    case IDC_MEMBER_EDIT: EditMemberRow(dialog, *list); break;
    case IDC_MEMBER_DELETE: DeleteMemberRow(*list); break;
    case IDC_MEMBER_HELP: ShowContextHelp(); break;
    case IDOK:
    case IDCANCEL:
        // OK and Cancel end alike, since adds, edits and deletes have already reached the table.
        // The board's pointer is cleared only if it still names this dialog.
        if (list->board && list->board->activeDialog == dialog) list->board->activeDialog = nullptr;
        EndDialog(dialog, IDOK);
        break;
    default: break;
    }
    return TRUE;
}

}  // namespace

void ShowMemberListDialog(MemberTable& table, HWND parent, CIgoBoard* board, int functionMode) {
    MemberList list{&table, board, functionMode};
    RunHelpedDialog(!board || board->isMainBoard, ResourceInstance, IDD_MEMBER_LIST, parent,
                    MemberListProc, reinterpret_cast<LPARAM>(&list));
}
