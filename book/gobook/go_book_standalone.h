// A Go-book document of its own, apart from any board's open book: the pattern search opens
// the books of the book list one by one through it and reads their contents entries and
// diagrams (the index and kifu sections only). UI thread.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "book/gobook/go_book_document.h"
#include "book/gobook/go_book_file.h"
#include "core/common/handle_guards.h"

// One installed book of the book list.
struct GoBookListEntry {
    uint16_t index = 0;          // position in the list
    std::wstring title;
    std::wstring fileName;       // the content file's name in the book folder
    uint32_t bookId = 0;
    uint8_t diagramKinds[4] = {};   // header bytes 296-299
    uint32_t date = 0;           // (year << 16) | (month << 8) | day
    uint16_t hasAudio = 0;
    uint16_t edition = 0;
};

class CGoBookDocument : public CGoBookNewFunctions {
public:
    // bookFolder holds the books; bookList (owned by the caller, may be null) is searched by
    // OpenById.
    CGoBookDocument(std::wstring bookFolder, const std::vector<GoBookListEntry>* bookList);
    ~CGoBookDocument();

    // Opens the entry's book (closing any open before) and loads its index and kifu sections;
    // false when the file cannot be opened or is no book.
    bool OpenFromListEntry(const GoBookListEntry* entry);
    // OpenFromListEntry for the list entry with bookId; false when the list has none.
    bool OpenById(uint32_t bookId);
    // The bytes of kifu item i, in a buffer kept until the next read; empty when unreadable.
    std::span<const uint8_t> ReadKifuItem(int32_t record);

    const GoBookListEntry* listEntry = nullptr;
    uint8_t openedFromList = 0;
    // Told the title of each book opened (the window title); may be empty.
    std::function<void(const std::wstring& title)> showTitle;

private:
    std::wstring bookFolder_;
    const std::vector<GoBookListEntry>* bookList_;
    CGoBookFile file_;
    FileHandle content_;
    std::vector<uint8_t> kifuBuffer_;
};
