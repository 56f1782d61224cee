// Speed of the board as the user sees it: the main board in a window of the default size with
// the large picture, every figure including the paint. A full redraw of a position (cold: the
// stone sprites made anew; warm), the first draw of new positions, and single steps of the
// 300-move sample game: a plain move, a capture, the largest capture, a step back over a
// capture, entering and leaving a branch. Prints the median and the worst of each.
#include <cstdio>

#include "bench_board_window.h"
#include "resources/resource.h"
#include "shell/board/picture_loading.h"
#include "support/kifu_builders.h"

namespace {

// Moves of the shown line that captured: the first plain move, the first capture and the
// largest capture from move 20 on (the position must be set up to the end first).
struct Moves {
    int plain = 0, capture = 0, large = 0, largeCount = 0;
};

Moves FindMoves(CIgoBoard& board) {
    Moves m;
    for (int n = 20; n <= SampleGameLength; ++n) {
        const KifuEntry* e = board.mainSequence->FindByNumber(n);
        if (!e) continue;
        if (!m.plain && e->detail == 0 && n > 150) m.plain = n;
        if (!m.capture && e->detail == 1 && n > 150) m.capture = n;
        if (e->detail > m.largeCount) {
            m.largeCount = e->detail;
            m.large = n;
        }
    }
    return m;
}

// The full redraw of the shown position, with the sprites made anew when cold.
void FullRedraw(CIgoBoard& board, bool cold) {
    if (cold) board.stoneSprites.Clear();
    board.ForgetDrawnCells();
    board.Render();
    if (board.boardWindow) InvalidateRect(board.boardWindow, nullptr, FALSE);
}

// Times stepping forward over move n (from n - 1) and back, rounds times each.
void TimeStep(BenchBoardWindow& w, int n, Figures& forward, Figures& back, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        w.ShowMove(n - 1);
        forward.Add(TimeWithPaint(w, [&] { w.board->StepForward(); }));
        back.Add(TimeWithPaint(w, [&] { w.board->StepBack(false); }));
    }
}

}  // namespace

int main() {
    BenchBoardWindow w;
    if (!w.Open()) {
        std::printf("the board window could not be made\n");
        return 1;
    }
    w.board->showNumbers = w.board->numbersOn = 1;
    w.LoadSampleGame(-1);
    const Moves moves = FindMoves(*w.board);
    // A branch of six moves after move 150, at points empty there.
    w.ShowMove(150);
    CKifuSequence* branch = AddChild(*w.board->mainSequence, 150, SequenceBranch);
    w.board->mainSequence->FindByNumber(150)->linkFlags |= SequenceBranch;
    for (int n = 151, p = 0; n <= 156 && p < 361; ++p)
        if (w.board->pointGrid[GridIndex(p % 19, p / 19)].stone == StoneEmpty) Add(*branch, Move(n++, p % 19, p / 19));

    RECT picture;
    GetClientRect(w.board->pictureWindow, &picture);
    w.ShowMove(SampleGameLength);
    int stones = 0;
    for (const PointCell& c : w.board->pointGrid) stones += IsPlayedStone(c.stone);
    std::printf("board window %ld x %ld (picture %d x %d), %d stones with numbers, %d processors\n",
                picture.right, picture.bottom, w.board->backWidth, w.board->backHeight, stones,
                static_cast<int>([] { SYSTEM_INFO s; GetSystemInfo(&s); return s.dwNumberOfProcessors; }()));

    Figures load;
    for (int i = 0; i < 5; ++i) {
        const double start = BenchNow();
        const PackedPicture picture = LoadPackedPngResource(IDB_BOARD19_LARGE);
        load.Add((BenchNow() - start) * 1000.0);
    }
    Figures fullCold, fullWarm, newCold, newWarm, bufferOnly, paintOnly;
    for (int i = 0; i < 20; ++i) {
        const double start = BenchNow();
        w.board->ForgetDrawnCells();
        w.board->RedrawBackBuffer();
        GdiFlush();
        bufferOnly.Add((BenchNow() - start) * 1000.0);
        w.Paint();
        paintOnly.Add(TimeWithPaint(w, [&] { InvalidateRect(w.board->boardWindow, nullptr, FALSE); }));
    }
    for (int i = 0; i < 15; ++i) fullCold.Add(TimeWithPaint(w, [&] { FullRedraw(*w.board, true); }));
    for (int i = 0; i < 50; ++i) fullWarm.Add(TimeWithPaint(w, [&] { FullRedraw(*w.board, false); }));
    const int positions[] = {120, 300, 180, 240, 60, 270, 90, 210};
    for (int round = 0; round < 3; ++round)
        for (int n : positions) {
            if (round == 0) w.board->stoneSprites.Clear();
            (round == 0 ? newCold : newWarm).Add(TimeWithPaint(w, [&] { w.ShowMove(n); }));
        }
    Figures plain, plainBack, capture, captureBack, large, largeBack, enter, leave;
    constexpr int Rounds = 30;
    TimeStep(w, moves.plain, plain, plainBack, Rounds);
    TimeStep(w, moves.capture, capture, captureBack, Rounds);
    TimeStep(w, moves.large, large, largeBack, Rounds);
    for (int i = 0; i < Rounds; ++i) {
        w.board->SetPathToSequence(w.board->mainSequence);
        w.ShowMove(150);
        enter.Add(TimeWithPaint(w, [&] { w.board->StepIntoBranch(); }));
        leave.Add(TimeWithPaint(w, [&] { w.board->StepBack(true); }));
    }
    load.Print("loading the large board picture");
    std::printf("drawing with the paint:\n");
    bufferOnly.Print("full redraw of the back buffer alone (warm)");
    paintOnly.Print("paint of the whole window alone");
    fullCold.Print("full redraw, cold (sprites made anew)");
    fullWarm.Print("full redraw, warm");
    newCold.Print("first draw of a new position, cold");
    newWarm.Print("draw of a new position, warm");
    std::printf("steps with the paint (warm):\n");
    plain.Print("plain move forward");
    plainBack.Print("plain move back");
    char what[64];
    std::snprintf(what, sizeof(what), "move capturing %d stone forward", 1);
    capture.Print(what);
    captureBack.Print("step back over it");
    std::snprintf(what, sizeof(what), "move capturing %d stones forward", moves.largeCount);
    large.Print(what);
    largeBack.Print("step back over it");
    enter.Print("entering a branch");
    leave.Print("leaving the branch");
    w.Close();
    return 0;
}
