// Speed of the board model: the full rebuild of the position at move 300, and stepping one
// plain move forward and back (which touch only the changed point).
#include <cstdio>

#include "bench_board_record.h"

int main() {
    BenchBoard board;
    const int captures = BuildRandomGame(board, 300, 7);
    constexpr int Rounds = 2000;
    board.shownMove = 300;
    double start = BenchNow();
    for (int i = 0; i < Rounds; ++i) board.SetupPosition(false);
    const double rebuild = (BenchNow() - start) / Rounds;

    // Plain steps: find a move that captured nothing and step over it both ways.
    const double step = TimePlainStep(board, 299, Rounds, false);
    std::printf("record: 300 moves, %d stones captured\n", captures);
    std::printf("SetupPosition at move 300: %.4f ms\n", rebuild * 1000.0);
    std::printf("one plain step (model only, no window): %.4f ms\n", step * 1000.0);
    return 0;
}
