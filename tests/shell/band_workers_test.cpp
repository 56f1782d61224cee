// The drawing helpers do every band of every job exactly once, whatever the number of bands.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <vector>

#include "shell/board/band_workers.h"

namespace {

void CountBand(void* context, int band) {
    auto* done = static_cast<std::vector<std::atomic<int>>*>(context);
    // A little work, so that helpers do join in.
    volatile int spin = 0;
    for (int i = 0; i < 2000; ++i) spin = spin + i;
    (*done)[static_cast<size_t>(band)].fetch_add(1);
}

}  // namespace

TEST(BandWorkers, EveryBandOfEveryJobIsDoneOnce) {
    BandWorkers& workers = BandWorkers::Shared();
    const int bands = workers.Bands();
    ASSERT_GE(bands, 2);
    for (int round = 0; round < 200; ++round) {
        const int count = round % 5 == 0 ? 1 : bands * (1 + round % 3) + round % 2;
        std::vector<std::atomic<int>> done(static_cast<size_t>(count));
        workers.Run(count, CountBand, &done);
        for (int band = 0; band < count; ++band)
            ASSERT_EQ(done[static_cast<size_t>(band)].load(), 1) << "round " << round << ", band " << band;
    }
}
