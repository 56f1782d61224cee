// Entry point shared by every test program: routes message boxes to a recorder so that no
// test ever waits on a modal box, then runs the tests.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "core/common/app_globals.h"
#include "support/message_recorder.h"

namespace {

// The test framework starts a helper thread the first time a test reports a result. A test
// that passes in a millisecond can end the process while that thread is still being set up,
// and Wine then crashes the whole process on its way out although every test passed. So the
// program notes each thread once it is fully running (the loader calls this hook in the new
// thread after setting it up) and, before it exits, waits until every thread it has is.
SRWLOCK startedLock = SRWLOCK_INIT;
std::vector<DWORD>* startedThreads = nullptr;

void NTAPI NoteStartedThread(PVOID, DWORD reason, PVOID) {
    if (reason != DLL_THREAD_ATTACH) return;
    AcquireSRWLockExclusive(&startedLock);
    if (!startedThreads) startedThreads = new std::vector<DWORD>;
    startedThreads->push_back(GetCurrentThreadId());
    ReleaseSRWLockExclusive(&startedLock);
}

extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK
    banreiNoteStartedThread = NoteStartedThread;

bool HasStarted(DWORD thread) {
    AcquireSRWLockShared(&startedLock);
    bool started = false;
    if (startedThreads)
        for (DWORD id : *startedThreads) started = started || id == thread;
    ReleaseSRWLockShared(&startedLock);
    return started;
}

bool EveryThreadHasStarted() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return true;
    const DWORD process = GetCurrentProcessId(), self = GetCurrentThreadId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    bool all = true;
    for (BOOL more = Thread32First(snapshot, &entry); more && all;
         more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != self)
            all = HasStarted(entry.th32ThreadID);
    CloseHandle(snapshot);
    return all;
}

// Gives up after five seconds, so that a thread that never reports cannot hold a run.
void WaitForStartingThreads() {
    for (int waited = 0; waited < 5000 && !EveryThreadHasStarted(); ++waited) Sleep(1);
}

}  // namespace

int main(int argc, char** argv) {
    ProgramInstance = GetModuleHandleW(nullptr);
    ResourceInstance = ProgramInstance;
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new MessageRecorderEnvironment);
    int result = RUN_ALL_TESTS();
    WaitForStartingThreads();
    return result;
}
