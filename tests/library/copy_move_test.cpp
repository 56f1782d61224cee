// Copying and moving games between groups on the real main board: dialog 163 opened from the
// game list dialog and driven as a user would, a move whose target cannot be written, and
// command 32819 to the finished-games group.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/storage/settings_record.h"
#include "library/board_game_list.h"
#include "library/copy_move.h"
#include "library/library_tables.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"

namespace {

constexpr int MailSlot = 0, PlaySlot = 1, ViewingSlot = 3, PlayFinishedSlot = 5;

void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Chooses the combo item whose data is slot, as a click in the drop-down list does.
void ChooseGroup(HWND dialog, int slot) {
    HWND combo = GetDlgItem(dialog, 1027);
    const int items = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < items; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == slot) {
            SendMessageW(combo, CB_SETCURSEL, i, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1027, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
            return;
        }
    ADD_FAILURE() << "no group " << slot;
}

class CopyMove : public RealMainWindow {
protected:
    void SetUp() override {
        RealMainWindow::SetUp();
        Settings.autoSaveWithoutAsking = 1;
        Settings.keepScratchGame = 0;
        Settings.gameComboEnabled = 1;
        Settings.gameListSortColumn = 1;
        Settings.gameListSortAscending = 1;
        board->functionMode = ModePlay;
        board->SelectGroup(PlaySlot, false);
    }
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    // A stored game of the shown group with a move or two, saved to its game file.
    int StoredGame(const wchar_t* name, int winner = 0) {
        GameEntry entry;
        entry.name = name;
        entry.winner = static_cast<int16_t>(winner);
        EXPECT_TRUE(Library().games->AddGameEntry(entry, false));
        Library().OpenGame(*board, entry.id);
        EXPECT_TRUE(board->PlayMove(3, 3));
        EXPECT_TRUE(board->PlayMove(15, 15));
        board->library().SaveCurrentGame(*board, false);
        return entry.id;
    }
    // The names of the games of group slot, in id order (the board then shows that group).
    std::vector<std::wstring> NamesIn(int slot) {
        board->SelectGroup(slot, false);
        std::vector<std::wstring> names;
        for (int id = 1; id < Library().games->count; ++id)
            if (const GameEntry* entry = Library().games->GetGameEntry(id, false)) names.push_back(entry->name);
        return names;
    }
    int Messages(const wchar_t* caption) {
        int n = 0;
        for (const RecordedMessage& m : MessageRecorder::messages) n += m.caption == caption ? 1 : 0;
        return n;
    }
};

// From the game list: the selected game is copied under its own name into a group that already
// has a game of that name, and the copy is numbered there; the source keeps its game.
TEST_F(CopyMove, CopyingIntoAGroupThatHasTheNameNumbersTheCopy) {
    const int id = StoredGame(L"X");
    ASSERT_TRUE(CopyGame(Library(), *board, id, ViewingSlot, L"X"));
    bool sawDialog = false;
    OnDialog(L"対局リスト", [&](HWND list) {
        ListView_SetItemState(GetDlgItem(list, 1005), -1, 0, LVIS_SELECTED);
        ListView_SetItemState(GetDlgItem(list, 1005), 0, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(list, 1031)));
        OnDialog(L"対局のコピー・移動", [&](HWND dialog) {
            sawDialog = true;
            EXPECT_EQ(DialogItemText(dialog, 1074), L"X");
            EXPECT_EQ(DialogItemText(dialog, 1036), L"X");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            ChooseGroup(dialog, ViewingSlot);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 3)));
            ChooseGroup(dialog, PlaySlot);  // back to the source: nothing to do
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 3)));
            ChooseGroup(dialog, ViewingSlot);
            Click(dialog, IDOK);
        });
        Click(list, 1031);
        Click(list, IDCANCEL);
    });
    SendMessageW(window, WM_COMMAND, 32803, 0);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(NamesIn(ViewingSlot), (std::vector<std::wstring>{L"X", L"X(1)"}));
    // The copy is a game of its own, with its own file.
    ASSERT_TRUE(Library().OpenGame(*board, 2));
    EXPECT_EQ(board->lastMoveOfLine, 2);
    EXPECT_EQ(NamesIn(PlaySlot), std::vector<std::wstring>{L"X"});
}

