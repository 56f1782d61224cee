// The standard handicap points, the record's turns and mirrors, and the list of removed moves.
#include <gtest/gtest.h>

#include <vector>

#include "core/formats/sgf_output.h"
#include "core/formats/sgf_writer.h"
#include "core/record/handicap_points.h"
#include "core/record/record_transform.h"
#include "support/kifu_builders.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Keeps the order of the entries, so a comparison checks the order in which the stones were laid
// as well as their points.
Points PointsOf(const CKifuSequence& s) {
    Points out;
    for (int i = 0; i < s.entryCount; ++i) out.emplace_back(s.At(i).x, s.At(i).y);
    return out;
}

// Every count on both boards, 1-based as a player reads them.
TEST(StandardHandicap, EveryCountOnBothBoardsLaysTheTablePoints) {
    struct Case {
        int count;
        Points large, small;
    };
    const std::vector<Case> cases = {
        {2, {{16, 4}, {4, 16}}, {{10, 4}, {4, 10}}},
        {3, {{16, 4}, {4, 16}, {16, 16}}, {{10, 4}, {4, 10}, {10, 10}}},
        {4, {{16, 4}, {4, 16}, {4, 4}, {16, 16}}, {{10, 4}, {4, 10}, {4, 4}, {10, 10}}},
        {5, {{16, 4}, {4, 16}, {4, 4}, {16, 16}, {10, 10}}, {{10, 4}, {4, 10}, {4, 4}, {10, 10}, {7, 7}}},
        {6, {{16, 4}, {4, 16}, {4, 4}, {16, 16}, {4, 10}, {16, 10}},
         {{10, 4}, {4, 10}, {4, 4}, {10, 10}, {4, 7}, {10, 7}}},
        {7, {{16, 4}, {4, 16}, {4, 4}, {16, 16}, {4, 10}, {16, 10}, {10, 10}},
         {{10, 4}, {4, 10}, {4, 4}, {10, 10}, {4, 7}, {10, 7}, {7, 7}}},
        {8, {{16, 4}, {4, 16}, {4, 4}, {16, 16}, {4, 10}, {16, 10}, {10, 4}, {10, 16}},
         {{10, 4}, {4, 10}, {4, 4}, {10, 10}, {4, 7}, {10, 7}, {7, 4}, {7, 10}}},
        {9, {{16, 4}, {4, 16}, {4, 4}, {16, 16}, {4, 10}, {16, 10}, {10, 4}, {10, 16}, {10, 10}},
         {{10, 4}, {4, 10}, {4, 4}, {10, 10}, {4, 7}, {10, 7}, {7, 4}, {7, 10}, {7, 7}}},
    };
    for (const Case& c : cases) {
        for (bool small : {false, true}) {
            SequencePtr main = NewRoot();
            ASSERT_EQ(AppendStandardHandicap(*main, c.count, small), c.count);
            Points expected = small ? c.small : c.large;
            // The table counts from 1 and the record from 0, so (16, 4) becomes (15, 3). The
            // bindings are references and change the copy in expected, not the table.
            for (auto& [x, y] : expected) --x, --y;
            EXPECT_EQ(PointsOf(*main), expected) << c.count << (small ? " on 13x13" : " on 19x19");
            for (int i = 0; i < main->entryCount; ++i) {
                EXPECT_EQ(main->At(i).kind, KindBlack);
                // All handicap stones carry move number 1 and no text, however many are laid.
                EXPECT_EQ(main->At(i).moveNumber, 1);
                EXPECT_EQ(main->At(i).textIndex, -1);
            }
            EXPECT_TRUE(HandicapOnStandardPoints(*main, c.count, small));
        }
    }
    // A count above nine gives the nine points, and a count of one gives none.
    EXPECT_EQ(StandardHandicapPoints(14, false).size(), 9u);
    EXPECT_TRUE(StandardHandicapPoints(1, false).empty());
}

TEST(StandardHandicap, StonesOffTheRowOrMissingAreNotStandard) {
    SequencePtr main = NewRoot();
    AppendStandardHandicap(*main, 4, false);
    EXPECT_TRUE(HandicapOnStandardPoints(*main, 4, false));
    EXPECT_FALSE(HandicapOnStandardPoints(*main, 4, true));  // 13 x 13 points differ
    EXPECT_FALSE(HandicapOnStandardPoints(*main, 5, false));  // the fifth stone is missing
    // The third stone stands on (3, 3) counted from 0; moving it one column is enough to fail the
    // check.
    main->At(2).x = 2;
    EXPECT_FALSE(HandicapOnStandardPoints(*main, 4, false));
    // The centre point is not among the points of four stones.
    SequencePtr five = NewRoot();
    AppendStandardHandicap(*five, 5, false);
    // Stones beyond the count do no harm as long as the points asked for are all taken.
    EXPECT_TRUE(HandicapOnStandardPoints(*five, 4, false));
    // This moves the stone from (15, 15) onto the centre, where the fifth stone already is. There
    // are still five entries, but one corner point is missing.
    five->At(3).x = five->At(3).y = 9;
    EXPECT_FALSE(HandicapOnStandardPoints(*five, 4, false));
}

