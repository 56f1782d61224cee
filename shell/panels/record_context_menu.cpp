// The record tree's pop-up menu on a right click: which record commands make sense for the
// selected row.
#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"

namespace {

constexpr int RecordSubmenu = 1;

void EnableItem(HMENU menu, UINT id, bool enabled) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

bool IsTimedMode(int32_t mode) {
    return mode == ModeMail || mode == ModeMailFinished || mode == ModePlay || mode == ModePlayFinished;
}

}  // namespace

// Checks the index against the sequence's present entryCount. Callers must test for null, which
// means that nothing is selected or the index is out of range.
KifuEntry* CIgoBoard::SelectedRecordEntry() {
    if (!selectedSequence || selectedEntryIndex < 0 || selectedEntryIndex >= selectedSequence->entryCount) return nullptr;
    return &selectedSequence->At(selectedEntryIndex);
}

void CIgoBoard::SetRecordMenuStates(HMENU menu) {
    const bool editable = !gameProtected;
    const KifuEntry* selected = SelectedRecordEntry();
    EnableItem(menu, 32837, MayApplyReviewLine());
    // Both the entry and the separately kept selectedKind must say mark; when the two disagree,
    // the mark commands stay grey.
    const bool mark = selected && selected->kind == KindMark && selectedKind == KindMark;
    EnableItem(menu, 32854, mark && editable);
    EnableItem(menu, 32857, mark && editable);
    EnableItem(menu, 32834, !countingMode && pathDepth > 0 && editable);
    const bool move = selected && selectedKind >= KindPass && selectedKind <= KindWhite && selected->kind <= KindWhite;
    EnableItem(menu, 32965, !countingMode && editable && Settings.showElapsedTimeInList && move &&
                                IsTimedMode(functionMode));
}

void CIgoBoard::ShowRecordContextMenu(POINT clientPoint, HWND tree, LPARAM itemData) {
    if (bookPlay && bookPlaybackOn) return;
    if (problemPanelShown && !problemEditing) return;
    // clientPoint is relative to tree; without a tree it is taken as screen coordinates already.
    POINT screen = clientPoint;
    if (tree) ClientToScreen(tree, &screen);
    if (popupMenuOpen) return;
    if (replayRunning) StopAnimation();
    // Loaded on first use and kept in popupMenu, so item states persist from one showing to the
    // next and SetRecordMenuStates must run before each.
    if (!popupMenu) popupMenu = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_POPUPS));
    HMENU sub = popupMenu ? GetSubMenu(popupMenu, RecordSubmenu) : nullptr;
    if (!sub) return;
    // Set only after the last early return. TrackPopupMenu runs its own message loop, and the flag
    // turns away a second menu until it returns; left set, it would block later record menus.
    popupMenuOpen = 1;
    contextMenuSource = 2;
    contextItem = itemData;
    SetRecordMenuStates(sub);
    TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, screen.x, screen.y, 0, tree, nullptr);
    popupMenuOpen = 0;
}
