// Imports 500 record files of real size (250 moves, game information, a comment every 20
// moves, 3-4 KB each) into a group, as a user would with "apply to all" in the first dialog:
// the program's own main window and board on a scratch data folder, each record read, shown
// and stored. Five imports of 100 files each; the first after the start is reported apart.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "library/library_tables.h"
#include "library/main_board.h"
#include "library/record_import.h"
#include "resources/resource.h"
#include "shell/app/app_state.h"
#include "shell/app/main_board_hooks.h"
#include "shell/app/main_window.h"
#include "shell/board/go_story.h"
#include "support/bench_clock.h"
#include "support/temp_folder.h"

namespace {

// Rounds must divide Files: 500 / 5 gives 100 files an import, and a remainder would be written to
// disk but not imported.
constexpr int Files = 500, Rounds = 5, Moves = 250;

// A game of distinct points in a fixed pseudo-random order, with its information and comments.
std::string RealSizeRecord(int number) {
    std::vector<int> points(361);
    for (int i = 0; i < 361; ++i) points[static_cast<size_t>(i)] = i;
    // The seed depends on the number alone, so each run makes the same records; unsigned
    // arithmetic wraps by definition.
    unsigned seed = 12345u + static_cast<unsigned>(number) * 7919u;
    for (int i = 360; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        // Swaps slot i with one of the slots 0 to i, so points stays a permutation and no point is
        // played twice. The shift drops the low bits, which vary least in a generator of this
        // kind.
        std::swap(points[static_cast<size_t>(i)], points[(seed >> 8) % static_cast<unsigned>(i + 1)]);
    }
    char head[256];
    // The remainders keep the month in 1-12 and the day in 1-28, so the dates are valid, and
    // Black's player numbers (0-36) never meet White's (40-80).
    std::snprintf(head, sizeof(head),
                  "(;GM[1]FF[4]CA[UTF-8]SZ[19]KM[6.5]DT[2026-%02d-%02d]PB[Player %d]PW[Player %d]RE[W+%d.5]"
                  "EV[Club league]RO[Round %d]GN[Game %d]\n",
                  number % 12 + 1, number % 28 + 1, number % 37, number % 41 + 40, number % 20, number % 9 + 1, number);
    std::string sgf = head;
    for (int n = 0; n < Moves; ++n) {
        const int p = points[static_cast<size_t>(n)];
        sgf += n % 2 ? ";W[" : ";B[";
        // Column first, then row: point 20 gives 20 % 19 = 1 and 20 / 19 = 1, written as bb.
        sgf += static_cast<char>('a' + p % 19);
        sgf += static_cast<char>('a' + p / 19);
        sgf += ']';
        if (n % 20 == 19) sgf += "C[Move " + std::to_string(n + 1) + ": a quiet move that keeps the group connected.]";
        if (n % 12 == 11) sgf += '\n';
    }
    return sgf + ")\n";
}

// Given to SetMessageBoxFunction, so a question asked through it gets Yes at once and the run does
// not wait for a user.
int Answer(HWND, const wchar_t*, const wchar_t*, UINT) { return IDYES; }

// The read-mode dialog of this thread (another program's dialogs are never touched).
HWND ImportDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM param) CALLBACK -> BOOL {
            wchar_t name[16] = L"";
            GetClassNameW(window, name, 16);
            // Standard dialogs share the class #32770, so the two import buttons tell this one
            // apart.
            if (!IsWindowVisible(window) || wcscmp(name, L"#32770") != 0 || !GetDlgItem(window, IDC_IMPORT_MERGE) ||
                !GetDlgItem(window, IDC_IMPORT_NEW))
                return TRUE;
            *reinterpret_cast<HWND*>(param) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

int DialogsShown = 0;

// The user's answer: the same for all files, as new games (so one dialog per import).
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = ImportDialog();
    // The timer keeps ticking while the dialog stands, so a property marks it as answered. It is
    // set before the clicks, which may let another tick in.
    if (!dialog || GetPropW(dialog, L"answered")) return;
    SetPropW(dialog, L"answered", reinterpret_cast<HANDLE>(1));
    ++DialogsShown;
    // BM_CLICK toggles the box, so it is sent only when the box is clear, and before the button
    // that gives the answer.
    if (IsDlgButtonChecked(dialog, IDC_IMPORT_APPLY_ALL) != BST_CHECKED)
        SendDlgItemMessageW(dialog, IDC_IMPORT_APPLY_ALL, BM_CLICK, 0, 0);
    SendDlgItemMessageW(dialog, IDC_IMPORT_NEW, BM_CLICK, 0, 0);
}

}  // namespace

