// The drawing helpers do every band exactly once, whether they are running, ending after their
// idle time or being started again.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <vector>

#include "shell/board/band_workers.h"

namespace {

struct Counts {
    std::vector<std::atomic<int>> done;
    explicit Counts(int bands) : done(static_cast<size_t>(bands)) {}
};

void CountBand(void* context, int band) {
    auto* counts = static_cast<Counts*>(context);
    // A little work, so that helpers do join in.
    volatile int spin = 0;
    for (int i = 0; i < 2000; ++i) spin = spin + i;
    counts->done[static_cast<size_t>(band)].fetch_add(1);
}

bool EveryBandOnce(BandWorkers& workers, int bands) {
    Counts counts(bands);
    workers.Run(bands, CountBand, &counts);
    for (const std::atomic<int>& done : counts.done)
        if (done.load() != 1) return false;
    return true;
}

bool HelpersEndWithin(BandWorkers& workers, DWORD ms) {
    for (DWORD waited = 0; waited < ms; waited += 10) {
        if (workers.Helpers() == 0) return true;
        Sleep(10);
    }
    return workers.Helpers() == 0;
}

}  // namespace

TEST(BandWorkers, EveryBandIsDoneOnceAcrossIdleEndings) {
    const DWORD idleMs = 40;
    // Never destroyed: should a check below fail, a helper may still be running.
    BandWorkers& workers = *new BandWorkers(idleMs);
    const int bands = workers.Bands();
    ASSERT_GE(bands, 2);
    ASSERT_TRUE(EveryBandOnce(workers, bands));
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    const bool threads = system.dwNumberOfProcessors > 1;
    EXPECT_EQ(workers.Helpers() > 0, threads);
    // Idle helpers end; the next job starts them again.
    EXPECT_TRUE(HelpersEndWithin(workers, 5000));
    ASSERT_TRUE(EveryBandOnce(workers, bands));
    EXPECT_EQ(workers.Helpers() > 0, threads);
    // Jobs that come just as helpers time out, and jobs of one band or of many.
    for (int round = 0; round < 60; ++round) {
        Sleep(idleMs - 3 + static_cast<DWORD>(round % 7));
        const int count = round % 5 == 0 ? 1 : bands * (1 + round % 3);
        ASSERT_TRUE(EveryBandOnce(workers, count)) << "round " << round;
    }
    EXPECT_TRUE(HelpersEndWithin(workers, 5000));
}
