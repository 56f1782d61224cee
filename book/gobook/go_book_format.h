// The Go-book files as they lie on disk: the 512-byte header of the content file (GOBOOK),
// its sections of tagged records, and the values the program gives meanings to. The choices
// the files leave open (data type codes, which stored fields hold the end move and the other
// named values, units, the diagram-kind markers, identifiers) are written once, in the header
// of the book writer tools/gobook/make_book.py; this file names them for the reader. All
// numbers are little-endian, strings UTF-16LE.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

constexpr uint32_t GoBookFlatMagic = 0x18273641;   // fixed-width records, converted on load
constexpr uint32_t GoBookPoolMagic = 0x18273642;   // records map onto the document's pools
constexpr int GoBookHeaderBytes = 512;
constexpr int GoBookSectionHeaderBytes = 16;
constexpr int GoBookRecordTagBytes = 4;
constexpr int GoBookFieldHeaderBytes = 4;
constexpr uint8_t GoBookRecordType = 10;   // any other record type ends a section
constexpr uint8_t GoBookStringType = 7;    // a field whose length counts UTF-16 characters
constexpr int GoBookMaxStringChars = 1024;          // with the NUL
constexpr int GoBookMaxAppendixStringChars = 256;

// Field data types that the writer uses for numbers; the reader takes every payload by its
// length and so never looks at them.
enum GoBookDataType : uint8_t {
    GoBookBytes = 1, GoBookShorts = 2, GoBookLongs = 4, GoBookFloat = 6, GoBookString = 7, GoBookRaw = 8,
};

// The sections, in the order a book is loaded.
enum class GoBookSection { Index, Desc, DescText, Kifu, Image, AppendixKey, Audio };
constexpr int GoBookSectionCount = 7;

// Values of the index entry's stored fields that the viewer uses by name.
constexpr uint8_t GoBookQuestionFlag = 0x08;   // flags byte (byte13): the entry is a question
constexpr uint8_t GoBookAutoReplayFlag = 0x01; // display flags: replay the record on opening

// Diagram kinds, the same bits in a kifu record's byte 6 and a kifu item's game-entry tag.
enum GoBookDiagramKind : uint8_t { DiagramReference = 1, DiagramJoseki = 2, DiagramFuseki = 4 };

// Picture formats of an image record: 0 a whole BMP file, otherwise a compressed picture.
enum GoBookImageFormat : uint16_t { ImageBmp = 0, ImageJpeg = 1, ImagePng = 2 };
// An image record's size holds the byte size in its low 30 bits; the top two are flags.
constexpr uint32_t GoBookImageSizeMask = 0x3FFFFFFF;

// Book ids above this are not given to books (the pattern search adds 1000 to a book's id).
constexpr uint32_t GoBookMaxBookId = 64535;

// True for an identifier the program may use as a file and folder name: 1-15 characters of
// A-Z, a-z, 0-9, '_' and '-'.
bool IsValidBookIdentifier(std::wstring_view identifier);

// Little-endian loads and stores on byte images.
inline uint16_t BookU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t BookI16(const uint8_t* p) { return static_cast<int16_t>(BookU16(p)); }
inline uint32_t BookU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutBookU16(uint8_t* p, uint16_t v) { p[0] = v & 0xFF, p[1] = v >> 8; }
inline void PutBookU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The first 512 bytes of a content file, kept whole as read; the fields the program reads
// are reached through the accessors. After a section has been read, its count holds the
// number of records read, not the file's value.
struct GoBookHeader {
    uint8_t bytes[GoBookHeaderBytes] = {};

    uint32_t Magic() const { return BookU32(bytes); }
    bool IsFlat() const { return Magic() == GoBookFlatMagic; }
    bool HasBookMagic() const { return Magic() == GoBookFlatMagic || Magic() == GoBookPoolMagic; }
    // The identifier (base name of the book's files and folder) and the title, up to their
    // first NUL or the end of their fields.
    std::wstring Identifier() const { return Text(4, 16); }
    std::wstring Title() const { return Text(36, 102); }
    uint32_t SectionOffset(GoBookSection s) const { return BookU32(bytes + SectionAt(s)); }
    int32_t SectionCount(GoBookSection s) const { return static_cast<int32_t>(BookU32(bytes + SectionAt(s) + 4)); }
    void SetSectionCount(GoBookSection s, int32_t n) { PutBookU32(bytes + SectionAt(s) + 4, static_cast<uint32_t>(n)); }
    uint32_t BookId() const { return BookU32(bytes + 292); }
    // Bytes 296-299: not 0 when the book holds joseki, fuseki or reference diagrams; reserved.
    const uint8_t* DiagramKinds() const { return bytes + 296; }
    // (year << 16) | (month << 8) | day, written when the book is installed.
    uint32_t InstallDate() const { return BookU32(bytes + 304); }
    bool RotationAllowed() const { return bytes[308] != 0; }
    uint16_t Edition() const { return BookU16(bytes + 312); }
    // 2 in a header copied into an installer marks a book supplied with the program.
    uint16_t SuppliedMarker() const { return BookU16(bytes + 324); }
    uint32_t DataBase() const { return BookU32(bytes + 344); }

    static int SectionAt(GoBookSection s) {
        constexpr int at[GoBookSectionCount] = {244, 252, 260, 268, 276, 316, 284};
        return at[static_cast<int>(s)];
    }

private:
    std::wstring Text(int offset, int chars) const {
        std::wstring text;
        for (int i = 0; i < chars; ++i) {
            wchar_t c = static_cast<wchar_t>(BookU16(bytes + offset + 2 * i));
            if (!c) break;
            text += c;
        }
        return text;
    }
};
