// A board's Go book: its document, the file object, the open content and audio files and the
// flat layout's staging arrays. It opens a book's files, loads their contents into the
// document in either layout and reads the items (text, kifu, pictures, audio) the viewer
// shows. No window: the caller shows Problem() when an open or a load fails. UI thread.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "book/gobook/go_book_document.h"
#include "book/gobook/go_book_file.h"
#include "book/gobook/go_book_flat.h"
#include "core/common/handle_guards.h"

class BoardBook {
public:
    // bookFolder: the folder the book files lie in (a name without a folder is taken there).
    explicit BoardBook(std::wstring bookFolder = {});
    BoardBook(const BoardBook&) = delete;
    BoardBook& operator=(const BoardBook&) = delete;
    void SetBookFolder(std::wstring folder) { bookFolder_ = std::move(folder); }

    // Closes the book open before, then opens fileName (a path, or a name in the book folder)
    // and reads its 512-byte header into header. Valid only with the whole header and one of
    // the two magics. With open, a valid book's files stay open: the audio file beside it
    // (its extension replaced by "GOADIO") when there is one; without it the header's audio
    // count becomes 0. Without open only the header is read and both files are closed again.
    bool OpenBookFiles(GoBookHeader& header, const std::wstring& fileName, bool open);
    // Closes both files, clears the book-open flag and frees the staging arrays.
    void CloseBookFiles();
    // OpenBookFiles into the document's header and LoadBookContents.
    bool OpenBook(const std::wstring& fileName);

    // Loads the open book's sections into the document (clearing it first), converting a
    // flat-layout book into the pools. True only when every section the header announces gave
    // records and nothing was damaged; a damaged book leaves its message in Problem().
    bool LoadBookContents();

    // The text of page i, ended at its own size (and at a NUL before that); false when the
    // page or its item cannot be read.
    bool ReadBookItem(int32_t page, std::wstring& text);
    // The bytes of kifu item i, picture n (its format in *format) and page i's audio, in a
    // buffer kept until the next read of the same kind; empty when they cannot be read.
    std::span<const uint8_t> ReadKifuItem(int32_t record);
    std::span<const uint8_t> ReadImageItem(int32_t picture, uint16_t* format = nullptr);
    std::span<const uint8_t> ReadAudioItem(int32_t page);
    // The staged desc record n of a flat-layout book; null when n is not below the count or
    // its slot is empty.
    const FlatDescInfo* GetFlatDescInfo(int32_t n) const;

    // The message for the user about the last failed open or load; empty when none failed.
    const std::wstring& Problem() const { return problem_; }

    CGoBookNewFunctions document;
    CGoBookFile file;
    FlatStaging staging;
    bool bookOpen = false;   // the content file is open
    bool hasAudio = false;   // the book's audio file is there and some page has audio

private:
    // Clears the document and sizes the staging arrays from the header's counts (bounded by
    // what the file can hold).
    void PrepareFlatArrays();
    // The item at offset of the content file (data base added) or the audio file, size bytes,
    // into buffer; empty when it does not lie inside its file.
    std::span<const uint8_t> ReadItem(bool audio, uint64_t offset, uint32_t size, std::vector<uint8_t>& buffer);
    void Fail(const std::wstring& detail);

    std::wstring bookFolder_;
    std::wstring bookName_;   // the file name of the open book, for messages
    FileHandle content_, audio_;
    std::vector<uint8_t> itemBuffer_, textBuffer_, imageBuffer_, audioBuffer_;
    std::wstring problem_;
};

// The path of the audio file beside a content file: everything after its last "." replaced
// by "GOADIO" (".GOADIO" added when the name has none).
std::wstring AudioFilePath(const std::wstring& contentPath);
