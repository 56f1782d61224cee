/*
 * Opens a book in two stages and then serves single items from it on demand. OpenBookFiles checks
 * the header and passes it with both handles to the file object; LoadBookContents has that object
 * fill either the document's pools or the staging arrays, which are then converted into the pools.
 * Afterwards the Read functions look up a record in the document and fetch its bytes from disk
 * through ReadItem, so the files stay open as long as items are wanted.
 */
#include "book/gobook/board_book.h"

#include <algorithm>
#include <cstring>

#include "book/gobook/go_book_messages.h"
#include "core/common/string_table.h"

namespace {

// Item buffers grow in whole steps, so that paging through a book does not allocate per page.
constexpr size_t ItemBufferStep = 2048;

HANDLE OpenForReading(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A colon counts as well, so a drive-relative name such as C:book is a path and is not put behind
// the book folder.
bool HasFolder(const std::wstring& name) { return name.find_first_of(L"\\/:") != std::wstring::npos; }

}  // namespace

std::wstring AudioFilePath(const std::wstring& contentPath) {
    size_t dot = contentPath.find_last_of(L'.');
    size_t slash = contentPath.find_last_of(L"\\/");
    // A dot before the last slash belongs to a folder name: in C:\a.b\book the dot is at 4 and the
    // slash at 6, so the extension is appended instead of cutting the path inside the folder.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return contentPath + L".GOADIO";
    return contentPath.substr(0, dot + 1) + L"GOADIO";
}

BoardBook::BoardBook(std::wstring bookFolder) : bookFolder_(std::move(bookFolder)) { file.SetDocument(&document); }

void BoardBook::Fail(const std::wstring& detail) {
    // The first message stays until the next OpenBookFiles clears it, so a later failure does not
    // hide the one before it.
    if (problem_.empty()) problem_ = BookProblemMessage(bookName_, detail);
}

void BoardBook::CloseBookFiles() {
    content_.reset();
    audio_.reset();
    file.Attach(&document.header, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE);
    bookOpen = false;
    hasAudio = false;
    staging.Free();
    document.loaded = 0;
}

bool BoardBook::OpenBookFiles(GoBookHeader& header, const std::wstring& fileName, bool open) {
    CloseBookFiles();
    problem_.clear();
    bookName_ = fileName;
    // A name with a folder in it is a path; a bare name lies in the book folder.
    std::wstring path = HasFolder(fileName) || bookFolder_.empty() ? fileName : bookFolder_ + L"\\" + fileName;
    FileHandle content(OpenForReading(path));
    if (!content) {
        Fail(LoadStringObject(BookProblemCannotOpen));
        return false;
    }
    // The magic is tested whatever the file's size: a short file is no book either.
    DWORD read = 0;
    // ReadFile also succeeds at the end of a file with fewer bytes than asked for, so the count
    // has to be compared too.
    bool valid = ReadFile(content.get(), header.bytes, GoBookHeaderBytes, &read, nullptr) && read == GoBookHeaderBytes;
    if (!valid) Fail(LoadStringObject(BookProblemShortHeader));
    else if (!header.HasBookMagic()) Fail(LoadStringObject(BookProblemNotABook)), valid = false;
    else if (!IsValidBookIdentifier(header.Identifier())) Fail(LoadStringObject(BookProblemBadIdentifier)), valid = false;
    document.flatLayout = valid && header.IsFlat() ? 1 : 0;
    if (!valid || !open) return valid;

    FileHandle audio(OpenForReading(AudioFilePath(path)));
    // With a count of 0 the loading loop skips the audio section, so a book without its audio file
    // can still load as complete.
    if (!audio) header.SetSectionCount(GoBookSection::Audio, 0);
    // Until here the local guard owns the content file, so the early returns above close it again.
    content_ = std::move(content);
    audio_ = std::move(audio);
    bookOpen = true;
    file.Attach(&header, content_.get(), audio_.valid() ? audio_.get() : INVALID_HANDLE_VALUE);
    return true;
}

bool BoardBook::OpenBook(const std::wstring& fileName) {
    // The document's own header is passed because LoadBookContents takes the section counts from
    // there.
    return OpenBookFiles(document.header, fileName, true) && LoadBookContents();
}

void BoardBook::PrepareFlatArrays() {
    document.Clear();
    staging.Free();
    staging.index.resize(static_cast<size_t>(file.SectionCapacity(GoBookSection::Index)));
    staging.desc.resize(static_cast<size_t>(file.SectionCapacity(GoBookSection::Desc)));
    staging.descText.resize(static_cast<size_t>(file.SectionCapacity(GoBookSection::DescText)));
    staging.kifu.resize(static_cast<size_t>(file.SectionCapacity(GoBookSection::Kifu)));
    staging.image.resize(static_cast<size_t>(file.SectionCapacity(GoBookSection::Image)));
    staging.audio.resize(static_cast<size_t>(file.SectionCapacity(GoBookSection::Audio)));
}

bool BoardBook::LoadBookContents() {
    if (!bookOpen) return false;
    GoBookHeader& header = document.header;
    // Copied first, because Clear resets flatLayout on both branches below; it is written back
    // after them.
    const bool flat = document.flatLayout != 0;
    file.ClearProblem();
    if (flat) {
        PrepareFlatArrays();
    } else {
        document.Clear();
        for (int s = 0; s < GoBookSectionCount; ++s) file.SectionCapacity(static_cast<GoBookSection>(s));
    }
    document.flatLayout = flat ? 1 : 0;

    bool complete = true;
    for (int s = 0; s < GoBookSectionCount; ++s) {
        const auto section = static_cast<GoBookSection>(s);
        if (header.SectionCount(section) <= 0) continue;
        int32_t n = 0;
        switch (section) {
            case GoBookSection::Index: n = flat ? file.ReadFlatIndexInfo(staging.index) : file.ReadIndexSection(); break;
            // The pool layout has no reader for this section, so a count above 0 ends as 0 and
            // makes the load incomplete. AppendixKey in a flat book behaves the same way.
            case GoBookSection::Desc: n = flat ? file.ReadFlatDescInfo(staging.desc) : 0; break;
            case GoBookSection::DescText: n = flat ? file.ReadFlatDescTextInfo(staging.descText) : file.ReadDescTextSection(); break;
            case GoBookSection::Kifu: n = flat ? file.ReadFlatKifuInfo(staging.kifu) : file.ReadKifuSection(); break;
            case GoBookSection::Image: n = flat ? file.ReadFlatImageInfo(staging.image) : file.ReadImageSection(); break;
            case GoBookSection::AppendixKey: n = flat ? 0 : file.ReadAppendixKeySection(); break;
            // Audio records exist in the flat layout only; a pool-layout book keeps its audio in its pages.
            case GoBookSection::Audio: n = flat ? file.ReadFlatAudioInfo(staging.audio) : header.SectionCount(section); break;
        }
        // With 40 records announced and 37 returned, the count becomes 37 and the section still
        // passes; only 0 or less makes the load incomplete.
        header.SetSectionCount(section, n);
        if (n <= 0) complete = false;
    }

    document.loaded = 1;
    if (flat && !ConvertFlatToPools(document, staging)) file.NoteProblem(BookProblemCircle, GoBookSection::Desc);
    // Links in a circle would hang whoever follows them: such a book keeps no contents.
    if (!flat && document.HasLinkCircle()) {
        file.NoteProblem(BookProblemCircle, GoBookSection::Index);
        // Clear also sets loaded back to 0, and with no pages left hasAudio comes out false below.
        document.Clear();
    }
    // Audio is there only when the audio file is and some page of the book uses it.
    hasAudio = audio_.valid() && (flat ? header.SectionCount(GoBookSection::Audio) > 0 && document.HasAudioParts()
                                       : document.HasAudioParts());
    if (!file.Problem().empty()) Fail(file.Problem());
    // False does not mean an empty document: a section that gave nothing leaves the others loaded.
    return complete && file.Problem().empty();
}

std::span<const uint8_t> BoardBook::ReadItem(bool audio, uint64_t offset, uint32_t size, std::vector<uint8_t>& buffer) {
    if (!bookOpen) return {};
    const uint64_t at = audio ? offset : document.header.DataBase() + offset;
    const uint64_t fileSize = audio ? file.AudioSize() : file.ContentSize();
    // Comparing size with the bytes left avoids the sum at + size, which could wrap around and let
    // a damaged record through.
    if (at > fileSize || size > fileSize - at) return {};
    // Rounded up to whole steps: 3000 bytes give 5047 / 2048 = 2 steps, so 4096. Growing the
    // buffer invalidates spans handed out from it before.
    if (buffer.size() < size) buffer.resize((size + ItemBufferStep - 1) / ItemBufferStep * ItemBufferStep);
    if (!(audio ? file.ReadAudio(at, buffer.data(), size) : file.ReadContent(at, buffer.data(), size))) return {};
    return {buffer.data(), size};
}

bool BoardBook::ReadBookItem(int32_t page, std::wstring& text) {
    text.clear();
    const GoBookDescTextRecord* d = document.GetDescTextRecord(page);
    if (!d) return false;
    std::span<const uint8_t> item = ReadItem(false, d->TextOffset(), d->TextSize(), textBuffer_);
    // A zero-size item gives an empty span too; the recorded size tells an empty page, which
    // succeeds, from a failed read.
    if (item.empty() && d->TextSize() > 0) return false;
    // The text ends at its own size: the buffer beyond it holds an earlier, longer page.
    for (size_t i = 0; i + 1 < item.size(); i += 2) {
        // Low byte first: 41 00 gives the letter A. The loop condition drops an odd last byte.
        wchar_t c = static_cast<wchar_t>(item[i] | (item[i + 1] << 8));
        if (!c) break;
        text += c;
    }
    return true;
}

std::span<const uint8_t> BoardBook::ReadKifuItem(int32_t record) {
    const GoBookKifuRecord* b = document.GetKifuRecord(record);
    return b ? ReadItem(false, b->Offset(), b->Size(), itemBuffer_) : std::span<const uint8_t>{};
}

std::span<const uint8_t> BoardBook::ReadImageItem(int32_t picture, uint16_t* format) {
    const GoBookImageRecord* x = document.GetImageRecord(picture);
    if (!x) return {};
    // Set before the read, so the format can be filled in even when the returned span is empty.
    if (format) *format = x->Format();
    return ReadItem(false, x->Offset(), x->Size(), imageBuffer_);
}

std::span<const uint8_t> BoardBook::ReadAudioItem(int32_t page) {
    const GoBookDescTextRecord* d = document.GetDescTextRecord(page);
    if (!d || d->AudioSize() == 0 || !audio_.valid()) return {};
    return ReadItem(true, d->AudioOffset(), d->AudioSize(), audioBuffer_);
}

const FlatDescInfo* BoardBook::GetFlatDescInfo(int32_t n) const {
    // Closing the book frees the staging arrays, so a pointer returned here must not be kept
    // beyond that.
    if (n < 0 || n >= static_cast<int32_t>(staging.desc.size())) return nullptr;
    const FlatDescInfo& r = staging.desc[static_cast<size_t>(n)];
    return r.present ? &r : nullptr;
}
