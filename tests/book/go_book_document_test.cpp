// The Go-book document's pools and walks, on contents built in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/gobook/go_book_document.h"

namespace {

// Builds entries under parents: each {title, parent index or -1}; returns the entries.
std::vector<GoBookIndexEntry*> Build(CGoBookNewFunctions& doc, const std::vector<std::pair<const wchar_t*, int>>& rows) {
    // A row's parent must stand above it, since its pointer is read from the entries made so far.
    // Children are appended in row order, so rows with the same parent become siblings in that
    // order. In a new document an entry's place in the result is also its id.
    std::vector<GoBookIndexEntry*> made;
    for (auto [title, parent] : rows) {
        GoBookIndexEntry* e = doc.AllocIndexEntry(true);
        e->title = title;
        doc.AppendChild(parent < 0 ? nullptr : made[static_cast<size_t>(parent)], e);
        made.push_back(e);
    }
    return made;
}

std::vector<std::wstring> Titles(const CGoBookNewFunctions& doc, bool mainOnly) {
    std::vector<std::wstring> titles;
    // The walk starts at id 0, so the first row has to sit in that slot. The cap of 50 turns a
    // walk that runs in a circle into a failed comparison instead of a hang.
    for (const GoBookIndexEntry* e = doc.GetIndexEntry(0); e && titles.size() < 50; e = doc.NextIndexEntry(e, mainOnly))
        titles.push_back(e->title);
    return titles;
}

}  // namespace

TEST(GoBookDocument, NodeIdsTellNoneByTheWholeValue) {
    EXPECT_EQ(MakeNodeId(0xFFFF, 0xFF), NoNode);
    // The high part goes above the low 16 bits and its sign is kept: 0xFF and 0xFFFE give
    // 0xFFFFFE, which is -2 as a signed 24-bit value.
    EXPECT_EQ(MakeNodeId(0xFFFE, 0xFF), -2) << "picture 0: the high part is 0xFF, yet it names a node";
    EXPECT_EQ(MakeNodeId(0x1234, 0x01), 0x11234);
    // Picture p is linked as -2 - p, so -3 gives picture 1. The value -1 is no link, and zero or
    // more is not a picture.
    struct { int32_t link, picture; } links[] = {{-2, 0}, {-3, 1}, {-1, -1}, {0, -1}, {5, -1}};
    for (auto [link, picture] : links) EXPECT_EQ(PictureOfLink(link), picture) << link;
    GoBookDescTextRecord page;
    page.SetNext(-2 - 7);   // audio record 7 of a flat-layout book
    EXPECT_EQ(page.Next(), -9);
}

