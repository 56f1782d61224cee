// Speed of the board timer as the user sees it: one 25 ms tick on an idle board, and every tick
// of replays of the 300-move sample game (fades, waiting ticks and replay steps with their
// captures) in the main board's window with the large picture, each tick with its paint.
// Prints the mean, the median, the 99.9th percentile and the worst tick (a tick that is slow in
// one run only shows the machine's noise), and the last tick of each replay apart: it draws
// nothing but gives back the buttons the replay disabled.
#include <cstdio>

#include "bench_board_window.h"

int main() {
    BenchBoardWindow w;
    if (!w.Open()) {
        std::printf("the board window could not be made\n");
        return 1;
    }
    w.board->showNumbers = w.board->numbersOn = 1;
    w.LoadSampleGame(-1);
    // The once-a-second schedules (library sync, cloud polls) have no library to work on here.
    SyncCountdown = 1 << 30;
    constexpr int Ticks = 20000;
    double start = BenchNow();
    for (int i = 0; i < Ticks; ++i) OnBoardTimer(w.board.get());
    const double idle = (BenchNow() - start) / Ticks;
    // Replays of the whole game at the fastest speed: every tick fades, waits or steps. The board
    // stands idle a moment first, as a user looks at it before starting a replay; the replay is
    // started by its command, and the start's own paint comes before the first tick, as the
    // message loop gives paints before timers.
    RunBoardMessagesFor(1500);
    Settings.animationSpeed = 5;
    Figures ticks, ends;
    for (int round = 0; round < 3; ++round) {
        w.ShowMove(-1);
        w.board->OnCommand(w.host, MAKEWPARAM(32789, 0));
        w.Paint();
        while (w.board->replayRunning) ticks.Add(TimeWithPaint(w, [&] { OnBoardTimer(w.board.get()); }));
        ends.Add(ticks.ms.back());
    }
    std::printf("idle tick: %.3f us\n", idle * 1e6);
    std::printf("replay of the %d-move sample game, each tick with its paint (tick period 25 ms):\n",
                SampleGameLength);
    std::printf("  %zu ticks: mean %.3f ms, median %.3f ms, 99.9th percentile %.3f ms, worst %.3f ms\n",
                ticks.ms.size(), ticks.Mean(), ticks.Median(), ticks.Percentile(99.9), ticks.Worst());
    ends.Print("the last tick (the replay ends, buttons back)");
    // The machine's own hiccups, for comparison: as many idle ticks, each with its paint, where
    // nothing is drawn; their worst is what the system alone adds to any tick.
    Figures idleTicks;
    for (size_t i = 0; i < ticks.ms.size(); ++i) idleTicks.Add(TimeWithPaint(w, [&] { OnBoardTimer(w.board.get()); }));
    std::printf("  %zu idle ticks with their paint: median %.3f ms, 99.9th percentile %.3f ms, worst %.3f ms\n",
                idleTicks.ms.size(), idleTicks.Median(), idleTicks.Percentile(99.9), idleTicks.Worst());
    w.Close();
    return 0;
}
