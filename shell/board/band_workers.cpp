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
    beside_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wake_ || !done_ || !beside_) return;
    for (int i = 0; i < wanted; ++i) {
        // Room for decoding a picture beside the jobs (the reading library's calls nest a few deep).
        HANDLE thread = CreateThread(nullptr, 256 * 1024, HelperMain, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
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
    const HANDLE wakes[2] = {workers->wake_, workers->beside_};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, wakes, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0 + 1) {
            // The task beside the jobs; meanwhile the other helpers take the jobs' counts.
            void (*task)(void*) = workers->task_;
            void* context = workers->taskContext_;
            HANDLE finished = workers->taskFinished_;
            task(context);
            workers->taskRunning_.store(false);
            SetEvent(finished);
            continue;
        }
        if (woken != WAIT_OBJECT_0) return 0;
        // A helper may take a count meant for another that has not woken yet: it then works
        // (or finds nothing left) once more. Counts, not threads, are what Run waits for.
        workers->WorkBands();
        if (workers->pending_.fetch_sub(1) == 1) SetEvent(workers->done_);
    }
}

bool BandWorkers::RunBeside(void (*task)(void* context), void* context, HANDLE finished) {
    if (!started_) Start();
    if (helpers_ <= 0 || !task || !finished || taskRunning_.load()) return false;
    taskRunning_.store(true);
    task_ = task;
    taskContext_ = context;
    taskFinished_ = finished;
    if (SetEvent(beside_)) return true;
    taskRunning_.store(false);
    return false;
}

void BandWorkers::Run(int bands, Job job, void* context) {
    if (bands <= 0) return;
    if (!started_) Start();
    // A helper busy with the task beside is not counted on: with one helper the caller then
    // does every band rather than wait for the task.
    const int asked = std::min(helpers_ - (taskRunning_.load() ? 1 : 0), bands - 1);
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
