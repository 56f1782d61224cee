// The shell's start-up pieces in-process: the command line, the window placement, the
// start-up settings and the single-instance block.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "shell/app/application.h"
#include "shell/app/command_line.h"
#include "shell/app/single_instance.h"
#include "shell/app/window_placement.h"
#include "support/temp_folder.h"

namespace {

// Runs the start-up steps inside the test process, without starting the program. Two case tables
// feed ParseCommandLine and PlaceMainWindow, which take all their input as arguments, while the
// settings test leads the loader to an empty folder through an environment variable. The hand-over
// test plays both instances: two blocks opened under one object suffix share a single slot for a
// path, and a CommandSink window collects the commands posted to the first. The suffix therefore
// has to be set before the first block is opened.
constexpr LCID UserLocale = 0x0411;

struct CommandLineCase {
    const wchar_t* text;
    // Empty when the text was a recognized key or was ignored; otherwise the text without its
    // surrounding quotes, even if the closing one is absent.
    const wchar_t* startArgument;
    bool movie, maintenance;
    LCID locale;
};

TEST(AppCommandLine, KeysFilesAndIgnoredArguments) {
    // Keys match exactly and by case: "movie" and "MOVIE1" do not switch movie mode on. A locale
    // is cut to its low 16 bits, so 66569 becomes 66569 - 65536 = 1033.
    const CommandLineCase cases[] = {
        {L"", L"", false, false, UserLocale},
        {L"MOVIE", L"", true, false, UserLocale},
        {L"movie", L"", false, false, UserLocale},
        {L"MOVIE1", L"", false, false, UserLocale},
        {L"1234567", L"", false, false, UserLocale},
        {L"C:\\a.sgf", L"C:\\a.sgf", false, false, UserLocale},
        {L"\"C:\\my games\\one.sgf\"", L"C:\\my games\\one.sgf", false, false, UserLocale},
        {L"\"C:\\no end.sgf", L"C:\\no end.sgf", false, false, UserLocale},
        {L"LOCALE=1033", L"", false, false, 1033},
        {L"LOCALE=1041", L"", false, false, 1041},
        {L"LOCALE=66569", L"", false, false, 66569 & 0xFFFF},
        {L"MODE=MAINTENANCE", L"", false, true, UserLocale},
        {L"MODE=MAINTENANCEx", L"MODE=MAINTENANCEx", false, false, UserLocale},
    };
    for (const CommandLineCase& c : cases) {
        StartupArguments a = ParseCommandLine(c.text, UserLocale);
        SCOPED_TRACE(testing::Message() << "argument " << testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(a.startArgument, c.startArgument);
        EXPECT_EQ(a.movieMode, c.movie);
        EXPECT_EQ(a.maintenance, c.maintenance);
        EXPECT_EQ(a.locale, c.locale);
    }
}

struct PlacementCase {
    const char* name;
    WindowRect stored;
    bool movie;
    WindowRect placed;
    // The stored rectangle is an in-out argument. A correction is written back to it, but the
    // default placement and the movie size are not.
    WindowRect storedAfter;
};

// The usable height is 1080 - 32 = 1048. A window at y 700 with height 600 would end at 1300, so
// it moves up to 1048 - 600 = 448; at x 1500 with width 800 it moves left to 1920 - 800 = 1120. An
// oversized window is first cut to the limit and placed at 0. An x of -900 is pulled back to 0,
// but -1600 counts as unusable and gives the default.
TEST(AppPlacement, StoredRectangleKeptOnTheDesktop) {
    const RECT desktop{0, 0, 1920, 1080};
    const PlacementCase cases[] = {
        {"nothing stored", {0, 0, 0, 0}, false, {400, 32, 1000, 768}, {0, 0, 0, 0}},
        {"x of -1600", {-1600, 10, 800, 600}, false, {400, 32, 1000, 768}, {-1600, 10, 800, 600}},
        {"no height", {100, 120, 800, 0}, false, {400, 32, 1000, 768}, {100, 120, 800, 0}},
        {"negative height", {100, 120, 800, -5}, false, {400, 32, 1000, 768}, {100, 120, 800, -5}},
        {"usable", {100, 120, 800, 600}, false, {100, 120, 800, 600}, {100, 120, 800, 600}},
        {"past the right", {1500, 0, 800, 600}, false, {1120, 0, 800, 600}, {1120, 0, 800, 600}},
        {"wider than the screen", {500, 0, 2500, 600}, false, {0, 0, 1920, 600}, {0, 0, 1920, 600}},
        {"taller than the screen", {0, 500, 800, 1500}, false, {0, 0, 800, 1048}, {0, 0, 800, 1048}},
        {"past the bottom", {0, 700, 800, 600}, false, {0, 448, 800, 600}, {0, 448, 800, 600}},
        {"off the left", {-900, 100, 800, 600}, false, {0, 100, 800, 600}, {0, 100, 800, 600}},
        {"off the top", {100, -300, 800, 600}, false, {100, 0, 800, 600}, {100, 0, 800, 600}},
        {"movie", {100, 120, 800, 600}, true, {100, 120, 1280, 960}, {100, 120, 800, 600}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because PlaceMainWindow may change it and the case has to stay as written.
        WindowRect stored = c.stored;
        WindowRect placed = PlaceMainWindow(stored, desktop, c.movie);
        EXPECT_EQ(placed, c.placed) << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
        EXPECT_EQ(stored, c.storedAfter);
    }
}

TEST(AppStartupSettings, EmptyDataFolderGivesStartupDefaults) {
    TempFolder folder;
    SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", folder.path().c_str());
    SettingsRecord record;
    record.hideCoordinates = 7;  // zero-filled first
    LoadStartupSettings(record);
    // Passing null removes the variable, so later tests do not get the path of a folder that goes
    // away with this one.
    SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", nullptr);
    EXPECT_EQ(record.hideCoordinates, 0);
    EXPECT_EQ(record.flashAfterimage, 100);
    EXPECT_EQ(record.movesPerMail, 5);
    EXPECT_EQ(record.boardPictureStyle, 1);
    // A missing pattern reads as empty here, so it fails the comparison instead of throwing.
    EXPECT_EQ(record.mailTitlePattern.value_or(L""), L"第*局");
}

// A hidden window that records the WM_COMMANDs posted to it.
class CommandSink {
public:
    CommandSink() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BanreiTestCommandSink";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        // The list is static and may hold commands from an earlier sink, so each sink starts by
        // emptying it.
        commands.clear();
    }
    ~CommandSink() { DestroyWindow(window); }
    // Pumps messages until count commands arrived or timeoutMs passed.
    void Pump(size_t count, DWORD timeoutMs) {
        DWORD start = GetTickCount();
        // The unsigned subtraction stays right when GetTickCount wraps round to 0. The loop can
        // also end by timeout, so the caller has to check how many commands arrived.
        while (commands.size() < count && GetTickCount() - start < timeoutMs) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
            Sleep(5);
        }
    }
    HWND window;
    // Static because the window procedure is called without an object; sinks alive at the same
    // time would share it.
    static inline std::vector<WPARAM> commands;

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_COMMAND) commands.push_back(wp);
        return DefWindowProcW(w, m, wp, lp);
    }
};

