// The real Banrei.exe, started from the test with a scratch data folder, its own
// single-instance object names and its message boxes written to a log (the program's test
// hooks): settings at start and exit, the window's placement, the maintenance key and the
// hand-over from a second start.
#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/storage/data_folder.h"
#include "core/storage/settings_file.h"
#include "shell/app/single_instance.h"
#include "support/temp_folder.h"

namespace {

std::wstring ProgramPath() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    p.resize(p.find_last_of(L'\\'));
    p.resize(p.find_last_of(L'\\') + 1);
    return p + L"bin\\Banrei.exe";
}

// One scratch data folder and set of object names per test; every start uses them.
class ProgramRun : public testing::Test {
protected:
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        suffix = L"-" + std::wstring(name.begin(), name.end());
        SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", appData.path().c_str());
        SetEnvironmentVariableW(L"BANREI_TEST_LOG", appData.file(L"log.txt").c_str());
        SetEnvironmentVariableW(L"BANREI_TEST_INSTANCE_SUFFIX", suffix.c_str());
        SetInstanceObjectSuffix(suffix);
        dataFolder = appData.path() + L"Sorahane Kobo\\Moruka\\";
    }
    void TearDown() override {
        for (PROCESS_INFORMATION& p : processes) {
            if (WaitForSingleObject(p.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(p.hProcess, 1);
            CloseHandle(p.hProcess);
            CloseHandle(p.hThread);
        }
        SetInstanceObjectSuffix(L"");
    }

    // Starts Banrei.exe with an argument; the process's index.
    size_t Start(const std::wstring& argument = L"") {
        std::wstring commandLine = L"\"" + ProgramPath() + L"\"" + (argument.empty() ? L"" : L" " + argument);
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        processes.push_back(pi);
        return processes.size() - 1;
    }
    // The visible main window of a started process, waiting up to 15 s for it.
    HWND MainWindowOf(size_t index) {
        struct Search {
            DWORD pid;
            HWND found;
        } search{processes[index].dwProcessId, nullptr};
        for (int i = 0; i < 300 && !search.found; ++i) {
            EnumWindows(
                [](HWND w, LPARAM l) CALLBACK -> BOOL {
                    auto* s = reinterpret_cast<Search*>(l);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(w, &pid);
                    wchar_t cls[32] = {};
                    GetClassNameW(w, cls, 32);
                    if (pid != s->pid || std::wstring(cls) != L"BANREI" || !IsWindowVisible(w)) return TRUE;
                    s->found = w;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&search));
            if (!search.found) Sleep(50);
        }
        return search.found;
    }
    // The exit code once the process ended (waits up to 15 s), or -1.
    int ExitCode(size_t index) {
        if (WaitForSingleObject(processes[index].hProcess, 15000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(processes[index].hProcess, &code);
        return static_cast<int>(code);
    }
    // Starts, waits for the window, closes it as the user would and waits for the end.
    RECT StartAndClose(const std::wstring& argument = L"") {
        size_t run = Start(argument);
        HWND window = MainWindowOf(run);
        RECT r{};
        EXPECT_NE(window, nullptr);
        GetWindowRect(window, &r);
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(ExitCode(run), 0);
        return r;
    }
    std::string Log() { return ReadFileBytes(appData.file(L"log.txt")); }

    TempFolder appData;
    std::wstring suffix, dataFolder;
    std::vector<PROCESS_INFORMATION> processes;
};

TEST_F(ProgramRun, StartAndExitWriteSettingsAndKeepThePreviousFile) {
    StartAndClose();
    std::string first = ReadFileBytes(dataFolder + L"Settings.dat");
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(FileExists(dataFolder + L"Settings_$.dat"));
    EXPECT_NE(Log().find("paint\t"), std::string::npos);

    StartAndClose();
    EXPECT_EQ(ReadFileBytes(dataFolder + L"Settings_$.dat"), first);
    SettingsRecord record;
    DataFolder folder{nullptr, dataFolder};
    ASSERT_TRUE(LoadSettings(folder, record));
    EXPECT_EQ(record.flashAfterimage, 100);  // the start-up defaults were saved
}

// The common dialogs' library brings the printing system with it (under Wine also the printing
// system's own libraries, megabytes of the working set): neither is loaded before it is used.
TEST_F(ProgramRun, TheDialogAndPrintingLibrariesWaitForTheirFirstUse) {
    const size_t run = Start();
    HWND window = MainWindowOf(run);
    ASSERT_NE(window, nullptr);
    std::vector<std::wstring> modules;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processes[run].dwProcessId);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
        std::wstring name = entry.szModule;
        std::transform(name.begin(), name.end(), name.begin(), towlower);
        modules.push_back(name);
    }
    CloseHandle(snapshot);
    EXPECT_TRUE(std::find(modules.begin(), modules.end(), L"user32.dll") != modules.end());  // the list is read
    for (const wchar_t* late : {L"comdlg32.dll", L"winspool.drv"})
        EXPECT_TRUE(std::find(modules.begin(), modules.end(), late) == modules.end()) << "loaded at start: " << late;
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(run), 0);
}

