// A record file read into a board: the board takes the entry and shows the end of the line.
#include <gtest/gtest.h>

#include "core/formats/kifu_file_read.h"
#include "shell/files/board_read_host.h"
#include "support/board_diagram.h"
#include "support/temp_folder.h"
#include "test_board.h"

// Both tests write SGF text to a temporary folder, read it through ReadKifuFile with a
// BoardReadHost bound to the board, then check the position, entries and links left on the board.
TEST(BoardRead, ARecordFileShowsItsLastPosition) {
    TempFolder folder;
    TestBoard board;
    BoardReadHost host(board);
    // B[ab], B[ba], B[cb] and B[bc] surround W[bb] at column 1, row 1, so the seventh move
    // captures it and leaves the centre empty.
    std::wstring path = folder.write(L"capture.sgf", "(;FF[4]SZ[13];B[ab];W[bb];B[ba];W[ff];B[cb];W[gg];B[bc])");
    ASSERT_TRUE(ReadKifuFile(board, host, path.c_str(), KifuReadScratch, nullptr));
    EXPECT_TRUE(GridMatches(board.pointGrid, R"(
        . X . .
        X . X .
        . X . .)"));
    EXPECT_EQ(board.lineCount, 13);
    // The board points at the entry inside the host, so the host must outlive these checks.
    EXPECT_EQ(board.gameEntry, &host.temporaryEntry);
    EXPECT_EQ(board.gameEntry->name, L"capture");
    EXPECT_EQ(board.blackCaptures, 1);
    EXPECT_GE(board.renders, 1);

    EXPECT_FALSE(ReadKifuFile(board, host, L"C:\\k\\x.doc", KifuReadScratch, nullptr));
    ASSERT_EQ(board.warnings.size(), 1u);
    EXPECT_EQ(board.mainSequence->entryCount, 7);  // a refused file changes nothing
}

TEST(BoardRead, BranchesOfARecordFileAreNumberedAndTakeTheirAnswerTags) {
    TempFolder folder;
    TestBoard board;
    BoardReadHost host(board);
    // The first variation continues the main line as moves 3 and 4; the other two become child
    // sequences linked after move 2.
    std::wstring path = folder.write(
        L"tags.sgf", "(;FF[4]CA[UTF-8]SZ[19];B[aa];W[bb](;B[cc];W[dd]LB[ef:A])(;B[ee]C[!正解:good];W[ff])"
                     "(;B[gg]C[&V:maybe]))");
    ASSERT_TRUE(ReadKifuFile(board, host, path.c_str(), KifuReadScratch, nullptr));
    CKifuSequence& main = *board.mainSequence;
    int kinds[3] = {};
    int numbers[3] = {};
    int links = 0;
    // The links bound keeps a surplus link from writing past the three-element arrays.
    for (int p = 0; p < main.entryCount && links < 3; ++p) {
        const KifuEntry& e = main.At(p);
        if (e.kind != KindLink) continue;
        CKifuSequence* child = main.ChildOfLink(e);
        ASSERT_NE(child, nullptr);
        EXPECT_GT(child->uniqueId, 0);
        EXPECT_EQ(child->branchNumber, e.branchNumber);
        kinds[links] = e.detail;
        numbers[links++] = e.branchNumber;
    }
    ASSERT_EQ(links, 2);
    EXPECT_EQ(kinds[0], AnswerCorrect);
    EXPECT_EQ(kinds[1], AnswerVariation);
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[1], 2);
    EXPECT_EQ(main.FindByNumber(2)->linkFlags & LinkFlagsBranchMask, SequenceBranch);
    // The one mark is the label on move 4, where the main line ends.
    EXPECT_EQ(board.markCount, 1);
}
