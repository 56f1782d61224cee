#include "shell/board/stone_sprites.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "core/common/handle_guards.h"

namespace {

HBITMAP MakeDib(int w, int h, uint32_t** bits) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &raw, nullptr, 0);
    *bits = static_cast<uint32_t*>(raw);
    return bitmap;
}

uint64_t SpriteKey(int imageIndex, int number, const SpriteText& text) {
    if (number <= 0) return static_cast<uint64_t>(imageIndex);
    return (static_cast<uint64_t>(imageIndex) | (static_cast<uint64_t>(number & 0xFFFF) << 1) |
            (static_cast<uint64_t>(text.fontHeight & 0xFF) << 17) | (static_cast<uint64_t>(text.centreX & 0xFF) << 25) |
            (static_cast<uint64_t>(text.top & 0xFF) << 33) | (static_cast<uint64_t>(text.colour & 0xFFFFFF) << 41)) ^
           (1ull << 63);
}

}  // namespace

void StoneSprites::Clear() {
    for (auto& [key, bitmap] : sprites_) DeleteObject(bitmap);
    sprites_.clear();
    if (dc_) {
        SelectObject(dc_, dcOriginal_);
        DeleteDC(dc_);
    }
    dc_ = nullptr;
    dcOriginal_ = nullptr;
    image_[0] = image_[1] = nullptr;
    size_ = 0;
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
        HBITMAP sprite = Make(imageSource, image, sourceSize, size, 0, SpriteText{});
        if (!sprite) return nullptr;
        found = sprites_.emplace(SpriteKey(index, 0, SpriteText{}), sprite).first;
    }
    DIBSECTION dib = {};
    if (!GetObjectW(found->second, sizeof(dib), &dib) || !dib.dsBm.bmBits || dib.dsBm.bmWidth != size ||
        dib.dsBm.bmHeight != size)
        return nullptr;
    return static_cast<const uint32_t*>(dib.dsBm.bmBits);
}

HBITMAP StoneSprites::Make(HDC imageSource, HBITMAP image, int sourceSize, int size, int number,
                           const SpriteText& text) {
    uint32_t* bits = nullptr;
    HBITMAP sprite = MakeDib(size, size, &bits);
    if (!sprite || !bits) {
        if (sprite) DeleteObject(sprite);
        return nullptr;
    }
    // A numbered stone starts as a copy of the plain one (made the same way), which saves the
    // scaled blend, the costly part of making a sprite.
    const uint32_t* plain = number > 0 ? PlainBits(imageSource, image, sourceSize, size) : nullptr;
    SelectObject(dc_, sprite);
    if (plain) {
        GdiFlush();
        std::memcpy(bits, plain, static_cast<size_t>(size) * size * sizeof(uint32_t));
    } else {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc_, 0, 0, size, size, imageSource, 0, 0, sourceSize, sourceSize, blend);
    }
    GdiFlush();
    if (number > 0) {
        std::vector<uint32_t> before(bits, bits + static_cast<size_t>(size) * size);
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
        for (size_t i = 0; i < before.size(); ++i) {
            const uint32_t alpha = before[i] >> 24;
            if ((bits[i] & 0xFFFFFF) == (before[i] & 0xFFFFFF)) {
                bits[i] = before[i];
            } else if (alpha == 255) {
                bits[i] = (bits[i] & 0xFFFFFF) | 0xFF000000u;
            } else {
                const uint32_t p = bits[i];
                bits[i] = (alpha << 24) | ((((p >> 16) & 0xFF) * alpha / 255) << 16) |
                          ((((p >> 8) & 0xFF) * alpha / 255) << 8) | ((p & 0xFF) * alpha / 255);
            }
        }
    }
    return sprite;
}

bool StoneSprites::Draw(HDC target, HDC imageSource, HBITMAP image, int sourceSize, int size, int left, int top, int number,
                        const SpriteText& text) {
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
        HBITMAP sprite = Make(imageSource, image, sourceSize, size, number, text);
        if (!sprite) return false;
        found = sprites_.emplace(key, sprite).first;
    }
    SelectObject(dc_, found->second);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(target, left, top, size, size, dc_, 0, 0, size, size, blend) != FALSE;
}
