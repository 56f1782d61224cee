#include "shell/board/shown_picture.h"

#include <emmintrin.h>

#include <algorithm>

#include "shell/board/band_workers.h"
#include "shell/board/top_down_dib.h"

namespace {

constexpr size_t MaxChangedRects = 256;  // beyond this the whole picture is scaled again
constexpr int MinBandRows = 8;           // fewer rows a band are not worth a thread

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
    // A step draws on the same point several times (stone, marker, number, the settling
    // redraw): each square is scaled once.
    for (const RECT& r : changed_)
        if (r.left <= changed.left && r.top <= changed.top && r.right >= changed.right && r.bottom >= changed.bottom)
            return;
    if (changed_.size() >= MaxChangedRects) {
        all_ = true;
        changed_.clear();
        return;
    }
    changed_.push_back(changed);
}

void ShownPicture::MakeFourTapColumns() {
    fourFirst_.clear();
    fourWeights_.clear();
    if (sourceWidth_ < 4 || width_ > 32767) return;
    for (const Span& span : columns_)
        if (span.weights.size() > 4) return;
    fourFirst_.resize(columns_.size());
    fourWeights_.assign(columns_.size() * 16, 0);
    for (size_t x = 0; x < columns_.size(); ++x) {
        const Span& span = columns_[x];
        // Four pixels are read from the first: near the right edge they start earlier.
        const int first = std::min(span.first, sourceWidth_ - 4);
        fourFirst_[x] = first;
        int16_t* w = &fourWeights_[x * 16];
        for (size_t i = 0; i < span.weights.size(); ++i) {
            const size_t tap = static_cast<size_t>(span.first - first) + i;
            const size_t base = tap < 2 ? 0 : 8;
            for (size_t k = tap % 2; k < 8; k += 2) w[base + k] = static_cast<int16_t>(span.weights[i]);
        }
    }
}

void ShownPicture::SumLine(const uint32_t* line, int left, int right, uint32_t* out) const {
    if (fourFirst_.empty()) {
        for (int x = left; x < right; ++x, out += 4) {
            const Span& columnSpan = columns_[static_cast<size_t>(x)];
            const uint32_t* pixel = line + columnSpan.first;
            uint32_t b = 0, g = 0, r = 0;
            for (size_t i = 0; i < columnSpan.weights.size(); ++i) {
                const uint32_t wx = columnSpan.weights[i], p = pixel[i];
                b += wx * (p & 0xFF);
                g += wx * ((p >> 8) & 0xFF);
                r += wx * ((p >> 16) & 0xFF);
            }
            out[0] = b;
            out[1] = g;
            out[2] = r;
            out[3] = 0;
        }
        return;
    }
    // Pixels p0..p3 are paired channel by channel (p0 and p1, p2 and p3) as 16-bit values, and
    // each pair is multiplied by its two weights and summed in one step.
    const __m128i zero = _mm_setzero_si128();
    for (int x = left; x < right; ++x, out += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + fourFirst_[static_cast<size_t>(x)]));
        const __m128i evenOdd = _mm_unpacklo_epi8(_mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0)),
                                                  _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 0, 3, 1)));
        const int16_t* w = &fourWeights_[static_cast<size_t>(x) * 16];
        const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi8(evenOdd, zero),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
        const __m128i second = _mm_madd_epi16(_mm_unpackhi_epi8(evenOdd, zero),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(first, second));
    }
}

namespace {

// sums += weight x line over count values (a multiple of four). Each line value is split in
// 16-bit halves multiplied separately, exact while the high half times weight stays below
// 2^16 (wide enough says so).
void AddWeighted(uint32_t* sums, const uint32_t* line, size_t count, uint32_t weight, bool wideEnough) {
    if (!wideEnough) {
        for (size_t k = 0; k < count; ++k) sums[k] += weight * line[k];
        return;
    }
    const __m128i w = _mm_set1_epi16(static_cast<int16_t>(weight));
    for (size_t k = 0; k < count; k += 4) {
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + k));
        const __m128i product = _mm_add_epi32(_mm_mullo_epi16(h, w), _mm_slli_epi32(_mm_mulhi_epu16(h, w), 16));
        __m128i* sum = reinterpret_cast<__m128i*>(sums + k);
        _mm_storeu_si128(sum, _mm_add_epi32(_mm_loadu_si128(sum), product));
    }
}

}  // namespace

