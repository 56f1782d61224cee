// The tagged-record container that every library and settings file is written in: a 16-byte
// header followed by a flat stream of items, each a 4-byte item header and its data. Files are
// read whole into memory and parsed with a cursor; they are built in memory and written whole
// through the replacing write, so a failed write never damages the file that was there.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct LocalStamp;

constexpr uint32_t TaggedFileMagic = 0x81726354;
constexpr uint16_t TaggedFileVersion = 1;
constexpr size_t TaggedFileHeaderBytes = 16;
constexpr size_t TaggedItemHeaderBytes = 4;

// Low 16 bits of a header's kind field; the high 16 bits are a sub-kind.
enum TaggedFileKind : uint16_t {
    TaggedKindSettings = 0,
    TaggedKindGroupList = 1,
    TaggedKindMemberList = 2,
    TaggedKindGame = 3,       // sub-kind 12: a game-list page, 13: a game file
    TaggedKindSearchKeys = 4,
    TaggedKindResultGroups = 5,
    TaggedKindResultList = 15,
    TaggedKindCloudData = 20,
    TaggedKindCloudTime = 21,
};

enum TaggedItemType : uint8_t {
    TaggedBytes = 1,        // unsigned bytes; length in bytes
    TaggedShorts = 2,       // 16-bit values; length in bytes
    TaggedShort = 3,        // one 16-bit value
    TaggedLongs = 4,        // 32-bit values; length in bytes
    TaggedFloat = 6,        // one IEEE single
    TaggedString = 7,       // UTF-16 with its NUL; length in characters, 0 = no string
    TaggedRaw = 8,          // raw bytes; length 0 is a bare marker
    TaggedSubRecord = 9,    // length = field items that follow; 0 = empty slot
    TaggedRecord = 10,      // length = field items that follow; 0 = empty slot
    TaggedNode = 11,        // tree node of a game file
    TaggedEndOfNode = 0xFE,
    TaggedEnd = 0xFF,
};

struct TaggedFileHeader {
    uint32_t magic = TaggedFileMagic;
    uint32_t version = TaggedFileVersion;
    uint32_t kind = 0;   // low 16 bits TaggedFileKind, high 16 bits sub-kind
    uint16_t a = 0;      // per kind: a record size or a flag
    uint16_t b = 0;      // per kind: as a rule the number of records
};

struct TaggedItemHeader {
    uint8_t type = 0;
    uint8_t id = 0;      // field number; slot index for records; depth for tree nodes
    int16_t length = 0;  // unit depends on the type
};

// How an attempt to open a data file ended.
enum class TaggedOpen { Missing, Opened };

// One container file, read or built in memory.
class TaggedFile {
public:
    TaggedFile() = default;
    // Reads the file at path whole (shared read); Missing when it does not exist or cannot be
    // read, which callers treat as "no file" without a message.
    TaggedOpen Open(const wchar_t* path);
    // Parses from bytes held by the caller (used by tests and by Open).
    void Assign(std::string bytes);

    // --- reading; every read fails (false) rather than running past the end of the data ---
    // Reads the 16-byte header; false when fewer than 16 bytes remain.
    bool ReadHeader(TaggedFileHeader& header);
    // Reads a 4-byte item header; false when fewer than 4 bytes remain.
    bool ReadItem(TaggedItemHeader& item);
    // Reads exactly size bytes; false (and nothing read) when fewer remain.
    bool ReadBytes(void* data, size_t size);
    // Reads an item's data of length bytes into a field of width bytes: the first
    // min(length, width) bytes fill the field, any excess is discarded. A negative length reads
    // nothing. False when the data runs past the end.
    bool ReadField(void* field, size_t width, int16_t length);
    // Reads a string item of length characters (NUL included) into text, keeping at most
    // maxChars characters before the first NUL. False when the data runs past the end.
    bool ReadString(int16_t length, std::wstring& text, size_t maxChars);
    // Reads a date item's data (6 bytes: year and month u16, day and hour u8) into stamp; a
    // shorter item leaves the missing bytes 0. False when the data runs past the end.
    bool ReadLocalStamp(const TaggedItemHeader& item, LocalStamp& stamp);
    // Skips the data of an item whose id the reader does not know, by the container's rule:
    // n <= 4 and not a string: n bytes; a string: 2n bytes; otherwise n bytes; negative n:
    // nothing. False when the data runs past the end (the cursor then stands at the end).
    bool SkipItem(const TaggedItemHeader& item);
    size_t Remaining() const { return bytes_.size() - pos_; }
    size_t Position() const { return pos_; }

    // --- writing ---
    void WriteHeader(const TaggedFileHeader& header);
    void WriteItem(uint8_t type, uint8_t id, int16_t length);
    void WriteBytes(const void* data, size_t size);
    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteI16(int16_t value) { WriteU16(static_cast<uint16_t>(value)); }
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteF32(float value);
    // A date item: header {TaggedRaw, id, 6} and the stamp's 6 bytes.
    void WriteLocalStampItem(uint8_t id, const LocalStamp& stamp);
    // A string item: header {7, id, characters + 1} and the text with its NUL.
    void WriteStringItem(uint8_t id, std::wstring_view text);
    // The end item {0xFF, 0, 0}.
    void WriteEnd() { WriteItem(TaggedEnd, 0, 0); }
    // Writes the built bytes as the file at path (see WriteFileReplacing); false on failure,
    // in which case the old file is left as it was.
    bool Commit(const wchar_t* path, const wchar_t* backupPath = nullptr) const;

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    size_t pos_ = 0;
};

// Little-endian decoding of bytes taken from a file.
inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t LoadI16(const uint8_t* p) { return static_cast<int16_t>(LoadU16(p)); }
inline uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t LoadI32(const uint8_t* p) { return static_cast<int32_t>(LoadU32(p)); }
