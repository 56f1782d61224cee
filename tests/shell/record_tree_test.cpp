// The record tree beside a real board under Wine, driven as a user drives it: keys and clicks
// on the tree's rows, clicks on the board's stones and points, and the idle counter.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "shell/panels/status_notices.h"
#include "shell/tree/kifu_list.h"
#include "support/board_host.h"
#include "support/kifu_builders.h"

namespace {

class RecordTree : public testing::Test {
protected:
    void SetUp() override {
        Settings = SettingsRecord{};
        JapaneseUi = true;
        IdleSeconds = 0;
        ActivationTime = GetTickCount() - 10000;
        host = MakeBoardHost(L"tree");
        ASSERT_NE(host, nullptr);
        MainWindow = host;
        board = std::make_unique<CIgoBoard>(host, true);
        board->statusBar = CreateStatusBar(host);
        CreateBoardWindows(board.get(), host);
        ASSERT_NE(board->boardWindow, nullptr);
        ASSERT_NE(board->kifuList, nullptr);
        board->LayoutWindows(0, 0);
        board->gameEntry = &game;
        board->functionMode = ModePlay;
        tree = board->kifuList->tree;
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override { CloseBoardHost(board, host); }
    // Moves 1 to last on the main line, optionally with a branch of moves after move branchAt,
    // shown at its end and listed in the tree.
    void Record(int last, int branchAt = 0, int branchMoves = 0) {
        board->ClearKifu();
        AddMoves(*board->mainSequence, 1, last);
        if (branchAt > 0) {
            CKifuSequence* branch = AddChild(*board->mainSequence, branchAt);
            for (int n = branchAt + 1; n <= branchAt + branchMoves; ++n) Add(*branch, Move(n, 18 - n % 19, 18));
        }
        board->SetPathToSequence(board->mainSequence);
        board->shownMove = -1;
        board->SetupPosition(false);
        board->Render();
        board->UpdateKifuList();
    }
    KifuEntry& Entry(int n) { return *board->mainSequence->FindByNumber(n); }
    HTREEITEM RowOf(const KifuEntry& entry) { return board->kifuList->Handle(entry.treeItem); }
    std::wstring Text(HTREEITEM item) {
        wchar_t text[200] = {};
        TVITEMW tv = {};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = 200;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        return text;
    }
    HTREEITEM Selected() { return TreeView_GetSelection(tree); }
    void Key(WPARAM key) {
        SendMessageW(tree, WM_KEYDOWN, key, 0);
        PumpBoardMessages();
    }
    // A left click on the row's label (the button goes up again at once).
    void ClickRow(HTREEITEM item, bool twice = false) {
        TreeView_EnsureVisible(tree, item);
        RECT r = {};
        ASSERT_TRUE(TreeView_GetItemRect(tree, item, &r, TRUE));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(tree, WM_MOUSEMOVE, 0, at);
        PostMessageW(tree, WM_LBUTTONUP, 0, at);
        SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PumpBoardMessages();
        if (!twice) return;
        PostMessageW(tree, WM_LBUTTONUP, 0, at);
        SendMessageW(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PumpBoardMessages();
    }
    // A left click on board point (column, row).
    void ClickPoint(int column, int row) {
        RECT own, picture;
        GetWindowRect(board->boardWindow, &own);
        GetWindowRect(board->pictureWindow, &picture);
        const double scale = static_cast<double>(picture.right - picture.left) / board->backWidth;
        const POINT c = board->PointCenter(column, row);
        const int x = static_cast<int>(c.x * scale + 0.5) + picture.left - own.left;
        const int y = static_cast<int>(c.y * scale + 0.5) + picture.top - own.top;
        SendMessageW(board->boardWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PumpBoardMessages();
    }
    uint8_t StoneOf(int n) {
        const KifuEntry& e = Entry(n);
        return board->pointGrid[GridIndex(e.x, e.y)].stone;
    }

    HWND host = nullptr, tree = nullptr;
    GameEntry game{};
    std::unique_ptr<CIgoBoard> board;
};

TEST_F(RecordTree, UpAndDownInTheTreeShowThePositionOfTheSelectedMove) {
    Record(10);
    ASSERT_EQ(Selected(), RowOf(Entry(10)));
    Key(VK_UP);
    // Which cause the control reports for a selection by its keys (the list treats any
    // selection during its key handling as a keyboard selection).
    std::printf("[ note ] tree selection by key reports action %u (TVC_BYKEYBOARD = %d)\n",
                board->kifuList->lastAction, TVC_BYKEYBOARD);
    EXPECT_EQ(Selected(), RowOf(Entry(9)));
    EXPECT_EQ(board->shownMove, 9);
    EXPECT_EQ(StoneOf(10), StoneEmpty);
    Key(VK_UP);
    EXPECT_EQ(board->shownMove, 8);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(board->shownMove, -1);  // the last move of the line: the end again
    EXPECT_NE(StoneOf(10), StoneEmpty);
}

TEST_F(RecordTree, LeftAndRightInTheTreeStepTheBoard) {
    Record(6);
    Key(VK_LEFT);
    EXPECT_EQ(board->shownMove, 5);
    EXPECT_EQ(Selected(), RowOf(Entry(5)));
    Key(VK_RIGHT);
    EXPECT_NE(StoneOf(6), StoneEmpty);
}

TEST_F(RecordTree, AMouseClickOnAnEarlierRowRingsItsStoneAndADoubleClickShowsIt) {
    Record(10);
    ClickRow(RowOf(Entry(4)));
    EXPECT_EQ(Selected(), RowOf(Entry(4)));
    EXPECT_EQ(board->shownMove, -1);  // the position stays
    EXPECT_NE(StoneOf(10), StoneEmpty);
    EXPECT_EQ(board->markedMove, 4);
    ClickRow(RowOf(Entry(4)), true);
    EXPECT_EQ(board->shownMove, 4);
    EXPECT_EQ(StoneOf(5), StoneEmpty);
    EXPECT_NE(StoneOf(4), StoneEmpty);
}

TEST_F(RecordTree, AClickOnAStoneSelectsItsRowAndRingsIt) {
    Record(8);
    const KifuEntry& third = Entry(3);
    ClickPoint(third.x, third.y);
    EXPECT_EQ(Selected(), RowOf(third));
    EXPECT_EQ(board->markedMove, 3);
    EXPECT_EQ(board->shownMove, -1);
    EXPECT_EQ(board->lastMoveOfLine, 8);  // nothing was played
}

TEST_F(RecordTree, SelectingALinkRowEntersTheBranchAndEnterOpensAndClosesItsRows) {
    Record(12, 5, 3);
    HTREEITEM move5 = RowOf(Entry(5));
    const KifuEntry* link = board->mainSequence->FindLinkAfterMove(5);
    ASSERT_NE(link, nullptr);
    HTREEITEM linkRow = RowOf(*link);
    EXPECT_EQ(TreeView_GetParent(tree, linkRow), move5);
    EXPECT_EQ(Text(linkRow), L"【分岐】");
    // Enter on move 5 opens the rows of the branch that follows it; Enter again closes them.
    board->SelectEntry(&Entry(5), true);
    Key(VK_RETURN);
    EXPECT_TRUE(TreeView_GetItemState(tree, move5, TVIS_EXPANDED) & TVIS_EXPANDED);
    Key(VK_RETURN);
    EXPECT_FALSE(TreeView_GetItemState(tree, move5, TVIS_EXPANDED) & TVIS_EXPANDED);
    Key(VK_RETURN);
    ClickRow(linkRow);
    EXPECT_EQ(board->pathDepth, 1);
    EXPECT_EQ(board->GetPathSequence(1), board->mainSequence->ChildOfLink(*link));
    EXPECT_EQ(board->lastMoveOfLine, 8);
}

TEST_F(RecordTree, AMovePlayedOnTheBoardAppearsInTheTreeAtOnce) {
    Record(3);
    ClickPoint(15, 15);
    ASSERT_EQ(board->lastMoveOfLine, 4);
    HTREEITEM row = RowOf(Entry(4));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Selected(), row);
    EXPECT_EQ(Text(row).substr(0, 4), L"  4　");
    EXPECT_EQ(TreeView_GetNextSibling(tree, RowOf(Entry(3))), row);
    // A move at an earlier shown move starts a branch: its link row and first move at once.
    board->branchWithoutAsking = 1;
    Key(VK_UP);
    Key(VK_UP);
    ASSERT_EQ(board->shownMove, 2);
    ClickPoint(0, 18);
    ASSERT_EQ(board->pathDepth, 1);
    CKifuSequence* branch = board->GetPathSequence(1);
    HTREEITEM first = RowOf(branch->At(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Selected(), first);
    EXPECT_EQ(Text(first).substr(0, 7), L"  3 : 1");
    EXPECT_EQ(Text(TreeView_GetParent(tree, first)), L"【分岐】");
    EXPECT_EQ(TreeView_GetParent(tree, TreeView_GetParent(tree, first)), RowOf(Entry(2)));
}

TEST_F(RecordTree, OnlyInputToTheTreeCountsAsActivity) {
    Record(3);
    IdleSeconds = 7;
    SendMessageW(tree, WM_TIMER, 12345, 0);
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    SendMessageW(tree, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(IdleSeconds, 7);
    Key(VK_HOME);
    EXPECT_EQ(IdleSeconds, 0);
}

}  // namespace
