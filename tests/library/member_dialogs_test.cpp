// The member list dialog under Wine: its rows, the sort by each column, adding a member
// through the member dialog and deleting one, driven by messages as a user's clicks would be.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "core/storage/data_folder.h"
#include "library/member_dialogs.h"
#include "resources/resource.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Gives the numbers in the order the rows are shown, which is what the sort checks compare.
// std::stoi throws on text that is no number, so each row must have one in column 1.
std::vector<int> Ids(HWND view) {
    std::vector<int> ids;
    for (const std::wstring& text : ListColumn(view, 1)) ids.push_back(std::stoi(text));
    return ids;
}

// A left click on a column's header, as the mouse gives it.
void ClickHeader(HWND view, int column) {
    // The header is a child window of the list with its own messages, so the item's rectangle and
    // the mouse position are both in the header's coordinates, not the list's.
    HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
    RECT r = {};
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    // The middle of the item keeps clear of the dividers at its edges, where a press would start a
    // column resize instead of a click.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The header reports a click on the release of the button over the item that was pressed, so
    // both messages go to the same point.
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

// The row is looked up by the number it shows, because each sort moves the members to other rows.
// An id that is not in the list selects nothing.
void SelectRowOf(HWND view, int id) {
    std::vector<int> ids = Ids(view);
    for (size_t row = 0; row < ids.size(); ++row) {
        if (ids[row] != id) continue;
        LVITEMW state = {};
        // The mask names the bits to change and the state gives their new values. Setting both
        // alike turns selection and focus on and leaves the row's other state bits alone.
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(view, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    }
}

// The constructor runs anew for each test, so each starts from its own temporary folder and the
// same members. The table is declared last and is therefore destroyed before the folder it was
// loaded from.
struct MemberDialogs : testing::Test {
    TempFolder temp;
    DataFolder folder;
    MemberTable table;
    MemberDialogs() {
        INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&classes);
        folder.path = temp.path();
        table.Load(folder);  // 1 白石さん and 2 黒石さん, general
        // Numbers are given in the order of these calls, so moving one changes the ids that the
        // tests name. After the four calls the next free number is 8, which the add dialog is
        // expected to show.
        Add(L"山田", MemberOpponent, L"y@x");     // 4
        Add(L"安藤", MemberSelf, L"a@x");         // 5
        Add(L"外部", MemberExternal, L"");        // 6, never listed
        Add(L"別名", MemberGeneral, L"");         // 7, another name of 4
        table.GetMemberForUpdate(7, false, MemberMaskAll)->aliasOf = 4;
        // Dates and ids are paired by index. Oldest first this makes 4 (2019/12/31), 1 (2020/1/1),
        // 5 (2021/5/4), 2 (2021/5/5), 7 (2022/1/1), an order that neither the numbers nor the
        // names give. Members 5 and 2 differ by a single day.
        const LocalStamp dates[] = {{2020, 1, 1, 0}, {2021, 5, 5, 0}, {2019, 12, 31, 0}, {2021, 5, 4, 0}, {2022, 1, 1, 0}};
        const int ids[] = {1, 2, 4, 5, 7};
        for (int i = 0; i < 5; ++i) table.GetMemberForUpdate(ids[i], false, MemberMaskAll)->registered = dates[i];
    }
    void Add(const wchar_t* name, int16_t type, const wchar_t* mail) {
        MemberRecord m;
        m.name = name;
        m.type = type;
        m.mail = mail;
        table.AddMember(m);
    }
};

}  // namespace

