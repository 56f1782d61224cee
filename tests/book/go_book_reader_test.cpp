// Go books written by the book writer (tools/gobook/make_book.py, tests/fixtures/books) read
// in both layouts into one document: the contents, the named entry fields, pages, diagrams,
// pictures and audio, and damaged books refused with their message.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "book/gobook/board_book.h"
#include "book/gobook/go_book_messages.h"
#include "book/gobook/go_book_standalone.h"
#include "core/common/string_table.h"
#include "support/temp_folder.h"

namespace {

const std::wstring BookFolder = L"books";

std::wstring BookPath(const wchar_t* identifier) { return BookFolder + L"\\" + identifier + L".GOBOOK"; }

// The ids of the entries in reading order from entry 0, and back from the last.
std::vector<int32_t> ReadingOrder(const CGoBookNewFunctions& doc, bool mainOnly) {
    std::vector<int32_t> ids;
    for (const GoBookIndexEntry* e = doc.GetIndexEntry(0); e && ids.size() < 100; e = doc.NextIndexEntry(e, mainOnly))
        ids.push_back(e->Id());
    return ids;
}
std::vector<int32_t> ReverseOrder(const CGoBookNewFunctions& doc, const GoBookIndexEntry* last, bool mainOnly) {
    std::vector<int32_t> ids;
    for (const GoBookIndexEntry* e = last; e && ids.size() < 100; e = doc.PreviousIndexEntry(e, mainOnly))
        ids.push_back(e->Id());
    return ids;
}

const GoBookIndexEntry* Titled(const CGoBookNewFunctions& doc, const std::wstring& title) {
    for (int32_t i = 0; i < doc.IndexCount(); ++i)
        if (const GoBookIndexEntry* e = doc.GetIndexEntry(i); e && e->title == title) return e;
    return nullptr;
}

std::wstring PageText(BoardBook& book, int32_t page) {
    std::wstring text;
    EXPECT_TRUE(book.ReadBookItem(page, text)) << page;
    return text;
}

}  // namespace

TEST(GoBookReader, PoolBookListsItsEntriesAroundARecordWithoutFields) {
    BoardBook book(BookFolder);
    ASSERT_TRUE(book.OpenBook(L"POOLBOOK.GOBOOK")) << book.Problem().c_str();
    const CGoBookNewFunctions& doc = book.document;
    EXPECT_EQ(doc.header.Title(), L"定石の手引き");
    EXPECT_EQ(doc.header.BookId(), 1201u);
    EXPECT_EQ(doc.header.Edition(), 2);
    EXPECT_TRUE(doc.header.RotationAllowed());
    EXPECT_EQ(doc.header.InstallDate(), (2024u << 16) | (5 << 8) | 1);
    // Joseki and reference diagrams, no fuseki.
    EXPECT_EQ(std::vector<uint8_t>(doc.header.DiagramKinds(), doc.header.DiagramKinds() + 3), (std::vector<uint8_t>{1, 0, 1}));

    // Entry 0 and kifu record 0 end with fields of tags no reader knows (a string of two
    // characters, four bytes that look like a record's tag): each is passed whole, so the
    // records after them read in step.
    EXPECT_EQ(doc.IndexCount(), 5);
    EXPECT_EQ(doc.GetIndexEntry(3), nullptr) << "record 3 has no fields";
    EXPECT_EQ(doc.header.SectionCount(GoBookSection::Index), 4) << "the count holds the records read";
    EXPECT_EQ(ReadingOrder(doc, false), (std::vector<int32_t>{0, 1, 2, 4}));
    EXPECT_EQ(ReadingOrder(doc, true), (std::vector<int32_t>{0, 1, 4})) << "the reference entry is passed over";
    EXPECT_EQ(ReverseOrder(doc, doc.GetIndexEntry(4), false), (std::vector<int32_t>{4, 2, 1, 0}));
    EXPECT_EQ(ReverseOrder(doc, doc.GetIndexEntry(4), true), (std::vector<int32_t>{4, 1, 0}));

    const GoBookIndexEntry* joseki = doc.GetIndexEntry(1);
    ASSERT_NE(joseki, nullptr);
    EXPECT_EQ(joseki->title, L"星の定石");
    EXPECT_TRUE(joseki->IsQuestion());
    EXPECT_EQ(joseki->DisplayFlags() & GoBookAutoReplayFlag, GoBookAutoReplayFlag);
    EXPECT_EQ(joseki->EndMove(), 12);
    EXPECT_EQ(joseki->NumberingStart(), 3);
    EXPECT_EQ(joseki->SequenceNumber(), 4);
    EXPECT_EQ(joseki->InitialMove(), 5);
    EXPECT_EQ(joseki->SecondTitle(), L"基本図");
    EXPECT_EQ(doc.SiblingPosition(joseki), 1);
    EXPECT_EQ(doc.GetIndexEntry(2)->LinkAt(GoBookIndexEntry::Reference), 1);
    EXPECT_FALSE(doc.GetIndexEntry(0)->IsQuestion());

    // The diagram belongs to its entry, and its kind agrees with the header's.
    const GoBookKifuRecord* kifu = doc.GetKifuRecord(joseki->LinkAt(GoBookIndexEntry::Content));
    ASSERT_NE(kifu, nullptr);
    EXPECT_EQ(kifu->Owner(), 1);
    EXPECT_EQ(kifu->DiagramKind(), DiagramJoseki);
    EXPECT_EQ(doc.GetKifuRecord(1)->DiagramKind(), DiagramReference);

    // Picture 0's content link is -2: its high part is 0xFF, and it still names the picture.
    const GoBookIndexEntry* chapter = doc.GetIndexEntry(4);
    EXPECT_EQ(chapter->LinkAt(GoBookIndexEntry::Content), -2);
    EXPECT_EQ(chapter->image[16 + GoBookIndexEntry::Content], 0xFF);
    EXPECT_EQ(chapter->LinkAt(GoBookIndexEntry::Comparison), 1);
    ASSERT_EQ(doc.appendixKeys.size(), 1u);
    EXPECT_EQ(doc.appendixKeys[0].text, L"付録");
    EXPECT_EQ(doc.appendixKeys[0].b, 9);
}

