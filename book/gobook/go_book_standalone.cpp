/*
 * Opens one listed book at a time and serves its diagrams. OpenFromListEntry checks the header
 * first, then loads the index and kifu sections through file_, which works on this object's header
 * and on a handle that content_ owns. ReadKifuItem takes a diagram's bytes from the same open
 * file, so it gives nothing until an open has succeeded.
 */
#include "book/gobook/go_book_standalone.h"

CGoBookDocument::CGoBookDocument(std::wstring bookFolder, const std::vector<GoBookListEntry>* bookList)
    : bookFolder_(std::move(bookFolder)), bookList_(bookList) {
    file_.SetDocument(this);
}

CGoBookDocument::~CGoBookDocument() {
    Clear();
    loaded = 0;
}

bool CGoBookDocument::OpenFromListEntry(const GoBookListEntry* entry) {
    content_.reset();
    // Takes the handle just closed away from file_, which only borrows it; the early returns below
    // leave it detached.
    file_.Attach(&header, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE);
    listEntry = entry;
    openedFromList = 1;
    if (!entry) return false;
    std::wstring path = bookFolder_ + L"\\" + entry->fileName;
    FileHandle content(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!content) return false;
    GoBookHeader read;
    DWORD n = 0;
    if (!ReadFile(content.get(), read.bytes, GoBookHeaderBytes, &n, nullptr) || n != GoBookHeaderBytes ||
        !read.HasBookMagic())
        return false;
    Clear();
    header = read;
    content_ = std::move(content);
    loaded = 0;
    flatLayout = header.IsFlat() ? 1 : 0;
    file_.Attach(&header, content_.get(), INVALID_HANDLE_VALUE);
    file_.ClearProblem();
    // Only the contents entries and the diagrams: the pattern search needs no more. A flat
    // book gives what the pool readers find in it.
    header.SetSectionCount(GoBookSection::Index, header.SectionCount(GoBookSection::Index) > 0 ? file_.ReadIndexSection() : 0);
    header.SetSectionCount(GoBookSection::Kifu, header.SectionCount(GoBookSection::Kifu) > 0 ? file_.ReadKifuSection() : 0);
    // This section is not read here, so the file's count must not stand for records.
    header.SetSectionCount(GoBookSection::AppendixKey, 0);
    // Links in a circle would hang the search's walks: such a book gives no entries.
    if (HasLinkCircle()) Clear();
    if (showTitle) showTitle(header.Title());
    return true;
}

bool CGoBookDocument::OpenById(uint32_t bookId) {
    if (bookList_)
        for (const GoBookListEntry& e : *bookList_)
            if (e.bookId == bookId) return OpenFromListEntry(&e);
    return false;
}

std::span<const uint8_t> CGoBookDocument::ReadKifuItem(int32_t record) {
    const GoBookKifuRecord* b = GetKifuRecord(record);
    if (!b || !content_) return {};
    const uint64_t at = header.DataBase() + static_cast<uint64_t>(b->Offset());
    // The first test keeps the unsigned subtraction from wrapping for an offset past the end of
    // the file.
    if (at > file_.ContentSize() || b->Size() > file_.ContentSize() - at) return {};
    // Grows in steps of 2048 bytes and never shrinks here: 5000 bytes need 6144. Growing may move
    // the buffer, which ends earlier spans.
    if (kifuBuffer_.size() < b->Size()) kifuBuffer_.resize((b->Size() + 2047) / 2048 * 2048);
    if (!file_.ReadContent(at, kifuBuffer_.data(), b->Size())) return {};
    return {kifuBuffer_.data(), b->Size()};
}
