// The rules of Go: captures, suicide, ko and snapback on 19 x 19 and 13 x 13, and a random-play
// stress test checked against a plain flood-fill model.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/rules/go_rules.h"
#include "support/board_diagram.h"

namespace {

// A rules board that can start from any position. The line count is set before the diagram is
// read, and x is the column and y the row, both counted from 0. Place puts its stone down without
// asking whether the move is legal, so a test can look at the capture step apart from CheckMove
// and PlayStone.
struct RulesBoard : BoardGrid {
    explicit RulesBoard(int lines = 19, const char* diagram = "") {
        SetLineCount(lines);
        LoadDiagram(pointGrid, diagram);
    }
    // Plays a stone of the given colour with its captures; the count.
    int Place(int x, int y, uint8_t stone, int number = 1) {
        PointCell& cell = Cell(x, y);
        // The stone has to be on its point before the capture call, because it fills the last
        // liberty of the groups it takes.
        cell.stone = stone;
        cell.moveNumber = static_cast<int16_t>(number);
        return RemoveCapturedStones(*this, pointGrid, &cell, true);
    }
};

}  // namespace

// Each case checks the same number in four places: the return value, the capturing cell, and the
// total and row count of CapturedStones. That last object is shared between calls. The group that
// keeps its liberty comes right after a capture of four, so its expected zero also shows that old
// results are cleared.
TEST(GoRules, CapturesGroupsWithoutLibertiesOnBothBoardSizes) {
    struct Case {
        const char* name;
        int lines;
        const char* before;
        int x, y;
        uint8_t stone;
        int captured;
        // The position after the move, with the new stone on it and the captured points empty.
        const char* after;
    } cases[] = {
        {"one stone in the middle", 19,
         ". . . . .\n"
         ". . X . .\n"
         ". X O . .\n"
         ". . X . .\n",
         3, 2, StoneBlack, 1,
         ". . . . .\n"
         ". . X . .\n"
         ". X . X .\n"
         ". . X . .\n"},
        {"two stones in the corner", 19,
         "O O X\n"
         "X . .\n",
         1, 1, StoneBlack, 2,
         ". . X\n"
         "X X .\n"},
        {"two groups at once on the edge", 19,
         "X O . O X\n"
         "X O X O X\n"
         ". X . X .\n",
         2, 0, StoneBlack, 4,
         "X . X . X\n"
         "X . X . X\n"
         ". X . X .\n"},
        {"group with a liberty stays", 19,
         "O O .\n"
         "X . .\n",
         1, 1, StoneBlack, 0,
         "O O .\n"
         "X X .\n"},
        {"white captures black", 13,
         ". O .\n"
         "O X O\n"
         ". . .\n",
         1, 2, StoneWhite, 1,
         ". O .\n"
         "O . O\n"
         ". O .\n"},
        {"13 x 13 right edge ends at column 12", 13,
         ". . . . . . . . . . . . X\n"
         ". . . . . . . . . . . X O\n"
         ". . . . . . . . . . . . .\n",
         12, 2, StoneBlack, 1,
         ". . . . . . . . . . . . X\n"
         ". . . . . . . . . . . X .\n"
         ". . . . . . . . . . . . X\n"},
        {"13 x 13 far corner captured", 13,
         ".............\n.............\n.............\n.............\n.............\n"
         ".............\n.............\n.............\n.............\n.............\n"
         ".............\n"
         ".............\n"
         "...........XO\n",
         12, 11, StoneBlack, 1,
         ".............\n.............\n.............\n.............\n.............\n"
         ".............\n.............\n.............\n.............\n.............\n"
         ".............\n"
         "............X\n"
         "...........X.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesBoard board(c.lines, c.before);
        // On 13 x 13 the empty points beyond column and row 12 would be liberties if looked at.
        EXPECT_EQ(c.captured, board.Place(c.x, c.y, c.stone, 7));
        EXPECT_EQ(c.captured, board.Cell(c.x, c.y).captured);
        EXPECT_TRUE(GridMatches(board.pointGrid, c.after));
        EXPECT_EQ(c.captured, CapturedStones.captured);
        EXPECT_EQ(c.captured, CapturedStones.rowCount);
    }
}

// Six columns of 19 make 114 points, less the open corner leaves 113 white stones in one group.
// Black at (0, 0) takes the group's only liberty, so all of them must go in one move.
TEST(GoRules, MoreThanAHundredStonesAreAllRemovedAndAHundredListed) {
    // White fills columns 0-5 except the corner, black walls it in with column 6.
    RulesBoard board;
    for (int x = 0; x <= 5; ++x)
        for (int y = 0; y < 19; ++y) board.Cell(x, y).stone = StoneWhite;
    for (int y = 0; y < 19; ++y) board.Cell(6, y).stone = StoneBlack;
    // This point is emptied after the fill and is the one liberty the white group has left.
    board.Cell(0, 0).stone = StoneEmpty;
    // Column 2 gets move numbers 100 to 118, so that a listed stone can be traced back to its own
    // cell. The other white stones keep number 0.
    for (int y = 0; y < 19; ++y) board.Cell(2, y).moveNumber = static_cast<int16_t>(100 + y);

    EXPECT_EQ(113, board.Place(0, 0, StoneBlack, 201));
    EXPECT_EQ(113, CapturedStones.captured);
    // The total goes on to 113 while the list of rows stops at 100, so code that walks the rows
    // must use rowCount and not captured.
    EXPECT_EQ(100, CapturedStones.rowCount);
    EXPECT_EQ(113, board.Cell(0, 0).captured);
    int white = 0;
    for (const PointCell& cell : board.pointGrid) white += cell.stone == StoneWhite;
    EXPECT_EQ(0, white);
    // A capture of many stones has no single captured point, so the record holds -1 in its place.
    EXPECT_EQ(-1, board.captureRecord[CapturedX]);
    for (int r = 0; r < CapturedStones.rowCount; ++r) {
        const CapturedStone& row = CapturedStones.rows[r];
        EXPECT_EQ(2, row.tag);
        EXPECT_EQ(201, row.capturingMove);
        // For example the stone at (2, 5) must be listed with move 105, and one at (3, 5) with 0.
        EXPECT_EQ(row.x == 2 ? 100 + row.y : 0, row.stoneMove);
    }
}

TEST(GoRules, RecordDiagramViewCountsButLeavesTheStones) {
    RulesBoard board(19, "O O X\nX . .\n");
    // This flag is global, so it is set back right after the one call that needs it. Left at 1, it
    // would keep captured stones on the board in the tests that follow.
    RecordDiagramView = 1;
    const int captured = board.Place(1, 1, StoneBlack);
    RecordDiagramView = 0;
    EXPECT_EQ(2, captured);
    EXPECT_EQ(2, CapturedStones.rowCount);
    EXPECT_TRUE(GridMatches(board.pointGrid, "O O X\nX X .\n"));
}

// CheckMove takes the colour from the move number: odd numbers are black and even ones white. The
// same corner is therefore suicide for white's move 2 and legal for black's move 3, which joins
// stones that have liberties.
TEST(GoRules, SuicideIsRefusedUnlessTheStoneCaptures) {
    RulesBoard eye(19,
                   ". X .\n"
                   "X . .\n");
    EXPECT_EQ(MoveVerdict::Suicide, CheckMove(eye, 0, 0, 2));
    EXPECT_EQ(L"禁じ手です。", MoveRefusalText(MoveVerdict::Suicide));
    EXPECT_EQ(MoveVerdict::Legal, CheckMove(eye, 0, 0, 3));
    EXPECT_EQ(MoveVerdict::Occupied, CheckMove(eye, 1, 0, 5));
    // Columns run from 0 to 18, so 19 is the first one off the board.
    EXPECT_EQ(MoveVerdict::OffBoard, CheckMove(eye, 19, 0, 5));
    EXPECT_EQ(L"", MoveRefusalText(MoveVerdict::Legal));
    EXPECT_TRUE(GridMatches(eye.pointGrid, ". X .\nX . .\n"));  // trials change nothing
    // IsSuicideMove judges a stone that already stands on the board, unlike CheckMove, so the
    // white stone is placed by hand first.
    eye.Cell(0, 0).stone = StoneWhite;
    EXPECT_TRUE(IsSuicideMove(eye, eye.pointGrid, &eye.Cell(0, 0)));
    EXPECT_FALSE(IsSuicideMove(eye, eye.pointGrid, &eye.Cell(1, 0)));

    // Without a liberty of its own, but it takes the stones around it.
    RulesBoard capture(19,
                       ". X O\n"
                       "X O .\n"
                       "O . .\n");
    // Each of the two black stones next to the corner has (0, 0) as its last liberty. White's
    // stone takes both, and their points become its liberties.
    EXPECT_EQ(MoveVerdict::Legal, CheckMove(capture, 0, 0, 2));
    EXPECT_EQ(2, PlayStone(capture, 0, 0, 2));
    EXPECT_TRUE(GridMatches(capture.pointGrid, "O . O\n. O .\nO . .\n"));
}

TEST(GoRules, KoRecaptureIsRefusedOnlyRightAfterTheCapture) {
    RulesBoard board(19,
                     ". X O . . . . . . .\n"
                     "X O . O . . . . . .\n"
                     ". X O . . . . . . .\n");
    ASSERT_EQ(MoveVerdict::Legal, CheckMove(board, 2, 1, 11));
    EXPECT_EQ(1, PlayStone(board, 2, 1, 11));  // black takes the ko
    // The ko record holds the captured point (1, 1), then the capturing stone's point (2, 1), then
    // the move number 11.
    EXPECT_EQ((std::vector<int>{1, 1, 2, 1, 11}), std::vector<int>(board.koRecord, board.koRecord + 5));
    EXPECT_EQ(MoveVerdict::KoRecapture, CheckMove(board, 1, 1, 12));
    EXPECT_EQ(L"劫取りの禁じ手です。", MoveRefusalText(MoveVerdict::KoRecapture));
    EXPECT_EQ(11601, MoveRefusalTextId(MoveVerdict::KoRecapture));

    // Moves 12 and 13 away from the ko end the ban, which holds only for the move directly after
    // the capture.
    EXPECT_EQ(0, PlayStone(board, 9, 9, 12));  // a threat elsewhere
    EXPECT_EQ(0, PlayStone(board, 9, 8, 13));  // and its answer
    ASSERT_EQ(MoveVerdict::Legal, CheckMove(board, 1, 1, 14));
    EXPECT_EQ(1, PlayStone(board, 1, 1, 14));  // white takes the ko back
    // The ban now works the other way round: white's move 14 took (2, 1), so black may not retake
    // there with move 15.
    EXPECT_EQ(MoveVerdict::KoRecapture, CheckMove(board, 2, 1, 15));
    EXPECT_EQ(1, board.capturesByBlack);
    EXPECT_EQ(1, board.capturesByWhite);
    EXPECT_TRUE(GridMatches(board.pointGrid,
                            ". X O .\n"
                            "X O . O\n"
                            ". X O .\n"));
}

// White's group has two liberties, (2, 0) and (3, 0). Black gives up a stone on the first, and by
// taking it white fills the second, which leaves five white stones with (2, 0) as their only
// liberty. The ko rule must not refuse black's return there.
TEST(GoRules, SnapbackRetakesMoreThanOneStone) {
    RulesBoard board(19,
                     "X O . . X\n"
                     "X O O O X\n"
                     ". X X X .\n");
    ASSERT_EQ(MoveVerdict::Legal, CheckMove(board, 2, 0, 1));
    EXPECT_EQ(0, PlayStone(board, 2, 0, 1));  // the throw-in
    ASSERT_EQ(MoveVerdict::Legal, CheckMove(board, 3, 0, 2));
    EXPECT_EQ(1, PlayStone(board, 3, 0, 2));  // white takes one stone
    // Black plays on the point just emptied: five stones, not a ko.
    ASSERT_EQ(MoveVerdict::Legal, CheckMove(board, 2, 0, 3));
    EXPECT_EQ(5, PlayStone(board, 2, 0, 3));
    EXPECT_TRUE(GridMatches(board.pointGrid,
                            "X . X . X\n"
                            "X . . . X\n"
                            ". X X X .\n"));
    EXPECT_EQ(-1, board.koRecord[CapturedX]);
}

namespace {

// A plain model of the rules to check the program's against: flood fill over a grid.
struct FloodModel {
    int size;
    std::vector<int> stones;  // 0 empty, 1 black, 2 white; index x * size + y
    explicit FloodModel(int n) : size(n), stones(n * n, 0) {}
    int& At(int x, int y) { return stones[x * size + y]; }
    // The points of the group at (x, y) and whether it has a liberty.
    std::vector<int> Group(int x, int y, bool& liberty) {
        const int colour = At(x, y);
        // The group list is both the result and the queue of points still to be looked at. Start
        // only from a stone: from an empty point the search would not spread.
        std::vector<int> group{x * size + y}, seen(size * size, 0);
        seen[x * size + y] = 1;
        liberty = false;
        // The size is read again on each pass because the loop adds to the list. An index stays
        // good when push_back moves the storage, where an iterator would not.
        for (size_t i = 0; i < group.size(); ++i) {
            const int gx = group[i] / size, gy = group[i] % size;
            const int around[4][2] = {{gx - 1, gy}, {gx, gy + 1}, {gx + 1, gy}, {gx, gy - 1}};
            for (const auto& n : around) {
                // The edge test comes before the index is worked out. On 19 lines the point (1,
                // -1) would otherwise give 18, which is (0, 18) in the column before.
                if (n[0] < 0 || n[1] < 0 || n[0] >= size || n[1] >= size) continue;
                const int k = n[0] * size + n[1];
                if (stones[k] == 0) liberty = true;
                else if (stones[k] == colour && !seen[k]) seen[k] = 1, group.push_back(k);
            }
        }
        return group;
    }
};

// Plays the same random moves on the program's board and on the model and compares them after
// every legal move. The two totals are added to, not reset, so several calls can share them. The
// function returns void because the ASSERT macros need that.
void PlayRandomGames(int lines, unsigned seed, int games, int& movesPlayed, int& captures) {
    // A fixed seed gives the same games on each run, so a reported move number can be reached
    // again.
    std::mt19937 random(seed);
    for (int game = 0; game < games; ++game) {
        RulesBoard board(lines);
        FloodModel model(lines);
        int stonesPlaced = 0;
        // The move number n rises only after a legal move. A game ends after move 400 or after 60
        // refusals in a row, which happens when few legal points are left.
        for (int n = 1, misses = 0; n <= 400 && misses < 60;) {
            const int x = static_cast<int>(random() % lines), y = static_cast<int>(random() % lines);
            const MoveVerdict verdict = CheckMove(board, x, y, n);
            if (verdict != MoveVerdict::Legal) {
                ++misses;
                if (verdict == MoveVerdict::Suicide) {
                    // The model agrees: the stone would capture nothing and have no liberty.
                    FloodModel trial = model;
                    // Odd moves give 1, black, and even moves 2, white. The stone goes on a copy,
                    // so a refused move never enters the model.
                    trial.At(x, y) = 2 - n % 2;
                    bool liberty = false;
                    trial.Group(x, y, liberty);
                    ASSERT_FALSE(liberty) << "move " << n;
                }
                continue;
            }
            misses = 0;
            const int count = PlayStone(board, x, y, n);
            ASSERT_GE(count, 0);
            // The model removes the opponent groups without liberties next to the stone.
            model.At(x, y) = 2 - n % 2;
            int modelCount = 0;
            const int around[4][2] = {{x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}};
            for (const auto& p : around) {
                if (p[0] < 0 || p[1] < 0 || p[0] >= lines || p[1] >= lines) continue;
                // The opponent's colour: move 7 is black and looks for 2, move 8 is white and
                // looks for 1.
                if (model.At(p[0], p[1]) != 1 + n % 2) continue;
                bool liberty = false;
                std::vector<int> group = model.Group(p[0], p[1], liberty);
                if (liberty) continue;
                // Clearing the group at once keeps it from being counted twice when it touches the
                // new stone on two sides, since its points no longer match the opponent's colour.
                for (int k : group) model.stones[k] = 0;
                modelCount += static_cast<int>(group.size());
            }
            ASSERT_EQ(modelCount, count) << "move " << n;
            ++stonesPlaced;
            captures += count;
            ++movesPlayed;
            // From here on n is the next move, so the messages below report n - 1.
            ++n;
            // The same position, no group left without a liberty, and the counts add up.
            int onBoard = 0;
            for (int px = 0; px < lines; ++px) {
                for (int py = 0; py < lines; ++py) {
                    ASSERT_EQ(model.At(px, py), board.Cell(px, py).stone) << "move " << n - 1;
                    if (!model.At(px, py)) continue;
                    ++onBoard;
                    bool liberty = false;
                    model.Group(px, py, liberty);
                    ASSERT_TRUE(liberty) << "group without liberty after move " << n - 1;
                }
            }
            // Stones placed less both sides' captures must be what is left: 120 placed with 15 and
            // 10 taken leaves 95.
            ASSERT_EQ(stonesPlaced - board.capturesByBlack - board.capturesByWhite, onBoard);
        }
    }
}

}  // namespace

TEST(GoRules, RandomPlayKeepsEveryGroupAliveAndTheCountsRight) {
    int moves = 0, captures = 0;
    PlayRandomGames(19, 20240601u, 12, moves, captures);
    PlayRandomGames(13, 1234567u, 20, moves, captures);
    // The lower bounds show that the games really ran to some length and had captures in them. The
    // 32 games could reach 12800 moves at most.
    EXPECT_GT(moves, 5000);
    EXPECT_GT(captures, 500);
}
