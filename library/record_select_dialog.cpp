/*
 * Runs the modal dialog that searches the games of the board's current group and opens a selected
 * hit straight on the board behind it. One SelectDialog on the opener's stack travels through
 * DWLP_USER to the handlers, while the filters and the sort order live in the library and so
 * outlast the dialog. Changing a player, colour or result combo only stores the filter; RunSearch
 * rebuilds the list on opening, on Search, and after a clear or a group change. Selecting a row,
 * by the user or by RunSearch itself, raises LVN_ITEMCHANGED, and that notification is what loads
 * the game. Because a load replaces the board's game, pending changes are saved before the dialog
 * appears.
 */
#include "library/record_select_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "library/game_combo.h"
#include "library/game_opening.h"
#include "library/library_tables.h"
#include "library/record_select_filter.h"
#include "resources/resource.h"
#include "shell/app/app_state.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"

namespace {

constexpr int DialogId = 256;
constexpr int GroupComboId = 1027, NameEditId = 1013, PlayerComboId = 1076, ColourComboId = 1164,
              ResultComboId = 1165, SearchButton = 3, ClearButton = 1166, ListId = 1005,
              CloseButton = IDCANCEL, CountTextId = 1036, HelpButton = 1002;
constexpr int StringLoadFailed = 11603;
constexpr int ColumnStrings[RecordSelectColumnCount] = {12000, 12003, 12004, 12005, 12007, 12008};
// Widths in fiftieths of the list's client width. These add up to 44, so the last column gets the
// remaining 6 plus whatever the division rounded off.
constexpr int ColumnUnits[RecordSelectColumnCount - 1] = {19, 6, 6, 5, 8};
constexpr int ColumnFormats[RecordSelectColumnCount] = {LVCFMT_LEFT,   LVCFMT_LEFT,   LVCFMT_LEFT,
                                                        LVCFMT_CENTER, LVCFMT_CENTER, LVCFMT_LEFT};
// Games are addressed below this id in every group.
constexpr int IdLimit = 2000;
constexpr size_t GroupItemChars = 256, CountChars = 128;

struct SelectDialog {
    LibraryTables* library;
    CIgoBoard* board;
    RecordSelectFilters* filters;
    // Game count of the current group, read on opening and again after a group change. Ids run
    // below it, so it has to be refreshed whenever the group changes.
    int listCount = 0;
    int chosenId = -1;
    int selectedRows = 0;
};

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Goes through the library on every call instead of keeping a reference, so code running after
// SelectGroup sees whatever list the library then holds.
BoardGameList& Games(SelectDialog& d) { return *d.library->games; }

const wchar_t* AllPlayersText() { return JapaneseUi ? L"＜全て＞" : L"<All>"; }

struct ComboRow {
    int value;
    const wchar_t* japanese;
    const wchar_t* english;
};
// ClearFilters goes back to the defaults by selecting index 0, so "both" here and "all" in
// ResultRows must stay the first rows.
constexpr ComboRow ColourRows[] = {
    {RecordColourBoth, L"両方", L"Both"}, {RecordColourBlack, L"黒番", L"Black"}, {RecordColourWhite, L"白番", L"White"}};
constexpr ComboRow ResultRows[] = {{RecordResultAll, L"全て", L"All"},
                                   {RecordResultJigo, L"持碁", L"Jigo"},
                                   {RecordResultWin, L"勝ち", L"Win"},
                                   {RecordResultLoss, L"負け", L"Loss"}};

int AddComboItem(HWND combo, const wchar_t* text, LPARAM data) {
    const int index = static_cast<int>(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    // A negative index means the combo refused the string; there is then no item to attach data
    // to.
    if (index >= 0) SendMessageW(combo, CB_SETITEMDATA, index, data);
    return index;
}

// Selects the item whose data is value (none when there is no such item); false then.
bool SelectComboData(HWND combo, LPARAM value) {
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == value) {
            SendMessageW(combo, CB_SETCURSEL, i, 0);
            return true;
        }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return false;
}

// Returns the data of the selected item, not its position. CB_GETCURSEL answers a negative value
// when nothing is selected, and the caller's fallback is used then.
int SelectedComboData(HWND combo, int fallback) {
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? fallback : static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, index, 0));
}

