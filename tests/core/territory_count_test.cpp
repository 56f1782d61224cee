// Territory counting and the dead-stone analysis on finished positions drawn as ASCII boards,
// each scored by hand: the verdicts of the analysis, the marks it leaves, the scores, the texts
// with komi, the user's corrections and the cases where the analysis gives no verdict.
#include <gtest/gtest.h>

#include <string>

#include "core/rules/territory_count.h"
#include "support/board_diagram.h"

namespace {

struct CountBoard : BoardGrid {
    CountPosition count{*this};
    CountBoard(int lines, const char* diagram) {
        LoadDiagram(pointGrid, diagram);
        SetLineCount(lines);
        count.Load();
    }
    // The count as count mode does it on entry: analysis, dead stones off, false eyes boxed.
    AnalysisVerdict AnalyseAndCount(int moves, float komi = 0) {
        const AnalysisVerdict verdict = count.AnalyseCount(moves);
        if (DetectionValid) {
            count.RemoveDeadGroups();
            count.MarkFalseEyes();
        }
        Recount(komi);
        return verdict;
    }
    void Recount(float komi = 0) {
        count.RemoveTerritoryMarks();
        count.CountTerritory(komi);
    }
    // The board with the count's marks: x / o a stone taken off, # a false eye, b / w
    // territory, small letters for filler stones are not used here.
    std::string Marks() const {
        std::string text;
        for (int y = 0; y < lineCount; ++y) {
            for (int x = 0; x < lineCount; ++x) {
                const uint8_t kind = markLayer[GridIndex(x, y)].kind;
                const uint8_t stone = pointGrid[GridIndex(x, y)].stone;
                char c = stone == StoneBlack ? 'X' : stone == StoneWhite ? 'O' : '.';
                if (kind == CountMarkDead) c = stone == StoneBlack ? 'x' : 'o';
                else if (kind == CountMarkFalseEye) c = '#';
                else if (kind == CountMarkBlackTerritory) c = 'b';
                else if (kind == CountMarkWhiteTerritory) c = 'w';
                text += c;
            }
            text += '\n';
        }
        return text;
    }
};

std::string Lines(const char* diagram) {
    std::string text;
    for (const char* c = diagram; *c; ++c)
        if (*c != ' ') text += *c;
    text = text.substr(text.find_first_not_of('\n'));
    if (text.back() != '\n') text += '\n';
    return text;
}

// Both walls across the board: black owns the six rows above, white the five below. No row of
// the territory holds a stone.
const char* StoneFreeRows = R"(
    .............
    .............
    .............
    .............
    .............
    .............
    XXXXXXXXXXXXX
    OOOOOOOOOOOOO
    .............
    .............
    .............
    .............
    .............)";

// Seki in the middle: the white column and the black group inside share four liberties and
// have no eye; the four points are nobody's.
const char* Seki = R"(
    ...XOXXO.....
    ...XO.XO.....
    ...XOXXO.....
    ...XOXXO.....
    ...XO.XO.....
    ...XOXXO.....
    ...XOXXO.....
    ...XO.XO.....
    ...XOXXO.....
    ...XOXXO.....
    ...XO.XO.....
    ...XOXXO.....
    ...XOXXO.....)";

// Five dead black stones inside a white ring in white's area.
const char* DeadGroup = R"(
    ......XO.....
    ......XO.....
    ......XO.....
    ......XO.....
    ......XO..O..
    ......XO.OXO.
    ......XO.OXO.
    ......XO.OXO.
    ......XO.OXO.
    ......XO.OXO.
    ......XO..O..
    ......XO.....
    ......XO.....)";

}  // namespace

