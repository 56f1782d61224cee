// Mouse and key input on the board window: the left click routed by input mode, the right
// click, and stepping through the record with the wheel and the arrow keys.
#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/rules/replay.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "shell/panels/status_notices.h"

void CIgoBoard::ClearStatusText() {
    if (statusBar) SetStatusPart(statusBar, 0, nullptr);
    DestroyAlarmMark(isMainBoard != 0);
}

// Turns a mouse position relative to boardWindow into a back buffer pixel. It goes through screen
// coordinates, because the picture is a separate window with its own offset and size. With a
// buffer 1200 wide shown 600 wide and the picture 10 pixels right of the board's edge, x = 110
// gives (110 - 10) * 2 = 200. On failure *pixel is left untouched.
bool CIgoBoard::PixelFromMouse(int x, int y, POINT* pixel) const {
    if (!boardWindow || !pictureWindow || backWidth <= 0) return false;
    RECT board, picture;
    GetWindowRect(boardWindow, &board);
    GetWindowRect(pictureWindow, &picture);
    const int pictureWidth = picture.right - picture.left;
    if (pictureWidth <= 0) return false;
    // One scale for both directions: the picture keeps the back buffer's aspect.
    const double scale = static_cast<double>(backWidth) / pictureWidth;
    const int px = static_cast<int>((x + board.left - picture.left) * scale);
    const int py = static_cast<int>((y + board.top - picture.top) * scale);
    // Only the left and top edges are tested here. Beyond the right or bottom edge the callers
    // rely on OnBoard rejecting the hit point.
    if (px < 0 || py < 0) return false;
    *pixel = {px, py};
    return true;
}

bool CIgoBoard::PointFromMouse(int x, int y, POINT* point) const {
    POINT pixel;
    if (!PixelFromMouse(x, y, &pixel)) return false;
    const POINT hit = HitTestPoint(pixel.x, pixel.y);
    if (!OnBoard(hit.x, hit.y)) return false;
    *point = hit;
    return true;
}

namespace {

// Order of stoneCursors: small black, small white, their second forms, then the same large.
constexpr int StoneCursorIds[8] = {205, 206, 209, 210, 207, 208, 211, 212};
// Bits that combine into an index of StoneCursorIds and stoneCursors: CursorWhite | CursorLarge is
// 5, which loads cursor 208.
enum { CursorWhite = 1, CursorSecondForm = 2, CursorLarge = 4 };

}  // namespace

// Picks the stone cursor for the point under the mouse. Null means that no stone cursor applies,
// as on an occupied point or off the grid.
HCURSOR CIgoBoard::CursorAtPoint(int x, int y) {
    if (!gameEntry) return nullptr;
    // A shownMove of -1 stands for the end of the line, so it does not count as inside.
    const bool insideLine = shownMove >= 0 && shownMove != lastMoveOfLine;
    if (insideLine && !traceMode && !problemEditing && !stepLimitOn) return nullptr;
    if (bookPlay) return nullptr;  // the book's own input modes choose their cursor
    if (countingMode && countMode == 2) return nullptr;
    POINT point;
    if (!PointFromMouse(x, y, &point) || IsPlayedStone(Cell(point.x, point.y).stone)) return nullptr;
    int index = 0;
    if (countingMode) {
        index = countMode == 3 ? 0 : CursorWhite;
        if (rightButtonOtherColour) index |= CursorSecondForm;
    } else if (stonePanelMode) {
        // Colour 0 gets the second form because both buttons place stones then: the left one
        // black, the right one white.
        index = stonePanelColour == KindSetupWhite ? CursorWhite : stonePanelColour == 0 ? CursorSecondForm : 0;
    } else {
        // The parity of the next move gives the colour. Handicap stones all carry number 1, so
        // after them the next move is 2 and the cursor is white.
        const int next = (shownMove >= 0 ? shownMove : lastMoveOfLine) + 1;
        index = next % 2 ? 0 : CursorWhite;
    }
    RECT picture = {};
    if (pictureWindow) GetWindowRect(pictureWindow, &picture);
    const int pictureWidth = picture.right - picture.left;
    // The small cursors are for a picture shrunk to 40 percent of the buffer or less, such as a
    // 1200 buffer shown 480 wide. A picture without width gets the large ones.
    const bool small = pictureWidth > 0 && static_cast<double>(backWidth) / pictureWidth >= 2.5;
    if (!small) index |= CursorLarge;
    if (!stoneCursors[index])
        stoneCursors[index] = LoadCursorW(ProgramInstance, MAKEINTRESOURCEW(StoneCursorIds[index]));
    return stoneCursors[index];
}

