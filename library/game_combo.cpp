/*
 * Decides which games the combo lists and in what order, then puts them there. FillGameCombo takes
 * the ids from GameComboOrder, adds one row per game with the id as the row's item data, and ends
 * with SelectGameInCombo, which finds the open game's row by that same item data. The id is the
 * only link between a row and its game, so row numbers need not match ids.
 */
#include "library/game_combo.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "core/storage/settings_record.h"
#include "library/board_game_list.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"

namespace {

constexpr int ComboId = 1161;

bool NewestFirst(int functionMode) {
    return functionMode == ModeMail || functionMode == ModeMailFinished || functionMode == ModePlay ||
           functionMode == ModePlayFinished;
}

// A correspondence game is dated by its last activity, any other by its start; both reduce to
// one key so that games of different types still fall into one consistent order.
std::array<int, 6> DateKey(const GameEntry& entry) {
    // The arrays compare element by element, year first, so 2020-03-05 ranks above 2020-02-28. A
    // start date supplies no minutes or seconds here, and an undated game gives zeros and comes
    // last.
    if (entry.gameType == 1)
        return {entry.activityTime.year, entry.activityTime.month, entry.activityTime.day, entry.activityTime.hour,
                entry.activityTime.minute, entry.activityTime.second};
    return {entry.startDate.year, entry.startDate.month, entry.startDate.day, entry.startDate.hour, 0, 0};
}

}  // namespace

// A missing entry counts as empty, so GameComboOrder then starts at id 1.
bool ScratchGameIsEmpty(const GameEntry* entry) {
    return !entry || (entry->blackMember == 0 && entry->whiteMember == 0 && entry->startDate.year == 0);
}

std::vector<int> GameComboOrder(BoardGameList& games, int functionMode) {
    std::vector<GameEntry*> entries;
    entries.reserve(games.count);
    const int first = ScratchGameIsEmpty(games.GetGameEntry(0, false)) ? 1 : 0;
    for (int id = first; id < games.count; ++id)
        if (GameEntry* entry = games.GetGameEntry(id, false)) entries.push_back(entry);
    if (NewestFirst(functionMode)) {
        // The sort is stable: games with equal keys stay in ascending id order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const GameEntry* a, const GameEntry* b) { return DateKey(*a) > DateKey(*b); });
    } else {
        // Names compare by character code, so "B" comes before "a".
        std::stable_sort(entries.begin(), entries.end(),
                         [](const GameEntry* a, const GameEntry* b) { return a->name < b->name; });
    }
    std::vector<int> ids;
    ids.reserve(entries.size());
    for (const GameEntry* entry : entries) ids.push_back(entry->id);
    return ids;
}

void FillGameCombo(LibraryTables& library, CIgoBoard& board) {
    if (!board.subButtonBox || board.functionMode == ModeBook || !library.games) return;
    HWND combo = GetDlgItem(board.subButtonBox, ComboId);
    if (!combo) return;
    SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int id : GameComboOrder(*library.games, board.functionMode)) {
        const GameEntry* entry = library.games->GetGameEntry(id, false);
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->name.c_str()));
        // The row is addressed by the index the combo returned, since a sorting combo box may
        // insert anywhere. A negative index means nothing was added.
        if (index >= 0) SendMessageW(combo, CB_SETITEMDATA, index, id);
    }
    SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    SelectGameInCombo(board);
}

// The row is found by the game's id: names that begin alike ("対局", "対局(1)") would pick the
// first of them by text.
void SelectGameInCombo(CIgoBoard& board) {
    if (!board.subButtonBox || !board.gameEntry || !Settings.gameComboEnabled) return;
    HWND combo = GetDlgItem(board.subButtonBox, ComboId);
    const LRESULT rows = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    // Without a match the selection is not touched; after a refill that means no row is selected.
    for (LRESULT row = 0; row < rows; ++row) {
        if (static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, row, 0)) == board.gameEntry->id) {
            SendMessageW(combo, CB_SETCURSEL, row, 0);
            return;
        }
    }
}
