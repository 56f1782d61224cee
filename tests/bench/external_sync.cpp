// The external-folder sync as the user meets it: the stall of the UI thread when a folder of
// 1,999 records is first taken into a group (the group shown and a group not shown), and the
// stall of each later idle turn when nothing or one file changed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "library/external_sync.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"
#include "support/bench_clock.h"
#include "support/temp_folder.h"

namespace {

// Written to each of the two watched folders, so both groups start with the same amount of work.
constexpr int Files = 1999;

// A board may not belong to the window yet when the first WM_SIZE comes, hence the null check.
// Minimising is passed over, so the layout keeps its last real size.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CIgoBoard* board = BoardFromWindow(window);
    if (message == WM_SIZE && board && !LayoutBusy && wParam != SIZE_MINIMIZED) board->LayoutWindows(wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles whatever is queued and returns as soon as the queue is empty, so it can stand inside a
// measured stretch.
void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// A real-size record: a header and 160 moves.
std::string Record(int i) {
    std::string text = "(;GM[1]FF[4]SZ[19]GN[Game " + std::to_string(i) +
                       "]PB[Kuro]PW[Shiro]DT[2024-01-01]KM[6.5]RE[B+R]";
    for (int m = 0; m < 160; ++m) {
        // Black has the even m. The letters a to s stand for 0 to 18, so m = 0 gives ;B[aa] and m
        // = 1 gives ;W[hl], from 7 and 11. The points repeat after 19 moves.
        text += m % 2 ? ";W[" : ";B[";
        text += static_cast<char>('a' + (m * 7) % 19);
        text += static_cast<char>('a' + (m * 11) % 19);
        text += "]";
    }
    return text + ")";
}

// Sorts its own copy and must get at least one value. For the 7 runs used here index 3 is the
// exact middle.
void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.1f ms, worst %.1f ms (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main() {
    ProgramInstance = ResourceInstance = GetModuleHandleW(nullptr);
    PreloadStrings();
    Settings = SettingsRecord{};
    Settings.boardPictureStyle = 1;
    // The high word holds the mode, the low word the group, here 1.
    Settings.lastModeAndGroup = (ModePlay << 16) | 1;
    Settings.gameComboEnabled = 1;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BanreiSyncBench";
    RegisterClassW(&wc);

    // Declared before the board, so the folders are still there when the board and its library are
    // destroyed.
    TempFolder data, watchedShown, watchedHidden;
    for (int i = 0; i < Files; ++i) {
        const std::wstring name = L"record" + std::to_wstring(i) + L".sgf";
        watchedShown.write(name, Record(i));
        watchedHidden.write(name, Record(i));
    }
    HWND host = CreateWindowW(L"BanreiSyncBench", L"sync", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 768, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    auto tables = std::make_unique<LibraryTables>(data.path());
    // Fetched while tables still owns the object; the board owns it after the move, so this
    // pointer ends with board.reset().
    LibraryTables* library = tables.get();
    auto board = std::make_unique<CIgoBoard>(host, true, std::move(tables));
    CreateBoardWindows(board.get(), host);
    board->LayoutWindows(0, 0);
    Pump();
    int slots[2] = {};
    const TempFolder* folders[2] = {&watchedShown, &watchedHidden};
    for (int i = 0; i < 2; ++i) {
        GroupRecord group;
        group.name = i == 0 ? L"shown" : L"hidden";
        group.typeFlags = GroupViewing | GroupExternal;
        group.folder = folders[i]->path();
        // The slot returned is what selects or syncs the group later; slots[0] is the shown group,
        // slots[1] the hidden one.
        slots[i] = library->registry.AddGroup(board->dataFolder, group);
    }

    // The shown group: selecting it while empty takes the whole folder at once.
    double start = BenchNow();
    board->SelectGroup(slots[0], false);
    UpdateWindow(host);
    Pump();
    std::printf("first sync of %d files, group shown (select, combo, paint), cold: %.1f ms, %d games\n", Files,
                (BenchNow() - start) * 1000, library->games->CountGameEntries());

    // No paint is timed here, since this group is not on the screen.
    start = BenchNow();
    SyncExternalGroupNow(*library, *board, slots[1]);
    std::printf("first sync of %d files, group not shown (its own list files), cold: %.1f ms\n", Files,
                (BenchNow() - start) * 1000);

    // Both groups have had their first sync by now, so these runs measure only the search for
    // changes and the taking in of one file.
    for (int i = 0; i < 2; ++i) {
        std::vector<double> idle, oneChanged;
        for (int run = 0; run < 7; ++run) {
            start = BenchNow();
            SyncExternalGroupNow(*library, *board, slots[i]);
            UpdateWindow(host);
            Pump();
            idle.push_back((BenchNow() - start) * 1000);
            // Replaces a file that exists already: run 0 to 6 gives record0, record97 and so on to
            // record582. The new game number, 5000 and up, makes the text both different and
            // longer than before.
            folders[i]->write(L"record" + std::to_wstring(run * 97) + L".sgf", Record(run + 5000));
            FILETIME now;
            GetSystemTimeAsFileTime(&now);
            // The two halves are joined into one 64-bit number so that the addition carries from
            // the low half into the high one.
            ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
            // File times count in units of 100 ns, so 20,000,000 is two seconds: run 0 dates its
            // file 2 s ahead, run 6 14 s ahead. The new date thus differs clearly from the old one
            // even when the writes lie close together.
            t.QuadPart += static_cast<ULONGLONG>(run + 1) * 20000000ULL;
            FILETIME later{t.LowPart, t.HighPart};
            HANDLE file = CreateFileW(folders[i]->file(L"record" + std::to_wstring(run * 97) + L".sgf").c_str(),
                                      FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            // The null arguments leave the creation and access times as they are; only the last
            // write time changes.
            SetFileTime(file, nullptr, nullptr, &later);
            CloseHandle(file);
            // The clock starts after the file is written, dated and closed, so only the sync and
            // its paint are measured.
            start = BenchNow();
            SyncExternalGroupNow(*library, *board, slots[i]);
            UpdateWindow(host);
            Pump();
            oneChanged.push_back((BenchNow() - start) * 1000);
        }
        Report(i == 0 ? "idle turn, group shown, nothing changed, warm" : "idle turn, group not shown, nothing changed, warm",
               idle);
        Report(i == 0 ? "idle turn, group shown, one file changed, warm" : "idle turn, group not shown, one file changed, warm",
               oneChanged);
    }
    // The board, and the library with it, goes before the window it was built in.
    board.reset();
    DestroyWindow(host);
    return 0;
}
