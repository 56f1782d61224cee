// Branch numbering, answer and comment tags, comparing and merging branches, new sequences and
// elapsed totals on small records built in the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/record/branch_editing.h"
#include "support/kifu_builders.h"

namespace {

// The main line 1..last with a branch of moves after move at (moves at other points).
CKifuSequence* AddBranchLine(CKifuSequence& parent, int at, int first, int last, int shift = 0) {
    // The child hangs on parent's move at. A failed AddChild comes back as null, so the moves
    // below are added only to a real sequence.
    CKifuSequence* child = AddChild(parent, at);
    if (!child) return nullptr;
    // Points are spread by n + shift: the remainder by 19 is the column and the quotient counts
    // rows up from 18. With shift 40, move 4 gives 44, so column 6 and row 16. Another shift puts
    // the same move number elsewhere, which keeps two branches from the same move apart.
    for (int n = first; n <= last; ++n) Add(*child, Move(n, (n + shift) % 19, 18 - (n + shift) / 19 % 19));
    return child;
}

// The entry in the parent that stands for child, looked up by the slot child occupies there. It
// needs a sequence with a parent, so a root must not be passed.
KifuEntry* LinkOf(CKifuSequence& child) { return child.parent->FindLinkBySlot(child.slotInParent); }

// Puts text into the sequence's own text store and points move n's entry at it. The move must
// already be there, as its entry is used unchecked, and the index is only meaningful together with
// s.
int StoreComment(CKifuSequence& s, int n, const wchar_t* text) {
    KifuEntry* e = s.FindByNumber(n);
    const int index = s.AddRawText(static_cast<int32_t>(std::wcslen(text)), text);
    e->textIndex = static_cast<int16_t>(index);
    return index;
}

// --- Numbering ---

TEST(BranchNumbering, LinksChildrenIdsAndMoveFlagsOfASmallTree) {
    // The tree is main 1..10 with a after move 3, ref and b both after move 5, and inner after
    // move 4 of a. Thus main holds three links and a holds one.
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 10);
    CKifuSequence* a = AddBranchLine(*main, 3, 4, 6, 40);
    CKifuSequence* ref = AddChild(*main, 5, SequenceReference);
    Add(*ref, Move(5, 0, 0));
    CKifuSequence* b = AddBranchLine(*main, 5, 6, 7, 60);
    CKifuSequence* inner = AddBranchLine(*a, 4, 5, 6, 80);
    LinkOf(*b)->branchNumber = 1;  // already numbered: kept, and not given twice
    Add(*main, Mark(10, MarkCircle));
    Add(*inner, Mark(6, MarkSquare));
    a->uniqueId = 7;
    b->uniqueId = 7;  // a duplicate of an id met earlier: cleared, then renumbered

    int32_t changes = 0;
    EXPECT_EQ(NumberBranches(*main, changes), 2);
    struct Case {
        CKifuSequence* child;
        int branchNumber;
    } cases[] = {{a, 2}, {ref, 3}, {b, 1}, {inner, 1}};
    // The number is kept twice, on the link and on the child, and both must agree. Since b already
    // holds 1, a takes 2 and ref takes 3. Numbers count per parent, so inner starts again at 1
    // inside a.
    for (const Case& c : cases) {
        EXPECT_EQ(LinkOf(*c.child)->branchNumber, c.branchNumber);
        EXPECT_EQ(c.child->branchNumber, c.branchNumber);
        EXPECT_GT(c.child->uniqueId, 0);
    }
    // The first holder of a duplicate id keeps it. Here a is met before b, so a stays 7 and b
    // loses its 7. The sequences ref, b and inner then need ids, and inner gets 1 ahead of the
    // other two.
    EXPECT_EQ(a->uniqueId, 7);
    EXPECT_NE(b->uniqueId, 7);
    EXPECT_EQ(inner->uniqueId, 1);  // the lowest free id
    EXPECT_EQ(changes, 3);          // three ids handed out
    // A move's flags join the kinds of all links after it: move 5 carries both ref and b, so both
    // bits are set. Main's move 4 stays clear although inner follows a move 4, because that one
    // belongs to a.
    EXPECT_EQ(main->FindByNumber(3)->linkFlags & LinkFlagsBranchMask, SequenceBranch);
    EXPECT_EQ(main->FindByNumber(5)->linkFlags & LinkFlagsBranchMask, SequenceBranch | SequenceReference);
    EXPECT_EQ(main->FindByNumber(4)->linkFlags & LinkFlagsBranchMask, 0);

