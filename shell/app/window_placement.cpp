#include "shell/app/window_placement.h"

namespace {

// Keeps [position, position + size) inside [low, high); reserve is left free at the high end
// when the size had to shrink (the task bar below the window).
void KeepInside(int32_t& position, int32_t& size, int32_t low, int32_t high, int32_t reserve) {
    if (position + size > high) {
        position = high - size - reserve;
        if (position < low) {
            position = low;
            size = high - low - reserve;
        }
    } else if (position < low) {
        position = low;
    }
}

}  // namespace

WindowRect KeepOnDesktop(WindowRect r, const RECT& desktop) {
    KeepInside(r.x, r.width, desktop.left, desktop.right, 0);
    KeepInside(r.y, r.height, desktop.top, desktop.bottom, 32);
    return r;
}

void KeepWindowOnDesktop(HWND window) {
    if (!window || (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) return;
    RECT now = {};
    if (!GetWindowRect(window, &now)) return;
    const WindowRect before{now.left, now.top, now.right - now.left, now.bottom - now.top};
    const WindowRect kept = KeepOnDesktop(before, DesktopRect());
    if (!(kept == before))
        SetWindowPos(window, nullptr, kept.x, kept.y, kept.width, kept.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowRect PlaceMainWindow(WindowRect& stored, const RECT& desktop, bool movieMode) {
    // A rectangle without height (or width) would open a window nobody can see or reach.
    bool usable = stored.x > -1600 && stored.width > 0 && stored.height > 0;
    WindowRect r = usable ? stored : DefaultMainWindowRect;
    WindowRect before = r;
    r = KeepOnDesktop(r, desktop);
    if (!(r == before)) stored = r;
    if (movieMode) {
        r.width = MovieWidth;
        r.height = MovieHeight;
    }
    return r;
}

RECT DesktopRect() {
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) {
        RECT desktop{};
        GetWindowRect(GetDesktopWindow(), &desktop);
        return desktop;
    }
    return RECT{left, top, left + width, top + height};
}
