// The result list dialog (185): the result groups, the records of the shown group with the
// player filter, the tally and the details, and the commands on groups and records.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "library/member_table.h"
#include "library/result_dialog_rows.h"
#include "library/result_log.h"
#include "library/result_log_host.h"
#include "resources/resource.h"
#include "shell/help/help_context.h"

namespace {

// The six column titles are read as StringFirstColumn + column, 18507 to 18512, so these ids must
// stay consecutive and in column order.
constexpr int StringCaption = 18502, StringFirstColumn = 18507, StringAllPlayers = 18513, StringNewGroup = 18514,
              StringDeleteGroup = 18515, StringAdd = 18516, StringCancel = 18517, StringNoGroupName = 18518,
              StringSameGroupName = 18519, StringDeleteGroupQuestion = 18520, StringDeleteRecordQuestion = 18521;
constexpr int GroupNameChars = 99;
constexpr int Columns = 6;

// The state of one run of the dialog. It lives on the stack of ShowListDialog, and the window
// keeps a pointer to it; the groups, records and sort order belong to the log.
struct ListDialog {
    CGameResultLog* log;
    HWND dialog = nullptr;
    HWND view = nullptr;
    int playerFilter = -1;  // -1 all players, else an index into the log's player names
};

// One list dialog at a time; the sort callback reaches the log through it.
ListDialog* Shown = nullptr;

std::wstring Text(int id) { return LoadStringObject(id); }

// The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
void Warn(int textId) { ShowMessage(Text(StringCaption).c_str(), L"%s", Text(textId).c_str()); }

bool Ask(int textId) { return AskYesNo(Text(StringCaption).c_str(), L"%s", Text(textId).c_str()); }

int RowCount(HWND view) { return static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0)); }

// Each row carries the slot of its record as item data. Sorting and filtering make row numbers
// differ from slots, so go through this to reach a record; -1 means there is no such row.
int RowSlot(HWND view, int row) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return SendMessageW(view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? static_cast<int>(item.lParam) : -1;
}

int SelectedCount(HWND view) { return static_cast<int>(SendMessageW(view, LVM_GETSELECTEDCOUNT, 0, 0)); }

bool RowSelected(HWND view, int row) {
    return (SendMessageW(view, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// Null means no filter, also when the index no longer fits the name list. The pointer leads into
// that list and must not be kept across a rebuild of it.
const std::wstring* FilterName(const ListDialog& list) {
    const auto& names = list.log->playerNames;
    return list.playerFilter >= 0 && list.playerFilter < static_cast<int>(names.size()) ? &names[list.playerFilter]
                                                                                        : nullptr;
}

// Five columns get fixed shares of the width in fortieths and the last takes the rest, including
// what rounding cut off. A client width of 420 leaves 400, a unit of 10 and columns of 50, 100,
// 70, 70, 50 and 60.
void AddColumns(HWND view) {
    RECT client = {};
    GetClientRect(view, &client);
    const int width = client.right - client.left - 20;
    const double unit = width / 40.0;
    const double shares[Columns - 1] = {5, 10, 7, 7, 5};
    int used = 0;
    for (int c = 0; c < Columns; ++c) {
        const std::wstring title = Text(StringFirstColumn + c);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = c < Columns - 1 ? static_cast<int>(shares[c] * unit) : width - used;
        column.pszText = const_cast<wchar_t*>(title.c_str());
        used += column.cx;
        SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
}

// Refills the group combo and also settles which group is current, so currentSlot must hold the
// wanted slot beforehand. With groups in slots 0, 2 and 5, a current slot of 3 moves on to 5.
void FillGroupCombo(ListDialog& list) {
    CGameResultLog& log = *list.log;
    HWND combo = GetDlgItem(list.dialog, IDC_RESULT_GROUPS);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int chosen = -1, chosenSlot = -1, firstSlot = -1, lastIndex = -1, lastSlot = -1;
    for (int slot = 0; slot < log.slotCount; ++slot) {
        const ResultGroup* group = log.groups[slot].get();
        if (!group) continue;
        const int index = static_cast<int>(
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(group->name.c_str())));
        // Empty slots are skipped, so a combo index is not a slot; the slot travels as item data.
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), slot);
        if (firstSlot < 0) firstSlot = slot;
        lastIndex = index;
        lastSlot = slot;
        // The shown group, or the next one above it when it is gone.
        if (chosen < 0 && log.currentSlot >= 0 && slot >= log.currentSlot) {
            chosen = index;
            chosenSlot = slot;
        }
    }
    // With no group current yet, the last one in slot order is taken.
    if (log.currentSlot < 0 && lastIndex >= 0) {
        chosen = lastIndex;
        chosenSlot = lastSlot;
    }
    // The current slot lies above all groups, so the choice falls back to the first.
    if (chosen < 0 && firstSlot >= 0) {
        chosen = 0;
        chosenSlot = firstSlot;
    }
    // With no groups at all both values are still -1: the combo shows no selection and no group is
    // made current.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    log.SetCurrentGroup(chosenSlot);
}

// The item data is the value playerFilter takes: -1 for the first entry, else the index in the
// name list. Setting the selection from code sends no CBN_SELCHANGE, so the filter itself is not
// changed here.
void FillPlayerCombo(ListDialog& list) {
    HWND combo = GetDlgItem(list.dialog, IDC_RESULT_PLAYER);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const std::wstring all = Text(StringAllPlayers);
    LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(all.c_str()));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(-1));
    const auto& names = list.log->playerNames;
    for (size_t i = 0; i < names.size(); ++i) {
        index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].c_str()));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(i));
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// The list view hands over the item data of two rows, here their slots, which are looked up in the
// current group. A slot without a record counts as equal to the other.
int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM) {
    if (!Shown) return 0;
    const CGameResultLog& log = *Shown->log;
    const ResultRecord* a = log.CurrentGroupRecord(static_cast<int>(first));
    const ResultRecord* b = log.CurrentGroupRecord(static_cast<int>(second));
    if (!a || !b) return 0;
    return CompareResultRecords(*a, *b, log.sortColumn, log.sortAscending != 0);
}

