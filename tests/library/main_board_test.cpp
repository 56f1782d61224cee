// The main board as the main window gets it: built into a host window, and a record named on the
// command line shown from the first paint.
#include <gtest/gtest.h>
#include <windows.h>

#include "core/formats/sgf_game_entry.h"
#include "library/main_board.h"
#include "shell/app/main_board_hooks.h"
#include "shell/board/igo_board.h"
#include "shell/files/board_read_host.h"
#include "support/temp_folder.h"

TEST(MainBoard, BuildsItsBoardAndShowsTheRecordOfTheCommandLine) {
    TempFolder data;
    SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", data.path().c_str());
    const std::wstring record = data.write(
        L"start.sgf", "(;GM[1]FF[4]SZ[19]PB[Kuro]PW[Shiro];B[pd];W[dp];B[pq]C[third move];W[dd])");
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 768, nullptr,
                                nullptr, nullptr, nullptr);
    InstallMainBoard();
    ASSERT_TRUE(BoardHooks().Create(host));
    CIgoBoard* board = BoardFromWindow(host);
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board->statusBar, nullptr);
    EXPECT_NE(BoardHooks().BoardWindow(), nullptr);

    BoardHooks().OpenStartFile(record.c_str());
    ASSERT_NE(board->gameEntry, nullptr);
    EXPECT_EQ(board->gameEntry->id, 0);  // the scratch game, which outlives the read
    EXPECT_EQ(board->lastMoveOfLine, 4);
    EXPECT_EQ(board->pointGrid[GridIndex(3, 3)].stone, StoneWhite);
    EXPECT_EQ(board->pointGrid[GridIndex(15, 16)].stone, StoneBlack);

    BoardHooks().Step(-1);
    EXPECT_EQ(board->pointGrid[GridIndex(3, 3)].stone, StoneEmpty);
    BoardHooks().Destroy();
    SetMainBoardHooks(nullptr);
    DestroyWindow(host);
    SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", nullptr);
}

// Records in folders and files with Japanese names open, save and open again: Wine converts
// such names through the locale the program runs under, which must exist on the machine.
TEST(MainBoard, RecordWithJapaneseFileAndFolderNamesOpensSavesAndReopens) {
    TempFolder data;
    SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", data.path().c_str());
    const std::wstring folder = data.path() + L"棋譜集\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
    const std::wstring record = data.write(L"棋譜集\\第一局.sgf", "(;GM[1]FF[4]SZ[19];B[pd];W[dp];B[pq];W[dd])");
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 768, nullptr, nullptr, nullptr,
                                nullptr);
    InstallMainBoard();
    ASSERT_TRUE(BoardHooks().Create(host));
    CIgoBoard* board = BoardFromWindow(host);
    ASSERT_NE(board, nullptr);

    BoardHooks().OpenStartFile(record.c_str());
    EXPECT_EQ(board->lastMoveOfLine, 4);
    ASSERT_NE(board->gameEntry, nullptr);
    const std::wstring copy = folder + L"第一局の写し.sgf";
    BoardReadHost access(*board);
    ASSERT_TRUE(WriteSgf(*board, access, board->gameEntry, copy.c_str(), false)) << GetLastError();
    EXPECT_TRUE(FileExists(copy));

    BoardHooks().OpenStartFile(copy.c_str());
    EXPECT_EQ(board->lastMoveOfLine, 4);
    EXPECT_EQ(board->pointGrid[GridIndex(3, 3)].stone, StoneWhite);
    BoardHooks().Destroy();
    SetMainBoardHooks(nullptr);
    DestroyWindow(host);
    SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", nullptr);
}