// Scales output pixels [left, right) x [top, bottom). Each pixel's sums run over the same
// source pixels with the same integer weights whatever the rectangle, so a part is exactly the
// whole's part.
void ShownPicture::ScaleRect(const uint32_t* source, int left, int top, int right, int bottom,
                             Scratch& scratch) const {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom) return;
    const uint32_t total = static_cast<uint32_t>(sourceWidth_) * static_cast<uint32_t>(sourceHeight_);
    const uint32_t half = total / 2;
    // The sums are below 256 total, so (n x m) >> shift with m = ceil(2^shift / total) is n /
    // total exactly once 2^shift >= 256 total^2; m must then fit 32 bits.
    int shift = 8;
    while (shift < 63 && (1ULL << (shift - 8)) / total < total) ++shift;
    const uint64_t multiplier = ((1ULL << shift) + total - 1) / total;
    const bool reciprocal = (1ULL << (shift - 8)) / total >= total && multiplier <= 0xFFFFFFFFull;
    const bool wideEnough = ((255ULL * static_cast<uint64_t>(sourceWidth_)) >> 16) * static_cast<uint64_t>(height_) < 65536;
    const size_t count = static_cast<size_t>(right - left) * 4;
    std::vector<uint32_t>& line = scratch.line;
    std::vector<uint32_t>& lastLine = scratch.lastLine;
    std::vector<uint32_t>& sums = scratch.sums;
    line.resize(count);
    lastLine.resize(count);
    sums.resize(count);
    const __m128i m = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(multiplier)));
    const __m128i halves = _mm_set1_epi32(static_cast<int>(half));
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i by = _mm_cvtsi32_si128(shift);
    int lastRow = -1;  // the source row whose sums lastLine holds
    for (int y = top; y < bottom; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        const Span& rowSpan = rows_[static_cast<size_t>(y)];
        for (size_t j = 0; j < rowSpan.weights.size(); ++j) {
            // Neighbouring output rows share the source row between them: its sums are kept.
            const int row = rowSpan.first + static_cast<int>(j);
            if (row != lastRow) {
                SumLine(source + static_cast<size_t>(row) * sourceWidth_, left, right, line.data());
                line.swap(lastLine);
                lastRow = row;
            }
            AddWeighted(sums.data(), lastLine.data(), count, rowSpan.weights[j], wideEnough);
        }
        uint32_t* out = bits_ + static_cast<size_t>(y) * width_ + left;
        if (!reciprocal) {
            for (size_t k = 0; k < count; k += 4, ++out)
                *out = ((sums[k + 2] + half) / total) << 16 | ((sums[k + 1] + half) / total) << 8 |
                       (sums[k] + half) / total;
            continue;
        }
        for (size_t k = 0; k < count; k += 4, ++out) {
            const __m128i n = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&sums[k])), halves);
            const __m128i even = _mm_srl_epi64(_mm_mul_epu32(n, m), by);
            const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), m), by);
            const __m128i q = _mm_and_si128(_mm_or_si128(even, _mm_slli_epi64(odd, 32)), colour);
            const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(q, q), _mm_setzero_si128());
            *out = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
        }
    }
}

// Bands of whole rows: every output pixel is computed as ScaleRect computes it alone, so the
// bands together are the single-threaded result.
void ShownPicture::ScaleAll(const uint32_t* source) {
    const int bands = std::clamp(height_ / MinBandRows, 1, BandWorkers::Shared().Bands());
    if (scratch_.size() < static_cast<size_t>(bands)) scratch_.resize(static_cast<size_t>(bands));
    struct Context {
        ShownPicture* self;
        const uint32_t* source;
        int bands;
    } context{this, source, bands};
    BandWorkers::Shared().Run(
        bands,
        [](void* raw, int band) {
            const Context& c = *static_cast<const Context*>(raw);
            const int top = static_cast<int>(static_cast<long long>(c.self->height_) * band / c.bands);
            const int bottom = static_cast<int>(static_cast<long long>(c.self->height_) * (band + 1) / c.bands);
            c.self->ScaleRect(c.source, 0, top, c.self->width_, bottom, c.self->scratch_[static_cast<size_t>(band)]);
        },
        &context);
}

HDC ShownPicture::Update(HBITMAP back, int width, int height, int shownWidth, int shownHeight) {
    if (!back || width <= 0 || height <= 0 || shownWidth <= 0 || shownHeight <= 0) return nullptr;
    // The sums must fit 32 bits: 255 x the source area.
    if (static_cast<long long>(width) * height > 16 * 1024 * 1024) return nullptr;
    if (!bitmap_ || shownWidth != width_ || shownHeight != height_) {
        Free();
        bitmap_ = MakeTopDownDib(shownWidth, shownHeight, &bits_);
        dc_ = bitmap_ && bits_ ? CreateCompatibleDC(nullptr) : nullptr;
        if (!dc_) {
            Free();
            return nullptr;
        }
        original_ = SelectObject(dc_, bitmap_);
        width_ = shownWidth;
        height_ = shownHeight;
        sourceWidth_ = 0;
    }
    if (width != sourceWidth_ || height != sourceHeight_) {
        sourceWidth_ = width;
        sourceHeight_ = height;
        columns_ = MakeSpans(width, width_);
        rows_ = MakeSpans(height, height_);
        MakeFourTapColumns();
        all_ = true;
    }
    GdiFlush();
    DIBSECTION dib = {};
    if (!GetObjectW(back, sizeof(dib), &dib) || !dib.dsBm.bmBits || dib.dsBm.bmBitsPixel != 32 ||
        dib.dsBm.bmWidth != width || dib.dsBm.bmHeight != height)
        return nullptr;
    const auto* source = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    if (all_) {
        ScaleAll(source);
    } else {
        if (scratch_.empty()) scratch_.resize(1);
        for (const RECT& r : changed_) {
            // The output pixels whose source spans meet the rectangle.
            const int left = static_cast<int>(static_cast<long long>(std::max(0L, r.left)) * width_ / width);
            const int top = static_cast<int>(static_cast<long long>(std::max(0L, r.top)) * height_ / height);
            const int right = static_cast<int>((static_cast<long long>(r.right) * width_ + width - 1) / width);
            const int bottom = static_cast<int>((static_cast<long long>(r.bottom) * height_ + height - 1) / height);
            ScaleRect(source, left, top, right, bottom, scratch_[0]);
        }
    }
    changed_.clear();
    all_ = false;
    return dc_;
}
