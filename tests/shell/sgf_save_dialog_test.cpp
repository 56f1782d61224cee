// The save-as dialog for records, run for real and answered from a second thread as a user
// would: type a name into the file-name box and press the save button.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "shell/files/sgf_save_dialog.h"
#include "support/temp_folder.h"

namespace {

struct DialogSearch {
    DWORD thread;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DialogSearch*>(param);
    wchar_t name[32] = L"";
    GetClassNameW(window, name, 32);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

// Waits for the dialog of thread, reads the proposed name, types answer and presses Save
// (or Cancel with an empty answer).
void AnswerDialog(DWORD thread, std::wstring answer, std::wstring* proposed) {
    DialogSearch search{thread, nullptr};
    for (int i = 0; i < 200 && !search.found; ++i) {
        Sleep(50);
        EnumThreadWindows(thread, FindDialog, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.found) return;
    Sleep(200);
    // The file-name box: a combo box in the Explorer-style dialog, an edit box in the old one.
    HWND box = GetDlgItem(search.found, 0x47C);
    if (!box) box = GetDlgItem(search.found, 0x480);
    wchar_t text[1024] = L"";
    if (box) GetWindowTextW(box, text, 1024);
    *proposed = text;
    if (answer.empty()) {
        PostMessageW(search.found, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (box) SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
    PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST(SgfSaveDialog, ProposesTheSanitisedNameAndReturnsTheChosenPath) {
    TempFolder folder;
    std::wstring last = folder.file(L"earlier.sgf");
    std::wstring proposed;
    std::thread user(AnswerDialog, GetCurrentThreadId(), folder.file(L"chosen.sgf"), &proposed);
    bool chosen = ChooseSgfSaveFile(last, L"Cup: final?");
    user.join();
    EXPECT_EQ(proposed, L"Cup_ final_");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(last, folder.file(L"chosen.sgf"));

    std::thread cancel(AnswerDialog, GetCurrentThreadId(), L"", &proposed);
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
    std::thread user(AnswerDialog, GetCurrentThreadId(), folder.file(L"record.v2"), &proposed);
    bool chosen = ChooseSgfSaveFile(last, std::wstring(300, L'長'));
    user.join();
    EXPECT_EQ(proposed, std::wstring(160, L'長'));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(last, folder.file(L"record.v2.sgf"));

    std::thread upper(AnswerDialog, GetCurrentThreadId(), folder.file(L"GAME.SGF"), &proposed);
    ASSERT_TRUE(ChooseSgfSaveFile(last, std::wstring(250, L'a')));
    upper.join();
    EXPECT_EQ(proposed, std::wstring(160, L'a'));
    EXPECT_EQ(last, folder.file(L"GAME.SGF"));
}
