/*
 * Runs the modal list of a group's games and carries out its commands: showing, protecting,
 * editing, copying, exporting, deleting and synchronising. A ListDialog on the caller's stack
 * holds the state; its rows vector maps each visible row to a game id, and the list control asks
 * for cell texts through it. Commands therefore collect ids first and work on those, since row
 * numbers shift with sorting and deletion. Changes in the set of rows go through FillRows or
 * OnDelete, which also tell the control the new item count. The chosen game is opened only after
 * the dialog has ended, by SwitchToChosenGame.
 */
#include "library/game_list_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "library/board_game_list.h"
#include "library/copy_move.h"
#include "library/external_sync.h"
#include "library/game_combo.h"
#include "library/game_list_rows.h"
#include "library/game_opening.h"
#include "library/game_saving.h"
#include "library/game_settings_dialog.h"
#include "library/group_combo.h"
#include "library/library_tables.h"
#include "resources/resource.h"
#include "shell/app/app_state.h"
#include "shell/board/igo_board.h"
#include "shell/files/sgf_save.h"
#include "shell/help/help_context.h"

namespace {

constexpr int DialogId = 146;
constexpr int ListId = 1005, GroupComboId = 1027, ShowButton = IDOK, CloseButton = IDCANCEL, ProtectButton = 1029,
              EditButton = 1030, CopyButton = 1031, SgfButton = 1032, DeleteButton = 1028, HelpButton = 1002;
constexpr int StringDeleteCaption = 11202, StringDeleteQuestion = 11203, StringNotFound = 11602,
              StringChoose = 18564, StringShow = 18565, StringSync = 18566, StringEdit = 18567;
// Widths in sixtieths of the list's client width. They add up to 68, so the columns together are
// wider than the list and it scrolls sideways.
constexpr int ColumnUnits[GameListColumnCount] = {18, 3, 3, 6, 6, 5, 5, 8, 6, 8};
constexpr int ColumnFormats[GameListColumnCount] = {LVCFMT_LEFT,   LVCFMT_LEFT,   LVCFMT_LEFT,   LVCFMT_LEFT,
                                                   LVCFMT_LEFT,   LVCFMT_CENTER, LVCFMT_CENTER, LVCFMT_CENTER,
                                                   LVCFMT_LEFT,   LVCFMT_LEFT};

// chosenId is the game selected last, which Show opens and Delete's enabling depends on; -1 means
// none. It is kept apart from the selection, which may cover several rows.
struct ListDialog {
    LibraryTables* library;
    CIgoBoard* board;
    GameListOptions options;
    int listCount = 0;
    int chosenId = -1;
    int selectedRows = 0;
    // The dialog's initial size, used as its smallest one. A zero width also tells the size
    // handlers that InitDialog has not finished.
    SIZE minimum = {};
    POINT listOrigin = {};
    SIZE listMargins = {};  // from the list's right and bottom edges to the dialog's
    bool resizing = false;
    std::vector<int> rows;  // the game id of each row, in the list's order
};

HWND List(HWND dialog) { return GetDlgItem(dialog, ListId); }

BoardGameList& Games(ListDialog& d) { return *d.library->games; }

bool ExternalGroup(ListDialog& d) {
    return Games(d).currentGroup && (Games(d).currentGroup->typeFlags & GroupExternal);
}

// Only the main board may change games, and not while the dialog merely serves to choose one.
bool EditingAllowed(ListDialog& d) { return d.board->isMainBoard && !d.options.chooseOnly; }

int RowOfId(const ListDialog& d, int id) {
    const auto at = std::find(d.rows.begin(), d.rows.end(), id);
    return at == d.rows.end() ? -1 : static_cast<int>(at - d.rows.begin());
}

// The ids of the selected rows, top to bottom.
std::vector<int> SelectedIds(HWND dialog, const ListDialog& d) {
    std::vector<int> ids;
    HWND list = List(dialog);
    // Starting from -1 makes the search include row 0; each found row is the start of the next
    // search. Rows beyond the vector are ignored, as the control's count can briefly be larger.
    for (int row = -1; (row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0;)
        if (row < static_cast<int>(d.rows.size())) ids.push_back(d.rows[row]);
    return ids;
}

void SetRowState(HWND list, int row, UINT state, UINT mask) {
    LVITEMW item = {};
    item.stateMask = mask;
    item.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// Selects the rows of ids (and nothing else); the chosen game's row is scrolled into view.
void SelectIds(HWND dialog, ListDialog& d, const std::vector<int>& ids) {
    HWND list = List(dialog);
    const int keep = d.chosenId;  // the selection's notifications would move it
    // Row -1 addresses all rows at once.
    SetRowState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int id : ids) {
        const int row = RowOfId(d, id);
        if (row >= 0) SetRowState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Each row selected above sent LVN_ITEMCHANGED, which set chosenId to that row's game. The
    // saved value is put back before the chosen row is focused.
    d.chosenId = keep;
    const int chosen = d.chosenId >= 0 ? RowOfId(d, d.chosenId) : -1;
    if (chosen >= 0) {
        SetRowState(list, chosen, LVIS_FOCUSED, LVIS_FOCUSED);
        SendMessageW(list, LVM_ENSUREVISIBLE, chosen, FALSE);
    }
}

void AddColumns(HWND list) {
    // Column 0 is deleted until the call fails, which empties the control whatever it held.
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {}
    RECT client;
    GetClientRect(list, &client);
    // Whole-number division: a client width of 610 gives a unit of 10, and so 180 pixels for the
    // first column.
    const int unit = client.right / 60;
    for (int i = 0; i < GameListColumnCount; ++i) {
        std::wstring title = LoadStringObject(GameListColumnTitle(i));
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = ColumnFormats[i];
        column.cx = ColumnUnits[i] * unit;
        column.pszText = title.data();
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

// Puts the rows in the order of the settings' sort column and direction (ties keep their
// order); ascending ids are the order the rows are made in.
void OrderRows(ListDialog& d) {
    const int column = Settings.gameListSortColumn;
    // FillRows has just made the rows in this order. SortRows cannot rely on that and sorts the
    // ids itself.
    if (column == 1 && Settings.gameListSortAscending) return;
    const bool ascending = Settings.gameListSortAscending != 0;
    std::vector<std::pair<int, const GameEntry*>> keyed;
    keyed.reserve(d.rows.size());
    // The entries are dereferenced in the comparison, which holds because FillRows lists only ids
    // that have an entry.
    for (int id : d.rows) keyed.emplace_back(id, Games(d).GetGameEntry(id, false));
    MemberTable& members = d.library->members;
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        // Descending order tests for a greater result instead of reversing the list, so ties keep
        // their order in both directions.
        const int order = CompareGameListRows(members, *a.second, *b.second, column);
        return ascending ? order < 0 : order > 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i) d.rows[i] = keyed[i].first;
}

void SortRows(HWND dialog, ListDialog& d) {
    // The control keeps its selection by row number, so the ids are noted before the sort and
    // selected again at their new rows.
    const std::vector<int> selected = SelectedIds(dialog, d);
    if (Settings.gameListSortColumn == 1 && Settings.gameListSortAscending) std::sort(d.rows.begin(), d.rows.end());
    else OrderRows(d);
    SelectIds(dialog, d, selected);
    InvalidateRect(List(dialog), nullptr, TRUE);
}

// The list holds no items of its own (an owner-data list): it asks for a cell's text when it
// shows the cell, so a group of two thousand games opens without making twenty thousand texts.
void FillRows(HWND dialog, ListDialog& d) {
    HWND list = List(dialog);
    d.rows.clear();
    const int last = std::min(d.listCount, GamePageCount * GamesPerPage);
    const int first = ScratchGameIsEmpty(Games(d).GetGameEntry(0, false)) ? 1 : 0;
    for (int id = first; id < last; ++id) {
        const GameEntry* entry = Games(d).GetGameEntry(id, false);
        // When a game is only to be chosen, those with a winner of 0 are left out.
        if (entry && !(d.options.chooseOnly && entry->winner == 0)) d.rows.push_back(id);
    }
    OrderRows(d);
    // The old selection belongs to row numbers that now stand for other games, so it is cleared
    // before the new count is set.
    SetRowState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list, LVM_SETITEMCOUNT, d.rows.size(), 0);
    d.selectedRows = 0;
    const int current = d.board->currentGameId;
    // If the board's game is not listed, chosenId stays as it was; OnGroupChanged, OnCopy and
    // OnSync reset it to -1 beforehand for that reason.
    if (current >= 0 && RowOfId(d, current) >= 0) {
        d.chosenId = current;
        d.selectedRows = 1;
        SelectIds(dialog, d, {current});
    }
    InvalidateRect(list, nullptr, TRUE);
}

void RefillRows(HWND dialog, ListDialog& d) {
    d.listCount = Games(d).count;
    FillRows(dialog, d);
}

void SetGroupButtons(HWND dialog, ListDialog& d) {
    const bool editing = EditingAllowed(d);
    const bool external = ExternalGroup(d);
    EnableWindow(GetDlgItem(dialog, ProtectButton), editing);
    EnableWindow(GetDlgItem(dialog, EditButton), editing);
    // An external group takes its games from a folder, so copying and SGF export are off, and the
    // Edit button becomes the synchronise button that OnCommand treats accordingly.
    EnableWindow(GetDlgItem(dialog, CopyButton), editing && !external);
    EnableWindow(GetDlgItem(dialog, SgfButton), editing && !external);
    SetDlgItemTextW(dialog, EditButton, LoadStringObject(external ? StringSync : StringEdit).c_str());
}

// Depends on the chosen game alone. In a mixed selection OnDelete still tests each game's
// protection itself.
void EnableDelete(HWND dialog, ListDialog& d) {
    const GameEntry* chosen = d.chosenId >= 0 ? Games(d).GetGameEntry(d.chosenId, false) : nullptr;
    EnableWindow(GetDlgItem(dialog, DeleteButton), EditingAllowed(d) && chosen && !chosen->isProtected);
}

void InitDialog(HWND dialog, ListDialog& d) {
    // The board is told of the dialog only when its host window is the parent; Close withdraws the
    // entry again.
    if (GetParent(dialog) == d.board->hostWindow) d.board->activeDialog = dialog;
    FillGroupCombo(*d.library, *d.board, dialog, !d.options.modeGroupsOnly, true);
    HWND list = List(dialog);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    AddColumns(list);
    if (d.listCount != 0) FillRows(dialog, d);
    SetGroupButtons(dialog, d);
    EnableDelete(dialog, d);
    const bool choose = d.options.chooseOnly || d.board->functionMode == ModeProblems;
    SetDlgItemTextW(dialog, ShowButton, LoadStringObject(choose ? StringChoose : StringShow).c_str());
    RECT window, item;
    GetWindowRect(dialog, &window);
    // Setting the minimum makes OnSize and WM_GETMINMAXINFO take effect from here on.
    d.minimum = {window.right - window.left, window.bottom - window.top};
    RECT client;
    GetClientRect(dialog, &client);
    GetWindowRect(list, &item);
    // Both corners of the rectangle are converted from screen to dialog coordinates, as OnSize
    // places the list in those.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&item), 2);
    d.listOrigin = {item.left, item.top};
    d.listMargins = {client.right - item.right, client.bottom - item.bottom};
    SendDlgItemMessageW(dialog, HelpButton, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(LoadIconW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP))));
}

// True when the dialog ends with the choice.
bool OnShow(HWND dialog, ListDialog& d) {
    // A caller that passed an output vector gets the selected ids and opens nothing here;
    // ShowGameListDialog skips the switch in that case.
    if (d.options.output) {
        d.options.output->clear();
        for (int id : SelectedIds(dialog, d))
            if (Games(d).GetGameEntry(id, true)) d.options.output->push_back(id);
        return true;
    }
    const GameEntry* entry = Games(d).GetGameEntry(d.chosenId < 0 ? -2 : d.chosenId, false);
    // A missing entry leaves the dialog open after the warning, so another game can be picked.
    if (!entry) {
        d.board->ShowWarning(LoadStringObject(StringNotFound).c_str(), d.chosenId);
        return false;
    }
    if (d.board->isMainBoard) SetMainTitle(entry->name.c_str());
    d.board->ShowGameInfo(entry);
    return true;
}

void OnGroupChanged(HWND dialog, ListDialog& d) {
    HWND combo = GetDlgItem(dialog, GroupComboId);
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    const int slot = static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, index, 0));
    // Picking the group already shown must not reload it and lose the selection.
    if (slot == d.board->currentGroup) return;
    // The group is switched first, because the combo and the rows are both filled from the
    // library's current games.
    d.board->SelectGroup(slot, true);
    d.library->FillGameCombo(*d.board);
    d.chosenId = -1;
    RefillRows(dialog, d);
    SetGroupButtons(dialog, d);
    EnableDelete(dialog, d);
}

