// The board's pop-up menu on a right click: which editing commands make sense at the point.
#include "core/common/app_globals.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"

namespace {

constexpr int BoardSubmenu = 0;

void EnableItem(HMENU menu, UINT id, bool enabled) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

}  // namespace

void CIgoBoard::SetBoardMenuStates(HMENU menu, int column, int row) {
    const bool editable = !gameProtected;
    const bool valid = OnBoard(column, row);
    // For the point (-1, -1) of a click beside the grid the cell stays null, and the tests below
    // ask for a valid cell before they read one.
    const PointCell* cell = valid ? &Cell(column, row) : nullptr;
    const bool played = cell && IsPlayedStone(cell->stone);
    const bool anyStone = cell && cell->stone != StoneEmpty;
    const bool empty = valid && !anyStone;
    // A negative shownMove counts as the end of the line as well. In an editable line of 50 moves
    // with move 20 shown, 32816 is offered on an empty point; with move 50 shown, 32817 and 32877
    // are offered on the board's points.
    const bool atEnd = shownMove < 0 || shownMove == lastMoveOfLine;
    EnableItem(menu, 32793, editable && played);
    EnableItem(menu, 32816, editable && shownMove > 0 && shownMove < lastMoveOfLine && empty);
    EnableItem(menu, 32817, editable && lastMoveOfLine >= 1 && atEnd && valid);
    EnableItem(menu, 32877, editable && lastMoveOfLine > 1 && atEnd && valid);
    for (UINT id : {32883u, 32910u, 32911u}) EnableItem(menu, id, editable && empty);
    EnableItem(menu, 32912, editable && anyStone && cell->moveNumber == 0 && cell->shownNumber == 0);
    EnableItem(menu, 32825, editable && valid && !played);
    EnableItem(menu, 32830, editable && valid);
    EnableItem(menu, 32837, MayApplyReviewLine());
}

bool CIgoBoard::MayApplyReviewLine() const {
    if (isMainBoard || copiedGameId < 0 || !MainBoard || MainBoard == this) return false;
    if (copiedGroup != MainBoard->currentGroup || copiedGameId != MainBoard->currentGameId) return false;
    // There must be something to apply: with copiedLastMove 80 a line reaching 83 qualifies, while
    // one still at 80 does so only from within a branch.
    return lastMoveOfLine > copiedLastMove || pathDepth > 0;
}

void CIgoBoard::ShowBoardContextMenu(HWND owner, POINT clientPoint) {
    if (searchMode || (bookPlay && bookPlaybackOn)) return;
    // TrackPopupMenu runs its own message loop, so a second right click can arrive here while the
    // menu is still open.
    if (popupMenuOpen) return;
    POINT point{-1, -1};
    POINT inBoard = clientPoint;
    if (owner != boardWindow) MapWindowPoints(owner, boardWindow, &inBoard, 1);
    if (!PointFromMouse(inBoard.x, inBoard.y, &point)) {
        // A click beside the grid still opens the menu, with nothing that needs a point.
        RECT picture = {};
        if (!pictureWindow || !GetWindowRect(pictureWindow, &picture)) return;
        POINT screen = inBoard;
        ClientToScreen(boardWindow, &screen);
        if (screen.x < picture.left || screen.y < picture.top) return;
        point = {-1, -1};
    }
    // Stopped before the item states are worked out, so that they fit a position that stays put.
    if (replayRunning) StopAnimation();
    if (!popupMenu) popupMenu = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_POPUPS));
    HMENU sub = popupMenu ? GetSubMenu(popupMenu, BoardSubmenu) : nullptr;
    if (!sub) return;
    SetBoardMenuStates(sub, point.x, point.y);
    contextMenuSource = 1;
    // Set before the menu opens, because the chosen command reaches the owner as a message of its
    // own, which does not carry the point.
    contextPoint = point;
    POINT screen = clientPoint;
    ClientToScreen(owner, &screen);
    popupMenuOpen = 1;
    TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, screen.x, screen.y, 0, owner, nullptr);
    popupMenuOpen = 0;
}
