// What a selection in the record tree does to the board, the double clicks on a row and on a
// stone, the branch-row toggle and the click on a stone that finds its row.
#include <cmath>

#include "shell/board/igo_board.h"
#include "shell/tree/kifu_list.h"

namespace {

// Turns row selections and double clicks in the record tree into board positions. A selected row
// arrives as an entry index and a node index, is resolved into the selected sequence, move and
// kind, and then either switches the path or only moves shownMove along it. A stone works the
// other way round: its row is selected in the tree, and the tree's notification leads back to
// OnKifuListSelect. In each route shownMove is set before SetupPosition, and the last-move marker
// and hints are put on afterwards, before Render.
bool IsMoveKind(int kind) { return kind == KindBlack || kind == KindWhite; }

}  // namespace

// The last move up to the shown move gets its marker and hints, then the picture, the turn
// and the captures follow.
void CIgoBoard::ShowPositionAfterSelect(bool newPath, int turnMove) {
    // A shownMove of zero or less stands for the end of the line, so the search then starts from
    // lastMoveOfLine.
    KifuEntry* last = GetLastMoveUpTo(shownMove > 0 ? shownMove : lastMoveOfLine);
    if (!last) {
        Render();
        return;
    }
    const uint8_t kind = LastMoveMarkerKind(last);
    if (newPath) currentHasBranches = kind == MarkKindLastMoveVariations ? 1 : 0;
    if (PointCell* cell = CellAt(last->x, last->y); cell && !stepLimitOn) {
        // Only the comment bit of the old marker survives; the last-move kind replaces the rest.
        cell->marker = static_cast<uint8_t>((cell->marker & MarkerCommentBit) | kind);
        lastMoveMarkerCell = cell;
    }
    if (!bookPlay) ShowVariationHints(last->moveNumber, false);
    Render();
    ShowTurn(turnMove);
    ShowCaptures(last->kind, last->labelChar);
}

// The comment of the selected row's entry, and the ring on an earlier move's stone.
void CIgoBoard::HighlightSelection() {
    KifuEntry* entry = nullptr;
    if (IsMoveKind(selectedKind)) {
        entry = GetEntryOnPath(selectedMove);
        // The ring is for a stone played before the shown position's last move: with move 50
        // shown, selecting 30 rings it and selecting 50 does not. At the end of the line
        // (shownMove below 1), any move before the last one qualifies.
        if (entry && selectedMove < lastMoveOfLine && (shownMove < 1 || shownMove > selectedMove)) {
            markedMove = selectedMove;
            Render();
        }
    } else if (selectedKind == KindPass) {
        entry = GetEntryOnPath(selectedMove);
    } else if (selectedKind == KindMark) {
        entry = SelectedRecordEntry();
    } else if (selectedKind == KindLink && selectedSequence && selectedSequence->parent) {
        CKifuSequence* parent = selectedSequence->parent;
        // A branch row's selectedMove is its negative entry index, and the sign is dropped to
        // index the parent: -12 reads the parent's entry 12.
        if (-selectedMove >= 0 && -selectedMove < parent->entryCount) entry = &parent->At(-selectedMove);
    }
    if (entry) ShowEntryComment(entry);
}

