// The board pictures, stones and marks among the program's resources.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "core/common/app_globals.h"
#include "resources/resource.h"
#include "shell/board/picture_loading.h"

namespace {

// The pixels of a bitmap as top-down 32-bit words (0xAARRGGBB for the premultiplied PNGs).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> words;
    uint32_t at(int x, int y) const { return words[static_cast<size_t>(y) * width + x]; }
    int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
    int brightness(int x, int y) const {  // red + green + blue
        uint32_t p = at(x, y);
        return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
    }
};

Pixels Read(HBITMAP bitmap) {
    Pixels out;
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm)) return out;
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    out.words.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = bm.bmWidth;
    bmi.bmiHeader.biHeight = -bm.bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, bm.bmHeight, out.words.data(), &bmi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return out;
}

HBITMAP LoadBoardPicture(int id) { return LoadOpaquePngResource(id); }

struct Picture {
    int id, lines, width, height, originX, originY;
};
const Picture Pictures[] = {
    {IDB_BOARD19, 19, 856, 920, 23, 26},
    {IDB_BOARD13, 13, 590, 630, 23, 26},
    {IDB_BOARD19_LARGE, 19, 1482, 1600, 41, 41},
    {IDB_BOARD13_LARGE, 13, 1009, 1091, 41, 41},
};

// Position of line i: origin + truncate(i × (size − 2 × origin) / maxIndex).
int Line(int size, int origin, int maxIndex, int i) { return origin + (size - 2 * origin) * i / maxIndex; }

}  // namespace

TEST(BoardImages, EveryImageLoadsWithItsSize) {
    for (const Picture& p : Pictures) {
        HBITMAP bitmap = LoadBoardPicture(p.id);
        ASSERT_NE(bitmap, nullptr) << p.id;
        BITMAP bm = {};
        GetObjectW(bitmap, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, p.width) << p.id;
        EXPECT_EQ(bm.bmHeight, p.height) << p.id;
        EXPECT_EQ(bm.bmBitsPixel, 32) << p.id;
        DeleteObject(bitmap);
    }

    struct Png {
        int id, width, height;
    } pngs[] = {
        {IDPNG_STONE_WHITE, 45, 45},       {IDPNG_STONE_BLACK, 45, 45},
        {IDPNG_STONE_WHITE_LARGE, 78, 78}, {IDPNG_STONE_BLACK_LARGE, 78, 78},
        {IDPNG_LAST_MOVE, 24, 24},         {IDPNG_LAST_MOVE_VARIATIONS, 24, 24},
        {IDPNG_RECEIVED_MOVE, 12, 10},     {IDPNG_PRINT_STAR_POINT, 16, 16},
        {IDPNG_PRINT_STONE_BLACK, 200, 200}, {IDPNG_PRINT_STONE_WHITE, 202, 202},
    };
    HDC dc = GetDC(nullptr);
    for (const Png& p : pngs) {
        HBITMAP bitmap = LoadPngResource(dc, p.id);
        ASSERT_NE(bitmap, nullptr) << p.id;
        Pixels px = Read(bitmap);
        EXPECT_EQ(px.width, p.width) << p.id;
        EXPECT_EQ(px.height, p.height) << p.id;
        DeleteObject(bitmap);
    }
    ReleaseDC(nullptr, dc);
}

// A stone is round, opaque in the middle and transparent in its corners, so that the board
// shows around it; the number on it (white on black, black on white) needs a dark or light middle.
TEST(BoardImages, StonesAreRoundAndDarkOrLight) {
    struct Stone {
        int id;
        bool black;
    } stones[] = {
        {IDPNG_STONE_WHITE, false},       {IDPNG_STONE_BLACK, true},
        {IDPNG_STONE_WHITE_LARGE, false}, {IDPNG_STONE_BLACK_LARGE, true},
        {IDPNG_PRINT_STONE_BLACK, true},  {IDPNG_PRINT_STONE_WHITE, false},
    };
    HDC dc = GetDC(nullptr);
    for (const Stone& s : stones) {
        HBITMAP bitmap = LoadPngResource(dc, s.id);
        ASSERT_NE(bitmap, nullptr) << s.id;
        Pixels px = Read(bitmap);
        const int c = px.width / 2, last = px.width - 1;
        EXPECT_EQ(px.alpha(c, c), 255) << s.id;
        if (s.black)
            EXPECT_LT(px.brightness(c, c), 3 * 90) << s.id;
        else
            EXPECT_GT(px.brightness(c, c), 3 * 200) << s.id;
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_EQ(px.alpha(x, y), 0) << s.id << " corner " << x << "," << y;
        DeleteObject(bitmap);
    }
    ReleaseDC(nullptr, dc);
}

// The stones are drawn centred on origin + truncate(i × spacing); the picture's lines and star
// points must be there, with plain wood between them.
TEST(BoardImages, GridLinesAndStarPointsLieOnThePointPositions) {
    for (const Picture& p : Pictures) {
        HBITMAP bitmap = LoadBoardPicture(p.id);
        ASSERT_NE(bitmap, nullptr) << p.id;
        Pixels px = Read(bitmap);
        DeleteObject(bitmap);
        const int maxIndex = p.lines - 1;
        auto x = [&](int i) { return Line(p.width, p.originX, maxIndex, i); };
        auto y = [&](int i) { return Line(p.height, p.originY, maxIndex, i); };
        const int dark = 3 * 80, wood = 3 * 150;
        for (int i = 0; i < p.lines; ++i) {
            // Sampled a third of the way between lines 4 and 5, clear of star points.
            const int acrossY = y(4) + (y(5) - y(4)) / 3, acrossX = x(4) + (x(5) - x(4)) / 3;
            EXPECT_LT(px.brightness(x(i), acrossY), dark) << p.id << " column line " << i;
            EXPECT_LT(px.brightness(acrossX, y(i)), dark) << p.id << " row line " << i;
            if (i < maxIndex) {
                EXPECT_GT(px.brightness((x(i) + x(i + 1)) / 2, acrossY), wood) << p.id << " column " << i;
                EXPECT_GT(px.brightness(acrossX, (y(i) + y(i + 1)) / 2), wood) << p.id << " row " << i;
            }
        }
        // Star point at (3, 3) but not at (2, 2): two pixels right of and below the intersection.
        EXPECT_LT(px.brightness(x(3) + 2, y(3) + 2), dark) << p.id;
        EXPECT_GT(px.brightness(x(2) + 2, y(2) + 2), wood) << p.id;
    }
}

TEST(BoardImages, StoneCursorsLoadWithTheirHotSpotInTheMiddle) {
    for (int id = 205; id <= 212; ++id) {
        HCURSOR cursor = static_cast<HCURSOR>(
            LoadImageW(ProgramInstance, MAKEINTRESOURCEW(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
        ASSERT_NE(cursor, nullptr) << id;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << id;
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, 16u) << id;
        EXPECT_EQ(info.yHotspot, 16u) << id;
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyCursor(cursor);
    }
}
