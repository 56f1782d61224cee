#include "shell/board/stone_sprites.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "core/common/handle_guards.h"
#include "shell/board/band_workers.h"
#include "shell/board/top_down_dib.h"

namespace {

uint64_t SpriteKey(int imageIndex, int number, const SpriteText& text) {
    if (number <= 0) return static_cast<uint64_t>(imageIndex);
    return (static_cast<uint64_t>(imageIndex) | (static_cast<uint64_t>(number & 0xFFFF) << 1) |
            (static_cast<uint64_t>(text.fontHeight & 0xFF) << 17) | (static_cast<uint64_t>(text.centreX & 0xFF) << 25) |
            (static_cast<uint64_t>(text.top & 0xFF) << 33) | (static_cast<uint64_t>(text.colour & 0xFFFFFF) << 41)) ^
           (1ull << 63);
}

// One pixel of a premultiplied source over dst, each byte dst * (255 - alpha) / 255 rounded,
// plus the source byte: what the system's per-pixel alpha blend gives.
inline uint32_t Over(uint32_t src, uint32_t dst) {
    const uint32_t alpha = src >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((src >> shift) & 0xFF) + (((dst >> shift) & 0xFF) * (255 - alpha) + 127) / 255) << shift;
    return out;
}

// Blends width x height premultiplied source pixels over dst, four at a time: opaque groups
// are copied, transparent ones left, the rest blended on 16-bit lanes, where x / 255 for
// x below 65535 is (x + 1 + (x >> 8)) >> 8.
void BlendOver(uint32_t* dst, size_t dstStride, const uint32_t* src, size_t srcStride, int width, int height) {
    const __m128i zero = _mm_setzero_si128(), all = _mm_set1_epi16(255), round = _mm_set1_epi16(128);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (int y = 0; y < height; ++y, dst += dstStride, src += srcStride) {
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i alpha = _mm_and_si128(s, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
                continue;
            }
            __m128i a = _mm_srli_epi32(s, 24);
            a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
            __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(all, _mm_unpacklo_epi32(a, a))), round);
            __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(all, _mm_unpackhi_epi32(a, a))), round);
            // (x + 127 + 1 + ((x + 127) >> 8)) >> 8, the +1 folded into round
            low = _mm_srli_epi16(_mm_add_epi16(low, _mm_srli_epi16(_mm_sub_epi16(low, _mm_set1_epi16(1)), 8)), 8);
            high = _mm_srli_epi16(_mm_add_epi16(high, _mm_srli_epi16(_mm_sub_epi16(high, _mm_set1_epi16(1)), 8)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_add_epi8(_mm_packus_epi16(low, high), s));
        }
        for (; x < width; ++x) dst[x] = Over(src[x], dst[x]);
    }
}

}  // namespace

StoneSprites::~StoneSprites() {
    deferred_.clear();  // the buffer they were for may be gone
    Clear();
    if (dc_) {
        SelectObject(dc_, dcOriginal_);
        DeleteDC(dc_);
    }
    if (scratch_) DeleteObject(scratch_);
}

void StoneSprites::FinishDeferred() {
    if (deferred_.empty()) return;
    GdiFlush();
    struct Context {
        const std::vector<Blend>* blends;
        int bands;
    } context{&deferred_, std::min(BandWorkers::Shared().Bands(), static_cast<int>(deferred_.size()))};
    BandWorkers::Shared().Run(
        context.bands,
        [](void* raw, int band) {
            const Context& c = *static_cast<const Context*>(raw);
            const size_t count = c.blends->size();
            const size_t first = count * static_cast<size_t>(band) / static_cast<size_t>(c.bands);
            const size_t last = count * static_cast<size_t>(band + 1) / static_cast<size_t>(c.bands);
            for (size_t i = first; i < last; ++i) {
                const Blend& b = (*c.blends)[i];
                BlendOver(b.target, b.targetStride, b.sprite, static_cast<size_t>(b.width), b.width, b.height);
            }
        },
        &context);
    deferred_.clear();
}

void StoneSprites::Clear() {
    FinishDeferred();  // the noted blends read the sprites' memory
    sprites_.clear();
    usedSlots_ = 0;
    image_[0] = image_[1] = nullptr;
    size_ = 0;
}

uint32_t* StoneSprites::NewSlot(int size) {
    if (size != slotSize_) {
        blocks_.clear();
        usedSlots_ = 0;
        slotSize_ = size;
    }
    const size_t pixels = static_cast<size_t>(size) * static_cast<size_t>(size);
    const size_t block = usedSlots_ / SlotsPerBlock;
    if (block >= blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<uint32_t[]>(pixels * SlotsPerBlock));
    return blocks_[block].get() + pixels * (usedSlots_++ % SlotsPerBlock);
}

bool StoneSprites::EnsureScratch(int size) {
    if (scratch_ && scratchSize_ == size) return true;
    SelectObject(dc_, dcOriginal_);
    if (scratch_) DeleteObject(scratch_);
    scratch_ = MakeTopDownDib(size, size, &scratchBits_);
    scratchSize_ = scratch_ && scratchBits_ ? size : 0;
    if (!scratchSize_) return false;
    SelectObject(dc_, scratch_);
    return true;
}

// The scaled stone is blended onto transparent black, which leaves exactly the premultiplied
// scaled image. The number is then drawn as the back buffer would get it; the text call may
// disturb the alpha byte, so the stone's alpha is put back (text over a partly transparent
// edge is premultiplied by it).
// The bits of the plain sprite of image (made when missing); null when it cannot be had.
const uint32_t* StoneSprites::PlainBits(HDC imageSource, HBITMAP image, int sourceSize, int size) {
    const int index = image == image_[0] ? 0 : 1;
    auto found = sprites_.find(SpriteKey(index, 0, SpriteText{}));
    if (found == sprites_.end()) {
        const uint32_t* sprite = Make(imageSource, image, sourceSize, size, 0, SpriteText{});
        if (!sprite) return nullptr;
        found = sprites_.emplace(SpriteKey(index, 0, SpriteText{}), sprite).first;
    }
    return found->second;
}

