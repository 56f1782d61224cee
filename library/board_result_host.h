// The result log's link to a window board and the game library of the main board.
#pragma once
#include "library/result_log_host.h"

class CIgoBoard;
class LibraryTables;

class BoardResultHost : public ResultLogHost {
public:
    // board: the board that owns the log; library: the main board's library tables.
    BoardResultHost(CIgoBoard& board, LibraryTables& library) : board_(board), library_(library) {}

    bool IsMainBoard() override;
    HWND HostWindow() override;
    void SetActiveDialog(HWND dialog) override;
    MemberRecord* GetMember(int id, int mask) override;
    GroupRecord* CurrentLibraryGroup() override;
    GameEntry* LibraryGame(int id) override;
    bool CanShowGame(const ResultRecord& record) override;
    void ShowGame(const ResultRecord& record) override;
    bool CanChooseGames() override;
    std::vector<int> ChooseGames(HWND owner) override;
    void SetStatusText(const wchar_t* text) override;

private:
    CIgoBoard& board_;
    LibraryTables& library_;
};
