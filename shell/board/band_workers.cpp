#include "shell/board/band_workers.h"

#include <algorithm>

namespace {

// Beyond four the memory, not the processors, sets the pace (eight draw no faster), and every
// thread keeps about a megabyte of the working set.
constexpr int MaxThreads = 4;
constexpr int BandsPerThread = 2;

}  // namespace

BandWorkers& BandWorkers::Shared() {
    static BandWorkers workers;
    return workers;
}

void BandWorkers::Start() {
    started_ = true;
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    const int wanted = std::min(static_cast<int>(system.dwNumberOfProcessors), MaxThreads) - 1;
    if (wanted <= 0) return;
    wake_ = CreateSemaphoreW(nullptr, 0, wanted, nullptr);
    done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wake_ || !done_) return;
    for (int i = 0; i < wanted; ++i) {
        HANDLE thread = CreateThread(nullptr, 64 * 1024, HelperMain, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (!thread) break;
        CloseHandle(thread);
        ++helpers_;
    }
}

int BandWorkers::Bands() {
    if (!started_) Start();
    return BandsPerThread * (helpers_ + 1);
}

void BandWorkers::WorkBands() {
    for (int band = next_.fetch_add(1); band < bands_; band = next_.fetch_add(1)) job_(context_, band);
}

DWORD WINAPI BandWorkers::HelperMain(void* self) {
    auto* workers = static_cast<BandWorkers*>(self);
    for (;;) {
        if (WaitForSingleObject(workers->wake_, INFINITE) != WAIT_OBJECT_0) return 0;
        // A helper may take a count meant for another that has not woken yet: it then works
        // (or finds nothing left) once more. Counts, not threads, are what Run waits for.
        workers->WorkBands();
        if (workers->pending_.fetch_sub(1) == 1) SetEvent(workers->done_);
    }
}

void BandWorkers::Run(int bands, Job job, void* context) {
    if (bands <= 0) return;
    if (!started_) Start();
    const int asked = std::min(helpers_, bands - 1);
    if (asked <= 0) {
        for (int band = 0; band < bands; ++band) job(context, band);
        return;
    }
    job_ = job;
    context_ = context;
    bands_ = bands;
    next_.store(0);
    pending_.store(asked);
    if (!ReleaseSemaphore(wake_, asked, nullptr)) {
        WorkBands();  // no helper was woken: the caller does every band
        return;
    }
    WorkBands();
    WaitForSingleObject(done_, INFINITE);
}
