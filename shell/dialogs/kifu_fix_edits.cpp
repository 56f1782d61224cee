// The edits of the record correction, made on the working copy that the board shows while the
// dialog is open: turns and mirrors, the number of handicap stones, and deleting or inserting
// two moves.
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/record/handicap_points.h"
#include "core/record/record_transform.h"
#include "shell/board/igo_board.h"
#include "shell/dialogs/kifu_fix_dialog.h"
#include "shell/dialogs/kifu_fix_path.h"

namespace {

// Edits the working copy in place and redraws the board after each change. Every edit first checks
// that the correction belongs to this board, then changes the sequence, sets the changed flag that
// decides between keeping and dropping the copy, and rebuilds the position. Deletions collect the
// removed moves in the shared KifuFixState so that they can be drawn and later undone. An
// insertion spans several calls: BeginInsertTwoMoves arms it, and two accepted calls of
// InsertFixStone complete it.
constexpr int StringCaption = 18805, StringTooManyDeleted = 18806;

}  // namespace

// An id of 0 stands for the main line, so callers can keep the result across a swap of sequences
// and hand it to ShowFixPath.
int InnermostPathId(const CIgoBoard& board) {
    const CKifuSequence* innermost = board.pathDepth > 0 ? board.GetPathSequence(-1) : nullptr;
    return innermost ? innermost->uniqueId : 0;
}

void MakeMainSequence(CIgoBoard& board, CKifuSequence* sequence, bool link) {
    if (link) {
        // The old list head is stored in the sequence before the head is replaced; the other order
        // would lose the rest of the list.
        sequence->nextInList = board.sequenceList;
        board.sequenceList = sequence;
    }
    board.mainSequence = sequence;
    board.currentSequence = sequence;
    // The selection may point into the sequence that was just replaced, so it is dropped.
    board.selectedSequence = nullptr;
}

void ShowFixPath(CIgoBoard& board, int id) {
    CKifuSequence* line = id ? board.FindSequenceById(id) : nullptr;
    board.SetPathToSequence(line ? line : board.mainSequence);
    // The flag follows the line that was found, so an id that no longer exists is numbered like
    // the main line.
    board.SetupPosition(line != nullptr);
    board.Render();
}

// --- Turns and mirrors ---

namespace {

// A mirror is passed as 0 degrees with its direction in vertical; turns pass false there. Nothing
// is turned while an insertion waits for its clicks.
void TransformRecord(CIgoBoard& board, int degrees, bool vertical) {
    KifuFixState& fix = KifuFix();
    if (fix.board != &board || !board.mainSequence || fix.inserting) return;
    // A turn that alters no entry does not mark the record as changed.
    if (TransformSequence(*board.mainSequence, board.maxIndex, degrees, vertical) > 0) fix.changed = true;
    // The removed moves drawn over the board turn with it.
    fix.removed.Transform(board.maxIndex, degrees, vertical);
    // The codes are taken again after the transformation, because the board draws from its own
    // copy of them.
    board.correctionStones = fix.removed.Codes();
    ShowFixPath(board, InnermostPathId(board));
}

}  // namespace

void CIgoBoard::RotateRecord180() { TransformRecord(*this, 180, false); }
void CIgoBoard::RotateRecord90() { TransformRecord(*this, 90, false); }
void CIgoBoard::FlipRecord(bool vertical) { TransformRecord(*this, 0, vertical); }

// --- The number of handicap stones ---

void CIgoBoard::ChangeHandicapCount(int count) {
    KifuFixState& fix = KifuFix();
    CKifuSequence* main = mainSequence;
    if (fix.board != this || !main || (count != 0 && (count < 2 || count > 9))) return;
    const int firstOne = main->PositionOfNumber(1);
    const bool blackFirst = firstOne >= 0 && (main->At(firstOne).kind == KindBlack || main->At(firstOne).kind == KindPass);
    // The same count is still applied when move 1 is missing or is neither black nor a pass.
    if (count == main->handicapCount && blackFirst) return;
    CKifuSequence* stones = CreateSequence(0, 0, 1, nullptr);
    if (!stones) return;
    // A count of 0 still asks for two standard stones, because the first of them supplies the
    // point for move 1.
    const int placed = AppendStandardHandicap(*stones, count == 0 ? 2 : count, gameEntry && gameEntry->smallBoard == 1);
    // The stones after the first that are handicap stones (or passes before the first move) go.
    while (main->entryCount >= 2) {
        const KifuEntry& second = main->At(1);
        if (!((second.kind == KindBlack || second.kind == KindPass) && second.moveNumber <= 1)) break;
        // Removal brings the next entry to index 1, so the loop keeps testing the same index until
        // it meets another kind of entry or a move numbered above 1.
        main->RemoveEntry(&second);
    }
    if (placed > 0) {
        const KifuEntry& first = stones->At(0);
        // An existing move 1 keeps its entry and only changes its point.
        if (KifuEntry* one = main->FindByNumber(1)) one->x = first.x, one->y = first.y;
        else main->InsertEntry(0, first, false);
    }
    // Starts at 1 because the first stone is already in place: with four stones placed, stones 1
    // to 3 are inserted, and with a count of 0 none.
    for (int i = 1; count != 0 && i < placed; ++i) main->InsertEntry(1, stones->At(i), false);
    handicapCount = count == 0 ? 0 : placed;
    displayOffset = handicapCount > 1 ? -1 : 0;
    // The sequence gets the same values as the board, since cancelling reads them back from it and
    // closing copies its handicap count into the game entry.
    main->handicapCount = handicapCount;
    main->displayOffset = displayOffset;
    DisposeSequence(stones);
    lastMoveOfLine = main->LastNumber();
    shownMove = -1;
    fix.changed = true;
    SetPathToSequence(main);
    SetupPosition(false);
    Render();
}

