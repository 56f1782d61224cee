// The game library a window board carries: its group registry, member table and the game list
// of its current group, answering the board's BoardLibrary questions.
#pragma once
#include <memory>
#include <string>

#include "library/board_game_list.h"
#include "library/group_registry.h"
#include "library/member_table.h"
#include "library/record_select_filter.h"
#include "library/board_result_host.h"
#include "library/result_log.h"
#include "shell/board/board_library.h"

struct CorrespondenceState;
struct ExternalSyncState;

class LibraryTables : public BoardLibrary {
public:
    // folderPath, when not empty, replaces the board's data folder (tests, a second library).
    explicit LibraryTables(std::wstring folderPath = L"") : folderPath_(std::move(folderPath)) {}

    bool LoadTables(const DataFolder& folder) override;
    void InitGameList(int& groupSlot, int& gameId) override;
    void FreeGameList() override;
    void FreeGroups() override;
    void FreeMembers() override;
    GameEntry* GetGameEntry(int id, bool forUpdate) override;
    GroupRecord* GetGroup(int slot, bool forUpdate) override;
    MemberRecord* GetMember(int id, int mask) override;
    int FindGroupByType(uint32_t mask) override;
    int FirstGroup() override;
    bool SelectGroup(int slot, bool openLastGame, int mode, bool mainBoard, int& gameId) override;
    int CloudGameCount() override;
    void GroupTypesPresent(uint8_t (&present)[6], uint8_t& canMoveToFinished) override;
    void DeleteGameEntry(int id) override;
    bool SaveCurrentGame(CIgoBoard& board, bool ask) override;
    bool SaveCurrentGameOnLeave(CIgoBoard& board) override;
    // Only a stored game can be read again; the scratch game has no file.
    bool CanReopenGame() const override { return games && games->currentId > 0; }
    bool OpenGame(CIgoBoard& board, int id) override;
    bool ShowGroupListDialog(CIgoBoard& board) override;
    // The game settings, the game list and the game combo.
    bool ShowGameSettingsDialog(CIgoBoard& board, HWND parent, GameEntry* entry) override;
    bool ShowGameListDialog(CIgoBoard& board, HWND owner) override;
    void ShowRecordSelectDialog(CIgoBoard& board, HWND owner) override;
    void FillGameCombo(CIgoBoard& board) override;
    void SelectGameInCombo(CIgoBoard& board) override;
    // Deletes every game of the group in slot (-1: the current one) with its files.
    void EmptyGroup(CIgoBoard& board, int slot);
    // The data folder the tables were loaded from (its owner is the board).
    DataFolder& folder() { return folder_; }
    // The members' dialogs and the game's status line.
    void ShowMemberList(CIgoBoard& board) override;
    std::wstring FormatGameStatus(CIgoBoard& board) override;
    // The game-result log, made on the data folder the first time it is shown and kept until
    // the board goes.
    void ShowResultLog(CIgoBoard& board) override;
    // Correspondence (library/correspondence/library_mail_hooks.cpp).
    bool ReceiveMail(CIgoBoard& board, const wchar_t* path, bool automatic) override;
    bool ClipboardHasMail(CIgoBoard& board) override;
    void SendMove(CIgoBoard& board, bool nextMove) override;
    bool SendSgfByClipboard(CIgoBoard& board) override;
    bool CheckMailOverdue(CIgoBoard& board) override;
    bool PollCloudFiles(CIgoBoard& board, bool forced) override;
    // External-folder sync and the copy and move of games (library/external_sync.cpp,
    // library/copy_move.cpp).
    void SyncNextExternalGroup(CIgoBoard& board) override;
    void SyncEmptyExternalGroup(CIgoBoard& board) override;
    bool MoveGameToFinishedGroup(CIgoBoard& board) override;
    void UpdateMoveToFinishedFlag(CIgoBoard& board) override;
    // The snapshots of the external-record groups, made on first use.
    ExternalSyncState& ExternalSync();
    bool WriteCloudSgf(CIgoBoard& board) override;
    void OpenCloudNextMoveFile(CIgoBoard& board) override;

    GroupRegistry registry;
    MemberTable members;
    std::unique_ptr<BoardGameList> games;  // made once the folder is known
    // The shown record was just read from a file: it is saved without a question.
    bool justRead = false;
    // The filters and sort of the record selection, kept for the run.
    RecordSelectFilters recordSelect;
    // The correspondence exchange's state with the shared folders of this data folder
    // (library/correspondence/correspondence_state.h), made on first use.
    std::shared_ptr<CorrespondenceState> correspondence;
    std::shared_ptr<ExternalSyncState> externalSync;

private:
    std::unique_ptr<BoardResultHost> resultHost_;
    std::unique_ptr<CGameResultLog> resultLog_;  // after its host, so that it goes first
    DataFolder folder_;
    std::wstring folderPath_;
};

// A library for a new board (the factory the application passes to the board's constructor).
std::unique_ptr<BoardLibrary> MakeLibraryTables();