    // Numbering again hands out nothing new.
    changes = 0;
    // The ids and numbers given in the first pass must count as taken, otherwise each call would
    // change the record again.
    NumberBranches(*main, changes);
    EXPECT_EQ(changes, 0);
}

// An id outside the range of the id map is handled like a missing one: 70000 is dropped and the
// branch ends with 1, the lowest free id.
TEST(BranchNumbering, AnIdTheMapCannotHoldIsReplaced) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 4);
    CKifuSequence* a = AddBranchLine(*main, 2, 3, 3);
    a->uniqueId = 70000;
    int32_t changes = 0;
    NumberBranches(*main, changes);
    EXPECT_EQ(a->uniqueId, 1);
}

// --- Answer and comment tags ---

TEST(AnswerTags, EveryTagGivesItsKind) {
    // A tag counts only at the very start of the text and with its colon. So "&G:" is enough
    // without further words, while a blank in front or a lacking colon gives AnswerNone.
    struct Case {
        const wchar_t* text;
        int kind;
    } cases[] = {
        {L"!正解:good", AnswerCorrect}, {L"&G:", AnswerCorrect},  {L"!変化:x", AnswerVariation},
        {L"&V:y", AnswerVariation},     {L"!失敗:", AnswerFailure}, {L"&F:z", AnswerFailure},
        {L" &G:", AnswerNone},          {L"&G", AnswerNone},       {L"plain", AnswerNone},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerKindOfComment(c.text), c.kind) << c.text;
    // Entries without a comment can be passed on directly, because null text is accepted and has
    // no kind.
    EXPECT_EQ(AnswerKindOfComment(nullptr), AnswerNone);
    // The second argument picks the form: false the Japanese tag, true the "&" tag. AnswerNone
    // gives an empty string and not null, so the prefix can be joined to a text without a test.
    EXPECT_STREQ(AnswerTagPrefix(AnswerCorrect, false), L"!正解:");
    EXPECT_STREQ(AnswerTagPrefix(AnswerFailure, true), L"&F:");
    EXPECT_STREQ(AnswerTagPrefix(AnswerNone, true), L"");
}

// One call on the root also reaches nested branches: a's comment goes to its link in main, and
// inner's comment to its link in a.
TEST(AnswerTags, TheFirstCommentGoesOnTheLinkOnceWithItsKind) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 6);
    CKifuSequence* a = AddBranchLine(*main, 2, 3, 5);
    CKifuSequence* inner = AddBranchLine(*a, 3, 4, 4, 30);
    StoreComment(*a, 3, L"&V:try this");
    StoreComment(*inner, 4, L"!失敗:no");
    ApplyAnswerTags(*main, nullptr);
    KifuEntry* link = LinkOf(*a);
    // The link is an entry of main, so its textIndex must be looked up in main and not in a. The
    // text is copied whole, with its tag.
    EXPECT_STREQ(main->GetText(link->textIndex), L"&V:try this");
    EXPECT_EQ(link->detail, AnswerVariation);
    EXPECT_EQ(a->answerKind, AnswerVariation);
    EXPECT_EQ(LinkOf(*inner)->detail, AnswerFailure);

    // The same text again: nothing is read or stored again.
    link->detail = AnswerNone;
    // The kind was just wiped by hand, so a second run that wrote the link again would show as
    // AnswerVariation, and a second stored copy as a higher textCount.
    const int texts = main->textCount;
    ApplyAnswerTags(*main, nullptr);
    EXPECT_EQ(link->detail, AnswerNone);
    EXPECT_EQ(main->textCount, texts);
}

