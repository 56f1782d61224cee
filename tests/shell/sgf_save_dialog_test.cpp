// The save-as dialog for records, run for real and answered from a second thread as a user
// would: type a name into the file-name box and press the save button.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "shell/files/sgf_save_dialog.h"
#include "support/dialog_driver.h"
#include "support/temp_folder.h"

TEST(SgfSaveDialog, ProposesTheSanitisedNameAndReturnsTheChosenPath) {
    TempFolder folder;
    std::wstring last = folder.file(L"earlier.sgf");
    std::wstring proposed;
    std::thread user(AnswerSaveDialog, GetCurrentThreadId(), folder.file(L"chosen.sgf"), &proposed);
    bool chosen = ChooseSgfSaveFile(last, L"Cup: final?");
    user.join();
    EXPECT_EQ(proposed, L"Cup_ final_");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(last, folder.file(L"chosen.sgf"));

    std::thread cancel(AnswerSaveDialog, GetCurrentThreadId(), L"", &proposed);
    EXPECT_FALSE(ChooseSgfSaveFile(last, L"Game"));
    cancel.join();
    EXPECT_EQ(last, folder.file(L"chosen.sgf"));
}

// A long game name is proposed cut short, and the dialog comes back with the path; a name with
// a dot of its own comes back with ".sgf".
TEST(SgfSaveDialog, LongNamesAndNamesWithADot) {
    TempFolder folder;
    std::wstring last = folder.file(L"earlier.sgf");
    std::wstring proposed;
    std::thread user(AnswerSaveDialog, GetCurrentThreadId(), folder.file(L"record.v2"), &proposed);
    bool chosen = ChooseSgfSaveFile(last, std::wstring(300, L'長'));
    user.join();
    EXPECT_EQ(proposed, std::wstring(160, L'長'));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(last, folder.file(L"record.v2.sgf"));

    std::thread upper(AnswerSaveDialog, GetCurrentThreadId(), folder.file(L"GAME.SGF"), &proposed);
    ASSERT_TRUE(ChooseSgfSaveFile(last, std::wstring(250, L'a')));
    upper.join();
    EXPECT_EQ(proposed, std::wstring(160, L'a'));
    EXPECT_EQ(last, folder.file(L"GAME.SGF"));
}
