/*
 * Runs the side panels of the main and review boards through one shared message handler,
 * PanelMessage; the two dialog procedures differ in the margins they pass and in how the view
 * switches are handled. WM_INITDIALOG measures the layout the dialog was created with, and WM_SIZE
 * applies those margins at the new size, so measuring must come first. Keys, tree notifications
 * and commands go on to the board found from the window. The text functions at the end format
 * komi, handicap and elapsed time.
 */
#include "shell/panels/side_panel.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/tree/kifu_list.h"

namespace {

constexpr int StringHandicap = 12600, StringKomi = 12601, StringEven = 12602;
constexpr int HandicapTextChars = 40;

// Where the tree and the comment view sit in the panel, measured when the panel is made, so
// that resizing keeps the tree's margins and the comment view's height at the bottom.
struct PanelMargins {
    // treeRight and treeBottom are gaps to the panel's right and lower edges, not coordinates.
    int treeLeft = 0, treeTop = 0, treeRight = 0, treeBottom = 0;
    // viewFromBottom runs from the panel's lower edge up to the view's top edge, so it includes
    // viewHeight. With 100, a panel 400 high puts the view's top at 300.
    int viewLeft = 0, viewRight = 0, viewHeight = 0, viewFromBottom = 0;
};
PanelMargins MainMargins, ReviewMargins;

RECT ControlRect(HWND panel, int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(panel, id), &r);
    MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void MeasureMargins(HWND panel, PanelMargins& m) {
    RECT client = {};
    GetClientRect(panel, &client);
    const RECT tree = ControlRect(panel, IDC_RECORD_TREE);
    const RECT view = ControlRect(panel, IDC_COMMENT_VIEW);
    m.treeLeft = tree.left;
    m.treeTop = tree.top;
    m.treeRight = client.right - tree.right;
    m.treeBottom = client.bottom - tree.bottom;
    m.viewLeft = view.left;
    m.viewRight = client.right - view.right;
    m.viewHeight = view.bottom - view.top;
    m.viewFromBottom = client.bottom - view.top;
}

void ApplyMargins(HWND panel, const PanelMargins& m, int width, int height) {
    constexpr UINT Keep = SWP_NOZORDER | SWP_NOACTIVATE;
    // The sizes are held at 0 or more, because a panel narrower or lower than its margins would
    // give negative ones.
    if (HWND tree = GetDlgItem(panel, IDC_RECORD_TREE))
        SetWindowPos(tree, nullptr, m.treeLeft, m.treeTop, std::max(0, width - m.treeLeft - m.treeRight),
                     std::max(0, height - m.treeTop - m.treeBottom), Keep);
    if (HWND view = GetDlgItem(panel, IDC_COMMENT_VIEW))
        SetWindowPos(view, nullptr, m.viewLeft, height - m.viewFromBottom,
                     std::max(0, width - m.viewLeft - m.viewRight), m.viewHeight, Keep);
}

void SetHelpIcon(HWND panel) {
    // LR_SHARED leaves the icon to the system, so it must not be destroyed here.
    HICON icon = static_cast<HICON>(
        LoadImageW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP), IMAGE_ICON, 16, 16, LR_SHARED));
    HWND button = GetDlgItem(panel, IDC_PANEL_HELP);
    if (!icon || !button) return;
    SetWindowLongPtrW(button, GWL_STYLE, GetWindowLongPtrW(button, GWL_STYLE) | BS_ICON);
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

