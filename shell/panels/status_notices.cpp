/*
 * Gives a board's window several ways to tell the user something, each run by a window procedure
 * together with the global handles and counters below. CreateStatusBar comes first, because it
 * measures StatusAreaHeight, from which ShowWarningText places its strip. The strip, the marker
 * and the timed notices live on window timers: a Show function creates the window, WM_TIMER
 * counts, and the end of the count closes it. The handles tell later calls whether to reuse,
 * replace or close a window. Ticks and posted close requests arrive through the creating thread's
 * message loop.
 */
#include "shell/panels/status_notices.h"

#include <commctrl.h>

#include <cstring>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"

int StatusBarHeight = 0;
int StatusAreaHeight = 0;
HWND WarningStripWindow = nullptr;
wchar_t* WarningText = nullptr;
int WarningBlinkCount = 0;
HWND AlarmMarkWindows[2] = {};
HWND NoticeWindows[NoticeSlots] = {};
UINT_PTR NoticeTimers[NoticeSlots] = {};
int NoticeSeconds[NoticeSlots] = {};
StatusBarStepFunction StatusBarStep = nullptr;

namespace {

WNDPROC StatusBarOldProc = nullptr;

LRESULT CALLBACK StatusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
        if (StatusBarStep) StatusBarStep(window, wParam == VK_RIGHT);
        return 0;
    }
    return CallWindowProcW(StatusBarOldProc, window, message, wParam, lParam);
}

// --- Warning strip ---

INT_PTR CALLBACK WarningStripDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, WarningTimerId, 500, nullptr);
        WarningBlinkCount = 0;
        return TRUE;
    case WM_TIMER:
        // Ten ticks of 500 ms give the strip about five seconds. Odd counts hide it and even
        // counts show it: hidden at 1, shown at 2, hidden at 9 and destroyed at 10.
        if (++WarningBlinkCount >= 10) {
            DestroyWindow(dialog);
            return TRUE;
        }
        ShowWindow(dialog, WarningBlinkCount % 2 ? SW_HIDE : SW_SHOWNORMAL);
        return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, WarningTimerId);
        // The strip takes its text with it: the buffer is freed and nulled so that the next
        // ShowWarningText allocates a fresh one instead of writing into freed memory.
        if (WarningStripWindow == dialog) {
            WarningStripWindow = nullptr;
            delete[] WarningText;
            WarningText = nullptr;
        }
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        HFONT font = CreateFontW(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                 L"MS Shell Dlg");
        HGDIOBJ old = SelectObject(dc, font);
        RECT r;
        GetClientRect(dialog, &r);
        InflateRect(&r, -2, 0);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 0, 0));
        if (WarningText) DrawTextW(dc, WarningText, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// --- Blinking marker ---

struct AlarmMarkParameters {
    // Position and image are those of the marker shown last and are read while ShowAlarmMark draws
    // it, so both markers can share them. ticks and shown are kept per marker, indexed like
    // AlarmMarkWindows. The image is borrowed: nothing here deletes it.
    int x = 0, y = 0, half = 0, size = 0;
    HBITMAP image = nullptr;
    int ticks[2] = {};
    bool shown[2] = {};
} Mark;

int MarkIndexOf(HWND window) { return window == AlarmMarkWindows[1] ? 1 : 0; }

// Draws the marker into the layered popup: only the image is seen over the target.
void UpdateAlarmMark(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0 || !Mark.image) return;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (surface && bits) {
        std::memset(bits, 0, static_cast<size_t>(width) * height * 4);
        HGDIOBJ oldSurface = SelectObject(memory, surface);
        HDC source = CreateCompatibleDC(screen);
        HGDIOBJ oldImage = SelectObject(source, Mark.image);
        // The constant 128 halves the image's own alpha, so an opaque pixel comes out about half
        // transparent. The later blend uses 255 so that the surface is not faded a second time.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
        AlphaBlend(memory, Mark.x - Mark.half, Mark.y - Mark.half, 2 * Mark.half, 2 * Mark.half, source, 0, 0,
                   Mark.size, Mark.size, blend);
        SelectObject(source, oldImage);
        DeleteDC(source);
        POINT origin = {r.left, r.top}, zero = {0, 0};
        SIZE extent = {width, height};
        BLENDFUNCTION whole = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(window, screen, &origin, &extent, memory, &zero, 0, &whole, ULW_ALPHA);
        SelectObject(memory, oldSurface);
    }
    if (surface) DeleteObject(surface);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

LRESULT CALLBACK AlarmMarkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER: {
        const int index = MarkIndexOf(window);
        // ShowAlarmMark sets two ticks of 250 ms: the first leaves 1 and hides the marker, the
        // second reaches 0 and destroys it, about half a second after it appeared.
        if (--Mark.ticks[index] <= 0) {
            DestroyWindow(window);
            return 0;
        }
        Mark.shown[index] = !Mark.shown[index];
        ShowWindow(window, Mark.shown[index] ? SW_SHOWNA : SW_HIDE);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        KillTimer(window, AlarmMarkTimerId);
        AlarmMarkWindows[MarkIndexOf(window)] = nullptr;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// --- Notices ---

bool NoticesInitialised = false;

// Passing nullptr finds the first free slot, which is how ShowNotice uses it; -1 means no match.
int NoticeSlotOf(HWND dialog) {
    for (int i = 0; i < NoticeSlots; ++i)
        if (NoticeWindows[i] == dialog) return i;
    return -1;
}

// Runs before DestroyWindow, because the timer belongs to the window. A second call for the same
// notice, as after WM_CLOSE, finds no slot and does nothing.
void ClearNoticeSlot(HWND dialog) {
    int slot = NoticeSlotOf(dialog);
    if (slot < 0) return;
    if (NoticeTimers[slot]) KillTimer(dialog, NoticeTimerId);
    NoticeWindows[slot] = nullptr;
    NoticeTimers[slot] = 0;
    NoticeSeconds[slot] = 0;
}

INT_PTR CALLBACK NoticeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE)
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER);
        return FALSE;
    case WM_TIMER: {
        int slot = NoticeSlotOf(dialog);
        // The close is posted as IDCANCEL so that the end of the count, the buttons and
        // ShowNotice's request share one path. With 3 seconds the count goes 2, 1, 0 and the third
        // tick closes the notice.
        if (slot >= 0 && --NoticeSeconds[slot] <= 0) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL && LOWORD(wParam) != IDOK) return FALSE;
        ClearNoticeSlot(dialog);
        DestroyWindow(dialog);
        return TRUE;
    case WM_CLOSE:
        // FALSE passes the message to the default dialog handling, which turns it into IDCANCEL;
        // that command destroys the window.
        ClearNoticeSlot(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

HWND CreateStatusBar(HWND host) {
    InitCommonControls();
    HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE | CCS_BOTTOM | SBARS_SIZEGRIP, L"", host, StatusBarId);
    if (!bar) return nullptr;
    WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(bar, GWLP_WNDPROC));
    // The old procedure is stored before the new one is installed, because StatusBarProc forwards
    // messages to it from then on.
    if (!StatusBarOldProc) StatusBarOldProc = own;
    SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StatusBarProc));
    RECT r;
    GetWindowRect(bar, &r);
    StatusBarHeight = r.bottom - r.top;
    StatusAreaHeight = StatusBarHeight;  // the program has no toolbar
    RECT client;
    GetClientRect(host, &client);
    // A client width of 800 puts the edge of part 0 at 600; -1 lets part 1 run to the right end.
    int parts[2] = {client.right * 75 / 100, -1};
    SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    UpdateWindow(bar);
    return bar;
}

