/*
 * Compresses a picture row by row while it is being decoded and expands any rectangle of it later.
 * Start, one AddRow per row and Finish must run in that order; until Finish succeeds, Unpack and
 * MakeDib give nothing. Rows refer to two shared arrays by offset, not pointer, so those arrays
 * may be reallocated freely.
 */
#include "shell/board/packed_picture.h"

#include <algorithm>
#include <cstring>

#include "shell/board/top_down_dib.h"

namespace {

constexpr int MaxRowColours = 256;
constexpr int HashSlots = 1024;  // four times the colours of an indexed row: short probes

// The shift keeps the top 10 bits, giving 0 to 1023, so it must change together with HashSlots.
uint32_t Slot(uint32_t colour) { return (colour * 0x9E3779B1u) >> 22; }

}  // namespace

void PackedPicture::Start(int width, int height) {
    Clear();
    // A size refused here leaves width_ at 0, which makes AddRow ignore its rows and Finish return
    // false.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    rows_.reserve(static_cast<size_t>(height));
    // Untouched reserved memory costs nothing; the rows are then added without moving.
    indices_.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // 128 colours a row is only an estimate; the vector grows when rows need more.
    colours_.reserve(static_cast<size_t>(height) * 128);
}

void PackedPicture::AddRow(const uint32_t* pixels) {
    if (width_ <= 0 || static_cast<int>(rows_.size()) >= height_) return;
    Row row;
    row.indices = static_cast<uint32_t>(indices_.size());
    row.colours = static_cast<uint32_t>(colours_.size());
    // Colours found so far in this row: slot -> index + 1 (0: free).
    uint32_t keys[HashSlots];
    // Only values is cleared: a key is read only where its value is nonzero. With at most 256 of
    // 1024 slots taken, probing always meets a free one.
    uint16_t values[HashSlots] = {};
    uint32_t colours[MaxRowColours];
    int count = 0;
    const size_t start = indices_.size();
    indices_.resize(start + static_cast<size_t>(width_));
    uint8_t* out = indices_.data() + start;
    bool fits = true;
    for (int x = 0; x < width_ && fits; ++x) {
        const uint32_t colour = pixels[x];
        uint32_t slot = Slot(colour);
        while (values[slot] && keys[slot] != colour) slot = (slot + 1) & (HashSlots - 1);
        if (!values[slot]) {
            if (count == MaxRowColours) {
                fits = false;
                break;
            }
            keys[slot] = colour;
            colours[count] = colour;
            // The 256th colour stores 256, which needs 16 bits, and is written out as index 255.
            values[slot] = static_cast<uint16_t>(++count);
        }
        out[x] = static_cast<uint8_t>(values[slot] - 1);
    }
    if (fits) {
        row.count = static_cast<uint16_t>(count);
        colours_.insert(colours_.end(), colours, colours + count);
    } else {
        // The 257th colour ends the attempt: the row's partial indices are dropped and row.count
        // stays 0, which no indexed row can have.
        indices_.resize(start);
        row.indices = 0;
        colours_.insert(colours_.end(), pixels, pixels + width_);
    }
    rows_.push_back(row);
}

bool PackedPicture::Finish() {
    complete_ = width_ > 0 && static_cast<int>(rows_.size()) == height_;
    if (!complete_) {
        Clear();
        return false;
    }
    // Rows kept as pixels leave part of the reserved indices unused; give back a large waste.
    if (indices_.capacity() - indices_.size() > indices_.capacity() / 8) indices_.shrink_to_fit();
    if (colours_.capacity() - colours_.size() > colours_.capacity() / 8) colours_.shrink_to_fit();
    return true;
}

size_t PackedPicture::Bytes() const {
    return rows_.capacity() * sizeof(Row) + indices_.capacity() + colours_.capacity() * sizeof(uint32_t);
}

void PackedPicture::Unpack(int left, int top, int right, int bottom, uint32_t* to, size_t stride) const {
    if (!complete_ || !to) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom) return;
    const size_t length = static_cast<size_t>(right - left);
    for (int y = top; y < bottom; ++y) {
        const Row& row = rows_[static_cast<size_t>(y)];
        // The target is addressed from the picture's origin, not the rectangle's corner: with
        // stride 10, left 3 and top 2 the first pixel written is to[23].
        uint32_t* line = to + static_cast<size_t>(y) * stride + left;
        if (!row.count) {
            // Here left skips pixels; in an indexed row it skips indices, since the colour table
            // has no positions.
            std::memcpy(line, colours_.data() + row.colours + left, length * sizeof(uint32_t));
            continue;
        }
        const uint32_t* colours = colours_.data() + row.colours;
        const uint8_t* indices = indices_.data() + row.indices + left;
        for (size_t x = 0; x < length; ++x) line[x] = colours[indices[x]];
    }
}

HBITMAP PackedPicture::MakeDib() const {
    if (!complete_) return nullptr;
    uint32_t* bits = nullptr;
    HBITMAP bitmap = MakeTopDownDib(width_, height_, &bits);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    // Rows of 32-bit pixels need no padding, so the stride equals the width.
    Unpack(0, 0, width_, height_, bits, static_cast<size_t>(width_));
    return bitmap;
}
