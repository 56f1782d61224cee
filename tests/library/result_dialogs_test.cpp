// The game-result dialogs under Wine, driven by messages as a user's clicks would be: the
// result list's filter, tally, sort and deletion, and the record dialog working through
// several games chosen from the game list.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "library/choice_tables.h"
#include "library/result_log.h"
#include "library/result_log_host.h"
#include "resources/resource.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// A left click on a column's header, as the mouse gives it.
void ClickHeader(HWND view, int column) {
    // The header is a child window of the list view with its own client coordinates. The item
    // rectangle is in those coordinates, so the click must go to the header and not to the view.
    HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
    RECT r = {};
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    // The middle of the column keeps clear of the dividers at its edges, where a press would start
    // a resize instead of a click.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

// Leaves exactly the given rows selected: first every row is cleared through item -1, with the
// mask set and the state zero, then each row is selected on its own. Without the clearing, rows
// selected earlier would stay in the selection.
void SelectRows(HWND view, std::vector<int> rows) {
    LVITEMW clear = {};
    clear.stateMask = LVIS_SELECTED;
    SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    for (int row : rows) {
        LVITEMW state = {};
        state.stateMask = state.state = LVIS_SELECTED;
        SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    }
}

// Picks the entry whose whole text matches. CB_SETCURSEL does not notify the parent, so
// CBN_SELCHANGE is sent by hand; without it the dialog would not react. If the text is missing,
// the index is -1, which clears the combo's selection.
void Choose(HWND dialog, int comboId, const wchar_t* text) {
    HWND combo = GetDlgItem(dialog, comboId);
    const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Whether a control is shown (its own style, whatever its dialog's state).
bool Shown(HWND dialog, int id) { return (GetWindowLongPtrW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

// The order is wins, losses, jigo, so {"2", "0", "1"} reads as two wins, no loss and one jigo.
std::vector<std::wstring> Tally(HWND list) {
    return {DialogItemText(list, IDC_RESULT_WINS), DialogItemText(list, IDC_RESULT_LOSSES), DialogItemText(list, IDC_RESULT_JIGO)};
}

// The library as the dialogs see it: three members and three decided games of group 2.
struct LibraryStandIn : ResultLogHost {
    GroupRecord group;
    std::vector<GameEntry> games;
    std::vector<MemberRecord> members;
    // What ChooseGames returns in place of a real game list; a test fills it before it opens the
    // dialogs.
    std::vector<int> chosen;
    LibraryStandIn() {
        group.number = 2;
        const wchar_t* names[] = {L"不明", L"黒田", L"白川", L"赤井"};
        // Each member's id equals its index in the vector, which GetMember depends on.
        for (int16_t id = 0; id < 4; ++id) {
            MemberRecord m;
            m.id = id;
            m.name = names[id];
            members.push_back(m);
        }
        // The id also serves as the day of the start date, so games 5, 6 and 7 begin on 5, 6 and 7
        // May.
        auto game = [&](int id, const wchar_t* name, int black, int white, int16_t winner, float margin) {
            GameEntry g;
            g.id = id;
            g.name = name;
            g.blackMember = black;
            g.whiteMember = white;
            g.winner = winner;
            g.margin = margin;
            g.komi = 6.5f;
            g.startDate = {2024, 5, static_cast<uint8_t>(id), 9};
            games.push_back(g);
        };
        // Winner 1 is Black and 2 is White. The margin of 1000 marks a resignation, which the
        // record dialog should show by its checked resign button; the other two margins are
        // counted points.
        game(5, L"第一局", 1, 2, 1, 1000);
        game(6, L"第二局", 2, 1, 2, 4);
        game(7, L"第三局", 3, 2, 2, 2.5f);
    }
    // An id outside 0 to 3 gives member 0, 不明, so the result is never null. The bound 4 has to
    // follow the number of names in the constructor.
    MemberRecord* GetMember(int id, int) override { return &members[id >= 0 && id < 4 ? id : 0]; }
    GroupRecord* CurrentLibraryGroup() override { return &group; }
    // Returns null for an id that is not among the three games.
    GameEntry* LibraryGame(int id) override {
        for (GameEntry& g : games)
            if (g.id == id) return &g;
        return nullptr;
    }
    bool CanChooseGames() override { return true; }
    std::vector<int> ChooseGames(HWND) override { return chosen; }
};

// The order of the members matters: the log is built from the address of the library and the path
// of the temporary folder, so both must come before it. Destruction runs the other way, so the log
// goes while its host and folder still exist.
struct ResultDialogs : testing::Test {
    TempFolder temp;
    LibraryStandIn library;
    CGameResultLog log{&library, temp.path()};
    void SetUp() override {
        // Settings is global and would otherwise carry values over from an earlier test.
        Settings = SettingsRecord{};
        PreloadStrings();
        LoadChoiceTables();
        MessageRecorder::Clear();
        // Each test therefore starts with one empty group at index 0, the one Add writes to.
        ResultGroup* group = log.AddGroup();
        group->name = L"囲碁クラブ";
    }
    // Black goes into playerB and White into playerA, and colourOfB = 1 records that B held Black.
    // The fields are filled through the returned pointer after the record has been added, so group
    // 0 must exist first.
    void Add(const wchar_t* name, const wchar_t* black, const wchar_t* white, int16_t winner, float margin) {
        ResultRecord* r = log.AddRecord(0);
        r->gameName = name;
        r->playerB = black;
        r->playerA = white;
        r->colourOfB = 1;
        r->winner = winner;
        r->margin = margin;
        r->startDate = {2024, 1, 1, 0};
    }
};

}  // namespace

TEST_F(ResultDialogs, FilterTallySortAndDeleteSeveralRecords) {
    Add(L"一", L"黒田", L"白川", 1, 3);     // Black (黒田) wins
    Add(L"二", L"白川", L"黒田", 2, 1000);  // White (黒田) wins
    Add(L"三", L"赤井", L"青山", 2, 0.5f);
    Add(L"四", L"赤井", L"黒田", 3, 0);     // jigo
    log.FreeRecords(-1);
    // Both handles live outside the script because the second step uses what the first one found.
    HWND list = nullptr, view = nullptr;
    DialogScript::Start({
        [&] {
            list = FindThreadDialog(L"対局記録リスト");
            if (!list) return false;
            view = GetDlgItem(list, IDC_RESULT_LIST);
            EXPECT_EQ(DialogItemText(list, IDC_RESULT_GROUPS), L"囲碁クラブ");
            EXPECT_EQ(ListColumn(view, 1), (std::vector<std::wstring>{L"一", L"二", L"三", L"四"}));
            // Without a filter the tally is Black's.
            EXPECT_EQ(Tally(list), (std::vector<std::wstring>{L"1", L"2", L"1"}));
            // 黒田 wins 一 with Black and 二 with White and draws 四, so the tally becomes 2, 0, 1. It
            // now counts from the player's side and not from Black's; 三 drops out because he did
            // not play in it.
            Choose(list, IDC_RESULT_PLAYER, L"黒田");
            EXPECT_EQ(ListColumn(view, 1), (std::vector<std::wstring>{L"一", L"二", L"四"}));
            EXPECT_EQ(Tally(list), (std::vector<std::wstring>{L"2", L"0", L"1"}));
            // This choice brings all four records back before the sorting is checked.
            Choose(list, IDC_RESULT_PLAYER, L"＜全ての黒番＞");
            ClickHeader(view, 5);
            // The jigo 四 comes first, then Black's win 一, then White's two wins, 0.5 points (三)
            // ahead of the resignation (二).
            EXPECT_EQ(ListColumn(view, 1), (std::vector<std::wstring>{L"四", L"一", L"三", L"二"}));
            ClickHeader(view, 5);  // the same column again: the other way round
            EXPECT_EQ(ListColumn(view, 1), (std::vector<std::wstring>{L"二", L"三", L"一", L"四"}));
            ClickHeader(view, 1);  // another column keeps the direction
            // The names follow their character codes and not their numeric meaning: ascending they
            // run 一, 三, 二, 四, and the direction kept from the column before turns that round.
            EXPECT_EQ(ListColumn(view, 1), (std::vector<std::wstring>{L"四", L"二", L"三", L"一"}));
            SelectRows(view, {1, 3});  // 二 and 一: the tally counts only these
            // The answer must be queued before the delete command is handled, because the question
            // comes up during that handling.
            MessageRecorder::answers.push_back(IDYES);
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_RESULT_DELETE, BN_CLICKED), 0);
            return true;
        },
        [&] {
            // The remaining rows keep the reversed name order of the last sort.
            EXPECT_EQ(ListColumn(view, 1), (std::vector<std::wstring>{L"四", L"三"}));
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    log.ShowListDialog();
    ASSERT_EQ(DialogScript::next, DialogScript::steps.size());
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"選択中の対局記録を削除して良いですか？");
    // The list file was written as the dialog closed.
    CGameResultLog again(nullptr, temp.path());
    // A second log over the same folder has only the file to read from, so these checks show what
    // was really stored.
    ASSERT_TRUE(again.LoadRecords(0, 0));
    // Deleting empties a record's slot without moving the later ones up: 一 and 二 leave null at 0
    // and 1, while 四 is still found at 3.
    EXPECT_EQ(again.groups[0]->records[0], nullptr);
    EXPECT_EQ(again.groups[0]->records[1], nullptr);
    EXPECT_EQ(again.groups[0]->records[3]->gameName, L"四");
}

TEST_F(ResultDialogs, ThreeChosenGamesAddSkipAndOkStoreTheFirstAndThird) {
    library.chosen = {5, 6, 7};
    HWND list = nullptr;
    DialogScript::Start({
        [&] {
            list = FindThreadDialog(L"対局記録リスト");
            if (!list) return false;
            // Posted because the record dialog then opens on top of the list, and the next step
            // has to run while it is open.
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_RESULT_ADD, BN_CLICKED), 0);
            return true;
        },
        [&] {
            HWND record = FindThreadDialog(L"対局記録");
            if (!record) return false;
            SendMessageW(record, WM_COMMAND, MAKEWPARAM(IDC_RESULT_CHOOSE, BN_CLICKED), 0);
            EXPECT_EQ(DialogItemText(record, IDC_RESULT_GAME_NAME), L"第一局");
            EXPECT_EQ(DialogItemText(record, IDC_RESULT_BLACK), L"黒田");
            EXPECT_EQ(DialogItemText(record, IDC_RESULT_WHITE), L"白川");
            EXPECT_EQ(DialogItemText(record, IDC_RESULT_PLACE), L"メール");
            // The komi of 6.5 appears in full-width digits, unlike the margin further down, which
            // is plain "2.5".
            EXPECT_EQ(DialogItemText(record, IDC_RESULT_KOMI), L"６.５目");
            EXPECT_EQ(IsDlgButtonChecked(record, IDC_RESULT_BLACK_WINS), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(record, IDC_RESULT_RESIGN), BST_CHECKED);
            // A resignation has no points to enter, so the margin field is off while that button
            // is checked.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(record, IDC_RESULT_MARGIN)));
            EXPECT_EQ(DialogItemText(record, IDOK), L"追加");
            EXPECT_EQ(DialogItemText(record, IDCANCEL), L"追加しない");
            SetDlgItemTextW(record, IDC_RESULT_IMPRESSIONS, L"一行目\r\n二行目");
            // With two more games waiting, OK stores this one and moves on without closing the
            // dialog, so the step can send the command and go on checking.
            SendMessageW(record, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // 追加: stored at once
            EXPECT_EQ(DialogItemText(record, IDC_RESULT_GAME_NAME), L"第二局");
            // The list behind the dialog shows the new record at once, not only after the last
            // game.
            EXPECT_EQ(ListColumn(GetDlgItem(list, IDC_RESULT_LIST), 1), std::vector<std::wstring>{L"第一局"});
            SendMessageW(record, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // 追加しない
            // Cancel leaves out 第二局 only; the dialog goes on to the third game.
            EXPECT_TRUE(IsWindow(record));
            EXPECT_EQ(DialogItemText(record, IDC_RESULT_GAME_NAME), L"第三局");
            EXPECT_EQ(DialogItemText(record, IDC_RESULT_MARGIN), L"2.5");
            // No game follows this one, so OK also closes the dialog. Posting lets the step return
            // before that happens.
            PostMessageW(record, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
        [&] {
            // Waits until the record dialog is gone, so that the third game has been stored before
            // the list is read.
            if (FindThreadDialog(L"対局記録")) return false;
            EXPECT_EQ(ListColumn(GetDlgItem(list, IDC_RESULT_LIST), 1), (std::vector<std::wstring>{L"第一局", L"第三局"}));
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    log.ShowListDialog();
    ASSERT_EQ(DialogScript::next, DialogScript::steps.size());
    EXPECT_TRUE(MessageRecorder::messages.empty());
    ASSERT_TRUE(log.LoadRecords(0, 0));
    const ResultGroup& group = *log.groups[0];
    // The skipped game takes no slot, so the third chosen game is found at index 1.
    ASSERT_EQ(group.recordCount, 2);
    const ResultRecord& first = *group.records[0];
    EXPECT_EQ(first.gameName, L"第一局");
    EXPECT_EQ(first.playerB, L"黒田");
    // The resignation keeps its 1000 although the margin field was disabled when OK was pressed.
    EXPECT_EQ(first.margin, 1000.0f);
    EXPECT_EQ(first.libraryGroup, 2);
    EXPECT_EQ(first.gameId, 5);
    EXPECT_EQ(first.impressions, L"一行目\r\n二行目");
    const ResultRecord& third = *group.records[1];
    EXPECT_EQ(third.gameName, L"第三局");
    // Game 7 has member 3, 赤井, as Black, and White wins it by 2.5 points.
    EXPECT_EQ(third.playerB, L"赤井");
    EXPECT_EQ(third.winner, 2);
    EXPECT_EQ(third.margin, 2.5f);
    EXPECT_EQ(third.place, L"メール");
}

TEST_F(ResultDialogs, RecordChecksAndTheMarginInHalfPoints) {
    DialogScript::Start({
        [&] {
            HWND record = FindThreadDialog(L"対局記録");
            if (!record) return false;
            // Nothing entered: the name checks speak, and the dialog stays.
            SendMessageW(record, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_TRUE(IsWindow(record));
            SetDlgItemTextW(record, IDC_RESULT_GAME_NAME, L"手入力");
            SetDlgItemTextW(record, IDC_RESULT_BLACK, L"甲");
            SetDlgItemTextW(record, IDC_RESULT_WHITE, L"乙");
            SendMessageW(record, WM_COMMAND, MAKEWPARAM(IDC_RESULT_JIGO_RESULT, BN_CLICKED), 0);
            // A jigo has no margin, so the choice of a counted win is off until one side is named
            // the winner again.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(record, IDC_RESULT_COUNTED)));
            // The winner has to come before the kind of win, because the jigo just chosen had
            // switched the counted button off.
            SendMessageW(record, WM_COMMAND, MAKEWPARAM(IDC_RESULT_BLACK_WINS, BN_CLICKED), 0);
            SendMessageW(record, WM_COMMAND, MAKEWPARAM(IDC_RESULT_COUNTED, BN_CLICKED), 0);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(record, IDC_RESULT_MARGIN)));
            SetDlgItemTextW(record, IDC_RESULT_MARGIN, L"３．７");  // full-width digits and point
            PostMessageW(record, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    // The list dialog is not used here, so the group must be made current by hand: EditRecord is
    // given no group, and CurrentGroupRecord reads the result back from the current one.
    log.SetCurrentGroup(0);
    const int slot = log.EditRecord(true, nullptr);
    ASSERT_EQ(DialogScript::next, DialogScript::steps.size());
    std::vector<std::wstring> texts;
    for (const auto& m : MessageRecorder::messages) texts.push_back(m.text);
    // A single OK on the empty dialog gives all three messages in this order, so the checks do not
    // stop at the first missing name. The second OK, with the fields filled, adds none.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"対局名を入力して下さい。", L"黒番対局者の名前を入力して下さい。",
                                                L"白番対局者の名前を入力して下さい。"}));
    // The slot is used as an index on the next line, so a negative result has to end the test
    // here.
    ASSERT_GE(slot, 0);
    const ResultRecord& r = *log.CurrentGroupRecord(slot);
    // The margin is kept in half points: 3.7 is 7.4 halves, which becomes 7 halves, or 3.5.
    EXPECT_EQ(r.margin, 3.5f);
    EXPECT_EQ(r.winner, 1);
    EXPECT_EQ(ResultTextOf(r), L"黒3.5目勝ち");
}

TEST_F(ResultDialogs, NewGroupIsNamedAndTheOnlyGroupDeleted) {
    // Takes away the group SetUp made, so that the list opens with none.
    log.DeleteGroup(0);
    HWND list = nullptr;
    DialogScript::Start({
        [&] {
            list = FindThreadDialog(L"対局記録リスト");
            if (!list) return false;
            // No group: every record command is off.
            for (int id : {IDC_RESULT_ADD, IDC_RESULT_EDIT, IDC_RESULT_DELETE, IDC_RESULT_EXPORT, IDC_RESULT_DELETE_GROUP})
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(list, id))) << id;
            // The first press only changes the mode: the group combo gives way to a text field,
            // and the two group buttons become 追加 and キャンセル.
            SendMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_RESULT_ADD_GROUP, BN_CLICKED), 0);
            EXPECT_TRUE(Shown(list, IDC_RESULT_NEW_GROUP));
            EXPECT_FALSE(Shown(list, IDC_RESULT_GROUPS));
            EXPECT_EQ(DialogItemText(list, IDC_RESULT_ADD_GROUP), L"追加");
            EXPECT_EQ(DialogItemText(list, IDC_RESULT_DELETE_GROUP), L"キャンセル");
            // An empty name is refused with a message and the text field stays open, so the press
            // after the name is typed can still add the group.
            SendMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_RESULT_ADD_GROUP, BN_CLICKED), 0);  // no name yet
            SetDlgItemTextW(list, IDC_RESULT_NEW_GROUP, L"秋の大会");
            SendMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_RESULT_ADD_GROUP, BN_CLICKED), 0);
            EXPECT_TRUE(Shown(list, IDC_RESULT_GROUPS));
            EXPECT_EQ(DialogItemText(list, IDC_RESULT_GROUPS), L"秋の大会");
            EXPECT_EQ(DialogItemText(list, IDC_RESULT_ADD_GROUP), L"新規グループ");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(list, IDC_RESULT_ADD)));
            // Queued right before the deletion, after the message about the missing name, so that
            // this answer meets the question it is meant for.
            MessageRecorder::answers.push_back(IDYES);
            SendMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_RESULT_DELETE_GROUP, BN_CLICKED), 0);
            // Deleting the last group returns the list to the state it opened in: an empty combo
            // and the record commands off.
            EXPECT_EQ(DialogItemText(list, IDC_RESULT_GROUPS), L"");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(list, IDC_RESULT_ADD)));
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    log.ShowListDialog();
    ASSERT_EQ(DialogScript::next, DialogScript::steps.size());
    std::vector<std::wstring> texts;
    for (const auto& m : MessageRecorder::messages) texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"グループ名を入力してください。", L"表示中のグループを削除して良いですか？"}));
    // Both counts fall to zero, so no empty slot is left after the only group, unlike the null
    // entries that deleted records leave in a group.
    EXPECT_EQ(log.GroupCount(), 0);
    EXPECT_EQ(log.slotCount, 0);
}
