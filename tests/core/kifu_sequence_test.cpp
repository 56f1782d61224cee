// The game-record sequence: numbering rules, limits, texts, labels, children, searches,
// clone, merge and clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/record/kifu_sequence.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"

namespace {

std::vector<int> Numbers(const CKifuSequence& s) {
    std::vector<int> numbers;
    for (int p = 0; p < s.entryCount; ++p) numbers.push_back(s.At(p).moveNumber);
    return numbers;
}

std::vector<int> Kinds(const CKifuSequence& s) {
    std::vector<int> kinds;
    for (int p = 0; p < s.entryCount; ++p) kinds.push_back(s.At(p).kind);
    return kinds;
}

// Entries store their own index, so an insertion or removal has to correct it in all entries it
// shifts.
bool PositionsInPlace(const CKifuSequence& s) {
    for (int p = 0; p < s.entryCount; ++p)
        if (s.At(p).position != p) return false;
    return true;
}

}  // namespace

TEST(KifuSequence, AppendFollowsTheNumberingRules) {
    // A refused case has storedNumber 0, which is not compared. lastMove is the end of the
    // sequence after the attempt, whether the entry was stored or not.
    struct Case {
        const char* name;
        int movesBefore;      // moves 1..movesBefore appended first
        KifuEntry entry;
        bool stored;
        int storedNumber;
        int lastMove;
        size_t notices;
    } cases[] = {
        {"next move", 10, Move(11, 3, 3), true, 11, 11, 0},
        {"move 1 late is renumbered with a notice", 10, Move(1, 3, 3), true, 10, 10, 1},
        {"move 0 late is renumbered with a notice", 5, Move(0, 3, 3), true, 5, 5, 1},
        {"lower number refused", 10, Move(7, 3, 3), false, 0, 10, 0},
        {"repeated number refused", 10, Move(10, 3, 3), false, 0, 10, 0},
        {"numbers may skip", 10, Move(15, 3, 3), true, 15, 15, 0},
        {"second handicap stone", 1, MakeEntry(KindBlack, 1, 3, 15), true, 1, 1, 0},
        {"mark of the last move", 10, Mark(10, MarkCircle), true, 10, 10, 0},
        {"link of the last move", 10, Link(10, 1), true, 10, 10, 0},
        {"pass is not checked", 10, Pass(4), true, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all cases, so the notices of the case before must go first.
        MessageRecorder::Clear();
        SequencePtr s = NewRoot();
        AddMoves(*s, 1, c.movesBefore);
        // A copy, because AppendEntry writes the final number and position back into the record it
        // is given.
        KifuEntry entry = c.entry;
        KifuEntry* stored = s->AppendEntry(entry);
        EXPECT_EQ(c.stored, stored != nullptr);
        if (stored) {
            EXPECT_EQ(c.storedNumber, stored->moveNumber);
            EXPECT_EQ(c.storedNumber, entry.moveNumber);  // the caller's record follows
            // Moves 1..n fill positions 0..n-1, so with ten moves before it the new entry is at
            // position 10.
            EXPECT_EQ(c.movesBefore, entry.position);
        }
        EXPECT_EQ(c.lastMove, s->lastMove);
        EXPECT_EQ(c.movesBefore + (stored ? 1 : 0), s->entryCount);
        ASSERT_EQ(c.notices, MessageRecorder::messages.size());
        if (c.notices) {
            EXPECT_EQ(L"手順番号がおかしい", MessageRecorder::messages[0].caption);
            // The notice quotes the number as it was given, not the corrected one. For move 1
            // after ten moves it names 10 as the last number and 1 as the one that appeared.
            EXPECT_EQ(L"前の番号より小さな番号が出現した。 最終番号=" + std::to_wstring(c.lastMove) +
                          L" 出現番号=" + std::to_wstring(c.entry.moveNumber),
                      MessageRecorder::messages[0].text);
        }
    }
}

TEST(KifuSequence, FirstEntrySetsTheFirstMoveAndTreeItemsAreNotStored) {
    SequencePtr s = NewRoot();
    // The root was made to start at move 1, but an empty sequence accepts a first entry of a
    // higher number and takes its start from it.
    KifuEntry e = Move(31, 4, 4);
    e.treeItem = 77;
    KifuEntry* stored = s->AppendEntry(e);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(31, s->firstMove);
    EXPECT_EQ(31, s->lastMove);
    EXPECT_EQ(0u, stored->treeItem);
    // Refused as a repeated number, so the end of the sequence stays at 31.
    EXPECT_EQ(nullptr, Add(*s, Move(31, 5, 5)));
    EXPECT_EQ(31, s->LastNumber());
    EXPECT_EQ(9, NewRoot(10)->LastNumber());  // empty: one before its first move
}

TEST(KifuSequence, HoldsAtMost1024EntriesAtStableAddresses) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 1);
    // Taken while there is one chunk. Further chunks must be added without moving the first, since
    // callers hold pointers to entries.
    KifuEntry* first = s->EntryAt(0);
    AddMoves(*s, 2, 1024);
    EXPECT_EQ(1024, s->entryCount);
    // A chunk holds 128 entries, and 8 * 128 = 1024 fills them all.
    EXPECT_EQ(8, s->entryChunkCount);
    EXPECT_EQ(first, s->EntryAt(0));
    // Appending, inserting and raw appending must all respect the limit and change nothing when
    // they refuse.
    EXPECT_EQ(nullptr, Add(*s, Move(1025, 1, 1)));
    EXPECT_EQ(nullptr, s->InsertEntry(3, Mark(3, MarkCircle), false));
    EXPECT_EQ(nullptr, s->AppendRaw(Move(1025, 1, 1)));
    EXPECT_EQ(1024, s->lastMove);
    EXPECT_EQ(1024, s->entryCount);
    // Index -1 stands for the last entry; an index equal to the count is out of range.
    EXPECT_EQ(1024, s->EntryAt(-1)->moveNumber);
    EXPECT_EQ(nullptr, s->EntryAt(1024));
    EXPECT_TRUE(PositionsInPlace(*s));
}