void OnProtect(HWND dialog, ListDialog& d) {
    HWND list = List(dialog);
    for (int id : SelectedIds(dialog, d)) {
        GameEntry* entry = Games(d).GetGameEntry(id, true);
        if (!entry) continue;
        // Each game is toggled for itself: a selection with protection 1 and 0 ends as 0 and 1.
        entry->isProtected = entry->isProtected <= 0 ? 1 : 0;
        // The board keeps its own copy of the open game's protection, which has to follow.
        if (id == d.board->currentGameId && d.board->isMainBoard) d.board->gameProtected = entry->isProtected != 0;
        const int row = RowOfId(d, id);
        SendMessageW(list, LVM_REDRAWITEMS, row, row);
    }
    EnableDelete(dialog, d);
}

void OnEdit(HWND dialog, ListDialog& d) {
    bool changed = false;
    for (int id : SelectedIds(dialog, d)) {
        GameEntry* entry = Games(d).GetGameEntry(id, false);
        if (!entry) continue;
        // Leaving one game's settings without a result moves on to the next selected game rather
        // than ending the command.
        if (!ShowGameSettingsDialog(*d.library, *d.board, dialog, entry)) continue;
        if (!(entry->runtimeFlags2 & GameEntryChangedMark)) continue;
        Games(d).GetGameEntry(id, true);
        if (id == d.board->currentGameId) {
            // A count above 0 makes SwitchToChosenGame and OnSaveSgf save the open game before
            // they leave it.
            ++d.board->recordChangeCount;
            d.board->ShowGameInfo(d.board->gameEntry);
        }
        changed = true;
    }
    if (!changed) return;
    // The rows are refilled once after the loop, since an edit can move a game to another place in
    // the sort order.
    RefillRows(dialog, d);
    d.library->FillGameCombo(*d.board);
}