TEST(AnswerTags, ALinkIsLeftAsItWasWhenItsParentHasNoRoomForTheText) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 4);
    CKifuSequence* a = AddBranchLine(*main, 2, 3, 3);
    StoreComment(*a, 3, L"&G:right");
    while (main->textCount < MaxTexts) main->AddRawText(1, L"x");
    // With main's texts full, the copy for the link cannot be stored. Text and kind go together:
    // textIndex stays -1 and neither the link nor the branch gets AnswerCorrect.
    ApplyAnswerTags(*main, nullptr);
    EXPECT_EQ(LinkOf(*a)->textIndex, -1);
    EXPECT_EQ(LinkOf(*a)->detail, AnswerNone);
    EXPECT_EQ(a->answerKind, AnswerNone);
}

// A tag is a bracket directly followed by ?, ! or &, up to the closing bracket. Other brackets are
// plain text and stay, and a tag that is never closed takes the rest of the comment with it.
TEST(CommentTags, StrippingHintsAndFinding) {
    struct Case {
        const wchar_t* text;
        const wchar_t* stripped;
    } cases[] = {
        {L"a[b", L"a[b"},
        {L"x[?y]z", L"xz"},
        {L"[!note]A[&G]B", L"AB"},
        {L"open[?never closed", L"open"},
        {L"[x] stays", L"[x] stays"},
    };
    for (const Case& c : cases) {
        wchar_t out[64];
        StripCommentTags(out, c.text, 64);
        EXPECT_STREQ(out, c.stripped) << c.text;
    }
    // The size counts the terminator, so room for 4 keeps three characters.
    wchar_t small[4];
    StripCommentTags(small, L"abcdef", 4);
    EXPECT_STREQ(small, L"abc");

    EXPECT_TRUE(HasCommentTag(L"a[&b]", L'&'));
    EXPECT_FALSE(HasCommentTag(L"a[ &b]", L'&'));
    // The result is the hint's length, and the hint itself lies in one shared buffer that the next
    // call overwrites. Read HintTagBuffer before extracting again.
    EXPECT_EQ(ExtractHintTag(L"see [?the hint] here"), 8);
    EXPECT_STREQ(HintTagBuffer(), L"the hint");
    // A hint of 100 characters is cut to 63, and the returned length is that of the cut text.
    EXPECT_EQ(ExtractHintTag((L"[?" + std::wstring(100, L'h') + L"]").c_str()), 63);
    EXPECT_EQ(std::wcslen(HintTagBuffer()), 63u);
    // A text without a hint also empties the buffer, so the hint of an earlier comment cannot be
    // taken for this one's.
    EXPECT_EQ(ExtractHintTag(L"no hint"), 0);
    EXPECT_STREQ(HintTagBuffer(), L"");

    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 4);
    CKifuSequence* a = AddBranchLine(*main, 2, 3, 3);
    StoreComment(*main, 2, L"x[?y]z");
    StoreComment(*main, 3, L"a[b");
    StoreComment(*main, 4, L"[&G]tagged");
    StoreComment(*a, 3, L"[!n]in branch");
    // The hint on move 2 comes earlier but is passed over; the comment found is the one with an &
    // tag.
    EXPECT_STREQ(FindTaggedComment(*main), L"[&G]tagged");
    // Stripping goes down into branches as well. The texts are then read again through each
    // entry's textIndex instead of through pointers kept from before.
    StripAllCommentTags(*main);
    EXPECT_STREQ(main->GetText(main->FindByNumber(2)->textIndex), L"xz");
    EXPECT_STREQ(main->GetText(main->FindByNumber(3)->textIndex), L"a[b");
    EXPECT_STREQ(a->GetText(a->FindByNumber(3)->textIndex), L"in branch");
    EXPECT_EQ(FindTaggedComment(*main), nullptr);
}

// --- Comparing and merging ---

// A new branch of main at move at + 1 whose moves follow line (a sequence of main's tree)
// from at + 1 to followUntil, then differ up to last.
CKifuSequence* NewBranchFollowing(CKifuSequence& main, const CKifuSequence& line, int at, int followUntil, int last) {
    CKifuSequence* branch = AddChild(main, at);
    for (int n = at + 1; n <= last; ++n) {
        // The source line may lack number n, in which case PositionOfNumber is negative and the
        // branch gets a point of its own, just as it does past followUntil.
        const int p = n <= followUntil ? line.PositionOfNumber(n) : -1;
        // The source sequence is passed along with the entry, since a comment index can be
        // resolved only in the sequence that owns it.
        if (p >= 0) AppendEntryCopy(*branch, line, line.At(p));
        else Add(*branch, Move(n, n % 7 + 10, 1));
    }
    return branch;
}

