// Two groups of 1,999 games each: the time to open one (its whole game list read from the page
// files and its name index built) and to switch from one to the other and back.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/storage/data_folder.h"
#include "library/board_game_list.h"
#include "library/game_list.h"
#include "library/group_registry.h"
#include "support/bench_clock.h"
#include "support/temp_folder.h"

namespace {

constexpr int Games = 1999;

void FillGroup(const DataFolder& folder, GroupRegistry& registry, int slot) {
    CGameList list(folder, &registry);
    list.Load(registry.GetGroup(slot, false));
    for (int i = 1; i <= Games; ++i) {
        GameEntry entry;
        entry.name = L"対局" + std::to_wstring(i * 7919 % 10007);
        entry.note = L"件名";
        list.AddCopy(entry, nullptr);
    }
    list.Close();
}

// Opens the group: the list of every page, then the name index through a lookup.
double OpenGroup(BoardGameList& list, int slot) {
    const double start = BenchNow();
    list.LoadGroupList(slot);
    list.FindGameEntryByName(L"対局1", -1);
    return (BenchNow() - start) * 1000;
}

}  // namespace

int main() {
    TempFolder temp;
    DataFolder folder;
    folder.path = temp.path();
    GroupRegistry registry;
    registry.Load(folder);
    FillGroup(folder, registry, 1);
    FillGroup(folder, registry, 2);

    BoardGameList list(folder, registry);
    const double first = OpenGroup(list, 1);
    std::printf("open a group of %d games (list and name index), first: %.1f ms, %d entries\n", Games, first,
                list.CountGameEntries());
    constexpr int Rounds = 10;
    double total = 0, worst = 0;
    for (int round = 0; round < Rounds; ++round) {
        const double ms = OpenGroup(list, round % 2 ? 1 : 2);
        total += ms;
        if (ms > worst) worst = ms;
    }
    std::printf("switch between two groups of %d games: mean %.1f ms, worst %.1f ms (%d switches)\n", Games,
                total / Rounds, worst, Rounds);
    return 0;
}