void OnSaveSgf(HWND dialog, ListDialog& d) {
    CIgoBoard& board = *d.board;
    // The export opens each game on the board in turn, which replaces the open record, so pending
    // changes are saved first.
    if (board.recordChangeCount > 0) d.library->SaveCurrentGameOnLeave(board);
    const int before = board.currentGameId;
    for (int id : SelectedIds(dialog, d)) {
        if (!Games(d).GetGameEntry(id, false)) continue;
        if (d.library->OpenGame(board, id)) SaveRecordAsSgf(board);
    }
    // The game that was open before the export is brought back, unless it is still there or there
    // was none.
    if (board.currentGameId != before && before >= 0) d.library->OpenGame(board, before);
}

void ClearShownGame(ListDialog& d) {
    CIgoBoard& board = *d.board;
    board.ClearKifu();
    board.SetupPosition(false);
    board.Render();
    board.UpdateKifuList();
    board.currentGameId = -1;
    board.gameEntry = nullptr;
    Games(d).currentId = -1;
    Games(d).currentEntry = nullptr;
    board.ShowGameInfo(nullptr);
    // Set to 0 last, so nothing later tries to save the record of a game that is gone.
    board.recordChangeCount = 0;
}

// The board shows the scratch game on an empty record (after the current game went).
void ShowScratchGame(ListDialog& d) {
    CIgoBoard& board = *d.board;
    // The list and the board each hold an id and an entry pointer for the open game; both pairs
    // are set together so that they agree.
    Games(d).currentId = board.currentGameId = 0;
    Games(d).currentEntry = board.gameEntry = Games(d).GetScratchGameEntry();
    board.ClearKifu();
    board.SetupPosition(false);
    board.Render();
    board.UpdateKifuList();
    board.ShowTurn(board.lastMoveOfLine + 1);
    board.ShowGameInfo(board.gameEntry);
    board.recordChangeCount = 0;
}

