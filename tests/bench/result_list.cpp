// The result list dialog over a group of 1,999 records: the time from the command until the
// dialog stands painted with every row (records read from their file, rows filled and sorted,
// the tally counted), the first time and again, and the export text of the whole group.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/common/string_table.h"
#include "library/choice_tables.h"
#include "library/result_csv.h"
#include "library/result_log.h"
#include "resources/resource.h"
#include "support/bench_clock.h"
#include "support/temp_folder.h"

namespace {

constexpr int Records = 1999;

double OpenedAt = 0;
int RowsShown = 0;

// Runs in the dialog's modal loop once it has painted: everything drawn, then closed.
void CALLBACK CloseWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = FindWindowW(L"#32770", nullptr);
    if (!dialog || !IsWindowVisible(dialog)) return;
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    OpenedAt = BenchNow();
    RowsShown = static_cast<int>(SendDlgItemMessageW(dialog, IDC_RESULT_LIST, LVM_GETITEMCOUNT, 0, 0));
    KillTimer(nullptr, id);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

double OpenList(CGameResultLog& log) {
    SetTimer(nullptr, 0, 1, CloseWhenShown);
    const double start = BenchNow();
    log.ShowListDialog();
    return (OpenedAt - start) * 1000;
}

}  // namespace

int main() {
    PreloadStrings();
    LoadChoiceTables();
    TempFolder temp;
    {
        CGameResultLog log(nullptr, temp.path());
        log.AddGroup()->name = L"囲碁クラブ";
        for (int i = 0; i < Records; ++i) {
            ResultRecord* r = log.AddRecord(0);
            r->startDate = {2024, static_cast<uint16_t>(1 + i % 12), static_cast<uint8_t>(1 + i % 28), 10};
            r->endDate = r->startDate;
            r->gameName = L"対局" + std::to_wstring(i * 7919 % 10007);
            r->playerB = L"黒田";
            r->playerA = L"相手" + std::to_wstring(i % 200);
            r->colourOfB = static_cast<int16_t>(1 + i % 2);
            r->winner = static_cast<int16_t>(i % 4);
            r->margin = static_cast<float>(i % 30) + 0.5f;
            r->komi = 6.5f;
            r->place = L"会館";
            r->impressions = L"序盤は良かった。\r\n終盤に逆転された。";
        }
    }  // written as the log goes
    CGameResultLog log(nullptr, temp.path());
    const double cold = OpenList(log);
    std::printf("result list of %d records, first opening (read, filled, sorted, painted): %.1f ms, %d rows\n",
                Records, cold, RowsShown);
    constexpr int Rounds = 9;
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) times.push_back(OpenList(log));
    std::sort(times.begin(), times.end());
    std::printf("result list of %d records, opened again: median %.1f ms, worst %.1f ms (%d openings)\n", Records,
                times[Rounds / 2], times.back(), Rounds);

    log.SetCurrentGroup(0);
    log.LoadRecords(0, 0);
    std::vector<const ResultRecord*> rows;
    for (const auto& r : log.groups[0]->records)
        if (r) rows.push_back(r.get());
    const double start = BenchNow();
    const std::wstring text = BuildResultCsv(log.groups[0]->name, rows);
    const bool written = WriteResultCsv(temp.file(L"out.csv"), text);
    std::printf("export of %d records: %.1f ms (%zu characters, %s)\n", Records, (BenchNow() - start) * 1000,
                text.size(), written ? "written" : "NOT written");
    return 0;
}
