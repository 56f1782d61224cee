// Ready-made stones for one board: the stone image scaled to the stone size once, and, for
// numbered stones, the scaled stone with its number already drawn on it. A full board then
// costs one unscaled blend per stone instead of a scaled blend and a text call. The number is
// drawn onto the sprite with the same text call and at the same place as it would be drawn onto
// the stone in the back buffer, so the picture is the same. UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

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
    ~StoneSprites();

    // Blends the stone image (sourceSize square, per-pixel alpha, selected into imageSource)
    // scaled to size x size at (left, top) of target, with number (0: none) drawn on it as text
    // describes. targetBitmap, when not null, is the 32-bit top-down DIB section selected into
    // target: the sprite is then blended straight into its pixels. False when the sprite could
    // not be made (the caller then draws the stone itself).
    bool Draw(HDC target, HBITMAP targetBitmap, HDC imageSource, HBITMAP image, int sourceSize, int size, int left,
              int top, int number, const SpriteText& text);
    // While deferring, blends straight into a DIB section are noted rather than done, and
    // FinishDeferred does them together on several threads. The caller vouches that the noted
    // squares do not overlap and that nothing draws on them before FinishDeferred.
    void SetDeferring(bool on) { deferring_ = on; }
    void FinishDeferred();
    // Forgets every sprite (the images or sizes changed). The memory they lay in is kept for the
    // next ones: fresh memory costs a page fault per page on first touch, and handing it back
    // costs as much again, which made every first draw of a board slow.
    void Clear();
    size_t size() const { return sprites_.size(); }

private:
    static constexpr size_t SlotsPerBlock = 16;
    const uint32_t* Make(HDC imageSource, HBITMAP image, int sourceSize, int size, int number, const SpriteText& text);
    const uint32_t* PlainBits(HDC imageSource, HBITMAP image, int sourceSize, int size);
    uint32_t* NewSlot(int size);
    bool EnsureScratch(int size);

    // The pixels of each sprite (premultiplied, size x size, top-down), in slots of blocks_.
    std::unordered_map<uint64_t, const uint32_t*> sprites_;
    std::vector<std::unique_ptr<uint32_t[]>> blocks_;
    size_t usedSlots_ = 0;
    int slotSize_ = 0;
    // The one DIB section a sprite is drawn in (selected into dc_) before it goes to its slot.
    HBITMAP scratch_ = nullptr;
    uint32_t* scratchBits_ = nullptr;
    int scratchSize_ = 0;
    HBITMAP image_[2] = {};  // the images the sprites were made from (a change clears them)
    int size_ = 0;
    HDC dc_ = nullptr;
    HGDIOBJ dcOriginal_ = nullptr;
    struct Blend {
        uint32_t* target;
        size_t targetStride;
        const uint32_t* sprite;
        int width, height;
    };
    bool deferring_ = false;
    std::vector<Blend> deferred_;
};