// The selected games go to the copy and move dialog; the list then shows the group as it is.
void OnCopy(HWND dialog, ListDialog& d) {
    const std::vector<int> ids = SelectedIds(dialog, d);
    if (ids.empty()) return;
    // A result of 0 or less leaves the list and the selection untouched.
    if (ShowCopyMoveDialog(*d.library, *d.board, d.board->currentGroup, dialog, ids) <= 0) return;
    if (d.board->currentGameId < 0) ShowScratchGame(d);
    d.chosenId = -1;
    RefillRows(dialog, d);
    EnableDelete(dialog, d);
    if (Settings.gameComboEnabled) d.library->FillGameCombo(*d.board);
}

// An external-record group is brought in step with its folder at once.
void OnSync(HWND dialog, ListDialog& d) {
    if (!SyncExternalGroupNow(*d.library, *d.board, d.board->currentGroup)) return;
    // A negative id after the merge means that the board has no open game any more, so its display
    // is emptied too.
    if (d.board->currentGameId < 0) ClearShownGame(d);
    d.chosenId = -1;
    RefillRows(dialog, d);
    EnableDelete(dialog, d);
    d.library->FillGameCombo(*d.board);
}

// From the last selected row up: a protected game is passed over without a word, every other
// is asked about by its own name, and No ends the command with the rest kept.
void OnDelete(HWND dialog, ListDialog& d) {
    // With rows 3, 5 and 8 selected and 5 protected, 8 is asked about first. Yes deletes it, 5 is
    // skipped, and No at 3 ends the loop, leaving 3 and 5 selected.
    const std::vector<int> ids = SelectedIds(dialog, d);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const int id = *it;
        const GameEntry* entry = Games(d).GetGameEntry(id, false);
        if (!entry || entry->isProtected) continue;
        if (!AskYesNoOwned(dialog, LoadStringObject(StringDeleteCaption).c_str(),
                           LoadStringObject(StringDeleteQuestion).c_str(), entry->name.c_str()))
            break;
        // The board lets go of the entry before it is deleted, or its gameEntry would point to a
        // game that no longer exists.
        if (id == d.board->currentGameId) ClearShownGame(d);
        // The row goes at once, while the control learns its new count only after the loop. Until
        // then it may ask for rows past the end, which OnCellText answers with empty text.
        d.rows.erase(d.rows.begin() + RowOfId(d, id));
        Games(d).DeleteGameEntry(id);
        if (d.selectedRows > 0) --d.selectedRows;
    }
    // What was passed over or kept by a No stays selected.
    std::vector<int> kept;
    for (int id : ids)
        if (RowOfId(d, id) >= 0) kept.push_back(id);
    SetRowState(List(dialog), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(List(dialog), LVM_SETITEMCOUNT, d.rows.size(), LVSICF_NOSCROLL);
    // With no chosen game SelectIds restores the selection without focusing a row or scrolling.
    d.chosenId = -1;
    SelectIds(dialog, d, kept);
    InvalidateRect(List(dialog), nullptr, TRUE);
    if (Settings.gameComboEnabled) d.library->FillGameCombo(*d.board);
    d.chosenId = -1;
    EnableDelete(dialog, d);
}