TEST_F(ProgramRun, ASettingsSaveThatFailsAtExitIsReportedAndKeepsTheFile) {
    StartAndClose();
    const std::string first = ReadFileBytes(dataFolder + L"Settings.dat");
    ASSERT_FALSE(first.empty());
    size_t run = Start();
    HWND window = MainWindowOf(run);
    ASSERT_NE(window, nullptr);
    // Held open by another program, the file cannot be replaced when the program ends.
    HANDLE holder = CreateFileW((dataFolder + L"Settings.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(run), 0);
    CloseHandle(holder);
    const std::string log = Log();
    EXPECT_NE(log.find("message\tファイル読み込み\t設定情報を保存できませんでした。"), std::string::npos) << log;
    EXPECT_EQ(ReadFileBytes(dataFolder + L"Settings.dat"), first);
}

TEST_F(ProgramRun, PositionOffTheDesktopGivesTheDefaultAndMovieItsOwnSize) {
    CreateDirectoryW((appData.path() + L"Sorahane Kobo").c_str(), nullptr);
    CreateDirectoryW(dataFolder.c_str(), nullptr);
    SettingsRecord stored;
    ApplyStartupDefaults(stored);
    stored.mainWindowRect = {-2000, 50, 700, 500};
    ASSERT_TRUE(SaveSettings(DataFolder{nullptr, dataFolder}, stored));

    RECT r = StartAndClose();
    int screen = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    EXPECT_EQ(r.left, std::min(400, screen - 1000));
    EXPECT_EQ(r.top, 32);
    EXPECT_EQ(r.right - r.left, 1000);
    EXPECT_EQ(r.bottom - r.top, 768);

    r = StartAndClose(L"MOVIE");
    EXPECT_EQ(r.right - r.left, 1280);
    EXPECT_EQ(r.bottom - r.top, 960);
}

TEST_F(ProgramRun, MaintenanceShowsItsMessageAndLeavesTheSettingsAlone) {
    size_t run = Start(L"MODE=MAINTENANCE");
    EXPECT_EQ(ExitCode(run), 0);
    std::string log = Log();
    EXPECT_NE(log.find("message\tMorukaの保守支援\tMorukaが正常起動しない場合の"), std::string::npos) << log;
    EXPECT_NE(log.find("open\t"), std::string::npos) << log;
    EXPECT_EQ(log.find("paint"), std::string::npos);
    EXPECT_FALSE(FileExists(dataFolder + L"Settings.dat"));
}

TEST_F(ProgramRun, SecondStartBringsTheFirstToTheFrontAndWritesNothing) {
    size_t first = Start();
    HWND window = MainWindowOf(first);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_MINIMIZE);
    for (int i = 0; i < 100 && !IsIconic(window); ++i) Sleep(20);
    ASSERT_TRUE(IsIconic(window));

    size_t second = Start();
    EXPECT_EQ(ExitCode(second), 0);
    for (int i = 0; i < 100 && IsIconic(window); ++i) Sleep(20);
    EXPECT_FALSE(IsIconic(window));
    // Only the first instance writes the settings, and only when it ends.
    EXPECT_FALSE(FileExists(dataFolder + L"Settings.dat"));

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(first), 0);
    EXPECT_TRUE(FileExists(dataFolder + L"Settings.dat"));
}

// The running instance that the test plays: takes every handed-over path.
struct HandOverSink {
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_COMMAND && LOWORD(wp) == CommandOpenHandedOver) received.push_back(TakeHandoverPath(block));
        return DefWindowProcW(w, m, wp, lp);
    }
    static inline std::vector<std::wstring> received;
    static inline IpcBlock* block;
};

// The test plays the running instance; two quick second starts each hand over their file.
TEST_F(ProgramRun, SecondStartsHandTheirRecordFilesToTheRunningInstance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HandOverSink::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BanreiTestRunningInstance";
    RegisterClassW(&wc);
    HWND running = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   wc.hInstance, nullptr);
    IpcBlock block;
    HandOverSink::block = &block;
    ASSERT_TRUE(OpenIpcBlock(block, 0, running, CommandOpenRequested, 0));

    size_t one = Start(L"\"C:\\records\\game one.sgf\"");
    size_t two = Start(L"C:\\records\\game2.sgf");
    DWORD start = GetTickCount();
    while (HandOverSink::received.size() < 2 && GetTickCount() - start < 15000) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        Sleep(10);
    }
    EXPECT_EQ(ExitCode(one), 0);
    EXPECT_EQ(ExitCode(two), 0);
    std::sort(HandOverSink::received.begin(), HandOverSink::received.end());
    EXPECT_EQ(HandOverSink::received, (std::vector<std::wstring>{L"C:\\records\\game one.sgf", L"C:\\records\\game2.sgf"}));
    EXPECT_FALSE(FileExists(dataFolder + L"Settings.dat"));
    CloseIpcBlock(block, running);
    DestroyWindow(running);
}

}  // namespace
