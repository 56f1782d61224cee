// The game settings and result dialogs, the game list dialog and the game combo on the real
// main board, driven with the messages a user's clicks and keys produce.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/common/string_table.h"
#include "core/storage/settings_file.h"
#include "core/storage/settings_record.h"
#include "library/board_game_list.h"
#include "library/game_combo.h"
#include "library/game_list_dialog.h"
#include "library/game_list_rows.h"
#include "library/game_settings_dialog.h"
#include "library/library_tables.h"
#include "library/win_loss_dialog.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"

namespace {

constexpr int PlaySlot = 1;

void Click(HWND dialog, int id) {
    if (SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_UNCHECKED &&
        (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK) != BS_PUSHBUTTON &&
        (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK) != BS_DEFPUSHBUTTON)
        CheckDlgButton(dialog, id, BST_CHECKED);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Choose(HWND dialog, int combo, const std::wstring& text) {
    const LRESULT index = SendDlgItemMessageW(dialog, combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(index, 0) << combo;
    SendDlgItemMessageW(dialog, combo, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
}

std::vector<std::wstring> ColumnTexts(HWND list, int column) {
    std::vector<std::wstring> texts;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        wchar_t text[128] = L"";
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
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

void SelectRows(HWND list, bool all) {
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = all ? LVIS_SELECTED : 0;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
}

void SelectRow(HWND list, const std::wstring& name) {
    const std::vector<std::wstring> names = ColumnTexts(list, 0);
    const auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end()) << "no row";
    LVITEMW state = {};
    state.stateMask = state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, at - names.begin(), reinterpret_cast<LPARAM>(&state));
}

class GameDialogs : public RealMainWindow {
protected:
    void SetUp() override {
        RealMainWindow::SetUp();
        PreloadStrings();  // the colour words of the result texts
        Settings.autoSaveWithoutAsking = 1;
        Settings.gameComboEnabled = 1;
        Settings.gameListSortColumn = 1;
        Settings.gameListSortAscending = 1;
        board->functionMode = ModePlay;
        board->SelectGroup(PlaySlot, false);
    }
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    GameEntry* Game(int id) { return Library().games->GetGameEntry(id, false); }
    int AddGame(const wchar_t* name, int winner = 0, int isProtected = 0) {
        GameEntry entry;
        entry.name = name;
        entry.winner = static_cast<int16_t>(winner);
        entry.isProtected = static_cast<int16_t>(isProtected);
        EXPECT_TRUE(Library().games->AddGameEntry(entry, false));
        return entry.id;
    }
    int Messages(const wchar_t* caption) {
        int n = 0;
        for (const RecordedMessage& m : MessageRecorder::messages) n += m.caption == caption ? 1 : 0;
        return n;
    }
};

// A new game: an empty name is refused in the warning line and the dialog stays open; a name
// of blanks keeps its first blank; the game joins the group and is shown on the board.
TEST_F(GameDialogs, ANewGameNeedsANameAndJoinsTheGroup) {
    AddGame(L"対局");
    std::wstring warning;
    bool stayedOpen = false;
    OnDialog(L"対局設定", [&](HWND dialog) {
        EXPECT_EQ(DialogItemText(dialog, 1012), L"2");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1029)));
        ShowWindow(dialog, SW_SHOW);
        SetDlgItemTextW(dialog, 1013, L"");
        Click(dialog, IDOK);
        warning = DialogItemText(dialog, 1024);
        stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        SetDlgItemTextW(dialog, 1013, L"対局　 ");
        Choose(dialog, 1020, L"３子");
        Click(dialog, 1018);
        Click(dialog, IDOK);
    });
    SendMessageW(window, WM_COMMAND, 32797, 0);
    EXPECT_EQ(warning, L"対局名を設定して下さい。");
    EXPECT_TRUE(stayedOpen);
    ASSERT_NE(board->gameEntry, nullptr);
    EXPECT_EQ(board->currentGameId, 2);
    EXPECT_EQ(board->gameEntry->name, L"対局(1)");  // trimmed, then made unique
    EXPECT_EQ(board->gameEntry->handicap, 3);
    EXPECT_EQ(board->handicapCount, 3);
    EXPECT_EQ(board->recordChangeCount, 1);
    EXPECT_EQ(TrimGameName(L"　 "), L"　");
}

