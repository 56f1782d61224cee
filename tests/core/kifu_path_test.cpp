// The board's path through its record: the list of roots, the stack of nested sequences and
// the searches along it.
#include <gtest/gtest.h>

#include <vector>

#include "core/rules/board_model.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"

namespace {

// The overrides turn two display hooks of the board into counters, so a test can tell whether a
// change of path or a clear reached the display.
struct PathBoard : BoardModel {
    int flashLeft = 0;
    int viewsReset = 0;
    void LeaveFlashMode(int32_t) override { ++flashLeft; }
    void ResetRecordViews() override { ++viewsReset; }

    // A main line of moves 1..last with a branch (moves 31-35) and a reference sequence
    // (moves 30-33) both attached to move 30.
    void BuildRecord(int last = 40) {
        mainSequence = NewSequence();
        AddMoves(*mainSequence, 1, last);
        branch = AddChild(*mainSequence, 30, SequenceBranch);
        // Branch stones lie on row 18 and reference stones on row 17, so equal numbers never share
        // a point: move 31 is at x = 18 - 12 = 6 in both.
        for (int n = 31; n <= 35; ++n) Add(*branch, Move(n, 18 - n % 19, 18));
        reference = AddChild(*mainSequence, 30, SequenceReference);
        for (int n = 30; n <= 33; ++n) Add(*reference, Move(n, 18 - n % 19, 17));
    }
    CKifuSequence* branch = nullptr;
    CKifuSequence* reference = nullptr;
};

// Walks the root list from its head. The limit of ten ends the walk on a looped list, which then
// fails the comparison instead of hanging the test.
std::vector<CKifuSequence*> Listed(const KifuPath& path) {
    std::vector<CKifuSequence*> listed;
    for (CKifuSequence* s = path.sequenceList; s && listed.size() < 10; s = s->nextInList) listed.push_back(s);
    return listed;
}

}  // namespace

TEST(KifuPath, AnEmptyPathSearchesTheMainLine) {
    PathBoard board;
    board.BuildRecord();
    // With nothing stacked, level 0 and level -1 (the innermost) are both the main sequence, and
    // level 1 has nothing to return.
    EXPECT_EQ(board.mainSequence, board.GetPathSequence(0));
    EXPECT_EQ(board.mainSequence, board.GetPathSequence(-1));
    EXPECT_EQ(nullptr, board.GetPathSequence(1));
    // The branch also has a move 31, but it is not on the path, so the main line answers. The
    // search also leaves the sequence it found the entry in as currentSequence.
    KifuEntry* e = board.GetEntryOnPath(31);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(31, e->moveNumber);
    EXPECT_EQ(board.mainSequence, board.currentSequence);
    EXPECT_EQ(nullptr, board.GetEntryOnPath(41));
}

TEST(KifuPath, BranchAndReferenceSequenceAtTheSameMove) {
    PathBoard board;
    board.BuildRecord();

    // The branch continues after move 30.
    ASSERT_TRUE(board.SetPathToSequence(board.branch));
    // The main sequence is not stacked: pathDepth counts the sequences below it, so a direct child
    // gives 1.
    EXPECT_EQ(1, board.pathDepth);
    EXPECT_EQ(35, board.lastMoveOfLine);
    EXPECT_EQ(board.mainSequence->FindByNumber(30), board.GetEntryOnPath(30));
    EXPECT_EQ(board.mainSequence, board.currentSequence);
    EXPECT_EQ(board.branch->FindByNumber(31), board.GetEntryOnPath(31));
    EXPECT_EQ(board.branch, board.currentSequence);
    // GetPathEntry differs from GetEntryOnPath at the first number of a nested sequence: it
    // returns the parent's entry to which the sequence is attached, and currentSequence moves to
    // the parent with it.
    EXPECT_EQ(board.mainSequence->FindByNumber(30), board.GetPathEntry(31));  // the move it follows
    EXPECT_EQ(board.mainSequence, board.currentSequence);
    // The main line has a move 36, but once the path enters the branch, numbers past the branch's
    // end are not looked up in the parent.
    EXPECT_EQ(nullptr, board.GetEntryOnPath(36));

    // The reference sequence replaces move 30.
    ASSERT_TRUE(board.SetPathToSequence(board.reference));
    // The reference is a sibling of the branch, so setting the path swaps the stacked sequence and
    // takes the end of the line from the new one: 33 instead of 35.
    EXPECT_EQ(33, board.lastMoveOfLine);
    EXPECT_EQ(board.reference->FindByNumber(30), board.GetEntryOnPath(30));
    EXPECT_EQ(board.mainSequence->FindByNumber(29), board.GetEntryOnPath(29));
    EXPECT_EQ(board.mainSequence->FindByNumber(30), board.GetPathEntry(30));  // the move it replaces
    // From its second number on, the reference answers for itself; the step to the parent applies
    // just to number 30.
    EXPECT_EQ(board.reference->FindByNumber(31), board.GetPathEntry(31));
}