// The flash display's part of a left click: true when it took the click.
bool CIgoBoard::FlashTakesClick(int column, int row) {
    if (!flashHidden && flashMode && flashSnapshot) {
        if (flashRunning) {
            SetStatusText(L"フラッシュ表示が終了してから次の手を打って下さい。");
            return true;
        }
        // Occupancy is read from the snapshot, not from the live grid. A taken point replays the
        // flash sequence and uses up the click; a free one goes on to the caller.
        if (IsPlayedStone(flashSnapshot[GridIndex(column, row)].stone)) {
            SetStatusText(L"既に石が置かれています。");
            PlayFlashSequence(0);
            return true;
        }
    }
    // While the stones are hidden, a forbidden point gets a cross and the click ends here, so no
    // move is played.
    if (flashHidden && IsForbiddenMove(*this, flashStartMove, flashReachedMove, column, row)) {
        PointCell& cell = Cell(column, row);
        MarkAt(&cell).kind = 4;
        DrawCrossMark(&cell);
        return true;
    }
    return false;
}

namespace {

// The first stone of sequence when it lies at (x, y) and is numbered n or n + 1, else null.
KifuEntry* FirstStoneAt(CKifuSequence* sequence, int x, int y, int n) {
    KifuEntry* first = sequence ? sequence->FirstNonPassFrom(sequence->firstMove) : nullptr;
    if (!first || !IsStoneMove(first->kind) || first->x != x || first->y != y) return nullptr;
    // With move 5 shown, a variation may replace that move (its first stone is 5) or follow it
    // (its first stone is 6).
    return first->moveNumber == n || first->moveNumber == n + 1 ? first : nullptr;
}

}  // namespace

// The variation whose hint is drawn at (x, y): the entry of its first stone, with its sequence
// in *holder; null when there is none.
KifuEntry* CIgoBoard::FindHintedVariation(int x, int y, uint8_t kind, CKifuSequence** holder) {
    const int n = shownMove > 0 ? shownMove : lastMoveOfLine;
    if (kind == MarkKindHintParentBlack || kind == MarkKindHintParentWhite) {
        CKifuSequence* shown = GetPathSequence(pathDepth);
        CKifuSequence* parent = shown ? shown->parent : nullptr;
        // A parent hint stands for the move the parent sequence has where the shown branch starts,
        // so the search begins at the branch's own first move number.
        KifuEntry* e = parent ? parent->FirstNonPassFrom(shown->firstMove) : nullptr;
        if (!e || e->x != x || e->y != y) return nullptr;
        *holder = parent;
        return e;
    }
    // The deepest sequence is searched first, so an inner variation wins over an outer one at the
    // same point. Empty slots are harmless, since FirstStoneAt accepts null.
    for (int d = pathDepth; d >= 0; --d) {
        CKifuSequence* sequence = GetPathSequence(d);
        for (int slot = 1; sequence && slot <= sequence->highestSlot; ++slot) {
            CKifuSequence* child = sequence->ChildInSlot(slot);
            if (KifuEntry* first = FirstStoneAt(child, x, y, n)) {
                *holder = child;
                return first;
            }
        }
    }
    return nullptr;
}

// A click on a variation hint shows that variation at its first stone: true when it did.
bool CIgoBoard::JumpToHint(int column, int row, UINT keyFlags) {
    // With Ctrl held the hint is passed over, and the caller can then play a move on that very
    // point.
    if (flashHidden || (keyFlags & MK_CONTROL)) return false;
    const uint8_t kind = Cell(column, row).marker & 0x3F;
    if (kind < MarkKindHintParentBlack || kind > MarkKindHintBranchWhite) return false;
    CKifuSequence* holder = nullptr;
    KifuEntry* entry = FindHintedVariation(column, row, kind, &holder);
    // A failed lookup still uses up the click; otherwise a move would be played on top of the
    // hint.
    if (!entry || !SetPathToSequence(holder)) {
        UpdateCommandStates();
        return true;
    }
    shownMove = entry->moveNumber;
    SelectEntry(entry, true);
    SetupPosition(pathDepth > 0);
    if (PointCell* cell = CellAt(entry->x, entry->y)) {
        // The last-move marker replaces the hint marker. The comment bit survives except in book
        // play.
        cell->marker = static_cast<uint8_t>((bookPlay ? 0 : cell->marker & MarkerCommentBit) | LastMoveMarkerKind(entry));
        lastMoveMarkerCell = cell;
    }
    if (!bookPlay) ShowVariationHints(entry->moveNumber, false);
    Render();
    UpdateCommandStates();
    return true;
}

