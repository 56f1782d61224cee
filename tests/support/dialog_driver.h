// Drives a modal dialog of the test's own thread: a thread timer runs inside the dialog's modal
// loop and hands the dialog to body once a dialog with the caption is up.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The text of a dialog's control (up to 255 characters), as the user reads it.
inline std::wstring DialogItemText(HWND dialog, int id) {
    wchar_t text[256] = L"";
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

// The dialog of this thread with the caption, or null. Only this thread's windows are looked
// at: test programs run side by side on one desktop, each with dialogs of the same captions.
inline HWND FindThreadDialog(const wchar_t* caption) {
    struct Search {
        const wchar_t* caption;
        HWND found;
    } search{caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM param) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            wchar_t name[16] = L"", text[256] = L"";
            GetClassNameW(window, name, 16);
            GetWindowTextW(window, text, 256);
            if (std::wstring(name) != L"#32770" || std::wstring(text) != s->caption) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Steps run one per tick of a thread timer, inside whatever modal loop is running; a step
// that returns false is tried again on the next tick.
struct DialogScript {
    static inline std::vector<std::function<bool()>> steps;
    static inline size_t next = 0;
    static void Start(std::vector<std::function<bool()>> s) {
        steps = std::move(s);
        next = 0;
        SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) CALLBACK {
            if (next < steps.size() && steps[next]()) ++next;
            if (next >= steps.size()) KillTimer(nullptr, id);
        });
    }
};

// The texts of one column of a list view, row by row.
inline std::vector<std::wstring> ListColumn(HWND view, int column) {
    std::vector<std::wstring> texts;
    const int rows = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        wchar_t text[200] = {};
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 200;
        SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

// Runs body on the dialog with the caption once it is up. The body is kept here, not pointed
// to: the timer fires after OnDialog has returned, often from deeper in the stack (a dialog
// opened by another dialog's handler), where the caller's copy is long gone.
template <typename Body>
void OnDialog(const wchar_t* caption, Body body) {
    static std::optional<Body> pending;
    static const wchar_t* wanted;
    pending.emplace(std::move(body));
    wanted = caption;
    SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) CALLBACK {
        HWND dialog = FindThreadDialog(wanted);
        if (!dialog) return;
        KillTimer(nullptr, id);
        (*pending)(dialog);
    });
}

// A user in front of the save dialog of thread (called from a second thread): waits for it,
// reports the proposed name (when proposed is given), types answer into the file-name box and
// saves, or cancels when answer is empty.
inline void AnswerSaveDialog(DWORD thread, std::wstring answer, std::wstring* proposed = nullptr) {
    HWND found = nullptr;
    for (int i = 0; i < 200 && !found; ++i) {
        Sleep(50);
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM param) CALLBACK -> BOOL {
                wchar_t name[32] = L"";
                GetClassNameW(window, name, 32);
                if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
                *reinterpret_cast<HWND*>(param) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
    }
    if (!found) return;
    Sleep(200);
    // The file-name box: a combo box in the Explorer-style dialog, an edit box in the old one.
    HWND box = GetDlgItem(found, 0x47C);
    if (!box) box = GetDlgItem(found, 0x480);
    if (proposed) {
        wchar_t text[1024] = L"";
        if (box) GetWindowTextW(box, text, 1024);
        *proposed = text;
    }
    if (answer.empty()) {
        PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (box) SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
    PostMessageW(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
