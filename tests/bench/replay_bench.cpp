// Speed of replaying a record: the 300-move sample game, with its captures and ko fights,
// replayed from the start to each move in turn. Prints the time per full replay.
#include <windows.h>

#include <cstdio>

#include "support/bench_clock.h"

#include "core/rules/replay.h"
#include "support/sample_game.h"

namespace {

double Now() { return BenchNow(); }

constexpr int Rounds = 20;

}  // namespace

int main() {
    BoardModel* board = new BoardModel;
    board->mainSequence = board->NewSequence();
    AppendSampleGame(*board->mainSequence);

    // Stepping: replay to move 1, 2, ..., 300 in turn.
    double stepBest = 1e9;
    long long laid = 0;
    for (int round = 0; round < Rounds; ++round) {
        const double t0 = Now();
        for (int shown = 1; shown <= SampleGameLength; ++shown) {
            board->shownMove = shown;
            laid += ReplayToCurrentMove(*board).lastMoveLaid;
        }
        const double t1 = Now();
        if (t1 - t0 < stepBest) stepBest = t1 - t0;
    }
    // Full replays of all 300 moves.
    board->shownMove = -1;
    double fullBest = 1e9, fullSum = 0;
    const int fullRounds = 2000;
    for (int round = 0; round < fullRounds; ++round) {
        const double t0 = Now();
        laid += ReplayToCurrentMove(*board).lastMoveLaid;
        const double t1 = Now();
        fullSum += t1 - t0;
        if (t1 - t0 < fullBest) fullBest = t1 - t0;
    }
    std::printf("replay of a %d-move game with captures and kos\n", SampleGameLength);
    std::printf("  full replay (300 moves):        %7.1f us best, %7.1f us mean of %d\n", fullBest * 1e6,
                fullSum / fullRounds * 1e6, fullRounds);
    std::printf("  replay to each move 1..300:     %7.1f us per replay on average (%.2f ms for all)\n",
                stepBest / SampleGameLength * 1e6, stepBest * 1e3);
    std::printf("  (moves laid, to keep the work: %lld)\n", laid);
    delete board;
    return 0;
}