TEST(KifuSequence, FindByNumberFindsEveryMoveAlsoWhereNumbersSkip) {
    // Dense moves, marks and links between them, and gaps in the numbering.
    SequencePtr s = NewRoot();
    std::vector<int> numbers;
    // After a multiple of 7 the number jumps by 13, so the moves run 1-7, 20, 21, 34, 35, 48 and
    // so on. A position can't be computed from the number alone.
    for (int n = 1; n <= 600; n += (n % 7 == 0 ? 13 : 1)) {
        Add(*s, Move(n, n % 19, n % 17));
        if (n % 5 == 0) Add(*s, Mark(n, MarkCircle, 1, 1));
        if (n % 11 == 0) Add(*s, Mark(n, MarkCross, 2, 2));
        numbers.push_back(n);
    }
    for (int n : numbers) {
        KifuEntry* e = s->FindByNumber(n);
        ASSERT_NE(nullptr, e) << n;
        EXPECT_EQ(n, e->moveNumber);
        EXPECT_TRUE(IsStoneMove(e->kind)) << n;  // the first entry of the number
        // A successful search leaves the cursor on the entry it found, and other searches start
        // from there.
        EXPECT_EQ(e->position, s->cursor);
    }
    // Number 9 lies in the gap between 7 and 20; the search must not settle for a neighbour.
    EXPECT_EQ(nullptr, s->FindByNumber(9));      // skipped
    EXPECT_EQ(nullptr, s->FindByNumber(numbers.back() + 1));
    EXPECT_EQ(numbers.back(), s->FindByNumber(-1)->moveNumber);
    EXPECT_EQ(nullptr, s->FindByNumber(0));      // a main line has no move 0

    // A sequence that starts late and whose numbers start with setup stones of move 0.
    SequencePtr branch = NewRoot();
    branch->sequenceType = SequenceBranch;
    Add(*branch, SetupStone(KindSetupBlack, 0, 3, 3));
    Add(*branch, SetupStone(KindSetupWhite, 0, 4, 4));
    AddMoves(*branch, 1, 20);
    EXPECT_EQ(KindSetupBlack, branch->FindByNumber(0)->kind);
    // The two setup stones take positions 0 and 1, so move 1 is at 2 and move 7 at 2 + 6 = 8.
    EXPECT_EQ(2 + 6, branch->FindByNumber(7)->position);
}

TEST(KifuSequence, SearchesAroundAMove) {
    SequencePtr s = NewRoot();
    // Positions: moves 1-8 at 0-7, the passes at 8 and 9, move 11 at 10 with its mark and link at
    // 11 and 12, move 12 at 13 and its setup stone at 14.
    AddMoves(*s, 1, 8);
    Add(*s, Pass(9));
    Add(*s, Pass(10));
    Add(*s, Move(11, 5, 5));
    Add(*s, Mark(11, MarkCircle, 5, 5));
    Add(*s, Link(11, 1));
    Add(*s, Move(12, 6, 6));
    Add(*s, SetupStone(KindSetupBlack, 12, 7, 7));

    EXPECT_EQ(11, s->PreviousMove(11)->moveNumber);  // marks of 11 follow it
    EXPECT_EQ(12, s->PreviousMove(12)->moveNumber);  // a setup stone of move 12 follows it
    EXPECT_EQ(8, s->PreviousMove(10)->moveNumber);   // passes are never returned
    EXPECT_EQ(12, s->PreviousMove(0)->moveNumber);   // the last stone move
    EXPECT_EQ(nullptr, s->PreviousMove(1));
    // An unknown number gives null and not the last move; only 0 asks for that.
    EXPECT_EQ(nullptr, s->PreviousMove(40));
    EXPECT_EQ(8, s->LastMoveUpTo(10)->moveNumber);
    EXPECT_EQ(12, s->LastMoveUpTo(0)->moveNumber);
    // Both passes, 9 and 10, are skipped. A sequence with no entries has nothing to return.
    EXPECT_EQ(11, s->FirstNonPassFrom(9)->moveNumber);
    EXPECT_EQ(nullptr, NewRoot()->FirstNonPassFrom(1));
    // The link is found although a mark stands between it and the move.
    EXPECT_EQ(KindLink, s->FindLinkAfterMove(11)->kind);
    EXPECT_EQ(nullptr, s->FindLinkAfterMove(8));
    // Puts the cursor on move 11, because with number 0 the next search starts from the cursor.
    s->FindByNumber(11);
    EXPECT_EQ(KindLink, s->FindLinkAfterMove(0)->kind);  // after the cursor
    // Matches the slot number stored in the link; no child has to exist in that slot, and here
    // none does.
    EXPECT_EQ(KindLink, s->FindLinkBySlot(1)->kind);
    EXPECT_EQ(nullptr, s->FindLinkBySlot(2));
    EXPECT_EQ(KindBlack, s->FindAtPoint(5, 5)->kind);  // the move before its mark
    EXPECT_EQ(11, s->FindAtPoint(5, 5)->moveNumber);
    EXPECT_EQ(KindSetupBlack, s->FindAtPoint(7, 7)->kind);
    EXPECT_EQ(nullptr, s->FindAtPoint(18, 18));
}

