// The record tree's rows made from small records without a window: numbering with handicap
// stones, branch rows and their counts, the branch view, comment cuts, elapsed times, gaps
// and marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/date_time.h"
#include "core/storage/settings_record.h"
#include "shell/tree/kifu_rows.h"
#include "support/kifu_builders.h"

namespace {

// One AddRow call as the sink received it. The expanded flag starts false and turns true only
// through ExpandParents.
struct Row {
    uint32_t parent;
    std::wstring text;
    int image;
    uint32_t param;
    bool expanded;
};

class RecordingSink : public KifuRowSink {
public:
    std::vector<Row> rows;
    // The id handed back is the row count after the push, so ids start at 1 and 0 stays free as
    // the parent of top-level rows. The row with id 31 is therefore rows[30].
    uint32_t AddRow(uint32_t parent, const std::wstring& text, int image, uint32_t param) override {
        rows.push_back({parent, text, image, param, false});
        return static_cast<uint32_t>(rows.size());
    }
    // Marks only the row it is given, not the rows above it, so a test sees exactly which row the
    // builder asked to open.
    void ExpandParents(uint32_t row) override { rows[row - 1].expanded = true; }
    const Row& At(uint32_t id) const { return rows.at(id - 1); }
};

class KifuRows : public testing::Test {
protected:
    // Both are globals that tests change, such as JapaneseUi and the coordinate origin in the last
    // test, so each test starts from fresh values.
    void SetUp() override {
        Settings = SettingsRecord{};
        JapaneseUi = true;
    }
    // The sink comes back by value, while the node list stays in the fixture, where a test can
    // read it after the call.
    RecordingSink Build(CKifuSequence& main, KifuRowOptions options = {}) {
        RecordingSink sink;
        BuildKifuRows(&main, sink, nodes, options);
        return sink;
    }
    std::vector<KifuListNode> nodes;
};

std::wstring Prefix(const std::wstring& text, size_t n) { return text.substr(0, n); }

TEST_F(KifuRows, TwoStoneHandicapStartsWithWhitesMoveShownAsOne) {
    SequencePtr main = NewRoot();
    main->handicapCount = 2;
    // Entries 0 and 1 are the stones, both numbered 1. The offset of -1 then shows moves 2 and 3
    // as 1 and 2.
    main->displayOffset = -1;
    Add(*main, MakeEntry(KindBlack, 1, 3, 15));
    Add(*main, MakeEntry(KindBlack, 1, 15, 3));
    Add(*main, Move(2, 16, 16));
    Add(*main, Move(3, 2, 2));
    const RecordingSink sink = Build(*main);
    ASSERT_EQ(sink.rows.size(), 2u);
    EXPECT_EQ(Prefix(sink.rows[0].text, 4), L"  1　");
    EXPECT_EQ(sink.rows[0].image, ImageWhite);  // move 2 is white's
    // The param holds the entry's index in the sequence, here 2 because the two stones come first.
    // It is neither the row's position nor the number shown.
    EXPECT_EQ(sink.rows[0].param, KifuRowParam(0, 2));
    EXPECT_EQ(Prefix(sink.rows[1].text, 4), L"  2　");
    EXPECT_EQ(main->At(0).treeItem, 0u);  // the handicap stones have no rows
    EXPECT_EQ(main->At(2).treeItem, 1u);
}

TEST_F(KifuRows, BranchRowsCountFromTheBranchStartUnderTheirLinkRow) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 35);
    CKifuSequence* branch = AddChild(*main, 30);
    AddMoves(*branch, 31, 33);
    const RecordingSink sink = Build(*main);
    // 30 move rows, the link row, the branch's 3 rows, then moves 31 to 35.
    ASSERT_EQ(sink.rows.size(), 39u);
    // Thirty move rows take ids 1 to 30, so the link row gets id 31 and its parent, move 30, has
    // id 30.
    const Row& link = sink.rows[30];
    EXPECT_EQ(link.text, L"【分岐】");
    EXPECT_EQ(link.image, ImageLink);
    EXPECT_EQ(link.parent, 30u);  // under the row of move 30
    EXPECT_EQ(KifuParamNode(link.param), 1);
    // A link row's index is the negated number of the move it hangs from. Move rows use entry
    // indexes from 0 up, so the sign tells the two kinds apart.
    EXPECT_EQ(KifuParamIndex(link.param), -30);
    // Each row shows the number in the game, then the count inside the branch: move 31 is the
    // first after 30, so it reads 31 : 1.
    const wchar_t* expected[] = {L" 31 : 1　（", L" 32 : 2　（", L" 33 : 3　（"};
    for (int i = 0; i < 3; ++i) {
        const Row& row = sink.rows[31 + i];
        EXPECT_EQ(Prefix(row.text, 9), expected[i]) << i;
        EXPECT_EQ(row.parent, 31u);
        EXPECT_EQ(row.param, KifuRowParam(1, i));
    }
    // Index 34 is 30 moves, one link and 3 branch rows further on, where the main line resumes.
    EXPECT_EQ(Prefix(sink.rows[34].text, 4), L" 31　");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].sequence, branch);
    EXPECT_EQ(nodes[1].parentNode, 0);
    // The node keeps the id of its link row, and the branch keeps its own index in the node list,
    // so each can be found from the other.
    EXPECT_EQ(nodes[1].item, 31u);
    EXPECT_EQ(branch->treeNode, 1);
}

