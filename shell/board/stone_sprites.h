// Ready-made stones for one board: the stone image scaled to the stone size once, and, for
// numbered stones, the scaled stone with its number already drawn on it. A full board then
// costs one unscaled blend per stone instead of a scaled blend and a text call. The number is
// drawn onto the sprite with the same text call and at the same place as it would be drawn onto
// the stone in the back buffer, so the picture is the same. UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <unordered_map>

// How a numbered stone's text is placed and drawn (the key of the sprites besides the number).
struct SpriteText {
    HFONT font = nullptr;
    int fontHeight = 0;   // identifies font in the cache
    int centreX = 0;      // TA_CENTER x of the text, from the stone's left
    int top = 0;          // TA_TOP y of the text, from the stone's top
    COLORREF colour = 0;
};

class StoneSprites {
public:
    StoneSprites() = default;
    StoneSprites(const StoneSprites&) = delete;
    StoneSprites& operator=(const StoneSprites&) = delete;
    ~StoneSprites() { Clear(); }

    // Blends the stone image (sourceSize square, per-pixel alpha, selected into imageSource)
    // scaled to size x size at (left, top) of target, with number (0: none) drawn on it as text
    // describes. targetBitmap, when not null, is the 32-bit top-down DIB section selected into
    // target: the sprite is then blended straight into its pixels. False when the sprite could
    // not be made (the caller then draws the stone itself).
    bool Draw(HDC target, HBITMAP targetBitmap, HDC imageSource, HBITMAP image, int sourceSize, int size, int left,
              int top, int number, const SpriteText& text);
    // Frees every sprite (the images or sizes changed).
    void Clear();
    size_t size() const { return sprites_.size(); }

private:
    struct Sprite {
        HBITMAP bitmap = nullptr;
        const uint32_t* bits = nullptr;
    };
    HBITMAP Make(HDC imageSource, HBITMAP image, int sourceSize, int size, int number, const SpriteText& text);
    const uint32_t* PlainBits(HDC imageSource, HBITMAP image, int sourceSize, int size);

    std::unordered_map<uint64_t, Sprite> sprites_;
    HBITMAP image_[2] = {};  // the images the sprites were made from (a change clears them)
    int size_ = 0;
    HDC dc_ = nullptr;
    HGDIOBJ dcOriginal_ = nullptr;
};
