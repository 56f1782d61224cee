// Speed of drawing: a full 19 x 19 position with 250 stones, their numbers and marks drawn
// into the back buffer, and one plain step with its drawing.
#include <cstdio>

#include "bench_board_record.h"
#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"

int main() {
    ProgramInstance = ResourceInstance = GetModuleHandleW(nullptr);
    BenchBoard board;
    board.drawing = true;
    board.boardDisplayHeight = 920;
    if (!board.LoadBoardImages(false, 0)) {
        std::printf("images could not be loaded\n");
        return 1;
    }
    BuildRandomGame(board, 262, 11);
    // Marks of the last move, on stones and empty points.
    const int marks[][3] = {{MarkCircle, 3, 3}, {MarkSquare, 9, 9}, {MarkTriangle, 15, 3}, {MarkCross, 3, 15}};
    for (const auto& m : marks) {
        KifuEntry e{};
        e.kind = KindMark;
        e.moveNumber = 262;
        e.detail = static_cast<uint8_t>(m[0]);
        e.x = static_cast<uint8_t>(m[1]);
        e.y = static_cast<uint8_t>(m[2]);
        e.textIndex = -1;
        board.mainSequence->AppendEntry(e);
    }
    board.showNumbers = board.numbersOn = 1;
    board.shownMove = -1;
    board.SetupPosition(false);
    int stones = 0;
    for (const PointCell& c : board.pointGrid) stones += IsPlayedStone(c.stone);
    constexpr int Rounds = 200;
    board.RedrawBackBuffer();
    double start = BenchNow();
    for (int i = 0; i < Rounds; ++i) board.RedrawBackBuffer();
    const double full = (BenchNow() - start) / Rounds;
    const double step = TimePlainStep(board, 261, Rounds, true);
    std::printf("position: %d stones with numbers and 4 marks, 856 x 920 back buffer\n", stones);
    std::printf("full redraw into the back buffer: %.3f ms (tick 25 ms)\n", full * 1000.0);
    std::printf("one plain step with its drawing: %.3f ms\n", step * 1000.0);
    return 0;
}
