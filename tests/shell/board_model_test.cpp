// The board model without a window: set-up from the record, stepping, branches, numbering.
#include <gtest/gtest.h>

#include <string>

#include "core/rules/go_rules.h"
#include "core/storage/settings_record.h"
#include "support/board_diagram.h"
#include "test_board.h"

namespace {

// Black takes the white stone at (1, 1) with move 7; white answers elsewhere.
void AddCaptureGame(CKifuSequence& s) {
    const int points[][2] = {{0, 1}, {1, 1}, {1, 0}, {5, 5}, {2, 1}, {6, 6}, {1, 2}, {7, 7}, {9, 9}, {8, 8}};
    for (int n = 1; n <= 10; ++n) Add(s, Move(n, points[n - 1][0], points[n - 1][1]));
}

// Stones, move numbers and captured counts of the whole grid as text, for comparing positions.
std::string GridText(const TestBoard& board) {
    std::string text;
    for (int i = 0; i < GridCells; ++i) {
        const PointCell& c = board.pointGrid[i];
        if (IsPlayedStone(c.stone))
            text += std::to_string(c.x) + "," + std::to_string(c.y) + ":" + std::to_string(c.stone) + "#" +
                    std::to_string(c.moveNumber) + " ";
    }
    return text;
}

class BoardModel : public testing::Test {
protected:
    void SetUp() override {
        RecordDiagramView = 0;
        Settings = SettingsRecord{};
    }
    void TearDown() override {
        RecordDiagramView = 0;
    }
    TestBoard board;
};

TEST_F(BoardModel, SetupLaysMovesWithCapturesAndCountsThem) {
    AddCaptureGame(board.NewRecord());
    board.ShowMove(7);
    EXPECT_TRUE(GridMatches(board.pointGrid, R"(
        . X . .
        X . X .
        . X . .)"));
    EXPECT_EQ(board.blackCaptures, 1);
    EXPECT_EQ(board.whiteCaptures, 0);
    EXPECT_EQ(board.mainSequence->FindByNumber(7)->detail, 1);  // the entry keeps what it took
    EXPECT_EQ(board.CellOf(1, 2).marker, 0);  // not the last move of the line
    board.ShowMove(-1);
    EXPECT_EQ(board.CellOf(8, 8).marker, MarkKindLastMove);
    EXPECT_EQ(board.lastMoveMarkerCell, &board.CellOf(8, 8));
}

// Stepping forward and back must always show what a rebuild at that move shows.
TEST_F(BoardModel, SteppingMatchesRebuildAtEveryMove) {
    AddCaptureGame(board.NewRecord());
    TestBoard fresh;
    AddCaptureGame(fresh.NewRecord());
    board.ShowMove(1);
    for (int n = 2; n <= 10; ++n) {
        board.StepForward();
        fresh.ShowMove(n);
        ASSERT_EQ(board.shownMove, n);
        ASSERT_EQ(GridText(board), GridText(fresh)) << "forward to move " << n;
    }
    for (int n = 9; n >= 1; --n) {
        ASSERT_TRUE(board.StepBack());
        fresh.ShowMove(n);
        ASSERT_EQ(board.shownMove, n);
        ASSERT_EQ(GridText(board), GridText(fresh)) << "back to move " << n;
    }
}

TEST_F(BoardModel, SteppingBackOverACaptureRebuildsAndOverAPlainMoveDoesNot) {
    AddCaptureGame(board.NewRecord());
    board.ShowMove(8);
    const int rendersBefore = board.renders;
    board.StepBack();  // move 8 is a plain move
    EXPECT_EQ(board.renders, rendersBefore);
    EXPECT_EQ(board.StoneAt(7, 7), StoneEmpty);
    board.StepBack();  // move 7 captured: the white stone comes back
    EXPECT_EQ(board.renders, rendersBefore + 1);
    EXPECT_EQ(board.StoneAt(1, 1), StoneWhite);
    EXPECT_EQ(board.CellOf(1, 1).moveNumber, 2);
    EXPECT_EQ(board.blackCaptures, 0);
}

TEST_F(BoardModel, MoveOnAnOccupiedPointWarnsAndStopsTheRebuild) {
    CKifuSequence& s = board.NewRecord();
    Add(s, Move(1, 3, 3));
    Add(s, Move(2, 4, 4));
    Add(s, Move(3, 3, 3));
    Add(s, Move(4, 5, 5));
    board.ShowMove(-1);
    ASSERT_EQ(board.warnings.size(), 1u);
    EXPECT_NE(board.warnings[0].find(L"既に石が置かれている位置"), std::wstring::npos);
    EXPECT_NE(board.warnings[0].find(L"3手 4, 4"), std::wstring::npos);
    EXPECT_EQ(board.CellOf(3, 3).moveNumber, 3);  // laid over the old stone
    EXPECT_EQ(board.StoneAt(5, 5), StoneEmpty);   // and nothing after it

    // In the diagram display the move is listed instead, and the rest is laid.
    board.warnings.clear();
    RecordDiagramView = 1;
    board.ShowMove(-1);
    EXPECT_TRUE(board.warnings.empty());
    ASSERT_EQ(board.overlapCount, 1);
    EXPECT_EQ(board.overlapList[0].moveNumber, 3);
    EXPECT_EQ(board.CellOf(3, 3).moveNumber, 1);
    EXPECT_EQ(board.StoneAt(5, 5), StoneWhite);
}

TEST_F(BoardModel, ProblemRecordShowsOnlyItsSetupStonesAtTheStart) {
    CKifuSequence& s = board.NewRecord();
    s.AppendRaw(SetupStone(KindSetupBlack, 0, 2, 0));
    s.AppendRaw(SetupStone(KindSetupWhite, 0, 3, 0));
    s.leadingSetupCount = 2;
    Add(s, Move(1, 4, 0));
    Add(s, Move(2, 5, 1));
    GameEntry problem;
    problem.tag = 0x08;
    board.gameEntry = &problem;
    board.SetPathToSequence(&s);
    board.GoToFirstMove(false);
    EXPECT_EQ(board.shownMove, 0);
    EXPECT_EQ(board.firstShownMove, 1);
    EXPECT_TRUE(GridMatches(board.pointGrid, "..XO.."));
    // Without the problem tag the first move is shown.
    board.gameEntry = nullptr;
    board.GoToFirstMove(false);
    EXPECT_EQ(board.shownMove, 1);
    EXPECT_TRUE(GridMatches(board.pointGrid, "..XOX."));
}

TEST_F(BoardModel, HandicapGamesStartAtMoveTwoAndShowNumbersOneLower) {
    CKifuSequence& s = board.NewRecord();
    s.AppendRaw(MakeEntry(KindBlack, 1, 3, 3));
    s.AppendRaw(MakeEntry(KindBlack, 1, 15, 15));
    s.lastMove = 1;
    Add(s, Move(2, 15, 3));
    Add(s, Move(3, 3, 15));
    s.displayOffset = -1;
    board.handicapCount = 2;
    board.displayOffset = -1;
    board.SetPathToSequence(&s);
    board.GoToFirstMove(false);
    EXPECT_EQ(board.shownMove, 2);
    EXPECT_EQ(board.StoneAt(3, 3), StoneBlack);
    EXPECT_EQ(board.StoneAt(15, 3), StoneWhite);
    EXPECT_EQ(board.StoneAt(3, 15), StoneEmpty);
    board.ShowMove(-1);
    EXPECT_EQ(board.DisplayedNumber(&board.CellOf(3, 3), true), 0);   // handicap stone
    EXPECT_EQ(board.DisplayedNumber(&board.CellOf(15, 3), true), 1);  // white's first move
    EXPECT_EQ(board.DisplayedNumber(&board.CellOf(3, 15), true), 2);
}

// A main line of six moves with a branch replacing move 4 and a reference sequence for move 5.
struct BranchRecord {
    CKifuSequence* branch;
    CKifuSequence* reference;
};

BranchRecord AddBranchGame(CKifuSequence& s) {
    AddMoves(s, 1, 6);  // move n at (n, 0)
    BranchRecord r;
    r.branch = AddChild(s, 3, SequenceBranch);  // starts at move 4
    Add(*r.branch, Move(4, 10, 10));
    Add(*r.branch, Move(5, 11, 10));
    r.reference = AddChild(s, 5, SequenceReference);  // replaces move 5
    Add(*r.reference, Move(5, 12, 12));
    return r;
}

TEST_F(BoardModel, EnteringABranchShowsItsFirstMoveAndSteppingBackLeavesIt) {
    CKifuSequence& s = board.NewRecord();
    const BranchRecord r = AddBranchGame(s);
    board.ShowMove(3);
    board.EnterBranchAtMove();
    EXPECT_EQ(board.pathDepth, 1);
    EXPECT_EQ(board.GetPathSequence(1), r.branch);
    EXPECT_EQ(board.shownMove, 4);
    EXPECT_EQ(board.StoneAt(10, 10), StoneWhite);
    EXPECT_EQ(board.StoneAt(4, 0), StoneEmpty);
    board.StepForward();
    EXPECT_EQ(board.StoneAt(11, 10), StoneBlack);
    board.StepBack();
    board.StepBack();
    EXPECT_EQ(board.shownMove, 3);
    EXPECT_EQ(board.pathDepth, 0);
    EXPECT_EQ(board.StoneAt(10, 10), StoneEmpty);
    // Nothing to enter after the last move of the branch-free end.
    board.ShowMove(6);
    board.EnterBranchAtMove();
    EXPECT_EQ(board.pathDepth, 0);
}

TEST_F(BoardModel, ReferenceSequenceReplacesTheMoveAndMarksWhereItDeparts) {
    Settings.hintInReference = 1;
    CKifuSequence& s = board.NewRecord();
    const BranchRecord r = AddBranchGame(s);
    board.ShowMove(5);
    board.EnterBranchAtMove();
    EXPECT_EQ(board.GetPathSequence(1), r.reference);
    EXPECT_EQ(board.shownMove, 5);
    EXPECT_EQ(board.StoneAt(12, 12), StoneBlack);
    EXPECT_EQ(board.StoneAt(5, 0), StoneEmpty);
    board.RefreshView();  // branch numbering on: the departure stone is drawn small with a cross
    EXPECT_EQ(board.CellOf(5, 0).marker, MarkKindSmallBlackStone);
    EXPECT_EQ(board.markLayer[GridIndex(5, 0)].kind, MarkKindDepartureBit | MarkCross);
    EXPECT_EQ(board.baseMarkX, 5);
}

TEST_F(BoardModel, BranchNumberedFromOneMarksTheMoveBeforeIt) {
    CKifuSequence& s = board.NewRecord();
    const BranchRecord r = AddBranchGame(s);
    board.branchFromOne = board.numbersOn = 1;
    board.SetPathToSequence(r.branch);
    board.ShowMove(5);
    EXPECT_EQ(board.CellOf(10, 10).shownNumber, 1);
    EXPECT_EQ(board.CellOf(11, 10).shownNumber, 2);
    EXPECT_EQ(board.DisplayedNumber(&board.CellOf(10, 10), false), 1);
    EXPECT_EQ(board.markLayer[GridIndex(3, 0)].kind, MarkKindDepartureBit | MarkTriangle);
}

TEST_F(BoardModel, FirstAndLastMoveAndMarksOfTheShownMove) {
    CKifuSequence& s = board.NewRecord();
    AddMoves(s, 1, 4);
    Add(s, Mark(4, MarkCircle, 8, 8));
    Add(s, Move(5, 5, 0));
    Add(s, Mark(5, MarkTriangle, 9, 9));
    board.GoToLastMove(false);
    EXPECT_EQ(board.shownMove, 5);
    EXPECT_EQ(board.markLayer[GridIndex(9, 9)].kind, MarkTriangle);
    board.StepBack();
    EXPECT_EQ(board.markLayer[GridIndex(9, 9)].kind, 0);  // the marks of move 5 went with it
    EXPECT_EQ(board.markLayer[GridIndex(8, 8)].kind, MarkCircle);
    board.GoToFirstMove(false);
    EXPECT_EQ(board.shownMove, 1);
    EXPECT_EQ(GridText(board), "1,0:1#1 ");
}

TEST_F(BoardModel, BadEntriesNeverWriteOutsideTheGrid) {
    CKifuSequence& s = board.NewRecord();
    Add(s, Move(1, 3, 3));
    Add(s, Pass(2));
    Add(s, Move(3, 200, 7));  // no such point
    s.AppendRaw(SetupStone(KindSetupBlack, 3, 40, 40));
    Add(s, Move(4, 4, 4));
    board.SetLineCount(13);
    Add(s, Move(5, 15, 15));  // beyond a 13 x 13 board
    board.ShowMove(-1);
    EXPECT_EQ(board.StoneAt(4, 4), StoneWhite);
    board.ShowMove(1);
    for (int n = 2; n <= 5; ++n) board.StepForward();
    while (board.StepBack()) {
    }
    EXPECT_EQ(GridText(board), "3,3:1#1 ");
    EXPECT_TRUE(board.RedrawPoint(255, 255));
}

}  // namespace
