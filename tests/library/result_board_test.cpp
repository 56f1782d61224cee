// The result log on the real main board: the command opens the result list over the board's
// own data folder, and "show game" opens a record's game in its library group, found by name.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/storage/settings_record.h"
#include "library/board_game_list.h"
#include "library/library_tables.h"
#include "library/result_log.h"
#include "resources/resource.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"

namespace {

// Both tests select this group before adding games, and the result records name it as their
// libraryGroup, so the lookup by game name searches the group that holds the games.
constexpr int PlaySlot = 1;

class ResultBoard : public RealMainWindow {
protected:
    // The cast is unchecked, so it relies on the fixture's board holding a LibraryTables and
    // nothing else.
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    // Returns the id that AddGameEntry leaves in the entry. The winner stays at its default, so a
    // test that needs a decided game must set it afterwards. EXPECT_TRUE is used because the
    // ASSERT macros only work in functions returning void.
    int NewGame(const wchar_t* name) {
        GameEntry entry;
        entry.name = name;
        EXPECT_TRUE(Library().games->AddGameEntry(entry, false));
        return entry.id;
    }
};

}  // namespace

TEST_F(ResultBoard, ShowGameOpensTheRecordsGameByItsName) {
    // The test ends by requiring exactly one message, so a save question raised while changing
    // from one game to the other would break that count.
    Settings.autoSaveWithoutAsking = 1;
    board->SelectGroup(PlaySlot, false);
    const int shown = NewGame(L"名局");
    const int other = NewGame(L"他の局");
    Library().OpenGame(*board, other);  // a new game has no file yet; it becomes current all the same
    // Starting from the other game makes the later check meaningful: only a successful "show game"
    // can change the current id to the one in shown.
    ASSERT_EQ(board->currentGameId, other);
    {
        // This log is a separate object over the board's own folder and is gone before the command
        // runs, so the list dialog can only find the two records on disk.
        CGameResultLog log(nullptr, board->dataFolder.path);
        log.AddGroup()->name = L"記録";
        // The first name exists in the group and the second does not; they become rows 0 and 1 in
        // this order.
        for (const wchar_t* name : {L"名局", L"消えた局"}) {
            ResultRecord* r = log.AddRecord(0);
            r->gameName = name;
            r->libraryGroup = PlaySlot;
            r->playerA = L"白";
            r->playerB = L"黒";
            r->colourOfB = 1;
        }
    }  // written as it goes
    MessageRecorder::Clear();
    // The script is set up before the command because that SendMessageW returns only once the list
    // has closed. A step that returns false is tried again later, and one that returns true hands
    // over to the next.
    DialogScript::Start({
        [&] {
            HWND list = FindThreadDialog(L"対局記録リスト");
            if (!list) return false;
            HWND view = GetDlgItem(list, IDC_RESULT_LIST);
            EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 2);
            // No row has been selected by the script yet, so this relies on the list opening with
            // its first record current.
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(list, IDC_RESULT_SHOW_GAME)));
            SendMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_RESULT_SHOW_GAME, BN_CLICKED), 0);
            EXPECT_EQ(board->currentGroup, PlaySlot);
            EXPECT_EQ(board->currentGameId, shown);
            EXPECT_TRUE(IsWindow(list));  // the list stays open
            // The second record names a game the group no longer has.
            LVITEMW state = {};
            state.stateMask = state.state = LVIS_SELECTED;
            SendMessageW(view, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(list, IDC_RESULT_SHOW_GAME)));
            // Disabling a button only stops mouse and keyboard input. A command sent straight to
            // the dialog still arrives, and it produces the single warning checked at the end.
            SendMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_RESULT_SHOW_GAME, BN_CLICKED), 0);
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    SendMessageW(window, WM_COMMAND, 32907, 0);
    ASSERT_EQ(DialogScript::next, DialogScript::steps.size());
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"対局結果");
    EXPECT_EQ(MessageRecorder::messages[0].text, L"次の対局データは見つかりませんでした。\r\n消えた局");
    EXPECT_EQ(board->activeDialog, nullptr);
}

// "対局を選択" in the record dialog opens the game list in its choose-only form over the
// board's library: only decided games are offered, and the two chosen are taken in turn.
TEST_F(ResultBoard, ChoosingGamesOffersTheLibrarysDecidedGames) {
    board->SelectGroup(PlaySlot, false);
    for (const wchar_t* name : {L"勝負あり一", L"対局中", L"勝負あり二"}) {
        const int id = NewGame(name);
        // The two 勝負あり games get a winner and 対局中 stays undecided, so two of the three games
        // should be offered.
        if (std::wstring(name) != L"対局中") Library().GetGameEntry(id, true)->winner = 1;
    }
    { CGameResultLog(nullptr, board->dataFolder.path).AddGroup()->name = L"記録"; }
    std::vector<std::wstring> offered, shown;
    MessageRecorder::Clear();
    DialogScript::Start({
        [&] {
            HWND list = FindThreadDialog(L"対局記録リスト");
            if (!list) return false;
            // Posted, because the record dialog runs inside this command: a sent message would
            // hold this step until that dialog closed, and the following steps could not drive it.
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_RESULT_ADD, BN_CLICKED), 0);
            return true;
        },
        [&] {
            HWND record = FindThreadDialog(L"対局記録");
            if (!record || !IsWindowEnabled(GetDlgItem(record, IDC_RESULT_CHOOSE))) return false;
            PostMessageW(record, WM_COMMAND, MAKEWPARAM(IDC_RESULT_CHOOSE, BN_CLICKED), 0);
            return true;
        },
        [&] {
            HWND games = FindThreadDialog(L"対局リスト");
            if (!games) return false;
            HWND view = GetDlgItem(games, 1005);
            offered = ListColumn(view, 0);
            LVITEMW state = {};
            state.stateMask = state.state = LVIS_SELECTED;
            // Item -1 applies the state to every row, so all the offered games are chosen.
            SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
            PostMessageW(games, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
        [&] {
            HWND record = FindThreadDialog(L"対局記録");
            // The record dialog stays disabled while the game list is open over it. Waiting until
            // it is enabled again ensures that the choice has been taken over before its fields
            // are read.
            if (!record || FindThreadDialog(L"対局リスト") || !IsWindowEnabled(record)) return false;
            shown.push_back(DialogItemText(record, IDC_RESULT_GAME_NAME));
            shown.push_back(DialogItemText(record, IDOK));
            SendMessageW(record, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // 追加しない
            shown.push_back(DialogItemText(record, IDC_RESULT_GAME_NAME));
            // With no chosen game left, this second cancel closes the dialog instead of moving on.
            PostMessageW(record, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        },
        [&] {
            HWND list = FindThreadDialog(L"対局記録リスト");
            // The two captions share their beginning, so this wait can only end if
            // FindThreadDialog compares whole captions.
            if (!list || FindThreadDialog(L"対局記録")) return false;
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    SendMessageW(window, WM_COMMAND, 32907, 0);
    ASSERT_EQ(DialogScript::next, DialogScript::steps.size());
    // Sorted because the order of the rows is not under test; for the same reason the names in
    // shown only have to differ.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"勝負あり一", L"勝負あり二"}));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], L"追加");
    EXPECT_NE(shown[0], shown[2]) << "the second chosen game follows the first";
    EXPECT_TRUE(MessageRecorder::messages.empty());
}