TEST(KifuPath, SetPathStacksTheParentsAndLeavesTheFlashDisplayOnlyOnAChange) {
    PathBoard board;
    board.BuildRecord();
    // The inner branch leaves after move 33 and starts at 34, so on this path it hides the outer
    // branch's own moves 34 and 35.
    CKifuSequence* inner = AddChild(*board.branch, 33, SequenceBranch);
    AddMoves(*inner, 34, 36);
    inner->treeNode = 12;

    ASSERT_TRUE(board.SetPathToSequence(inner));
    EXPECT_EQ(2, board.pathDepth);
    EXPECT_EQ(board.branch, board.pathSequences[0]);
    EXPECT_EQ(inner, board.pathSequences[1]);
    // pathFirstMoves runs parallel to pathSequences and holds the number at which each level takes
    // over. Here numbers below 31 belong to the main line, 31-33 to the branch and those from 34
    // to the inner sequence.
    EXPECT_EQ((std::vector<int>{31, 34}), std::vector<int>(board.pathFirstMoves, board.pathFirstMoves + 2));
    EXPECT_EQ(12, board.selectedNode);
    EXPECT_EQ(36, board.lastMoveOfLine);
    // Two levels were stacked, yet flash mode is left once per change of path, not once per level.
    // Setting the same path again counts as no change.
    EXPECT_EQ(1, board.flashLeft);
    board.SetPathToSequence(inner);
    EXPECT_EQ(1, board.flashLeft);
    EXPECT_EQ(inner->FindByNumber(34), board.GetEntryOnPath(34));
    EXPECT_EQ(board.branch->FindByNumber(33), board.GetEntryOnPath(33));
    EXPECT_EQ(board.branch->FindByNumber(33), board.GetPathEntry(34));

    // A nonzero numbering mode survives the pop to depth 1 and is reset when the path becomes
    // empty.
    board.branchNumbering = 1;
    board.PopPathSequence();
    EXPECT_EQ(1, board.pathDepth);
    EXPECT_EQ(35, board.lastMoveOfLine);
    EXPECT_EQ(2, board.flashLeft);
    EXPECT_EQ(1, board.branchNumbering);
    board.PopPathSequence();
    EXPECT_EQ(0, board.pathDepth);
    EXPECT_EQ(40, board.lastMoveOfLine);
    EXPECT_EQ(0, board.branchNumbering);
    // Popping an empty path does nothing: the count stays at 3, one for setting the path and two
    // for the real pops.
    board.PopPathSequence();
    EXPECT_EQ(3, board.flashLeft);

    CKifuSequence orphan;
    orphan.Init(3, 1, 1, nullptr);  // claims depth 3 but has no parents
    EXPECT_FALSE(board.SetPathToSequence(&orphan));
    EXPECT_FALSE(board.SetPathToSequence(nullptr));
    EXPECT_EQ(0, board.pathDepth);
    orphan.FreeAll();
}