TEST(KifuSequence, MovesAreShownBeforeTheirMarksInPreviousMove) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 10);
    // The search steps back from the last entry numbered 10. While that is the move itself, the
    // result is move 9; once a mark follows, the step back lands on move 10.
    EXPECT_EQ(9, s->PreviousMove(10)->moveNumber);
    Add(*s, Mark(10, MarkTriangle));
    EXPECT_EQ(10, s->PreviousMove(10)->moveNumber);
    EXPECT_EQ(9, s->cursor);
}

TEST(KifuSequence, InsertPlacesEntriesAndRenumbers) {
    {
        SequencePtr t = NewRoot();
        AddMoves(*t, 1, 10);
        // The new move goes behind everything numbered 5. With renumbering on, the old moves 6-10
        // become 7-11.
        KifuEntry* e = t->InsertEntry(5, Move(6, 9, 9), true);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(5, e->position);
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), Numbers(*t));
        EXPECT_EQ(11, t->lastMove);
        EXPECT_EQ(5, t->changeCount);
        EXPECT_TRUE(PositionsInPlace(*t));
        // Removing the move reverses the insertion: later numbers and lastMove drop by one again,
        // and the positions close up.
        t->RemoveEntry(e);
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Numbers(*t));
        EXPECT_EQ(10, t->lastMove);
        EXPECT_TRUE(PositionsInPlace(*t));
    }
    {
        // A link after move 5 goes after move 5's marks; numbers stay.
        SequencePtr s = NewRoot();
        AddMoves(*s, 1, 5);
        Add(*s, Mark(5, MarkCircle));
        AddMoves(*s, 6, 8);
        KifuEntry* link = s->InsertEntry(5, Link(5, 1), false);
        // Moves 1-5 are at 0-4 and the mark is at 5, so the link gets position 6, before move 6.
        EXPECT_EQ(6, link->position);
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 5, 5, 6, 7, 8}), Numbers(*s));
        EXPECT_EQ(8, s->lastMove);
    }
    {
        // At move 0 before a first entry numbered 1.
        SequencePtr s = NewRoot();
        AddMoves(*s, 1, 3);
        KifuEntry* e = s->InsertEntry(0, SetupStone(KindSetupBlack, 0, 2, 2), false);
        EXPECT_EQ(0, e->position);
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Numbers(*s));
    }
    {
        // Where numbers skip, the entry still goes before the next higher number.
        SequencePtr s = NewRoot();
        Add(*s, Move(1, 1, 1));
        Add(*s, Move(10, 2, 2));
        Add(*s, Move(15, 3, 3));
        EXPECT_EQ(2, s->InsertEntry(10, Link(10, 1), false)->position);
        EXPECT_EQ((std::vector<int>{1, 10, 10, 15}), Numbers(*s));
    }
    {
        // A further handicap stone never renumbers; the end of the line is appended to.
        SequencePtr s = NewRoot();
        Add(*s, MakeEntry(KindBlack, 1, 3, 3));
        Add(*s, MakeEntry(KindBlack, 1, 15, 15));
        Add(*s, Move(2, 4, 4));
        s->InsertEntry(1, MakeEntry(KindBlack, 1, 3, 15), false);
        EXPECT_EQ((std::vector<int>{1, 1, 1, 2}), Numbers(*s));
        // Move 2 is the last of four entries, so the new move lands at position 4, and the next
        // call puts move 4 at position 5.
        EXPECT_EQ(3, s->InsertEntry(2, Move(3, 5, 5), false)->moveNumber);
        EXPECT_EQ(5, s->InsertEntry(3, Move(4, 6, 6), false)->position);
    }
}

TEST(KifuSequence, RemoveEntryOfAHandicapStoneOnlyLowersTheCount) {
    SequencePtr s = NewRoot();
    for (int i = 0; i < 3; ++i) Add(*s, MakeEntry(KindBlack, 1, 3 + 6 * i, 3));
    Add(*s, Move(2, 9, 9));
    s->handicapCount = 3;
    // The three stones share number 1, so taking one away leaves no gap in the numbering and move
    // 2 keeps its number.
    s->RemoveEntry(s->EntryAt(0));
    EXPECT_EQ(2, s->handicapCount);
    EXPECT_EQ((std::vector<int>{1, 1, 2}), Numbers(*s));
    EXPECT_EQ(2, s->lastMove);
    // It carries the number of a stored move, so the number alone must not make RemoveEntry act.
    KifuEntry outsider = Move(2, 1, 1);
    s->RemoveEntry(&outsider);  // not one of its entries: nothing changes
    EXPECT_EQ(3, s->entryCount);
}

