// The game library a window board carries: its group registry, member table and the game list
// of its current group, answering the board's BoardLibrary questions.
#pragma once
#include <memory>
#include <string>

#include "library/board_game_list.h"
#include "library/group_registry.h"
#include "library/member_table.h"
#include "shell/board/board_library.h"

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
    // The members' dialogs and the game's status line.
    void ShowMemberList(CIgoBoard& board) override;
    std::wstring FormatGameStatus(CIgoBoard& board) override;

    GroupRegistry registry;
    MemberTable members;
    std::unique_ptr<BoardGameList> games;  // made once the folder is known

private:
    DataFolder folder_;
    std::wstring folderPath_;
};

// A library for a new board (the factory the application passes to the board's constructor).
std::unique_ptr<BoardLibrary> MakeLibraryTables();