TEST(GoBookReader, PoolBookItemsReadWithTheirOwnSizes) {
    BoardBook book(BookFolder);
    ASSERT_TRUE(book.OpenBook(L"POOLBOOK.GOBOOK")) << book.Problem().c_str();
    const CGoBookNewFunctions& doc = book.document;
    std::vector<GoBookDescTextRecord*> pages = doc.EntryPages(doc.GetIndexEntry(0));
    ASSERT_EQ(pages.size(), 3u);
    // A long page, then a short one: the short one shows nothing of the long one.
    EXPECT_EQ(PageText(book, pages[0]->Id()), L"初めのページです。このページは次のページより長く書いてあります。");
    EXPECT_EQ(PageText(book, pages[1]->Id()), L"短い頁");
    EXPECT_EQ(PageText(book, pages[2]->Id()), L"音声のある頁");
    EXPECT_EQ(pages[2]->SequenceNumber(), 2);
    EXPECT_EQ(pages[2]->AudioLength(), 4) << "tenths of a second";
    EXPECT_EQ(doc.ChainEnd(doc.GetIndexEntry(0)), pages[2]);
    EXPECT_EQ(doc.DescTextPosition(doc.GetIndexEntry(0), pages[2]), 2);

    EXPECT_TRUE(book.hasAudio);
    std::span<const uint8_t> audio = book.ReadAudioItem(pages[2]->Id());
    ASSERT_GT(audio.size(), 4u);
    EXPECT_TRUE((audio[0] == 0xFF && (audio[1] & 0xE0) == 0xE0) || (audio[0] == 'I' && audio[1] == 'D' && audio[2] == '3'))
        << "an MP3 clip";
    EXPECT_TRUE(book.ReadAudioItem(pages[0]->Id()).empty()) << "a page without audio";

    // A kifu item begins with its 16-byte header and the game entry's record.
    std::span<const uint8_t> kifu = book.ReadKifuItem(0);
    ASSERT_GT(kifu.size(), 20u);
    EXPECT_EQ(kifu[16], GoBookRecordType);
    uint16_t format = 99;
    std::span<const uint8_t> picture = book.ReadImageItem(0, &format);
    ASSERT_GT(picture.size(), 54u);
    EXPECT_EQ(format, ImageBmp);
    EXPECT_EQ(std::string(picture.begin(), picture.begin() + 2), "BM");
    EXPECT_TRUE(book.ReadImageItem(1).empty());
    EXPECT_TRUE(book.ReadKifuItem(5).empty());
}