TEST(KifuPath, NestsTo256SequencesAndRefusesTheNext) {
    PathBoard board;
    board.mainSequence = board.NewSequence();
    AddMoves(*board.mainSequence, 1, 2);
    CKifuSequence* s = board.mainSequence;
    // Each level hangs on the last move of the level above and holds one move. Depth 1 follows
    // move 2 and holds move 3; depth 257 follows move 258 and holds move 259.
    for (int depth = 1; depth <= 257; ++depth) {
        s = AddChild(*s, depth + 1);
        ASSERT_NE(nullptr, s);
        Add(*s, Move(depth + 2, depth % 19, depth / 19));
    }
    // s is now at depth 257, one level too deep, and its parent at depth 256 just fits.
    ASSERT_TRUE(board.SetPathToSequence(s->parent));
    EXPECT_EQ(256, board.pathDepth);
    EXPECT_EQ(-1, board.PushPathSequence(s));
    // A refused path must leave the former one whole, so the depth, the innermost sequence and the
    // searches below still answer for the parent.
    EXPECT_FALSE(board.SetPathToSequence(s));
    EXPECT_EQ(256, board.pathDepth);
    EXPECT_EQ(s->parent, board.GetPathSequence(-1));
    EXPECT_EQ(258, board.GetEntryOnPath(258)->moveNumber);
    EXPECT_EQ(s->parent, board.currentSequence);

    // Fills the stack directly. A push returns the new depth, or -1 when full, and accepts the
    // same sequence repeatedly because it does not look for duplicates.
    board.pathDepth = 0;
    for (int i = 1; i <= 256; ++i) ASSERT_EQ(i, board.PushPathSequence(s));
    EXPECT_EQ(-1, board.PushPathSequence(s));
}

TEST(KifuPath, SequenceListLinksFreesAndSurvivesALoop) {
    PathBoard board;
    CKifuSequence* first = board.NewSequence();
    CKifuSequence* second = board.NewSequence();
    CKifuSequence* third = board.NewSequence();
    EXPECT_EQ(first, board.baseSequence);
    // New roots go to the head of the list, while baseSequence stays with the first one created.
    EXPECT_EQ((std::vector<CKifuSequence*>{third, second, first}), Listed(board));
    board.mainSequence = second;
    // Deleting the main sequence must also clear mainSequence, or the board would keep a pointer
    // to freed memory.
    board.DeleteSequence(second);
    EXPECT_EQ((std::vector<CKifuSequence*>{third, first}), Listed(board));
    EXPECT_EQ(nullptr, board.mainSequence);

    SequencePtr stranger = NewRoot();
    board.DeleteSequence(stranger.get());  // not listed: not freed
    EXPECT_TRUE(stranger->IsAlive());
    EXPECT_TRUE(MessageRecorder::messages.empty());

    // A list damaged into a loop is reported and cut, and the walk ends.
    first->nextInList = third;
    board.DeleteSequence(stranger.get());
    ASSERT_EQ(1u, MessageRecorder::messages.size());
    EXPECT_EQ(L"異常状態", MessageRecorder::messages[0].caption);
    EXPECT_EQ(L"棋譜データのリンクがループ状態。", MessageRecorder::messages[0].text);
    EXPECT_EQ((std::vector<CKifuSequence*>{third, first}), Listed(board));

    first->nextInList = first;  // linked to itself
    board.DeleteSequencesExcept(first);
    EXPECT_EQ(2u, MessageRecorder::messages.size());
    EXPECT_EQ((std::vector<CKifuSequence*>{first}), Listed(board));
    EXPECT_EQ(first, board.baseSequence);

    // With no sequence to keep, the whole list goes, and both pointers into it must become null.
    board.DeleteSequencesExcept(nullptr);
    EXPECT_EQ(nullptr, board.sequenceList);
    EXPECT_EQ(nullptr, board.baseSequence);
}