TEST_F(KifuRows, BranchViewListsTheMainLineOnceAndEveryLinkWithItsNumber) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 20);
    CKifuSequence* branch = AddChild(*main, 10);
    AddMoves(*branch, 11, 14);
    // The branch made at move 10 is listed as 11, while the diagrams made at 12 and 15 are listed
    // as 12 and 15. In all three cases that is the number of the first move added.
    CKifuSequence* inner = AddChild(*branch, 12, SequenceReference);
    AddMoves(*inner, 12, 13);
    CKifuSequence* second = AddChild(*main, 15, SequenceReference);
    AddMoves(*second, 15, 16);
    KifuRowOptions options;
    options.branchView = true;
    const RecordingSink sink = Build(*main, options);
    ASSERT_EQ(sink.rows.size(), 4u);
    EXPECT_EQ(sink.rows[0].text, L"  1 : 【主棋譜】");
    EXPECT_EQ(sink.rows[1].text, L" 11 : 【分岐】");
    EXPECT_EQ(sink.rows[1].parent, 0u);
    EXPECT_EQ(sink.rows[2].text, L" 12 : 【参考図】");
    EXPECT_EQ(sink.rows[2].parent, 2u);  // under its branch's link row
    EXPECT_TRUE(sink.rows[2].expanded);
    EXPECT_EQ(sink.rows[3].text, L" 15 : 【参考図】");
    EXPECT_EQ(sink.rows[3].parent, 0u);
}

TEST_F(KifuRows, CommentsAreCutToOneHundredInMoveRowsAndOneHundredTwentyInLinkRows) {
    SequencePtr main = NewRoot();
    const std::wstring comment(1200, L'碁');
    KifuEntry first = Move(1, 3, 3);
    // The index belongs to the sequence that stored the text, so the branch's opening move further
    // down adds its comment to the branch and not to the main line.
    first.textIndex = static_cast<int16_t>(main->AddText(static_cast<int32_t>(comment.size()), comment.c_str()));
    Add(*main, first);
    AddMoves(*main, 2, 3);
    CKifuSequence* branch = AddChild(*main, 2);
    KifuEntry opening = Move(3, 9, 9);
    opening.textIndex = static_cast<int16_t>(branch->AddText(static_cast<int32_t>(comment.size()), comment.c_str()));
    Add(*branch, opening);
    const RecordingSink sink = Build(*main);
    const std::wstring& moveRow = sink.rows[0].text;
    // Measured from the first comment character to the end of the row, so this also shows that
    // nothing follows the cut comment.
    EXPECT_EQ(moveRow.size() - moveRow.find(L'碁'), 100u);
    // Moves 1 and 2 come first, then the link under move 2. Move 3 of the main line follows the
    // branch.
    const Row& link = sink.rows[2];
    ASSERT_EQ(link.image, ImageLink);
    EXPECT_EQ(link.text, L"【分岐】 " + comment.substr(0, 120));
}

TEST_F(KifuRows, ElapsedTimesShowOnlyWhenAskedAndNegativeTimesAreMinutes) {
    SequencePtr main = NewRoot();
    KifuEntry first = Move(1, 3, 3);
    first.elapsed = -5;
    Add(*main, first);
    wchar_t fiveMinutes[32] = {};
    // An elapsed value of -5 stands for five minutes, which is 300 seconds for the formatter.
    FormatDuration(300, fiveMinutes, 32);
    KifuRowOptions options;
    options.showTimes = true;
    const std::wstring shown = Build(*main, options).rows.at(0).text;
    EXPECT_EQ(shown.substr(shown.size() - wcslen(fiveMinutes)), fiveMinutes);
    const std::wstring hidden = Build(*main).rows.at(0).text;
    EXPECT_EQ(hidden.find(fiveMinutes), std::wstring::npos);
}

TEST_F(KifuRows, AGapInTheNumberingEndsTheListedMoves) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 3);
    KifuEntry* fourth = main->AppendRaw(Move(5, 4, 4));  // numbered 5 where 4 was due
    // This entry follows 5 without a gap of its own, yet it is not listed either: the rows end at
    // 3 and do not resume.
    main->AppendRaw(Move(6, 5, 5));
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(Build(*main).rows.size(), 3u);
}

TEST_F(KifuRows, MarkRowsOnlyInTheMarkViewWithTheirTypesIcon) {
    SequencePtr main = NewRoot();
    AddMoves(*main, 1, 2);
    // Both marks carry number 2, that of the last move, and sit at entry indexes 2 and 3 behind
    // the two moves.
    main->AppendRaw(Mark(2, MarkTriangle, 5, 5));
    main->AppendRaw(Mark(2, MarkLabelPlus, 6, 6));
    EXPECT_EQ(Build(*main).rows.size(), 2u);
    KifuRowOptions options;
    options.markView = true;
    const RecordingSink sink = Build(*main, options);
    ASSERT_EQ(sink.rows.size(), 4u);
    EXPECT_EQ(sink.rows[2].image, ImageMarkFirst + 2);  // the triangle
    EXPECT_EQ(sink.rows[3].image, ImageLetter);         // text labels show the letter
    EXPECT_EQ(sink.rows[2].param, KifuRowParam(0, 2));
}

TEST_F(KifuRows, EnglishRowsAndTheBottomRightOriginPutTheRowLabelFirst) {
    JapaneseUi = false;
    KifuEntry move = Move(7, 0, 18);
    const std::wstring normal = FormatEntryText(move, 7, 0, L"note", false);
    EXPECT_EQ(normal.substr(0, 5), L"  7 (");
    EXPECT_EQ(normal.substr(normal.size() - 5), L" note");
    Settings.coordinateOrigin = 2;
    const std::wstring swapped = FormatEntryText(move, 7, 0, nullptr, false);
    // Only the text up to the closing bracket is compared, since the note in the first text would
    // make the two differ whatever the origin did.
    EXPECT_NE(normal.substr(0, normal.find(L')')), swapped.substr(0, swapped.find(L')')));
    EXPECT_EQ(FormatEntryText(Pass(8), 8, 0, nullptr, false).substr(0, 3), L"  8");
}

}  // namespace