template <size_t N>
void FillFixedCombo(HWND combo, const ComboRow (&rows)[N], int selected) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const ComboRow& row : rows) AddComboItem(combo, JapaneseUi ? row.japanese : row.english, row.value);
    SelectComboData(combo, selected);
}

// The first id the search and the player counts look at: the scratch game only when it holds
// something.
int FirstId(SelectDialog& d) { return ScratchGameIsEmpty(Games(d).GetGameEntry(0, false)) ? 1 : 0; }

// Exclusive upper bound for the id loops: with 150 games the last id tried is 149, with 2500 it is
// 1999.
int LastId(SelectDialog& d) { return std::min(d.listCount, IdLimit); }

// The record-viewing groups; the current group is selected when it is one of them.
void FillGroups(HWND dialog, SelectDialog& d) {
    HWND combo = Item(dialog, GroupComboId);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    GroupRegistry& registry = d.library->registry;
    for (int slot = 0; slot < registry.slotCount && slot < GroupSlots; ++slot) {
        const GroupRecord* group = registry.slots[slot].get();
        // Empty slots and groups of other kinds are passed over, so a combo position can differ
        // from the slot number; the slot is therefore kept as item data.
        if (!group || !(group->typeFlags & GroupViewing)) continue;
        // Slots count from 0 but are shown from 1: slot 4 appears as "G5: name".
        const std::wstring text = FormatText(GroupItemChars - 1, L"G%d: %s", slot + 1, group->name.c_str());
        const int index = AddComboItem(combo, text.c_str(), slot);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not set off OnGroupChanged while the
        // combo is being filled.
        if (slot == d.board->currentGroup) SendMessageW(combo, CB_SETCURSEL, index, 0);
    }
}

// The players of the listed games, by name, after "all players"; the remembered player is
// selected when he is among them.
void FillPlayers(HWND dialog, SelectDialog& d) {
    MemberTable& members = d.library->members;
    // Rounds the member count up to a multiple of 128, with at least one block: nextId 300 gives
    // 427 / 128 = 3 blocks, or 384 counters, and nextId 0 still gives 128.
    const int capacity = (std::max(members.nextId, 1) + 127) / 128 * 128;
    std::vector<uint16_t> counts(static_cast<size_t>(capacity), 0);
    const auto countPlayer = [&](int id) {
        // Member ids outside the table are ignored. The counter stops at 65535 because wrapping
        // round to 0 would make a frequent player look absent and drop him from the combo.
        if (id >= 0 && id < capacity && counts[id] < 0xFFFF) ++counts[id];
    };
    for (int id = FirstId(d); id < LastId(d); ++id)
        if (const GameEntry* entry = Games(d).GetGameEntry(id, false)) {
            countPlayer(entry->blackMember);
            countPlayer(entry->whiteMember);
        }
    std::vector<std::pair<std::wstring, int>> players;
    for (int id = 0; id < capacity; ++id) {
        if (counts[id] == 0) continue;
        const MemberRecord* member = members.GetMemberForUpdate(id, false, MemberMaskAll);
        // A member without a record keeps his place under an empty name, which sorts ahead of the
        // other names.
        players.emplace_back(member ? member->name : std::wstring(), id);
    }
    // Names compare by character code, not by locale. The vector was built in id order and the
    // sort is stable, so players of the same name stay in id order.
    std::stable_sort(players.begin(), players.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    HWND combo = Item(dialog, PlayerComboId);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // -1 is the player filter's value for "all players", the same one ClearFilters stores.
    AddComboItem(combo, AllPlayersText(), -1);
    for (const auto& [name, id] : players) AddComboItem(combo, name.c_str(), id);
    if (!SelectComboData(combo, d.filters->player)) SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// Sets the widths from the client area at the time of the call. With a client width of 520 a unit
// is 10 pixels, the fixed columns use 440 and the last one gets 80.
void AddColumns(HWND list) {
    RECT client;
    GetClientRect(list, &client);
    const int unit = client.right / 50;
    int used = 0;
    for (int i = 0; i < RecordSelectColumnCount; ++i) {
        std::wstring title = LoadStringObject(ColumnStrings[i]);
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = ColumnFormats[i];
        column.cx = i < RecordSelectColumnCount - 1 ? ColumnUnits[i] * unit : std::max(0, static_cast<int>(client.right) - used);
        column.pszText = title.data();
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        used += column.cx;
    }
}

void AddRow(HWND list, SelectDialog& d, const GameEntry& entry) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // The current row count as the index appends the row; SortRows establishes the order
    // afterwards.
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    std::wstring text = RecordSelectCellText(*d.board, d.library->members, entry, 0);
    item.pszText = text.data();
    // The game id is the row's only link to its game. Sorting, finding the current row and opening
    // a hit all rely on it, since row numbers change with each sort.
    item.lParam = entry.id;
    const int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) return;
    for (int column = 1; column < RecordSelectColumnCount; ++column) {
        std::wstring cell = RecordSelectCellText(*d.board, d.library->members, entry, column);
        // LVM_SETITEMTEXTW takes just the subitem and the text from the structure, so no mask is
        // needed.
        LVITEMW sub = {};
        sub.iSubItem = column;
        sub.pszText = cell.data();
        SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
    }
}