TEST(GoBookReader, FlatBookBecomesTheSameContentsTree) {
    BoardBook book(BookFolder);
    ASSERT_TRUE(book.OpenBook(L"FLATBOOK.GOBOOK")) << book.Problem().c_str();
    const CGoBookNewFunctions& doc = book.document;
    EXPECT_EQ(doc.flatLayout, 0) << "converted";
    const GoBookIndexEntry *a = Titled(doc, L"A"), *b = Titled(doc, L"B"), *c = Titled(doc, L"C"), *d = Titled(doc, L"D");
    ASSERT_TRUE(a && b && c && d);
    // Levels 1, 2, 3, 1: B under A, C under B, and D under A (one step up, not to the top).
    // C's record ends with fields no reader knows (tag 5 among them), which are passed whole.
    EXPECT_EQ(b->LinkAt(GoBookIndexEntry::Parent), a->Id());
    EXPECT_EQ(c->LinkAt(GoBookIndexEntry::Parent), b->Id());
    EXPECT_EQ(d->LinkAt(GoBookIndexEntry::Parent), a->Id());
    EXPECT_EQ(doc.NextSibling(b), d);

    // B's description records are its children; the nested one is a reference entry.
    const GoBookIndexEntry *diagram = Titled(doc, L"B diagram"), *sub = Titled(doc, L"B sub-diagram"),
                           *second = Titled(doc, L"B second");
    ASSERT_TRUE(diagram && sub && second);
    EXPECT_EQ(diagram->LinkAt(GoBookIndexEntry::Parent), b->Id());
    EXPECT_EQ(doc.NextSibling(diagram), second);
    EXPECT_EQ(sub->LinkAt(GoBookIndexEntry::Reference), diagram->Id());
    EXPECT_FALSE(diagram->IsReferenceEntry());
    EXPECT_TRUE(diagram->IsQuestion());
    EXPECT_EQ(diagram->EndMove(), 7);
    EXPECT_EQ(diagram->NumberingStart(), 2);
    EXPECT_EQ(diagram->SequenceNumber(), 3);
    EXPECT_EQ(diagram->Level(), 3);
    EXPECT_EQ(doc.GetKifuRecord(diagram->LinkAt(GoBookIndexEntry::Content))->DiagramKind(), DiagramFuseki);
    EXPECT_EQ(doc.GetKifuRecord(sub->LinkAt(GoBookIndexEntry::Content))->DiagramKind(), DiagramReference);
    EXPECT_EQ(ReadingOrder(doc, false).size(), 7u);
    EXPECT_EQ(ReadingOrder(doc, true).size(), 6u);

    // A record that leaves out its page, diagram, audio and child fields has none of them:
    // an absent link is none, not record 0 (the sub-diagram has no next field either, and its
    // chain ends rather than running back to record 0).
    EXPECT_EQ(second->LinkAt(GoBookIndexEntry::FirstPage), NoNode);
    EXPECT_EQ(second->LinkAt(GoBookIndexEntry::Content), NoNode);
    EXPECT_EQ(second->LinkAt(GoBookIndexEntry::FirstChild), NoNode);

    EXPECT_EQ(PageText(book, b->LinkAt(GoBookIndexEntry::FirstPage)), L"Page of B");
    // A's page has audio: its next link names the audio record and ends the chain.
    const GoBookDescTextRecord* aPage = doc.GetDescTextRecord(a->LinkAt(GoBookIndexEntry::FirstPage));
    ASSERT_NE(aPage, nullptr);
    EXPECT_EQ(aPage->Next(), -2);
    EXPECT_EQ(doc.EntryPages(a).size(), 1u);
    EXPECT_EQ(doc.ChainEnd(a), aPage);
    EXPECT_GT(aPage->AudioLength(), 0);
    EXPECT_FALSE(book.ReadAudioItem(aPage->Id()).empty());
    EXPECT_TRUE(book.hasAudio);
    // Every page made by the conversion ends its chain.
    for (int32_t i = 0; i < doc.DescTextCount(); ++i) {
        const GoBookDescTextRecord* p = doc.GetDescTextRecord(i);
        EXPECT_TRUE(!p || p->Next() < 0) << i;
    }
    EXPECT_EQ(PictureOfLink(c->LinkAt(GoBookIndexEntry::Content)), 0);
    EXPECT_EQ(std::string(book.ReadImageItem(0).begin(), book.ReadImageItem(0).begin() + 2), "BM");
}

