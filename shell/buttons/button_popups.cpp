// The main buttons' pop-up menus: one opener per button, each with the items it sets.
#include "shell/buttons/button_popups.h"

#include <initializer_list>
#include <utility>

#include "core/common/app_globals.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"

// Returns once the menu has closed. The flags passed below do not include TPM_RETURNCMD, so a
// choice reaches owner as WM_COMMAND and not through the result.
TrackButtonPopupFunction TrackButtonPopup = [](HMENU menu, UINT flags, int x, int y, HWND owner) -> BOOL {
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
};

namespace {

using ItemStates = std::initializer_list<std::pair<UINT, bool>>;

// Not counting and no Go book playing: the condition most items share.
bool Free(const CIgoBoard& board) { return !board.countingMode && !board.bookPlay; }

// The common steps: the guard, the replay, the submenu with its items set, tracked at the
// bottom-left corner of button.
void ShowButtonPopup(CIgoBoard& board, int submenu, ItemStates items, HWND button, HWND owner) {
    // Tracking a menu runs its own message loop, so another click can arrive here meanwhile.
    // Checked first, so that a refused call leaves the replay alone.
    if (board.popupMenuOpen) return;
    if (board.replayRunning) board.StopAnimation();
    // Loaded at the first use and kept in the board; after a failed load the next click tries
    // again.
    if (!board.popupMenu) board.popupMenu = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_POPUPS));
    HMENU menu = board.popupMenu ? GetSubMenu(board.popupMenu, submenu) : nullptr;
    if (!menu) return;
    // The menu outlives the call, so each listed item is set both ways, or it would keep its state
    // from the last opening. The search starts at the submenu because 32867 is set in two of them.
    for (const auto& [command, enabled] : items)
        EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
    // Screen coordinates, as tracking expects; without a button the menu opens at 0, 0.
    RECT r = {};
    if (button) GetWindowRect(button, &r);
    board.popupMenuOpen = 1;
    TrackButtonPopup(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, r.left, r.bottom, owner);
    board.popupMenuOpen = 0;
}

}  // namespace

void ShowHelpPopup(CIgoBoard& board, HWND button, HWND owner) { ShowButtonPopup(board, PopupHelp, {}, button, owner); }

// The open test comes first in mailGame because gameEntry may be null. Item 32808 needs
// lastMoveOfLine of at least 2: at 1 it is grayed.
void ShowMailModePopup(CIgoBoard& board, HWND button, HWND owner) {
    const bool free = Free(board);
    const bool open = board.gameEntry != nullptr;
    const bool mailGame = open && board.gameEntry->gameType == 1;
    ShowButtonPopup(board, PopupMailMode,
                    {{32846, free && board.pathDepth > 0 && mailGame}, {32808, free && board.lastMoveOfLine > 1 && open}},
                    button, owner);
}

void ShowPlayModePopup(CIgoBoard& board, HWND button, HWND owner) {
    const bool free = Free(board);
    ShowButtonPopup(board, PopupPlayMode, {{32867, free && board.recordChangeCount > 0}, {32776, free && !board.gameProtected}},
                    button, owner);
}

void ShowViewModePopup(CIgoBoard& board, HWND button, HWND owner) {
    const bool free = Free(board);
    ShowButtonPopup(board, PopupViewMode, {{32907, free}, {32867, free && board.recordChangeCount > 0}}, button, owner);
}

// Only 32819 depends on Free; 32818 stays enabled during counting as long as the mode fits.
void ShowFinishedPopup(CIgoBoard& board, HWND button, HWND owner) {
    const int mode = board.functionMode;
    const bool playing = mode == ModeMail || mode == ModePlay;
    ShowButtonPopup(board, PopupFinished,
                    {{32819, board.isMainBoard && playing && Free(board) && board.canMoveToFinished},
                     {32818, playing},
                     {32913, mode == ModeMailFinished || mode == ModePlayFinished}},
                    button, owner);
}

void ShowFilePopup(CIgoBoard& board, HWND button, HWND owner) { ShowButtonPopup(board, PopupFile, {}, button, owner); }

void ShowGroupPopup(CIgoBoard& board, HWND button, HWND owner) {
    const bool free = Free(board);
    ShowButtonPopup(board, PopupGroup, {{32828, free}, {32801, free}}, button, owner);
}