void CIgoBoard::OnKifuListSelect(int entryIndex, int node, bool fromStone, bool byKeyboard) {
    if (KifuListQuiet || !kifuList) return;
    PauseAnimation();
    if (markedMove != 0) {
        markedMove = 0;
        Render();
    }
    ClearStatusText();
    // Must be read before selectedMove is overwritten below, because it also asks whether the
    // previous selection was a branch row.
    const bool wasLink = selectedMove <= 0 || entryIndex < 0;
    const auto& nodes = kifuList->nodes;
    selectedSequence = node >= 0 && node < static_cast<int>(nodes.size()) ? nodes[node].sequence : nullptr;
    selectedEntryIndex = entryIndex;
    selectedNode = node;
    if (!selectedSequence) return;
    if (entryIndex < 0) {
        selectedMove = entryIndex;
        selectedKind = KindLink;
    } else if (entryIndex < selectedSequence->entryCount) {
        const KifuEntry& entry = selectedSequence->At(entryIndex);
        selectedMove = entry.moveNumber;
        selectedKind = entry.kind;
    }
    const int depth = selectedSequence->depth;
    // The path is rebuilt when a branch row is involved or the sequence is not on the current
    // path. A move in a shallower sequence of the same path also cuts the path back to it, unless
    // the selection came from a stone, which keeps the deeper branch open.
    const bool pathChange = wasLink || depth > pathDepth || GetPathSequence(depth) != selectedSequence ||
                            (!fromStone && depth < pathDepth && selectedMove > 0);
    if (pathChange) {
        LeaveFlashMode(0);
        SetPathToSequence(selectedSequence);
        shownMove = selectedMove > 0 && !(branchView && selectedMove == 1) ? selectedMove : firstShownMove;
        SetupPosition(pathDepth > 0);
        ShowPositionAfterSelect(true, (selectedMove > 0 ? selectedMove : shownMove) + 1);
    } else {
        const int before = shownMove;
        // On an unchanged path a mouse selection only moves forward: with 40 shown, clicking 60
        // shows 60, while clicking 20 leaves the position and lets HighlightSelection ring the
        // stone. The keyboard goes both ways. Reaching the sequence's last number forward is
        // stored as -1, the end of the line.
        if (shownMove > 0 && selectedMove > shownMove)
            shownMove = selectedMove == selectedSequence->LastNumber() ? -1 : selectedMove;
        else if (byKeyboard && selectedMove > 0)
            shownMove = selectedMove;
        if (shownMove != before) {
            const CKifuSequence* inner = GetPathSequence(pathDepth);
            // For a branch whose firstMove is 31, showing move 30 is still outside it and 31 is
            // inside.
            const bool inBranch = inner && inner->depth > 0 && shownMove >= inner->firstMove;
            SetupPosition(branchFromOne && (shownMove <= 0 || inBranch));
            ShowPositionAfterSelect(false, (selectedMove > 0 ? selectedMove : shownMove) + 1);
        }
    }
    HighlightSelection();
    UpdateCommandStates();
}

void CIgoBoard::OnKifuListDoubleClick() {
    LeaveFlashMode(0);
    if (selectedKind == KindMark) return EditMarkEntry(SelectedRecordEntry());
    if (selectedKind == KindPass) return;
    shownMove = selectedMove;
    CKifuSequence* inner = GetPathSequence(pathDepth);
    const bool inBranch = inner && inner->depth > 0;
    if (inBranch && selectedMove <= 0) {
        const bool collapsed = kifuList && selectedNode > 0 && selectedNode < static_cast<int>(kifuList->nodes.size()) &&
                               !kifuList->IsItemExpanded(kifuList->nodes[selectedNode].item);
        // Outside branchView, a collapsed branch row shows the position just before the branch:
        // firstMove 31 gives 30.
        shownMove = !branchView && collapsed ? inner->firstMove - 1 : firstShownMove;
    }
    if (inner && shownMove == inner->LastNumber()) shownMove = firstShownMove;
    SetupPosition(inBranch && branchFromOne);
    KifuEntry* selected = SelectedRecordEntry();
    if (selected && selected->x < 19) {
        if (PointCell* cell = CellAt(selected->x, selected->y)) {
            cell->marker = static_cast<uint8_t>((cell->marker & MarkerCommentBit) | LastMoveMarkerKind(selected));
            lastMoveMarkerCell = cell;
        }
        if (!bookPlay) ShowVariationHints(selected->moveNumber, false);
    }
    Render();
    UpdateCommandStates();
}