// A move whose target cannot be written fails with its message and keeps the source game; the
// next game then moves, and キャンセル on a third reports the move already made.
TEST_F(CopyMove, AMoveThatCannotWriteItsTargetKeepsTheSourceGame) {
    const int first = StoredGame(L"一");
    const int second = StoredGame(L"二");
    const int third = StoredGame(L"三");
    // The correspondence group's folder cannot take files: a plain file stands in its place.
    const std::wstring blocked = board->dataFolder.path + L"Group000";
    ASSERT_TRUE(RemoveDirectoryW(blocked.c_str()));
    HANDLE file = CreateFileW(blocked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    OnDialog(L"対局のコピー・移動", [&](HWND dialog) {
        ChooseGroup(dialog, MailSlot);
        Click(dialog, 3);
        EXPECT_EQ(DialogItemText(dialog, 1074), L"二");  // the failed game was passed; the target stays
        ChooseGroup(dialog, ViewingSlot);
        Click(dialog, 3);
        EXPECT_EQ(DialogItemText(dialog, 1074), L"三");
        Click(dialog, IDCANCEL);
    });
    const int result = ShowCopyMoveDialog(Library(), *board, PlaySlot, window, {first, second, third});
    EXPECT_EQ(result, 2);
    EXPECT_EQ(Messages(L"対局の移動"), 1);
    ASSERT_NE(Library().games->GetGameEntry(first, false), nullptr);
    EXPECT_TRUE(FileExists(board->dataFolder.path + L"Group001\\Game00001.dat"));
    EXPECT_EQ(Library().games->GetGameEntry(second, false), nullptr);
    EXPECT_EQ(Library().registry.GetGroup(MailSlot, false)->gameCount, 0u);
    EXPECT_EQ(NamesIn(ViewingSlot), std::vector<std::wstring>{L"二"});
}

// Command 32819 moves a decided game into the play mode's finished group and opens the next
// game; in the finished-games view a flag left over from before moves nothing.
TEST_F(CopyMove, MoveToFinishedOnlyLeavesTheActiveMode) {
    board->SwitchFunctionMode(ModePlay);
    ASSERT_EQ(board->currentGroup, PlaySlot);
    StoredGame(L"対局中");
    const int decided = StoredGame(L"終局", 1);
    ASSERT_TRUE(Library().OpenGame(*board, decided));
    EXPECT_TRUE(board->canMoveToFinished);

    board->ToggleFinishedGroupView();  // into the finished-games view (mode 32)
    ASSERT_EQ(board->currentGroup, PlayFinishedSlot);
    const int other = StoredGame(L"済み", 2);
    ASSERT_TRUE(Library().OpenGame(*board, other));
    board->canMoveToFinished = 1;  // left over
    SendMessageW(window, WM_COMMAND, 32819, 0);
    EXPECT_EQ(Messages(L"終局棋譜の移動"), 0);
    EXPECT_NE(Library().games->GetGameEntry(other, false), nullptr);

    board->ToggleFinishedGroupView();
    ASSERT_EQ(board->functionMode, ModePlay);
    ASSERT_TRUE(Library().OpenGame(*board, decided));
    MessageRecorder::answers.push_back(IDYES);
    SendMessageW(window, WM_COMMAND, 32819, 0);
    EXPECT_EQ(Messages(L"終局棋譜の移動"), 1);
    EXPECT_EQ(Library().games->GetGameEntry(decided, false), nullptr);
    EXPECT_EQ(board->gameEntry->name, L"対局中");  // the next game left, opened
    EXPECT_EQ(NamesIn(PlayFinishedSlot), (std::vector<std::wstring>{L"済み", L"終局"}));
}

}  // namespace
