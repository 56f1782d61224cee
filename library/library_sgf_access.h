// The board's side of reading and writing records for the library: the board's warning line
// and showing, and the players as members of the board's library.
#pragma once
#include "shell/board/igo_board.h"
#include "shell/files/board_read_host.h"

class LibrarySgfAccess : public BoardReadHost {
public:
    explicit LibrarySgfAccess(CIgoBoard& board);

    int FindMemberByName(std::wstring_view name, bool external) override;
    int AddMember(std::wstring_view name, int16_t type) override;
    std::wstring MemberName(int id) override;

private:
    CIgoBoard& board_;
};