// For a move with a branch link after it, toggles that move's own row; for a branch row, the
// node's row. A move without a link instead closes the parent row it lies under, which is selected
// first so that the selection is not left on a hidden row.
void CIgoBoard::ToggleBranchRows() {
    if (!kifuList || (selectedMove < 1 && selectedNode < 1)) return;
    HWND tree = kifuList->tree;
    uint32_t row = 0;
    if (selectedMove >= 1) {
        KifuEntry* entry = GetEntryOnPath(selectedMove);
        if (!entry) return;
        CKifuSequence* holder = currentSequence;
        KifuEntry* link = holder ? holder->FindLinkAfterMove(selectedMove) : nullptr;
        if (!link && selectedNode < 1) return;
        if (!link) {
            HTREEITEM own = kifuList->Handle(entry->treeItem);
            HTREEITEM parent = own ? TreeView_GetParent(tree, own) : nullptr;
            if (parent) {
                TreeView_SelectItem(tree, parent);
                TreeView_Expand(tree, parent, TVE_COLLAPSE);
            }
            return;
        }
        row = entry->treeItem;
    } else if (selectedNode < static_cast<int>(kifuList->nodes.size())) {
        row = kifuList->nodes[selectedNode].item;
    }
    HTREEITEM item = kifuList->Handle(row);
    if (!item) return;
    if (kifuList->IsItemExpanded(row)) {
        TreeView_Expand(tree, item, TVE_COLLAPSE);
    } else {
        TreeView_Expand(tree, item, TVE_EXPAND);
        kifuList->ExpandParents(row);
    }
}

void CIgoBoard::SelectCurrentEntry(int column, int row, int moveNumber) {
    if (stepLimitOn) {
        if (!OnBoard(column, row)) return;
        PointCell* cell = CellAt(column, row);
        MarkAt(cell).kind = MarkCross;
        DrawCrossMark(cell);
        return;
    }
    KifuEntry* entry = GetEntryOnPath(moveNumber);
    if (!entry) return;
    if (kifuList) {
        // TreeView_SelectItem sends its notification before it returns, so the flag has to be up
        // during the call for OnSelChanged to pass it on, and down again before the next selection
        // by mouse or key.
        kifuList->selectedByStone = 1;
        HTREEITEM item = kifuList->Handle(entry->treeItem);
        // The control reports no change when the row is already selected, so the selection is
        // repeated by hand from the last reported index and node.
        if (item && TreeView_GetSelection(kifuList->tree) == item)
            OnKifuListSelect(kifuList->lastIndex, kifuList->lastNode, true, false);
        else if (item)
            TreeView_SelectItem(kifuList->tree, item);
        kifuList->selectedByStone = 0;
    }
    selectedMove = entry->moveNumber;
    UpdateCommandStates();
}

void CIgoBoard::OnBoardDoubleClick(HWND window, int x, int y) {
    if (countingMode || traceMode || problemEditing || functionMode == ModeBook) return;
    LeaveFlashMode(1);
    if (!pictureWindow || backWidth <= 0) return;
    RECT own = {}, picture = {};
    GetWindowRect(window, &own);
    GetWindowRect(pictureWindow, &picture);
    const int width = picture.right - picture.left;
    if (width <= 0) return;
    // The click is shifted from its window to the picture's corner, then scaled to back buffer
    // pixels: with backWidth 1200 and a picture 600 wide, an offset of 100 becomes 200. The
    // width's ratio serves both axes.
    const double scale = static_cast<double>(backWidth) / width;
    const long px = std::lround((own.left - picture.left + x) * scale);
    const long py = std::lround((own.top - picture.top + y) * scale);
    if (px < 0 || py < 0) return;
    const POINT point = HitTestPoint(static_cast<int>(px), static_cast<int>(py));
    if (point.x < 0 || point.y < 0 || point.x > maxIndex || point.y > maxIndex) return;
    const PointCell& cell = Cell(point.x, point.y);
    if (!IsPlayedStone(cell.stone)) return;
    if (cell.moveNumber == 1 && handicapCount > 1) return;
    shownMove = cell.moveNumber;
    const CKifuSequence* inner = GetPathSequence(pathDepth);
    SetupPosition(inner && inner->depth > 0 && branchFromOne);
    if (KifuEntry* entry = GetEntryOnPath(shownMove); entry && IsStoneMove(entry->kind)) {
        if (PointCell* target = CellAt(entry->x, entry->y)) {
            target->marker = static_cast<uint8_t>((target->marker & MarkerCommentBit) | LastMoveMarkerKind(entry));
            lastMoveMarkerCell = target;
        }
        if (!bookPlay) ShowVariationHints(entry->moveNumber, false);
    }
    Render();
    UpdateCommandStates();
}
