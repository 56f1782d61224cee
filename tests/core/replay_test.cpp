// Replaying a record into a position along the board's path, damaged records, and the
// forbidden-point test over the path's moves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/rules/go_rules.h"
#include "core/rules/replay.h"
#include "support/board_diagram.h"
#include "support/kifu_builders.h"
#include "support/sample_game.h"

namespace {

// Replays game records built in memory and checks the stones laid, the reason for stopping and the
// counters. A test fills the main sequence, and child sequences where it needs them, then sets
// fields that steer the replay, such as the shown move, the handicap count or the path, before it
// calls the code under test. Replay lays the stones in a separate grid. The calls that take the
// board itself are checked by copying its grid beforehand and comparing afterwards, since they
// must leave it as it was.
struct ReplayBoard : BoardModel {
    // The main sequence has to exist before anything else runs, because main() dereferences the
    // pointer unchecked.
    ReplayBoard() { mainSequence = NewSequence(); }
    CKifuSequence& main() { return *mainSequence; }
    // Replays into a grid of its own and returns it with the outcome.
    std::vector<PointCell> Replay(ReplayOutcome& outcome) {
        std::vector<PointCell> grid(GridCells);
        outcome = ReplayIntoGrid(*this, grid.data());
        return grid;
    }
};

// Compares whole cells byte by byte, so a changed move number or depth counts as a difference just
// as a changed stone does. Both pointers must reach GridCells cells.
bool SameGrid(const PointCell* a, const PointCell* b) { return std::memcmp(a, b, sizeof(PointCell) * GridCells) == 0; }

// Moves that build a ko in the top-left corner; move 9 (black) takes the white stone at (1, 1).
//   . X O .
//   X O . O      then black at (2, 1)
//   . X O .
const int KoMoves[][2] = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}, {3, 1}, {10, 10}, {2, 2}, {2, 1}};

// Move numbers start at 1 and table rows at 0, hence n - 1. Move 7 at (10, 10) is black's move
// elsewhere, which lets white close the shape with move 8 and leaves the stone at (1, 1) one
// liberty, (2, 1).
void AppendKoMoves(CKifuSequence& s) {
    for (int n = 1; n <= 9; ++n) Add(s, Move(n, KoMoves[n - 1][0], KoMoves[n - 1][1]));
}

}  // namespace

TEST(Replay, TheSampleGameReachesItsKnownPosition) {
    ReplayBoard board;
    AppendSampleGame(board.main());
    ReplayOutcome outcome;
    std::vector<PointCell> grid = board.Replay(outcome);
    EXPECT_EQ(ReplayStop::Complete, outcome.stop);
    EXPECT_EQ(300, outcome.lastMoveLaid);
    EXPECT_TRUE(GridMatches(grid.data(), SampleGameFinal));

    // Played move by move, no move of the game is refused (its kos are taken back only after
    // an exchange) and the captures add up.
    BoardGrid played;
    for (int n = 1; n <= SampleGameLength; ++n) {
        // Each move is two letters, x then y, with 'a' as 0: move 3 is read from characters 4 and
        // 5, and 'd' gives 3.
        const int x = SampleGameMoves[2 * (n - 1)] - 'a', y = SampleGameMoves[2 * (n - 1) + 1] - 'a';
        // Stops the test at the first refusal, since every later verdict would be judged on a
        // wrong position.
        ASSERT_EQ(MoveVerdict::Legal, CheckMove(played, x, y, n)) << "move " << n;
        PlayStone(played, x, y, n);
    }
    EXPECT_EQ(SampleGameBlackCaptures, played.capturesByBlack);
    EXPECT_EQ(SampleGameWhiteCaptures, played.capturesByWhite);
    EXPECT_TRUE(GridMatches(played.pointGrid, SampleGameFinal));
}

