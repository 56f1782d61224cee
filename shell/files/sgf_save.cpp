/*
 * Asks for a file, then hands the board's record to the SGF writer through a small adapter that
 * answers the writer from the board. The chosen path goes straight into board.lastFilePath, so it
 * stays remembered even if the write fails.
 */
#include "shell/files/sgf_save.h"

#include <string>

#include "core/common/string_table.h"
#include "core/formats/sgf_game_entry.h"
#include "shell/board/igo_board.h"
#include "shell/files/sgf_save_dialog.h"

namespace {

constexpr int StringSgfNotWritten = 14016;

// What the writer asks of the board: the players' names from the library's members.
class BoardSgfAccess : public SgfBoardAccess {
public:
    explicit BoardSgfAccess(CIgoBoard& board) : board_(board) {}
    // Passed as an argument so that a percent sign in the text is not read as a format.
    void ShowWarning(const wchar_t* text) override { board_.ShowWarning(L"%s", text); }
    // Finds no member whatever the name, and AddMember below adds none.
    int FindMemberByName(std::wstring_view, bool) override { return -1; }
    int AddMember(std::wstring_view, int16_t) override { return 0; }
    std::wstring MemberName(int id) override {
        const MemberRecord* member = board_.GetMember(id, 15);
        return member ? member->name : std::wstring();
    }
    const GameEntry* CurrentGameEntry() override { return board_.gameEntry; }

private:
    CIgoBoard& board_;
};

}  // namespace

bool SaveRecordAsSgf(CIgoBoard& board) {
    const GameEntry* entry = board.gameEntry;
    const std::wstring name = entry ? entry->name : std::wstring();
    if (!ChooseSgfSaveFile(board.lastFilePath, name)) return false;
    BoardSgfAccess access(board);
    if (WriteSgf(board, access, entry, board.lastFilePath.c_str(), false)) return true;
    // Without this the user would take the file for written.
    board.ShowWarning(L"%s", LoadStringObject(StringSgfNotWritten).c_str());
    return false;
}
