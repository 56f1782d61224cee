// A board picture kept packed in memory. The large picture is 1482 x 1600 pixels: as 32-bit
// pixels it takes 9 MB, as much as the back buffer it is copied into, yet a row of it holds only
// about a hundred colours. Each row is kept as one byte per pixel indexing that row's own
// colours, or, where a row has more than 256 colours, as its 32-bit pixels. Unpacking gives
// back exactly the pixels that were added.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class PackedPicture {
public:
    // Starts a picture of width x height; rows are then added from the top.
    void Start(int width, int height);
    // Adds the next row: width 32-bit pixels.
    void AddRow(const uint32_t* pixels);
    // Ends the adding: true when every row was added (the picture is then usable).
    bool Finish();
    void Clear() { *this = PackedPicture(); }

    bool Empty() const { return !complete_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The memory the picture keeps, in bytes.
    size_t Bytes() const;
    // Something that differs between pictures held at the same time (null when empty).
    const void* Identity() const { return complete_ ? rows_.data() : nullptr; }

    // Writes the part of the picture inside [left, right) x [top, bottom) into a top-down 32-bit
    // buffer of the picture's own size (stride in pixels), at the same place; the part outside
    // the picture is left alone.
    void Unpack(int left, int top, int right, int bottom, uint32_t* to, size_t stride) const;
    // A top-down 32-bit DIB section holding the picture; null when empty or out of memory.
    HBITMAP MakeDib() const;

private:
    struct Row {
        uint32_t indices = 0;  // offset in indices_ (indexed rows)
        uint32_t colours = 0;  // offset in colours_: the row's colours, or its pixels
        uint16_t count = 0;    // colours in the row; 0: the row is kept as pixels
    };
    std::vector<Row> rows_;
    std::vector<uint8_t> indices_;
    std::vector<uint32_t> colours_;
    int width_ = 0, height_ = 0;
    bool complete_ = false;
};
