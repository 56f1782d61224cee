// Speed of counting a finished 19 x 19 position: the whole count as count mode runs it on
// entry (the count map copied from the grid, the dead-stone and false-eye analysis, the dead
// stones taken off, the false eyes boxed, the territory filled and scored). Two positions: an
// end position with walls, dead stones on both sides and the territory marks, and the busy
// final position of the 300-move sample game (over a hundred regions). Prints the time per count.
#include <windows.h>

#include <cstdio>

#include "core/rules/territory_count.h"
#include "support/bench_clock.h"
#include "support/sample_game.h"

namespace {

// Black's area left of a bending wall, white's right of it; dead stones on both sides.
constexpr const char EndPosition[] =
    ".....X..XO.........\n"
    ".....X..XO.........\n"
    "........XXO........\n"
    "...OO....XO........\n"
    ".........XXO.......\n"
    "..........XO...X...\n"
    "..........XO...X...\n"
    ".........XXO.......\n"
    ".........XO........\n"
    "........XXO........\n"
    ".......XXO.........\n"
    ".......XO..........\n"
    "..O....XO..........\n"
    ".......XXO.........\n"
    "........XO......X..\n"
    "........XXO........\n"
    ".........XO........\n"
    ".........XO...O....\n"
    ".........XO...O....\n";

void LoadPosition(BoardGrid& grid, const char* diagram) {
    ClearGrid(grid.pointGrid);
    int x = 0, y = 0;
    for (const char* c = diagram; *c && y < 19; ++c) {
        if (*c == '\n') {
            x = 0;
            ++y;
        } else if (x < 19) {
            grid.pointGrid[GridIndex(x++, y)].stone = *c == 'X' ? StoneBlack : *c == 'O' ? StoneWhite : StoneEmpty;
        }
    }
}

void Bench(const char* name, const char* diagram, int moves) {
    BoardGrid* grid = new BoardGrid;
    LoadPosition(*grid, diagram);
    CountPosition count(*grid);
    constexpr int Rounds = 2000;
    double best = 1e9, sum = 0;
    AnalysisVerdict verdict = AnalysisVerdict::TooManyRegions;
    for (int round = 0; round < Rounds; ++round) {
        grid->capturesByBlack = grid->capturesByWhite = 0;
        const double t0 = BenchNow();
        count.Load();
        verdict = count.AnalyseCount(moves);
        if (DetectionValid) {
            count.RemoveDeadGroups();
            count.MarkFalseEyes();
        }
        count.RemoveTerritoryMarks();
        count.CountTerritory(6.5f);
        const double t1 = BenchNow();
        sum += t1 - t0;
        if (t1 - t0 < best) best = t1 - t0;
    }
    std::printf("%s: %d regions, %s, black %d, white %d, %d false eyes\n", name, CountTables.regionCount - 1,
                verdict == AnalysisVerdict::Endgame ? "endgame" : "no verdict", BlackScore, WhiteScore,
                static_cast<int>(CountTables.falseEyes.size()));
    std::printf("  analysis and count: %7.1f us best, %7.1f us mean of %d\n", best * 1e6, sum / Rounds * 1e6, Rounds);
    delete grid;
}

}  // namespace

int main() {
    Bench("end position with walls", EndPosition, 250);
    Bench("final position of the sample game", SampleGameFinal, SampleGameLength);
    return 0;
}
