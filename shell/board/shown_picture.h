// The board as shown: the back buffer scaled to the picture control's size, kept between
// paints. Each window pixel is the average of the back-buffer pixels it covers (weighted by
// the covered area), so the board stays smooth at any window size. Only the parts of the back
// buffer that changed are scaled again; every window pixel is computed the same way whichever
// part is brought up to date, so the result is always that of scaling the whole buffer. The
// whole buffer is scaled in bands of rows on several threads. A paint then only copies. Called
// from the UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

class ShownPicture {
public:
    ShownPicture() = default;
    ShownPicture(const ShownPicture&) = delete;
    ShownPicture& operator=(const ShownPicture&) = delete;
    ~ShownPicture() { Free(); }

    // Notes a changed rectangle of the back buffer (back-buffer pixels).
    void MarkChanged(const RECT& changed);
    // Everything is to be scaled again.
    void MarkAllChanged() { all_ = true; }
    // Brings the scaled copy of back (a 32-bit DIB section of width x height made top-down:
    // its header does not tell) up to date at shownWidth x shownHeight; the DC holding it, or
    // null when it cannot be made.
    HDC Update(HBITMAP back, int width, int height, int shownWidth, int shownHeight);
    void Free();

private:
    // One output column's or row's source span: first source index, weights (in 1/outSize
    // source pixels, summing to inSize).
    struct Span {
        int first = 0;
        std::vector<uint32_t> weights;
    };
    static std::vector<Span> MakeSpans(int inSize, int outSize);
    // Columns of at most four source pixels each (the usual shrinking of the board): the four
    // pixels from fourFirst_ with their weights (zero outside the span) as 16-bit pairs.
    void MakeFourTapColumns();
    // The horizontal sums (blue, green, red, unused) of output columns [left, right) over one
    // source line.
    void SumLine(const uint32_t* line, int left, int right, uint32_t* out) const;
    // The sums of one output row's source lines, and of the last source line summed.
    struct Scratch {
        std::vector<uint32_t> line, lastLine, sums;
    };
    void ScaleRect(const uint32_t* source, int left, int top, int right, int bottom, Scratch& scratch) const;
    void ScaleAll(const uint32_t* source);

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr;
    uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;          // the scaled copy
    int sourceWidth_ = 0, sourceHeight_ = 0;
    std::vector<Span> columns_, rows_;
    std::vector<int> fourFirst_;          // empty: columns_ is used
    std::vector<int16_t> fourWeights_;    // per column: w0 w1 w0 w1 w0 w1 w0 w1, w2 w3 ...
    std::vector<Scratch> scratch_;  // one per band
    std::vector<RECT> changed_;
    bool all_ = true;
};