void OnColumnClick(HWND dialog, ListDialog& d, int column) {
    // Only a second click on the same column turns the direction round; a click on another column
    // keeps the direction in force.
    if (column == Settings.gameListSortColumn) Settings.gameListSortAscending = Settings.gameListSortAscending ? 0 : 1;
    Settings.gameListSortColumn = static_cast<int16_t>(column);
    SortRows(dialog, d);
}

void OnCellText(ListDialog& d, NMLVDISPINFOW& info) {
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
    const int row = info.item.iItem;
    const GameEntry* entry =
        row >= 0 && row < static_cast<int>(d.rows.size()) ? Games(d).GetGameEntry(d.rows[row], false) : nullptr;
    const std::wstring text =
        entry ? GameListCellText(*d.board, d.library->members, *entry, info.item.iSubItem) : std::wstring();
    // cchTextMax includes the terminating zero: with 260, at most 259 characters are copied.
    const size_t n = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
    text.copy(info.item.pszText, n);
    info.item.pszText[n] = 0;
}

INT_PTR OnNotify(HWND dialog, ListDialog& d, NMHDR& header) {
    if (header.idFrom != ListId) return FALSE;
    auto& view = reinterpret_cast<NMLISTVIEW&>(header);
    switch (header.code) {
    case LVN_GETDISPINFOW: OnCellText(d, reinterpret_cast<NMLVDISPINFOW&>(header)); break;
    case NM_CLICK:
        d.selectedRows = static_cast<int>(SendMessageW(List(dialog), LVM_GETSELECTEDCOUNT, 0, 0));
        // Showing takes one game, so several selected rows disable the button unless the caller
        // asked for a choice or for a list of ids.
        EnableWindow(GetDlgItem(dialog, ShowButton),
                     d.selectedRows <= 1 || d.options.chooseOnly || d.options.output != nullptr);
        break;
    // Posted rather than sent, so the list finishes handling the double click before the dialog
    // can close.
    case NM_DBLCLK: PostMessageW(dialog, WM_COMMAND, ShowButton, 0); break;
    case LVN_ITEMCHANGED:
        // Only a row that becomes selected changes chosenId; deselecting leaves it alone. A change
        // to all rows arrives with item -1 and is passed over.
        if ((view.uNewState & LVIS_SELECTED) && !(view.uOldState & LVIS_SELECTED) && view.iItem >= 0 &&
            view.iItem < static_cast<int>(d.rows.size())) {
            d.chosenId = d.rows[view.iItem];
            EnableDelete(dialog, d);
        }
        break;
    case LVN_COLUMNCLICK: OnColumnClick(dialog, d, view.iSubItem); break;
    default: break;
    }
    return TRUE;
}