TEST(KifuPath, ClearKifuLeavesOneEmptyMainSequence) {
    PathBoard board;
    // Created before the main sequence, so it stands behind it in the list and shows that clearing
    // leaves other roots alone.
    CKifuSequence* other = board.NewSequence();
    board.BuildRecord();
    CKifuSequence* main = board.mainSequence;
    board.SetPathToSequence(board.branch);
    board.shownMove = 33;
    board.handicapCount = 2;
    board.displayOffset = -1;
    board.recordChangeCount = 5;
    board.markCount = 3;
    board.kifuListMarkState = 1;
    // Setting the path above already counted one call, so the counter restarts to show the calls
    // of ClearKifu alone.
    board.flashLeft = 0;

    board.ClearKifu();
    EXPECT_EQ(main, board.mainSequence);  // emptied in place, still listed
    EXPECT_EQ((std::vector<CKifuSequence*>{main, other}), Listed(board));
    EXPECT_EQ(0, main->entryCount);
    // No child slot is in use any more, so board.branch and board.reference must not be used after
    // the clear.
    EXPECT_EQ(0, main->highestSlot);
    EXPECT_EQ(1, main->firstMove);
    EXPECT_EQ(0, board.pathDepth);
    EXPECT_EQ(-1, board.shownMove);
    EXPECT_EQ(-1, board.firstShownMove);
    EXPECT_EQ(0, board.lastMoveOfLine);
    EXPECT_EQ(0, board.handicapCount + board.displayOffset + board.recordChangeCount + board.markCount);
    EXPECT_EQ(0, board.kifuListMarkState);
    EXPECT_EQ(1, board.viewsReset);
    EXPECT_GE(board.flashLeft, 1);

    // A board without a main sequence gets a new one, which is then both the head of the list and
    // the base.
    PathBoard fresh;
    fresh.ClearKifu();
    ASSERT_NE(nullptr, fresh.mainSequence);
    EXPECT_EQ(fresh.mainSequence, fresh.baseSequence);
    EXPECT_EQ(fresh.mainSequence, fresh.sequenceList);
}

