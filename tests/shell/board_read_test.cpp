// A record file read into a board: the board takes the entry and shows the end of the line.
#include <gtest/gtest.h>

#include "core/formats/kifu_file_read.h"
#include "shell/files/board_read_host.h"
#include "support/board_diagram.h"
#include "support/temp_folder.h"
#include "test_board.h"

TEST(BoardRead, ARecordFileShowsItsLastPosition) {
    TempFolder folder;
    TestBoard board;
    BoardReadHost host(board);
    std::wstring path = folder.write(L"capture.sgf", "(;FF[4]SZ[13];B[ab];W[bb];B[ba];W[ff];B[cb];W[gg];B[bc])");
    ASSERT_TRUE(ReadKifuFile(board, host, path.c_str(), KifuReadScratch, nullptr));
    EXPECT_TRUE(GridMatches(board.pointGrid, R"(
        . X . .
        X . X .
        . X . .)"));
    EXPECT_EQ(board.lineCount, 13);
    EXPECT_EQ(board.gameEntry, &host.temporaryEntry);
    EXPECT_EQ(board.gameEntry->name, L"capture");
    EXPECT_EQ(board.blackCaptures, 1);
    EXPECT_GE(board.renders, 1);

    EXPECT_FALSE(ReadKifuFile(board, host, L"C:\\k\\x.doc", KifuReadScratch, nullptr));
    ASSERT_EQ(board.warnings.size(), 1u);
    EXPECT_EQ(board.mainSequence->entryCount, 7);  // a refused file changes nothing
}
