// The figures of a printed diagram.
#include "shell/print/print_primitives.h"

#include <string>

#include "core/common/coordinate_labels.h"
#include "core/common/handle_guards.h"

namespace {

constexpr COLORREF Black = RGB(0, 0, 0), White = RGB(255, 255, 255), CoordinateGrey = RGB(96, 96, 96);
// DT_VCENTER works only together with DT_SINGLELINE. DT_NOCLIP lets glyphs reach beyond a box that
// is a little too small.
constexpr UINT CentredText = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
constexpr int MarkPenWidth = 6;

// Device positions are cut, not rounded: 40.9 becomes 40.
int Trunc(float value) { return static_cast<int>(value); }

// Text centred in box with the font, colour and background mode; the DC's are put back.
void DrawBoxedText(HDC dc, const std::wstring& text, RECT box, HFONT font, COLORREF colour, int bkMode) {
    SelectedObject selected(dc, font);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, bkMode);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, CentredText);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

// The extent depends on the font selected in the DC, so the font is selected for the measurement.
// A box built from the result fits only text drawn in the same font.
SIZE TextExtent(HDC dc, HFONT font, const std::wstring& text) {
    SelectedObject selected(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// A mark's pen: white over a black stone, black otherwise. On an empty point the mark's box is
// blanked first, so that the grid lines do not run through the mark.
class MarkPen {
public:
    // Has to be built before the figure is drawn, because the blanking would wipe out what is
    // already in the box. The pen and the null brush stay selected until the object leaves its
    // scope.
    MarkPen(const PrintCanvas& canvas, const PointCell& cell, const RECT& box)
        : pen_(CreatePen(PS_SOLID, MarkPenWidth, cell.stone == StoneBlack ? White : Black)),
          selectedPen_(canvas.dc(), pen_.get()),
          selectedBrush_(canvas.dc(), GetStockObject(NULL_BRUSH)) {
        if (cell.stone == StoneEmpty) FillRect(canvas.dc(), &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }

private:
    // The order matters: members are destroyed in reverse, so the pen leaves the DC before it is
    // deleted.
    GdiObject pen_;
    SelectedObject selectedPen_;
    SelectedObject selectedBrush_;
};

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The box of the circle, square and cross marks: half side d around (x - 1, y - 1).
RECT MarkBox(POINT p, int d) { return {p.x - 1 - d, p.y - 1 - d, p.x - 1 + d, p.y - 1 + d}; }

}  // namespace

// The lines all start from the already cut left and top, so that they meet the frame. With M 100,
// T 200, s 40, h 20 and maxIndex 18 the frame runs from (120, 320) to (840, 1040).
void DrawPrintGrid(const PrintCanvas& canvas) {
    const PrintLayout& l = canvas.layout();
    HDC dc = canvas.dc();
    const int left = Trunc(static_cast<float>(l.M) + l.h);
    const int top = Trunc(static_cast<float>(l.M + l.T) + l.h);
    const int right = Trunc(static_cast<float>(left) + static_cast<float>(l.maxIndex) * l.s);
    const int bottom = Trunc(static_cast<float>(top) + static_cast<float>(l.maxIndex) * l.s);
    {
        GdiObject pen(CreatePen(PS_SOLID, 6, Black));
        SelectedObject selected(dc, pen.get());
        const POINT frame[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        Polyline(dc, frame, 5);
    }
    {
        GdiObject pen(CreatePen(PS_SOLID, 3, Black));
        SelectedObject selected(dc, pen.get());
        for (int i = 1; i < l.maxIndex; ++i) {
            // The position is multiplied out from top, not added up step by step, so the cut error
            // stays below one pixel: with s 40.5 the first lines lie 40, 81 and 121 below the top.
            const int y = Trunc(static_cast<float>(i) * l.s + static_cast<float>(top));
            Line(dc, left, y, right, y);
        }
        for (int i = 1; i < l.maxIndex; ++i) {
            const int x = Trunc(static_cast<float>(i) * l.s + static_cast<float>(left));
            Line(dc, x, top, x, bottom);
        }
    }
    // Star points, counted from 1 at the top left.
    static constexpr POINT Stars19[] = {{4, 4}, {10, 4}, {16, 4}, {4, 10}, {10, 10}, {16, 10}, {4, 16}, {10, 16}, {16, 16}};
    static constexpr POINT Stars13[] = {{4, 4}, {10, 4}, {7, 7}, {4, 10}, {10, 10}};
    const bool small = canvas.is13x13();
    const POINT* stars = small ? Stars13 : Stars19;
    const int count = small ? 5 : 9;
    // With s 40 this is 6, and the image's square starts 3 pixels left of and above the point.
    const int d = Trunc(l.s * 0.16f);
    for (int i = 0; i < count; ++i) {
        // The tables count from 1, PrintPointAt from 0.
        const POINT p = PrintPointAt(l, stars[i].x - 1, stars[i].y - 1);
        canvas.BlendStarPoint(p.x - d / 2, p.y - d / 2, d);
    }
}

// One sample label sets the box size for a whole strip, so that its labels line up; DT_NOCLIP lets
// a wider label run over its box.
void DrawPrintCoordinates(const PrintCanvas& canvas) {
    const PrintLayout& l = canvas.layout();
    HDC dc = canvas.dc();
    HFONT font = canvas.coordinateFont();
    const SIZE columnSize = TextExtent(dc, font, std::wstring(CoordinateLabel(l.maxIndex)).substr(0, 2));
    for (int c = 0; c < l.lineCount; ++c) {
        RECT box;
        box.left = l.M + Trunc(static_cast<float>(c) * l.s);
        box.right = box.left + columnSize.cx + 8;
        // The box ends 12 pixels above T + M, the top edge of the diagram.
        box.top = l.T + l.M - 12 - columnSize.cy;
        box.bottom = box.top + columnSize.cy;
        DrawBoxedText(dc, GetColumnLabel(c), box, font, CoordinateGrey, TRANSPARENT);
    }
    // Any two-character row label measures the strip; row 14 has one on every board size
    // unless the origin moves it off a small board, and then the last row's label serves.
    std::wstring sample = GetRowLabel(14);
    if (sample.empty()) sample = GetRowLabel(l.maxIndex);
    const SIZE rowSize = TextExtent(dc, font, sample.substr(0, 2));
    // Centres the label within one line spacing: s 40 and a text height of 24 leave 16, so it
    // starts 8 pixels down.
    const int offset = Trunc(l.s - static_cast<float>(rowSize.cy)) / 2;
    for (int r = 0; r < l.lineCount; ++r) {
        RECT box;
        box.left = (l.M - rowSize.cx) / 2;
        box.right = box.left + rowSize.cx;
        box.top = Trunc(static_cast<float>(r) * l.s) + offset + l.T + l.M;
        box.bottom = box.top + rowSize.cy;
        DrawBoxedText(dc, GetRowLabel(r), box, font, CoordinateGrey, TRANSPARENT);
    }
}

// The cell must hold a played stone, as DrawPoints checks, because anything but StoneWhite is
// drawn black. Halving and then doubling keeps the side even and the image centred on the point: s
// 40 gives 38, r 19 and a side of 38.
void DrawPrintStone(const PrintCanvas& canvas, const PointCell& cell) {
    const PrintLayout& l = canvas.layout();
    const int r = Trunc(l.s * 0.96f) / 2;
    const POINT p = PrintPointAt(l, cell.x, cell.y);
    canvas.BlendStone(cell.stone == StoneWhite, p.x - r, p.y - r, 2 * r);
}

// Prints shownNumber, or moveNumber when that is 0. A hidden number (-1), a handicap stone or a
// setup stone ends at the test below without any text.
void DrawPrintNumber(const PrintCanvas& canvas, const PointCell& cell) {
    const int value = cell.shownNumber != 0 ? cell.shownNumber : cell.moveNumber;
    if (value <= 0) return;
    // Four-digit numbers (long records) use the small font like three-digit ones.
    const std::wstring text = std::to_wstring(value);
    HFONT font = value < 100 ? canvas.numberFont() : canvas.smallNumberFont();
    const SIZE size = TextExtent(canvas.dc(), font, text);
    const POINT p = PrintPointAt(canvas.layout(), cell.x, cell.y);
    RECT box;
    // Leaves one pixel of room on each side of the measured text.
    box.left = p.x - size.cx / 2 - 1;
    box.top = p.y - size.cy / 2 - 1;
    box.right = box.left + size.cx + 2;
    box.bottom = box.top + size.cy + 2;
    DrawBoxedText(canvas.dc(), text, box, font, cell.stone == StoneBlack ? White : Black, TRANSPARENT);
}

void DrawPrintCircle(const PrintCanvas& canvas, const PointCell& cell) {
    const POINT p = PrintPointAt(canvas.layout(), cell.x, cell.y);
    const int d = Trunc(canvas.layout().h * 0.75f);
    const RECT box = MarkBox(p, d);
    MarkPen pen(canvas, cell, box);
    // GDI draws the full ellipse when an arc's start and end coincide; here both are the top
    // middle of the box.
    Arc(canvas.dc(), box.left, box.top, box.right, box.bottom, p.x - 1, p.y - 1 - d, p.x - 1, p.y - 1 - d);
}

void DrawPrintSquare(const PrintCanvas& canvas, const PointCell& cell) {
    const POINT p = PrintPointAt(canvas.layout(), cell.x, cell.y);
    const RECT b = MarkBox(p, Trunc(canvas.layout().h * 0.6f));
    MarkPen pen(canvas, cell, b);
    // Polyline does not close a figure by itself, so the fifth point leads back to the first
    // corner. The one-pixel shifts make both strokes run slightly past it.
    const POINT figure[5] = {{b.left - 1, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom},
                             {b.left, b.top - 1}};
    Polyline(canvas.dc(), figure, 5);
}

void DrawPrintCross(const PrintCanvas& canvas, const PointCell& cell) {
    const POINT p = PrintPointAt(canvas.layout(), cell.x, cell.y);
    const RECT b = MarkBox(p, Trunc(canvas.layout().h * 0.6f));
    MarkPen pen(canvas, cell, b);
    Line(canvas.dc(), b.left - 1, b.top, b.right, b.bottom);
    Line(canvas.dc(), b.right - 1, b.top, b.left, b.bottom);
}

// An upright triangle with equal sides: its height is 2a and half its base 2a divided by the
// square root of 3, here 1.732. With h 20, a and v are 12 and u is 13. The box for MarkPen uses
// the same u and v, so the blanked area matches the figure.
void DrawPrintTriangle(const PrintCanvas& canvas, const PointCell& cell) {
    const POINT p = PrintPointAt(canvas.layout(), cell.x, cell.y);
    const float a = canvas.layout().h * 0.6f;
    const int v = Trunc(a), u = Trunc(2 * a / 1.732f);
    const int x = p.x - 2, y = p.y - 2;
    MarkPen pen(canvas, cell, RECT{x - u, y - v, x + u, y + v});
    const POINT figure[4] = {{x, y - v}, {x - u, y + v}, {x + u, y + v}, {x, y - v}};
    Polyline(canvas.dc(), figure, 4);
}

// The label is an index from 0, so 0 is A or a. The font is made for this one letter and deleted
// on return, after DrawBoxedText has taken it out of the DC again.
void DrawPrintLetter(const PrintCanvas& canvas, const PointCell& cell, int label, bool capital) {
    static constexpr wchar_t Capitals[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr wchar_t Smalls[] = L"abcdefghijklmnopqrstuvwxyz";
    if (label < 0 || label >= 26) return;  // no letter of the alphabet (a text label's row, or damage)
    const std::wstring text(1, (capital ? Capitals : Smalls)[label]);
    GdiObject font(PrintCanvas::MakePrintFont(canvas.letterFontHeight(), FW_BOLD));
    HFONT letterFont = static_cast<HFONT>(font.get());
    const SIZE size = TextExtent(canvas.dc(), letterFont, text);
    const POINT p = PrintPointAt(canvas.layout(), cell.x, cell.y);
    RECT box;
    box.left = p.x - size.cx / 2;
    box.top = p.y - size.cy / 2;
    box.right = box.left + size.cx;
    box.bottom = box.top + size.cy;
    // On an empty point the letter's own white background blanks the grid under it.
    const int mode = cell.stone == StoneEmpty ? OPAQUE : TRANSPARENT;
    // DrawBoxedText handles the text colour and the mode but not the background colour, so that is
    // set and put back here. It has an effect only in OPAQUE mode.
    const COLORREF oldBk = SetBkColor(canvas.dc(), White);
    DrawBoxedText(canvas.dc(), text, box, letterFont, cell.stone == StoneBlack ? White : Black, mode);
    SetBkColor(canvas.dc(), oldBk);
}