void SetStatusPartV(HWND statusBar, int part, const wchar_t* format, va_list args) {
    wchar_t text[StatusTextChars];
    if (format)
        FormatBoundedV(text, StatusTextChars, format, args);
    else
        text[0] = L'\0';
    SendMessageW(statusBar, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

void SetStatusPart(HWND statusBar, int part, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    SetStatusPartV(statusBar, part, format, args);
    va_end(args);
}

void ShowWarningText(HWND statusBar, HWND owner, bool mainBoard, const wchar_t* text) {
    SendMessageW(statusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text ? text : L""));
    MessageBeep(MB_ICONEXCLAMATION);
    if (!WarningText) WarningText = new wchar_t[StatusTextChars];
    wcsncpy(WarningText, text ? text : L"", StatusTextChars - 1);
    // wcsncpy adds no terminator when the text fills all 511 characters it may write, so the last
    // one is set by hand.
    WarningText[StatusTextChars - 1] = L'\0';
    if (!WarningStripWindow)
        WarningStripWindow = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(WarningStripDialogId), owner,
                                                WarningStripDlgProc, 0);
    if (!WarningStripWindow) return;
    RECT part = {}, bar = {}, ownerRect = {};
    SendMessageW(statusBar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    GetWindowRect(statusBar, &bar);
    GetWindowRect(owner, &ownerRect);
    // Counted from the top of the owner's window, one status area above the bar. With bar.top 700,
    // ownerRect.top 100 and a height of 22 this is 578, which becomes 558 on the main board and
    // 580 otherwise.
    int y = bar.top - ownerRect.top - StatusAreaHeight + (mainBoard ? -20 : 2);
    SetWindowPos(WarningStripWindow, nullptr, 0, y, part.right - part.left, part.bottom - part.top, SWP_NOZORDER);
    ShowWindow(WarningStripWindow, SW_SHOWNORMAL);
    InvalidateRect(WarningStripWindow, nullptr, TRUE);
}

bool RegisterAlarmMarkClass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(ProgramInstance, L"AlarmMarkWindow", &wc)) return true;
    wc.lpfnWndProc = AlarmMarkWndProc;
    wc.hInstance = ProgramInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"AlarmMarkWindow";
    return RegisterClassExW(&wc) != 0;
}