// The existing branch runs from 41 to 45. Ending at 45 with equal moves is MatchSame, going on to
// 48 is MatchLonger, stopping at 43 is MatchPrefix, and leaving it at 44 is MatchDiverges. If
// already move 41 differs the kind is MatchNone, yet candidates stays true because a branch does
// hang there.
TEST(MergePlans, EveryKindOfMatchWithAnExistingBranch) {
    struct Case {
        const char* name;
        int followUntil;
        int last;
        int kind;
    } cases[] = {
        {"repeats", 45, 45, MatchSame},
        {"goes on", 45, 48, MatchLonger},
        {"begins", 43, 43, MatchPrefix},
        {"differs later", 43, 46, MatchDiverges},
        {"differs at once", 40, 44, MatchNone},
    };
    for (const Case& c : cases) {
        // Each case builds its own record, since a branch left from an earlier case would be one
        // more candidate.
        SequencePtr main = NewRoot();
        AddMoves(*main, 1, 50);
        CKifuSequence* existing = AddBranchLine(*main, 40, 41, 45, 3);
        CKifuSequence* branch = NewBranchFollowing(*main, *existing, 40, c.followUntil, c.last);
        const MergePlan plan = PlanMerge(*main, *branch);
        EXPECT_TRUE(plan.candidates) << c.name;
        EXPECT_EQ(plan.kind, c.kind) << c.name;
        if (c.kind != MatchNone) {
            EXPECT_EQ(plan.deepest, existing) << c.name;
        }
    }
}

TEST(MergePlans, ASubBranchIsFollowedToTheDeepestMatch) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 50);
    // The shifts 3 and 9 put move 43 on different points in existing and inner, so copying 43 and
    // 44 from inner can match only by entering it.
    CKifuSequence* existing = AddBranchLine(*main, 40, 41, 45, 3);
    CKifuSequence* inner = AddBranchLine(*existing, 42, 43, 44, 9);
    // Follows existing to 42, then inner to its end, and goes on.
    CKifuSequence* branch = AddChild(*main, 40);
    for (int n = 41; n <= 42; ++n) AppendEntryCopy(*branch, *existing, *existing->FindByNumber(n));
    for (int n = 43; n <= 44; ++n) AppendEntryCopy(*branch, *inner, *inner->FindByNumber(n));
    Add(*branch, Move(45, 17, 17));
    const MergePlan plan = PlanMerge(*main, *branch);
    // Inner is used up at move 44 and the new branch still has 45, hence MatchLonger. The plan
    // names inner, where that move would continue, and not existing.
    EXPECT_EQ(plan.kind, MatchLonger);
    EXPECT_EQ(plan.deepest, inner);
}

// The branch being merged hangs at move 40 too but is not a candidate for itself.
TEST(MergePlans, NoOtherBranchAtTheMoveMeansNoCandidates) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 50);
    CKifuSequence* branch = AddBranchLine(*main, 40, 41, 43, 5);
    EXPECT_FALSE(PlanMerge(*main, *branch).candidates);
}

// --- Building, with the limits checked first ---

TEST(NewSequences, ALinkAndChildAfterAMoveAndTheirRemoval) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 6);
    KifuEntry* link = nullptr;
    CKifuSequence* child = AddSequenceAfter(*main, {3, 4, SequenceBranch, AnswerCorrect, 2}, &link);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(link->moveNumber, 3);
    // The link goes directly behind its move in the entry order.
    EXPECT_EQ(link->position, main->PositionOfNumber(3) + 1);
    EXPECT_EQ(link->detail, AnswerCorrect);
    EXPECT_EQ(child->firstMove, 4);
    EXPECT_EQ(child->depth, 1);
    EXPECT_EQ(child->displayOffset, -1);
    EXPECT_EQ(child->branchNumber, link->branchNumber);
    // Counted with the link in place, so the removal must bring it down by exactly one.
    const int entries = main->entryCount;
    int32_t at = 0;
    // Removal takes away the link along with the child and reports the move the branch hung on,
    // here 3.
    EXPECT_TRUE(RemoveBranch(*child, &at));
    EXPECT_EQ(at, 3);
    EXPECT_EQ(main->entryCount, entries - 1);
    EXPECT_EQ(main->ChildInSlot(1), nullptr);
}

