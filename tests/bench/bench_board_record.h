// A board for the benchmarks with a legal random game of the given length (captures included).
#pragma once
#include <windows.h>

#include <cstdlib>

#include "core/rules/go_rules.h"
#include "support/bench_clock.h"
#include "shell/board/igo_board_base.h"

class BenchBoard : public CIgoBoardBase {
public:
    bool drawing = false;
    void Render() override {
        if (drawing) RedrawBackBuffer();
    }
};

// Fills board's record with moves legal moves played at random points; returns the captures.
inline int BuildRandomGame(CIgoBoardBase& board, int moves, unsigned seed) {
    board.ClearKifu();
    BoardGrid scratch;
    std::srand(seed);
    int captures = 0;
    for (int n = 1; n <= moves;) {
        const int x = std::rand() % 19, y = std::rand() % 19;
        if (CheckMove(scratch, x, y, n) != MoveVerdict::Legal) continue;
        captures += PlayStone(scratch, x, y, n);
        KifuEntry e = MakeKifuEntry(n % 2 ? KindBlack : KindWhite, n, x, y);
        board.mainSequence->AppendEntry(e);
        ++n;
    }
    board.SetPathToSequence(board.mainSequence);
    return captures;
}

// Seconds per step over a move that captured nothing, at or below move last, stepped forward and
// back rounds times; redraw makes the back buffer first so that the steps draw too.
inline double TimePlainStep(BenchBoard& board, int last, int rounds, bool redraw) {
    int plain = last;
    while (plain > 2 && board.mainSequence->FindByNumber(plain)->detail) --plain;
    board.shownMove = plain - 1;
    board.SetupPosition(false);
    if (redraw) board.RedrawBackBuffer();
    const double start = BenchNow();
    for (int i = 0; i < rounds; ++i) {
        board.shownMove = plain;
        board.ApplyStepForward();
        board.shownMove = plain - 1;
        board.ApplyStepBack(true);
    }
    return (BenchNow() - start) / (2.0 * rounds);
}