const uint32_t* StoneSprites::Make(HDC imageSource, HBITMAP image, int sourceSize, int size, int number,
                                  const SpriteText& text) {
    // A numbered stone starts as a copy of the plain one (made the same way), which saves the
    // scaled blend, the costly part of making a sprite.
    const uint32_t* plain = number > 0 ? PlainBits(imageSource, image, sourceSize, size) : nullptr;
    if ((number > 0 && !plain) || !EnsureScratch(size)) return nullptr;
    const size_t pixels = static_cast<size_t>(size) * static_cast<size_t>(size);
    uint32_t* bits = scratchBits_;
    GdiFlush();
    if (plain) {
        std::memcpy(bits, plain, pixels * sizeof(uint32_t));
    } else {
        std::memset(bits, 0, pixels * sizeof(uint32_t));
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc_, 0, 0, size, size, imageSource, 0, 0, sourceSize, sourceSize, blend);
    }
    GdiFlush();
    uint32_t* slot = NewSlot(size);
    if (!plain) {
        std::memcpy(slot, bits, pixels * sizeof(uint32_t));
        return slot;
    }
    wchar_t digits[16];
    const int length = swprintf(digits, 16, L"%d", number);
    {
        SelectedObject font(dc_, text.font);
        SetTextColor(dc_, text.colour);
        SetBkMode(dc_, TRANSPARENT);
        SetTextAlign(dc_, TA_CENTER | TA_TOP | TA_NOUPDATECP);
        ExtTextOutW(dc_, text.centreX, text.top, 0, nullptr, digits, static_cast<UINT>(length), nullptr);
        GdiFlush();
    }
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t before = plain[i], alpha = before >> 24, p = bits[i];
        if ((p & 0xFFFFFF) == (before & 0xFFFFFF)) {
            slot[i] = before;
        } else if (alpha == 255) {
            slot[i] = (p & 0xFFFFFF) | 0xFF000000u;
        } else {
            slot[i] = (alpha << 24) | ((((p >> 16) & 0xFF) * alpha / 255) << 16) | ((((p >> 8) & 0xFF) * alpha / 255) << 8) |
                      ((p & 0xFF) * alpha / 255);
        }
    }
    return slot;
}

bool StoneSprites::Ready(HBITMAP image, int size, int number, const SpriteText& text) const {
    if (!image || size != size_ || (number > 0 && !text.font)) return false;
    const int index = image == image_[0] ? 0 : image == image_[1] ? 1 : -1;
    return index >= 0 && sprites_.count(SpriteKey(index, number, text)) != 0;
}

bool StoneSprites::Draw(HDC target, HBITMAP targetBitmap, HDC imageSource, HBITMAP image, int sourceSize, int size,
                        int left, int top, int number, const SpriteText& text) {
    if (!target || !imageSource || !image || size <= 0 || sourceSize <= 0) return false;
    if (number > 0 && !text.font) return false;
    if (size != size_) Clear();
    int index = image == image_[0] ? 0 : image == image_[1] ? 1 : -1;
    if (index < 0) {
        index = !image_[0] ? 0 : !image_[1] ? 1 : -1;
        if (index < 0) {  // new images: the old sprites are of no use
            Clear();
            index = 0;
        }
        image_[index] = image;
    }
    size_ = size;
    if (!dc_) {
        dc_ = CreateCompatibleDC(target);
        if (!dc_) return false;
        dcOriginal_ = GetCurrentObject(dc_, OBJ_BITMAP);
    }
    const uint64_t key = SpriteKey(index, number, text);
    auto found = sprites_.find(key);
    if (found == sprites_.end()) {
        const uint32_t* sprite = Make(imageSource, image, sourceSize, size, number, text);
        if (!sprite) return false;
        found = sprites_.emplace(key, sprite).first;
    }
    const uint32_t* sprite = found->second;
    DIBSECTION dib = {};
    if (targetBitmap && GetObjectW(targetBitmap, sizeof(dib), &dib) && dib.dsBm.bmBits && dib.dsBm.bmBitsPixel == 32) {
        // The part of the square inside the target.
        const int x0 = std::max(left, 0), y0 = std::max(top, 0);
        const int x1 = std::min(left + size, static_cast<int>(dib.dsBm.bmWidth));
        const int y1 = std::min(top + size, static_cast<int>(dib.dsBm.bmHeight));
        if (x0 >= x1 || y0 >= y1) return true;
        const size_t stride = static_cast<size_t>(dib.dsBm.bmWidth);
        uint32_t* to = static_cast<uint32_t*>(dib.dsBm.bmBits) + static_cast<size_t>(y0) * stride + x0;
        const uint32_t* from = sprite + static_cast<size_t>(y0 - top) * size + (x0 - left);
        if (deferring_ && x1 - x0 == size) {
            deferred_.push_back({to, stride, from, size, y1 - y0});
            return true;
        }
        GdiFlush();
        BlendOver(to, stride, from, static_cast<size_t>(size), x1 - x0, y1 - y0);
        return true;
    }
    // Any other target gets the sprite through the system's blend, from the scratch bitmap.
    if (!EnsureScratch(size)) return false;
    GdiFlush();
    std::memcpy(scratchBits_, sprite, static_cast<size_t>(size) * static_cast<size_t>(size) * sizeof(uint32_t));
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(target, left, top, size, size, dc_, 0, 0, size, size, blend) != FALSE;
}