TEST(GoBookDocument, SlotsAreReusedOnlyWhenAsked) {
    CGoBookNewFunctions doc;
    for (int i = 0; i < 5; ++i) doc.AllocIndexEntry(true);
    doc.FreeIndexEntry(doc.GetIndexEntry(2));
    EXPECT_EQ(doc.GetIndexEntry(2), nullptr);
    // With false the emptied slot 2 is filled again, so the count of slots stays at 5.
    EXPECT_EQ(doc.AllocIndexEntry(false)->Id(), 2);
    EXPECT_EQ(doc.IndexCount(), 5);
    EXPECT_EQ(doc.AllocIndexEntry(true)->Id(), 5);
    // Link 0 holds the entry's own id. The others must start as NoNode, because a zero would name
    // entry 0.
    for (int k = 0; k < GoBookIndexEntry::Reference + 1; ++k)
        EXPECT_EQ(doc.GetIndexEntry(5)->LinkAt(static_cast<GoBookIndexEntry::Link>(k)), k == 0 ? 5 : NoNode);

    // A page made at an id leaves the slots before it empty and ends its own chain.
    GoBookDescTextRecord* page = doc.GetOrCreateDescTextRecord(5);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Id(), 5);
    EXPECT_EQ(page->Next(), NoNode);
    // The count covers slots, empty ones included: making page 5 first gives 6. The next append
    // therefore gets id 6 and leaves the gaps alone.
    EXPECT_EQ(doc.DescTextCount(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(doc.GetDescTextRecord(i), nullptr);
    EXPECT_EQ(doc.AppendDescTextRecord()->Id(), 6);
    EXPECT_EQ(doc.GetOrCreateDescTextRecord(-1), nullptr);
    EXPECT_EQ(doc.GetOrCreateIndexEntry(-3), nullptr);
}

TEST(GoBookDocument, WalksFollowReadingOrderAndSiblings) {
    CGoBookNewFunctions doc;
    auto e = Build(doc, {{L"A", -1}, {L"A1", 0}, {L"A2", 0}, {L"A3", 0}, {L"A2x", 2}, {L"B", -1}, {L"C", -1},
                         {L"C1", 6}, {L"D", -1}});
    // C's only child is a reference entry: with main entries only, C goes on to D.
    e[7]->SetLink(GoBookIndexEntry::Reference, e[6]->Id());
    EXPECT_EQ(Titles(doc, false), (std::vector<std::wstring>{L"A", L"A1", L"A2", L"A2x", L"A3", L"B", L"C", L"C1", L"D"}));
    // From C the main-only walk passes C1 and reaches D, while the full walk above visits C1
    // between them.
    EXPECT_EQ(doc.NextIndexEntry(e[6], true), e[8]);
    EXPECT_EQ(doc.PreviousIndexEntry(e[8], false), e[7]);
    EXPECT_EQ(doc.PreviousIndexEntry(e[8], true), e[6]);
    EXPECT_EQ(doc.PreviousIndexEntry(e[5], false), e[3]) << "the last descendant of the previous sibling";
    EXPECT_EQ(doc.PreviousIndexEntry(e[1], false), e[0]);
    EXPECT_EQ(doc.PreviousIndexEntry(e[0], false), nullptr);
    EXPECT_EQ(doc.PreviousSibling(e[3]), e[2]);
    EXPECT_EQ(doc.PreviousSibling(e[6]), e[5]);
    // A first child has no previous sibling, although the previous entry in reading order is its
    // parent, as checked above for the same entry.
    EXPECT_EQ(doc.PreviousSibling(e[1]), nullptr);

    // Positions count from 0 at the top level and from 1 under a parent.
    EXPECT_EQ(doc.SiblingPosition(e[0]), 0);
    EXPECT_EQ(doc.SiblingPosition(e[6]), 2);
    EXPECT_EQ(doc.SiblingPosition(e[3]), 3);

    // Names are looked up among the children, then the following siblings; "&...:" is cut.
    EXPECT_EQ(doc.FindIndexEntryByName(e[0], L"A3"), e[3]);
    EXPECT_EQ(doc.FindIndexEntryByName(e[0], L"&ref:A2"), e[2]);
    EXPECT_EQ(doc.FindIndexEntryByName(e[0], L"C"), e[6]);
    EXPECT_EQ(doc.FindIndexEntryByName(e[0], L"A2x"), nullptr) << "grandchildren are not searched";
    // Without a colon nothing is left of the name to search for, and neither B nor the siblings
    // after it have an empty title.
    EXPECT_EQ(doc.FindIndexEntryByName(e[5], L"&nocolon"), nullptr);
    e[4]->title.clear();
    EXPECT_EQ(doc.FindIndexEntryByName(e[2], L"&nocolon"), e[4]) << "the whole name is cut: the empty title";
}

TEST(GoBookDocument, FreeingAnEntryFreesItsSubtreePagesAndContent) {
    CGoBookNewFunctions doc;
    auto e = Build(doc, {{L"A", -1}, {L"A1", 0}, {L"A2", 0}, {L"B", -1}});
    GoBookDescTextRecord* p0 = doc.AppendDescTextRecord();
    GoBookDescTextRecord* p1 = doc.AppendDescTextRecord();
    // Only the first page is linked from A1, so the second is freed only if the chain is followed.
    p0->SetNext(p1->Id());
    e[1]->SetLink(GoBookIndexEntry::FirstPage, p0->Id());
    e[2]->SetLink(GoBookIndexEntry::Content, PictureLink(doc.AppendImageRecord()->Id()));
    // Content links share one field: zero or more is a kifu record, -2 and below a picture.
    // Freeing has to tell them apart to empty the right pool.
    e[0]->SetLink(GoBookIndexEntry::Content, doc.AppendKifuRecord()->Id());
    // No entry links to this second kifu record, so it must outlive the freed subtree.
    doc.GetOrCreateKifuRecord(1);
    doc.FreeIndexEntry(e[0]);
    // Ids 0 to 2 are A, A1 and A2. The checks look slots up by id because the old pointers may no
    // longer be used.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.GetIndexEntry(i), nullptr) << i;
    EXPECT_NE(doc.GetIndexEntry(3), nullptr);
    EXPECT_EQ(doc.GetDescTextRecord(0), nullptr);
    EXPECT_EQ(doc.GetDescTextRecord(1), nullptr);
    EXPECT_EQ(doc.GetImageRecord(0), nullptr);
    EXPECT_EQ(doc.GetKifuRecord(0), nullptr);
    EXPECT_NE(doc.GetKifuRecord(1), nullptr);
}

// Links in a circle, as a damaged file may give them: every walk ends, and the check finds them.
TEST(GoBookDocument, LinksInACircleEndEveryWalk) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the entries and the
        // document are passed in.
        void (*damage)(std::vector<GoBookIndexEntry*>&, CGoBookNewFunctions&);
    };
    const Case cases[] = {
        {"sibling back to the first", [](auto& e, auto&) { e[3]->SetLink(GoBookIndexEntry::NextSibling, e[1]->Id()); }},
        {"sibling to itself", [](auto& e, auto&) { e[2]->SetLink(GoBookIndexEntry::NextSibling, e[2]->Id()); }},
        {"child is its ancestor", [](auto& e, auto&) { e[4]->SetLink(GoBookIndexEntry::FirstChild, e[0]->Id()); }},
        {"parents in a circle", [](auto& e, auto&) { e[0]->SetLink(GoBookIndexEntry::Parent, e[1]->Id()); }},
        {"pages in a circle", [](auto& e, auto& doc) {
             GoBookDescTextRecord* a = doc.AppendDescTextRecord();
             GoBookDescTextRecord* b = doc.AppendDescTextRecord();
             a->SetNext(b->Id()), b->SetNext(a->Id());
             e[1]->SetLink(GoBookIndexEntry::FirstPage, a->Id());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGoBookNewFunctions doc;
        auto e = Build(doc, {{L"A", -1}, {L"A1", 0}, {L"A2", 0}, {L"A3", 0}, {L"A2x", 2}, {L"B", -1}});
        // Checked before the damage too, so that the later true can only come from the changed
        // link.
        EXPECT_FALSE(doc.HasLinkCircle());
        c.damage(e, doc);
        EXPECT_TRUE(doc.HasLinkCircle());
        for (GoBookIndexEntry* x : e) {
            // The results are dropped on purpose: with damaged links only the return of each call
            // matters.
            doc.PreviousSibling(x), doc.SiblingPosition(x), doc.LastDescendant(x, false), doc.PreviousIndexEntry(x, true);
            doc.FindIndexEntryByName(x, L"none"), doc.ChainEnd(x), doc.DescTextPosition(x, nullptr);
            // The page circle has two pages, and each may be listed once; in the other cases no
            // entry has pages.
            EXPECT_LE(doc.EntryPages(x).size(), 2u);
        }
        doc.AppendChild(e[5], doc.AllocIndexEntry(true));
        // Freeing comes last because it ends the use of the entries. Where A2x has A as its child,
        // the walk down from A meets A again and must stop there.
        doc.FreeIndexEntry(e[0]);
    }
}
