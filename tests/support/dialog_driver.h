// Drives a modal dialog of the test's own thread: a thread timer runs inside the dialog's modal
// loop and hands the dialog to body once a dialog with the caption is up.
#pragma once
#include <windows.h>

template <typename Body>
void OnDialog(const wchar_t* caption, Body body) {
    static Body* pending;
    static const wchar_t* wanted;
    pending = &body;
    wanted = caption;
    SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) CALLBACK {
        HWND dialog = FindWindowW(L"#32770", wanted);
        if (!dialog) return;
        KillTimer(nullptr, id);
        (*pending)(dialog);
    });
}
