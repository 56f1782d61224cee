/*
 * Reads a Go book's content file section by section, into the document's pools or into the flat
 * layout's staging arrays, and reads raw ranges of the content and audio files. A section method
 * hands ReadRecords a callback; ReadRecords opens a BookSectionReader, which seeks the file
 * object's one cursor to the section and steps through the record tags, while the callback
 * consumes the fields. Attach must come first, and SetDocument before a pool reader. The first
 * damage met makes the section reader refuse further records, and its message stays in problem_
 * until it is cleared.
 */
#include "book/gobook/go_book_file.h"

#include <algorithm>
#include <cstring>

#include "book/gobook/go_book_document.h"
#include "book/gobook/go_book_messages.h"
#include "core/common/file_io.h"

namespace {
constexpr size_t CursorChunk = 64 * 1024;
}

// ---- the cursor ----

void BookFileCursor::Reset(HANDLE file, uint64_t size) {
    // A zero buffer length makes the next Read refill, so bytes buffered from an earlier file are
    // not served for the new one.
    file_ = file;
    size_ = size;
    position_ = 0;
    bufferStart_ = 0;
    bufferLength_ = 0;
}

bool BookFileCursor::Seek(uint64_t position) {
    // Only the position moves; the buffer stays, so a short move inside the buffered window costs
    // no system call. The size itself is a valid position, from which Read returns 0.
    position_ = std::min(position, size_);
    return position <= size_;
}

// Copies from the buffered window and refills it when the position leaves it. With a window of
// bytes 0 to 65535, position 65530 and count 10, the first pass copies 6 bytes, the second refills
// at 65536 and copies 4.
size_t BookFileCursor::Read(void* data, size_t count) {
    auto* out = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < count && position_ < size_) {
        if (position_ < bufferStart_ || position_ >= bufferStart_ + bufferLength_) {
            buffer_.resize(CursorChunk);
            LARGE_INTEGER at;
            at.QuadPart = static_cast<LONGLONG>(position_);
            DWORD read = 0;
            // The minimum is taken in 64 bits before the cast, so a remainder above 4 GiB is not
            // cut to a small or zero request.
            DWORD want = static_cast<DWORD>(std::min<uint64_t>(CursorChunk, size_ - position_));
            // The file pointer is set before each fill because ReadContent moves the pointer of
            // the same handle between the cursor's reads.
            if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) || !ReadFile(file_, buffer_.data(), want, &read, nullptr) ||
                read == 0)
                break;
            // The window takes the number of bytes that came, not the number asked for; after a
            // short read the loop refills for the rest.
            bufferStart_ = position_;
            bufferLength_ = read;
        }
        size_t offset = static_cast<size_t>(position_ - bufferStart_);
        size_t n = std::min(count - done, bufferLength_ - offset);
        std::memcpy(out + done, buffer_.data() + offset, n);
        done += n;
        position_ += n;
    }
    return done;
}

bool BookFileCursor::Skip(uint64_t count) {
    // Compares with what remains instead of adding first, since position_ + count could wrap.
    // Position never exceeds size_, so the subtraction cannot wrap either.
    if (count > size_ - position_) {
        position_ = size_;
        return false;
    }
    position_ += count;
    return true;
}