TEST(Replay, ReplayToCurrentMoveLeavesTheGridAndKeepsTheLastCapture) {
    ReplayBoard board;
    AppendKoMoves(board.main());
    Add(board.main(), Move(10, 15, 15));
    // These stones have nothing to do with the record, so a replay that wrote into the board's own
    // grid would show up in the comparison below.
    LoadDiagram(board.pointGrid, "X O X\nO X O\n");
    const std::vector<PointCell> before(board.pointGrid, board.pointGrid + GridCells);

    // Move 9 is the capture, so stopping there leaves it as the last move laid; move 10 takes
    // nothing.
    board.shownMove = 9;
    ReplayOutcome outcome = ReplayToCurrentMove(board);
    EXPECT_EQ(9, outcome.lastMoveLaid);
    EXPECT_TRUE(SameGrid(before.data(), board.pointGrid));
    // The captured stone's point (1, 1), the capturing move's point (2, 1) and its number, 9.
    EXPECT_EQ((std::vector<int>{1, 1, 2, 1, 9}), std::vector<int>(board.captureRecord, board.captureRecord + 5));
    EXPECT_EQ(1, CapturedStones.rowCount);
    // The stone taken at (1, 1) was laid as move 4.
    EXPECT_EQ(4, CapturedStones.rows[0].stoneMove);

    // With -1 the replay runs to the end of the line. Move 10 captures nothing, so the entry left
    // by move 9 must be cleared to -1.
    board.shownMove = -1;
    EXPECT_EQ(10, ReplayToCurrentMove(board).lastMoveLaid);
    EXPECT_EQ(-1, board.captureRecord[CapturedX]);
}