TEST(KifuPath, SearchesForMovesStonesAndMarksAlongThePath) {
    PathBoard board;
    board.BuildRecord();
    CKifuSequence* main = board.mainSequence;
    // All five entries go behind what move 5 already has, without renumbering, so they keep the
    // order of insertion that the two searches below rely on.
    main->InsertEntry(5, SetupStone(KindSetupBlack, 5, 9, 9), false);
    main->InsertEntry(5, Mark(5, MarkCircle, 3, 3), false);
    main->InsertEntry(5, SetupStone(KindSetupWhite, 5, 9, 10), false);
    int16_t text = static_cast<int16_t>(main->AddText(1, L"A"));
    main->InsertEntry(5, Mark(5, MarkLabelPlus, 4, 4, text), false);
    main->InsertEntry(5, Mark(5, MarkCross, 5, 5), false);

    std::vector<int> stones, marks;
    // Both searches are resumable: null starts at the first entry of the move, and passing the
    // last hit continues behind it. FindMarkAt passes over the label with text.
    for (KifuEntry* e = board.FindPlacedStoneAt(5, nullptr); e; e = board.FindPlacedStoneAt(5, e)) stones.push_back(e->y);
    for (KifuEntry* e = board.FindMarkAt(5, nullptr); e; e = board.FindMarkAt(5, e)) marks.push_back(e->detail);
    EXPECT_EQ((std::vector<int>{9, 10}), stones);
    EXPECT_EQ((std::vector<int>{MarkCircle, MarkCross}), marks);
    EXPECT_EQ(nullptr, board.FindPlacedStoneAt(6, nullptr));
    EXPECT_EQ(nullptr, board.FindPlacedStoneAt(99, nullptr));

    // The shown move limits the search: the stones belong to move 5, so at move 4 they are not on
    // the board yet. With -1 the search runs to lastMoveOfLine.
    board.shownMove = 4;
    EXPECT_EQ(nullptr, board.FindPlacedStone(9, 10));
    board.shownMove = -1;
    board.lastMoveOfLine = 40;
    board.currentSequence = nullptr;
    EXPECT_EQ(KindSetupWhite, board.FindPlacedStone(9, 10)->kind);
    EXPECT_EQ(main, board.currentSequence);
    EXPECT_EQ(main->At(0).x, board.FindMainEntryAtPoint(main->At(0).x, main->At(0).y)->x);

    // The move with branches after it is flagged when it is the shown move.
    main->FindByNumber(30)->linkFlags = SequenceBranch | SequenceReference;
    board.shownMove = 30;
    // Called for its side effect: currentHasBranches is worked out during the search, so changing
    // linkFlags has no effect until the next call.
    board.GetEntryOnPath(30);
    EXPECT_EQ(1, board.currentHasBranches);
    main->FindByNumber(30)->linkFlags = LinkFlagsSmallStone;  // a display flag is not a branch
    board.GetEntryOnPath(30);
    EXPECT_EQ(0, board.currentHasBranches);

    board.SetPathToSequence(board.branch);
    EXPECT_EQ(34, board.GetPreviousMoveOnPath(35)->moveNumber);
    // Number 0 means from the end of the line, for this search and for GetLastMoveUpTo. The latter
    // includes the given number and does go back to the main line, as move 20 shows.
    EXPECT_EQ(35, board.GetPreviousMoveOnPath(0)->moveNumber);
    EXPECT_EQ(nullptr, board.GetPreviousMoveOnPath(20));  // before the branch: not the main line
    EXPECT_EQ(33, board.GetLastMoveUpTo(33)->moveNumber);
    EXPECT_EQ(board.branch, board.currentSequence);
    EXPECT_EQ(35, board.GetLastMoveUpTo(0)->moveNumber);
    EXPECT_EQ(20, board.GetLastMoveUpTo(20)->moveNumber);
    EXPECT_EQ(board.mainSequence, board.currentSequence);

    Add(*board.branch, Pass(36));
    Add(*board.branch, Move(37, 1, 18));
    // Adding to a sequence directly does not tell the board, so the end of the line is moved by
    // hand. The search from 36 then passes over the pass and finds move 37.
    board.lastMoveOfLine = 37;
    EXPECT_EQ(37, board.FindNextMoveEntry(36)->moveNumber);
    EXPECT_EQ(nullptr, board.FindNextMoveEntry(38));
}

TEST(KifuPath, FindsSequencesByIdBelowTheMainLine) {
    PathBoard board;
    board.BuildRecord();
    board.mainSequence->uniqueId = 1;
    board.branch->uniqueId = 2;
    board.reference->uniqueId = 3;
    // Attached to the reference and not to the main line, so finding it takes a search through
    // more than one level.
    CKifuSequence* inner = AddChild(*board.reference, 31);
    inner->uniqueId = 4;
    board.mainSequence->childSlots[5] = MissingChild;
    // Raised along with the marker so that slot 5 counts as in use; the search must step over the
    // marker, which is no real sequence.
    board.mainSequence->highestSlot = 5;
    EXPECT_EQ(inner, board.FindSequenceById(4));
    EXPECT_EQ(board.branch, board.FindSequenceById(2));
    EXPECT_EQ(nullptr, board.FindSequenceById(1));  // the root itself is not searched
    EXPECT_EQ(nullptr, board.FindSequenceById(9));
}

TEST(KifuPath, ARecordNotOwnedIsLeftToItsOwner) {
    SequencePtr record = NewRoot();
    {
        // The board's lifetime ends with this block. Had its destructor freed the borrowed record,
        // SequencePtr would free it a second time.
        PathBoard board;
        board.recordNotOwned = 1;
        board.sequenceList = record.get();
        board.mainSequence = record.get();
    }
    EXPECT_TRUE(record->IsAlive());
}
