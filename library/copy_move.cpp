/*
 * Copies a game record into another group's files and, for a move, then takes the game out of the
 * current group. The dialog steps through a list of ids and goes through CopyGame or MoveGame,
 * which read the stored record from disk; the finished-games command goes through MoveToGroup,
 * which uses the board's record in memory. Both end in StoreCopy, and a game is deleted only after
 * its copy was written. The board and the current game list each track the open game, so whatever
 * removes that game must clear both.
 */
#include "library/copy_move.h"

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/game_file.h"
#include "core/storage/settings_record.h"
#include "library/board_game_list.h"
#include "library/game_combo.h"
#include "library/game_opening.h"
#include "library/group_combo.h"
#include "library/library_tables.h"
#include "library/temporary_game_list.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"

namespace {

constexpr int DialogId = 163, HelpState = 40010;
// Cancel has the standard IDCANCEL, so Esc and the window's close box arrive as the same command
// as the button.
constexpr int SourceNameId = 1073, GameNameId = 1074, TargetComboId = 1027, NewNameId = 1036, CopyButton = IDOK,
              MoveButton = 3, CancelButton = IDCANCEL, HelpButton = 1002;
// Longest name the dialog handles, without the terminating zero; it serves the shown text, the
// edit limit and the buffer in OnAction, which must agree.
constexpr int NameChars = 199;
constexpr int StringCopyCaption = 11800, StringCopyFailed = 11801, StringMoveCaption = 11802,
              StringMoveFailed = 11803, StringFinishedCaption = 17010, StringFinishedQuestion = 17011;

// A group's counters as they were before a copy was added, put back when its files could not
// be written.
struct GroupCounters {
    explicit GroupCounters(const GroupRecord& group) : gameCount(group.gameCount), numberOfGames(group.numberOfGames) {}
    void Restore(GroupRecord& group) const {
        group.gameCount = gameCount;
        group.numberOfGames = numberOfGames;
    }
    uint32_t gameCount;
    int32_t numberOfGames;
};

// Adds a copy of entry (named newName when given) to the group of targetSlot and writes record
// as its game file. On any failure the target's files are as they were.
bool StoreCopy(LibraryTables& library, CIgoBoard& board, int targetSlot, const GameEntry& entry,
               const std::wstring* newName, const CKifuSequence& record) {
    GroupRecord* target = library.registry.GetGroup(targetSlot, true);
    if (!target) return false;
    // Taken before the temporary list touches the group: the counters sit in the registry's
    // record, which outlives the list, so a failed copy would otherwise leave them changed.
    const GroupCounters before(*target);
    TemporaryGameList list(library, board);
    if (!list->Load(target) || !list->AddCopy(entry, newName)) {
        before.Restore(*target);
        return false;
    }
    ++library.registry.changeCount;
    if (list->Save(record)) return true;
    before.Restore(*target);
    return false;  // the list goes without writing anything
}

// The stored record of game id of the current group, or null when it cannot be read.
CKifuSequence* ReadStoredRecord(LibraryTables& library, const GameEntry& entry) {
    // The caller owns the returned sequence and must dispose of it; on a failed load it is
    // disposed of here.
    CKifuSequence* record = CreateSequence(0, 0, 1, nullptr);
    if (!record) return nullptr;
    // A game that starts with a pass needs these two fields set on the empty sequence before the
    // file is loaded into it.
    if (entry.flags & GameStartsWithPass) {
        record->keepOneMore = 1;
        record->displayOffset = -1;
    }
    // Only a positive result counts as loaded; zero and negative values both end in null.
    if (LoadGameFile(record, library.folder(), library.games->currentSlot, entry.id, nullptr) > 0) return record;
    DisposeSequence(record);
    return nullptr;
}

// Recounts from the list and then refreshes the board's own 16-bit copy of the cloud count, so it
// has to run after the list was changed.
void AfterListChange(LibraryTables& library, CIgoBoard& board) {
    library.games->CountMailAndCloudGames();
    board.cloudGameCount = static_cast<int16_t>(library.games->cloudGameCount);
}

// Clears id and entry pointer on both sides together, so that neither the board nor the list goes
// on naming a game that has left the group.
void ForgetCurrentGame(LibraryTables& library, CIgoBoard& board) {
    board.currentGameId = -1;
    board.gameEntry = nullptr;
    library.games->currentId = -1;
    library.games->currentEntry = nullptr;
}

// --- Dialog 163 ---

struct CopyMoveDialog {
    // State of one dialog run. index stays below ids.size() while the dialog works: the caller
    // refuses an empty list, and OnAction closes once the last id is done.
    LibraryTables* library;
    CIgoBoard* board;
    std::vector<int> ids;
    size_t index = 0;
    int sourceSlot = -1;
    int targetSlot = -1;
    int result = 0;
};

// A game without an entry shows an empty name; OnAction then reports a failure for it unless a
// name is typed, and CopyGame refuses the missing entry in any case.
void ShowGame(HWND dialog, CopyMoveDialog& d) {
    const GameEntry* entry = d.library->games->GetGameEntry(d.ids[d.index], false);
    const std::wstring name = entry ? entry->name.substr(0, NameChars) : std::wstring();
    SetDlgItemTextW(dialog, GameNameId, name.c_str());
    SetDlgItemTextW(dialog, NewNameId, name.c_str());
}

// The target starts equal to the source, so both buttons stay disabled until another group is
// chosen.
void EnableActions(HWND dialog, const CopyMoveDialog& d) {
    const bool other = d.targetSlot != d.sourceSlot;
    EnableWindow(GetDlgItem(dialog, CopyButton), other);
    EnableWindow(GetDlgItem(dialog, MoveButton), other);
}

void Close(HWND dialog, CopyMoveDialog& d, int code) {
    // InitDialog registers the dialog only when its parent is the board's host window, so another
    // dialog's registration must not be cleared here.
    if (d.board->activeDialog == dialog) d.board->activeDialog = nullptr;
    EndDialog(dialog, code);
}

void InitDialog(HWND dialog, CopyMoveDialog& d) {
    if (GetParent(dialog) == d.board->hostWindow) d.board->activeDialog = dialog;
    const GroupRecord* source = d.library->registry.GetGroup(d.sourceSlot, false);
    SetDlgItemTextW(dialog, SourceNameId, source ? source->name.c_str() : L"");
    SendDlgItemMessageW(dialog, NewNameId, EM_LIMITTEXT, NameChars, 0);
    ShowGame(dialog, d);
    FillGroupCombo(*d.library, *d.board, dialog, true, false);
    EnableActions(dialog, d);
    SendDlgItemMessageW(dialog, HelpButton, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(LoadIconW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP))));
}

