// The board as shown: the back buffer scaled by area averaging, and parts of it scaled again.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "shell/board/shown_picture.h"

namespace {

struct Dib {
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
    Dib(int w, int h) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* raw = nullptr;
        bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &raw, nullptr, 0);
        bits = static_cast<uint32_t*>(raw);
    }
    ~Dib() {
        if (bitmap) DeleteObject(bitmap);
    }
};

// Each output pixel from its definition: every source pixel weighted by the area it shares
// with the output pixel, in units where a source pixel is outW x outH and an output pixel
// inW x inH; the sum divided by the output pixel's area and rounded.
uint32_t Expected(const uint32_t* source, int inW, int inH, int outW, int outH, int ox, int oy) {
    auto overlap = [](long long a0, long long a1, long long b0, long long b1) {
        return std::max(0LL, std::min(a1, b1) - std::max(a0, b0));
    };
    long long sums[3] = {};
    for (int y = 0; y < inH; ++y) {
        const long long wy = overlap(1LL * oy * inH, 1LL * (oy + 1) * inH, 1LL * y * outH, 1LL * (y + 1) * outH);
        if (!wy) continue;
        for (int x = 0; x < inW; ++x) {
            const long long wx = overlap(1LL * ox * inW, 1LL * (ox + 1) * inW, 1LL * x * outW, 1LL * (x + 1) * outW);
            const uint32_t p = source[static_cast<size_t>(y) * inW + x];
            for (int c = 0; c < 3; ++c) sums[c] += wx * wy * ((p >> (8 * c)) & 0xFF);
        }
    }
    const long long area = 1LL * inW * inH;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out |= static_cast<uint32_t>((sums[c] + area / 2) / area) << (8 * c);
    return out;
}

std::vector<uint32_t> Shown(HDC dc, int w, int h) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            pixels.push_back(static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c));
        }
    return pixels;
}

// Shrinking by up to four source pixels a column (the board at its usual sizes), by more, and
// enlarging; the rightmost columns read their pixels from further left. A changed part scaled
// again gives what scaling the whole changed picture gives.
TEST(ShownPicture, ScalesByAreaAndAChangedPartAsTheWhole) {
    constexpr int W = 157, H = 131;
    Dib back(W, H);
    ASSERT_TRUE(back.bits);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < W * H; ++i) back.bits[i] = next() >> 4;
    const struct {
        int w, h;
    } sizes[] = {{64, 53}, {61, 59}, {20, 17}, {200, 150}, {157, 131}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
        ShownPicture shown;
        HDC dc = shown.Update(back.bitmap, W, H, size.w, size.h);
        ASSERT_TRUE(dc);
        std::vector<uint32_t> pixels = Shown(dc, size.w, size.h);
        int wrong = 0;
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
                wrong += pixels[static_cast<size_t>(y) * size.w + x] != Expected(back.bits, W, H, size.w, size.h, x, y);
        EXPECT_EQ(wrong, 0);
        // A square at the right edge and one inside change; only they are named as changed.
        for (const RECT& r : {RECT{W - 23, 40, W, 77}, RECT{30, 5, 61, 36}}) {
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) back.bits[y * W + x] = next() >> 4;
            shown.MarkChanged(r);
        }
        dc = shown.Update(back.bitmap, W, H, size.w, size.h);
        ASSERT_TRUE(dc);
        const std::vector<uint32_t> parts = Shown(dc, size.w, size.h);
        shown.MarkAllChanged();
        dc = shown.Update(back.bitmap, W, H, size.w, size.h);
        EXPECT_TRUE(parts == Shown(dc, size.w, size.h));
    }
}

}  // namespace