TEST(NewSequences, RefusalsLeaveTheRecordAsItWas) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 6);
    // No entry of the move: refused.
    EXPECT_EQ(AddSequenceAfter(*main, {9, 10}), nullptr);
    // Every child slot taken: refused without a new entry.
    for (int s = 0; s < MaxChildSlot; ++s) ASSERT_NE(main->CreateChild(1, 4), nullptr);
    // Both counts are taken after the slots are filled. They must not change in the refused call,
    // which shows that the free slot is checked before the link is inserted.
    const int entries = main->entryCount;
    const int highest = main->highestSlot;
    EXPECT_EQ(AddSequenceAfter(*main, {3, 4}), nullptr);
    EXPECT_EQ(main->entryCount, entries);
    EXPECT_EQ(main->highestSlot, highest);

    // A copy whose comment has no room: neither the entry nor any text is stored.
    SequencePtr line = NewRoot();
    AddMoves(*line, 1, 2);
    StoreComment(*line, 2, L"a comment");
    SequencePtr target = NewRoot();
    AddMoves(*target, 1, 1);
    while (target->textCount < MaxTexts) target->AddRawText(1, L"x");
    // The room for the text is checked before the entry is appended; otherwise target would hold a
    // move that had lost its comment.
    EXPECT_EQ(AppendEntryCopy(*target, *line, *line->FindByNumber(2)), nullptr);
    EXPECT_EQ(target->entryCount, 1);
    // A number the line refuses stores no text either.
    SequencePtr other = NewRoot();
    AddMoves(*other, 1, 3);
    // Here the text would fit, but the line already runs to move 3 and refuses another 2. Storing
    // the text first would leave one that no entry uses.
    const int texts = other->textCount;
    EXPECT_EQ(AppendEntryCopy(*other, *line, *line->FindByNumber(2)), nullptr);
    EXPECT_EQ(other->textCount, texts);

    // The text limit applies to each text and not to their sum: two of TextPoolUnits - 1 fit
    // together, while a single one of TextPoolUnits does not. The entry count may reach MaxEntries
    // exactly, and null lengths go with a count of 0.
    const int32_t lengths[] = {TextPoolUnits - 1, TextPoolUnits - 1};
    SequencePtr empty = NewRoot();
    EXPECT_TRUE(EntriesFit(*empty, MaxEntries, lengths, 2));
    EXPECT_FALSE(EntriesFit(*empty, MaxEntries + 1, nullptr, 0));
    const int32_t tooLong[] = {TextPoolUnits};
    EXPECT_FALSE(EntriesFit(*empty, 1, tooLong, 1));
}

// --- Elapsed times ---

TEST(ElapsedTotals, SecondsAndMinutesPerColour) {
    // A negative elapsed value means minutes. Black has moves 1 and 3 with 30 + 45 = 75 seconds,
    // shown as 1:15. White has -2, so 2 minutes or 120 seconds, shown as 2:00. Two zero totals
    // give no text at all.
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 3);
    main->FindByNumber(1)->elapsed = 30;
    main->FindByNumber(2)->elapsed = -2;
    main->FindByNumber(3)->elapsed = 45;
    int32_t white = 0, black = 0;
    SumElapsedTimes(*main, white, black);
    EXPECT_EQ(black, 75);
    EXPECT_EQ(white, 120);
    EXPECT_EQ(ElapsedTimeText(white, black), L"経過時間(概算)： 白＝2:00 黒＝1:15");
    EXPECT_EQ(ElapsedTimeText(0, 0), L"");
}

}  // namespace
