// Page layout, fonts and images of a print.
#include "shell/print/print_layout.h"

#include <algorithm>
#include <string>

#include "core/common/string_table.h"
#include "resources/resource.h"
#include "shell/board/picture_loading.h"

namespace {

constexpr int StringPrintFontFace = 10001;
enum ImageSlot { BlackStone = 0, WhiteStone = 1, StarPoint = 2 };

// Share of a length for print size 1, 2 or 3: 100 %, 75 % or 50 %.
int Scaled(int length, int scale) { return scale == 2 ? length * 75 / 100 : scale == 3 ? length * 50 / 100 : length; }

}  // namespace

int ClampPrintScale(int scale) { return std::clamp(scale, 1, 3); }

PrintLayout ComputePrintLayout(SIZE pageSize, int lineCount, int scale) {
    scale = ClampPrintScale(scale);
    PrintLayout l;
    l.scale = scale;
    l.lineCount = lineCount == 13 ? 13 : 19;
    l.maxIndex = l.lineCount - 1;
    l.W = std::max<int>(pageSize.cx, 1);
    l.H = std::max<int>(pageSize.cy, 1);
    l.M = Scaled(l.W * 6 / 100, scale);
    l.T = l.H * 2 / 100;
    l.B = l.H * 97 / 100;
    l.D = Scaled(l.W - l.M, scale);
    // On a page lower than it is wide the full-width diagram would run past the bottom: it
    // keeps at most 80 % of the height, with its coordinates and a row of text below it.
    const int highest = (l.H * 80 / 100 - l.T - l.M) * l.lineCount / (l.lineCount + 1);
    const bool narrowed = highest < l.D;
    l.D = std::max(std::min(l.D, highest), l.lineCount);
    l.s = static_cast<float>(l.D) / static_cast<float>(l.lineCount);
    l.h = l.s * 0.5f;
    l.diagramBottom = l.T + l.D + static_cast<int>(l.s);
    // A narrowed diagram has a margin wider than its spacing: the text starts below its frame.
    if (narrowed) l.diagramBottom = std::max(l.diagramBottom, l.M + l.T + l.D);
    return l;
}

SIZE PrintableSize(HDC dc) { return {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)}; }

POINT PrintPointAt(const PrintLayout& l, int column, int row) {
    return {l.M + static_cast<int>(static_cast<float>(column) * l.s + l.h),
            l.M + l.T + static_cast<int>(static_cast<float>(row) * l.s + l.h)};
}

HFONT PrintCanvas::MakePrintFont(int height, int weight) {
    const std::wstring face = LoadStringObject(StringPrintFontFace);
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

PrintCanvas::PrintCanvas(HDC dc, const PrintLayout& layout, int numberScale, bool is13x13)
    : dc_(dc), layout_(layout), is13x13_(is13x13) {
    const float s = layout.s;
    const float f = numberScale == 1 ? 1.0f : ClampPrintScale(numberScale) == 2 ? 0.75f : 0.5f;
    textFont_.reset(MakePrintFont(static_cast<int>(s * 0.175f), FW_NORMAL));
    numberFont_.reset(MakePrintFont(static_cast<int>(s * 0.75f * 0.4f * f), FW_BOLD));
    smallNumberFont_.reset(MakePrintFont(static_cast<int>(s * 0.75f * 0.3f * f), FW_BOLD));
    letterHeight_ = static_cast<int>(s * 0.75f * 0.6f);
    // The coordinate labels: a touch smaller on a full-size diagram, whose margin is widest.
    const int coordinate = static_cast<int>(s * 0.25f) * (layout.scale == 1 ? 80 : 90) / 100;
    coordinateFont_.reset(MakePrintFont(coordinate, FW_BOLD));
    const int ids[3] = {IDPNG_PRINT_STONE_BLACK, IDPNG_PRINT_STONE_WHITE, IDPNG_PRINT_STAR_POINT};
    for (int i = 0; i < 3; ++i) {
        if (!imageDCs_[i]) continue;
        images_[i].reset(LoadPngResource(imageDCs_[i].get(), ids[i]));
        BITMAP info = {};
        if (!images_[i] || !GetObjectW(images_[i].get(), sizeof(info), &info)) continue;
        imageSides_[i] = info.bmWidth;
        oldImages_[i] = SelectObject(imageDCs_[i].get(), images_[i].get());
    }
    // Both stones are taken from a square of the black stone's width.
    imageSides_[WhiteStone] = imageSides_[BlackStone];
}

PrintCanvas::~PrintCanvas() {
    for (int i = 0; i < 3; ++i)
        if (oldImages_[i]) SelectObject(imageDCs_[i].get(), oldImages_[i]);
}

void PrintCanvas::Blend(HDC source, int sourceSide, int x, int y, int side) const {
    if (!source || sourceSide <= 0 || side <= 0) return;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc_, x, y, side, side, source, 0, 0, sourceSide, sourceSide, blend);
}

void PrintCanvas::BlendStone(bool white, int x, int y, int side) const {
    const int slot = white ? WhiteStone : BlackStone;
    if (oldImages_[slot]) Blend(imageDCs_[slot].get(), imageSides_[slot], x, y, side);
}

void PrintCanvas::BlendStarPoint(int x, int y, int side) const {
    if (oldImages_[StarPoint]) Blend(imageDCs_[StarPoint].get(), imageSides_[StarPoint], x, y, side);
}
