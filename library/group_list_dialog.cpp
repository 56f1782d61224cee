/*
 * Runs a modal list of the library's groups and lets the user add, edit and delete them. The
 * dialog procedure gets a ListState from its caller, keeps it in DWLP_USER and hands it to one
 * handler per button or notification. ListState.rows links list rows to registry slots, so each
 * change to the list view needs the matching change in rows. Selecting a row sets the slot and row
 * that Edit and Delete work on. Adding and editing are passed to the group settings dialog, and
 * the affected row is then written again from the registry.
 */
#include "library/group_list_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "library/group_settings_dialog.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"

namespace {

constexpr int DialogId = 152;
constexpr int ListId = 1027, AddButton = 1, EditButton = 1030, DeleteButton = 1028, CloseButton = 2;
constexpr int StringGroupName = 12300, StringNumber = 12301, StringGames = 18311, StringType = 18312,
              StringHasGames = 11402, StringCannotDelete = 11403, StringCaption = 18309, StringDeleteQuestion = 18310;
// The type names are consecutive strings in the order of TypeOrder: GroupPlay has index 2 there,
// so its name is string 18315. Reordering the table means reordering the strings.
constexpr int StringFirstTypeName = 18313;
constexpr uint32_t TypeOrder[] = {GroupMail, GroupMailFinished, GroupPlay, GroupPlayFinished, GroupProblems,
                                  GroupViewing, GroupExternal};

// Lives on the stack of RunGroupListDialog while the modal dialog runs. selectedSlot and
// selectedRow are set and cleared together; -1 in both means no selection.
struct ListState {
    LibraryTables* library;
    CIgoBoard* board;
    std::vector<int> rows;  // row -> group slot
    int selectedSlot = -1;
    int selectedRow = -1;
};

void SetItem(HWND list, int row, int column, const std::wstring& text) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

// Writes all four columns of a row. With insert the row is created first, since the other columns
// are subitems and need an existing item; without it column 0 is overwritten in place.
void WriteRow(HWND list, int row, const GroupRecord& group, bool insert) {
    std::wstring number = FormatText(16, L"%5d", group.number + 1);
    if (insert) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = number.data();
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    } else {
        SetItem(list, row, 0, number);
    }
    // A negative numberOfGames has no count to show and appears as a dash.
    SetItem(list, row, 1, group.numberOfGames < 0 ? std::wstring(L"－") : FormatText(16, L"%5d", group.numberOfGames));
    SetItem(list, row, 2, group.name);
    SetItem(list, row, 3, GroupTypeNames(group));
}