HWND ShowAlarmMark(HWND host, HWND target, bool mainBoard, int x, int y, int half, HBITMAP image, int size) {
    const int index = mainBoard ? 0 : 1;
    // The old marker of this board goes first, as its WM_DESTROY clears the entry that the new
    // window is about to take.
    if (AlarmMarkWindows[index]) DestroyWindow(AlarmMarkWindows[index]);
    Mark.x = x;
    Mark.y = y;
    Mark.half = half;
    Mark.image = image;
    Mark.size = size;
    RegisterAlarmMarkClass();
    RECT r = {};
    GetWindowRect(target, &r);
    // The popup covers the whole target, so (x, y) counts from the corner of the target's window.
    // The no-activate style and SW_SHOWNA leave the keyboard focus where it was.
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                  L"AlarmMarkWindow", L"", WS_POPUP, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, host, nullptr, ProgramInstance, nullptr);
    if (!window) {
        wchar_t* text = nullptr;
        // GetLastError is read right after the failed creation, before another call can overwrite
        // it. The system allocates the text, or leaves the pointer null on failure; LocalFree
        // accepts both.
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        HWND savedOwner = MessageOwner;
        MessageOwner = nullptr;
        ShowMessage(L"error", L"%s", text ? text : L"");
        MessageOwner = savedOwner;
        LocalFree(text);
        return nullptr;
    }
    AlarmMarkWindows[index] = window;
    SetTimer(window, AlarmMarkTimerId, 250, nullptr);
    Mark.ticks[index] = 2;
    Mark.shown[index] = true;
    UpdateAlarmMark(window);
    ShowWindow(window, SW_SHOWNA);
    return window;
}

void DestroyAlarmMark(bool mainBoard) {
    HWND& window = AlarmMarkWindows[mainBoard ? 0 : 1];
    if (window) DestroyWindow(window);
    window = nullptr;
}

HWND ShowNotice(int seconds, const wchar_t* caption, const wchar_t* format, ...) {
    if (!NoticesInitialised) {
        std::memset(NoticeWindows, 0, sizeof(NoticeWindows));
        std::memset(NoticeTimers, 0, sizeof(NoticeTimers));
        std::memset(NoticeSeconds, 0, sizeof(NoticeSeconds));
        NoticesInitialised = true;
    }
    // These requests are only posted, so the older notices keep their slots until the message loop
    // runs, and a further free slot is needed below. Ten notices opened without returning to the
    // loop fill the array, and the next call returns null.
    for (HWND notice : NoticeWindows)
        if (notice) PostMessageW(notice, WM_COMMAND, IDCANCEL, 0);
    int slot = NoticeSlotOf(nullptr);
    if (slot < 0) return nullptr;
    wchar_t text[NoticeTextChars];
    va_list args;
    va_start(args, format);
    FormatBoundedV(text, NoticeTextChars, format, args);
    va_end(args);
    if (!text[0]) return nullptr;
    HWND dialog = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(NoticeDialogId), MainWindow, NoticeDlgProc, 0);
    if (!dialog) return nullptr;
    NoticeWindows[slot] = dialog;
    NoticeSeconds[slot] = seconds;
    Sleep(100);
    if (seconds > 0) NoticeTimers[slot] = SetTimer(dialog, NoticeTimerId, 1000, nullptr);
    if (caption) SetWindowTextW(dialog, caption);
    SetDlgItemTextW(dialog, 711, text);
    if (seconds > 0) {
        wchar_t note[NoticeTextChars];
        // 120 seconds is told as 2 with string 10012, while 90 stays 90 with string 10013.
        if (seconds % 60 == 0)
            FormatBounded(note, NoticeTextChars, LoadStringShared(10012), seconds / 60);
        else
            FormatBounded(note, NoticeTextChars, LoadStringShared(10013), seconds);
        SetDlgItemTextW(dialog, 710, note);
    }
    // The shift keeps notices from hiding each other: slots 0 to 4 move 0 to 80 pixels right and
    // down, slots 5 to 9 move 100 to 20 pixels left and up.
    const int offset = slot < 5 ? 20 * slot : 20 * (slot - 10);
    RECT r;
    GetWindowRect(dialog, &r);
    Sleep(100);
    SetWindowPos(dialog, nullptr, r.left + offset, r.top + offset, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}
