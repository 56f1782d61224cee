/*
 * Parses and builds a tagged container in a single byte buffer. Open or Assign fills the buffer
 * and sets the cursor to 0; the read methods then move forward, checking Remaining before they
 * touch data. Writing appends to the buffer without using the cursor, and Commit passes the whole
 * buffer to the replacing file write. The cursor never passes the end of the buffer, which keeps
 * the subtraction in Remaining from wrapping.
 */
#include "core/storage/tagged_file.h"

#include <algorithm>
#include <cstring>

#include "core/common/date_time.h"
#include "core/common/file_io.h"

TaggedOpen TaggedFile::Open(const wchar_t* path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return TaggedOpen::Missing;
    Assign(std::move(bytes));
    return TaggedOpen::Opened;
}

void TaggedFile::Assign(std::string bytes) {
    bytes_ = std::move(bytes);
    pos_ = 0;
}

bool TaggedFile::ReadBytes(void* data, size_t size) {
    if (size > Remaining()) return false;
    if (size) std::memcpy(data, bytes_.data() + pos_, size);
    pos_ += size;
    return true;
}

bool TaggedFile::ReadHeader(TaggedFileHeader& header) {
    uint8_t raw[TaggedFileHeaderBytes];
    if (!ReadBytes(raw, sizeof raw)) return false;
    header.magic = LoadU32(raw);
    header.version = LoadU32(raw + 4);
    header.kind = LoadU32(raw + 8);
    header.a = LoadU16(raw + 12);
    header.b = LoadU16(raw + 14);
    return true;
}

bool TaggedFile::ReadItem(TaggedItemHeader& item) {
    uint8_t raw[TaggedItemHeaderBytes];
    if (!ReadBytes(raw, sizeof raw)) return false;
    item.type = raw[0];
    item.id = raw[1];
    item.length = LoadI16(raw + 2);
    return true;
}

// The cursor moves by the item's length, not the field's width: length 6 into width 4 copies 4
// bytes and advances 6. With length 2 the last 2 bytes of the field keep their content, so callers
// that want zeros clear it first.
bool TaggedFile::ReadField(void* field, size_t width, int16_t length) {
    if (length <= 0) return true;
    size_t size = static_cast<size_t>(length);
    if (size > Remaining()) {
        // At the end of the data the next ReadItem fails too, so a reading loop stops.
        pos_ = bytes_.size();
        return false;
    }
    std::memcpy(field, bytes_.data() + pos_, std::min(size, width));
    pos_ += size;
    return true;
}

bool TaggedFile::ReadString(int16_t length, std::wstring& text, size_t maxChars) {
    text.clear();
    if (length <= 0) return true;
    size_t chars = static_cast<size_t>(length);
    if (chars * 2 > Remaining()) {
        pos_ = bytes_.size();
        return false;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes_.data() + pos_);
    for (size_t i = 0; i < chars && text.size() < maxChars; ++i) {
        wchar_t c = static_cast<wchar_t>(LoadU16(p + 2 * i));
        if (c == 0) break;
        text.push_back(c);
    }
    // Advances over the full item even when a NUL or maxChars ended the text early: length 5
    // holding "ab" and a NUL still moves 10 bytes.
    pos_ += chars * 2;
    return true;
}

bool TaggedFile::SkipItem(const TaggedItemHeader& item) {
    if (item.length < 0) return true;
    size_t n = static_cast<size_t>(item.length);
    size_t size = item.type == TaggedString ? n * 2 : n;
    if (size > Remaining()) {
        pos_ = bytes_.size();
        return false;
    }
    pos_ += size;
    return true;
}

void TaggedFile::WriteBytes(const void* data, size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
}

void TaggedFile::WriteU8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }

// Low byte first on any machine, matching LoadU16: 0x012C is stored as 2C 01.
void TaggedFile::WriteU16(uint16_t value) {
    WriteU8(static_cast<uint8_t>(value & 0xFF));
    WriteU8(static_cast<uint8_t>(value >> 8));
}

void TaggedFile::WriteU32(uint32_t value) {
    WriteU16(static_cast<uint16_t>(value & 0xFFFF));
    WriteU16(static_cast<uint16_t>(value >> 16));
}

bool TaggedFile::ReadLocalStamp(const TaggedItemHeader& item, LocalStamp& stamp) {
    uint8_t raw[6] = {};
    if (!ReadField(raw, sizeof raw, item.length)) return false;
    stamp = {LoadU16(raw), LoadU16(raw + 2), raw[4], raw[5]};
    return true;
}

void TaggedFile::WriteLocalStampItem(uint8_t id, const LocalStamp& stamp) {
    WriteItem(TaggedRaw, id, 6);
    WriteU16(stamp.year);
    WriteU16(stamp.month);
    WriteU8(stamp.day);
    WriteU8(stamp.hour);
}

void TaggedFile::WriteF32(float value) {
    uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits);
}

void TaggedFile::WriteHeader(const TaggedFileHeader& header) {
    WriteU32(header.magic);
    WriteU32(header.version);
    WriteU32(header.kind);
    WriteU16(header.a);
    WriteU16(header.b);
}

// Writes only the item header; the caller must follow it with data matching the length.
void TaggedFile::WriteItem(uint8_t type, uint8_t id, int16_t length) {
    WriteU8(type);
    WriteU8(id);
    WriteI16(length);
}

void TaggedFile::WriteStringItem(uint8_t id, std::wstring_view text) {
    // With the NUL the length is at most 0x7FFF. One more character would make it negative, which
    // readers take as no data.
    size_t chars = std::min<size_t>(text.size(), 0x7FFE);
    WriteItem(TaggedString, id, static_cast<int16_t>(chars + 1));
    for (size_t i = 0; i < chars; ++i) WriteU16(static_cast<uint16_t>(text[i]));
    WriteU16(0);
}

// Does not add the end item; the caller must have written it.
bool TaggedFile::Commit(const wchar_t* path, const wchar_t* backupPath) const {
    return WriteFileReplacing(path, bytes_.data(), bytes_.size(), backupPath);
}