void AddColumns(HWND list) {
    RECT client;
    GetClientRect(list, &client);
    const int width = client.right;
    // The two number columns take a tenth of the width each and the two text columns share the
    // rest: a width of 400 gives 40, 40, 160 and 160.
    const int narrow = static_cast<int>(2 * (width / 20.0));
    const int wide = (width - 2 * narrow) / 2;
    const int titles[] = {StringNumber, StringGames, StringGroupName, StringType};
    for (int i = 0; i < 4; ++i) {
        std::wstring title = LoadStringObject(titles[i]);
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = LVCFMT_CENTER;
        column.cx = i < 2 ? narrow : wide;
        column.pszText = title.data();
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

void InitDialog(HWND dialog, ListState& state) {
    // The board learns of the dialog only when its host window is the parent; the close button
    // clears the pointer again before the dialog ends.
    if (GetParent(dialog) == state.board->hostWindow) state.board->activeDialog = dialog;
    HWND list = GetDlgItem(dialog, ListId);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    AddColumns(list);
    GroupRegistry& registry = state.library->registry;
    for (int slot = 0; slot < registry.slotCount; ++slot) {
        if (!registry.slots[slot]) continue;
        // The size of rows before the push is the index of the next list row, which keeps both in
        // step. Empty slots get no row, so row and slot can differ.
        WriteRow(list, static_cast<int>(state.rows.size()), *registry.slots[slot], true);
        state.rows.push_back(slot);
    }
    EnableWindow(GetDlgItem(dialog, DeleteButton), FALSE);
    EnableWindow(GetDlgItem(dialog, EditButton), FALSE);
}

// A group may go when it holds no game and is not the one shown.
bool Deletable(ListState& state, int slot) {
    const GroupRecord* group = state.library->registry.GetGroup(slot, false);
    // The count is compared as a signed number, so a negative one also passes as no games.
    return group && slot != state.board->currentGroup && static_cast<int32_t>(group->gameCount) <= 0;
}

void OnSelect(HWND dialog, ListState& state, int row) {
    if (row < 0 || row >= static_cast<int>(state.rows.size())) return;
    state.selectedRow = row;
    state.selectedSlot = state.rows[row];
    const bool deletable = Deletable(state, state.selectedSlot);
    // Delete follows the test, while Edit is enabled for every valid row. When deletion is
    // refused, the status text gives the reason.
    EnableWindow(GetDlgItem(dialog, DeleteButton), deletable);
    if (deletable) state.board->ClearStatusText();
    else state.board->SetStatusText(L"%s", LoadStringObject(StringCannotDelete).c_str());
    EnableWindow(GetDlgItem(dialog, EditButton), TRUE);
}

void OnAdd(HWND dialog, ListState& state) {
    const int slot = ShowGroupSettingsDialog(*state.library, *state.board, -1, dialog);
    if (slot >= 0) {
        const GroupRecord* group = state.library->registry.GetGroup(slot, true);
        if (group) {
            // The new row goes to the end even when the group filled a gap among the slots, so the
            // list need not be in slot order.
            WriteRow(GetDlgItem(dialog, ListId), static_cast<int>(state.rows.size()), *group, true);
            state.rows.push_back(slot);
        }
    }
    state.board->ClearStatusText();
}

void OnEdit(HWND dialog, ListState& state) {
    if (state.selectedSlot < 0) return;
    // A negative result means that nothing was stored, so the row stays as it is. Otherwise the
    // row is rewritten in place.
    if (ShowGroupSettingsDialog(*state.library, *state.board, state.selectedSlot, dialog) >= 0)
        if (const GroupRecord* group = state.library->registry.GetGroup(state.selectedSlot, true))
            WriteRow(GetDlgItem(dialog, ListId), state.selectedRow, *group, false);
    state.board->ClearStatusText();
}

void OnDelete(HWND dialog, ListState& state) {
    if (state.selectedSlot < 0) return;
    // Tested again here, since the button's state dates from the last selection.
    if (!Deletable(state, state.selectedSlot)) {
        state.board->SetStatusText(LoadStringObject(StringHasGames).c_str(), state.selectedSlot + 1);
        return;
    }
    if (!AskYesNoOwned(dialog, LoadStringObject(StringCaption).c_str(), L"%s",
                       LoadStringObject(StringDeleteQuestion).c_str()))
        return;
    // The list row and its entry in rows must go together, or later rows would point to wrong
    // slots: rows {0, 1, 4} without row 1 becomes {0, 4}. The selection is reset last because each
    // step before it still uses it.
    SendDlgItemMessageW(dialog, ListId, LVM_DELETEITEM, state.selectedRow, 0);
    state.rows.erase(state.rows.begin() + state.selectedRow);
    state.library->registry.DeleteGroup(state.library->folder(), state.selectedSlot);
    state.selectedSlot = state.selectedRow = -1;
    EnableWindow(GetDlgItem(dialog, DeleteButton), FALSE);
    EnableWindow(GetDlgItem(dialog, EditButton), FALSE);
}

INT_PTR OnNotify(HWND dialog, ListState& state, const NMHDR& header) {
    if (header.idFrom != ListId) return FALSE;
    // The header is the first member of the list view structures, so the cast reaches iItem for
    // both codes handled below.
    const auto& view = reinterpret_cast<const NMLISTVIEW&>(header);
    // Reacts only when a row goes from unselected to selected. A row losing its selection leaves
    // the remembered slot and row as they were.
    if (header.code == LVN_ITEMCHANGED && (view.uNewState & LVIS_SELECTED) && !(view.uOldState & LVIS_SELECTED))
        OnSelect(dialog, state, view.iItem);
    // Posted rather than called, so the settings dialog opens after this notification has
    // returned. A double click beside the rows has item -1 and is ignored.
    if (header.code == NM_DBLCLK && view.iItem >= 0) PostMessageW(dialog, WM_COMMAND, EditButton, 0);
    return TRUE;
}

INT_PTR CALLBACK GroupListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, so messages that arrive earlier must not
    // use it.
    auto* state = reinterpret_cast<ListState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitDialog(dialog, *reinterpret_cast<ListState*>(lParam));
        return TRUE;
    case WM_NOTIFY:
        return state ? OnNotify(dialog, *state, *reinterpret_cast<const NMHDR*>(lParam)) : FALSE;
    case WM_COMMAND:
        if (!state) return FALSE;
        switch (LOWORD(wParam)) {
        case AddButton: OnAdd(dialog, *state); return TRUE;
        case EditButton: OnEdit(dialog, *state); return TRUE;
        case DeleteButton: OnDelete(dialog, *state); return TRUE;
        // This id equals IDCANCEL, so the Esc key ends here too.
        case CloseButton:
            state->board->ClearStatusText();
            if (state->board->activeDialog == dialog) state->board->activeDialog = nullptr;
            EndDialog(dialog, 0);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

std::wstring GroupTypeNames(const GroupRecord& group) {
    std::wstring names;
    for (int i = 0; i < 7; ++i) {
        if (!(group.typeFlags & TypeOrder[i])) continue;
        if (!names.empty()) names += L", ";
        names += LoadStringObject(StringFirstTypeName + i);
    }
    return names.substr(0, 128);
}

void RunGroupListDialog(LibraryTables& library, CIgoBoard& board) {
    ListState state{&library, &board, {}};
    DialogBoxParamW(ResourceInstance, MAKEINTRESOURCEW(DialogId), MainWindow ? MainWindow : board.hostWindow,
                    GroupListProc, reinterpret_cast<LPARAM>(&state));
}