TEST(TerritoryCount, FinishedPositionsScoreAsCountedByHand) {
    struct Case {
        const char* name;
        const char* board;
        int black, white;
        const char* marks;
    } cases[] = {
        {"territory of whole stone-free rows", StoneFreeRows, 78, 65, R"(
            bbbbbbbbbbbbb
            bbbbbbbbbbbbb
            bbbbbbbbbbbbb
            bbbbbbbbbbbbb
            bbbbbbbbbbbbb
            bbbbbbbbbbbbb
            XXXXXXXXXXXXX
            OOOOOOOOOOOOO
            wwwwwwwwwwwww
            wwwwwwwwwwwww
            wwwwwwwwwwwww
            wwwwwwwwwwwww
            wwwwwwwwwwwww)"},
        {"seki", Seki, 39, 65, R"(
            bbbXOXXOwwwww
            bbbXO.XOwwwww
            bbbXOXXOwwwww
            bbbXOXXOwwwww
            bbbXO.XOwwwww
            bbbXOXXOwwwww
            bbbXOXXOwwwww
            bbbXO.XOwwwww
            bbbXOXXOwwwww
            bbbXOXXOwwwww
            bbbXO.XOwwwww
            bbbXOXXOwwwww
            bbbXOXXOwwwww)"},
        // 48 points of white's area, the 5 points of the dead stones; black lost 5 stones.
        {"a dead group inside territory", DeadGroup, 78 - 5, 48 + 5, R"(
            bbbbbbXOwwwww
            bbbbbbXOwwwww
            bbbbbbXOwwwww
            bbbbbbXOwwwww
            bbbbbbXOwwOww
            bbbbbbXOwOxOw
            bbbbbbXOwOxOw
            bbbbbbXOwOxOw
            bbbbbbXOwOxOw
            bbbbbbXOwOxOw
            bbbbbbXOwwOww
            bbbbbbXOwwwww
            bbbbbbXOwwwww)"},
        // The black stone below the gap hangs on it: black has to fill the point, which is no
        // territory.
        {"a false eye", R"(
            .............
            .............
            .............
            .............
            .............
            .....X.......
            XXXXX.XXXXXXX
            OOOOOXOOOOOOO
            .....O.......
            .............
            .............
            .............
            .............)", 77, 64, R"(
            bbbbbbbbbbbbb
            bbbbbbbbbbbbb
            bbbbbbbbbbbbb
            bbbbbbbbbbbbb
            bbbbbbbbbbbbb
            bbbbbXbbbbbbb
            XXXXX#XXXXXXX
            OOOOOXOOOOOOO
            wwwwwOwwwwwww
            wwwwwwwwwwwww
            wwwwwwwwwwwww
            wwwwwwwwwwwww
            wwwwwwwwwwwww)"},
        {"a large empty corner, nothing dead", R"(
            .......XO....
            .......XO....
            .......XO....
            .......XO....
            .......XO....
            .......XO....
            .......XO....
            XXXXXXXXO....
            OOOOOOOOO....
            .............
            .............
            .............
            .............)", 49, 88, R"(
            bbbbbbbXOwwww
            bbbbbbbXOwwww
            bbbbbbbXOwwww
            bbbbbbbXOwwww
            bbbbbbbXOwwww
            bbbbbbbXOwwww
            bbbbbbbXOwwww
            XXXXXXXXOwwww
            OOOOOOOOOwwww
            wwwwwwwwwwwww
            wwwwwwwwwwwww
            wwwwwwwwwwwww
            wwwwwwwwwwwww)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountBoard board(13, c.board);
        EXPECT_EQ(board.AnalyseAndCount(150), AnalysisVerdict::Endgame);
        EXPECT_EQ(BlackScore, c.black);
        EXPECT_EQ(WhiteScore, c.white);
        EXPECT_EQ(board.Marks(), Lines(c.marks));
    }
}

TEST(TerritoryCount, AreasOfBothColoursOrNoneAreNobodys) {
    // Without any analysis: the whole stone-free rows are counted; a row between the two walls
    // touches both colours; an empty board has no territory at all.
    CountBoard rows(13, StoneFreeRows);
    rows.Recount();
    EXPECT_EQ(BlackScore, 78);
    EXPECT_EQ(WhiteScore, 65);

    CountBoard dame(13, R"(
        .............
        XXXXXXXXXXXXX
        .............
        OOOOOOOOOOOOO
        .............)");
    dame.Recount();
    EXPECT_EQ(BlackScore, 13);
    EXPECT_EQ(WhiteScore, 13 * 9);

    CountBoard empty(19, "");
    empty.Recount();
    EXPECT_EQ(BlackScore, 0);
    EXPECT_EQ(WhiteScore, 0);
    EXPECT_EQ(empty.count.countMap[CountMapIndex(9, 9)], CountEmpty);  // the fill's marks are cleared
}

