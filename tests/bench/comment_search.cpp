// The comment keyword search over a group of 1,999 stored games (every id a group can hold
// beside the scratch game), each of 250 moves with 100 comments, as the user sees it: from the
// click on "検索開始" in dialog 170 beside a second board until the list of hits is painted.
// The first search of the run (the game list's pages and the game files read for the first
// time by this process) is reported apart from the searches after it.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/file_io.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/game_file.h"
#include "core/storage/settings_record.h"
#include "library/comment_search_dialog.h"
#include "library/comment_search_source.h"
#include "library/game_list.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"
#include "support/bench_clock.h"
#include "support/temp_folder.h"

namespace {

// Comments is only printed; the real number follows from the condition in SampleGame and must be
// kept equal to it by hand.
constexpr int Games = 1999, Slot = 1, Moves = 250, Comments = 100;

// A game with comments on two moves of every five; game i mentions "妙手" once when i % 40 == 0.
CKifuSequence* SampleGame(int game) {
    CKifuSequence* main = CreateSequence(0, 0, 1, nullptr);
    for (int n = 1; n <= Moves; ++n) {
        // Both coordinates repeat every 19 moves, so move 20 falls on the point of move 1 again.
        // That does no harm here, as the entries are appended as they are and never played out by
        // this function.
        KifuEntry e = MakeKifuEntry(n % 2 ? KindBlack : KindWhite, n, (n * 7 + game) % 19, (n * 11) % 19);
        // Remainders 0 and 2 pick two moves of five: 250 / 5 * 2 = 100 comments.
        if (n % 5 == 0 || n % 5 == 2) {
            std::wstring comment = L"第" + std::to_wstring(n) + L"手：ここは厚みを生かして中央に向かう一手。\r\n黒の構想";
            // Move 100 always has a comment, as 100 % 5 is 0. The games 40, 80 and so on to 1960
            // get the word, which makes 49 of the 1,999.
            if (game % 40 == 0 && n == 100) comment += L"の妙手";
            // The text is kept by the sequence and the entry carries only its index, so the text
            // must be added before the entry is appended. The length does not count the closing
            // null.
            e.textIndex = static_cast<int16_t>(main->AddText(static_cast<int32_t>(comment.size()), comment.c_str()));
        }
        main->AppendEntry(e);
    }
    return main;
}

void FillGroup(const DataFolder& folder, GroupRegistry& registry) {
    CGameList list(folder, &registry);
    list.Load(registry.GetGroup(Slot, false));
    DataFolder writeFolder = folder;
    for (int i = 1; i <= Games; ++i) {
        GameEntry entry;
        entry.name = L"対局" + std::to_wstring(i);
        entry.blackMember = 1;
        entry.whiteMember = 2;
        // The added game becomes the current entry, and its id names the game file written below.
        // The loops in main that read ids 1 to Games rely on the ids being given out in that
        // order.
        list.AddCopy(entry, nullptr);
        CKifuSequence* game = SampleGame(i);
        SaveGameFile(writeFolder, *game, list.currentEntry()->id, Slot);
        // Freed at once, so that only one of the 1,999 records is in memory at a time.
        DisposeSequence(game);
    }
    list.Close();
}

// Runs one search through the dialog and returns its milliseconds, with the number of hits in
// *hits. The dialog must be open.
double SearchOnce(const wchar_t* text, size_t* hits) {
    HWND dialog = CommentSearchWindow();
    SetDlgItemTextW(dialog, 1076, text);
    const double start = BenchNow();
    // SendMessageW returns only when the click has been handled, so the whole search lies within
    // the measured time. A posted message would return before the work began.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    UpdateWindow(dialog);
    // Painting the dialog does not paint its child windows, so the list needs a call of its own.
    UpdateWindow(GetDlgItem(dialog, 1005));
    const double ms = (BenchNow() - start) * 1000;
    *hits = CommentSearchHits().size();
    return ms;
}

// Needs at least one value. The copy is sorted; with an even number of runs the upper of the two
// middle values is given, so for 6 runs the fourth smallest.
void Report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.1f ms, worst %.1f ms (%zu runs)\n", what, values[values.size() / 2], values.back(),
                values.size());
}

HWND MakeHost(const wchar_t* caption, int x) {
    return CreateWindowW(L"BanreiBenchHost", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 0, 1000, 768, nullptr,
                         nullptr, ProgramInstance, nullptr);
}

}  // namespace