TEST(KifuSequence, RemoveLastMoveTakesItsMarksWithoutTextAndItsBranches) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 10);
    Add(*s, Mark(10, MarkCircle));
    CKifuSequence* child = AddChild(*s, 10);
    AddMoves(*child, 11, 12);
    Add(*s, Mark(10, MarkCross));
    // The last move leaves with both marks, the link and the child behind the link, so 13 entries
    // become 9. The pointer child must not be used after this.
    EXPECT_EQ(9, s->RemoveLastMove());
    EXPECT_EQ(9, s->entryCount);
    EXPECT_EQ(nullptr, s->ChildInSlot(1));

    // A mark with a comment and a setup stone stay, renumbered to the move before.
    AddMoves(*s, 10, 10);
    int16_t text = static_cast<int16_t>(s->AddText(2, L"ok"));
    Add(*s, Mark(10, MarkCommentOnly, 1, 1, text));
    Add(*s, SetupStone(KindSetupWhite, 10, 2, 2));
    EXPECT_EQ(9, s->RemoveLastMove());
    const std::vector<int> kinds = Kinds(*s);
    // Moves 1-9 fill positions 0-8, so what was kept behind the removed move starts at index 9.
    EXPECT_EQ((std::vector<int>{KindMark, KindSetupWhite}), std::vector<int>(kinds.begin() + 9, kinds.end()));
    EXPECT_EQ(9, s->At(9).moveNumber);

    // A lost link names no child: taking it back frees nothing else.
    SequencePtr t = NewRoot();
    AddMoves(*t, 1, 3);
    CKifuSequence* kept = AddChild(*t, 1);
    Add(*t, Link(3, LostChildSlot));
    EXPECT_EQ(2, t->RemoveLastMove());
    EXPECT_EQ(kept, t->ChildInSlot(1));

    // An empty reference sequence keeps its number before its first move.
    SequencePtr r = NewRoot(31);
    r->sequenceType = SequenceReference;
    Add(*r, Move(31, 3, 3));
    EXPECT_EQ(31, r->RemoveLastMove());
}

TEST(KifuSequence, TextsTurnBackslashesIntoLineBreaks) {
    // Backslashes are replaced alternately by carriage return and line feed, counted from the
    // start of the text even with characters between them. Two in a row therefore make one full
    // line break, and the length never changes.
    struct Case {
        std::wstring in, stored;
    } cases[] = {
        {L"a\\b", L"a\rb"},
        {L"a\\\\b", L"a\r\nb"},
        {L"\\x\\y\\", L"\rx\ny\r"},
        {L"", L""},
        {L"囲碁", L"囲碁"},
    };
    SequencePtr s = NewRoot();
    for (const Case& c : cases) {
        int index = s->AddText(static_cast<int>(c.in.size()), c.in.c_str());
        ASSERT_GE(index, 0);
        EXPECT_EQ(c.stored, s->GetText(index));
        EXPECT_EQ(static_cast<int>(c.stored.size()), s->TextLength(index));
    }
    EXPECT_EQ(nullptr, s->GetText(-1));
    EXPECT_EQ(nullptr, s->GetText(s->textCount));

    KifuEntry* move = Add(*s, Move(1, 3, 3));
    const int next = s->textCount;
    // The new text gets the next free index, and the entry's textIndex is set to it.
    EXPECT_EQ(next, s->ReplaceEntryText(*move, 3, L"new"));
    EXPECT_EQ(std::wstring(L"new"), s->GetText(move->textIndex));
}

TEST(KifuSequence, TextStoreLimits) {
    SequencePtr s = NewRoot();
    // The store takes 2048 texts, indexes 0-2047, in 16 index chunks of 128 rows; the next one is
    // refused.
    for (int i = 0; i < 2047; ++i) ASSERT_EQ(i, s->AddText(1, L"x"));
    EXPECT_EQ(2047, s->AddText(3, L"end"));
    EXPECT_EQ(-1, s->AddText(1, L"y"));
    EXPECT_EQ(16, s->textIndexChunkCount);
    EXPECT_EQ(std::wstring(L"end"), s->GetText(2047));

    SequencePtr big = NewRoot();
    // The longest text that fits: with its terminator it takes 16384 units, a whole pool. Sixteen
    // of them fill all the pools while the index still has plenty of free rows.
    std::wstring longest(16383, L'a');
    EXPECT_EQ(-1, big->AddText(16384, std::wstring(16384, L'a').c_str()));
    for (int i = 0; i < 16; ++i) ASSERT_EQ(i, big->AddText(16383, longest.c_str()));
    EXPECT_EQ(16, big->textPoolCount);
    EXPECT_EQ(-1, big->AddText(1, L"z"));  // every pool is full
    EXPECT_EQ(16, big->textCount);
    EXPECT_EQ(longest, big->GetText(15));

    // A text refused for want of a pool leaves the index chunks as they were, also when the
    // text would have opened a new index chunk.
    SequencePtr full = NewRoot();
    const std::wstring eighth(TextPoolUnits / 8 - 1, L'b');  // eight fill a pool exactly
    // 128 texts at eight per pool use up 16 pools and also exactly the first index chunk, so the
    // next text would need a new one of both.
    for (int i = 0; i < IndexRowsPerChunk; ++i) ASSERT_EQ(i, full->AddText(static_cast<int>(eighth.size()), eighth.c_str()));
    ASSERT_EQ(16, full->textPoolCount);
    ASSERT_EQ(1, full->textIndexChunkCount);
    EXPECT_EQ(-1, full->AddText(1, L"z"));
    EXPECT_EQ(1, full->textIndexChunkCount);
    EXPECT_EQ(nullptr, full->textIndexChunks[1]);
    EXPECT_EQ(IndexRowsPerChunk, full->textCount);
}

