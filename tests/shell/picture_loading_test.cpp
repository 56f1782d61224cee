// Loading PNG, JPEG and BMP pictures into bitmaps.
#include <gtest/gtest.h>
#include <windows.h>
#include <png.h>

#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/file_io.h"
#include "core/common/handle_guards.h"
#include "resources/resource.h"
#include "shell/board/picture_loading.h"
#include "support/temp_folder.h"

namespace {

// An 8 × 6 blue JPEG made for this test.
const unsigned char BlueJpeg[] = {
  0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01,
  0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43,
  0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04,
  0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07,
  0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d,
  0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10,
  0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x18, 0x16, 0x14,
  0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x04,
  0x04, 0x05, 0x04, 0x05, 0x09, 0x05, 0x05, 0x09, 0x14, 0x0d, 0x0b, 0x0d,
  0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
  0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
  0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
  0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
  0x14, 0x14, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x06, 0x00, 0x08, 0x03,
  0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00,
  0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0xff, 0xc4, 0x00, 0x14, 0x10,
  0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00, 0x15, 0x01, 0x01, 0x01,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x07, 0x08, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03,
  0x11, 0x00, 0x3f, 0x00, 0x14, 0x53, 0xa1, 0x47, 0xff, 0xd9
};


// Collects the written PNG in memory; AppendBytes reaches it through libpng's io pointer.
struct PngOut {
    std::string bytes;
};

// libpng calls this repeatedly with pieces of the stream, so it appends instead of assigning. The
// io pointer is the address handed to png_set_write_fn, which is why the PngOut must live until
// writing has ended.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
    static_cast<PngOut*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
}

// An RGBA PNG of width × height whose every pixel is rgba.
std::string MakePng(int width, int height, const unsigned char rgba[4], int colorType = PNG_COLOR_TYPE_RGBA) {
    PngOut out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Any colour type but RGBA is written with three bytes a pixel, and rgba[3] is then ignored. A
    // type with another pixel size, such as a palette or grey, would need its own case here.
    const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c) row[static_cast<size_t>(x) * channels + c] = rgba[c];
    // One row buffer serves for the whole picture because the rows are alike.
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    // Frees both structs; the bytes already collected in out are not touched by it.
    png_destroy_write_struct(&png, &info);
    return out.bytes;
}

// A PNG of two rows of width pixels each, given as the bytes of colorType.
std::string TwoRowPng(int width, int colorType, int interlace, unsigned char* top, unsigned char* bottom) {
    PngOut out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    // Height is fixed at 2, matching the two row pointers below; top and bottom must hold width
    // pixels in the layout of colorType.
    png_set_IHDR(png, info, width, 2, 8, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_bytep rows[2] = {top, bottom};
    // png_write_image goes through the passes of an interlaced picture by itself. Writing row by
    // row would need the pass loop spelled out for Adam7.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.bytes;
}

// The first DIB pixel of a bitmap as {alpha, red, green, blue}.
std::vector<int> FirstPixel(HBITMAP bitmap) {
    DIBSECTION dib = {};
    // GetObjectW fills the larger DIBSECTION only for a DIB section. For another bitmap or a null
    // handle the result is an empty vector, which equals none of the expected pixels, so the
    // comparison fails without reading a null pointer.
    if (GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib) || !dib.dsBm.bmBits) return {};
    // The first pixel in memory is the bottom left one in a bottom-up DIB and the top left one in
    // a top-down DIB. Read as a little-endian number it has alpha in the highest byte and blue in
    // the lowest.
    uint32_t p = *static_cast<const uint32_t*>(dib.dsBm.bmBits);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

class PictureLoading : public testing::Test {
protected:
    // OLE is initialized on the test's thread because the JPEG and BMP test loads its pictures
    // through it. TearDown undoes both steps in reverse order.
    void SetUp() override {
        OleInitialize(nullptr);
        dc = GetDC(nullptr);
    }
    void TearDown() override {
        ReleaseDC(nullptr, dc);
        OleUninitialize();
    }
    HDC dc = nullptr;
    TempFolder folder;
};

}  // namespace

