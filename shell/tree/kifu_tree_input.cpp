// What the record tree does with the user's keys, clicks and the control's notifications.
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "resources/resource.h"
#include "shell/tree/kifu_list.h"

namespace {

constexpr wchar_t OldProcProperty[] = L"BanreiKifuTreeProc";
// Clicks this close to a row's left edge fall on its button or icon, not its label.
constexpr int LabelMargin = 20;

bool IsUserInput(UINT message) {
    switch (message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_CHAR:
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

LRESULT PassOn(HWND tree, WNDPROC old, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!old) old = reinterpret_cast<WNDPROC>(GetPropW(tree, OldProcProperty));
    return old ? CallWindowProcW(old, tree, message, wParam, lParam) : DefWindowProcW(tree, message, wParam, lParam);
}

// Left and Right step the board; Enter and Space open or close the branch rows. True when
// the key is consumed.
bool OnTreeKey(CIgoBoard* board, WPARAM key) {
    if (key == VK_LEFT || key == VK_RIGHT) {
        if (key == VK_LEFT) board->StepBack(false);
        else board->StepForward();
        board->UpdateCommandStates();
        if (board->ownerWindow) SetFocus(board->ownerWindow);
        return true;
    }
    if (key == VK_RETURN || key == VK_SPACE) {
        board->ToggleBranchRows();
        board->UpdateCommandStates();
    }
    return false;
}

}  // namespace

LRESULT CALLBACK KifuTreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    CKifuList* list = FindKifuList(tree);
    WNDPROC old = list ? list->oldTreeProc : nullptr;
    // Only what the user does counts as activity: paints and timers must not keep the
    // once-a-second polls from running.
    if (IsUserInput(message)) IdleSeconds = 0;
    CIgoBoard* board = list ? list->board : nullptr;
    if (!board) return PassOn(tree, old, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN: {
        if (OnTreeKey(board, wParam)) return 0;
        // A selection made by the tree's own key handling is a keyboard selection, whatever
        // the control reports as its cause.
        list->inKeyDown = 1;
        const LRESULT result = PassOn(tree, old, message, wParam, lParam);
        list->inKeyDown = 0;
        return result;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        list->mouseX = static_cast<int16_t>(LOWORD(lParam));
        list->mouseY = static_cast<int16_t>(HIWORD(lParam));
        break;
    case WM_MOUSEWHEEL: {
        POINT at = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        HWND under = WindowFromPoint(at);
        if (board->boardWindow && (under == board->boardWindow || IsChild(board->boardWindow, under)) &&
            under != tree && !IsChild(tree, under)) {
            SetFocus(board->boardWindow);
            board->StepByWheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return PassOn(tree, old, message, wParam, lParam);
}

// --- Notifications ---

HTREEITEM CKifuList::TargetRow() const {
    HTREEITEM item = TreeView_GetDropHilight(tree);
    return item ? item : TreeView_GetSelection(tree);
}

void CKifuList::OnSelChanged(const NMTREEVIEWW& view) {
    if (rebuilding || !board) return;
    const uint32_t param = static_cast<uint32_t>(view.itemNew.lParam);
    lastNode = KifuParamNode(param);
    lastIndex = KifuParamIndex(param);
    lastAction = view.action;
    const bool byKeyboard = view.action == TVC_BYKEYBOARD || inKeyDown;
    board->OnKifuListSelect(lastIndex, lastNode, selectedByStone != 0, byKeyboard);
}

void CKifuList::OnClick(bool right) {
    HTREEITEM item = TargetRow();
    if (!item || !board) return;
    if (right) {
        TreeView_SelectItem(tree, item);
        TVITEMW tv = {};
        tv.mask = TVIF_HANDLE | TVIF_PARAM;
        tv.hItem = item;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        lastNode = KifuParamNode(static_cast<uint32_t>(tv.lParam));
        lastIndex = KifuParamIndex(static_cast<uint32_t>(tv.lParam));
        if (!board->searchMode)
            board->ShowRecordContextMenu({mouseX, mouseY}, tree, static_cast<LPARAM>(tv.lParam));
        return;
    }
    TVHITTESTINFO hit = {};
    hit.pt = {mouseX, mouseY};
    TreeView_HitTest(tree, &hit);
    RECT row = {};
    if (hit.hItem != item || !(hit.flags & TVHT_ONITEMLABEL) || !TreeView_GetItemRect(tree, item, &row, FALSE)) return;
    // Clicking the selected row again repeats its selection (the stone's ring, its comment).
    if (mouseX >= row.left + LabelMargin && mouseY >= row.top && mouseY < row.bottom)
        board->OnKifuListSelect(lastIndex, lastNode, selectedByStone != 0, false);
}

LRESULT CKifuList::OnNotify(HWND, int controlId, NMHDR* header) {
    if (controlId != IDC_RECORD_TREE || !header) return 0;
    switch (header->code) {
    case TVN_SELCHANGEDW:
    case TVN_SELCHANGEDA:  // the same layout up to the fields read
        OnSelChanged(*reinterpret_cast<NMTREEVIEWW*>(header));
        break;
    case TVN_DELETEITEMW:
    case TVN_DELETEITEMA:
        ForgetRow(reinterpret_cast<NMTREEVIEWW*>(header)->itemOld.hItem);
        break;
    case NM_CLICK: OnClick(false); break;
    case NM_RCLICK: OnClick(true); break;
    case NM_DBLCLK:
        if (board) board->OnKifuListDoubleClick();
        break;
    case TVN_BEGINDRAGW: case TVN_BEGINDRAGA: case TVN_BEGINRDRAGW: case TVN_BEGINRDRAGA:
        TreeView_SelectItem(tree, reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem);
        SetFocus(tree);
        break;
    default:
        break;
    }
    return 0;
}
