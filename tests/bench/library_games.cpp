// Writes and reads back 1,999 games of 250 moves with comments in one group, then times the
// load of the group's game list and of a single game file. The lists are loaded cold: the
// writer's objects are gone, and the group registry and the list are read from the files anew
// (the first load is reported apart from the loads after it).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/record/kifu_sequence.h"
#include "core/storage/data_folder.h"
#include "core/storage/game_file.h"
#include "core/storage/game_list_file.h"
#include "library/board_game_list.h"
#include "library/game_list.h"
#include "support/temp_folder.h"
#include "library/group_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

CKifuSequence* SampleGame() {
    CKifuSequence* main = CreateSequence(0, 0, 1, nullptr);
    for (int n = 1; n <= 250; ++n) {
        KifuEntry e{};
        e.kind = n % 2 ? KindBlack : KindWhite;
        e.moveNumber = static_cast<int16_t>(n);
        e.x = static_cast<uint8_t>((n * 7) % 19);
        e.y = static_cast<uint8_t>((n * 11) % 19);
        e.elapsed = static_cast<int16_t>(n % 60);
        e.textIndex = -1;
        if (n % 10 == 0) {
            std::wstring comment = L"第" + std::to_wstring(n) + L"手：ここは厚みを生かす一手。";
            e.textIndex = static_cast<int16_t>(main->AddText(static_cast<int32_t>(comment.size()), comment.c_str()));
        }
        main->AppendEntry(e);
    }
    return main;
}

}  // namespace

int main() {
    TempFolder temp;
    DataFolder folder;
    folder.path = temp.path();

    GroupRegistry registry;
    registry.Load(folder);
    constexpr int Games = 1999;
    CKifuSequence* game = SampleGame();

    Clock::time_point start = Clock::now();
    CGameList list(folder, &registry);
    list.Load(registry.GetGroup(1, false));
    size_t bytes = 0;
    for (int i = 1; i <= Games; ++i) {
        GameEntry entry;
        entry.name = L"対局" + std::to_wstring(i);
        list.AddCopy(entry, nullptr);
        bytes += SaveGameFile(list.folder(), *game, list.currentEntry()->id, 1);
    }
    list.Save(*game);
    double writeMs = MillisecondsSince(start);

    start = Clock::now();
    int loaded = 0;
    for (int id = 1; id <= Games; ++id) {
        CKifuSequence* read = CreateSequence(0, 0, 1, nullptr);
        loaded += LoadGameFile(read, folder, 1, id, nullptr);
        DisposeSequence(read);
    }
    double readMs = MillisecondsSince(start);

    // Cold: a registry and a board list of their own, read from the files as at start-up.
    double listMs = 0, warmListMs = 0;
    int listed = 0;
    constexpr int ListRounds = 5;
    for (int round = 0; round <= ListRounds; ++round) {
        start = Clock::now();
        GroupRegistry freshRegistry;
        freshRegistry.Load(folder);
        BoardGameList boardList(folder, freshRegistry);
        boardList.LoadGroupList(1);
        listed = boardList.CountGameEntries();
        (round == 0 ? listMs : warmListMs) += MillisecondsSince(start);
    }
    warmListMs /= ListRounds;

    constexpr int Singles = 200;
    start = Clock::now();
    for (int i = 0; i < Singles; ++i) {
        CKifuSequence* read = CreateSequence(0, 0, 1, nullptr);
        LoadGameFile(read, folder, 1, 1000, nullptr);
        DisposeSequence(read);
    }
    double singleMs = MillisecondsSince(start) / Singles;

    std::printf("games written: %d in %.0f ms (%.0f games/s, %.1f MB)\n", Games, writeMs, Games * 1000.0 / writeMs,
                bytes / 1048576.0);
    std::printf("games read:    %d in %.0f ms (%.0f games/s)\n", loaded, readMs, loaded * 1000.0 / readMs);
    std::printf("group registry and game list of %d entries loaded cold in %.1f ms (again: %.1f ms)\n", listed,
                listMs, warmListMs);
    std::printf("one game file (250 moves, 25 comments) loaded in %.3f ms\n", singleMs);
    DisposeSequence(game);
    return 0;
}