TEST(KifuSequence, LabelsKeepOneRowPerPointAndAtMostFifty) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 1);
    for (int i = 0; i < 51; ++i) {
        int16_t text = static_cast<int16_t>(s->AddText(1, L"A"));
        // The 51 marks lie on different points, so each asks for a row of its own. Row i gets the
        // character '@' + i; the 51st finds the table full and is stored with character 0.
        KifuEntry* mark = Add(*s, Mark(1, i % 2 ? MarkLabelMinus : MarkLabelPlus, i % 19, i / 19, text));
        EXPECT_EQ(i < 50 ? '@' + i : 0, mark->labelChar) << i;
    }
    EXPECT_EQ(50, s->labelCount);
    EXPECT_EQ(1, s->LabelByChar('@' + 1)->minus);
    // Characters outside the rows in use give null on both sides: one past the last row, and '?'
    // just below '@'.
    EXPECT_EQ(nullptr, s->LabelByChar('@' + 50));
    EXPECT_EQ(nullptr, s->LabelByChar('?'));

    // A label at a point that has a row takes that row, also with the table full.
    int16_t text = static_cast<int16_t>(s->AddText(1, L"B"));
    // Point (3, 0) was labelled at i = 3, so row 3 is reused and its text replaced by the new one.
    KifuEntry* again = Add(*s, Mark(1, MarkLabelPlus, 3, 0, text));
    EXPECT_EQ('@' + 3, again->labelChar);
    EXPECT_EQ(text, s->LabelByChar('@' + 3)->textIndex);
    EXPECT_EQ(50, s->labelCount);

    // Marks without text or of other types are not labels.
    EXPECT_EQ(0, Add(*s, Mark(1, MarkLabelPlus, 5, 5))->labelChar);
    // Rebuilding from the entries must give the same table: the later mark at (3, 0) wins again
    // and the row count stays at the limit.
    s->RebuildLabels();
    EXPECT_EQ(50, s->labelCount);
    EXPECT_EQ(text, s->LabelByChar('@' + 3)->textIndex);
}

TEST(KifuSequence, ChildSlotsStopAt254SoThatFFOnlyMeansLost) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 1);
    std::vector<CKifuSequence*> children;
    for (int i = 1; i <= MaxChildSlot; ++i) {
        // Slots are handed out from 1 up to 254. CreateChild fills the slot without needing a link
        // entry in the sequence.
        CKifuSequence* child = s->CreateChild(1, 2);
        ASSERT_NE(nullptr, child);
        EXPECT_EQ(i, child->slotInParent);
        EXPECT_EQ(s.get(), child->parent);
        children.push_back(child);
    }
    EXPECT_EQ(nullptr, s->CreateChild(1, 2));
    EXPECT_EQ(-1, s->FreeChildSlot());
    EXPECT_EQ(nullptr, s->ChildInSlot(LostChildSlot));

    // Index 253 is the child in slot 254. Emptying that slot makes it the one free slot, so the
    // next child gets it.
    s->DeleteChild(children[253]);
    EXPECT_EQ(254, s->FreeChildSlot());
    EXPECT_EQ(254, s->CreateChild(1, 2)->slotInParent);

    // highestSlot ends one above the last occupied slot after a trailing run is emptied.
    SequencePtr t = NewRoot();
    CKifuSequence* a = t->CreateChild(1, 2);
    CKifuSequence* b = t->CreateChild(1, 2);
    CKifuSequence* c = t->CreateChild(1, 2);
    // Slot 2 is emptied in the middle: highestSlot stays at 3 because slot 3 is in use, and the
    // search for a free slot returns the lowest one.
    t->DeleteChild(b);
    EXPECT_EQ(3, t->highestSlot);
    EXPECT_EQ(2, t->FreeChildSlot());
    t->DeleteChild(c);
    EXPECT_EQ(2, t->highestSlot);
    t->DeleteChild(a);  // not the highest slot: highestSlot stays
    EXPECT_EQ(2, t->highestSlot);
    EXPECT_EQ(1, t->FreeChildSlot());
}

TEST(KifuSequence, MissingChildSlotsArePassedOver) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 3);
    CKifuSequence* real = AddChild(*s, 1);
    real->uniqueId = 7;
    AddMoves(*real, 2, 3);
    // The marker stands for a child known to be absent. It is not a sequence, so code walking the
    // slots must test for it before using the pointer.
    s->childSlots[2] = MissingChild;
    s->highestSlot = 2;
    Add(*s, Link(3, 2));
    s->childSlots[3] = MissingChild;  // above highestSlot, as the replay marks it

    // ChildInSlot hides the marker as null, while childSlots itself still tells a missing child
    // from an empty slot.
    EXPECT_EQ(nullptr, s->ChildInSlot(2));
    EXPECT_EQ(4, s->FreeChildSlot());  // a missing child's slot is never reused
    EXPECT_EQ(real, s->FindChildById(7));
    EXPECT_EQ(nullptr, s->FindChildById(0));
    s->SetDepth(0, nullptr);
    EXPECT_EQ(1, real->depth);

    // The copy keeps the marker in the same slot, so its links still name the right slots.
    CKifuSequence* copy = s->Clone(nullptr);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(MissingChild, copy->childSlots[2]);
    EXPECT_EQ(7, copy->ChildInSlot(1)->uniqueId);
    DisposeSequence(copy);

    CKifuSequence* branches[MaxBranchesListed];
    // The branch after move 1 is listed for number 2, because the list also covers branches
    // attached to the move before.
    EXPECT_EQ(1, s->ListBranchesAt(branches, 2));
    // Deleting the marker must be harmless, since there is no object behind it to free.
    s->DeleteChild(MissingChild);
    s->Clear();  // frees the real child, passes over the missing ones
    EXPECT_EQ(0, s->highestSlot);
    EXPECT_EQ(nullptr, s->childSlots[2]);
}