void OnTargetChanged(HWND dialog, CopyMoveDialog& d) {
    HWND combo = GetDlgItem(dialog, TargetComboId);
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // Without a selection the combo answers CB_ERR (-1); the previous target then stays.
    if (index < 0) return;
    // The slot comes from the item's data, not its position in the combo.
    d.targetSlot = static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, index, 0));
    EnableActions(dialog, d);
}

// Copies or moves the shown game, then shows the next one (the chosen target stays); after
// the last game the dialog ends by itself.
void OnAction(HWND dialog, CopyMoveDialog& d, bool move) {
    wchar_t text[NameChars + 1] = L"";
    GetDlgItemTextW(dialog, NewNameId, text, NameChars + 1);
    const std::wstring name = text;
    const int id = d.ids[d.index];
    // An empty name calls neither function and counts as a failure, with the same message as a
    // copy that could not be written.
    const bool done = !name.empty() && (move ? MoveGame(*d.library, *d.board, id, d.targetSlot, name)
                                             : CopyGame(*d.library, *d.board, id, d.targetSlot, name));
    if (done)
        d.result = move ? 2 : 1;
    else
        ShowMessage(LoadStringObject(move ? StringMoveCaption : StringCopyCaption).c_str(), L"%s",
                    LoadStringObject(move ? StringMoveFailed : StringCopyFailed).c_str());
    // A failed game is passed over too, not offered again. With ids {7, 9}, the first action
    // raises index to 1 and shows game 9; the second raises it to 2, the size of the list, and
    // closes.
    if (++d.index >= d.ids.size()) return Close(dialog, d, 1);
    ShowGame(dialog, d);
}