uint64_t BookFileSize(HANDLE file) {
    LARGE_INTEGER size;
    // A missing or unreadable file counts as empty, so the later range checks reject reads of it
    // without a case of their own.
    return file != INVALID_HANDLE_VALUE && GetFileSizeEx(file, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

// ---- the file object ----

void CGoBookFile::Attach(GoBookHeader* header, HANDLE content, HANDLE audio) {
    // The handles are kept but not closed here, and the sizes are taken once, so the caller must
    // attach again if a file grows. The cursor serves the content file only; audio is read by
    // offset.
    header_ = header;
    content_ = content;
    audio_ = audio;
    contentSize_ = BookFileSize(content);
    audioSize_ = BookFileSize(audio);
    cursor_.Reset(content, contentSize_);
}

void CGoBookFile::NoteProblem(const std::wstring& text) {
    if (problem_.empty()) problem_ = text;
}

void CGoBookFile::NoteProblem(int textId, GoBookSection section) { NoteProblem(BookProblemText(textId, section)); }

// On a short read the destination may already be partly filled and the position has moved. A
// length of 0 succeeds, which fields with an empty payload rely on.
bool CGoBookFile::ReadField(void* destination, size_t length) { return cursor_.Read(destination, length) == length; }

namespace {

bool ReadRange(HANDLE file, uint64_t fileSize, uint64_t offset, void* buffer, size_t size) {
    // The offset is tested first so that fileSize - offset cannot wrap. In a file of 100 bytes,
    // offset 90 with size 10 passes and size 11 fails.
    if (file == INVALID_HANDLE_VALUE || offset > fileSize || size > fileSize - offset) return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        DWORD read = 0;
        // ReadFile takes a 32-bit count, so a larger request is split into pieces of at most 1
        // GiB.
        DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        if (!ReadFile(file, out, want, &read, nullptr) || read == 0) return false;
        out += read;
        size -= read;
    }
    return true;
}

}  // namespace

bool CGoBookFile::ReadContent(uint64_t offset, void* buffer, size_t size) {
    // Leaves the sequential cursor's position as it was, so an item can be read between two field
    // reads.
    return ReadRange(content_, contentSize_, offset, buffer, size);
}

bool CGoBookFile::ReadAudio(uint64_t offset, void* buffer, size_t size) {
    return ReadRange(audio_, audioSize_, offset, buffer, size);
}

// With 4-byte record tags, 400 bytes after the section's header hold at most 100 records: a count
// of 80 gives 80, while 150 gives 100 and notes a problem. A zero or negative count is an empty
// section and no problem.
int32_t CGoBookFile::SectionCapacity(GoBookSection section) {
    if (!header_) return 0;
    const uint64_t offset = header_->SectionOffset(section);
    const int32_t count = header_->SectionCount(section);
    if (count <= 0) return 0;
    if (offset + GoBookSectionHeaderBytes > contentSize_) {
        NoteProblem(BookProblemSectionOutside, section);
        return 0;
    }
    const uint64_t fits = (contentSize_ - offset - GoBookSectionHeaderBytes) / GoBookRecordTagBytes;
    // count is positive here, so the unsigned cast keeps its value. The cap of 0xFFFF matches the
    // section's own record count, which Begin reads from 16 bits.
    if (static_cast<uint64_t>(count) > fits || count > 0xFFFF) {
        NoteProblem(BookProblemCountTooLarge, section);
        return static_cast<int32_t>(std::min<uint64_t>(fits, 0xFFFF));
    }
    return count;
}

// ---- reading a section ----

// One field's header and the size of its payload in bytes.
struct BookField {
    uint8_t type = 0, tag = 0;
    // Signed, so that NextField can tell a negative length from a large one.
    int16_t length = 0;
    // At most 32767 * 2 = 65534 bytes, so the doubling for strings cannot overflow.
    uint32_t payload = 0;
};

// Walks the records and fields of one section. Every payload is consumed whole, whatever the
// tag, so that the parse stays in step; a field that does not fit ends the section with a
// problem noted.
class BookSectionReader {
public:
    // The reader moves the file object's shared cursor, so two readers on one file must not be
    // used in turns.
    BookSectionReader(CGoBookFile& file, GoBookSection section) : file_(file), section_(section) {}

    // Seeks to the section and reads its header; false when there is none to read.
    bool Begin() {
        // Needs a header bound by Attach; unlike in SectionCapacity, a null one is not tested for.
        const uint64_t offset = file_.header_->SectionOffset(section_);
        uint8_t head[GoBookSectionHeaderBytes];
        if (offset + GoBookSectionHeaderBytes > file_.contentSize_) return Fail(BookProblemSectionOutside);
        file_.cursor_.Seek(offset);
        if (!file_.ReadField(head, sizeof head)) return Fail(BookProblemSectionCut);
        // This count comes from the section's own header, not from the book header's SectionCount,
        // and so stays within 65535.
        records_ = BookU16(head + 14);
        return true;
    }
    int32_t Records() const { return records_; }

    // Reads record i's tag: false at the section's end (a tag other than a record's, or the
    // file's end). fields gets the record's field count.
    bool NextRecord(int16_t& fields) {
        uint8_t tag[GoBookRecordTagBytes];
        if (failed_) return false;
        // Running out of file here is noted as damage, whereas a complete tag of another type ends
        // the section without a message.
        if (!file_.ReadField(tag, sizeof tag)) return Fail(BookProblemSectionCut);
        if (tag[0] != GoBookRecordType) return false;
        fields = BookI16(tag + 2);
        return true;
    }

    // Reads a field's header; false (problem noted) for a negative length. A payload that runs
    // past the file's end fails where it is read.
    bool NextField(BookField& f) {
        uint8_t head[GoBookFieldHeaderBytes];
        // After a failure nothing more is read, because the cursor no longer stands at a known
        // field boundary.
        if (failed_ || !file_.ReadField(head, sizeof head)) return Fail(BookProblemSectionCut);
        f.type = head[0], f.tag = head[1], f.length = BookI16(head + 2);
        if (f.length < 0) return Fail(BookProblemBadLength);
        // A string's length counts two-byte characters, other types count bytes: length 5 means 10
        // bytes for a string and 5 otherwise.
        f.payload = static_cast<uint32_t>(f.length) * (f.type == GoBookStringType ? 2 : 1);
        return true;
    }

    // Copies the payload's first bytes (at most width) to destination and passes the rest.
    bool Copy(const BookField& f, void* destination, size_t width) {
        // A payload of 6 bytes into a width of 4 copies 4 and passes 2. A payload of 2 leaves the
        // destination's last two bytes as they were, so callers fill in the value they want kept
        // beforehand.
        const size_t n = std::min<size_t>(width, f.payload);
        if (!file_.ReadField(destination, n)) return Fail(BookProblemSectionCut);
        return Pass(f.payload - n);
    }
    // The payload as a number of width bytes (little-endian, zero-extended); fallback for an
    // empty payload.
    bool Number(const BookField& f, size_t width, int64_t fallback, int64_t& value) {
        // Holds eight bytes, so width must not exceed 8.
        uint8_t raw[8] = {};
        if (!Copy(f, raw, width)) return false;
        if (f.payload == 0) {
            value = fallback;
            return true;
        }
        uint64_t v = 0;
        // Goes from the highest byte down: 34 12 gives 0x1234. A single byte FF gives 255, not -1.
        for (size_t i = std::min<size_t>(width, f.payload); i-- > 0;) v = v << 8 | raw[i];
        value = static_cast<int64_t>(v);
        return true;
    }
    bool I32(const BookField& f, int32_t& value) {
        int64_t v;
        // The present value is the fallback, so an empty payload leaves a link at its default of
        // -1.
        if (!Number(f, 4, value, v)) return false;
        // Four bytes of FF become 0xFFFFFFFF and then -1; a shorter payload stays non-negative.
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    // The width follows from the target's type, so widening a member also changes how many payload
    // bytes it takes.
    template <typename T>
    bool Unsigned(const BookField& f, T& value) {
        int64_t v;
        if (!Number(f, sizeof(T), value, v)) return false;
        value = static_cast<T>(v);
        return true;
    }
    // A string of at most maxChars characters with its NUL, kept up to its first NUL. A
    // longer one ends the section.
    bool String(const BookField& f, int maxChars, std::wstring& text) {
        text.clear();
        // The limit is checked before the buffer is sized. The text has been cleared already, so a
        // refused string leaves it empty.
        if (f.payload / 2 > static_cast<uint32_t>(maxChars)) return Fail(BookProblemBadLength);
        buffer_.resize(f.payload / 2 + 1);
        // Reads whole characters only. A field of another type can have an odd payload: 7 bytes
        // give 3 characters, and the last byte is passed below to stay in step.
        if (!file_.ReadField(buffer_.data(), f.payload / 2 * 2)) return Fail(BookProblemSectionCut);
        buffer_[f.payload / 2] = 0;
        text.assign(buffer_.data());
        return Pass(f.payload % 2);
    }
    bool Skip(const BookField& f) { return Pass(f.payload); }

    bool Failed() const { return failed_; }

private:
    // Moves the cursor without reading, so a long unwanted payload costs no copy.
    bool Pass(uint64_t n) { return file_.cursor_.Skip(n) || Fail(BookProblemSectionCut); }
    // Returns false so that callers can return its result directly. The flag is never reset;
    // reading on takes a new reader.
    bool Fail(int textId) {
        failed_ = true;
        file_.NoteProblem(textId, section_);
        return false;
    }

    CGoBookFile& file_;
    GoBookSection section_;
    int32_t records_ = 0;
    bool failed_ = false;
    std::vector<wchar_t> buffer_;
};

namespace {

// Reads the fields of one pool record into its byte image by the section's tag table:
// table[tag] = {position, width}; a width of 0 skips the field.
struct TagPlace {
    // Byte-sized positions limit the table to the first 256 bytes of an image.
    uint8_t position, width;
};

// The special hook is tried first. It returns true when it has consumed the payload itself and
// false to leave the field to the table; in that case it must not have moved the cursor.
template <size_t N>
bool ReadImageFields(BookSectionReader& reader, int16_t fields, uint8_t* image, const TagPlace (&table)[N],
                     bool (*special)(BookSectionReader&, const BookField&, uint8_t*) = nullptr) {
    for (int16_t k = 0; k < fields; ++k) {
        BookField f;
        if (!reader.NextField(f)) return false;
        if (special && special(reader, f, image)) {
            // The hook's true says only that the field was handled, so success has to be asked of
            // the reader.
            if (reader.Failed()) return false;
            continue;
        }
        // The tag is a byte from the file, so it is tested against the table's size; a tag past
        // the table is skipped like one of width 0.
        const TagPlace place = f.tag < N ? table[f.tag] : TagPlace{0, 0};
        // Copy stops at the table's width, which keeps an overlong payload out of the neighbouring
        // bytes.
        if (!(place.width ? reader.Copy(f, image + place.position, place.width) : reader.Skip(f))) return false;
    }
    return true;
}

// Runs read(reader, i, fields) for each record of the section; the records read.
template <typename ReadRecord>
int32_t ReadRecords(CGoBookFile& file, GoBookSection section, int32_t limit, ReadRecord read) {
    // The callback gets the counter by reference because it decides which records count. It must
    // consume the record's fields whole before returning true, or the next tag is read from the
    // wrong place.
    BookSectionReader reader(file, section);
    if (!reader.Begin()) return 0;
    int32_t count = 0;
    int16_t fields = 0;
    // The limit is tested before NextRecord, so no tag is consumed for a record that would have no
    // slot.
    for (int32_t i = 0; i < reader.Records() && i < limit && reader.NextRecord(fields); ++i)
        if (!read(reader, i, fields, count)) break;
    return count;
}

// Indexed by tag: tag 1 fills bytes 0 to 15, tag 2 bytes 16 to 23, tags 10 to 13 one byte each
// from 24, and tags 14 to 17 two bytes each from 28, so tag 15 lands in bytes 30 and 31.
constexpr TagPlace IndexTags[] = {{0, 0},  {0, 16}, {16, 8}, {0, 0},  {0, 0},  {0, 0},  {0, 0},
                                  {0, 0},  {0, 0},  {0, 0},  {24, 1}, {25, 1}, {26, 1}, {27, 1},
                                  {28, 2}, {30, 2}, {32, 2}, {34, 2}};
// Tags 8 and 10 are the text's size and offset, 9 and 11 the audio's, at the positions the flat
// conversion also writes. Tag 12 is out of position order and fills bytes 12 and 13.
constexpr TagPlace DescTextTags[] = {{0, 0},  {0, 4},  {4, 2},  {0, 0},  {6, 2},  {9, 1}, {10, 2},
                                     {14, 2}, {16, 4}, {20, 4}, {24, 4}, {28, 4}, {12, 2}};
// Tags 7 and 8 are the diagram's size and offset; both positions must agree with ConvertKifuLink.
constexpr TagPlace KifuTags[] = {{0, 0}, {0, 4}, {4, 2}, {0, 0}, {0, 0}, {6, 1}, {7, 1}, {8, 4}, {12, 4}, {16, 4}};
// Tags 4 and 5 are the picture's size and offset, at the positions the flat conversion uses.
constexpr TagPlace ImageTags[] = {{0, 0}, {0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 4}};

}  // namespace

int32_t CGoBookFile::ReadIndexSection() {
    CGoBookNewFunctions& doc = *document_;
    return ReadRecords(*this, GoBookSection::Index, 0xFFFF, [&](BookSectionReader& reader, int32_t i, int16_t fields, int32_t& count) {
        GoBookIndexEntry* e = doc.GetOrCreateIndexEntry(i);
        if (!e) return true;
        // A record without fields holds no entry, but its number is still used up, so the records
        // after it keep theirs.
        if (fields == 0) {
            doc.FreeIndexEntry(e);
            return true;
        }
        // Counted before its fields are read, so a record damaged halfway is kept and counted.
        ++count;
        // A lambda, so that each early exit still reaches the line below that sets the entry's own
        // id.
        auto readFields = [&] {
            for (int16_t k = 0; k < fields; ++k) {
                BookField f;
                if (!reader.NextField(f)) return false;
                // The three strings live outside the byte image and cannot go through the tag
                // table.
                if (f.tag >= 18 && f.tag <= 20) {
                    std::wstring& text = f.tag == 18 ? e->title : f.tag == 19 ? e->text2 : e->text3;
                    if (!reader.String(f, GoBookMaxStringChars, text)) return false;
                    continue;
                }
                const TagPlace place = f.tag < std::size(IndexTags) ? IndexTags[f.tag] : TagPlace{0, 0};
                if (!(place.width ? reader.Copy(f, e->image + place.position, place.width) : reader.Skip(f))) return false;
            }
            return true;
        };
        const bool ok = readFields();
        // The record's number is its id, also when the record is damaged: a different own id
        // from the file would give the entry a slot it does not hold.
        e->SetLink(GoBookIndexEntry::Own, i);
        return ok;
    });
}

namespace {

// Reads a section of pages, kifu or image records into the document's pool by the section's
// tag table. The record's number is its id, whatever own id the file gives it.
template <typename Record, size_t N>
int32_t ReadPoolSection(CGoBookFile& file, CGoBookNewFunctions& doc, GoBookSection section,
                        Record* (CGoBookNewFunctions::*make)(int32_t), void (CGoBookNewFunctions::*release)(Record*),
                        const TagPlace (&table)[N], bool (*special)(BookSectionReader&, const BookField&, uint8_t*) = nullptr) {
    // The make and release methods come in as member pointers, so pages, kifu and images share one
    // body and differ only in record type and table.
    return ReadRecords(file, section, 0xFFFF, [&](BookSectionReader& reader, int32_t i, int16_t fields, int32_t& count) {
        Record* r = (doc.*make)(i);
        if (fields == 0) {
            (doc.*release)(r);
            return true;
        }
        ++count;
        // The result is held back until SetId has run, because the fields may overwrite the id
        // bytes and a damaged record needs its number too.
        const bool ok = ReadImageFields(reader, fields, r->image, table, special);
        r->SetId(i);
        return ok;
    });
}

// A one-byte flags field of a page clears the flags' high byte too.
bool PageFlags(BookSectionReader&, const BookField& f, uint8_t* image) {
    // Tag 4 maps to bytes 6 and 7, but Copy would write only byte 6 from a one-byte payload. Flags
    // of 0x0100 with a payload of 03 thus become 0x0003 instead of 0x0103. Returning false lets
    // the table copy the low byte.
    if (f.tag == 4 && f.payload == 1) image[7] = 0;
    return false;
}

}  // namespace

int32_t CGoBookFile::ReadDescTextSection() {
    // Only pages pass a hook; kifu and image records go by their tables alone.
    return ReadPoolSection(*this, *document_, GoBookSection::DescText, &CGoBookNewFunctions::GetOrCreateDescTextRecord,
                           &CGoBookNewFunctions::FreeDescTextRecord, DescTextTags, PageFlags);
}

int32_t CGoBookFile::ReadKifuSection() {
    return ReadPoolSection(*this, *document_, GoBookSection::Kifu, &CGoBookNewFunctions::GetOrCreateKifuRecord,
                           &CGoBookNewFunctions::FreeKifuRecord, KifuTags);
}

int32_t CGoBookFile::ReadImageSection() {
    return ReadPoolSection(*this, *document_, GoBookSection::Image, &CGoBookNewFunctions::GetOrCreateImageRecord,
                           &CGoBookNewFunctions::FreeImageRecord, ImageTags);
}

int32_t CGoBookFile::ReadAppendixKeySection() {
    std::vector<GoBookAppendixKey>& keys = document_->appendixKeys;
    // Emptied first because keys are appended, not placed by number; each record adds one, so a
    // key's index equals its record's number.
    keys.clear();
    return ReadRecords(*this, GoBookSection::AppendixKey, 0xFFFF, [&](BookSectionReader& reader, int32_t, int16_t fields, int32_t& count) {
        // The reference stays valid only because nothing is appended while this record's fields
        // are read.
        GoBookAppendixKey& key = keys.emplace_back();
        ++count;   // every record counts, also one without fields
        for (int16_t k = 0; k < fields; ++k) {
            BookField f;
            if (!reader.NextField(f)) return false;
            bool ok = f.tag == 1   ? reader.Unsigned(f, key.a)
                      : f.tag == 2 ? reader.String(f, GoBookMaxAppendixStringChars, key.text)
                      : f.tag == 3 ? reader.Unsigned(f, key.b)
                                   : reader.Skip(f);
            if (!ok) return false;
        }
        return true;
    });
}

// ---- flat readers ----

namespace {

// Reads the fields of one flat record with read(field) for each; false at a damaged field.
template <typename ReadField>
bool ReadFlatFields(BookSectionReader& reader, int16_t fields, ReadField read) {
    for (int16_t k = 0; k < fields; ++k) {
        BookField f;
        if (!reader.NextField(f) || !read(f)) return false;
    }
    return true;
}

// Runs a flat reader: each record with fields fills its slot of records, numbered.
template <typename Record, typename ReadField>
int32_t ReadFlat(CGoBookFile& file, GoBookSection section, std::vector<Record>& records, ReadField read) {
    // The array's size is the limit, so the caller must size it first; an empty array reads no
    // records.
    return ReadRecords(file, section, static_cast<int32_t>(records.size()),
                       [&](BookSectionReader& reader, int32_t i, int16_t fields, int32_t& count) {
                           Record& r = records[static_cast<size_t>(i)];
                           // Clears what an earlier read left and restores the -1 links. Slots
                           // past the last record read are not touched.
                           r = Record{};
                           if (fields == 0) return true;
                           // Set before the fields are read, so a damaged record remains usable
                           // with its defaults for whatever was not reached.
                           r.present = true;
                           r.number = i;
                           ++count;
                           return ReadFlatFields(reader, fields, [&](const BookField& f) { return read(reader, f, r); });
                       });
}

// A flat title: an empty payload leaves it empty.
bool FlatTitle(BookSectionReader& reader, const BookField& f, std::wstring& title) {
    return reader.String(f, GoBookMaxStringChars, title);
}

}  // namespace

int32_t CGoBookFile::ReadFlatIndexInfo(std::vector<FlatIndexInfo>& records) {
    return ReadFlat(*this, GoBookSection::Index, records, [](BookSectionReader& reader, const BookField& f, FlatIndexInfo& r) {
        // Starts with the present values, so a one-byte payload changes kind and leaves level
        // alone.
        uint8_t pair[2] = {r.kind, r.level};
        switch (f.tag) {
            case 2:
                if (!reader.Copy(f, pair, 2)) return false;
                r.kind = pair[0], r.level = pair[1];
                return true;
            case 4: return FlatTitle(reader, f, r.title);
            case 6: return reader.Unsigned(f, r.descCount);
            case 7: return reader.I32(f, r.descText);
            case 8: return reader.I32(f, r.firstDesc);
            case 9: return reader.I32(f, r.audio);
            case 10: return reader.Unsigned(f, r.audioLength);
            case 11: return reader.I32(f, r.image);
            default: return reader.Skip(f);
        }
    });
}

int32_t CGoBookFile::ReadFlatDescInfo(std::vector<FlatDescInfo>& records) {
    return ReadFlat(*this, GoBookSection::Desc, records, [](BookSectionReader& reader, const BookField& f, FlatDescInfo& r) {
        // Kept in the order of the file's bytes: byte13 first, then displayFlags.
        uint8_t pair[2] = {r.byte13, r.displayFlags};
        switch (f.tag) {
            case 1: return reader.I32(f, r.next);
            case 2: return FlatTitle(reader, f, r.title);
            case 3: return reader.I32(f, r.descText);
            // Both halves arrive as one number: 05 00 02 00 gives 0x00020005, kifu record 5 with
            // sequence number 2. A two-byte payload leaves the high half 0.
            case 4: return reader.Unsigned(f, r.kifuLink);
            case 5:
                if (!reader.Copy(f, pair, 2)) return false;
                r.byte13 = pair[0], r.displayFlags = pair[1];
                return true;
            case 6: return reader.Unsigned(f, r.word14);
            case 7: return reader.Unsigned(f, r.word16);
            case 9: return reader.I32(f, r.audio);
            case 10: return reader.Unsigned(f, r.audioLength);
            case 12: return reader.I32(f, r.firstChild);
            default: return reader.Skip(f);
        }
    });
}

int32_t CGoBookFile::ReadFlatItems(GoBookSection section, std::vector<FlatItemInfo>& records) {
    return ReadFlat(*this, section, records, [](BookSectionReader& reader, const BookField& f, FlatItemInfo& r) {
        return f.tag == 1 ? reader.Unsigned(f, r.size) : f.tag == 2 ? reader.Unsigned(f, r.offset) : reader.Skip(f);
    });
}

int32_t CGoBookFile::ReadFlatKifuInfo(std::vector<FlatKifuInfo>& records) {
    return ReadFlat(*this, GoBookSection::Kifu, records, [](BookSectionReader& reader, const BookField& f, FlatKifuInfo& r) {
        // Zeroed, so a payload of two bytes or fewer gives a diagram kind of 0.
        uint8_t words[4] = {};
        switch (f.tag) {
            case 1: return reader.Unsigned(f, r.size);
            case 2: return reader.Unsigned(f, r.offset);
            case 3:
                if (!reader.Copy(f, words, 4)) return false;
                r.diagramKind = words[2];   // the low byte of the second word
                return true;
            default: return reader.Skip(f);
        }
    });
}

bool WriteBufferToFile(const wchar_t* path, const void* buffer, size_t size) {
    return WriteFileReplacing(path, buffer, size);
}