void SortRows(ListDialog& list) { SendMessageW(list.view, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(CompareRows)); }

// Rebuilds the rows from the current group and brings the current record in line with them. The
// row of currentRecordSlot is selected, or the first listed row when that slot is negative.
void FillRecordList(ListDialog& list) {
    CGameResultLog& log = *list.log;
    SendMessageW(list.view, LVM_DELETEALLITEMS, 0, 0);
    if (!log.currentGroup) return;
    const std::wstring* player = FilterName(list);
    int selectedRow = -1;
    ResultGroup& group = *log.currentGroup;
    // The rows are drawn once, when they all stand sorted.
    SendMessageW(list.view, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list.view, LVM_SETITEMCOUNT, static_cast<WPARAM>(group.recordCount), 0);
    // Unloaded records give an empty list, and slots from ResultListedSlots on are not shown.
    for (int slot = 0; group.recordsLoaded && slot < group.recordCount && slot < ResultListedSlots; ++slot) {
        const ResultRecord* r = group.records[slot].get();
        if (!r) continue;
        // The filtered player may stand on either side of the record.
        if (player && r->playerB != *player && r->playerA != *player) continue;
        const int row = AppendResultRow(list.view, *r);
        if (selectedRow < 0 && row >= 0 && (slot == log.currentRecordSlot || log.currentRecordSlot < 0)) selectedRow = row;
    }
    if (selectedRow >= 0) {
        // Set before the selection, because selecting the row sends LVN_ITEMCHANGED at once and
        // its handler reads the log.
        log.currentRecordSlot = RowSlot(list.view, selectedRow);
        log.currentRecord = log.CurrentGroupRecord(log.currentRecordSlot);
        SelectOnlyResultRow(list.view, selectedRow);
    } else {
        // No row was picked, for instance because the filter hides the current record. The record
        // stays current if it still exists; otherwise the slot is cleared with it.
        log.currentRecord = log.CurrentGroupRecord(log.currentRecordSlot);
        if (!log.currentRecord) log.currentRecordSlot = -1;
    }
    if (RowCount(list.view) > 1) SortRows(list);
    // Sorting has moved the rows, so selectedRow may be out of date and the selected row is looked
    // up again.
    const LRESULT selected = SendMessageW(list.view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (selected >= 0) SendMessageW(list.view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), FALSE);
    SendMessageW(list.view, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on does not paint what changed meanwhile, so the whole list is
    // invalidated.
    InvalidateRect(list.view, nullptr, TRUE);
}

// Derives each button's state from the log alone, so it can be called after any change. Call it
// once the current group and record are settled.
void UpdateListButtons(ListDialog& list) {
    CGameResultLog& log = *list.log;
    HWND d = list.dialog;
    const bool group = log.currentGroup != nullptr;
    EnableWindow(GetDlgItem(d, IDC_RESULT_ADD_GROUP), log.GroupCount() < ResultGroupSlots);
    // In new-group mode this button serves as Cancel, so it must work even when there is no group.
    EnableWindow(GetDlgItem(d, IDC_RESULT_DELETE_GROUP), group || log.newGroupMode);
    EnableWindow(GetDlgItem(d, IDC_RESULT_ADD), group);
    EnableWindow(GetDlgItem(d, IDC_RESULT_EDIT), group && log.currentRecordSlot >= 0);
    EnableWindow(GetDlgItem(d, IDC_RESULT_DELETE), group && log.currentRecordSlot >= 0);
    EnableWindow(GetDlgItem(d, IDC_RESULT_EXPORT), group && log.currentGroup->recordsLoaded);
    const bool reachable = group && log.currentRecord && log.host && log.host->CanShowGame(*log.currentRecord);
    EnableWindow(GetDlgItem(d, IDC_RESULT_SHOW_GAME), reachable);
}

// Counts the listed rows, so the player filter applies through the list. Call it after the rows
// have been filled.
void UpdateTally(ListDialog& list) {
    HWND d = list.dialog;
    CGameResultLog& log = *list.log;
    if (!log.currentGroup) {
        for (int id : {IDC_RESULT_WINS, IDC_RESULT_LOSSES, IDC_RESULT_JIGO}) SetDlgItemTextW(d, id, L"");
        return;
    }
    const std::wstring* player = FilterName(list);
    // One selected row is the usual state and does not narrow the tally; from two on, only the
    // selected rows count.
    const bool onlySelected = SelectedCount(list.view) > 1;
    unsigned wins = 0, losses = 0, jigo = 0;
    for (int row = 0; row < RowCount(list.view); ++row) {
        if (onlySelected && !RowSelected(list.view, row)) continue;
        const ResultRecord* r = log.CurrentGroupRecord(RowSlot(list.view, row));
        if (!r) continue;
        // Without a filter the tally is Black's.
        const int side = player ? r->colourOfB : 1;
        const bool playerIsA = player && r->playerA == *player;
        // When the filtered player is playerA the counters swap. With colourOfB 1 and winner 1,
        // playerB has won, so a filter on playerA adds a loss.
        if (r->winner == side) (playerIsA ? losses : wins) += 1;
        else if (r->winner == 3) ++jigo;
        else (playerIsA ? wins : losses) += 1;
    }
    SetDlgItemInt(d, IDC_RESULT_WINS, wins, FALSE);
    SetDlgItemInt(d, IDC_RESULT_LOSSES, losses, FALSE);
    SetDlgItemInt(d, IDC_RESULT_JIGO, jigo, FALSE);
}

// Without a current group or record every field is emptied, so no details of an earlier record
// remain.
void ShowRecordDetails(ListDialog& list) {
    HWND d = list.dialog;
    const ResultRecord* r = list.log->currentGroup ? list.log->currentRecord : nullptr;
    SetDlgItemTextW(d, IDC_RESULT_END_DATE, r ? ResultDateText(r->endDate).c_str() : L"");
    SetDlgItemTextW(d, IDC_RESULT_PLACE_TEXT, r ? r->place.value_or(L"").c_str() : L"");
    // The stored group counts from 0 and is shown from 1: 0 reads "G1".
    SetDlgItemTextW(d, IDC_RESULT_GROUP_TEXT, r ? FormatText(16, L"G%d", r->libraryGroup + 1).c_str() : L"");
    SetDlgItemTextW(d, IDC_RESULT_GAME_NAME, r ? r->gameName.value_or(L"").c_str() : L"");
    SetDlgItemTextW(d, IDC_RESULT_IMPRESSIONS, r ? r->impressions.value_or(L"").c_str() : L"");
}

// The shown group changed: its records, the filter, the rows and the name lists afresh.
void ShowGroupAfresh(ListDialog& list) {
    CGameResultLog& log = *list.log;
    // The rows of the old group still stand in the list here, but they hold slots rather than
    // pointers, and FillRecordList removes them before it adds new ones.
    log.FreeRecords(-1);
    log.LoadRecords(log.currentSlot, 0);
    // The index belongs to the old group's names, which are rebuilt only further down. Left in
    // place, it would filter the new rows by an old name.
    list.playerFilter = -1;
    FillRecordList(list);
    ShowRecordDetails(list);
    UpdateListButtons(list);
    log.BuildNameLists();
    FillPlayerCombo(list);
    UpdateTally(list);
}

// The group comes first, since filling its combo decides whose records are loaded. The list needs
// its columns before rows are added, and the tally and details need the rows.
void InitListDialog(ListDialog& list) {
    CGameResultLog& log = *list.log;
    log.newGroupMode = 0;
    FillGroupCombo(list);
    list.view = GetDlgItem(list.dialog, IDC_RESULT_LIST);
    AddColumns(list.view);
    // Looks for the user's own member record and stops at the first. A record counts only if it
    // carries the id that was asked for.
    if (log.host)
        for (int id = 1; id <= 255; ++id) {
            const MemberRecord* m = log.host->GetMember(id, MemberMaskAll);
            if (m && m->id == id && m->type == MemberSelf) {
                SelfMemberName = m->name;
                break;
            }
        }
    if (log.currentGroup) {
        log.LoadRecords(log.currentSlot, 0);
        log.BuildNameLists();
        FillPlayerCombo(list);
    }
    // Mask and value are the same bit, so other extended styles stay as they are.
    SendMessageW(list.view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    list.playerFilter = -1;
    FillRecordList(list);
    UpdateListButtons(list);
    UpdateTally(list);
    ShowRecordDetails(list);
}

// The two group buttons change roles: New becomes Add and Delete becomes Cancel, while the name
// field takes the place of the combo. Their enabled state is not touched, so UpdateListButtons has
// to follow.
void SetNewGroupMode(ListDialog& list, bool on) {
    HWND d = list.dialog;
    list.log->newGroupMode = on ? 1 : 0;
    SetDlgItemTextW(d, IDC_RESULT_ADD_GROUP, Text(on ? StringAdd : StringNewGroup).c_str());
    SetDlgItemTextW(d, IDC_RESULT_DELETE_GROUP, Text(on ? StringCancel : StringDeleteGroup).c_str());
    ShowWindow(GetDlgItem(d, IDC_RESULT_GROUPS), on ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(d, IDC_RESULT_NEW_GROUP), on ? SW_SHOW : SW_HIDE);
    if (on) SetFocus(GetDlgItem(d, IDC_RESULT_NEW_GROUP));
}

// Handles both clicks of the same button: the first opens the name field, the second creates the
// group. A missing name or a declined question leaves the field open with its text.
void OnAddGroup(ListDialog& list) {
    CGameResultLog& log = *list.log;
    if (!log.newGroupMode) {
        SetNewGroupMode(list, true);
        UpdateListButtons(list);
        return;
    }
    const std::wstring name = ResultControlText(list.dialog, IDC_RESULT_NEW_GROUP, GroupNameChars);
    if (name.empty()) {
        Warn(StringNoGroupName);
        return;
    }
    bool taken = false;
    for (const auto& group : log.groups) taken = taken || (group && group->name == name);
    // Equal names are allowed once confirmed, as groups are told apart by slot.
    if (taken && !Ask(StringSameGroupName)) return;
    // Checked before leaving the mode and before AddGroup, whose result is used without a test.
    if (log.GroupCount() >= ResultGroupSlots) return;
    SetNewGroupMode(list, false);
    ResultGroup* group = log.AddGroup();
    group->name = name;
    ++group->changes;
    // FillGroupCombo then finds exactly this slot and makes the new group current.
    log.currentSlot = group->number;
    FillGroupCombo(list);
    ShowGroupAfresh(list);
}

// In new-group mode this click only cancels the entry and deletes nothing.
void OnDeleteGroup(ListDialog& list) {
    CGameResultLog& log = *list.log;
    if (log.newGroupMode) {
        SetNewGroupMode(list, false);
        UpdateListButtons(list);
        return;
    }
    if (!log.currentGroup || !Ask(StringDeleteGroupQuestion)) return;
    // Kept apart because the current slot moves on below, while the file and the search still need
    // the old one.
    const int deleted = log.currentSlot;
    log.DeleteGroup(deleted);
    DeleteFileW(log.RecordListPath(deleted).c_str());
    int next = -1;
    // The next group above takes over, else the nearest below. With groups 0, 2 and 5, deleting 2
    // shows 5 and deleting 5 shows 2.
    for (int slot = deleted + 1; slot < log.slotCount && next < 0; ++slot)
        if (log.groups[slot]) next = slot;
    for (int slot = ResultGroupSlots - 1; slot >= 0 && next < 0; --slot)
        if (log.groups[slot]) next = slot;
    // Cleared before anything is redrawn, so that no details are read from a record of the deleted
    // group.
    log.currentRecordSlot = -1;
    log.currentRecord = nullptr;
    log.SetCurrentGroup(next);
    FillGroupCombo(list);
    // With no group left there are no records to load, so the controls are emptied directly.
    if (next < 0) {
        SendMessageW(list.view, LVM_DELETEALLITEMS, 0, 0);
        ShowRecordDetails(list);
        UpdateListButtons(list);
        UpdateTally(list);
        return;
    }
    ShowGroupAfresh(list);
}

// A negative slot means that no new row is to be added. Otherwise the row is appended at the end,
// whatever the sort order.
void OnAddRecord(ListDialog& list) {
    CGameResultLog& log = *list.log;
    const int slot = log.EditRecord(true, list.dialog);
    if (slot >= 0) {
        if (const ResultRecord* r = log.CurrentGroupRecord(slot)) {
            const int row = AppendResultRow(list.view, *r);
            // Selecting the row sends LVN_ITEMCHANGED, whose handler makes the record current and
            // updates the buttons; the calls below rely on that.
            SelectOnlyResultRow(list.view, row);
        }
        UpdateTally(list);
        ShowRecordDetails(list);
    }
    // Runs after a cancel as well.
    log.BuildNameLists();
    FillPlayerCombo(list);
}

void OnEditRecord(ListDialog& list) {
    if (list.log->EditRecord(false, list.dialog) < 0) return;
    // An edit can change the sort position or whether the player filter still matches, so the list
    // is refilled instead of rewriting one row.
    FillRecordList(list);
    UpdateTally(list);
    ShowRecordDetails(list);
}

// Deletes the selected records and then picks a neighbour as current. The rows stay in the list
// until the refill, so row numbers hold during the loop.
void OnDeleteRecords(ListDialog& list) {
    CGameResultLog& log = *list.log;
    if (!log.currentGroup || !Ask(StringDeleteRecordQuestion)) return;
    if (SelectedCount(list.view) > 1) {
        for (int row = RowCount(list.view) - 1; row >= 0; --row) {
            if (!RowSelected(list.view, row)) continue;
            // Going upwards, this ends as the slot of the topmost selected row, where the search
            // for the next record starts.
            log.currentRecordSlot = RowSlot(list.view, row);
            log.DeleteRecord(log.currentRecordSlot);
        }
    } else {
        log.DeleteRecord(log.currentRecordSlot);
    }
    const ResultGroup& group = *log.currentGroup;
    int next = -1;
    // The next occupied slot above is preferred, then the highest one left. With slots 0 to 4
    // filled, deleting 2 leads to 3, and deleting 4 leads to 3 too. The search follows slots, not
    // the shown order.
    for (int slot = log.currentRecordSlot + 1; slot < group.recordCount && next < 0; ++slot)
        if (group.records[slot]) next = slot;
    for (int slot = group.recordCount - 1; slot >= 0 && next < 0; --slot)
        if (group.records[slot]) next = slot;
    log.currentRecordSlot = next;
    log.currentRecord = log.CurrentGroupRecord(next);
    FillRecordList(list);
    UpdateTally(list);
    ShowRecordDetails(list);
    // Needed even though a selection updates the buttons: when the list ends up empty, no row is
    // selected and no notification arrives.
    UpdateListButtons(list);
}

// The slots in display order, so an export follows both the filter and the sorting on screen.
std::vector<int> ListedSlots(const ListDialog& list) {
    std::vector<int> slots;
    for (int row = 0; row < RowCount(list.view); ++row) slots.push_back(RowSlot(list.view, row));
    return slots;
}

void OnGroupChosen(ListDialog& list) {
    HWND combo = GetDlgItem(list.dialog, IDC_RESULT_GROUPS);
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    const int slot = static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    // Choosing the shown group again keeps its filter and current record.
    if (slot == list.log->currentSlot) return;
    list.log->SetCurrentGroup(slot);
    // A slot number means nothing in another group; -1 makes FillRecordList select the first row.
    list.log->currentRecordSlot = -1;
    ShowGroupAfresh(list);
}

void OnPlayerChosen(ListDialog& list) {
    HWND combo = GetDlgItem(list.dialog, IDC_RESULT_PLAYER);
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    // The "all players" entry carries -1, which comes back as the value for no filter.
    list.playerFilter = static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    FillRecordList(list);
    UpdateTally(list);
    ShowRecordDetails(list);
}

void OnShowGame(ListDialog& list) {
    CGameResultLog& log = *list.log;
    // Tested again here because a double click posts this command even while the button is
    // disabled.
    if (log.currentGroup && log.currentRecord && log.host) log.host->ShowGame(*log.currentRecord);
}

// The host is told to drop the dialog while its window still exists. EndDialog only marks it for
// closing, and it goes away after the dialog procedure returns.
void CloseList(ListDialog& list, INT_PTR result) {
    if (list.log->host) list.log->host->SetActiveDialog(nullptr);
    EndDialog(list.dialog, result);
}

// Combo notifications other than a changed selection count as handled but do nothing; an unknown
// id returns false and is left to the dialog manager.
bool OnListCommand(ListDialog& list, int id, int code) {
    switch (id) {
    case IDC_RESULT_GROUPS: if (code == CBN_SELCHANGE) OnGroupChosen(list); break;
    case IDC_RESULT_PLAYER: if (code == CBN_SELCHANGE) OnPlayerChosen(list); break;
    case IDC_RESULT_ADD_GROUP: OnAddGroup(list); break;
    case IDC_RESULT_DELETE_GROUP: OnDeleteGroup(list); break;
    case IDC_RESULT_ADD: OnAddRecord(list); break;
    case IDC_RESULT_EDIT: OnEditRecord(list); break;
    case IDC_RESULT_DELETE: OnDeleteRecords(list); break;
    case IDC_RESULT_EXPORT: list.log->ExportCsv(list.dialog, ListedSlots(list)); break;
    case IDC_RESULT_SHOW_GAME: OnShowGame(list); break;
    case IDC_RESULT_HELP: ShowContextHelp(); break;
    case IDOK: CloseList(list, 1); break;
    case IDCANCEL: CloseList(list, 0); break;
    default: return false;
    }
    return true;
}

void OnListNotify(ListDialog& list, const NMHDR& header) {
    if (header.idFrom != IDC_RESULT_LIST) return;
    CGameResultLog& log = *list.log;
    switch (header.code) {
    // A click can change how many rows are selected, which decides whether the tally covers all
    // rows or only those.
    case NM_CLICK: UpdateTally(list); break;
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only a row that becomes selected counts. Deselecting leaves the current record alone, so
        // the details do not flicker to empty between two rows.
        if (!(change.uChanged & LVIF_STATE) || !(change.uNewState & LVIS_SELECTED) ||
            (change.uOldState & LVIS_SELECTED))
            break;
        log.currentRecordSlot = static_cast<int>(change.lParam);
        log.currentRecord = log.CurrentGroupRecord(log.currentRecordSlot);
        ShowRecordDetails(list);
        UpdateListButtons(list);
        break;
    }
    // Posted rather than called, so the list view finishes its own handling of the double click
    // first.
    case NM_DBLCLK: PostMessageW(list.dialog, WM_COMMAND, IDC_RESULT_SHOW_GAME, 0); break;
    case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
        // A second click on the same column reverses the order; another column keeps the present
        // direction. Both values sit in the log and so outlast the dialog.
        if (column == log.sortColumn) log.sortAscending = log.sortAscending ? 0 : 1;
        else log.sortColumn = column;
        SortRows(list);
        break;
    }
    default: break;
    }
}