TEST_F(GameDialogs, ACorrespondenceGameNeedsOneSelfAndOneOpponent) {
    MemberTable& members = Library().members;
    members.AddMemberByName(L"山田", MemberSelf);
    members.AddMemberByName(L"川田", MemberSelf);
    std::wstring warning;
    bool stayedOpen = false;
    OnDialog(L"対局設定", [&](HWND dialog) {
        ShowWindow(dialog, SW_SHOW);
        SetDlgItemTextW(dialog, 1013, L"通信");
        Click(dialog, 1031);
        Choose(dialog, 1014, L"山田");
        Choose(dialog, 1016, L"川田");
        Click(dialog, IDOK);
        warning = DialogItemText(dialog, 1024);
        stayedOpen = IsWindowVisible(dialog);
        Click(dialog, IDCANCEL);
    });
    SendMessageW(window, WM_COMMAND, 32797, 0);
    EXPECT_EQ(warning, L"白番対局者のタイプが「対局者」ではありません。");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Library().games->CountGameEntries(), 0);
}

// The result set in dialog 149 reaches the stored game with its date; a margin typed in
// full-width figures is rounded down to a half point and listed as the result text.
TEST_F(GameDialogs, AResultTypedInFullWidthIsStoredAsAHalfPointWithItsDate) {
    const int id = AddGame(L"終局");
    Library().OpenGame(*board, id);
    OnDialog(L"対局設定", [&](HWND dialog) {
        OnDialog(L"勝敗設定", [&](HWND result) {
            ShowWindow(result, SW_SHOW);  // ending the dialog would hide it
            Click(result, 1035);
            Click(result, IDOK);  // no margin chosen yet: refused without a word
            EXPECT_TRUE(IsWindowVisible(result));
            Click(result, 1039);
            SetDlgItemTextW(result, 1036, L"３．７");
            Click(result, IDOK);
        });
        Click(dialog, 3);
        EXPECT_EQ(DialogItemText(dialog, 1022), L"黒3.5目勝ち");
        Click(dialog, IDOK);
    });
    SendMessageW(window, WM_COMMAND, 32903, 0);
    const GameEntry* game = Game(id);
    EXPECT_EQ(game->winner, 1);
    EXPECT_FLOAT_EQ(game->margin, 3.5f);
    EXPECT_NE(game->secondDate.year, 0);
    EXPECT_EQ(board->recordChangeCount, 1);
    EXPECT_EQ(GameListCellText(*board, Library().members, *game, 7), L"黒3.5目勝ち");

    const std::pair<const wchar_t*, float> margins[] = {
        {L"0.4", -1}, {L"", -1}, {L"0.5", 0.5f}, {L"12.9", 12.5f}, {L"７", 7}};
    for (auto [text, margin] : margins) EXPECT_FLOAT_EQ(ParseMarginText(text), margin) << text;
}

// Protection ticked in the dialog is stored (and counts as a change); a game protected when the
// dialog opened keeps every field unless its protection is taken away first.
TEST_F(GameDialogs, ProtectionIsStoredAndAProtectedGameKeepsItsSettings) {
    const int id = AddGame(L"守る");
    Library().OpenGame(*board, id);
    OnDialog(L"対局設定", [&](HWND dialog) {
        Click(dialog, 1029);
        Click(dialog, IDOK);
    });
    SendMessageW(window, WM_COMMAND, 32903, 0);
    EXPECT_EQ(Game(id)->isProtected, 1);
    EXPECT_TRUE(Game(id)->runtimeFlags2 & GameEntryChangedMark);
    EXPECT_EQ(board->gameProtected, 1);

    std::wstring warning;
    OnDialog(L"対局設定", [&](HWND dialog) {
        warning = DialogItemText(dialog, 1024);
        SetDlgItemTextW(dialog, 1013, L"別名");
        Click(dialog, IDOK);
    });
    SendMessageW(window, WM_COMMAND, 32903, 0);
    EXPECT_EQ(warning, L"この保護された棋譜の修正は無効です。");
    EXPECT_EQ(Game(id)->name, L"守る");
    EXPECT_FALSE(Game(id)->runtimeFlags2 & GameEntryChangedMark);

    OnDialog(L"対局設定", [&](HWND dialog) {
        CheckDlgButton(dialog, 1029, BST_UNCHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1029, BN_CLICKED), 0);
        SetDlgItemTextW(dialog, 1013, L"別名");
        Click(dialog, IDOK);
    });
    SendMessageW(window, WM_COMMAND, 32903, 0);
    EXPECT_EQ(Game(id)->name, L"別名");
    EXPECT_EQ(Game(id)->isProtected, 0);
    EXPECT_EQ(Library().games->FindGameEntryByName(L"別名", -1), Game(id));
}

