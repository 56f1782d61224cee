// The shared-folder poll as the user meets it: the stall of the UI thread when the board timer
// polls a group of 50 bound games and nothing changed (every five seconds of idle time), and
// the time from the poll to the painted board when the opponent's move has arrived.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "library/correspondence/cloud_exchange.h"
#include "library/correspondence/cloud_registry.h"
#include "library/game_opening.h"
#include "library/library_tables.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "support/bench_clock.h"
#include "support/temp_folder.h"

namespace {

// Each side binds this many games, and a poll covers them all, though only game 1 is open on a
// board.
constexpr int Games = 50;

// BoardFromWindow can give null, as WM_SIZE may arrive while the window is still being made,
// before a board belongs to it. A minimised window has no useful size to lay out, and LayoutBusy
// holds back a layout asked for during another. The default procedure runs in every case.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CIgoBoard* board = BoardFromWindow(window);
    if (message == WM_SIZE && board && !LayoutBusy && wParam != SIZE_MINIMIZED) board->LayoutWindows(wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Empties the message queue without waiting: PeekMessageW returns zero once nothing is left, where
// GetMessageW would block.
void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// One player's whole setup. The board takes over the library tables, so library is a plain pointer
// that is good only while board lives. Members are destroyed in reverse order, so the board and
// its tables go before the folder they work in.
struct Side {
    TempFolder folder;
    HWND host = nullptr;
    std::unique_ptr<CIgoBoard> board;
    LibraryTables* library = nullptr;

    Side(const wchar_t* self, const wchar_t* opponent) {
        host = CreateWindowW(L"BanreiCloudBench", self, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 768, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
        auto tables = std::make_unique<LibraryTables>(folder.path());
        // Taken before the move below, which leaves tables empty.
        library = tables.get();
        board = std::make_unique<CIgoBoard>(host, true, std::move(tables));
        CreateBoardWindows(board.get(), host);
        board->LayoutWindows(0, 0);
        // Both libraries hold the same two names with the roles exchanged, so Bind finds Kuro as
        // black and Shiro as white on either side.
        for (auto [name, type] : {std::pair{self, MemberSelf}, std::pair{opponent, MemberOpponent}}) {
            MemberRecord member;
            member.name = name;
            member.type = type;
            member.mail = L"";
            library->members.AddMember(member);
        }
        Pump();
    }
    // Binds game i to its file in shared; the game named "対局1" is opened.
    void Bind(const std::wstring& shared, int i) {
        GameEntry entry;
        entry.name = L"対局" + std::to_wstring(i);
        entry.gameType = 1;
        entry.blackMember = library->members.FindMemberByName(L"Kuro", false);
        entry.whiteMember = library->members.FindMemberByName(L"Shiro", false);
        entry.cloudFlags = CloudSetUp | CloudUseFolder;
        // Both sides build the same path for game i, which is how a move sent by one reaches the
        // poll of the other.
        entry.cloudFileId = CloudOf(*library).NewFileId(shared + entry.name + L".nextmove");
        library->games->AddGameEntry(entry, false);
        if (i == 1) OpenGame(*library, *board, entry.id);
    }
    double TimedPoll() {
        // Set anew before each run, so that every poll starts from the same idle state whatever
        // the last one left in these counters.
        IdleSeconds = 10;
        SecondsSincePoll = 5;
        PollPause = 0;
        const double start = BenchNow();
        board->PollCloudFiles(false);
        // UpdateWindow paints at once instead of waiting for the queue, so the paint falls inside
        // the measured time.
        UpdateWindow(board->boardWindow);
        Pump();
        return (BenchNow() - start) * 1000;
    }
};

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. For 20
// runs the median is the eleventh smallest value, for 9 runs the true middle.
void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.2f ms, worst %.2f ms (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main() {
    ProgramInstance = ResourceInstance = GetModuleHandleW(nullptr);
    PreloadStrings();
    Settings = SettingsRecord{};
    Settings.boardPictureStyle = 1;
    // The mode goes in the high word and the group, here 0, in the low word.
    Settings.lastModeAndGroup = (ModeMail << 16) | 0;
    Settings.noUnsentWarning = 1;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BanreiCloudBench";
    // Must come before the two sides, whose constructors create windows of this class.
    RegisterClassW(&wc);
    TempFolder shared;
    Side black(L"Kuro", L"Shiro"), white(L"Shiro", L"Kuro");
    for (int i = 1; i <= Games; ++i) {
        black.Bind(shared.path(), i);
        white.Bind(shared.path(), i);
    }
    for (Side* side : {&black, &white}) {
        side->library->games->CountMailAndCloudGames();
        side->board->cloudGameCount = static_cast<int16_t>(side->library->CloudGameCount());
    }
    // Each side has seen the files before (none exist yet): nothing to read.
    std::printf("idle poll of %d bound games, cold: %.2f ms\n", Games, white.TimedPoll());
    std::vector<double> idle;
    for (int i = 0; i < 20; ++i) idle.push_back(white.TimedPoll());
    Report("idle poll, warm", idle);

    std::vector<double> received;
    double first = 0;
    for (int n = 1; n <= 10; ++n) {
        Side& mover = n % 2 ? black : white;
        Side& reader = n % 2 ? white : black;
        // The first coordinate grows with n, so no point is played twice: (4, 4), (5, 5), (6, 3)
        // and so on to (13, 4).
        mover.board->PlayMove(3 + n, 3 + (n % 3));
        mover.library->SendMove(*mover.board, true);
        Sleep(1100);  // file times count whole seconds
        const double ms = reader.TimedPoll();
        if (n == 1) first = ms;
        else received.push_back(ms);
    }
    std::printf("received move, poll to painted board, first (game found and shown): %.2f ms\n", first);
    Report("received move, poll to painted board, warm", received);
    return 0;
}