// The list view hands over the lParam values of two rows, which are game ids, not row numbers.
// Descending order negates the result, so rows that compare equal stay equal either way.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM param) {
    SelectDialog& d = *reinterpret_cast<SelectDialog*>(param);
    const GameEntry* first = Games(d).GetGameEntry(static_cast<int>(a), false);
    const GameEntry* second = Games(d).GetGameEntry(static_cast<int>(b), false);
    if (!first || !second) return 0;
    const int order = CompareRecordSelectRows(d.library->members, *first, *second, d.filters->sortColumn);
    return d.filters->ascending ? order : -order;
}

void SortRows(HWND dialog, SelectDialog& d) {
    SendMessageW(Item(dialog, ListId), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&d), reinterpret_cast<LPARAM>(CompareRows));
}

int RowOfId(HWND list, int id) {
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = id;
    // Starting at -1 searches from the first row; the answer is -1 when the game is not listed,
    // for example because the filters excluded it.
    return static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

std::wstring ReadNameField(HWND dialog) {
    HWND edit = Item(dialog, NameEditId);
    const int length = GetWindowTextLengthW(edit);
    // One extra character leaves room for the terminator that GetWindowTextW writes.
    std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
    const int read = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
    // Cut to the number of characters really copied, because GetWindowTextLengthW may report more
    // than the text has. An empty field gives an empty string.
    text.resize(static_cast<size_t>(std::max(read, 0)));
    return text;
}

// Lists every game of the group that passes the filters, says how many, and selects the
// current game's row (which opens it again).
void RunSearch(HWND dialog, SelectDialog& d) {
    HWND list = Item(dialog, ListId);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // The name is picked up only here, whereas the combos store their filter as they change.
    // Whatever should be searched for must therefore be in the edit field before this call.
    d.filters->namePart = ReadNameField(dialog);
    // Redrawing is off while rows are added and sorted, so the list is not repainted for each one;
    // it has to be turned on again on every path below.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (int id = FirstId(d); id < LastId(d); ++id) {
        const GameEntry* entry = Games(d).GetGameEntry(id, false);
        if (entry && RecordPassesFilters(*entry, *d.filters)) AddRow(list, d, *entry);
    }
    // Sorted before the current row is selected, so that it is scrolled to where it ends up.
    SortRows(dialog, d);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const std::wstring count =
        FormatText(CountChars - 1, JapaneseUi ? L"%d 件見付かりました。" : L"%d found.", rows);
    SetDlgItemTextW(dialog, CountTextId, count.c_str());
    // With no hits the board is left showing what it showed before.
    if (rows == 0) return;
    d.selectedRows = 0;
    // -1 after a group change or a failed load; no row is selected then, and so no game is opened.
    const int current = d.board->currentGameId;
    const int row = current >= 0 ? RowOfId(list, current) : -1;
    if (row < 0) return;
    LVITEMW state = {};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    // The list view sends LVN_ITEMCHANGED from within this call, so OpenHit has already run when
    // it returns.
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
    d.selectedRows = 1;
}