TEST(TerritoryCount, TakingOffADeadGroupMovesTheDifferenceByTwiceItsStones) {
    CountBoard board(13, DeadGroup);
    board.Recount();
    EXPECT_EQ(BlackScore, 78);
    EXPECT_EQ(WhiteScore, 48);
    EXPECT_EQ(board.count.ToggleDeadGroup(10, 7, true, false, false), StoneBlack);
    board.Recount();
    EXPECT_EQ(BlackScore, 73);
    EXPECT_EQ(WhiteScore, 53);
    EXPECT_EQ(board.capturesByWhite, 5);
    // Put back: the count is as before, and the user's decision is kept against the analysis.
    EXPECT_EQ(board.count.ToggleDeadGroup(10, 5, false, false, false), StoneBlack);
    board.Recount();
    EXPECT_EQ(BlackScore, 78);
    EXPECT_EQ(board.capturesByWhite, 0);
    board.count.RemoveDeadGroups();
    board.count.AnalyseCount(150);
    EXPECT_EQ(board.capturesByWhite, 0);
    EXPECT_EQ(board.count.countMap[CountMapIndex(10, 7)], CountBlack);
}

TEST(TerritoryCount, ShiftClickTakesOffOneRegionOfAGroup) {
    // Two black stones joined diagonally inside white's area: one group of two regions.
    CountBoard board(13, R"(
        ......XO.....
        ......XO.....
        ......XO.....
        ......XO.X...
        ......XO..X..
        ......XO.....
        ......XO.....)");
    CountTables.Analyse(board.count.countMap, 13, 150);  // the regions, nothing taken off
    CountTables.subject = &board.count;
    EXPECT_EQ(board.count.ToggleDeadGroup(9, 3, true, false, true), StoneBlack);
    EXPECT_EQ(board.capturesByWhite, 1);
    EXPECT_EQ(board.count.ToggleDeadGroup(9, 3, false, false, false), StoneBlack);
    EXPECT_EQ(board.count.ToggleDeadGroup(9, 3, true, false, false), StoneBlack);
    EXPECT_EQ(board.capturesByWhite, 2);
}

TEST(TerritoryCount, ScoreTextsWithKomi) {
    // White is 3 behind on the board (65 against 78 less 10 prisoners); komi 6.5.
    CountBoard board(13, StoneFreeRows);
    board.capturesByWhite = 10;
    board.Recount(6.5f);
    EXPECT_FLOAT_EQ(CountMargin, 3.5f);
    const CountTexts texts = FormatCountTexts(WhiteScore, BlackScore, CountMargin);
    EXPECT_EQ(texts.white, L"白： 65目");
    EXPECT_EQ(texts.black, L"黒： 68目");
    EXPECT_EQ(texts.board, L"盤面：黒の  3目勝ち");
    EXPECT_EQ(texts.result, L"勝敗：白の3.5目勝ち");

    struct Case {
        int white, black;
        float margin;
        const wchar_t* board;
        const wchar_t* result;
        int16_t winner;
    } cases[] = {
        {40, 40, 0.0f, L"盤面：持碁", L"勝敗：持碁白勝ち", 3},
        {70, 60, 16.5f, L"盤面：白の 10目勝ち", L"勝敗：白の16.5目勝ち", 2},
        {50, 60, -3.5f, L"盤面：黒の 10目勝ち", L"勝敗：黒の3.5目勝ち", 1},
    };
    for (const Case& c : cases) {
        const CountTexts t = FormatCountTexts(c.white, c.black, c.margin);
        EXPECT_EQ(t.board, c.board);
        EXPECT_EQ(t.result, c.result);
        const CountResult stored = ResultOfMargin(c.margin);
        EXPECT_EQ(stored.winner, c.winner);
        EXPECT_FLOAT_EQ(stored.margin, c.margin < 0 ? -c.margin : c.margin);
    }
}