TEST(GoBookReader, BookWithoutAudioFileOpensWithoutAudio) {
    TempFolder folder;
    for (const wchar_t* name : {L"FLATBOOK", L"POOLBOOK"}) {
        folder.write(std::wstring(name) + L".GOBOOK", ReadFileBytes(BookPath(name)));
        BoardBook book(folder.path());
        ASSERT_TRUE(book.OpenBook(std::wstring(name) + L".GOBOOK")) << book.Problem().c_str();
        EXPECT_EQ(book.document.header.SectionCount(GoBookSection::Audio), 0);
        EXPECT_FALSE(book.hasAudio) << name;
        EXPECT_TRUE(book.ReadAudioItem(0).empty());
    }
}

TEST(GoBookReader, PoolBookAnnouncingADescSectionLoadsButSaysSo) {
    TempFolder folder;
    std::string bytes = ReadFileBytes(BookPath(L"POOLBOOK"));
    bytes[252 + 4] = 1;   // a desc section of one record, which the pool layout has no reader for
    folder.write(L"POOLBOOK.GOBOOK", bytes);
    BoardBook book(folder.path());
    ASSERT_TRUE(book.OpenBookFiles(book.document.header, L"POOLBOOK.GOBOOK", true));
    EXPECT_FALSE(book.LoadBookContents());
    EXPECT_TRUE(book.Problem().empty());
    EXPECT_EQ(ReadingOrder(book.document, false), (std::vector<int32_t>{0, 1, 2, 4}));
}

TEST(GoBookReader, DamagedBooksGiveTheirMessage) {
    const std::string pool = ReadFileBytes(BookPath(L"POOLBOOK"));
    ASSERT_GT(pool.size(), 600u);
    auto patched = [&](size_t at, uint32_t value) {
        std::string b = pool;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
        return b;
    };
    std::string zeros(512, '\0');
    struct Case {
        const wchar_t* name;
        std::string bytes;
        int textId;
        GoBookSection section;   // for texts that name one
    };
    const Case cases[] = {
        {L"truncated header", pool.substr(0, 300), BookProblemShortHeader, GoBookSection::Index},
        {L"bad magic", patched(0, 0x12345678), BookProblemNotABook, GoBookSection::Index},
        {L"512 bytes without magic", zeros, BookProblemNotABook, GoBookSection::Index},
        {L"bad identifier", [&] { std::string b = pool; b.replace(4, 6, std::string(".\0.\0\0\0", 6)); return b; }(),
         BookProblemBadIdentifier, GoBookSection::Index},
        {L"section past the end", patched(260, static_cast<uint32_t>(pool.size()) + 100), BookProblemSectionOutside,
         GoBookSection::DescText},
        {L"count larger than the file", patched(248, 100000), BookProblemCountTooLarge, GoBookSection::Index},
        {L"file cut inside a section", pool.substr(0, BookU32(reinterpret_cast<const uint8_t*>(pool.data()) + 316) + 20),
         BookProblemSectionCut, GoBookSection::AppendixKey},
        {L"negative length", ReadFileBytes(BookPath(L"BADLENGTH")), BookProblemBadLength, GoBookSection::Index},
        {L"string too long", ReadFileBytes(BookPath(L"LONGSTRING")), BookProblemBadLength, GoBookSection::Index},
        {L"siblings in a circle", ReadFileBytes(BookPath(L"CIRCLE")), BookProblemCircle, GoBookSection::Index},
        {L"pages in a circle", ReadFileBytes(BookPath(L"PAGECIRCLE")), BookProblemCircle, GoBookSection::Index},
        {L"flat descriptions in a circle", ReadFileBytes(BookPath(L"FLATCIRCLE")), BookProblemCircle, GoBookSection::Desc},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        ASSERT_FALSE(c.bytes.empty());
        folder.write(L"DAMAGED.GOBOOK", c.bytes);
        BoardBook book(folder.path());
        EXPECT_FALSE(book.OpenBook(L"DAMAGED.GOBOOK"));
        const bool named = c.textId >= BookProblemSectionOutside && c.textId <= BookProblemCircle;
        const std::wstring detail = named ? BookProblemText(c.textId, c.section) : LoadStringObject(c.textId);
        EXPECT_EQ(book.Problem(), BookProblemMessage(L"DAMAGED.GOBOOK", detail)) << book.Problem().c_str();
        // Whatever was read stays walkable and ends.
        EXPECT_LE(ReadingOrder(book.document, false).size(), 5u);
    }
}