// A record with a handicap stone, moves, a pass, a mark, a label, a setup stone and a branch.
SequencePtr SampleRecord() {
    SequencePtr main = NewRoot();
    Add(*main, Move(1, 3, 15));
    Add(*main, Move(2, 16, 3));
    Add(*main, Move(3, 0, 18));
    Add(*main, Pass(4));
    Add(*main, Mark(4, MarkTriangle, 5, 6));
    KifuEntry label = Mark(4, MarkLabelPlus, 7, 2);
    label.textIndex = static_cast<int16_t>(main->AddText(1, L"A"));
    Add(*main, label);
    Add(*main, SetupStone(KindSetupWhite, 4, 18, 0));
    // The branch leaves the main line after move 2, so its first stone is another move 3.
    CKifuSequence* branch = AddChild(*main, 2);
    Add(*branch, Move(3, 9, 9));
    Add(*branch, Move(4, 12, 1));
    return main;
}

// Writes the whole record as SGF text, so one string comparison covers moves, marks, labels, setup
// stones and branches together.
std::wstring Export(CKifuSequence* main) {
    SgfWriteJob job;
    job.mainSequence = main;
    SgfOutput out(SgfEncodingUtf8);
    FormatSgfRecord(out, job);
    return out.Text();
}

TEST(RecordTransform, TurnsAndMirrorsMoveEveryPointAndComeBack) {
    SequencePtr main = SampleRecord();
    const std::wstring before = Export(main.get());
    // One turn of each kind: the first move (3, 15), the label and the branch's move.
    struct Case {
        int degrees;
        bool vertical;
        std::pair<int, int> first, label, branch;
    };
    // With 18 as the highest index, a half turn takes (x, y) to (18 - x, 18 - y) and a quarter
    // turn to (18 - y, x), so (7, 2) becomes (16, 7). Zero degrees means a mirror: vertical
    // changes y to 18 - y, otherwise x becomes 18 - x.
    const Case cases[] = {
        {180, false, {15, 3}, {11, 16}, {6, 17}},
        {90, false, {3, 3}, {16, 7}, {17, 12}},
        {0, true, {3, 3}, {7, 16}, {12, 17}},
        {0, false, {15, 15}, {11, 2}, {6, 1}},
    };
    for (const Case& c : cases) {
        // Each case works on its own clone, because the transform changes the record in place.
        SequencePtr copy(main->Clone(nullptr));
        EXPECT_GT(TransformSequence(*copy, 18, c.degrees, c.vertical), 0);
        EXPECT_EQ(std::make_pair(int{copy->At(0).x}, int{copy->At(0).y}), c.first) << c.degrees;
        EXPECT_EQ(std::make_pair(int{copy->labels[0].x}, int{copy->labels[0].y}), c.label) << c.degrees;
        const CKifuSequence* branch = copy->ChildInSlot(1);
        EXPECT_EQ(std::make_pair(int{branch->At(1).x}, int{branch->At(1).y}), c.branch) << c.degrees;
        for (int i = 0; i < copy->entryCount; ++i) {
            // A pass has PassPoint in x instead of a column, and a turn must not treat it as a
            // point.
            if (copy->At(i).kind != KindPass) continue;
            EXPECT_EQ(copy->At(i).x, PassPoint);
        }
    }
    // Four quarter turns, two half turns, or the same mirror twice give back the starting record,
    // so the exported text must be unchanged.
    for (int i = 0; i < 4; ++i) TransformSequence(*main, 18, 90, false);
    EXPECT_EQ(Export(main.get()), before);
    for (int i = 0; i < 2; ++i) TransformSequence(*main, 18, 180, false);
    for (bool vertical : {true, true, false, false}) TransformSequence(*main, 18, 0, vertical);
    EXPECT_EQ(Export(main.get()), before);
}

TEST(RecordTransform, ThirteenBoardPointsStayOnTheBoard) {
    SequencePtr main = NewRoot();
    // Puts one move on each of the 169 points: move 14 is at (0, 1) and move 169 at (12, 12).
    for (int n = 1; n <= 169; ++n) Add(*main, Move(n, (n - 1) % 13, (n - 1) / 13));
    for (int degrees : {90, 180, 0}) {
        // The second argument is the highest index, 12, not the line count. The turns add up on
        // one record, ending with a vertical mirror.
        TransformSequence(*main, 12, degrees, degrees == 0);
        for (int i = 0; i < main->entryCount; ++i) {
            EXPECT_LE(main->At(i).x, 12);
            EXPECT_LE(main->At(i).y, 12);
        }
    }
}

TEST(RemovedMoves, PassesStayApartAndTheListStopsAt400) {
    RemovedMoveList list;
    ASSERT_TRUE(list.Add(Move(20, 18, 17)));
    ASSERT_TRUE(list.Add(Pass(19)));
    // A pass counts towards the total but has no code in this list.
    ASSERT_EQ(list.Codes().size(), 1u);
    // The colour sits from bit 12 up, the column from bit 5 and the row in the low five bits: 8192
    // + 576 + 17 = 8785.
    EXPECT_EQ(list.Codes()[0], (2 << 12) | (18 << 5) | 17);  // move 20 is white
    EXPECT_EQ(list.Count(), 2);
    // Starts at 2 because the list already holds two entries, which brings it exactly to its
    // capacity.
    for (int n = 2; n < RemovedMoveList::Capacity; ++n) ASSERT_TRUE(list.Add(Move(n, 1, 1)));
    EXPECT_FALSE(list.HasRoom(1));
    EXPECT_FALSE(list.Add(Move(1, 2, 2)));
    EXPECT_EQ(list.Count(), RemovedMoveList::Capacity);
    // The top bits may hold only 1 or 2, so a larger value would mean that a column had run over
    // into the colour.
    for (uint16_t code : list.Codes()) EXPECT_LE(code >> 12, 2) << code;
}

}  // namespace
