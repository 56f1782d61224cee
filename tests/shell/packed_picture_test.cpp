// The packed board picture gives back exactly the pixels it was made from, whatever the number
// of colours in a row, for the whole picture and for any part of it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "resources/resource.h"
#include "shell/board/packed_picture.h"
#include "shell/board/picture_loading.h"

namespace {

// Rows with few colours, exactly 256, one more than fits (kept as pixels), and all different.
std::vector<uint32_t> MakePixels(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int kinds[] = {7, 256, 257, 1 << 20};
            const uint32_t colour = static_cast<uint32_t>((3 * x + y) % kinds[y % 4]);
            pixels[static_cast<size_t>(y) * width + x] = colour * 0x01010101u ^ static_cast<uint32_t>(y % 4) << 24;
        }
    return pixels;
}

PackedPicture Pack(const std::vector<uint32_t>& pixels, int width, int height) {
    PackedPicture picture;
    picture.Start(width, height);
    for (int y = 0; y < height; ++y) picture.AddRow(pixels.data() + static_cast<size_t>(y) * width);
    EXPECT_TRUE(picture.Finish());
    return picture;
}

}  // namespace

TEST(PackedPicture, UnpacksExactlyWhatWasAdded) {
    struct Case {
        int width, height;
        RECT part;  // may reach outside the picture
    } cases[] = {{300, 8, {0, 0, 300, 8}},   {300, 8, {17, 3, 260, 7}}, {300, 8, {-20, -5, 40, 2}},
                 {300, 8, {280, 6, 400, 20}}, {1, 1, {0, 0, 1, 1}},     {257, 4, {256, 0, 257, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " part " << c.part.left << ","
                                        << c.part.top << "-" << c.part.right << "," << c.part.bottom);
        const std::vector<uint32_t> pixels = MakePixels(c.width, c.height);
        const PackedPicture picture = Pack(pixels, c.width, c.height);
        ASSERT_FALSE(picture.Empty());
        const uint32_t untouched = 0xDEADBEEF;
        std::vector<uint32_t> out(pixels.size(), untouched);
        picture.Unpack(c.part.left, c.part.top, c.part.right, c.part.bottom, out.data(), static_cast<size_t>(c.width));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool inside = x >= c.part.left && x < c.part.right && y >= c.part.top && y < c.part.bottom;
                const size_t i = static_cast<size_t>(y) * c.width + x;
                ASSERT_EQ(out[i], inside ? pixels[i] : untouched) << x << "," << y;
            }
    }
}

// A picture missing rows is not usable; one that is usable unpacks into a DIB section.
TEST(PackedPicture, OnlyACompletePictureIsUsable) {
    PackedPicture picture;
    picture.Start(4, 3);
    const uint32_t row[4] = {1, 2, 3, 4};
    picture.AddRow(row);
    picture.AddRow(row);
    EXPECT_FALSE(picture.Finish());
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.MakeDib(), nullptr);
    std::vector<uint32_t> out(12, 9);
    picture.Unpack(0, 0, 4, 3, out.data(), 4);
    EXPECT_EQ(out, std::vector<uint32_t>(12, 9));

    picture.Start(4, 1);
    picture.AddRow(row);
    picture.AddRow(row);  // one too many: ignored
    ASSERT_TRUE(picture.Finish());
    HBITMAP dib = picture.MakeDib();
    ASSERT_NE(dib, nullptr);
    DIBSECTION section = {};
    ASSERT_EQ(GetObjectW(dib, sizeof(section), &section), static_cast<int>(sizeof(section)));
    const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 4), std::vector<uint32_t>(row, row + 4));
    DeleteObject(dib);
}

// The shipped board pictures keep less than two fifths of their 32-bit size: they are why the
// picture is packed at all.
TEST(PackedPicture, BoardPicturesPackSmall) {
    for (int id : {IDB_BOARD19_LARGE, IDB_BOARD13_LARGE, IDB_BOARD19, IDB_BOARD13}) {
        SCOPED_TRACE(id);
        const PackedPicture picture = LoadPackedPngResource(id);
        ASSERT_FALSE(picture.Empty());
        const size_t unpacked = 4 * static_cast<size_t>(picture.Width()) * picture.Height();
        EXPECT_LT(picture.Bytes(), unpacked * 2 / 5) << picture.Bytes();
    }
}
