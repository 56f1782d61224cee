// The board's side of reading a whole record: the board takes the read entry and shows the
// record at its end. The library's games and members are not reached from here yet: a read
// fills a temporary entry and resolves no players until the window board overrides them.
#pragma once
#include "core/formats/kifu_read_host.h"
#include "shell/board/igo_board_base.h"

class BoardReadHost : public KifuReadHost {
public:
    explicit BoardReadHost(CIgoBoardBase& board) : board_(board) {}

    // The board's warning strip.
    void ShowWarning(const wchar_t* text) override;
    // No library yet: no member is found, none is added, none has a name.
    int FindMemberByName(std::wstring_view, bool) override { return -1; }
    int AddMember(std::wstring_view, int16_t) override { return 0; }
    std::wstring MemberName(int) override { return {}; }
    const GameEntry* CurrentGameEntry() override { return board_.gameEntry; }
    // The board's entry becomes entry.
    void SetBoardEntry(GameEntry* entry) override { board_.gameEntry = entry; }
    // A window board sizes itself through CIgoBoard::SetBoardSize (strips and host follow).
    bool SetBoardSize(bool is13x13) override;
    // Branch numbers, ids and the mark count; the answer tags of the branches' first comments.
    void NumberBranches(CKifuSequence& main) override;
    void ApplyAnswerTags(CKifuSequence& main) override;
    // Shows the end of the main line: position rebuilt with numbers, drawn, turn shown.
    void RecordRead(GameEntry& entry, int mode, int nextMove, bool store) override;

private:
    CIgoBoardBase& board_;
};