void OnSize(HWND dialog, ListDialog& d) {
    // The first test stops a nested call, the second a WM_SIZE that comes before the margins are
    // known.
    if (d.resizing || d.minimum.cx == 0) return;
    d.resizing = true;
    RECT client;
    GetClientRect(dialog, &client);
    // The top left corner stays fixed and the other two edges keep their margins: a client width
    // of 500 with origin 10 and margin 12 gives a list 478 wide. The size never falls below 0.
    SetWindowPos(List(dialog), nullptr, d.listOrigin.x, d.listOrigin.y,
                 std::max<LONG>(0, client.right - d.listMargins.cx - d.listOrigin.x),
                 std::max<LONG>(0, client.bottom - d.listMargins.cy - d.listOrigin.y), SWP_NOZORDER | SWP_NOACTIVATE);
    d.resizing = false;
}

void Close(HWND dialog, ListDialog& d, int result) {
    if (d.board->activeDialog == dialog) d.board->activeDialog = nullptr;
    EndDialog(dialog, result);
}

INT_PTR OnCommand(HWND dialog, ListDialog& d, WPARAM wParam) {
    // Show and Close use IDOK and IDCANCEL, so Enter and Esc arrive here as well.
    switch (LOWORD(wParam)) {
    case ShowButton:
        if (OnShow(dialog, d)) Close(dialog, d, 1);
        return TRUE;
    case CloseButton: Close(dialog, d, 0); return TRUE;
    case GroupComboId:
        if (HIWORD(wParam) == CBN_SELCHANGE) OnGroupChanged(dialog, d);
        return TRUE;
    case ProtectButton: OnProtect(dialog, d); return TRUE;
    case EditButton:
        if (ExternalGroup(d)) OnSync(dialog, d);
        else OnEdit(dialog, d);
        return TRUE;
    case CopyButton: OnCopy(dialog, d); return TRUE;
    case SgfButton: OnSaveSgf(dialog, d); return TRUE;
    case DeleteButton: OnDelete(dialog, d); return TRUE;
    case HelpButton: ShowContextHelp(); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK GameListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the pointer; messages that come earlier are tested for that.
    auto* d = reinterpret_cast<ListDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitDialog(dialog, *reinterpret_cast<ListDialog*>(lParam));
        return TRUE;
    case WM_GETMINMAXINFO:
        if (d && d->minimum.cx) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {d->minimum.cx, d->minimum.cy};
        }
        return TRUE;
    case WM_SIZE:
        if (d) OnSize(dialog, *d);
        return TRUE;
    case WM_NOTIFY:
        if (!d) return FALSE;
        // The sender of a notification receives this value, not the procedure's return value,
        // which only says that the message was handled.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return OnNotify(dialog, *d, *reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND: return d ? OnCommand(dialog, *d, wParam) : FALSE;
    case WM_HELP: OnHelpKey(); return TRUE;
    default: return FALSE;
    }
}

