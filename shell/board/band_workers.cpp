#include "shell/board/band_workers.h"

#include <algorithm>

namespace {

// Beyond four the memory, not the processors, sets the pace (eight draw no faster).
constexpr int MaxThreads = 4;
constexpr int BandsPerThread = 2;

}  // namespace

BandWorkers& BandWorkers::Shared() {
    // Never destroyed: helpers may still be waiting when the program ends.
    static BandWorkers* workers = new BandWorkers();
    return *workers;
}

void BandWorkers::Start() {
    started_ = true;
    InitializeCriticalSection(&lock_);
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    const int wanted = std::min(static_cast<int>(system.dwNumberOfProcessors), MaxThreads) - 1;
    if (wanted <= 0) return;
    wake_ = CreateSemaphoreW(nullptr, 0, wanted, nullptr);
    done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wake_ && done_) wanted_ = wanted;
}

int BandWorkers::Bands() {
    if (!started_) Start();
    return BandsPerThread * (wanted_ + 1);
}

int BandWorkers::Helpers() {
    if (!started_) return 0;
    EnterCriticalSection(&lock_);
    const int helpers = helpers_;
    LeaveCriticalSection(&lock_);
    return helpers;
}

void BandWorkers::WorkBands() {
    for (int band = next_.fetch_add(1); band < bands_; band = next_.fetch_add(1)) job_(context_, band);
}

DWORD WINAPI BandWorkers::HelperMain(void* self) {
    auto* workers = static_cast<BandWorkers*>(self);
    for (;;) {
        const DWORD woken = WaitForSingleObject(workers->wake_, workers->idleMs_);
        if (woken != WAIT_OBJECT_0) {
            // A count released while this helper was timing out is still its to work off:
            // counts are released under the lock, so it is seen here.
            EnterCriticalSection(&workers->lock_);
            const bool work = WaitForSingleObject(workers->wake_, 0) == WAIT_OBJECT_0;
            if (!work) --workers->helpers_;
            LeaveCriticalSection(&workers->lock_);
            if (!work) return 0;
        }
        // A helper may take a count meant for another that has not woken yet: it then works
        // (or finds nothing left) once more. Counts, not threads, are what Run waits for.
        workers->WorkBands();
        if (workers->pending_.fetch_sub(1) == 1) SetEvent(workers->done_);
    }
}

void BandWorkers::Run(int bands, Job job, void* context) {
    if (bands <= 0) return;
    if (!started_) Start();
    int asked = 0;
    if (wanted_ > 0 && bands > 1) {
        EnterCriticalSection(&lock_);
        while (helpers_ < std::min(wanted_, bands - 1)) {
            HANDLE thread = CreateThread(nullptr, 64 * 1024, HelperMain, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
            if (!thread) break;
            CloseHandle(thread);
            ++helpers_;
        }
        asked = std::min(helpers_, bands - 1);
        if (asked > 0) {
            job_ = job;
            context_ = context;
            bands_ = bands;
            next_.store(0);
            pending_.store(asked);
            if (!ReleaseSemaphore(wake_, asked, nullptr)) asked = 0;
        }
        LeaveCriticalSection(&lock_);
    }
    if (asked <= 0) {
        for (int band = 0; band < bands; ++band) job(context, band);
        return;
    }
    WorkBands();
    WaitForSingleObject(done_, INFINITE);
}
