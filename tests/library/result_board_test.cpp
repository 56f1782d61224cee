// The result log on the real main board: the command opens the result list over the board's
// own data folder, and "show game" opens a record's game in its library group, found by name.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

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

constexpr int PlaySlot = 1;

class ResultBoard : public RealMainWindow {
protected:
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    int NewGame(const wchar_t* name) {
        GameEntry entry;
        entry.name = name;
        EXPECT_TRUE(Library().games->AddGameEntry(entry, false));
        return entry.id;
    }
};

}  // namespace

TEST_F(ResultBoard, ShowGameOpensTheRecordsGameByItsName) {
    Settings.autoSaveWithoutAsking = 1;
    board->SelectGroup(PlaySlot, false);
    const int shown = NewGame(L"名局");
    const int other = NewGame(L"他の局");
    Library().OpenGame(*board, other);  // a new game has no file yet; it becomes current all the same
    ASSERT_EQ(board->currentGameId, other);
    {
        CGameResultLog log(nullptr, board->dataFolder.path);
        log.AddGroup()->name = L"記録";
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
    DialogScript::Start({
        [&] {
            HWND list = FindThreadDialog(L"対局記録リスト");
            if (!list) return false;
            HWND view = GetDlgItem(list, IDC_RESULT_LIST);
            EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 2);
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