// --- Deleting and inserting two moves ---

void CIgoBoard::DeleteTwoMoves() {
    KifuFixState& fix = KifuFix();
    if (fix.board != this || !mainSequence || shownMove <= 1) return;
    if (!fix.removed.HasRoom(2)) {
        // The moves taken out are drawn until the correction ends; their list has a fixed size.
        ShowMessage(LoadStringObject(StringCaption).c_str(), LoadStringObject(StringTooManyDeleted).c_str(),
                    RemovedMoveList::Capacity);
        return;
    }
    // Only the first deletion records the shown move, so a cancel after several deletions goes
    // back to the point before all of them.
    if (!fix.removing) {
        fix.removing = true;
        fix.removed.Clear();
        fix.shownBeforeRemoval = shownMove;
    }
    for (int i = 0; i < 2; ++i) {
        KifuEntry* entry = GetEntryOnPath(shownMove);
        if (!entry || !currentSequence) break;
        correctionOverlay = 1;
        // The entry is copied into the list before RemoveEntry takes it out of the sequence.
        fix.removed.Add(*entry);
        currentSequence->RemoveEntry(entry);
        --shownMove;
    }
    correctionStones = fix.removed.Codes();
    fix.changed = true;
    lastMoveOfLine = GetPathSequence(-1) ? GetPathSequence(-1)->LastNumber() : lastMoveOfLine;
    SetupPosition(branchNumbering != 0);
    Render();
}

// Changes nothing in the record; it only arms the insertion, and the stones arrive through
// InsertFixStone. With move 6 shown, the hint asks for move 7, a black stone.
void CIgoBoard::BeginInsertTwoMoves() {
    KifuFixState& fix = KifuFix();
    if (fix.board != this || shownMove <= 0) return;
    fix.inserting = true;
    correctionInsert = 1;
    fix.firstInserted = false;
    UpdateKifuFixButtons();
    ShowInsertHint(shownMove + 1);
    if (hostWindow) SetFocus(hostWindow);
    // The clicks go to the board, but the dialog with its hint stays in sight above it.
    if (fix.dialog) SetWindowPos(fix.dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CIgoBoard::InsertFixStone(int column, int row) {
    KifuFixState& fix = KifuFix();
    if (fix.board != this || !fix.inserting || !OnBoard(column, row)) return;
    // Move shownMove + 1 is black when shownMove is even.
    const uint8_t kind = shownMove % 2 ? KindWhite : KindBlack;
    if (!GetEntryOnPath(shownMove) || !currentSequence) return;
    CKifuSequence* holder = currentSequence;
    // A refused stone leaves the insertion armed, so the user can click another point.
    if (!holder->InsertEntry(shownMove, MakeKifuEntry(kind, shownMove + 1, column, row), true)) return;
    ++shownMove;
    fix.changed = true;
    lastMoveOfLine = GetPathSequence(-1) ? GetPathSequence(-1)->LastNumber() : lastMoveOfLine;
    // The first stone is written straight into its cell and drawn alone; the full rebuild waits
    // for the second. Starting at move 6, the clicks add black 7 and white 8, and move 8 is then
    // shown.
    if (!fix.firstInserted) {
        fix.firstInserted = true;
        PointCell& cell = Cell(column, row);
        cell.moveNumber = static_cast<int16_t>(shownMove);
        cell.shownNumber = -1;
        cell.stone = kind == KindBlack ? StoneBlack : StoneWhite;
        cell.marker = 0;
        cell.depth = static_cast<uint8_t>(holder->depth);
        PlaceStone(&cell, false);
        ShowInsertHint(shownMove + 1);
        return;
    }
    ShowInsertHint(0);
    // Must be cleared before UpdateKifuFixButtons, which would otherwise keep the controls
    // disabled.
    fix.inserting = false;
    fix.firstInserted = false;
    correctionInsert = 0;
    SetupPosition(branchNumbering != 0);
    Render();
    UpdateKifuFixButtons();
}
