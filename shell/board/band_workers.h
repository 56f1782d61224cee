// A few helper threads that share the bands of one large picture job with the calling thread:
// scaling the whole board, copying the board picture, blending a board of stones. The bands
// must write disjoint pixels; each band's result is then what one thread would have made.
// Run returns once every band is done. One helper may also do a longer task beside the jobs
// (decoding the board picture while the program starts): under Wine every thread keeps about a
// megabyte of the working set, even after it has ended, so no thread is made for it. Called
// from the UI thread only.
#pragma once
#include <windows.h>

#include <atomic>

class BandWorkers {
public:
    using Job = void (*)(void* context, int band);

    // The board's shared workers (started at the first Run).
    static BandWorkers& Shared();

    BandWorkers() = default;
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // Calls job(context, band) once for every band in [0, bands), spread over the helpers and
    // the caller. Without helpers (one processor, or threads refused) the caller does all.
    void Run(int bands, Job job, void* context);
    // A sensible number of bands for a large job: a few for each thread (the caller's
    // included), so that a thread the system holds up delays the job by little.
    int Bands();
    // Has one helper call task(context) beside the jobs and set finished (an event of the
    // caller's) when it returns; false, with nothing done, when there is no helper. One task
    // at a time: the caller waits for finished before it gives the next.
    bool RunBeside(void (*task)(void* context), void* context, HANDLE finished);

private:
    static DWORD WINAPI HelperMain(void* self);
    void Start();
    void WorkBands();

    bool started_ = false;
    int helpers_ = 0;
    HANDLE wake_ = nullptr;  // one count per helper asked to join
    HANDLE done_ = nullptr;  // set by the helper that finishes the last count
    HANDLE beside_ = nullptr;  // wakes one helper for the task beside the jobs
    void (*task_)(void*) = nullptr;
    void* taskContext_ = nullptr;
    HANDLE taskFinished_ = nullptr;
    std::atomic<bool> taskRunning_{false};  // from RunBeside until the task has returned
    Job job_ = nullptr;
    void* context_ = nullptr;
    int bands_ = 0;
    std::atomic<int> next_{0};
    std::atomic<int> pending_{0};  // wake counts not yet worked off
};