// The keys and commands both panels share; the review panel leaves the mark view alone.
INT_PTR PanelMessage(HWND panel, UINT message, WPARAM wParam, LPARAM lParam, PanelMargins& margins, bool main) {
    // During WM_INITDIALOG the board is not looked up; in other messages it may be null, which the
    // cases below test before using it.
    CIgoBoard* board = message == WM_INITDIALOG ? nullptr : BoardFromWindow(panel);
    switch (message) {
    case WM_INITDIALOG:
        MeasureMargins(panel, margins);
        SetHelpIcon(panel);
        return TRUE;
    case WM_SIZE:
        ApplyMargins(panel, margins, LOWORD(lParam), HIWORD(lParam));
        if (board) {
            const int w = LOWORD(lParam), h = HIWORD(lParam);
            // The first mode that applies wins: with traceMode set, neither the stone panel nor
            // the problem panel is placed.
            if (board->traceMode) board->PositionAnswerPanel(w, h);
            else if (board->stonePanelMode) board->PositionStonePanel(w, h);
            else if (board->problemPanelShown) board->PositionProblemPanel(w, h);
        }
        return TRUE;
    case WM_KEYDOWN:
        if (!board) return FALSE;
        if (wParam == VK_LEFT) board->StepBack(false);
        else if (wParam == VK_RIGHT) board->StepForward();
        else if (wParam == VK_RETURN || wParam == VK_SPACE) board->ToggleBranchRows();
        else return FALSE;
        board->UpdateCommandStates();
        return TRUE;
    case WM_NOTIFY:
        if (board && board->kifuList) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            board->kifuList->OnNotify(panel, static_cast<int>(header->idFrom), header);
        }
        return FALSE;
    case WM_COMMAND: {
        if (!board) return TRUE;
        const UINT id = LOWORD(wParam);
        const bool on = IsDlgButtonChecked(panel, id) == BST_CHECKED;
        if (id == IDC_BRANCH_VIEW) {
            board->SetBranchView(on);
            if (main) board->UpdatePanelChecks();
        } else if (id == IDC_MARK_VIEW && main) {
            board->SetMarkView(on);
            board->UpdatePanelChecks();
        } else {
            HWND boardWindow = GetParent(panel);
            // Other commands are called straight into the board, with the panel's grandparent as
            // the host window, and make no trip through the message queue.
            board->OnCommand(boardWindow ? GetParent(boardWindow) : nullptr, wParam);
        }
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        if (board && board->ownerWindow) SetFocus(board->ownerWindow);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK KifuPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    return PanelMessage(panel, message, wParam, lParam, MainMargins, true);
}

INT_PTR CALLBACK ReviewKifuPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    return PanelMessage(panel, message, wParam, lParam, ReviewMargins, false);
}

HWND CreateSidePanel(HWND parent, bool mainBoard) {
    return CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(IDD_SIDE_PANEL), parent,
                              mainBoard ? KifuPanelProc : ReviewKifuPanelProc, 0);
}

std::wstring KomiDisplayText(float komi) {
    // Tenths, rounded; the whole-point setting drops a half point, the half-point one adds it
    // to a whole value, as the game settings' choices do.
    int tenths = static_cast<int>(std::lround(komi * 10.0f));
    const bool whole = Settings.komiAsInteger != 0;
    // With whole points set, 6.5 is 65 tenths, less 5 is 60, shown as 6; -6.5 becomes -60 and
    // shows -6. With half points set, 6 is 60, plus 5 is 65, shown as 6.5. A komi of 0 stays 0.
    if (tenths % 10 != 0 && whole) tenths -= tenths > 0 ? 5 : -5;
    else if (tenths % 10 == 0 && !whole && tenths != 0) tenths += tenths > 0 ? 5 : -5;
    // The sign is put in front separately, since a value such as -5 tenths has 0 whole points and
    // would lose its minus.
    const int points = std::abs(tenths) / 10;
    const bool half = std::abs(tenths) % 10 != 0;
    const wchar_t* sign = tenths < 0 ? L"-" : L"";
    if (JapaneseUi) return FormatText(20, half ? L"%s%d目半" : L"%s%d目", sign, points);
    return FormatText(20, half ? L"%s%d.5" : L"%s%d", sign, points);
}

std::wstring HandicapKomiText(int handicap, float komi) {
    std::wstring text;
    if (handicap > 1) {
        text = FormatText(HandicapTextChars, LoadStringObject(StringHandicap).c_str(), handicap);
        if (komi > 0) text += JapaneseUi ? L"、 " : L", ";
    }
    if (komi != 0) text += FormatText(HandicapTextChars, LoadStringObject(StringKomi).c_str(), KomiDisplayText(komi).c_str());
    else if (handicap == 0) text = LoadStringObject(StringEven);
    // Cut after joining, so the limit holds for both parts together.
    if (text.size() > HandicapTextChars) text.resize(HandicapTextChars);
    return text;
}

// A stored -547 gives 32820 seconds.
int ElapsedSeconds(int stored) { return stored < 0 ? -stored * 60 : stored; }

// Hours are not wrapped at a day: 90000 seconds give 25:00:00, while 32820 give 9:07:00 with a
// leading blank.
std::wstring ElapsedClockText(int seconds) {
    return FormatText(32, L"%2d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}
