// The page of a print: where the diagram lies on the device, the spacing of its lines, the
// fonts of its texts and numbers, and the stone and star-point images, all in device pixels.
// One PrintCanvas serves one page; it owns its fonts and images and frees them when it ends.
#pragma once
#include <windows.h>

#include "core/common/handle_guards.h"

// Page size, margins and diagram geometry of one print.
struct PrintLayout {
    int W = 0;            // page width (the device's printable width)
    int H = 0;            // page height
    int M = 0;            // left margin; also the diagram's offset below the top margin
    int T = 0;            // top margin
    int B = 0;            // lowest line a text may reach
    int D = 0;            // diagram width
    float s = 0;          // spacing of the lines
    float h = 0;          // half spacing
    int diagramBottom = 0;
    int lineCount = 19;
    int maxIndex = 18;
    int scale = 1;        // print size 1 to 3
};

// Clamps a print or number size to 1 (100 %), 2 (75 %) or 3 (50 %).
int ClampPrintScale(int scale);

// The layout of a page of pageSize device pixels (the printable area as the device reports
// it, in either orientation) for a board of lineCount lines at print size scale (clamped to 1
// to 3). The diagram is narrowed when the page is too low for it, so that a landscape page
// keeps the diagram and some text lines on the paper.
PrintLayout ComputePrintLayout(SIZE pageSize, int lineCount, int scale);

// The printable area of dc: HORZRES x VERTRES.
SIZE PrintableSize(HDC dc);

// Device point of board point (column, row).
POINT PrintPointAt(const PrintLayout& layout, int column, int row);

// Everything a page is drawn with. The fonts and images are made by the constructor and
// deleted by the destructor; the DC's own objects are never changed for longer than one figure.
class PrintCanvas {
public:
    // numberScale 1 to 3 (clamped) sizes the move numbers; is13x13 picks the star points.
    PrintCanvas(HDC dc, const PrintLayout& layout, int numberScale, bool is13x13);
    ~PrintCanvas();
    PrintCanvas(const PrintCanvas&) = delete;
    PrintCanvas& operator=(const PrintCanvas&) = delete;

    HDC dc() const { return dc_; }
    const PrintLayout& layout() const { return layout_; }
    bool is13x13() const { return is13x13_; }
    HFONT textFont() const { return static_cast<HFONT>(textFont_.get()); }
    HFONT numberFont() const { return static_cast<HFONT>(numberFont_.get()); }
    HFONT smallNumberFont() const { return static_cast<HFONT>(smallNumberFont_.get()); }
    HFONT coordinateFont() const { return static_cast<HFONT>(coordinateFont_.get()); }
    int letterFontHeight() const { return letterHeight_; }
    // A font of the print's face at height and weight; the caller deletes it.
    static HFONT MakePrintFont(int height, int weight);
    // Blends image (black or white stone, star point) from its whole square into the square of
    // side at (x, y). Nothing when the image could not be loaded.
    void BlendStone(bool white, int x, int y, int side) const;
    void BlendStarPoint(int x, int y, int side) const;

private:
    void Blend(HDC source, int sourceSide, int x, int y, int side) const;

    HDC dc_;
    PrintLayout layout_;
    bool is13x13_;
    GdiObject textFont_, numberFont_, smallNumberFont_, coordinateFont_;
    int letterHeight_ = 0;
    MemoryDC imageDCs_[3];
    GdiObject images_[3];
    HGDIOBJ oldImages_[3] = {};
    int imageSides_[3] = {};
};