INT_PTR CALLBACK CopyMoveProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = reinterpret_cast<CopyMoveDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        // Stored before InitDialog runs, because filling the edit field already sends WM_COMMAND
        // back to this procedure. Messages that come before WM_INITDIALOG find a null pointer,
        // hence the check below.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitDialog(dialog, *reinterpret_cast<CopyMoveDialog*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (!d) return FALSE;
        switch (LOWORD(wParam)) {
        case TargetComboId:
            if (HIWORD(wParam) == CBN_SELCHANGE) OnTargetChanged(dialog, *d);
            return TRUE;
        case CopyButton: OnAction(dialog, *d, false); return TRUE;
        case MoveButton: OnAction(dialog, *d, true); return TRUE;
        case CancelButton: Close(dialog, *d, 0); return TRUE;
        case HelpButton: ShowContextHelp(); return TRUE;
        default: return FALSE;
        }
    case WM_HELP: OnHelpKey(); return TRUE;
    default: return FALSE;
    }
}

// The id of the first game above id, else the nearest below it (never the scratch game 0);
// -1 when the group has no other game.
int NeighbourGame(BoardGameList& games, int id) {
    // Ids without an entry are skipped: with games 1, 2 and 5, leaving 2 gives 5, and leaving 5
    // gives 2. id must be 0 or more, since -1 would start the search at the scratch game.
    for (int next = id + 1; next < games.count; ++next)
        if (games.GetGameEntry(next, false)) return next;
    for (int previous = id - 1; previous >= 1; --previous)
        if (games.GetGameEntry(previous, false)) return previous;
    return -1;
}

bool MoveToGroup(LibraryTables& library, CIgoBoard& board, int targetSlot) {
    if (!AskYesNo(LoadStringObject(StringFinishedCaption).c_str(), L"%s",
                  LoadStringObject(StringFinishedQuestion).c_str()))
        return false;
    // Unsaved changes are stored before the entry is read, so that the copy is made from the entry
    // as it stands after saving.
    if (board.recordChangeCount > 0) library.SaveCurrentGameOnLeave(board);
    BoardGameList& games = *library.games;
    const GameEntry* current = games.currentEntry;
    if (!current || !board.mainSequence) return false;
    // Nothing has been removed yet, so a failure here leaves the game open in its own group.
    if (!StoreCopy(library, board, targetSlot, *current, nullptr, *board.mainSequence)) return false;
    const int old = games.currentId;
    if (old >= 0) games.DeleteGameEntry(old, true);
    // Must come before OpenGame, so that the next game is not opened while the deleted one still
    // counts as current.
    ForgetCurrentGame(library, board);
    const int next = old >= 0 ? NeighbourGame(games, old) : -1;
    if (next > 0) OpenGame(library, board, next);
    if (Settings.gameComboEnabled) FillGameCombo(library, board);
    GroupRecord* group = library.registry.GetGroup(games.currentSlot, true);
    // Tests the outcome instead of OpenGame's result: the entry is null both when the group has no
    // other game and when the neighbour did not open. The board is then emptied and the group
    // remembers no current game.
    if (!games.currentEntry) {
        if (group) group->currentGame = -1;
        ForgetCurrentGame(library, board);
        board.ClearKifu();
        board.SetupPosition(false);
        board.Render();
        board.UpdateKifuList();
        board.ShowGameInfo(nullptr);
    } else if (group) {
        group->currentGame = games.currentEntry->id;
    }
    AfterListChange(library, board);
    // Depends on the entry now open, so it follows the opening of the neighbour.
    UpdateMoveToFinishedFlag(library, board);
    board.UpdateCommandStates();
    return true;
}

}  // namespace

