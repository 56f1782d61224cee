/*
 * Answers a board's library questions from three tables over one data folder: the groups, the
 * members and the games of the current group. LoadTables must run first, since it creates the game
 * list; before that, methods that need the list do nothing or answer null, false or zero.
 * InitGameList and SelectGroup load a group's list and set currentId and currentEntry together.
 * Many other methods only pass this library on to a free function, written with :: where the
 * method's own name would hide it.
 */
#include "library/library_tables.h"

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "library/copy_move.h"
#include "library/correspondence/cloud_exchange.h"
#include "library/external_sync.h"
#include "library/game_combo.h"
#include "library/game_list_dialog.h"
#include "library/game_opening.h"
#include "library/game_settings_dialog.h"
#include "library/game_saving.h"
#include "library/group_list_dialog.h"
#include "library/game_status.h"
#include "library/member_dialogs.h"
#include "library/record_select_dialog.h"
#include "shell/board/igo_board.h"

bool LibraryTables::LoadTables(const DataFolder& folder) {
    folder_ = folder;
    // The override must be in place before the loads below, because the groups, the members and
    // the game list all take folder_.
    if (!folderPath_.empty()) folder_.path = folderPath_;
    const bool firstStart = registry.Load(folder_);
    members.Load(folder_);
    games = std::make_unique<BoardGameList>(folder_, registry);
    // The callback keeps this library's address, so the object must stay where it is while the
    // list exists.
    games->releaseCloudFile = [this](int32_t id) { ReleaseCloudBinding(*this, id); };
    return firstStart;
}

// Both arguments are also results: the wanted slot goes in, the loaded slot and its game come out,
// or -1 and 0 when there is no list or group. If slot 7 is wanted but empty, the first group is
// loaded and its number returned.
void LibraryTables::InitGameList(int& groupSlot, int& gameId) {
    const int wanted = groupSlot;
    groupSlot = -1;
    gameId = 0;
    if (!games) return;
    GroupRecord* group = wanted >= 0 ? registry.GetGroup(wanted, false) : nullptr;
    if (!group) group = registry.FirstGroup();
    if (!group) return;
    groupSlot = group->number;
    games->LoadGroupList(groupSlot);
    // The group's last game when it still exists, else the scratch game.
    const int last = group->currentGame;
    // A remembered game 12 that has no entry any more gives 0, the scratch game.
    gameId = last > 0 && games->GetGameEntry(last, false) ? last : 0;
    games->currentId = gameId;
    games->currentEntry = games->GetGameEntry(gameId, false);
}

// Only the list's contents are released; the list object stays, so InitGameList or SelectGroup can
// load a group into it again.
void LibraryTables::FreeGameList() {
    if (games) games->FreeGameList();
}

void LibraryTables::FreeGroups() {
    for (auto& slot : registry.slots) slot.reset();
    registry.slotCount = 0;
}

void LibraryTables::FreeMembers() {
    for (auto& page : members.pages) page.reset();
    members.count = 0;
}

GameEntry* LibraryTables::GetGameEntry(int id, bool forUpdate) {
    return games ? games->GetGameEntry(id, forUpdate) : nullptr;
}

GroupRecord* LibraryTables::GetGroup(int slot, bool forUpdate) {
    // Slot -1 means the current group, which the game list knows and the registry is not asked
    // for.
    if (slot == -1) return games ? games->currentGroup : nullptr;
    return registry.GetGroup(slot, forUpdate);
}

MemberRecord* LibraryTables::GetMember(int id, int mask) { return members.GetMember(id, mask); }

int LibraryTables::FindGroupByType(uint32_t mask) {
    const GroupRecord* group = registry.FindGroupByType(mask, Settings.groupPerMode);
    return group ? group->number : -1;
}

int LibraryTables::FirstGroup() {
    const GroupRecord* group = registry.FirstGroup();
    return group ? group->number : -1;
}

// True means that the group's list was loaded, not that a game was found: gameId is still -1 when
// neither the last game nor the scratch game has an entry. A slot out of range, an empty slot or a
// missing list gives false and leaves the current game alone.
bool LibraryTables::SelectGroup(int slot, bool openLastGame, int mode, bool mainBoard, int& gameId) {
    gameId = -1;
    GroupRecord* group = slot >= 0 && slot < GroupSlots ? registry.GetGroup(slot, false) : nullptr;
    if (!group || !games) return false;
    games->LoadGroupList(slot);
    // The main board's shared-folder games are tidied as their group loads: finished games
    // give up week-old files, games in progress follow their names.
    if (mainBoard) CleanUpCloudGames(*this);
    // Cleared first, so that a game of the previous group cannot remain current when nothing below
    // is found.
    games->currentId = -1;
    games->currentEntry = nullptr;
    if (openLastGame && group->currentGame > 0 && games->GetGameEntry(group->currentGame, false))
        games->currentId = group->currentGame;
    else if (games->GetScratchGameEntry())
        games->currentId = 0;
    games->currentEntry = games->currentId >= 0 ? games->GetGameEntry(games->currentId, false) : nullptr;
    gameId = games->currentId;
    // The main board remembers the group of each mode whose type it has.
    const int index = GroupModeIndex(mode);
    if (mainBoard && index >= 0 && (group->typeFlags & static_cast<uint32_t>(mode))) Settings.groupPerMode[index] = slot;
    return true;
}

