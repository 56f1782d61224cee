// The clipboard is one for every test process of a run: a test that puts something on it and
// reads it back holds this lock, so that parallel tests never see each other's texts.
#pragma once
#include <windows.h>

// Opens the clipboard, waiting up to two seconds while another process has it open (the main
// window of a parallel test reads it when it is activated).
inline bool OpenClipboardPatiently(HWND owner) {
    for (int i = 0; i < 100; ++i) {
        if (OpenClipboard(owner)) return true;
        Sleep(20);
    }
    return false;
}

class ClipboardLock {
public:
    ClipboardLock() : mutex_(CreateMutexW(nullptr, FALSE, L"BanreiTestClipboard")) {
        if (mutex_) WaitForSingleObject(mutex_, 60000);
    }
    ~ClipboardLock() {
        if (!mutex_) return;
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;

private:
    HANDLE mutex_;
};
