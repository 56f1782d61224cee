// The nodes of a Go-book document: contents entries, pages of text (descText records), kifu
// records and image records, each with the fixed byte image that a section's fields fill,
// linked by 24-bit node ids.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "book/gobook/go_book_format.h"

// A node id: 24 bits stored as a u16 low part and a u8 high part, read as a signed value
// ((high << 16) | low, bits 24-31 set when the high part is 0x80 or more). -1 is none; a
// content link of -2 - n names picture n, and in a flat-layout book a page's next link of
// -2 - n names audio record n and ends the chain. "None" is decided by the whole value: the
// high part alone is 0xFF for -2 ... -65537 too, and so for the first pictures' links.
constexpr int32_t NoNode = -1;
constexpr int32_t MakeNodeId(uint16_t low, uint8_t high) {
    return static_cast<int32_t>((static_cast<uint32_t>(high) << 16 | low) << 8) >> 8;
}
inline void StoreNodeId(uint8_t* low, uint8_t* high, int32_t id) {
    PutBookU16(low, static_cast<uint16_t>(id & 0xFFFF));
    *high = static_cast<uint8_t>((id >> 16) & 0xFF);
}
// The content link of picture n, and the picture a content link names (-1 for none).
constexpr int32_t PictureLink(int32_t n) { return -2 - n; }
constexpr int32_t PictureOfLink(int32_t link) { return link <= -2 ? -2 - link : -1; }

// One contents entry. Its stored image is the 36 bytes that the index section's fields
// fill: the eight links' low parts (0-15) and high parts (16-23), kind, level, display flags,
// flags, three words and the start move. (One account of the format calls the image 52
// bytes; nothing is ever stored past byte 35, so 36 are kept.)
struct GoBookIndexEntry {
    static constexpr int ImageBytes = 36;
    enum Link { Own, Parent, NextSibling, FirstChild, FirstPage, Content, Reference, Comparison };

    uint8_t image[ImageBytes] = {};
    std::wstring title, text2, text3;
    void* treeItem = nullptr;   // the contents tree's item, none until the tree is built
    mutable uint32_t walkMark = 0;   // the document's walks mark the entries they have passed

    int32_t LinkAt(Link k) const { return MakeNodeId(BookU16(image + 2 * k), image[16 + k]); }
    void SetLink(Link k, int32_t id) { StoreNodeId(image + 2 * k, image + 16 + k, id); }
    int32_t Id() const { return LinkAt(Own); }
    uint8_t Kind() const { return image[24]; }
    uint8_t Level() const { return image[25]; }
    uint8_t DisplayFlags() const { return image[26]; }
    uint8_t Flags() const { return image[27]; }   // byte13
    bool IsQuestion() const { return (Flags() & GoBookQuestionFlag) != 0; }
    bool IsReferenceEntry() const { return LinkAt(Reference) >= 0; }
    int16_t EndMove() const { return BookI16(image + 28); }          // word14
    uint16_t SequenceNumber() const { return BookU16(image + 30); }  // word15
    uint16_t NumberingStart() const { return BookU16(image + 32); }  // word16
    uint16_t InitialMove() const { return BookU16(image + 34); }     // the start move
    const std::wstring& SecondTitle() const { return text2; }
};

// One page of an entry's text with its optional audio; an entry's pages are chained through
// their next links.
struct GoBookDescTextRecord {
    static constexpr int ImageBytes = 32;
    uint8_t image[ImageBytes] = {};
    mutable uint32_t walkMark = 0;

    int32_t Id() const { return MakeNodeId(BookU16(image), image[4]); }
    int32_t Next() const { return MakeNodeId(BookU16(image + 2), image[5]); }
    void SetId(int32_t id) { StoreNodeId(image, image + 4, id); }
    void SetNext(int32_t id) { StoreNodeId(image + 2, image + 5, id); }
    uint16_t Flags() const { return BookU16(image + 6); }
    uint8_t MoveCount() const { return image[9]; }
    uint16_t MoveField() const { return BookU16(image + 10); }
    uint16_t SequenceNumber() const { return BookU16(image + 12); }
    uint16_t AudioLength() const { return BookU16(image + 14); }   // tenths of a second
    uint32_t TextSize() const { return BookU32(image + 16); }      // bytes, with the closing NUL
    uint32_t AudioSize() const { return BookU32(image + 20); }
    uint32_t TextOffset() const { return BookU32(image + 24); }
    uint32_t AudioOffset() const { return BookU32(image + 28); }
};

// A diagram: a kifu item in the data area and the entry that owns it.
struct GoBookKifuRecord {
    static constexpr int ImageBytes = 20;
    uint8_t image[ImageBytes] = {};

    int32_t Id() const { return MakeNodeId(BookU16(image), image[4]); }
    int32_t Owner() const { return MakeNodeId(BookU16(image + 2), image[5]); }
    void SetId(int32_t id) { StoreNodeId(image, image + 4, id); }
    uint8_t DiagramKind() const { return image[6]; }
    uint8_t Byte7() const { return image[7]; }
    uint32_t Size() const { return BookU32(image + 8); }
    uint32_t Offset() const { return BookU32(image + 12); }
    uint32_t Number() const { return BookU32(image + 16); }
};

// A picture in the data area.
struct GoBookImageRecord {
    static constexpr int ImageBytes = 16;
    uint8_t image[ImageBytes] = {};

    int32_t Id() const { return static_cast<int32_t>(BookU32(image)); }
    void SetId(int32_t id) { PutBookU32(image, static_cast<uint32_t>(id)); }
    uint16_t Format() const { return BookU16(image + 4); }
    uint16_t Word6() const { return BookU16(image + 6); }
    uint32_t Size() const { return BookU32(image + 8) & GoBookImageSizeMask; }
    uint32_t Offset() const { return BookU32(image + 12); }
};

// One record of the appendixKey section.
struct GoBookAppendixKey {
    uint16_t a = 0;
    std::wstring text;
    uint16_t b = 0;
};