TEST(AppSingleInstance, SecondPartyHandsOverPathsOneAtATime) {
    // An own suffix keeps these objects apart from those of a running program.
    SetInstanceObjectSuffix(L"-handover-test");
    CommandSink running;
    IpcBlock first;
    ASSERT_TRUE(OpenIpcBlock(first, 0, running.window, CommandOpenRequested, 0));
    EXPECT_FALSE(first.otherAlive);

    IpcBlock second;
    // The second party gives no window, since it only hands over and does not register as the
    // running instance.
    ASSERT_TRUE(OpenIpcBlock(second, 0, nullptr, CommandOpenRequested, 0));
    EXPECT_TRUE(second.existed);
    EXPECT_TRUE(second.otherAlive);
    ASSERT_TRUE(ForwardFileToRunningInstance(second, L"C:\\games\\one.sgf"));
    // A second hand-over waits until the first has been taken.
    std::thread later([&] { ForwardFileToRunningInstance(second, L"C:\\games\\two.sgf", 5000); });
    // Gives the thread time to reach its wait. The result does not depend on it: a late thread
    // finds the slot already free.
    Sleep(100);
    EXPECT_EQ(TakeHandoverPath(&first), L"C:\\games\\one.sgf");
    // The join stands between the two takes: before the first, the thread would wait on a full
    // slot until its 5000 ms ran out, and after the second, the path might not be there yet.
    later.join();
    EXPECT_EQ(TakeHandoverPath(&first), L"C:\\games\\two.sgf");
    // A slot that has been taken gives an empty path, not the last one again.
    EXPECT_EQ(TakeHandoverPath(&first), L"");
    // Both commands were posted and wait in this thread's queue until it is pumped; taking the
    // paths did not need them.
    running.Pump(2, 2000);
    ASSERT_EQ(CommandSink::commands.size(), 2u);
    EXPECT_EQ(CommandSink::commands[0], CommandOpenHandedOver);

    // A path that does not fit the block is refused; nothing is posted.
    EXPECT_FALSE(ForwardFileToRunningInstance(second, std::wstring(260, L'x')));
    // Null matches the opening: this party has no window in the block to clear.
    CloseIpcBlock(second, nullptr);

    // The running instance's slot is cleared when it closes: the next start runs by itself.
    CloseIpcBlock(first, running.window);
    IpcBlock reopened;
    ASSERT_TRUE(OpenIpcBlock(reopened, 0, nullptr, CommandOpenRequested, 0));
    EXPECT_FALSE(reopened.otherAlive);
    CloseIpcBlock(reopened, nullptr);
    SetInstanceObjectSuffix(L"");
}

}  // namespace