TEST(Replay, DamagedRecordsReplayAsFarAsTheyAreSound) {
    // Each build function fills an empty board. A bad move ends the replay: stopMove is its number
    // and lastMoveLaid the sound move before it. A bad setup or handicap stone is only counted in
    // skippedStones, and stopMove stays 0 when the replay completes.
    struct Case {
        const char* name;
        std::function<void(ReplayBoard&)> build;
        ReplayStop stop;
        int stopMove;
        int lastMoveLaid;
        int skippedStones;
    } cases[] = {
        {"move on an occupied point",
         [](ReplayBoard& b) {
             AddMoves(b.main(), 1, 3);
             Add(b.main(), Move(4, 2, 0));  // where move 2 stands
             AddMoves(b.main(), 5, 6);
         },
         ReplayStop::OccupiedPoint, 4, 3, 0},
        {"move off the board",
         [](ReplayBoard& b) {
             AddMoves(b.main(), 1, 2);
             // Points count from 0, so 19 is the first column past the edge of a 19-line board.
             Add(b.main(), Move(3, 19, 4));
             AddMoves(b.main(), 4, 5);
         },
         ReplayStop::OffBoard, 3, 2, 0},
        {"move beyond a 13 x 13 board",
         [](ReplayBoard& b) {
             // Column 13 exists on a 19-line board but not on this one, whose last column is 12,
             // so the check must follow the line count.
             b.SetLineCount(13);
             AddMoves(b.main(), 1, 2);
             Add(b.main(), Move(3, 13, 0));
         },
         ReplayStop::OffBoard, 3, 2, 0},
        {"setup stone off the board is left out",
         [](ReplayBoard& b) {
             AddMoves(b.main(), 1, 2);
             Add(b.main(), SetupStone(KindSetupBlack, 2, 40, 40));
             AddMoves(b.main(), 3, 4);
         },
         ReplayStop::Complete, 0, 4, 1},
        {"links to missing, lost and self children",
         [](ReplayBoard& b) {
             AddMoves(b.main(), 1, 3);
             Add(b.main(), Link(3, 7));
             Add(b.main(), Link(3, 0));
             Add(b.main(), Link(3, LostChildSlot));
             AddMoves(b.main(), 4, 5);
         },
         ReplayStop::Complete, 0, 5, 0},
        {"numbers that skip",
         [](ReplayBoard& b) {
             AddMoves(b.main(), 1, 3);
             // The number jumps from 3 to 6 without ending the replay. The expected 7 is the last
             // move's number, not the five stones laid.
             Add(b.main(), Move(6, 6, 6));
             Add(b.main(), Move(7, 7, 7));
         },
         ReplayStop::Complete, 0, 7, 0},
        {"handicap stones off the board",
         [](ReplayBoard& b) {
             Add(b.main(), MakeEntry(KindBlack, 1, 3, 3));
             Add(b.main(), MakeEntry(KindBlack, 1, 255, 255));
             AddMoves(b.main(), 2, 4);
             // The count covers both stones, including the one off the board.
             b.handicapCount = 2;
         },
         ReplayStop::Complete, 0, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayBoard board;
        c.build(board);
        const std::vector<PointCell> before(board.pointGrid, board.pointGrid + GridCells);
        ReplayOutcome outcome = RebuildPosition(board);
        EXPECT_EQ(c.stop, outcome.stop);
        EXPECT_EQ(c.stopMove, outcome.stopMove);
        EXPECT_EQ(c.lastMoveLaid, outcome.lastMoveLaid);
        EXPECT_EQ(c.skippedStones, outcome.skippedStones);
        EXPECT_TRUE(SameGrid(before.data(), board.pointGrid));
    }
}

TEST(Replay, MissingChildrenAreMarkedOnceAndNeverTakenForChildren) {
    ReplayBoard board;
    AddMoves(board.main(), 1, 3);
    // The child takes slot 1 of the main sequence, which leaves slots 7 and 9 below without a
    // sequence.
    CKifuSequence* child = AddChild(board.main(), 2);
    AddMoves(*child, 3, 4);
    Add(*child, Link(4, 9));
    Add(board.main(), Link(3, 7));
    Add(board.main(), Link(3, 0));
    // The rebuild also does the marking, and it reaches the child's slots although no path was set
    // to the child.
    RebuildPosition(board);
    EXPECT_EQ(MissingChild, board.main().childSlots[7]);
    EXPECT_EQ(MissingChild, child->childSlots[9]);
    // Slot 0 holds the sequence itself, so a link to it must neither be marked missing nor
    // followed as a child.
    EXPECT_EQ(&board.main(), board.main().childSlots[0]);
    // The next free slot is 2: the mark in slot 7 does not push new children beyond it.
    EXPECT_EQ(2, board.main().CreateChild(1, 4)->slotInParent);
    MarkMissingChildSlots(&board.main());  // twice changes nothing
    EXPECT_EQ(child, board.main().ChildInSlot(1));
}

TEST(Replay, HandicapSetupStonesAndTheShownMove) {
    ReplayBoard board;
    CKifuSequence& main = board.main();
    // Both handicap stones carry number 1, so white starts with move 2.
    Add(main, MakeEntry(KindBlack, 1, 3, 3));
    Add(main, MakeEntry(KindBlack, 1, 15, 15));
    Add(main, Move(2, 0, 1));
    Add(main, Move(3, 1, 1));
    Add(main, SetupStone(KindSetupBlack, 3, 0, 2));
    Add(main, SetupStone(KindSetupBlack, 3, 0, 0));  // with it, takes the white stone at (0, 1)
    Add(main, Pass(4));
    Add(main, Move(5, 9, 9));
    board.handicapCount = 2;

    ReplayOutcome outcome;
    std::vector<PointCell> grid = board.Replay(outcome);
    EXPECT_EQ(5, outcome.lastMoveLaid);
    EXPECT_TRUE(GridMatches(grid.data(), "X . .\n. X .\nX . .\n"));
    EXPECT_EQ(StoneBlack, grid[GridIndex(3, 3)].stone);
    EXPECT_EQ(1, grid[GridIndex(15, 15)].moveNumber);
    // With this setting a handicap stone's number becomes -1 instead of 1.
    board.branchNumbering = 1;
    grid = board.Replay(outcome);
    EXPECT_EQ(-1, grid[GridIndex(15, 15)].moveNumber);

    // A pass as the shown move ends the replay there.
    board.shownMove = 4;
    grid = board.Replay(outcome);
    // The pass lays no stone, so the last move laid remains 3, and move 5 is not reached.
    EXPECT_EQ(3, outcome.lastMoveLaid);
    EXPECT_EQ(StoneEmpty, grid[GridIndex(9, 9)].stone);

    // Leading setup stones of a set-up position stand before move 1.
    ReplayBoard setup;
    Add(setup.main(), SetupStone(KindSetupWhite, 0, 4, 4));
    Add(setup.main(), SetupStone(KindSetupBlack, 0, 5, 5));
    Add(setup.main(), Move(1, 6, 6));
    // Tells the replay that the first two entries, numbered 0, are the starting position.
    setup.main().leadingSetupCount = 2;
    grid = setup.Replay(outcome);
    EXPECT_EQ(StoneWhite, grid[GridIndex(4, 4)].stone);
    EXPECT_EQ(StoneBlack, grid[GridIndex(5, 5)].stone);
    EXPECT_EQ(1, outcome.lastMoveLaid);
}

TEST(Replay, BranchContinuesAfterItsMoveAndReferenceSequenceReplacesIt) {
    ReplayBoard board;
    AddMoves(board.main(), 1, 12);  // move n at (n % 19, 0)
    // Both children hang on move 10, but the branch starts with move 11 while the reference starts
    // with its own move 10. That decides whether the main line's move 10 is kept.
    CKifuSequence* branch = AddChild(board.main(), 10, SequenceBranch);
    Add(*branch, Move(11, 11, 5));
    CKifuSequence* reference = AddChild(board.main(), 10, SequenceReference);
    Add(*reference, Move(10, 10, 6));
    Add(*reference, Move(11, 11, 6));

    ReplayOutcome outcome;
    board.SetPathToSequence(branch);
    std::vector<PointCell> grid = board.Replay(outcome);
    EXPECT_EQ(11, outcome.lastMoveLaid);
    EXPECT_EQ(StoneWhite, grid[GridIndex(10, 0)].stone);  // main line's move 10 stays
    EXPECT_EQ(StoneBlack, grid[GridIndex(11, 5)].stone);
    // A stone records how deep its sequence is nested: 1 for a child of the main line.
    EXPECT_EQ(1, grid[GridIndex(11, 5)].depth);
    EXPECT_EQ(StoneEmpty, grid[GridIndex(11, 0)].stone);

    board.SetPathToSequence(reference);
    grid = board.Replay(outcome);
    EXPECT_EQ(StoneEmpty, grid[GridIndex(10, 0)].stone);  // replaced
    EXPECT_EQ(StoneWhite, grid[GridIndex(10, 6)].stone);
    EXPECT_EQ(StoneBlack, grid[GridIndex(11, 6)].stone);
    // The main line is still laid up to move 9, the one before the replaced move.
    EXPECT_EQ(StoneBlack, grid[GridIndex(9, 0)].stone);
}

TEST(Replay, ForbiddenPointsAfterThePathsMoves) {
    ReplayBoard board;
    AppendKoMoves(board.main());
    const std::vector<PointCell> before(board.pointGrid, board.pointGrid + GridCells);

    // The third argument is the last move to replay before the point is tested. After move 9 white
    // is to play, and (1, 1) would take back the single stone at (2, 1).
    EXPECT_TRUE(IsForbiddenMove(board, 1, 9, 1, 1));    // white takes the ko straight back
    EXPECT_EQ((std::vector<int>{1, 1, 2, 1}), std::vector<int>(board.koRecord, board.koRecord + 4));
    // Black holds (1, 0) and (0, 1), so a white stone at (0, 0) has no liberty and captures
    // nothing.
    EXPECT_TRUE(IsForbiddenMove(board, 1, 9, 0, 0));    // suicide in the corner
    EXPECT_TRUE(IsForbiddenMove(board, 1, 9, 2, 1));    // occupied
    EXPECT_TRUE(IsForbiddenMove(board, 1, 9, 19, 0));   // off the board
    EXPECT_FALSE(IsForbiddenMove(board, 1, 9, 5, 5));
    // After move 8 black is to play. The stone at (2, 1) would have white on all four sides, but
    // it takes (1, 1) and gains a liberty, so it is no suicide.
    EXPECT_FALSE(IsForbiddenMove(board, 1, 8, 2, 1));   // before the ko was taken
    EXPECT_TRUE(SameGrid(before.data(), board.pointGrid));

    Add(board.main(), Move(10, 15, 15));  // a threat elsewhere
    Add(board.main(), Move(11, 15, 14));  // and its answer
    EXPECT_FALSE(IsForbiddenMove(board, 1, 11, 1, 1));
    // A number beyond the last move, 11, replays the whole line and gives the same answer.
    EXPECT_FALSE(IsForbiddenMove(board, 1, 99, 1, 1));  // to the end of the line
    EXPECT_TRUE(SameGrid(before.data(), board.pointGrid));
}