INT_PTR CALLBACK ListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer; messages that arrive earlier must not use
    // it.
    auto* list = reinterpret_cast<ListDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        list = reinterpret_cast<ListDialog*>(lParam);
        list->dialog = dialog;
        // The dialog is reported only when the host's window owns it. The last test keeps two null
        // windows from passing as a match.
        if (list->log->host && GetParent(dialog) == list->log->host->HostWindow() && GetParent(dialog))
            list->log->host->SetActiveDialog(dialog);
        InitListDialog(*list);
        SetResultHelpIcon(dialog);
        return TRUE;
    case WM_COMMAND:
        return list && OnListCommand(*list, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
        if (list) OnListNotify(*list, *reinterpret_cast<const NMHDR*>(lParam));
        return FALSE;
    case WM_HELP:
        OnHelpKey();
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// The start date is the item itself and the other five cells are subitems 1 to 5, in the order of
// the column titles. A failed insert returns the negative index before any cell is written.
int AppendResultRow(HWND view, const ResultRecord& record) {
    const std::wstring date = ResultDateText(record.startDate);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = RowCount(view);
    item.pszText = const_cast<wchar_t*>(date.c_str());
    item.lParam = record.slot;
    const int row = static_cast<int>(SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) return row;
    const std::wstring cells[] = {record.gameName.value_or(L""), BlackNameOf(record), WhiteNameOf(record),
                                  HandicapTextOf(record), ResultTextOf(record)};
    for (int c = 0; c < 5; ++c) {
        LVITEMW cell = {};
        cell.iSubItem = c + 1;
        cell.pszText = const_cast<wchar_t*>(cells[c].c_str());
        SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    }
    return row;
}

// Index -1 addresses every row, which clears the old selection in one call. A negative row
// therefore leaves nothing selected.
void SelectOnlyResultRow(HWND view, int row) {
    LVITEMW clear = {};
    clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    if (row < 0) return;
    LVITEMW state = {};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    SendMessageW(view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

std::wstring ResultControlText(HWND dialog, int id, int maxChars) {
    // One more character for the terminating null: a limit of 99 needs a buffer of 100. The resize
    // below drops the null and the unused rest.
    std::wstring text(static_cast<size_t>(maxChars) + 1, L'\0');
    const int length = GetDlgItemTextW(dialog, id, text.data(), maxChars + 1);
    text.resize(static_cast<size_t>(length < 0 ? 0 : length));
    return text;
}

void SetResultHelpIcon(HWND dialog) {
    HICON icon = static_cast<HICON>(
        LoadImageW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP), IMAGE_ICON, 16, 16, LR_SHARED));
    HWND button = GetDlgItem(dialog, IDC_RESULT_HELP);
    if (!icon || !button) return;
    // The button draws an image only with the BS_ICON style, so the style is set before the image.
    SetWindowLongPtrW(button, GWL_STYLE, GetWindowLongPtrW(button, GWL_STYLE) | BS_ICON);
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

// Runs the dialog modally, which is why its state can be a local. Changes to the group list are
// saved after it closes, and the loaded records are released last.
void CGameResultLog::ShowListDialog() {
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&classes);
    ListDialog list{this};
    // The earlier value is put back afterwards, so a nested run does not leave the sort callback
    // pointing at a state that is gone.
    ListDialog* previous = Shown;
    Shown = &list;
    RunHelpedDialog(host ? host->IsMainBoard() : true, ResourceInstance, IDD_RESULT_LIST, MainWindow, ListProc,
                    reinterpret_cast<LPARAM>(&list));
    Shown = previous;
    if (groupListChanges > 0) SaveGroupList();
    FreeRecords(-1);
}