int main() {
    ProgramInstance = ResourceInstance = GetModuleHandleW(nullptr);
    // The common control classes, the list view among them, must be registered before a dialog
    // that uses them is created.
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    TempFolder temp;
    const double writeStart = BenchNow();
    {
        // The block ends the life of this registry, with everything saved, before LibraryTables
        // opens the same folder further down.
        DataFolder folder;
        folder.path = temp.path();
        GroupRegistry registry;
        registry.Load(folder);
        FillGroup(folder, registry);
        registry.Save(folder);
    }
    std::printf("%d games of %d moves with %d comments each written in %.0f ms\n", Games, Moves, Comments,
                (BenchNow() - writeStart) * 1000);
    Settings = SettingsRecord{};
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ProgramInstance;
    wc.lpszClassName = L"BanreiBenchHost";
    // Windows takes a system colour index plus one in place of a brush here; the one keeps index 0
    // apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    HWND host = MakeHost(L"bench", 0);
    MainWindow = host;
    auto board = std::make_unique<CIgoBoard>(host, true, std::make_unique<LibraryTables>(temp.path()));
    CreateBoardWindows(board.get(), host);
    board->functionMode = ModeViewing;
    board->SelectGroup(Slot, false);
    HWND reviewHost = MakeHost(L"review", 200);
    auto review = std::make_unique<CIgoBoard>(reviewHost, false);
    CreateBoardWindows(review.get(), reviewHost);

    {
        // The parts of a search, apart: the game files read into a sequence of their own, and
        // the board's record emptied once per game.
        auto& library = static_cast<LibraryTables&>(board->library());
        double start = BenchNow();
        // Each file goes into a fresh sequence, so the figure holds creating and freeing the
        // sequence as well as reading.
        for (int id = 1; id <= Games; ++id) {
            CKifuSequence* read = CreateSequence(0, 0, 1, nullptr);
            LoadGameFile(read, library.folder(), Slot, id, nullptr);
            DisposeSequence(read);
        }
        std::printf("parts: game files read %.1f ms", (BenchNow() - start) * 1000);
        start = BenchNow();
        size_t bytes = 0;
        // The same files read without building a record: the gap to the figure before is roughly
        // the cost of turning bytes into moves and comments.
        for (int id = 1; id <= Games; ++id) {
            std::string data;
            wchar_t path[300];
            // Game 7 gives Group001\Game00007.dat. The folder's path must already end in a
            // separator, as none is added.
            swprintf(path, 300, L"%lsGroup%03d\\Game%05d.dat", library.folder().path.c_str(), Slot, id);
            ReadWholeFile(path, data);
            bytes += data.size();
        }
        std::printf(", bytes only %.1f ms (%.1f MB)", (BenchNow() - start) * 1000, bytes / 1048576.0);
        start = BenchNow();
        for (int round = 0; round < 5; ++round) {
            WIN32_FIND_DATAW data;
            int files = 0;
            // FindExInfoBasic leaves out the short names and the large fetch asks for bigger
            // batches, both to make the listing quicker. The group is spelled out in the pattern,
            // so it must change together with Slot.
            HANDLE find = FindFirstFileExW((library.folder().path + L"Group001\\Game*.dat").c_str(), FindExInfoBasic,
                                           &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
            if (find != INVALID_HANDLE_VALUE) {
                // FindFirstFileExW has already delivered the first file, so it is counted before
                // the next is asked for.
                do ++files; while (FindNextFileW(find, &data));
                FindClose(find);
            }
            if (round == 0) std::printf(", %d files listed", files);
        }
        std::printf(" in %.1f ms each", (BenchNow() - start) * 1000 / 5);
        start = BenchNow();
        for (int id = 1; id <= Games; ++id) review->ClearKifu();
        std::printf(", board record emptied %d times %.1f ms\n", Games, (BenchNow() - start) * 1000);
    }
    OpenCommentSearchDialog(*review);
    // SearchOnce sends its messages to this window, so nothing below can work without it.
    if (!CommentSearchWindow()) {
        std::printf("the dialog did not open\n");
        return 1;
    }
    size_t hits = 0;
    const double cold = SearchOnce(L"妙手", &hits);
    std::printf("first search of the run (\"妙手\", %zu hits): %.1f ms\n", hits, cold);
    std::vector<double> warm, none;
    for (int round = 0; round < 9; ++round) warm.push_back(SearchOnce(L"妙手", &hits));
    Report("search again (\"妙手\")", warm);
    // With no hits the list stays empty, which leaves the cost of looking through all the
    // comments.
    for (int round = 0; round < 5; ++round) none.push_back(SearchOnce(L"見当たらない語 もう一つ", &hits));
    std::printf("(%zu hits) ", hits);
    Report("two keywords found nowhere", none);
    // Another word each time, so that the list's length changes with every search.
    std::vector<double> turns;
    size_t many = 0;
    for (int round = 0; round < 6; ++round) {
        // Even rounds search the word found in 49 games, odd rounds one that stands in the comment
        // on move 100 of every game, so the list swings between short and long.
        turns.push_back(SearchOnce(round % 2 ? L"第100手" : L"妙手", &hits));
        if (round % 2) many = hits;
    }
    std::printf("(%zu and 49 hits in turn) ", many);
    Report("\"第100手\" and \"妙手\" in turn", turns);
    {
        // The search alone, without the dialog and the board around it.
        auto& library = static_cast<LibraryTables&>(board->library());
        std::vector<double> alone;
        for (int round = 0; round < 5; ++round) {
            const double start = BenchNow();
            // Made anew within the measured time, so its construction counts as part of each
            // search.
            LibraryCommentSource source(library, *review);
            const CommentSearchResult result = RunCommentSearch(source, L"妙手", CommentSearchOptions());
            alone.push_back((BenchNow() - start) * 1000);
            hits = result.hits.size();
        }
        Report("the search alone, kept records (\"妙手\")", alone);
    }
    // The dialog works with the review board and so closes first; then the boards go, and last the
    // host windows they were built in.
    CloseCommentSearchDialog(*review);
    review.reset();
    board.reset();
    DestroyWindow(reviewHost);
    DestroyWindow(host);
    return 0;
}