TEST(KifuSequence, FreeAllActsOnlyOnALiveSequence) {
    CKifuSequence* s = CreateSequence(0, 0, 1, nullptr);
    // 200 entries take two chunks, the count that must be unchanged after the refused FreeAll.
    AddMoves(*s, 1, 200);
    AddChild(*s, 3);
    s->magic = SequenceDeadMark;  // as if already freed through its parent
    s->FreeAll();
    EXPECT_EQ(2, s->entryChunkCount);
    EXPECT_NE(nullptr, s->ChildInSlot(1));
    // The sequence still owns its chunks and child, so the live mark is put back to let the second
    // FreeAll release them.
    s->magic = SequenceMagic;
    s->FreeAll();
    EXPECT_EQ(0, s->entryChunkCount);
    EXPECT_EQ(nullptr, s->ChildInSlot(1));
    EXPECT_EQ(0, s->highestSlot);
    s->FreeAll();  // twice is harmless
    // FreeAll releases the contents; DisposeSequence ends the object too, and it accepts null and
    // the missing-child marker.
    DisposeSequence(s);
    DisposeSequence(nullptr);
    DisposeSequence(MissingChild);
}

TEST(KifuSequence, BranchNumbersAndBranchLists) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 5);
    EXPECT_EQ(1, s->NextBranchNumber());
    for (int i = 0; i < 70; ++i) {
        // Three branches follow move 4 and 67 follow move 5.
        CKifuSequence* child = AddChild(*s, i < 3 ? 4 : 5);
        ASSERT_NE(nullptr, child);
        // Branch numbers are kept in the links. They come out as 1, 3, 3, 4, 5 and so on, so 2 is
        // the lowest unused number and the next to be given.
        s->FindLinkBySlot(child->slotInParent)->branchNumber = static_cast<uint8_t>(i == 1 ? 3 : i + 1);
    }
    EXPECT_EQ(2, s->NextBranchNumber());
    CKifuSequence* out[MaxBranchesListed];
    // Number 5 covers the branches of moves 4 and 5, 70 in all, and the list stops at the 64 that
    // the array holds.
    EXPECT_EQ(64, s->ListBranchesAt(out, 5));
    EXPECT_EQ(s->ChildInSlot(1), out[0]);  // those of move 4 first
    EXPECT_EQ(3, s->ListBranchesAt(out, 4));
    EXPECT_EQ(0, s->ListBranchesAt(out, 9));
}

TEST(KifuSequence, MatchPositionsAgainstPlayedPoints) {
    SequencePtr s = NewRoot();
    for (int n = 1; n <= 4; ++n) Add(*s, Move(n, n, n));
    // Index n is the point of move n, so element 0 is just a filler.
    std::vector<PlayedPoint> played = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    int number = 0;
    // The result tells why the comparison ended: 0 all moves agree, 1 a link was reached, 2 the
    // given limit was reached, -1 a point differs. The number where it ended comes back in the
    // first argument.
    EXPECT_EQ(0, s->MatchPositions(number, played, 99));
    EXPECT_EQ(5, number);
    EXPECT_EQ(2, s->MatchPositions(number, played, 3));
    EXPECT_EQ(3, number);
    played[3] = {9, 9};
    EXPECT_EQ(-1, s->MatchPositions(number, played, 99));
    EXPECT_EQ(3, number);
    s->InsertEntry(1, Link(1, 1), false);
    EXPECT_EQ(1, s->MatchPositions(number, played, 99));
    // Move 1 is compared before the link behind it, so the difference is reported instead of the
    // link.
    played[1] = {9, 9};
    EXPECT_EQ(-1, s->MatchPositions(number, played, 99));
    EXPECT_EQ(1, number);
}

TEST(KifuSequence, SetLastNumberNeverGoesBeyondTheSavedEnd) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 20);
    // Shortening lowers lastMove but keeps the former end in savedLastMove. That is the upper
    // limit for later calls: 25 is ignored, 20 restores the full length.
    s->SetLastNumber(5);
    EXPECT_EQ(5, s->lastMove);
    EXPECT_EQ(20, s->savedLastMove);
    s->SetLastNumber(25);
    EXPECT_EQ(5, s->lastMove);
    s->SetLastNumber(20);
    EXPECT_EQ(20, s->lastMove);
}