// Resets controls and stored filters side by side, because setting a combo by message sends no
// CBN_SELCHANGE that would update the filter. The edit field must be emptied before RunSearch,
// which reads the name back from it. Group and sort order are left alone.
void ClearFilters(HWND dialog, SelectDialog& d) {
    d.filters->namePart.clear();
    SetDlgItemTextW(dialog, NameEditId, L"");
    d.filters->player = -1;
    SendDlgItemMessageW(dialog, PlayerComboId, CB_SETCURSEL, 0, 0);
    d.filters->colour = RecordColourBoth;
    d.filters->result = RecordResultAll;
    SendDlgItemMessageW(dialog, ColourComboId, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageW(dialog, ResultComboId, CB_SETCURSEL, 0, 0);
    RunSearch(dialog, d);
}

// Only clears and redraws the board. Which game counts as current is left to the callers, which
// reset the ids and entry pointers themselves.
void ShowEmptyBoard(CIgoBoard& board) {
    board.ClearKifu();
    board.SetupPosition(false);
    board.Render();
    board.UpdateKifuList();
}

// A hit was selected: its game replaces the board's (saved when the dialog opened).
void OpenHit(SelectDialog& d, int id) {
    CIgoBoard& board = *d.board;
    d.chosenId = id;
    board.currentGameId = id;
    if (!LoadGame(*d.library, board, id)) {
        board.ShowWarning(LoadStringObject(StringLoadFailed).c_str(), id);
        ShowEmptyBoard(board);
        // The board and the game list each keep a current game; both are reset so that neither
        // goes on naming the record that failed to load.
        board.currentGameId = -1;
        board.gameEntry = nullptr;
        Games(d).currentId = -1;
        Games(d).currentEntry = nullptr;
        return;
    }
    board.lastMoveOfLine = board.mainSequence->LastNumber();
    board.shownMove = -1;
    board.SetupPosition(false);
    board.Render();
    board.UpdateKifuList();
    // The turn shown is that of the move after the last: if LastNumber() gave 120, ShowTurn gets
    // 121.
    board.ShowTurn(board.lastMoveOfLine + 1);
    if (board.isMainBoard && board.gameEntry) SetMainTitle(board.gameEntry->name.c_str());
    board.ShowGameInfo(board.gameEntry);
    SelectGameInCombo(board);
}

// Another group: it becomes the board's (its last game opened), and the board is left without
// a current game until a hit is chosen; the filters start afresh.
void OnGroupChanged(HWND dialog, SelectDialog& d) {
    const int slot = SelectedComboData(Item(dialog, GroupComboId), -1);
    if (slot < 0) return;
    CIgoBoard& board = *d.board;
    board.SelectGroup(slot, true);
    // Must follow SelectGroup, since only then does the list describe the new group; the player
    // combo and the search below both depend on this count.
    d.listCount = Games(d).count;
    SendDlgItemMessageW(dialog, ListId, LVM_DELETEALLITEMS, 0, 0);
    // The group's last game is shown empty rather than as a game the board no longer names.
    ShowEmptyBoard(board);
    board.ShowGameInfo(nullptr);
    // Cleared before the search at the end, which would otherwise look for this id among the new
    // group's rows and open it.
    board.currentGameId = -1;
    board.gameEntry = nullptr;
    Games(d).currentId = -1;
    Games(d).currentEntry = nullptr;
    d.chosenId = -1;
    d.library->FillGameCombo(board);
    // Has to come before the clear command, which selects the first item of the player combo and
    // so needs the new list in place.
    FillPlayers(dialog, d);
    // Sent, not posted: ClearFilters and its search have finished when this function returns.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ClearButton, BN_CLICKED), reinterpret_cast<LPARAM>(Item(dialog, ClearButton)));
}

void InitDialog(HWND dialog, SelectDialog& d) {
    // Registered only when the dialog belongs to the board's host window. Close clears the entry
    // only if it still names this dialog, so another dialog's registration is not wiped.
    if (GetParent(dialog) == d.board->hostWindow) d.board->activeDialog = dialog;
    FillGroups(dialog, d);
    // Puts the remembered name back before RunSearch reads the field; without this the search
    // would overwrite the stored name with an empty one.
    SetDlgItemTextW(dialog, NameEditId, d.filters->namePart.c_str());
    FillPlayers(dialog, d);
    FillFixedCombo(Item(dialog, ColourComboId), ColourRows, d.filters->colour);
    FillFixedCombo(Item(dialog, ResultComboId), ResultRows, d.filters->result);
    HWND list = Item(dialog, ListId);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // The columns must exist before the search fills in the cells of each row.
    AddColumns(list);
    RunSearch(dialog, d);
    SendDlgItemMessageW(dialog, HelpButton, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(LoadIconW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP))));
}

void Close(HWND dialog, SelectDialog& d) {
    if (d.board->activeDialog == dialog) d.board->activeDialog = nullptr;
    EndDialog(dialog, 1);
}

