// A window's client pixels as shown on the screen, read back from the window, or as the window
// draws them when asked to print itself (top-down rows, 32 bits each), for tests that compare
// what two ways of drawing show.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "shell/board/top_down_dib.h"

// The pixels that draw(memory DC, client rectangle) leaves in a bitmap of the window's client size.
template <typename Draw>
std::vector<uint32_t> ClientSizedPixels(HWND window, Draw draw, int* width = nullptr) {
    RECT r;
    GetClientRect(window, &r);
    uint32_t* bits = nullptr;
    HBITMAP dib = MakeTopDownDib(r.right, r.bottom, &bits);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, dib);
    draw(memory, r);
    GdiFlush();
    std::vector<uint32_t> pixels(bits, bits + static_cast<size_t>(r.right) * r.bottom);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(dib);
    if (width) *width = r.right;
    return pixels;
}

inline std::vector<uint32_t> WindowPixels(HWND window, int* width = nullptr) {
    return ClientSizedPixels(
        window,
        [window](HDC memory, const RECT& r) {
            HDC dc = GetDC(window);
            BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
            ReleaseDC(window, dc);
        },
        width);
}

// What the window draws when asked to print its client area (WM_PRINTCLIENT).
inline std::vector<uint32_t> PrintedPixels(HWND window) {
    return ClientSizedPixels(window, [window](HDC memory, const RECT&) {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    });
}
