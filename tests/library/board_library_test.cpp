// A window board built with the library tables: the constructor loads the groups, members and
// the current group's game list, and the file code reaches them through the board.
#include <gtest/gtest.h>

#include "core/storage/settings_record.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"
#include "support/temp_folder.h"

TEST(BoardLibrary, TheBoardLoadsTheLibraryAndAnswersTheFileCode) {
    Settings = SettingsRecord{};
    Settings.lastModeAndGroup = (16 << 16) | 1;  // play mode, group 1
    TempFolder temp;
    {
        CIgoBoard board(nullptr, true, std::make_unique<LibraryTables>(temp.path()));
        EXPECT_EQ(board.pendingSampleImport, 1);  // a first start: the default groups were made
        EXPECT_EQ(board.functionMode, 16);
        EXPECT_EQ(board.currentGroup, 1);
        EXPECT_EQ(board.currentGameId, 0);
        ASSERT_NE(board.gameEntry, nullptr);  // the scratch game
        LibraryAccess& access = board;
        ASSERT_NE(access.FindGroup(1), nullptr);
        EXPECT_EQ(access.FindGroup(1)->name, L"対局・記録");
        EXPECT_NE(access.FindMember(0), nullptr);
        EXPECT_EQ(access.FindGameEntry(0), board.gameEntry);
        EXPECT_EQ(board.groupTypesPresent[1], 1);
    }
    // The hidden group stands for no group: the first group is taken.
    Settings.lastModeAndGroup = 106;
    CIgoBoard again(nullptr, true, std::make_unique<LibraryTables>(temp.path()));
    EXPECT_EQ(again.currentGroup, 0);
    EXPECT_EQ(again.functionMode, 1);
}