TEST(GoBookReader, MissingBookFailsAndLeavesNothingOpen) {
    BoardBook book(BookFolder);
    EXPECT_FALSE(book.OpenBook(L"NOSUCH.GOBOOK"));
    EXPECT_FALSE(book.bookOpen);
    EXPECT_EQ(book.Problem(), BookProblemMessage(L"NOSUCH.GOBOOK", LoadStringObject(BookProblemCannotOpen)));
}

TEST(GoBookReader, StandaloneDocumentReadsEntriesAndDiagramsByBookId) {
    std::vector<GoBookListEntry> list(2);
    list[0].bookId = 1202, list[0].fileName = L"FLATBOOK.GOBOOK";
    list[1].bookId = 1201, list[1].fileName = L"POOLBOOK.GOBOOK";
    CGoBookDocument doc(BookFolder, &list);
    std::wstring shownTitle;
    doc.showTitle = [&](const std::wstring& t) { shownTitle = t; };
    EXPECT_FALSE(doc.OpenById(77));
    ASSERT_TRUE(doc.OpenById(1201));
    EXPECT_EQ(doc.listEntry, &list[1]);
    EXPECT_EQ(shownTitle, L"定石の手引き");
    EXPECT_EQ(ReadingOrder(doc, false), (std::vector<int32_t>{0, 1, 2, 4}));
    EXPECT_EQ(doc.DescTextCount(), 0) << "pages are not read";
    std::span<const uint8_t> item = doc.ReadKifuItem(1);
    ASSERT_GT(item.size(), 16u);
    EXPECT_EQ(item[16], GoBookRecordType);
    // A flat book read this way gives what the pool readers find, and no hang or crash.
    EXPECT_TRUE(doc.OpenById(1202));
}

// Mutated fixture books: every open and load ends, and whatever it gives can be walked and read.
TEST(GoBookReader, MutatedBooksNeverCrashOrHang) {
    TempFolder folder;
    std::mt19937 random(56);
    const std::string audio = ReadFileBytes(BookPath(L"FLATBOOK").substr(0, BookPath(L"FLATBOOK").size() - 6) + L"GOADIO");
    folder.write(L"FUZZ.GOADIO", audio);
    int loaded = 0;
    for (const wchar_t* name : {L"POOLBOOK", L"FLATBOOK"}) {
        SCOPED_TRACE(name == std::wstring(L"POOLBOOK") ? "pool layout" : "flat layout");
        const std::string original = ReadFileBytes(BookPath(name));
        for (int round = 0; round < 400; ++round) {
            std::string bytes = original;
            const int edits = 1 + static_cast<int>(random() % 6);
            for (int k = 0; k < edits; ++k) {
                // Mostly past the header, where the sections are; sometimes the header's fields.
                size_t at = random() % 4 ? 512 + random() % (bytes.size() - 512) : 244 + random() % 104;
                static const uint8_t values[] = {0x00, 0xFF, 0x80, 0x7F, 0x01, 0xFE};
                bytes[at] = static_cast<char>(random() % 2 ? values[random() % 6] : random() % 256);
            }
            if (round % 25 == 0) bytes.resize(512 + random() % (bytes.size() - 512));
            folder.write(L"FUZZ.GOBOOK", bytes);
            BoardBook book(folder.path());
            loaded += book.OpenBook(L"FUZZ.GOBOOK");
            const CGoBookNewFunctions& doc = book.document;
            for (bool mainOnly : {false, true}) {
                int steps = 0;
                for (const GoBookIndexEntry* e = doc.GetIndexEntry(0); e; e = doc.NextIndexEntry(e, mainOnly))
                    ASSERT_LE(++steps, doc.IndexCount() + 1) << "reading order in a circle, round " << round;
            }
            std::wstring text;
            for (int32_t i = 0; i < doc.DescTextCount(); ++i) book.ReadBookItem(i, text), book.ReadAudioItem(i);
            for (int32_t i = 0; i < doc.KifuCount(); ++i) book.ReadKifuItem(i);
            for (int32_t i = 0; i < doc.ImageCount(); ++i) book.ReadImageItem(i);
            for (int32_t i = 0; i < doc.IndexCount(); ++i) {
                GoBookIndexEntry* e = book.document.GetIndexEntry(i);
                doc.EntryPages(e), doc.PreviousIndexEntry(e, true), doc.SiblingPosition(e), doc.LastDescTextRecord(e);
            }
            book.document.FreeIndexEntry(book.document.GetIndexEntry(0));
        }
    }
    EXPECT_GT(loaded, 0) << "some mutations leave a readable book";
}