int ShowCopyMoveDialog(LibraryTables& library, CIgoBoard& board, int sourceSlot, HWND parent,
                       const std::vector<int>& ids) {
    if (ids.empty() || !library.games) return 0;
    // Source and target both start as sourceSlot. The dialog procedure works on this local object
    // through a pointer, and the result is read from it afterwards.
    CopyMoveDialog d{&library, &board, ids, 0, sourceSlot, sourceSlot, 0};
    RunHelpedDialog(board.isMainBoard != 0, ResourceInstance, DialogId, parent, CopyMoveProc,
                    reinterpret_cast<LPARAM>(&d));
    // キャンセル part way through still reports the work already done, so that the caller
    // shows the list as it now is.
    return d.result;
}

bool CopyGame(LibraryTables& library, CIgoBoard& board, int id, int targetSlot, const std::wstring& newName) {
    if (!library.games || newName.empty()) return false;
    // The copy is read from the game's file, not from the board, so the open game's latest moves
    // must be written first.
    library.SaveCurrentGame(board, true);
    const GameEntry* entry = library.games->GetGameEntry(id, false);
    // The board's own list of the current group is the only one to write it.
    if (!entry || targetSlot == library.games->currentSlot) return false;
    CKifuSequence* record = ReadStoredRecord(library, *entry);
    if (!record) return false;
    // An unchanged name is passed as null, which tells StoreCopy that no new name was given.
    const bool stored = StoreCopy(library, board, targetSlot, *entry, newName == entry->name ? nullptr : &newName, *record);
    // Disposed of before the result is checked, so that success and failure both release it.
    DisposeSequence(record);
    if (!stored) return false;
    AfterListChange(library, board);
    return true;
}

// Unlike MoveToGroup, this opens no other game and redraws nothing: after moving the open game the
// board has no current game, and the caller has to show what comes next.
bool MoveGame(LibraryTables& library, CIgoBoard& board, int id, int targetSlot, const std::wstring& newName) {
    if (!CopyGame(library, board, id, targetSlot, newName)) return false;
    // Noted before the deletion, so the answer cannot depend on what deleting does to the current
    // game.
    const bool wasCurrent = id == board.currentGameId;
    // The copy may still name an external record's file: the file stays.
    library.games->DeleteGameEntry(id, true);
    if (wasCurrent) ForgetCurrentGame(library, board);
    AfterListChange(library, board);
    return true;
}

bool MoveGameToFinishedGroup(LibraryTables& library, CIgoBoard& board) {
    if (!board.isMainBoard || !library.games) return false;
    // Only the correspondence and play modes have a finished-games group to move into; in a
    // finished-games view the flag may be left over and must not send the game back.
    const int finishedType = board.functionMode == ModeMail   ? ModeMailFinished
                             : board.functionMode == ModePlay ? ModePlayFinished
                                                              : 0;
    if (finishedType == 0) return false;
    const int slot = library.FindGroupByType(static_cast<uint32_t>(finishedType));
    const GroupRecord* target = library.registry.GetGroup(slot, false);
    // The slot found is checked again: its group must really carry the finished type and must not
    // be the one on the board.
    if (!target || !(target->typeFlags & static_cast<uint32_t>(finishedType)) || slot == board.currentGroup)
        return false;
    return MoveToGroup(library, board, slot);
}

void UpdateMoveToFinishedFlag(LibraryTables& library, CIgoBoard& board) {
    const GameEntry* entry = library.games ? library.games->currentEntry : nullptr;
    const bool decided = entry && entry->winner != 0;
    // Refreshes typePresence, which is read just below; without it a group added or removed since
    // the last update could be missed.
    library.registry.UpdateTypeFlags();
    const uint8_t* present = library.registry.typePresence;
    // In correspondence mode, a game with winner 1 turns the flag on only if present[4] is set;
    // with winner 0, or no open game, it stays off.
    if (board.functionMode == ModeMail) board.canMoveToFinished = decided && present[4];
    else if (board.functionMode == ModePlay) board.canMoveToFinished = decided && present[5];
    else board.canMoveToFinished = 0;
}
