// The main window as the program makes it, with the real main board's hooks installed and a
// scratch data folder: the fixture of the tests that drive the program's own window.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "core/common/app_globals.h"
#include "library/main_board.h"
#include "shell/app/app_dialogs.h"
#include "shell/app/app_state.h"
#include "shell/app/main_board_hooks.h"
#include "shell/app/main_window.h"
#include "shell/board/go_story.h"
#include "support/temp_folder.h"

// Dispatches every message waiting for this thread.
inline void PumpMessages() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

class RealMainWindow : public testing::Test {
protected:
    void SetUp() override {
        SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", data.path().c_str());
        ProgramTitle = L"Banrei";
        MainWindowClassName = L"BANREI";
        InstallMainBoard();
        ASSERT_TRUE(RegisterWindowClasses(ProgramInstance));
        window = CreateWindowExW(0, L"BANREI", L"Banrei", WS_OVERLAPPEDWINDOW, 10, 10, 1000, 768, nullptr, nullptr,
                                 ProgramInstance, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        PumpMessages();
        board = StoryFromWindow(window);
        ASSERT_NE(board, nullptr);
    }
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
        PumpMessages();
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        BoardHooks().Destroy();
        SetMainBoardHooks(nullptr);
        MainWindow = nullptr;
        ResetWindowSizeChoice();
        SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", nullptr);
    }

    TempFolder data;
    HWND window = nullptr;
    CGoStory* board = nullptr;
};
