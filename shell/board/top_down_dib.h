// The board's pictures, buffers and sprites are top-down 32-bit DIB sections, drawn into by GDI
// and read and written directly as rows of pixels.
#pragma once
#include <windows.h>

#include <cstdint>

// A top-down 32-bit DIB section of width x height, null when it cannot be made; its pixels go
// to *bits when asked for (null without a bitmap).
inline HBITMAP MakeTopDownDib(int width, int height, uint32_t** bits = nullptr) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &raw, nullptr, 0);
    if (bits) *bits = static_cast<uint32_t*>(raw);
    return bitmap;
}
