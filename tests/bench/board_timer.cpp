// Speed of the board timer: one 25 ms tick on an idle board and on a board in replay (fade
// steps, waiting ticks and replay steps together). Prints the time per tick.
#include <cstdio>

#include "bench_board_record.h"
#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"

namespace {

class TimerBoard : public CIgoBoard {
public:
    using CIgoBoard::CIgoBoard;
    void SetStatusText(const wchar_t*, ...) override {}
};

}  // namespace

int main() {
    ProgramInstance = ResourceInstance = GetModuleHandleW(nullptr);
    TimerBoard board(nullptr, true);
    board.boardDisplayHeight = 920;
    BuildRandomGame(board, 250, 7);
    board.showNumbers = board.numbersOn = 1;
    board.shownMove = -1;
    board.SetupPosition(false);
    board.Render();
    constexpr int Ticks = 20000;
    double start = BenchNow();
    for (int i = 0; i < Ticks; ++i) OnBoardTimer(&board);
    const double idle = (BenchNow() - start) / Ticks;
    // Replays of the whole game at the fastest speed: every tick fades, waits or steps.
    int ticks = 0;
    double longest = 0;
    start = BenchNow();
    for (int round = 0; round < 3; ++round) {
        board.shownMove = -1;
        board.StartAnimation(5, 0, 0);
        while (board.replayRunning) {
            const double before = BenchNow();
            OnBoardTimer(&board);
            const double took = BenchNow() - before;
            if (took > longest) longest = took;
            ++ticks;
        }
    }
    const double replay = (BenchNow() - start) / ticks;
    std::printf("idle tick: %.3f us\n", idle * 1e6);
    std::printf("tick in replay (250-move game, %d ticks): %.3f us on average, longest %.3f ms\n", ticks,
                replay * 1e6, longest * 1000.0);
    return 0;
}
