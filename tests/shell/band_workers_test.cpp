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

namespace {

struct BesideTask {
    HANDLE release = nullptr;
    DWORD thread = 0;
};

void WaitForRelease(void* context) {
    auto* task = static_cast<BesideTask*>(context);
    task->thread = GetCurrentThreadId();
    WaitForSingleObject(task->release, 10000);
}

}  // namespace

// A task beside the jobs (the board picture's decoding) runs on a helper: the jobs go on while
// it runs, and its event is set when it is done.
TEST(BandWorkers, ATaskBesideTheJobsHoldsNoJobUp) {
    BandWorkers& workers = BandWorkers::Shared();
    const int bands = workers.Bands();
    if (bands <= 2) GTEST_SKIP() << "one processor: no helpers";
    BesideTask task;
    task.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(workers.RunBeside(WaitForRelease, &task, finished));
    for (int round = 0; round < 50; ++round) {
        std::vector<std::atomic<int>> done(static_cast<size_t>(bands * 2));
        workers.Run(bands * 2, CountBand, &done);
        for (auto& band : done) ASSERT_EQ(band.load(), 1) << "round " << round;
    }
    EXPECT_EQ(WaitForSingleObject(finished, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(task.release);
    ASSERT_EQ(WaitForSingleObject(finished, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_NE(task.thread, 0u);
    EXPECT_NE(task.thread, GetCurrentThreadId());
    CloseHandle(finished);
    CloseHandle(task.release);
}