INT_PTR OnCommand(HWND dialog, SelectDialog& d, WPARAM wParam) {
    const int id = LOWORD(wParam);
    // Combos also send commands for focus, opening and closing the list; these are accepted
    // without effect, and only a changed selection counts.
    const bool selectionChanged = HIWORD(wParam) == CBN_SELCHANGE;
    switch (id) {
    case GroupComboId:
        if (selectionChanged) OnGroupChanged(dialog, d);
        return TRUE;
    case PlayerComboId:
        if (selectionChanged) d.filters->player = SelectedComboData(Item(dialog, id), -1);
        return TRUE;
    case ColourComboId:
        if (selectionChanged) d.filters->colour = SelectedComboData(Item(dialog, id), RecordColourBoth);
        return TRUE;
    case ResultComboId:
        if (selectionChanged) d.filters->result = SelectedComboData(Item(dialog, id), RecordResultAll);
        return TRUE;
    case ClearButton: ClearFilters(dialog, d); return TRUE;
    case SearchButton: RunSearch(dialog, d); return TRUE;
    // The id is IDCANCEL, so Esc and the title bar's close button arrive here as well.
    case CloseButton: Close(dialog, d); return TRUE;
    case HelpButton: ShowContextHelp(); return TRUE;
    default: return FALSE;
    }
}

void OnNotify(HWND dialog, SelectDialog& d, NMHDR& header) {
    if (header.idFrom != ListId) return;
    auto& view = reinterpret_cast<NMLISTVIEW&>(header);
    switch (header.code) {
    case LVN_ITEMCHANGED:
        // Acts only on the step from unselected to selected. Moving from row 3 to row 7 also
        // reports row 3 losing its selection and focus changes, and none of those may load a game.
        if ((view.uChanged & LVIF_STATE) && (view.uNewState & LVIS_SELECTED) && !(view.uOldState & LVIS_SELECTED) &&
            view.iItem >= 0 && view.lParam >= 0)
            OpenHit(d, static_cast<int>(view.lParam));
        break;
    // Posted, so that the dialog closes after the list view has finished handling the double
    // click, not from inside its notification.
    case NM_DBLCLK: PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(CloseButton, BN_CLICKED), 0); break;
    case LVN_COLUMNCLICK:
        // A second click on the same column reverses the order; a click on another column keeps
        // the present direction and changes only the key.
        if (view.iSubItem == d.filters->sortColumn) d.filters->ascending = !d.filters->ascending;
        d.filters->sortColumn = view.iSubItem;
        SortRows(dialog, d);
        break;
    default: break;
    }
}

INT_PTR CALLBACK RecordSelectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored it. Dialogs receive messages before that one, hence the
    // checks below.
    auto* d = reinterpret_cast<SelectDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        // Stored before InitDialog runs, because the first search selects a row and the resulting
        // WM_NOTIFY needs the pointer to open the game.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitDialog(dialog, *reinterpret_cast<SelectDialog*>(lParam));
        return TRUE;
    case WM_NOTIFY:
        if (d) OnNotify(dialog, *d, *reinterpret_cast<NMHDR*>(lParam));
        return d != nullptr;
    case WM_COMMAND: return d ? OnCommand(dialog, *d, wParam) : FALSE;
    case WM_HELP: OnHelpKey(); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

void ShowRecordSelectDialog(LibraryTables& library, CIgoBoard& board, HWND owner) {
    if (!library.games) return;
    // The first search already reloads the current game from the library if it is among the hits,
    // so unsaved moves would be lost without this.
    if (board.recordChangeCount > 0) library.SaveCurrentGameOnLeave(board);
    // May live on the stack, as the dialog is modal and has ended before this function returns.
    // The filters are the library's own, which is why they are still set at the next opening.
    SelectDialog d{&library, &board, &library.recordSelect};
    d.listCount = library.games->count;
    // The list view class must be registered before the dialog is created, or creating a template
    // that contains one fails.
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    RunHelpedDialog(board.isMainBoard != 0, ResourceInstance, DialogId, owner, RecordSelectProc,
                    reinterpret_cast<LPARAM>(&d));
    // Takes over the protection flag of the game now on the board; after a group change with no
    // hit chosen there is no entry, and the flag stays as it was.
    if (board.isMainBoard && board.gameEntry) board.gameProtected = board.gameEntry->isProtected != 0;
}
