// The game-record selection: its filters on their own, and dialog 256 on the real main board,
// driven with the messages a user's clicks produce.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/common/string_table.h"
#include "core/storage/game_file.h"
#include "core/storage/settings_record.h"
#include "library/library_tables.h"
#include "library/record_select_filter.h"
#include "support/dialog_driver.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"

namespace {

constexpr int P = 5, Q = 6;  // member ids of the filter table

GameEntry Game(const wchar_t* name, int black, int white, int winner) {
    GameEntry e;
    e.name = name;
    e.blackMember = black;
    e.whiteMember = white;
    e.winner = static_cast<int16_t>(winner);
    return e;
}

// Which of the games pass the filters, by name.
std::wstring Passing(const RecordSelectFilters& filters) {
    static const GameEntry games[] = {
        Game(L"a", P, Q, 1),  // P wins with black
        Game(L"b", Q, P, 1),  // P loses with white
        Game(L"c", Q, P, 2),  // P wins with white
        Game(L"d", P, Q, 3),  // jigo
        Game(L"e", P, Q, 0),  // undecided
        Game(L"f", Q, 7, 2),  // without P: white wins
    };
    std::wstring names;
    for (const GameEntry& g : games)
        if (RecordPassesFilters(g, filters)) names += g.name;
    return names;
}

TEST(RecordSelectFilter, PlayerColourAndResultCombine) {
    struct Case {
        int player, colour, result;
        const wchar_t* expected;
    } cases[] = {
        {P, RecordColourBoth, RecordResultAll, L"abcde"},
        {P, RecordColourBoth, RecordResultWin, L"ac"},  // the jigo "d" is no win
        {P, RecordColourBoth, RecordResultJigo, L"d"},
        {P, RecordColourBoth, RecordResultLoss, L"b"},
        {P, RecordColourBlack, RecordResultAll, L"ade"},
        {P, RecordColourWhite, RecordResultWin, L"c"},
        {-1, RecordColourWhite, RecordResultLoss, L"ab"},  // exactly the games white lost
        {-1, RecordColourBlack, RecordResultWin, L"ab"},
        {-1, RecordColourBoth, RecordResultWin, L"abcf"},
        {-1, RecordColourWhite, RecordResultAll, L"abcdef"},  // the colour alone filters nothing
        {-1, RecordColourBoth, RecordResultJigo, L"d"},
    };
    for (const Case& c : cases) {
        RecordSelectFilters filters;
        filters.player = c.player;
        filters.colour = c.colour;
        filters.result = c.result;
        EXPECT_EQ(Passing(filters), c.expected) << c.player << " " << c.colour << " " << c.result;
    }
}

TEST(RecordSelectFilter, TheNamePartIsMatchedExactlyAnywhere) {
    RecordSelectFilters filters;
    const GameEntry game = Game(L"第3期 Meijin戦", 0, 0, 0);
    const std::pair<const wchar_t*, bool> parts[] = {
        {L"Meijin", true}, {L"meijin", false}, {L"Ｍｅｉｊｉｎ", false}, {L"第3期", true}, {L"戦", true}, {L"第３期", false}};
    for (auto [part, passes] : parts) {
        filters.namePart = part;
        EXPECT_EQ(RecordPassesFilters(game, filters), passes);
    }
}

constexpr int DialogSearch = 3;

void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Choose(HWND dialog, int combo, const std::wstring& text) {
    const LRESULT index = SendDlgItemMessageW(dialog, combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(index, 0) << combo;
    SendDlgItemMessageW(dialog, combo, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
}

std::wstring ComboText(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return L"(none)";
    wchar_t text[256] = L"";
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// A click on a row, as the mouse selects it.
void ClickRow(HWND list, int row) {
    RECT box = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&box));
    const LPARAM at = MAKELPARAM(box.left + 4, (box.top + box.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}

// A click on the header of column, as the mouse makes it.
void ClickHeader(HWND list, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT box;
    SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&box));
    const LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

class RecordSelect : public RealMainWindow {
protected:
    void SetUp() override {
        RealMainWindow::SetUp();
        PreloadStrings();
        Settings.autoSaveWithoutAsking = 1;
        viewSlot = Library().registry.FindGroupByType(GroupViewing, Settings.groupPerMode)->number;
        board->functionMode = ModeViewing;
        board->SelectGroup(viewSlot, false);
        black = Library().members.AddMemberByName(L"石田", MemberGeneral);
        white = Library().members.AddMemberByName(L"井上", MemberGeneral);
    }
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    // A stored game of moves moves (with its game file when withFile).
    int AddGame(const wchar_t* name, int b, int w, int winner, int moves = 3, bool withFile = true) {
        GameEntry entry;
        entry.margin = winner == 1 || winner == 2 ? 5.0f : -1.0f;
        entry.name = name;
        entry.blackMember = b;
        entry.whiteMember = w;
        entry.winner = static_cast<int16_t>(winner);
        entry.startDate = {2024, 5, 6, 7};
        EXPECT_TRUE(Library().games->AddGameEntry(entry, false));
        if (withFile) {
            SequencePtr record = NewRoot();
            AddMoves(*record, 1, moves);
            SaveGameFile(Library().folder(), *record, entry.id, viewSlot);
        }
        return entry.id;
    }
    // Runs the dialog with body, which must close it.
    template <typename Body>
    void RunDialog(Body body) {
        OnDialog(L"棋譜の選択", body);
        SendMessageW(window, WM_COMMAND, 32963, 0);
    }

    int viewSlot = -1, black = 0, white = 0;
};

// The issue's own case: a player with "勝ち" leaves out the game he drew; the count line
// names the rows listed; a selected row opens its game at once and the dialog stays open.
TEST_F(RecordSelect, APlayersWinsLeaveOutHisJigoAndARowOpensItsGame) {
    const int won = AddGame(L"勝局", black, white, 1, 5);
    AddGame(L"持碁局", black, white, 3);
    AddGame(L"負局", white, black, 1);
    AddGame(L"未了", black, white, 0);
    std::vector<std::wstring> names;
    std::wstring count, allCount;
    bool stayedOpen = false;
    RunDialog([&](HWND dialog) {
        ShowWindow(dialog, SW_SHOW);
        HWND list = GetDlgItem(dialog, 1005);
        allCount = DialogItemText(dialog, 1036);
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);
        Choose(dialog, 1076, L"石田");
        Choose(dialog, 1165, L"勝ち");
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);  // not searched before "絞り込み"
        Click(dialog, DialogSearch);
        names = ListColumn(list, 0);
        count = DialogItemText(dialog, 1036);
        ClickRow(list, 0);
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        EXPECT_EQ(ListColumn(list, 4), std::vector<std::wstring>{L"黒5目勝ち"}) << "the result column";
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(allCount, L"4 件見付かりました。");
    EXPECT_EQ(names, std::vector<std::wstring>{L"勝局"});
    EXPECT_EQ(count, L"1 件見付かりました。");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(board->currentGameId, won);
    ASSERT_NE(board->gameEntry, nullptr);
    EXPECT_EQ(board->gameEntry->name, L"勝局");
    EXPECT_EQ(board->mainSequence->LastNumber(), 5);
}

// The filters outlive the dialog; a change of group clears them and lists the new group; a
// group that is not for viewing records is not offered.
TEST_F(RecordSelect, FiltersAreKeptUntilTheGroupChanges) {
    Library().games->GetScratchGameEntry();
    AddGame(L"春の対局", black, white, 2);
    AddGame(L"夏の対局", black, white, 1);
    const int playSlot = Library().registry.FindGroupByType(GroupPlay, Settings.groupPerMode)->number;
    std::wstring name, player, result, count;
    std::vector<std::wstring> groups;
    RunDialog([&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, 1027);
        for (int i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i)
            groups.push_back(std::to_wstring(SendMessageW(combo, CB_GETITEMDATA, i, 0)));
        SetDlgItemTextW(dialog, 1013, L"春");
        Choose(dialog, 1076, L"井上");
        Choose(dialog, 1165, L"勝ち");
        Click(dialog, DialogSearch);
        EXPECT_EQ(ListColumn(GetDlgItem(dialog, 1005), 0), std::vector<std::wstring>{L"春の対局"});
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(std::count(groups.begin(), groups.end(), std::to_wstring(viewSlot)), 1);
    EXPECT_EQ(std::count(groups.begin(), groups.end(), std::to_wstring(playSlot)), 0);
    RunDialog([&](HWND dialog) {
        name = DialogItemText(dialog, 1013);
        player = ComboText(dialog, 1076);
        result = ComboText(dialog, 1165);
        EXPECT_EQ(ListColumn(GetDlgItem(dialog, 1005), 0), std::vector<std::wstring>{L"春の対局"});
        // Choosing the group again (as the user does from the combo) starts the filters afresh.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1027, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1027)));
        EXPECT_EQ(DialogItemText(dialog, 1013), L"");
        EXPECT_EQ(ComboText(dialog, 1076), L"＜全て＞");
        EXPECT_EQ(ComboText(dialog, 1165), L"全て");
        count = DialogItemText(dialog, 1036);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(name, L"春");
    EXPECT_EQ(player, L"井上");
    EXPECT_EQ(result, L"勝ち");
    EXPECT_EQ(count, L"2 件見付かりました。");
    EXPECT_TRUE(Library().recordSelect.namePart.empty());
    EXPECT_EQ(board->currentGameId, -1);  // no game is named until a hit is chosen
}

// A hit whose record cannot be read: the warning says so, the board is left empty with no
// current game and the dialog stays open. A click on a header sorts, a second reverses.
TEST_F(RecordSelect, AnUnreadableHitLeavesTheBoardEmptyAndHeadersSort) {
    AddGame(L"b", black, white, 0);
    AddGame(L"a", black, white, 0, 3, false);
    AddGame(L"c", black, white, 0);
    std::vector<std::wstring> sorted, reversed;
    bool stayedOpen = false;
    RunDialog([&](HWND dialog) {
        ShowWindow(dialog, SW_SHOW);
        HWND list = GetDlgItem(dialog, 1005);
        sorted = ListColumn(list, 0);
        ClickRow(list, 0);
        stayedOpen = IsWindowVisible(dialog) != 0;
        ClickHeader(list, 0);
        reversed = ListColumn(list, 0);
        Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(sorted, (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(reversed, (std::vector<std::wstring>{L"c", L"b", L"a"}));
    EXPECT_EQ(board->gameEntry, nullptr);
    EXPECT_EQ(board->currentGameId, -1);
    EXPECT_EQ(board->mainSequence->LastNumber(), 0);
    wchar_t status[256] = L"";
    SendMessageW(board->statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
    EXPECT_NE(std::wstring(status).find(L"対局データの読み込みが失敗しました。"), std::wstring::npos) << status;
}

}  // namespace
