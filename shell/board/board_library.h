// What a window board asks of the game library it carries: the group registry, the member
// table and the game list of its current group, and the schedules of the shared folder and the
// external folders. The library layer fills it (LibraryTables in library/); this base is a board
// without a library: no groups, no members, no games, and the schedules do nothing.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"

class CIgoBoard;

class BoardLibrary {
public:
    virtual ~BoardLibrary() = default;

    // Loads the group registry and the member table from folder. True on a first start (the
    // default groups were created): the board then offers the sample records.
    virtual bool LoadTables(const DataFolder& folder) { (void)folder; return false; }
    // Loads the game list of group slot (-1 or a missing group: the first group) and picks the
    // group's last game. Writes the slot used and the current game id (0: the scratch game).
    virtual void InitGameList(int& groupSlot, int& gameId) { groupSlot = -1; gameId = 0; }
    // Frees the game list, the group records and the member table.
    virtual void FreeGameList() {}
    virtual void FreeGroups() {}
    virtual void FreeMembers() {}

    // The entry of game id of the current group (-2 the current entry, -1 the current id), or
    // null. forUpdate marks its page changed. The entry stays valid until the list is freed.
    virtual GameEntry* GetGameEntry(int id, bool forUpdate) { (void)id; (void)forUpdate; return nullptr; }
    // The group in slot (-1: the current group), or null; forUpdate marks the registry changed.
    virtual GroupRecord* GetGroup(int slot, bool forUpdate) { (void)slot; (void)forUpdate; return nullptr; }
    // The member of id among the types of mask, following an alias; member 0 for an unknown id;
    // null for an id of 32768 or more.
    virtual MemberRecord* GetMember(int id, int mask) { (void)id; (void)mask; return nullptr; }
    // The slot of the group a function mode opens: the group remembered for the mode when it
    // has the type, else the first group whose type shares a bit with mask; -1 when none.
    virtual int FindGroupByType(uint32_t mask) { (void)mask; return -1; }
    // The slot of the first existing group, or -1.
    virtual int FirstGroup() { return -1; }
    // Makes slot the current group with its game list, and (openLastGame) its last game the
    // current game. Writes the current game id (-1: none). False when there is no such group.
    // mode: the board's function mode, remembered as this group's mode on the main board.
    virtual bool SelectGroup(int slot, bool openLastGame, int mode, bool mainBoard, int& gameId) {
        (void)slot; (void)openLastGame; (void)mode; (void)mainBoard; gameId = -1; return false;
    }
    // Games of the current group that use the shared folder.
    virtual int CloudGameCount() { return 0; }
    // Which group types exist: correspondence, play, problems, viewing, finished correspondence,
    // finished play; and whether the open game may move to a finished group.
    virtual void GroupTypesPresent(uint8_t (&present)[6], uint8_t& canMoveToFinished) {
        for (uint8_t& p : present) p = 0;
        canMoveToFinished = 0;
    }

    // The shared-folder poll of the current group's correspondence games; true when a file was
    // handled. The base polls nothing.
    virtual bool PollCloudFiles(CIgoBoard& board, bool forced) { (void)board; (void)forced; return false; }
    // Saves the open game into its group (ask: only after the user agrees); false when nothing
    // was saved. The base saves nothing.
    virtual bool SaveCurrentGame(CIgoBoard& board, bool ask) { (void)board; (void)ask; return false; }
    // Saves the open game before it is left or replaced (asking as the settings say); true
    // when nothing was refused. The base saves nothing.
    virtual bool SaveCurrentGameOnLeave(CIgoBoard& board) { (void)board; return false; }
    // Removes game id of the current group (the scratch game 0 is emptied in place).
    virtual void DeleteGameEntry(int id) { (void)id; }
    // True when the library can read a stored game into the board again (OpenGame).
    virtual bool CanReopenGame() const { return false; }
    // Opens game id (-1: the current game) into the board. The base opens nothing.
    virtual bool OpenGame(CIgoBoard& board, int id) { (void)board; (void)id; return false; }
    // The one-line status of the current game for the status bar's second part; empty
    // without a library.
    virtual std::wstring FormatGameStatus(CIgoBoard& board) { (void)board; return {}; }
    // Dialog 152, the list of groups. False when the library has none to show.
    virtual bool ShowGroupListDialog(CIgoBoard& board) { (void)board; return false; }
    // Dialog 144 on a new game (entry null) or on entry, owned by parent; true when the user
    // confirmed. A stored game that the dialog changed carries GameEntryChangedMark.
    virtual bool ShowGameSettingsDialog(CIgoBoard& board, HWND parent, GameEntry* entry) {
        (void)board; (void)parent; (void)entry; return false;
    }
    // Dialog 146, the games of the current group, owned by owner; true when it opened another
    // game on the board.
    virtual bool ShowGameListDialog(CIgoBoard& board, HWND owner) { (void)board; (void)owner; return false; }
    // Dialog 256, the game-record selection over the current group, owned by owner.
    virtual void ShowRecordSelectDialog(CIgoBoard& board, HWND owner) { (void)board; (void)owner; }
    // Refills the game combo of the sub button box with the group's games and selects the
    // current one; selects the current game again.
    virtual void FillGameCombo(CIgoBoard& board) { (void)board; }
    virtual void SelectGameInCombo(CIgoBoard& board) { (void)board; }
    // Brings the next external-record group in step with its folder. The base does nothing.
    virtual void SyncNextExternalGroup(CIgoBoard& board) { (void)board; }
    // The current group was just selected: an external-record group with no games takes them
    // from its folder at once. The base does nothing.
    virtual void SyncEmptyExternalGroup(CIgoBoard& board) { (void)board; }
    // Command 32819: moves the open game into the finished-games group of the board's mode.
    // False when nothing was moved. The base moves nothing.
    virtual bool MoveGameToFinishedGroup(CIgoBoard& board) { (void)board; return false; }
    // Sets the board's canMoveToFinished from its open game and function mode.
    virtual void UpdateMoveToFinishedFlag(CIgoBoard& board) { (void)board; }

    // Command 32801: the member list dialog. The base has no members to list.
    virtual void ShowMemberList(CIgoBoard& board) { (void)board; }
    // Command 32907: the game-result log's list dialog. The base keeps no log.
    virtual void ShowResultLog(CIgoBoard& board) { (void)board; }

    // Correspondence. Reads a text (path null: the clipboard; automatic: posted by the
    // clipboard watch) into its game; true when it reached one.
    virtual bool ReceiveMail(CIgoBoard& board, const wchar_t* path, bool automatic) {
        (void)board; (void)path; (void)automatic; return false;
    }
    // True when the clipboard holds a new correspondence text.
    virtual bool ClipboardHasMail(CIgoBoard& board) { (void)board; return false; }
    // Sends the next move (nextMove) or the shown review sequence.
    virtual void SendMove(CIgoBoard& board, bool nextMove) { (void)board; (void)nextMove; }
    // The game as an SGF file: on the clipboard as a file drop, or beside its shared-folder file.
    virtual bool SendSgfByClipboard(CIgoBoard& board) { (void)board; return false; }
    virtual bool WriteCloudSgf(CIgoBoard& board) { (void)board; return false; }
    // Command 32968: a shared-folder file chosen by the user is read.
    virtual void OpenCloudNextMoveFile(CIgoBoard& board) { (void)board; }
    // Warns of overdue correspondence games; true when a warning was shown.
    virtual bool CheckMailOverdue(CIgoBoard& board) { (void)board; return false; }
};
