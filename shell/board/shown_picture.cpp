#include "shell/board/shown_picture.h"

#include <algorithm>

namespace {

constexpr size_t MaxChangedRects = 256;  // beyond this the whole picture is scaled again

}  // namespace

std::vector<ShownPicture::Span> ShownPicture::MakeSpans(int inSize, int outSize) {
    // Output pixel o covers [o * inSize, (o + 1) * inSize) and source pixel i covers
    // [i * outSize, (i + 1) * outSize), both in units of 1 / outSize source pixels.
    std::vector<Span> spans(static_cast<size_t>(outSize));
    for (int o = 0; o < outSize; ++o) {
        const long long from = static_cast<long long>(o) * inSize, to = from + inSize;
        Span& span = spans[static_cast<size_t>(o)];
        span.first = static_cast<int>(from / outSize);
        const int last = static_cast<int>((to - 1) / outSize);
        for (int i = span.first; i <= last; ++i) {
            const long long start = std::max(from, static_cast<long long>(i) * outSize);
            const long long end = std::min(to, static_cast<long long>(i + 1) * outSize);
            span.weights.push_back(static_cast<uint32_t>(end - start));
        }
    }
    return spans;
}

void ShownPicture::Free() {
    if (dc_) {
        if (original_) SelectObject(dc_, original_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    original_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
    changed_.clear();
    all_ = true;
}

void ShownPicture::MarkChanged(const RECT& changed) {
    if (all_) return;
    if (changed_.size() >= MaxChangedRects) {
        all_ = true;
        changed_.clear();
        return;
    }
    changed_.push_back(changed);
}

// Scales output pixels [left, right) x [top, bottom). Each pixel's sums run over the same
// source pixels in the same order whatever the rectangle, so a part is the whole's part.
void ShownPicture::ScaleRect(const uint32_t* source, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom) return;
    const uint32_t total = static_cast<uint32_t>(sourceWidth_) * static_cast<uint32_t>(sourceHeight_);
    const size_t count = static_cast<size_t>(right - left);
    std::vector<uint32_t> sums(count * 3);
    for (int y = top; y < bottom; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        const Span& rowSpan = rows_[static_cast<size_t>(y)];
        for (size_t j = 0; j < rowSpan.weights.size(); ++j) {
            const uint32_t* line = source + static_cast<size_t>(rowSpan.first + static_cast<int>(j)) * sourceWidth_;
            const uint32_t wy = rowSpan.weights[j];
            uint32_t* sum = sums.data();
            for (int x = left; x < right; ++x, sum += 3) {
                const Span& columnSpan = columns_[static_cast<size_t>(x)];
                const uint32_t* pixel = line + columnSpan.first;
                uint32_t b = 0, g = 0, r = 0;
                for (size_t i = 0; i < columnSpan.weights.size(); ++i) {
                    const uint32_t wx = columnSpan.weights[i], p = pixel[i];
                    b += wx * (p & 0xFF);
                    g += wx * ((p >> 8) & 0xFF);
                    r += wx * ((p >> 16) & 0xFF);
                }
                sum[0] += wy * b;
                sum[1] += wy * g;
                sum[2] += wy * r;
            }
        }
        uint32_t* out = bits_ + static_cast<size_t>(y) * width_ + left;
        const uint32_t half = total / 2;
        for (size_t k = 0; k < count; ++k) {
            const uint32_t b = (sums[3 * k] + half) / total, g = (sums[3 * k + 1] + half) / total,
                           r = (sums[3 * k + 2] + half) / total;
            out[k] = (r << 16) | (g << 8) | b;
        }
    }
}

HDC ShownPicture::Update(HBITMAP back, int width, int height, int shownWidth, int shownHeight) {
    if (!back || width <= 0 || height <= 0 || shownWidth <= 0 || shownHeight <= 0) return nullptr;
    // The sums must fit 32 bits: 255 x the source area.
    if (static_cast<long long>(width) * height > 16 * 1024 * 1024) return nullptr;
    if (!bitmap_ || shownWidth != width_ || shownHeight != height_) {
        Free();
        BITMAPINFO bmi = {};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), shownWidth, -shownHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = bitmap_ && bits ? CreateCompatibleDC(nullptr) : nullptr;
        if (!dc_) {
            Free();
            return nullptr;
        }
        original_ = SelectObject(dc_, bitmap_);
        bits_ = static_cast<uint32_t*>(bits);
        width_ = shownWidth;
        height_ = shownHeight;
        sourceWidth_ = 0;
    }
    if (width != sourceWidth_ || height != sourceHeight_) {
        sourceWidth_ = width;
        sourceHeight_ = height;
        columns_ = MakeSpans(width, width_);
        rows_ = MakeSpans(height, height_);
        all_ = true;
    }
    GdiFlush();
    DIBSECTION dib = {};
    if (!GetObjectW(back, sizeof(dib), &dib) || !dib.dsBm.bmBits || dib.dsBm.bmBitsPixel != 32 ||
        dib.dsBm.bmWidth != width || dib.dsBm.bmHeight != height)
        return nullptr;
    const auto* source = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    if (all_) {
        ScaleRect(source, 0, 0, width_, height_);
    } else {
        for (const RECT& r : changed_) {
            // The output pixels whose source spans meet the rectangle.
            const int left = static_cast<int>(static_cast<long long>(std::max(0L, r.left)) * width_ / width);
            const int top = static_cast<int>(static_cast<long long>(std::max(0L, r.top)) * height_ / height);
            const int right = static_cast<int>((static_cast<long long>(r.right) * width_ + width - 1) / width);
            const int bottom = static_cast<int>((static_cast<long long>(r.bottom) * height_ + height - 1) / height);
            ScaleRect(source, left, top, right, bottom);
        }
    }
    changed_.clear();
    all_ = false;
    return dc_;
}