TEST(TerritoryCount, FillerStonesAndFalseEyesSetByTheUser) {
    // A filler stone closes the gap in black's wall; a false eye marked by the user is nobody's.
    CountBoard board(13, R"(
        .............
        XXXXXX.XXXXXX
        .............
        OOOOOOOOOOOOO)");
    board.Recount();
    EXPECT_EQ(BlackScore, 0);
    EXPECT_TRUE(board.count.ToggleFillerStone(6, 1, StoneBlack));
    board.Recount();
    EXPECT_EQ(BlackScore, 13);
    EXPECT_EQ(WhiteScore, 13 * 9);
    board.count.ToggleFalseEye(0, 0);
    board.Recount();
    EXPECT_EQ(BlackScore, 12);
    EXPECT_EQ(board.count.countMap[CountMapIndex(0, 0)], CountFalseEye);
    EXPECT_FALSE(board.count.ToggleFillerStone(6, 1, StoneBlack));  // a second click clears it
    EXPECT_EQ(board.markLayer[GridIndex(6, 1)].kind, 0);
}

TEST(DeadStoneAnalysis, LoneStonesDieAndTwoEyesLive) {
    // Both walls run down the whole board; the black stones stand in white's area.
    struct Case {
        const char* name;
        const char* board;
        int deadBlack;  // stones judged dead (the counter starts at 1)
    } cases[] = {
        {"a lone stone without friends around its liberties", R"(
            ......XO.....
            ......XO.....
            ......XO..X..
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....)", 1},
        {"a group with two eyes of its own", R"(
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.....
            ......XO.XXXX
            ......XO.X.X.)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountBoard position(13, c.board);
        position.count.AnalyseCount(150);
        EXPECT_EQ(CountTables.deadBlackStones - 1, c.deadBlack);
    }
}

TEST(DeadStoneAnalysis, DiagonalAndJumpJoins) {
    // Two stones diagonally adjacent form one group of two regions, also with a white stone on
    // one of the two other points of their square.
    for (const char* diagram : {"X.\n.X", "XO\n.X"}) {
        CountBoard board(19, diagram);
        board.count.AnalyseCount(150);
        const CountRegion* a = CountTables.RegionAt(0, 0);
        const CountRegion* b = CountTables.RegionAt(1, 1);
        ASSERT_TRUE(a && b);
        EXPECT_NE(a->id, b->id);
        EXPECT_GE(a->parent, 1);
        EXPECT_EQ(a->parent, b->parent);
    }
    // Across one empty point in a line: joined only while that point lies between stones of
    // one colour alone.
    CountBoard alone(19, "...\nX.X");
    alone.count.AnalyseCount(150);
    EXPECT_EQ(CountTables.RegionAt(0, 1)->parent, CountTables.RegionAt(2, 1)->parent);
    EXPECT_GE(CountTables.RegionAt(0, 1)->parent, 1);
    CountBoard shared(19, ".O.\nX.X\n.O.");
    shared.count.AnalyseCount(150);
    EXPECT_EQ(CountTables.RegionAt(0, 1)->parent, -1);
}

TEST(DeadStoneAnalysis, EndgameTestCountsDeadStonesAgainstMoves) {
    // 18 lone black stones in white's area die; after 60 moves 60 / (18 + 2) = 3 passes the test,
    // one stone more (60 / 21 = 2) does not, and then nothing is applied.
    const std::string rows = R"(
        ...................
        ...................
        ...................
        XXXXXXXXXXXXXXXXXXX
        OOOOOOOOOOOOOOOOOOO
        ...................
        ...................
        .X..X..X..X..X..X..
        ...................
        ...................
        .X..X..X..X..X..X..
        ...................
        ...................
        .X..X..X..X..X..X..
        ...................
        ...................
        )";
    CountBoard eighteen(19, (rows + "...................").c_str());
    EXPECT_EQ(eighteen.AnalyseAndCount(60), AnalysisVerdict::Endgame);
    EXPECT_EQ(eighteen.capturesByWhite, 18);
    EXPECT_EQ(WhiteScore, 14 * 19);

    CountBoard nineteen(19, (rows + ".X.................").c_str());
    EXPECT_EQ(nineteen.AnalyseAndCount(60), AnalysisVerdict::NotEndgame);
    EXPECT_EQ(DetectionValid, 0);
    EXPECT_EQ(nineteen.capturesByWhite, 0);
    EXPECT_EQ(WhiteScore, 0);  // the live-looking black stones leave white's area unowned
}