TEST_F(MemberDialogs, ListSortsByEachColumnAddsAndDeletes) {
    HWND view = nullptr;
    HWND list = nullptr;
    std::vector<std::wstring> question;
    // The steps run while the dialog call further down is blocking. A step returns false while its
    // window is not there yet and true when it is done. They capture by reference, so the handles
    // found by the first step serve the later ones.
    DialogScript::Start({
        [&] {
            list = FindThreadDialog(L"対局メンバーリスト");
            if (!list) return false;
            view = GetDlgItem(list, IDC_MEMBER_LIST);
            // Newest first; no member 0 and no external-record player.
            EXPECT_EQ(Ids(view), (std::vector<int>{7, 5, 4, 2, 1}));
            // Member 7 is an alias and shows the name of member 4 in this column, where the others
            // show their mail.
            EXPECT_EQ(ListColumn(view, 3), (std::vector<std::wstring>{L"山田", L"a@x", L"y@x", L"", L""}));
            EXPECT_EQ(ListColumn(view, 4)[2], L"2019/12/31");
            ClickHeader(view, 1);
            EXPECT_EQ(Ids(view), (std::vector<int>{1, 2, 4, 5, 7}));
            ClickHeader(view, 2);
            // Three members share a type, so the check compares the type texts and leaves the
            // order among equals open.
            EXPECT_EQ(ListColumn(view, 2), (std::vector<std::wstring>{L"一般", L"一般", L"一般", L"自分", L"対局者"}));
            ClickHeader(view, 3);
            // Empty texts come first, and the alias row sorts by the name it shows, after the
            // Latin letters of the mails.
            EXPECT_EQ(ListColumn(view, 3), (std::vector<std::wstring>{L"", L"", L"a@x", L"y@x", L"山田"}));
            ClickHeader(view, 4);
            EXPECT_EQ(Ids(view), (std::vector<int>{4, 1, 5, 2, 7}));
            ClickHeader(view, 0);
            // By name, in character order: 別名 (7), 安藤 (5), 山田 (4), 白石さん (1), 黒石さん (2).
            EXPECT_EQ(Ids(view), (std::vector<int>{7, 5, 4, 1, 2}));
            ClickHeader(view, 0);  // the same column again: the other way round
            EXPECT_EQ(Ids(view), (std::vector<int>{2, 1, 4, 5, 7}));
            // Posted, not sent: the command opens a modal dialog, and a send would not return
            // until that dialog closed, so the step that has to fill it in could not begin.
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_MEMBER_ADD, BN_CLICKED), 0);
            return true;
        },
        [&] {
            HWND member = FindThreadDialog(L"対局者設定");
            if (!member) return false;
            wchar_t number[16] = {};
            GetDlgItemTextW(member, IDC_MEMBER_NUMBER, number, 16);
            EXPECT_STREQ(number, L"8");
            EXPECT_EQ(IsDlgButtonChecked(member, IDC_MEMBER_OPPONENT), BST_CHECKED);  // play mode
            // An empty name keeps the dialog open.
            SendMessageW(member, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_TRUE(IsWindow(member));
            SetDlgItemTextW(member, IDC_MEMBER_NAME, L"新人");
            SetDlgItemTextW(member, IDC_MEMBER_MAIL, L"n@x");
            PostMessageW(member, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
        [&] {
            // Waits until the add dialog has closed, since the new row is there only after that.
            if (FindThreadDialog(L"対局者設定")) return false;
            // The new row is appended, not sorted in. In the name order now shown, 新人 would stand
            // between 白石さん (1) and 山田 (4).
            EXPECT_EQ(Ids(view), (std::vector<int>{2, 1, 4, 5, 7, 8}));
            EXPECT_EQ(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 5);
            SelectRowOf(view, 5);
            // The answer must be queued before the command is posted, because the question is
            // asked while the command is handled.
            MessageRecorder::answers.push_back(IDYES);
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_MEMBER_DELETE, BN_CLICKED), 0);
            return true;
        },
        [&] {
            EXPECT_EQ(Ids(view), (std::vector<int>{2, 1, 4, 7, 8}));
            PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    // Returns only when the last step has pressed OK, so everything below sees the final table.
    ShowMemberListDialog(table, nullptr, nullptr, 16);
    // Shows that no step was left waiting for a window. Without this, checks inside a step that
    // did not run would go unnoticed.
    ASSERT_EQ(DialogScript::next, DialogScript::steps.size());
    const MemberRecord* added = table.GetMember(8, MemberMaskAll);
    EXPECT_EQ(added->name, L"新人");
    EXPECT_EQ(added->type, MemberOpponent);
    EXPECT_EQ(*added->mail, L"n@x");
    // A lookup of a deleted number gives a record with id 0, not a null pointer.
    EXPECT_EQ(table.GetMember(5, MemberMaskAll)->id, 0);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"選択中の対局メンバーを削除して良いですか？");
    // Adding member 8 moved the counter to 9, and deleting member 5 did not give its number back.
    EXPECT_EQ(table.nextId, 9);
}

TEST_F(MemberDialogs, MemberBecomesAnAliasOfAChosenName) {
    std::vector<std::wstring> offered;
    DialogScript::Start({
        [&] {
            HWND member = FindThreadDialog(L"対局者設定");
            if (!member) return false;
            PostMessageW(member, WM_COMMAND, MAKEWPARAM(IDC_MEMBER_MAKE_ALIAS, BN_CLICKED), 0);
            return true;
        },
        [&] {
            HWND names = FindThreadDialog(L"元の名前選択");
            if (!names) return false;
            HWND box = GetDlgItem(names, IDC_MEMBER_NAMES);
            const int count = static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t text[64] = {};
                // LB_GETTEXT takes no buffer size, so each name must fit in 63 characters and the
                // closing zero.
                SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                offered.push_back(text);
            }
            // OK without a choice keeps the dialog open; a double click on a name takes it.
            SendMessageW(names, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_TRUE(IsWindow(names));
            const LRESULT row = SendMessageW(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(L"安藤"));
            // Setting the selection by message sends the dialog no notification, so the change and
            // the double click are both reported by hand.
            SendMessageW(box, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            SendMessageW(names, WM_COMMAND, MAKEWPARAM(IDC_MEMBER_NAMES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
            SendMessageW(names, WM_COMMAND, MAKEWPARAM(IDC_MEMBER_NAMES, LBN_DBLCLK), reinterpret_cast<LPARAM>(box));
            return true;
        },
        [&] {
            if (FindThreadDialog(L"元の名前選択")) return false;
            HWND member = FindThreadDialog(L"対局者設定");
            wchar_t second[64] = {};
            GetDlgItemTextW(member, IDC_MEMBER_MAIL, second, 64);
            // For an alias the mail field shows the name it stands for.
            EXPECT_STREQ(second, L"安藤");
            PostMessageW(member, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
    });
    MemberRecord* yamada = table.GetMemberForUpdate(4, false, MemberMaskAll);
    EXPECT_EQ(ShowMemberDialog(table, yamada, nullptr, nullptr, 16), 4);
    ASSERT_EQ(DialogScript::next, DialogScript::steps.size());
    // Existing members without an alias, other than the one edited.
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"白石さん", L"黒石さん", L"安藤"}));
    EXPECT_EQ(yamada->aliasOf, 5);
    // The fallback tells an unset mail from an empty one. The old y@x is gone, and the name shown
    // in the mail field was not stored as a mail.
    EXPECT_EQ(yamada->mail.value_or(L"?"), L"");
    // GetMember follows the alias, so number 4 now answers with the record of member 5, while the
    // pointer from GetMemberForUpdate still shows member 4's own fields.
    EXPECT_EQ(table.GetMember(4, MemberMaskAll)->name, L"安藤");
}
