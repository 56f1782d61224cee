// The game list dialog on a group of 1,999 games, as the user sees it: from the command to the
// painted dialog with its rows (the first opening of the run apart from those after it), and a
// click on a column header until the sorted list is painted again.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "library/game_list.h"
#include "library/game_list_dialog.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"
#include "support/bench_clock.h"
#include "support/temp_folder.h"

namespace {

constexpr int Games = 1999, Slot = 1;
constexpr UINT MeasureMessage = WM_APP + 1;

struct Run {
    double start = 0;
    double opened = 0;            // ms from the command to the painted dialog
    std::vector<double> sorts;    // ms per header click
    std::vector<int> columns;     // the columns to click, in turn
};
Run* Current = nullptr;

void FillGroup(const DataFolder& folder, GroupRegistry& registry) {
    CGameList list(folder, &registry);
    list.Load(registry.GetGroup(Slot, false));
    for (int i = 1; i <= Games; ++i) {
        GameEntry entry;
        entry.name = L"対局" + std::to_wstring(i * 7919 % 10007);
        entry.whiteMember = 1 + i % 3;
        entry.blackMember = 1 + (i + 1) % 3;
        entry.handicap = static_cast<int16_t>(i % 5 == 0 ? i % 9 : 0);
        entry.komi = 6.5f;
        entry.winner = static_cast<int16_t>(i % 4);
        entry.margin = static_cast<float>(i % 30) + 0.5f;
        entry.startDate = {static_cast<uint16_t>(2000 + i % 25), static_cast<uint16_t>(1 + i % 12),
                           static_cast<uint8_t>(1 + i % 28), 0};
        list.AddCopy(entry, nullptr);
    }
    list.Close();
}

void ClickHeader(HWND list, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT box;
    SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&box));
    const LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

// Runs inside the dialog's modal loop, before its first idle moment: the dialog is shown and
// painted as that moment would, and the time taken; then the header clicks.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != MeasureMessage || !Current) return DefWindowProcW(window, message, wParam, lParam);
    HWND dialog = FindWindowW(L"#32770", L"対局リスト");
    if (!dialog) return 0;
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    HWND list = GetDlgItem(dialog, 1005);
    UpdateWindow(list);
    Current->opened = (BenchNow() - Current->start) * 1000;
    for (int column : Current->columns) {
        const double start = BenchNow();
        ClickHeader(list, column);
        UpdateWindow(list);
        Current->sorts.push_back((BenchNow() - start) * 1000);
    }
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

void Report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.1f ms, worst %.1f ms (%zu runs)\n", what, values[values.size() / 2], values.back(),
                values.size());
}

}  // namespace

int main() {
    ProgramInstance = ResourceInstance = GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    TempFolder temp;
    {
        DataFolder folder;
        folder.path = temp.path();
        GroupRegistry registry;
        registry.Load(folder);
        FillGroup(folder, registry);
        registry.Save(folder);
    }
    Settings = SettingsRecord{};
    Settings.gameListSortColumn = 1;
    Settings.gameListSortAscending = 1;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ProgramInstance;
    wc.lpszClassName = L"BanreiBenchHost";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    HWND host = CreateWindowW(L"BanreiBenchHost", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 768,
                              nullptr, nullptr, ProgramInstance, nullptr);
    MainWindow = host;
    auto board = std::make_unique<CIgoBoard>(host, true, std::make_unique<LibraryTables>(temp.path()));
    CreateBoardWindows(board.get(), host);
    board->functionMode = ModePlay;
    board->SelectGroup(Slot, false);
    auto& library = static_cast<LibraryTables&>(board->library());
    std::printf("group of %d games in the list\n", library.games->CountGameEntries());

    constexpr int Rounds = 11;
    // The same dialog on an empty group: what creating and painting the dialog costs by itself.
    board->SelectGroup(Slot + 1, false);
    std::vector<double> empty;
    for (int round = 0; round < Rounds; ++round) {
        Run run;
        Current = &run;
        PostMessageW(host, MeasureMessage, 0, 0);
        run.start = BenchNow();
        ShowGameListDialog(library, *board, host, GameListOptions());
        Current = nullptr;
        if (round > 0) empty.push_back(run.opened);
    }
    board->SelectGroup(Slot, false);
    std::vector<double> opens, sorts;
    double first = 0;
    for (int round = 0; round < Rounds; ++round) {
        Run run;
        run.columns = {0, 3, 7};
        Current = &run;
        PostMessageW(host, MeasureMessage, 0, 0);
        run.start = BenchNow();
        ShowGameListDialog(library, *board, host, GameListOptions());
        Current = nullptr;
        if (round == 0) first = run.opened;
        else opens.push_back(run.opened);
        sorts.insert(sorts.end(), run.sorts.begin(), run.sorts.end());
    }
    Report("open the game list on an empty group (the dialog alone), warm", empty);
    std::printf("open the game list (1,999 rows, painted), cold: %.1f ms\n", first);
    Report("open the game list, warm", opens);
    Report("sort by a column (name, white, result; painted)", sorts);
    board.reset();
    DestroyWindow(host);
    return 0;
}