// The tests run in order of priority and the first mode that applies takes the click; only a click
// that none of them takes becomes a move. Moving a test changes which mode wins.
void CIgoBoard::OnBoardLButtonDown(int x, int y, UINT keyFlags) {
    IdleSeconds = 0;
    if (!gameEntry) return;
    ClearStatusText();
    if (!isMainBoard && searchMode && previewShown && !countingMode) return;
    POINT pixel;
    if (!PixelFromMouse(x, y, &pixel)) return;
    // Any click on the picture stops a replay, on a point or between them.
    if (replayRunning) {
        StopAnimation();
        return;
    }
    const POINT point = HitTestPoint(pixel.x, pixel.y);
    if (!OnBoard(point.x, point.y)) return;
    const int column = point.x, row = point.y;
    if (traceMode) return OnTraceClick(column, row, keyFlags);
    // This comes before the problem panel test, so setup stones can still be placed while that
    // panel blocks other clicks.
    if (stonePanelMode) return ToggleSetupStone(column, row, stonePanelColour ? stonePanelColour : static_cast<int>(KindSetupBlack));
    if (problemPanelShown && !problemEditing) return;
    if (freeHandicapRunning) return ToggleHandicapStone(column, row);
    if (FlashTakesClick(column, row)) return;
    if (countingMode) return OnCountClick(&Cell(column, row), keyFlags, true);
    // A click on a stone selects its move's row and rings the stone.
    if (IsPlayedStone(Cell(column, row).stone)) return SelectCurrentEntry(column, row, Cell(column, row).moveNumber);
    if (JumpToHint(column, row, keyFlags)) return;
    if (correctionInsert) {
        InsertFixStone(column, row);
        UpdateCommandStates();
        return;
    }
    if (gameProtected) return NotifyProtectedGame();
    contextMenuSource = 0;
    addFromClick = 1;
    PlayMove(column, row);
    UpdateCommandStates();
}

void CIgoBoard::OnBoardRButtonDown(HWND window, UINT keyFlags, LPARAM position) {
    if (stepLimitOn && flashHideToggle) {
        flashHidden = !flashHidden;
        // With flashStartMove 21 and flashReachedMove 30, hiding goes back to move 20 and the next
        // right click returns to move 30.
        shownMove = flashHidden ? flashStartMove - 1 : flashReachedMove;
        SetupPosition(branchNumbering != 0);
        Render();
        return;
    }
    if (flashHidden) {
        if (!flashMode) EnterFlashMode(0);
        return PlayFlashSequence(1);
    }
    if (traceMode) {
        if (flashMode) return PlayFlashSequence(1);
        return ShowHint();
    }
    if (bookPlay) return ShowBookSaveMenu(window, keyFlags, position);
    ClearStatusText();
    POINT point;
    // The casts to short keep the sign: a coordinate of -1 would otherwise arrive as 65535.
    const bool onPoint = PointFromMouse(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)), &point);
    if (countingMode && rightButtonOtherColour) {
        if (onPoint) OnCountClick(&Cell(point.x, point.y), keyFlags, false);
        return;
    }
    if (problemPanelShown && !problemEditing) {
        if (stonePanelMode && stonePanelColour == 0 && gameEntry && onPoint)
            ToggleSetupStone(point.x, point.y, KindSetupWhite);
        return;
    }
    ShowBoardContextMenu(hostWindow, [&] {
        // The menu position is given in hostWindow coordinates, while the message carries those of
        // the window that was clicked.
        POINT client{static_cast<int16_t>(LOWORD(position)), static_cast<int16_t>(HIWORD(position))};
        MapWindowPoints(window, hostWindow, &client, 1);
        return client;
    }());
}

// A negative delta, the wheel turned towards the user, steps forward. In trace mode StepForward
// does nothing and turning back only refreshes the position.
int CIgoBoard::StepByWheel(int delta) {
    if (delta < 0) {
        StepForward();
        return 0;
    }
    if (traceMode) {
        RefreshTracePosition();
        return 0;
    }
    StepBackOnce(false);
    return 0;
}

void CIgoBoard::StepBack(bool acrossBranches) {
    if (traceMode) return RefreshTracePosition();
    StepBackOnce(acrossBranches);
}

// One move back without the command-state test.
void CIgoBoard::StepBackOnce(bool acrossBranches) {
    if (lastMoveOfLine <= 1) return;
    PauseAnimation();
    const int n = shownMove == -1 ? lastMoveOfLine : shownMove;
    if (n <= 1) return;
    // Book play never goes back past firstShownMove: if that is 10, a step from move 10 is
    // refused.
    if (bookPlay && firstShownMove > 1 && n - 1 < firstShownMove) return;
    shownMove = n - 1;
    if (!stepLimitOn) RedrawMarkedPoints();
    // shownMove is already lowered here. Going back from move 12 it is 11, so this looks up move
    // 12, the one being taken back.
    if (!GetEntryOnPath(shownMove + 1)) return;
    ApplyStepBack(acrossBranches);
    if (const KifuEntry* before = GetEntryOnPath(shownMove - 1); before && IsStoneMove(before->kind))
        ShowCaptures(before->kind, before->labelChar);
}

void CIgoBoard::StepForward() {
    // A shownMove of -1 already means the end of the line, so there is nothing to step to.
    if (traceMode || shownMove < 0 || shownMove >= lastMoveOfLine) return;
    PauseAnimation();
    ++shownMove;
    searchPositionFlag = 0;
    ApplyStepForward();
    ShowLastReceivedMove();
    ShowRecentNumbers(false);
}

void CIgoBoard::StepIntoBranch() {
    if (traceMode) return;
    // Without branches at this point, this is an ordinary step forward.
    if (!currentHasBranches) return StepForward();
    EnterBranchAtMove();
    ShowLastReceivedMove();
    ShowRecentNumbers(false);
}
