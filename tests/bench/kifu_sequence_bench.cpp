// Speed of the game-record sequence: appending 1,000 commented moves, cloning the record and
// finding every move by number. Prints the time per operation.
#include <windows.h>

#include <cstdio>

#include "support/bench_clock.h"
#include <string>

#include "core/record/kifu_sequence.h"

namespace {

double Now() { return BenchNow(); }

constexpr int Moves = 1000;
constexpr int Rounds = 200;

// The caller owns the returned record and hands it to DisposeSequence. The points repeat every 19
// moves (moves 1 and 20 both fall on x 1, y 7), so this is data for storing and searching, not a
// playable game.
CKifuSequence* BuildRecord() {
    CKifuSequence* s = CreateSequence(0, 0, 1, nullptr);
    for (int n = 1; n <= Moves; ++n) {
        KifuEntry e{};
        e.kind = n % 2 ? KindBlack : KindWhite;
        e.moveNumber = static_cast<int16_t>(n);
        e.x = static_cast<uint8_t>(n % 19);
        e.y = static_cast<uint8_t>((n * 7) % 19);
        wchar_t comment[64];
        const int length = swprintf(comment, 64, L"%d手目の解説。\\\\次の一手を考える。", n);
        // The text goes in before the entry, because the entry carries the index that AddText
        // returns.
        e.textIndex = static_cast<int16_t>(s->AddText(length, comment));
        s->AppendEntry(e);
    }
    return s;
}

}  // namespace

int main() {
    double appendBest = 1e9, cloneBest = 1e9, searchBest = 1e9;
    double appendSum = 0, cloneSum = 0, searchSum = 0, cloneFirst = 0;
    long long found = 0;
    for (int round = 0; round < Rounds; ++round) {
        double t0 = Now();
        CKifuSequence* record = BuildRecord();
        double t1 = Now();
        CKifuSequence* copy = record->Clone(nullptr);
        double t2 = Now();
        // Counting the hits makes use of each search's result and gives the total that is checked
        // at the end.
        for (int n = 1; n <= Moves; ++n) found += copy->FindByNumber(n) != nullptr;
        double t3 = Now();
        if (round == 0) cloneFirst = t2 - t1;
        appendSum += t1 - t0;
        cloneSum += t2 - t1;
        searchSum += t3 - t2;
        if (t1 - t0 < appendBest) appendBest = t1 - t0;
        if (t2 - t1 < cloneBest) cloneBest = t2 - t1;
        if (t3 - t2 < searchBest) searchBest = t3 - t2;
        // Both records are released after t3, so their disposal is in none of the three times.
        DisposeSequence(copy);
        DisposeSequence(record);
    }
    std::printf("game-record sequence, %d moves with comments, %d rounds (best / mean)\n", Moves, Rounds);
    // The sums and bests are in seconds per round: 0.0001 s for 1,000 moves prints as 100 ns per
    // move.
    std::printf("  append (move + comment): %7.1f / %7.1f ns per move\n", appendBest / Moves * 1e9,
                appendSum / Rounds / Moves * 1e9);
    std::printf("  clone whole record:      %7.1f / %7.1f us (first clone of the run %.1f us)\n",
                cloneBest * 1e6, cloneSum / Rounds * 1e6, cloneFirst * 1e6);
    std::printf("  FindByNumber:            %7.1f / %7.1f ns per search\n", searchBest / Moves * 1e9,
                searchSum / Rounds / Moves * 1e9);
    std::printf("  moves found: %lld of %lld\n", found, static_cast<long long>(Moves) * Rounds);
    // The exit code is 0 only when all 1,000 * 200 = 200,000 searches found their move.
    return found == static_cast<long long>(Moves) * Rounds ? 0 : 1;
}