TEST_F(PictureLoading, PngPixelsArePremultiplied) {
    // Colours are multiplied by alpha / 255: red 255 at alpha 128 becomes 255 * 128 / 255 = 128.
    // At alpha 0 the colour vanishes completely, so {10, 20, 30, 0} gives four zeros, and at alpha
    // 255 it stays as it was.
    struct Case { unsigned char rgba[4]; std::vector<int> argb; } cases[] = {
        {{10, 20, 30, 0}, {0, 0, 0, 0}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{255, 0, 0, 128}, {128, 128, 0, 0}},
        {{0, 0, 255, 255}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // The same file name is written again for the next case, so the loader must have let go of
        // the file by then.
        std::wstring path = folder.write(L"p.png", MakePng(3, 2, c.rgba));
        HBITMAP bitmap = LoadPngBitmap(dc, path.c_str());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(FirstPixel(bitmap), c.argb);
        BITMAP bm;
        GetObjectW(bitmap, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, 3);
        EXPECT_EQ(bm.bmHeight, 2);
        EXPECT_EQ(bm.bmBitsPixel, 32);
        DeleteObject(bitmap);
    }
}

TEST_F(PictureLoading, RowsAreUprightInTheBottomUpDib) {
    // Top row red, bottom row green: the DIB's first (bottom) row must be green.
    unsigned char red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
    const std::string png = TwoRowPng(1, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, red, green);
    HBITMAP bitmap = LoadPngBytes(dc, png);
    ASSERT_NE(bitmap, nullptr);
    // Alpha comes first in this list, so it reads as opaque green.
    EXPECT_EQ(FirstPixel(bitmap), (std::vector<int>{255, 0, 255, 0}));
    DeleteObject(bitmap);
}

TEST_F(PictureLoading, SizeLimitAndBadFilesAreRefused) {
    const unsigned char grey[4] = {128, 128, 128, 255};
    // The limit itself is still accepted. The two refused pictures below pass it by one on a
    // single side and are one pixel thick, so it is the side that counts and not the number of
    // pixels.
    HBITMAP large = LoadPngBytes(dc, MakePng(PngSizeLimit, PngSizeLimit, grey));
    EXPECT_NE(large, nullptr);
    DeleteObject(large);
    EXPECT_EQ(LoadPngBytes(dc, MakePng(PngSizeLimit + 1, 1, grey)), nullptr);
    EXPECT_EQ(LoadPngBytes(dc, MakePng(1, PngSizeLimit + 1, grey)), nullptr);
    EXPECT_EQ(LoadPngBytes(dc, MakePng(4, 4, grey, PNG_COLOR_TYPE_RGB)), nullptr);  // rows of 3 bytes a pixel

    std::string damaged = MakePng(16, 16, grey);
    // The signature takes 8 bytes and the IHDR chunk 25, so they end at offset 33 and are left
    // whole. Size and colour type still read correctly, and the refusal has to come from the
    // damaged data behind them.
    for (size_t i = 40; i < damaged.size(); i += 3) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    EXPECT_EQ(LoadPngBytes(dc, damaged), nullptr);
    // Thirty bytes end inside the checksum of the IHDR chunk.
    EXPECT_EQ(LoadPngBytes(dc, damaged.substr(0, 30)), nullptr);
    // Only the first four of the eight signature bytes.
    EXPECT_EQ(LoadPngBytes(dc, "\x89PNG"), nullptr);
    EXPECT_EQ(LoadPngBitmap(dc, folder.file(L"missing.png").c_str()), nullptr);
    EXPECT_EQ(LoadPngResource(dc, 1), nullptr);  // no such PNG resource
}

// Board pictures: colours exactly as stored (no gamma), rows top-down, the fourth byte zero;
// anything but 8-bit RGB, damaged data and oversized pictures are refused.
TEST_F(PictureLoading, OpaquePngKeepsItsColoursTopDown) {
    // Read row by row, or in passes when interlaced: the same pixels.
    for (int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
        SCOPED_TRACE(interlace);
        // The four colours differ and their channels are unequal, so swapped rows, swapped pixels
        // or red exchanged with blue would all show up in the comparison.
        unsigned char top[6] = {10, 20, 30, 200, 100, 1}, bottom[6] = {255, 0, 128, 0, 0, 0};
        const std::string png = TwoRowPng(2, PNG_COLOR_TYPE_RGB, interlace, top, bottom);
        HBITMAP bitmap = LoadOpaquePngBytes(png);
        ASSERT_NE(bitmap, nullptr);
        DIBSECTION dib = {};
        ASSERT_EQ(GetObjectW(bitmap, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
        EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
        const auto* p = static_cast<const uint32_t*>(dib.dsBm.bmBits);
        // The first pixel 10, 20, 30 is 0x0A141E and the second 200, 100, 1 is 0xC86401. At 32
        // bits a row needs no padding, so the bottom row follows directly as the third and fourth
        // value.
        EXPECT_EQ(std::vector<uint32_t>(p, p + 4), (std::vector<uint32_t>{0x0A141E, 0xC86401, 0xFF0080, 0}));
        DeleteObject(bitmap);
    }

    const unsigned char grey[4] = {128, 128, 128, 255};
    // Refused for its colour type although its alpha is 255 throughout; LoadPngBytes above has it
    // the other way round and refuses RGB.
    EXPECT_EQ(LoadOpaquePngBytes(MakePng(4, 4, grey)), nullptr);  // RGBA
    EXPECT_EQ(LoadOpaquePngBytes(MakePng(PngSizeLimit + 1, 1, grey, PNG_COLOR_TYPE_RGB)), nullptr);
    std::string damaged = MakePng(16, 16, grey, PNG_COLOR_TYPE_RGB);
    // The same damage as in the test of LoadPngBytes: the header stays readable and the data
    // behind it does not.
    for (size_t i = 40; i < damaged.size(); i += 3) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    EXPECT_EQ(LoadOpaquePngBytes(damaged), nullptr);
    EXPECT_EQ(LoadOpaquePngBytes(damaged.substr(0, 30)), nullptr);
    EXPECT_EQ(LoadOpaquePngBytes(""), nullptr);
    EXPECT_EQ(LoadOpaquePngResource(1), nullptr);
}

// The bits of a 32-bit DIB section with its size; empty for a null bitmap.
std::vector<uint32_t> DibPixels(HBITMAP bitmap, int* width = nullptr) {
    DIBSECTION dib = {};
    // width is written only on success, so a caller that starts it at 0 can tell a failed load by
    // it.
    if (!bitmap || GetObjectW(bitmap, sizeof(dib), &dib) != static_cast<int>(sizeof(dib))) return {};
    if (width) *width = dib.dsBm.bmWidth;
    const auto* p = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    // Copies the rows in their stored order and counts four bytes a pixel, so it is right for
    // 32-bit sections only.
    return std::vector<uint32_t>(p, p + static_cast<size_t>(dib.dsBm.bmWidth) * dib.dsBm.bmHeight);
}

// A board picture decoded in the background is the one decoded directly; a decode of another
// picture, or one that fails, leaves the caller the same result as a direct load.
TEST_F(PictureLoading, BackgroundDecodeGivesWhatADirectLoadGives) {
    // The pairs are, in order: the decoded picture itself, a different picture, a resource that
    // does not exist, a failed decode followed by a real picture, and no decode at all, for which
    // started is 0.
    struct Case {
        int started, taken;
    } cases[] = {{IDB_BOARD19_LARGE, IDB_BOARD19_LARGE}, {IDB_BOARD19, IDB_BOARD13}, {1, 1}, {1, IDB_BOARD13_LARGE},
                 {0, IDB_BOARD19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.started << " -> " << c.taken);
        if (c.started) StartOpaquePngDecode(c.started);
        // The direct load is the reference: whatever happened in the background, the pixels taken
        // must equal these.
        HBITMAP direct = LoadOpaquePngResource(c.taken);
        HBITMAP blank = nullptr;
        const PackedPicture taken = TakePackedPngResource(c.taken, &blank);
        // Owned by the guard, whereas direct and blank are bare handles that the loop at the end
        // of the case deletes.
        GdiObject unpacked(taken.MakeDib());
        int width = 0, blankWidth = 0;
        const std::vector<uint32_t> pixels = DibPixels(static_cast<HBITMAP>(unpacked.get()), &width);
        // For the missing resource both bitmaps are null, and DibPixels turns both into empty
        // vectors, which are equal.
        EXPECT_EQ(pixels, DibPixels(direct));
        EXPECT_EQ(taken.Empty(), c.taken == 1);
        EXPECT_TRUE(c.taken == 1 || (width > 0 && width == taken.Width()));
        // Only a picture from the background brings a blank buffer: of its size, all zero.
        if (c.started == c.taken && !taken.Empty()) {
            const std::vector<uint32_t> zeros = DibPixels(blank, &blankWidth);
            EXPECT_EQ(blankWidth, width);
            EXPECT_EQ(zeros, std::vector<uint32_t>(pixels.size(), 0));
        } else {
            EXPECT_EQ(blank, nullptr);
        }
        for (HBITMAP bitmap : {direct, blank})
            if (bitmap) DeleteObject(bitmap);
    }
    // A second start replaces the first; a discarded decode is not taken later.
    StartOpaquePngDecode(IDB_BOARD13);
    StartOpaquePngDecode(IDB_BOARD19);
    DiscardOpaquePngDecode();
    // The picture still arrives after the discard because taking one with no decode waiting loads
    // it directly, as the last case above shows.
    EXPECT_FALSE(TakePackedPngResource(IDB_BOARD19).Empty());
}

// The board pictures are read through a view of the program's file, not the loaded image: the
// view must hold exactly the resource's bytes, or the picture would differ from the shipped one.
TEST_F(PictureLoading, BoardPictureFromTheFileIsTheResourceDecoded) {
    for (int id : {IDB_BOARD19_LARGE, IDB_BOARD13}) {
        SCOPED_TRACE(id);
        HRSRC found = FindResourceW(ProgramInstance, MAKEINTRESOURCEW(id), L"PNG");
        ASSERT_NE(found, nullptr);
        // The pointer leads into the loaded module and needs no unlocking or freeing.
        const auto* data = static_cast<const char*>(LockResource(LoadResource(ProgramInstance, found)));
        const std::string_view bytes(data, SizeofResource(ProgramInstance, found));
        wchar_t path[MAX_PATH];
        ASSERT_GT(GetModuleFileNameW(ProgramInstance, path, MAX_PATH), 0u);
        std::string file;
        ASSERT_TRUE(ReadWholeFile(path, file, 1u << 30));
        const uint64_t offset = PngResourceFileOffset(id);
        // A program file begins with its headers, so offset 0 cannot be a resource and must mean
        // that none was found.
        ASSERT_GT(offset, 0u);
        // Has to come before the comparison: compare throws when the offset lies past the end, and
        // shortens its range when the file ends early.
        ASSERT_LE(offset + bytes.size(), file.size());
        // Compared as a yes or no, so that a mismatch does not print the whole picture into the
        // test output.
        EXPECT_TRUE(file.compare(static_cast<size_t>(offset), bytes.size(), bytes) == 0);
        HBITMAP fromImage = LoadOpaquePngBytes(bytes);
        HBITMAP fromFile = LoadOpaquePngResource(id);
        int width = 0;
        // Two failed loads would both give empty vectors and pass the comparison below, so one of
        // them is first shown to hold pixels.
        EXPECT_FALSE(DibPixels(fromFile, &width).empty());
        EXPECT_EQ(DibPixels(fromFile), DibPixels(fromImage));
        EXPECT_GT(width, 0);
        for (HBITMAP bitmap : {fromImage, fromFile})
            if (bitmap) DeleteObject(bitmap);
    }
}

TEST_F(PictureLoading, JpegAndBmpLoadThroughOle) {
    // The length is passed explicitly because the JPEG contains zero bytes, at which a plain C
    // string would end.
    std::wstring jpeg = folder.write(L"blue.jpg", std::string(reinterpret_cast<const char*>(BlueJpeg), sizeof(BlueJpeg)));
    HGLOBAL dib = LoadPictureDib(jpeg.c_str());
    ASSERT_NE(dib, nullptr);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 8);
    EXPECT_EQ(header->biHeight, 6);
    // The pixels start at byte 44, four bytes behind the 40-byte header, and take 8 * 6 * 4 = 192
    // bytes, so the block has 236. Padding or a colour table would change the size.
    EXPECT_EQ(GlobalSize(dib), 44u + 8 * 6 * 4);
    const unsigned char* pixel = reinterpret_cast<const unsigned char*>(header) + 44;
    // JPEG loses a little accuracy, so a channel may be off by 12: blue between 180 and 204, red
    // between 20 and 44. The bytes of a pixel are in the order blue, green, red.
    EXPECT_NEAR(pixel[0], 0xC0, 12);  // blue
    EXPECT_NEAR(pixel[2], 0x20, 12);  // red
    GlobalUnlock(dib);
    GlobalFree(dib);

    HBITMAP bitmap = LoadPictureBitmap(jpeg.c_str());
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm;
    GetObjectW(bitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 8);
    DeleteObject(bitmap);

    // An 8-bit palette BMP: the packed DIB still holds 32-bit rows and no colour table.
    std::string bmp(14 + 40 + 256 * 4 + 4 * 3, '\0');
    // memcpy, because offsets such as 2 and 10 are not aligned for a 32-bit write.
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&bmp[at], &v, 4); };
    bmp[0] = 'B'; bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, 14 + 40 + 256 * 4);
    put32(14, 40); put32(18, 3); put32(22, 3);
    // Planes and bits a pixel are two-byte fields; their upper bytes are already zero.
    bmp[26] = 1; bmp[28] = 8;
    put32(46, 256);
    // A palette entry is blue, green, red and a spare byte, so + 1 gives entry i the green value
    // i.
    for (int i = 0; i < 256; ++i) bmp[54 + i * 4 + 1] = static_cast<char>(i);  // green ramp
    // All pixels, padding included, use entry 200. The green byte read back must then be 200,
    // which shows that the index went through the palette.
    for (size_t i = 14 + 40 + 256 * 4; i < bmp.size(); ++i) bmp[i] = static_cast<char>(200);
    std::wstring bmpPath = folder.write(L"pal.bmp", bmp);
    HGLOBAL palDib = LoadPictureDib(bmpPath.c_str());
    ASSERT_NE(palDib, nullptr);
    EXPECT_EQ(GlobalSize(palDib), 44u + 3 * 3 * 4);
    const unsigned char* palPixel = static_cast<const unsigned char*>(GlobalLock(palDib)) + 44;
    EXPECT_EQ(palPixel[1], 200);
    GlobalUnlock(palDib);
    GlobalFree(palDib);

    // The .jpg ending is not enough: the contents decide, and text gives null from both loaders.
    std::wstring text = folder.write(L"text.jpg", "this is not a picture");
    EXPECT_EQ(LoadPictureDib(text.c_str()), nullptr);
    EXPECT_EQ(LoadPictureBitmap(text.c_str()), nullptr);
    EXPECT_EQ(LoadPictureBitmap(folder.file(L"none.jpg").c_str()), nullptr);
}