// Opens the chosen game on the board after the dialog ended with it.
bool SwitchToChosenGame(ListDialog& d) {
    CIgoBoard& board = *d.board;
    // Opening replaces the board's record, so unsaved changes are written while the old game is
    // still current.
    if (board.recordChangeCount > 0) d.library->SaveCurrentGameOnLeave(board);
    const int id = d.chosenId;
    if (OpenGame(*d.library, board, id)) {
        // The main board's group remembers the game as its last one; other boards leave the group
        // record alone.
        if (board.isMainBoard)
            if (GroupRecord* group = d.library->registry.GetGroup(board.currentGroup, true)) group->currentGame = id;
        SelectGameInCombo(board);
        return true;
    }
    board.ShowWarning(LoadStringObject(11603).c_str(), id);
    // After a failed open neither the board nor the list may go on naming a current game.
    board.gameEntry = nullptr;
    board.currentGameId = -1;
    Games(d).currentId = -1;
    Games(d).currentEntry = nullptr;
    return false;
}

}  // namespace

bool ShowGameListDialog(LibraryTables& library, CIgoBoard& board, HWND owner, const GameListOptions& options) {
    if (!library.games) return false;
    if (board.countingMode) board.LeaveCountMode(false);
    ListDialog d{&library, &board, options, 0, -1, 0, {}, {}, {}, false, {}};
    if (d.options.output) d.options.output->clear();
    d.listCount = library.games->count;
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    const INT_PTR result = RunHelpedDialog(board.isMainBoard != 0, ResourceInstance, DialogId, owner, GameListProc,
                                           reinterpret_cast<LPARAM>(&d));
    // Written whatever way the dialog ended, so after Close the caller also receives the last
    // chosen id, or -1.
    if (options.chosenId) *options.chosenId = d.chosenId;
    bool opened = false;
    // Choosing the game that is already open does not reload it, and the function then returns
    // false.
    if (result == 1 && !options.output && d.chosenId >= 0 && d.chosenId != board.currentGameId)
        opened = SwitchToChosenGame(d);
    // The open entry may have been protected, edited or replaced in the dialog, so the board's
    // copy of the flag is taken afresh.
    if (board.isMainBoard && board.gameEntry) board.gameProtected = board.gameEntry->isProtected != 0;
    UpdateMoveToFinishedFlag(library, board);
    return opened;
}