// Counts afresh at each call, so the answer follows changes in the list.
int LibraryTables::CloudGameCount() {
    if (!games) return 0;
    games->CountMailAndCloudGames();
    return games->cloudGameCount;
}

void LibraryTables::GroupTypesPresent(uint8_t (&present)[6], uint8_t& canMoveToFinished) {
    // The presence array is read right after this refresh. Its entries 0 to 5 go to present, and
    // entry 6 answers separately whether a move to the finished games is possible.
    registry.UpdateTypeFlags();
    for (int i = 0; i < 6; ++i) present[i] = registry.typePresence[i];
    canMoveToFinished = registry.typePresence[6];
}

void LibraryTables::DeleteGameEntry(int id) {
    if (games) games->DeleteGameEntry(id);
}

bool LibraryTables::SaveCurrentGame(CIgoBoard& board, bool ask) { return ::SaveCurrentGame(*this, board, ask); }

bool LibraryTables::SaveCurrentGameOnLeave(CIgoBoard& board) { return ::SaveCurrentGameOnLeave(*this, board); }

bool LibraryTables::OpenGame(CIgoBoard& board, int id) { return ::OpenGame(*this, board, id); }

// True is returned however the dialog ended.
bool LibraryTables::ShowGroupListDialog(CIgoBoard& board) {
    RunGroupListDialog(*this, board);
    return true;
}

bool LibraryTables::ShowGameSettingsDialog(CIgoBoard& board, HWND parent, GameEntry* entry) {
    return ::ShowGameSettingsDialog(*this, board, parent, entry);
}

bool LibraryTables::ShowGameListDialog(CIgoBoard& board, HWND owner) {
    return ::ShowGameListDialog(*this, board, owner, GameListOptions());
}

void LibraryTables::ShowRecordSelectDialog(CIgoBoard& board, HWND owner) { ::ShowRecordSelectDialog(*this, board, owner); }

void LibraryTables::FillGameCombo(CIgoBoard& board) { ::FillGameCombo(*this, board); }

void LibraryTables::SelectGameInCombo(CIgoBoard& board) { ::SelectGameInCombo(board); }

// The group itself stays: its counts go to zero and its folder is purged. A negative slot means
// the board's current group.
void LibraryTables::EmptyGroup(CIgoBoard& board, int slot) {
    if (slot < 0) slot = board.currentGroup;
    GroupRecord* group = registry.GetGroup(slot, true);
    if (!group) return;
    // Only the loaded group has entries in memory. The board must then drop its entry pointer and
    // game id, which would otherwise refer to a freed game; emptying another group leaves the
    // shown game untouched.
    if (games && slot == games->currentSlot) {
        games->FreeGameList();
        games->count = 1;
        board.gameEntry = nullptr;
        board.currentGameId = -1;
        ++board.recordChangeCount;
    }
    group->gameCount = 0;
    group->numberOfGames = 0;
    PurgeFolder(folder_, GroupFilePath(folder_, -1, slot, L""));
}
void LibraryTables::ShowMemberList(CIgoBoard& board) {
    HWND owner = board.isMainBoard && board.hostWindow ? board.hostWindow : MainWindow;
    ShowMemberListDialog(members, owner, &board, board.functionMode);
}

std::wstring LibraryTables::FormatGameStatus(CIgoBoard& board) { return ::FormatGameStatus(board, board.gameEntry); }

void LibraryTables::ShowResultLog(CIgoBoard& board) {
    // The review board's log works with the main board's library.
    LibraryTables* main = this;
    if (!board.isMainBoard)
        if (CIgoBoard* mainBoard = BoardFromWindow(MainWindow))
            if (auto* tables = dynamic_cast<LibraryTables*>(&mainBoard->library())) main = tables;
    // The log is made once and reused. If no data folder can be set up, nothing is stored, so the
    // next call tries again.
    if (!resultLog_) {
        DataFolder data;
        if (!main->folder_.path.empty()) data = main->folder_;
        else if (!InitDataFolder(data)) return;
        // The host comes first because the log is given a plain pointer to it.
        resultHost_ = std::make_unique<BoardResultHost>(board, *main);
        resultLog_ = std::make_unique<CGameResultLog>(resultHost_.get(), data.path);
    }
    resultLog_->ShowListDialog();
}

// Made at the first request and shared by later ones, so the snapshots last between syncs.
ExternalSyncState& LibraryTables::ExternalSync() {
    if (!externalSync) externalSync = std::make_shared<ExternalSyncState>();
    return *externalSync;
}

void LibraryTables::SyncNextExternalGroup(CIgoBoard& board) { ::SyncNextExternalGroup(*this, board); }

void LibraryTables::SyncEmptyExternalGroup(CIgoBoard& board) {
    if (!games || !games->currentGroup || !(games->currentGroup->typeFlags & GroupExternal)) return;
    // Only a loaded external group without any game entries is synced at once; otherwise the call
    // does nothing.
    if (games->CountGameEntries() == 0) SyncExternalGroupNow(*this, board, games->currentSlot);
}

bool LibraryTables::MoveGameToFinishedGroup(CIgoBoard& board) { return ::MoveGameToFinishedGroup(*this, board); }

void LibraryTables::UpdateMoveToFinishedFlag(CIgoBoard& board) { ::UpdateMoveToFinishedFlag(*this, board); }

std::unique_ptr<BoardLibrary> MakeLibraryTables() { return std::make_unique<LibraryTables>(); }
