// The file object of a Go-book document: the content file (GOBOOK) and the audio file
// (GOADIO) of one book, the readers of the content file's sections into the document's pools
// or the flat layout's staging arrays, and the reads of items from the data area. Every
// length a file states is bounded by its buffer, the field's declared size and the file's
// end; a damaged section ends where the damage is, keeps the records read before it and
// leaves a message in Problem().
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "book/gobook/go_book_flat.h"
#include "book/gobook/go_book_format.h"
#include "book/gobook/go_book_nodes.h"

class CGoBookNewFunctions;

// Sequential reads of a file through a buffer, so that a section's many small fields cost
// few system calls. Never reads past the file's size as it was when the cursor was set.
class BookFileCursor {
public:
    void Reset(HANDLE file, uint64_t size);
    uint64_t Size() const { return size_; }
    uint64_t Position() const { return position_; }
    // Moves to position; false (and the end of the file) when it lies past the end.
    bool Seek(uint64_t position);
    // Reads up to count bytes at the position; the number read.
    size_t Read(void* data, size_t count);
    // Passes count bytes; false when fewer remain.
    bool Skip(uint64_t count);

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    uint64_t size_ = 0, position_ = 0;
    std::vector<uint8_t> buffer_;
    uint64_t bufferStart_ = 0;
    size_t bufferLength_ = 0;
};

class CGoBookFile {
public:
    // Binds the header, the open content file and the open audio file (either may be
    // INVALID_HANDLE_VALUE); no reads.
    void Attach(GoBookHeader* header, HANDLE content, HANDLE audio);
    // The document whose pools the pool readers fill.
    void SetDocument(CGoBookNewFunctions* document) { document_ = document; }

    // Reads length bytes at the content file's position; false when they are not all there.
    bool ReadField(void* destination, size_t length);
    // Reads size bytes at offset of the content or the audio file; false when the range does
    // not lie whole inside the file or the read fails.
    bool ReadContent(uint64_t offset, void* buffer, size_t size);
    bool ReadAudio(uint64_t offset, void* buffer, size_t size);
    uint64_t ContentSize() const { return contentSize_; }
    uint64_t AudioSize() const { return audioSize_; }

    // Pool readers: the number of records read (records without fields are not counted).
    int32_t ReadIndexSection();
    int32_t ReadDescTextSection();
    int32_t ReadKifuSection();
    int32_t ReadImageSection();
    int32_t ReadAppendixKeySection();
    // Flat readers into staging arrays already sized; records past an array's size are not read.
    int32_t ReadFlatIndexInfo(std::vector<FlatIndexInfo>& records);
    int32_t ReadFlatDescInfo(std::vector<FlatDescInfo>& records);
    int32_t ReadFlatDescTextInfo(std::vector<FlatItemInfo>& records) { return ReadFlatItems(GoBookSection::DescText, records); }
    int32_t ReadFlatKifuInfo(std::vector<FlatKifuInfo>& records);
    int32_t ReadFlatImageInfo(std::vector<FlatItemInfo>& records) { return ReadFlatItems(GoBookSection::Image, records); }
    int32_t ReadFlatAudioInfo(std::vector<FlatItemInfo>& records) { return ReadFlatItems(GoBookSection::Audio, records); }

    // The records a section can hold at most: its header's count bounded by what the file
    // holds from the section's offset (4 bytes a record at least). A count beyond that, or
    // an offset past the file's end, notes a problem.
    int32_t SectionCapacity(GoBookSection section);

    // The first problem met since the last ClearProblem, for the user; empty when none.
    const std::wstring& Problem() const { return problem_; }
    void NoteProblem(int textId, GoBookSection section);
    void NoteProblem(const std::wstring& text);
    void ClearProblem() { problem_.clear(); }

private:
    friend class BookSectionReader;
    int32_t ReadFlatItems(GoBookSection section, std::vector<FlatItemInfo>& records);

    GoBookHeader* header_ = nullptr;
    CGoBookNewFunctions* document_ = nullptr;
    HANDLE content_ = INVALID_HANDLE_VALUE, audio_ = INVALID_HANDLE_VALUE;
    uint64_t contentSize_ = 0, audioSize_ = 0;
    BookFileCursor cursor_;
    std::wstring problem_;
};

// Creates or replaces the file at path with size bytes (written whole through a temporary
// file, so a failed write keeps what was there); true when written.
bool WriteBufferToFile(const wchar_t* path, const void* buffer, size_t size);

// The size of an open file; 0 when it cannot be read.
uint64_t BookFileSize(HANDLE file);