int main() {
    TempFolder data, records;
    // Set before the program's own set-up runs, so that code looking for its data folder can find
    // the scratch one.
    SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", data.path().c_str());
    SetMessageBoxFunction(Answer);
    ProgramInstance = ResourceInstance = GetModuleHandleW(nullptr);
    ProgramTitle = L"Banrei";
    MainWindowClassName = L"BANREI";
    InstallMainBoard();
    InstallRecordImport();
    OleInitialize(nullptr);
    if (!RegisterWindowClasses(ProgramInstance)) return 1;
    HWND window = CreateWindowExW(0, L"BANREI", L"Banrei", WS_OVERLAPPEDWINDOW, 10, 10, 1000, 768, nullptr, nullptr,
                                  ProgramInstance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    CGoStory* board = StoryFromWindow(window);
    if (!board) return 1;

    std::vector<std::wstring> paths;
    size_t bytes = 0;
    for (int i = 1; i <= Files; ++i) {
        const std::string sgf = RealSizeRecord(i);
        bytes += sgf.size();
        paths.push_back(records.write(L"game" + std::to_wstring(i) + L".sgf", sgf));
    }
    const int viewing = board->library().FindGroupByType(GroupViewing);
    Import.chosenGroup = viewing;

    std::vector<double> rates;
    double seconds = 0;
    const int perRound = Files / Rounds;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::wstring> part(paths.begin() + round * perRound, paths.begin() + (round + 1) * perRound);
        // With no window given, SetTimer makes up its own id, which KillTimer needs. The ticks
        // arrive through the thread's message loop, so AnswerDialog can run in the dialog's modal
        // loop before ImportKifuFiles has returned; the wait for a tick counts in the measured
        // time.
        const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, AnswerDialog);
        const double start = BenchNow();
        ImportKifuFiles(*board, nullptr, window, &part);
        const double took = BenchNow() - start;
        KillTimer(nullptr, timer);
        seconds += took;
        rates.push_back(perRound / took);
    }
    auto* tables = dynamic_cast<LibraryTables*>(&board->library());
    const int stored = tables && tables->games ? tables->games->CountGameEntries() : 0;
    std::vector<double> warm(rates.begin() + 1, rates.end());
    // Ascending order puts the slowest import first, so front() is the worst; of the four warm
    // rates, index 2 is the upper middle one.
    std::sort(warm.begin(), warm.end());
    std::printf("imported %d of %d files (%.0f KB, %.1f KB each) in %.2f s: %.0f files/s overall\n", stored, Files,
                bytes / 1024.0, bytes / 1024.0 / Files, seconds, Files / seconds);
    std::printf("read-mode dialogs shown: %d (one per import)\n", DialogsShown);
    std::printf("first import after the start (cold), %d files: %.0f files/s\n", perRound, rates[0]);
    std::printf("later imports (warm), %d files each: median %.0f files/s, worst %.0f files/s\n", perRound,
                warm[warm.size() / 2], warm.front());
    // DestroyWindow sends its closing messages before it returns, so the hooks stay set while the
    // window goes and are cleared last.
    DestroyWindow(window);
    BoardHooks().Destroy();
    SetMainBoardHooks(nullptr);
    return 0;
}