TEST(KifuSequence, CloneIsADeepIndependentCopy) {
    SequencePtr s = NewRoot();
    s->handicapCount = 2;
    s->displayOffset = -1;
    s->uniqueId = 9;
    s->branchNumber = 4;
    // 300 entries spread over three chunks, so the copy has to go beyond the first.
    for (int n = 1; n <= 300; ++n) {
        KifuEntry e = Move(n, n % 19, n % 13);
        e.textIndex = static_cast<int16_t>(s->AddText(5, L"手\\\\番号"));
        e.treeItem = 5;
        s->AppendRaw(e);
        // AppendRaw skips the numbering rules, so the end of the sequence is kept up by hand.
        s->lastMove = n;
    }
    int16_t labelText = static_cast<int16_t>(s->AddText(1, L"A"));
    Add(*s, Mark(300, MarkLabelPlus, 3, 3, labelText));
    CKifuSequence* child = AddChild(*s, 100);
    AddMoves(*child, 101, 110);
    CKifuSequence* grandchild = AddChild(*child, 105, SequenceReference);
    AddMoves(*grandchild, 105, 106);

    SequencePtr copy(s->Clone(nullptr));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(s->entryCount, copy->entryCount);
    EXPECT_EQ(300, copy->lastMove);
    EXPECT_EQ(2, copy->handicapCount);
    EXPECT_EQ(-1, copy->displayOffset);
    EXPECT_EQ(9, copy->uniqueId);
    // The branch number is not carried over, unlike the unique id, the handicap count and the
    // display offset.
    EXPECT_EQ(0, copy->branchNumber);
    EXPECT_EQ(1, copy->labelCount);
    for (int p = 0; p < s->entryCount; ++p) {
        EXPECT_EQ(0u, copy->At(p).treeItem);
        EXPECT_EQ(s->At(p).moveNumber, copy->At(p).moveNumber);
    }
    EXPECT_EQ(std::wstring(L"手\r\n番号"), copy->GetText(copy->At(7).textIndex));
    CKifuSequence* childCopy = copy->ChildInSlot(1);
    ASSERT_NE(nullptr, childCopy);
    EXPECT_NE(child, childCopy);
    // Parents must point into the copy at both levels; a pointer back to the original would dangle
    // once that is freed.
    EXPECT_EQ(copy.get(), childCopy->parent);
    EXPECT_EQ(childCopy, childCopy->ChildInSlot(1)->parent);
    EXPECT_EQ(2, childCopy->ChildInSlot(1)->depth);

    // Changes to an entry and to a child of the copy must not show in the original, whose first
    // move stays at x = 1 and whose child still ends at 110.
    copy->At(0).x = 18;
    AddMoves(*childCopy, 111, 112);
    EXPECT_EQ(1, s->At(0).x);
    EXPECT_EQ(110, child->lastMove);
}

TEST(KifuSequence, MergeTakesOverEntriesTextsLabelsAndChildren) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 2);
    // Occupies text index 0, so the text with index 0 in the other sequence must get a new index
    // when merged.
    s->AddText(3, L"old");

    SequencePtr other = NewRoot(3);
    other->sequenceType = SequenceBranch;
    KifuEntry m3 = Move(3, 3, 3);
    m3.textIndex = static_cast<int16_t>(other->AddText(4, L"a\\\\b"));
    Add(*other, m3);
    int16_t labelText = static_cast<int16_t>(other->AddText(2, L"ab"));
    Add(*other, Mark(3, MarkLabelMinus, 4, 4, labelText));
    CKifuSequence* child = AddChild(*other, 3);
    AddMoves(*child, 4, 5);
    CKifuSequence* grandchild = AddChild(*child, 4);
    Add(*other, Link(3, 7));  // names an empty slot
    other->childSlots[8] = MissingChild;
    Add(*other, Link(3, 8));  // names a missing child
    Add(*other, Link(3, 0));  // a damaged link naming the sequence itself

    s->MergeFrom(*other);
    // The six entries of the other sequence follow the two here: move 3 at position 2, the label
    // at 3, the good link at 4 and the three bad ones at 5-7.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 3, 3, 3, 3, 3}), Numbers(*s));
    EXPECT_EQ(std::wstring(L"a\r\nb"), s->GetText(s->At(2).textIndex));
    EXPECT_EQ(std::wstring(L"ab"), s->GetText(s->LabelByChar(s->At(3).labelChar)->textIndex));
    const KifuEntry& link = s->At(4);
    EXPECT_EQ(1, link.childSlot);
    EXPECT_EQ(-1, link.textIndex);
    EXPECT_EQ(child, s->ChildOfLink(link));
    // The child changes owner. Its old slot must be emptied, or both sequences would free it.
    EXPECT_EQ(nullptr, other->ChildInSlot(1));
    EXPECT_EQ(1, child->depth);
    EXPECT_EQ(s.get(), child->parent);
    EXPECT_EQ(2, grandchild->depth);
    // A link that brings no child along is kept as an entry but marked lost, so its old slot
    // number can't name some other child here.
    for (int p = 5; p < 8; ++p) EXPECT_EQ(LostChildSlot, s->At(p).childSlot) << p;
    EXPECT_EQ(1, s->highestSlot);
}