TEST(DeadStoneAnalysis, TooManyRegionsGiveNoVerdictWithoutOverrunningTheTable) {
    // A pattern of single-point regions joined in pairs makes more regions than the table holds.
    std::string diagram;
    const char* tile[3] = {"XOXO", "..OX", "OX.."};
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 19; ++x) diagram += tile[y % 3][x % 4];
        diagram += '\n';
    }
    CountBoard board(19, diagram.c_str());
    EXPECT_EQ(board.AnalyseAndCount(300), AnalysisVerdict::TooManyRegions);
    EXPECT_EQ(DetectionValid, 0);
    EXPECT_EQ(CountTables.regionCount, CountRegionSlots);
    EXPECT_TRUE(CountTables.falseEyes.empty());
    EXPECT_EQ(board.capturesByWhite + board.capturesByBlack, 0);
    // A click still takes off the stones joined on the grid.
    EXPECT_NE(board.count.ToggleDeadGroup(0, 0, true, false, false), 0);
}

TEST(DeadStoneAnalysis, FalseEyesMarkedByTheUserAreNeutralPoints) {
    // Nine false eyes marked in black's area: were they taken for white stones, they would
    // count as nine dead stones and 30 moves would fail the endgame test.
    CountBoard board(13, StoneFreeRows);
    for (int x = 0; x < 9; ++x) board.count.ToggleFalseEye(x, 2);
    EXPECT_EQ(board.AnalyseAndCount(30), AnalysisVerdict::Endgame);
    EXPECT_EQ(CountTables.deadWhiteStones, 1);
    EXPECT_EQ(CountTables.RegionAt(0, 2)->kind, RegionNeutral);
    EXPECT_EQ(board.count.countMap[CountMapIndex(4, 2)], CountFalseEye);
    EXPECT_EQ(BlackScore, 78 - 9);
}

TEST(DeadStoneAnalysis, ReleasingTheDetectionPutsBackOnlyWhatItChanged) {
    CountBoard board(13, DeadGroup);
    board.AnalyseAndCount(150);
    ASSERT_EQ(board.capturesByWhite, 5);
    board.count.ToggleFillerStone(0, 0, StoneWhite);
    board.count.ReleaseDetection();
    board.Recount();
    EXPECT_EQ(board.capturesByWhite, 0);
    EXPECT_EQ(board.markLayer[GridIndex(10, 7)].kind, 0);
    EXPECT_EQ(board.count.countMap[CountMapIndex(0, 0)], CountWhite);  // the user's filler stays
    EXPECT_EQ(BlackScore, 0);  // black's area now touches the white filler stone
}

TEST(DeadStoneAnalysis, APositionNeverActsOnTheRegionsOfAnotherOne) {
    CountBoard first(13, DeadGroup);
    first.count.AnalyseCount(150);
    ASSERT_EQ(first.capturesByWhite, 5);
    CountBoard second(13, StoneFreeRows);  // its count frees the first one's regions
    second.count.AnalyseCount(150);
    first.count.RemoveDeadGroups();
    EXPECT_EQ(first.capturesByWhite, 5);
    // (6, 0) lies in the second position's empty area; the first one's click takes off its
    // whole wall as the stones stand joined on its own grid.
    EXPECT_EQ(first.count.ToggleDeadGroup(6, 0, true, false, false), StoneBlack);
    EXPECT_EQ(first.capturesByWhite, 5 + 13);
}