// Two clicks on a header sort by that column, then reverse it; the sort outlives a restart
// through the settings file.
TEST_F(GameDialogs, TheListSortIsKeptInTheSettings) {
    AddGame(L"b");
    AddGame(L"a");
    AddGame(L"c");
    std::vector<std::wstring> first, second, reopened;
    OnDialog(L"対局リスト", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 1005);
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);  // the empty scratch game is left out
        ClickHeader(list, 0);
        first = ColumnTexts(list, 0);
        ClickHeader(list, 0);
        second = ColumnTexts(list, 0);
        Click(dialog, IDCANCEL);
    });
    SendMessageW(window, WM_COMMAND, 32803, 0);
    EXPECT_EQ(first, (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(second, (std::vector<std::wstring>{L"c", L"b", L"a"}));
    ASSERT_TRUE(SaveSettings(board->dataFolder, Settings));
    Settings.gameListSortColumn = 1;
    Settings.gameListSortAscending = 1;
    ASSERT_TRUE(LoadSettings(board->dataFolder, Settings));
    EXPECT_EQ(Settings.gameListSortColumn, 0);
    EXPECT_EQ(Settings.gameListSortAscending, 0);
    OnDialog(L"対局リスト", [&](HWND dialog) {
        reopened = ColumnTexts(GetDlgItem(dialog, 1005), 0);
        Click(dialog, IDCANCEL);
    });
    SendMessageW(window, WM_COMMAND, 32803, 0);
    EXPECT_EQ(reopened, second);
}

// Of three selected games one is protected: it is passed over, the other two are asked about
// by name from the bottom up and deleted. A No ends the command and keeps the rest.
TEST_F(GameDialogs, DeletingSeveralGamesAsksOnlyForTheUnprotectedOnes) {
    AddGame(L"一");
    const int kept = AddGame(L"二", 0, 1);
    AddGame(L"三");
    AddGame(L"四");
    OnDialog(L"対局リスト", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 1005);
        SelectRows(list, false);
        SelectRow(list, L"一");
        SelectRow(list, L"二");
        SelectRow(list, L"三");
        MessageRecorder::answers = {IDYES, IDYES};
        Click(dialog, 1028);
        EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"二", L"四"}));
        SelectRows(list, true);
        MessageRecorder::answers = {IDNO};
        Click(dialog, 1028);
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
        Click(dialog, IDCANCEL);
    });
    SendMessageW(window, WM_COMMAND, 32803, 0);
    std::vector<std::wstring> asked;
    for (const RecordedMessage& m : MessageRecorder::messages)
        if (m.caption == L"対局の削除") asked.push_back(m.text.substr(m.text.find(L'\n') + 1));
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"三", L"一", L"四"}));
    EXPECT_EQ(Game(1), nullptr);
    EXPECT_EQ(Game(3), nullptr);
    EXPECT_NE(Game(kept), nullptr);
    EXPECT_NE(Game(4), nullptr);
}

// The choose-only form lists decided games and hands back every selected id.
TEST_F(GameDialogs, TheChooseOnlyFormReturnsTheSelectedDecidedGames) {
    AddGame(L"進行中");
    const int a = AddGame(L"勝ち", 1);
    const int b = AddGame(L"負け", 2);
    std::vector<int> chosen;
    OnDialog(L"対局リスト", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 1005);
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
        EXPECT_EQ(DialogItemText(dialog, IDOK), L"選択");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1029)));
        SelectRows(list, true);
        Click(dialog, IDOK);
    });
    GameListOptions options;
    options.output = &chosen;
    options.chooseOnly = true;
    EXPECT_FALSE(ShowGameListDialog(Library(), *board, window, options));
    EXPECT_EQ(chosen, (std::vector<int>{a, b}));
}

// The game combo: newest first in the correspondence and play modes, by name elsewhere; a
// choice in it opens that game.
TEST_F(GameDialogs, TheComboListsNewestFirstInTheCorrespondenceModesAndByNameElsewhere) {
    const int older = AddGame(L"a古い");
    const int newer = AddGame(L"b新しい");
    const int mail = AddGame(L"c通信");
    Game(older)->startDate = {2020, 1, 1, 0};
    Game(newer)->startDate = {2024, 5, 1, 0};
    Game(mail)->gameType = 1;
    Game(mail)->startDate = {2010, 1, 1, 0};
    Game(mail)->activityTime = {2022, 3, 1, 12, 0, 0};
    EXPECT_EQ(GameComboOrder(*Library().games, ModeMail), (std::vector<int>{newer, mail, older}));
    EXPECT_EQ(GameComboOrder(*Library().games, ModePlayFinished), (std::vector<int>{newer, mail, older}));
    EXPECT_EQ(GameComboOrder(*Library().games, ModeViewing), (std::vector<int>{older, newer, mail}));

    board->functionMode = ModeViewing;
    Library().FillGameCombo(*board);
    HWND combo = GetDlgItem(board->subButtonBox, 1161);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendMessageW(board->subButtonBox, WM_COMMAND, MAKEWPARAM(1161, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    PumpMessages();
    EXPECT_EQ(board->currentGameId, newer);
    EXPECT_EQ(Library().registry.GetGroup(PlaySlot, false)->currentGame, newer);
}

}  // namespace