TEST(KifuSequence, MergeWithoutAFreeSlotLosesTheLinkAndFreesTheChild) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 1);
    // Fills all 254 slots, so the merged link finds none for its child.
    for (int i = 0; i < MaxChildSlot; ++i) ASSERT_NE(nullptr, AddChild(*s, 1));
    SequencePtr other = NewRoot(2);
    AddMoves(*other, 2, 2);
    CKifuSequence* orphan = AddChild(*other, 2);
    AddMoves(*orphan, 3, 4);

    s->MergeFrom(*other);
    const KifuEntry& link = s->At(s->entryCount - 1);
    EXPECT_EQ(KindLink, link.kind);
    EXPECT_EQ(LostChildSlot, link.childSlot);
    // The child had no place to go and was freed during the merge, so orphan must not be used from
    // here on.
    EXPECT_EQ(nullptr, s->ChildOfLink(link));
    EXPECT_EQ(nullptr, other->ChildInSlot(1));  // freed once, never by the other sequence too
    EXPECT_EQ(MaxChildSlot, s->highestSlot);
    // The children already present keep their slots; none is pushed out for the newcomer.
    for (int slot = 1; slot <= MaxChildSlot; ++slot) EXPECT_EQ(slot, s->ChildInSlot(slot)->slotInParent);
}

TEST(KifuSequence, ClearKeepsLeadingSetupEntriesWithoutComments) {
    SequencePtr s = NewRoot();
    KifuEntry stone = SetupStone(KindSetupBlack, 0, 3, 3);
    stone.textIndex = static_cast<int16_t>(s->AddText(1, L"c"));
    Add(*s, stone);
    Add(*s, SetupStone(KindSetupWhite, 0, 4, 4));
    AddMoves(*s, 1, 300);
    AddChild(*s, 10);
    // Tells Clear how many entries at the front to keep; here they are the two setup stones of
    // move 0.
    s->leadingSetupCount = 2;
    s->Clear();
    EXPECT_EQ(2, s->entryCount);
    EXPECT_EQ(1, s->entryChunkCount);
    EXPECT_EQ(0, s->lastMove);
    EXPECT_EQ(0, s->textCount);
    // The text store is emptied, so the kept stone must drop its index or it would name whatever
    // text is added next.
    EXPECT_EQ(-1, s->At(0).textIndex);
    EXPECT_EQ(0, s->highestSlot);
    EXPECT_EQ(nullptr, s->ChildInSlot(1));
    EXPECT_EQ(1, Add(*s, Move(1, 5, 5))->moveNumber);

    // One entry behind the setup stones is kept as well. That is the move 1 just added, so three
    // entries remain and lastMove is 1.
    s->keepOneMore = 1;
    s->Clear();
    EXPECT_EQ(3, s->entryCount);
    EXPECT_EQ(1, s->lastMove);

    SequencePtr empty = NewRoot();
    empty->leadingSetupCount = 4;  // claims entries it never stored
    empty->Clear();
    EXPECT_EQ(0, empty->entryCount);
    EXPECT_EQ(0, empty->entryChunkCount);
}

TEST(KifuSequence, ClearKeepsLeadingSetupEntriesBeyondTheFirstChunk) {
    // 200 setup stones before the moves: the kept entries fill the first chunk and part of
    // the second.
    SequencePtr s = NewRoot();
    for (int i = 0; i < 200; ++i)
        Add(*s, SetupStone(i % 2 ? KindSetupWhite : KindSetupBlack, 0, i % 19, i / 19));
    AddMoves(*s, 1, 400);
    s->leadingSetupCount = 200;
    s->Clear();
    ASSERT_EQ(200, s->entryCount);
    // 200 kept entries are 128 in the first chunk and 72 in the second; the chunks behind them are
    // released.
    EXPECT_EQ(2, s->entryChunkCount);
    EXPECT_EQ(nullptr, s->entryChunks[2]);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(i % 19, s->At(i).x);
        EXPECT_EQ(i / 19, s->At(i).y);
    }
    EXPECT_EQ(0, s->At(200).kind);  // the rest of the last kept chunk is zeroed
    // Position 255 is the last in the second chunk, so the two checks cover both ends of the
    // unused part.
    EXPECT_EQ(0, s->At(255).moveNumber);
    EXPECT_EQ(1, Add(*s, Move(1, 18, 18))->moveNumber);
    EXPECT_EQ(201, s->entryCount);

    // Exactly one full chunk kept.
    SequencePtr t = NewRoot();
    for (int i = 0; i < 128; ++i) Add(*t, SetupStone(KindSetupBlack, 0, i % 19, i / 19));
    AddMoves(*t, 1, 10);
    t->leadingSetupCount = 128;
    t->Clear();
    EXPECT_EQ(128, t->entryCount);
    EXPECT_EQ(1, t->entryChunkCount);
    // With the kept chunk exactly full, this move has to open a second one.
    EXPECT_EQ(1, Add(*t, Move(1, 18, 18))->moveNumber);
}

TEST(KifuSequence, ClearTreeItemsReachesEveryDescendant) {
    SequencePtr s = NewRoot();
    AddMoves(*s, 1, 3);
    CKifuSequence* child = AddChild(*s, 2);
    AddMoves(*child, 3, 4);
    s->At(0).treeItem = 3;
    // Set on the child's second entry, so clearing has to go through all entries of the
    // descendants and not just the root's.
    child->At(1).treeItem = 4;
    s->ClearTreeItems();
    EXPECT_EQ(0u, s->At(0).treeItem);
    EXPECT_EQ(0u, child->At(1).treeItem);
}
