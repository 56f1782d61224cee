// A window's client pixels as shown on the screen, read back from the window (top-down rows,
// 32 bits each), for tests that compare what two ways of drawing show.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

inline std::vector<uint32_t> WindowPixels(HWND window, int* width = nullptr) {
    RECT r;
    GetClientRect(window, &r);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + static_cast<size_t>(r.right) * r.bottom);
    SelectObject(memory, old);
    ReleaseDC(window, dc);
    DeleteDC(memory);
    DeleteObject(dib);
    if (width) *width = r.right;
    return pixels;
}
