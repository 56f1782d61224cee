// The marks of the two layers: the point markers of the cells and the mark layer's marks,
// with the recent numbers, the variation hints and the received-move marker.
#include <string>

#include "core/common/handle_guards.h"
#include "core/rules/go_rules.h"
#include "core/storage/settings_record.h"
#include "shell/board/igo_board_base.h"

// Paints the marks of single points into backDC and decides which points carry one. A point has
// two sources: the marker in its grid cell, which holds temporary signs plus a comment bit, and
// the kind in the mark layer. DrawPointMark picks one of them and hands it to the drawing method
// for that shape, while the methods further down set or clear markers as the shown move changes
// and then draw through it. MarkDrawNoInvalidate is shared state, so the methods that set it put
// the former value back. Drawing methods taint the cell first, even when they then draw nothing.
void CIgoBoardBase::DrawLayerMark(PointCell* cell, bool noInvalidate) {
    const uint8_t marker = cell->marker;
    // With the marker at zero DrawPointMark falls back to the mark layer and leaves out the
    // comment dot. The marker must be restored afterwards, as it is the cell's real state.
    cell->marker = 0;
    DrawPointMark(cell, noInvalidate);
    cell->marker = marker;
}

void CIgoBoardBase::DrawPointMark(PointCell* cell, bool noInvalidate) {
    TaintCell(cell->x, cell->y);
    if (!backDC) return;
    const uint8_t savedNoInvalidate = MarkDrawNoInvalidate;
    MarkDrawNoInvalidate = noInvalidate ? 1 : 0;
    const MarkCell& mark = MarkAt(cell);
    uint8_t kind = mark.kind;
    // A marker wins over the layer's mark, but the comment bit alone does not count as one, so a
    // commented point still shows its layer mark.
    if (cell->marker & ~MarkerCommentBit) kind = cell->marker;
    // A kind with the departure bit draws nothing once its point is empty. On a stone the bit is
    // masked off and the low six bits choose the shape.
    const bool departureOnEmpty = (kind & MarkKindDepartureBit) && cell->stone == StoneEmpty;
    switch (departureOnEmpty ? 0 : kind & 0x3F) {
        case MarkCircle: DrawCircleMark(cell); break;
        case MarkSquare: DrawSquareMark(cell); break;
        case MarkTriangle: DrawTriangleMark(cell); break;
        case MarkCross: DrawCrossMark(cell); break;
        case MarkCapital: DrawLetterMark(MarkCapital, cell, mark.label); break;
        case MarkSmall: DrawLetterMark(MarkSmall, cell, mark.label); break;
        case MarkKindSmallBlackStone:
        case MarkKindSmallWhiteStone: {
            // The small stone is drawn from a copy, so the stone recorded in the grid stays as it
            // was.
            PointCell copy = *cell;
            copy.stone = (kind & 0x3F) == MarkKindSmallBlackStone ? StoneSmallBlack : StoneSmallWhite;
            DrawStone(&copy, false);
            if (!noInvalidate) InvalidatePoint(cell->x, cell->y);
            break;
        }
        case MarkKindBlackTerritory: DrawTerritoryMark(cell, true); break;
        case MarkKindWhiteTerritory: DrawTerritoryMark(cell, false); break;
        case MarkKindFalseEye: DrawFalseEyeMark(cell); break;
        case MarkKindReceivedMove: DrawReceivedMoveMarker(cell); break;
        case MarkKindLastMove: DrawLastMoveMarker(cell, false); break;
        case MarkKindLastMoveVariations: DrawLastMoveMarker(cell, true); break;
        case MarkKindHintParentBlack:
        case MarkKindHintParentWhite:
        case MarkKindHintBranchBlack:
        case MarkKindHintBranchWhite: DrawHintStone(cell, kind & 0x3F); break;
        case MarkKindRecentNumber: DrawRecentNumber(cell); break;
        case MarkKindLabelPlus: DrawLetterMark(MarkCapital, cell, mark.label); break;
        case MarkKindLabelMinus: DrawLetterMark(MarkSmall, cell, mark.label); break;
        default: break;
    }
    // Drawn after the switch, so the dot lies on top of the other mark.
    if (showCommentMarks && (cell->marker & MarkerCommentBit)) DrawCommentMark(cell);
    MarkDrawNoInvalidate = savedNoInvalidate;
}

// The red pen of the line marks: made by the first one drawn, 4 wide when that was a circle.
HPEN CIgoBoardBase::MarkPen(bool forCircle) {
    if (!markPen) markPen = CreatePen(PS_SOLID, forCircle ? 4 : 3, RGB(255, 0, 0));
    return markPen;
}

void CIgoBoardBase::DrawCircleMark(const PointCell* cell) {
    TaintCell(cell->x, cell->y);
    if (!backDC) return;
    circleMarkX = cell->x;
    circleMarkY = cell->y;
    const POINT c = PointCenter(cell->x, cell->y);
    const float r = static_cast<float>(stoneHalf) * 0.6f;
    const int left = static_cast<int>(static_cast<float>(c.x - 1) - r);
    const int top = static_cast<int>(static_cast<float>(c.y - 1) - r);
    const int right = static_cast<int>(static_cast<float>(c.x - 1) + r);
    const int bottom = static_cast<int>(static_cast<float>(c.y - 1) + r);
    SelectedObject pen(backDC, MarkPen(true));
    // Equal start and end points make Arc draw the whole ellipse. With stoneHalf 20 and a centre
    // at x 100 it runs from 87 to 111.
    Arc(backDC, left, top, right, bottom, c.x - 1, top, c.x - 1, top);
    InvalidateCellSquare(cell);
}

namespace {

struct MarkBox {
    int left, top, right, bottom;
};

// The right and bottom edges are measured from the already truncated left and top, so boxes of the
// same d keep the same side wherever the point lies. For d 7.5 and a centre at x 100, left is 91
// and right is 106.
MarkBox BoxAround(POINT c, float d) {
    MarkBox b;
    b.left = static_cast<int>(static_cast<float>(c.x - 1) - d);
    b.top = static_cast<int>(static_cast<float>(c.y - 1) - d);
    b.right = static_cast<int>(static_cast<float>(b.left) + 2 * d);
    b.bottom = static_cast<int>(static_cast<float>(b.top) + 2 * d);
    return b;
}

}  // namespace

void CIgoBoardBase::DrawSquareMark(const PointCell* cell) {
    TaintCell(cell->x, cell->y);
    if (!backDC) return;
    const MarkBox b = BoxAround(PointCenter(cell->x, cell->y), static_cast<float>(stoneHalf) * 0.5f);
    SelectedObject pen(backDC, MarkPen(false));
    // The outline starts one pixel left of the corner and ends one pixel above it, so its two ends
    // cross there and leave no notch.
    MoveToEx(backDC, b.left - 1, b.top, nullptr);
    LineTo(backDC, b.right, b.top);
    LineTo(backDC, b.right, b.bottom);
    LineTo(backDC, b.left, b.bottom);
    LineTo(backDC, b.left, b.top - 1);
    InvalidateCellSquare(cell);
}

void CIgoBoardBase::DrawTriangleMark(const PointCell* cell) {
    TaintCell(cell->x, cell->y);
    if (!backDC) return;
    const POINT c = PointCenter(cell->x, cell->y);
    const float h = static_cast<float>(stoneHalf) * 0.5f;
    // Half the base, for an equilateral triangle of height 2h: with stoneHalf 20 the height is 20
    // and w is about 11.5, which gives a base of about 23.
    const float w = 2.0f * static_cast<float>(stoneHalf) * 0.5f / 1.732f;
    const int apexX = c.x - 2;
    const int apexY = static_cast<int>(static_cast<float>(c.y - 2) - h);
    const int baseY = static_cast<int>(static_cast<float>(c.y - 2) + h);
    SelectedObject pen(backDC, MarkPen(false));
    MoveToEx(backDC, apexX, apexY, nullptr);
    LineTo(backDC, static_cast<int>(static_cast<float>(c.x - 2) - w), baseY);
    LineTo(backDC, static_cast<int>(static_cast<float>(c.x - 2) + w), baseY);
    LineTo(backDC, apexX, apexY);
    InvalidateCellSquare(cell);
}

void CIgoBoardBase::DrawCrossMark(const PointCell* cell) {
    TaintCell(cell->x, cell->y);
    if (!backDC) return;
    const MarkBox b = BoxAround(PointCenter(cell->x, cell->y), static_cast<float>(stoneHalf) * 0.5f);
    SelectedObject pen(backDC, MarkPen(false));
    MoveToEx(backDC, b.left - 1, b.top, nullptr);
    LineTo(backDC, b.right, b.bottom);
    MoveToEx(backDC, b.right - 1, b.top, nullptr);
    LineTo(backDC, b.left, b.bottom);
    InvalidateCellSquare(cell);
}

void CIgoBoardBase::DrawSquareOutline(const PointCell* cell, float d, int width, COLORREF colour) {
    TaintCell(cell->x, cell->y);
    if (!backDC) return;
    const POINT c = PointCenter(cell->x, cell->y);
    const int left = static_cast<int>(static_cast<float>(c.x - 1) - d);
    const int top = static_cast<int>(static_cast<float>(c.y - 1) - d);
    const int side = static_cast<int>(2 * d);
    // Declared before the selection, so it is destroyed after it: GDI cannot delete a pen that is
    // still selected into a device context.
    GdiObject own(CreatePen(PS_SOLID, width, colour));
    SelectedObject pen(backDC, own.get());
    MoveToEx(backDC, left, top, nullptr);
    LineTo(backDC, left + side, top);
    LineTo(backDC, left + side, top + side);
    LineTo(backDC, left, top + side);
    LineTo(backDC, left, top);
    InvalidateCellSquare(cell);
}

void CIgoBoardBase::DrawTerritoryMark(const PointCell* cell, bool black) {
    DrawSquareOutline(cell, static_cast<float>(stoneHalf) * 0.3f, 3, black ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

void CIgoBoardBase::DrawFalseEyeMark(const PointCell* cell) {
    DrawSquareOutline(cell, static_cast<float>(stoneHalf) * 0.4f, 3, RGB(255, 0, 0));
}

void CIgoBoardBase::DrawLastMoveMarker(const PointCell* cell, bool withVariations) {
    TaintCell(cell->x, cell->y);
    if (cell->stone == StoneEmpty || HideLastMoveMark || RecordDiagramView || stepLimitOn) return;
    const POINT c = PointCenter(cell->x, cell->y);
    // Both images are drawn at the size of image171, so the marker keeps its size when variations
    // appear. The true source size is read from the bitmap below.
    const int side = static_cast<int>(static_cast<float>(image171Width) * pictureScale);
    HBITMAP image = withVariations ? image172 : image171;
    BITMAP bm = {};
    if (!image || !GetObjectW(image, sizeof(bm), &bm)) return;
    BlendImage(image, c.x - side / 2, c.y - side / 2, side, side, bm.bmWidth, bm.bmHeight, 192);
    InvalidateCellSquare(cell);
}

void CIgoBoardBase::DrawReceivedMoveMarker(const PointCell* cell) {
    TaintCell(cell->x, cell->y);
    if (cell->stone == StoneEmpty || !image181) return;
    const POINT c = PointCenter(cell->x, cell->y);
    // The image starts at the corner of the stone's square and is not centred by its own size, so
    // its place depends on stoneHalf alone.
    BlendImage(image181, c.x - stoneHalf, c.y - stoneHalf, static_cast<int>(static_cast<float>(image181Width) * pictureScale),
               static_cast<int>(static_cast<float>(image181Height) * pictureScale), image181Width, image181Height, 192);
    InvalidateCellSquare(cell);
}

void CIgoBoardBase::DrawCommentMark(const PointCell* cell) {
    TaintCell(cell->x, cell->y);
    if (!backDC) return;
    const POINT c = PointCenter(cell->x, cell->y);
    const float r = static_cast<float>(stoneHalf) * 0.175f;
    // The dot sits up and to the right of the centre. With stoneHalf 20, r is 3.5 and the circle
    // spans 7 to 14 pixels right and as far up; the pen of 6 nearly fills it.
    const int left = static_cast<int>(static_cast<float>(c.x) + 2 * r);
    const int top = static_cast<int>(static_cast<float>(c.y) - 4 * r);
    const int right = static_cast<int>(static_cast<float>(c.x) + 4 * r);
    const int bottom = static_cast<int>(static_cast<float>(c.y) - 2 * r);
    GdiObject own(CreatePen(PS_SOLID, 6, RGB(255, 255, 0)));
    SelectedObject pen(backDC, own.get());
    Arc(backDC, left, top, right, bottom, left, top, left, top);
    InvalidateCellSquare(cell);
}

void CIgoBoardBase::DrawHintStone(const PointCell* cell, int kind) {
    TaintCell(cell->x, cell->y);
    const bool black = kind == MarkKindHintParentBlack || kind == MarkKindHintBranchBlack;
    const bool parent = kind == MarkKindHintParentBlack || kind == MarkKindHintParentWhite;
    // A parent hint is half as wide as a stone and a branch hint two fifths: for stoneSize 40 that
    // is 20 and 16 pixels, so the two can be told apart.
    const int half = parent ? static_cast<int>(static_cast<float>(stoneSize) * 0.25f) : stoneSize / 5;
    const int source = std::min(stoneSize, stoneSourceSize);
    const POINT c = PointCenter(cell->x, cell->y);
    BlendImage(black ? blackStoneImage : whiteStoneImage, c.x - half, c.y - half, 2 * half, 2 * half, source, source,
               parent ? 255 : 224);
    InvalidateCellSquare(cell);
}

void CIgoBoardBase::DrawLetterMark(int kind, const PointCell* cell, uint8_t label) {
    TaintCell(cell->x, cell->y);
    if (!backDC) return;
    wchar_t text[64] = {};
    // Labels 0 to 25 are single letters, so 3 is D or d, and 26 to 31 draw nothing. Higher values
    // name a row of the label table, counted from 0x40: 0x42 is row 2, and values below 0x40 find
    // no row.
    if (label < 32) {
        if (label >= 26) return;
        text[0] = static_cast<wchar_t>((kind == MarkCapital ? L'A' : L'a') + label);
    } else {
        // A text label: its row in the innermost sequence's table, else in a parent's.
        const int index = label - 0x40;
        const LabelRecord* row = nullptr;
        const CKifuSequence* holder = nullptr;
        // The search goes outwards and stops at the first sequence that has the row, so an inner
        // table hides the same row of its parents. The holder is kept because textIndex belongs to
        // that sequence's own texts.
        for (const CKifuSequence* s = GetPathSequence(pathDepth); s && !row; s = s->parent) {
            if (index >= 0 && index < s->labelCount && index < MaxLabels) {
                row = &s->labels[index];
                holder = s;
            }
        }
        if (!row) return;
        const wchar_t* stored = holder->GetText(row->textIndex);
        if (!stored || !*stored) stored = L"?";
        // At most 63 characters are copied into the zeroed buffer, so the last one stays the
        // terminator.
        wcsncpy(text, stored, 63);
    }
    // A table text of one character is treated as a letter too: it gets the large font and turns
    // white on a black stone.
    const bool single = text[1] == 0;
    HFONT font;
    if (!single && kind == MarkSmall) {
        if (!labelFont) labelFont = MakeFont(static_cast<int>(24 * pictureScale));
        font = labelFont;
    } else {
        if (!letterFont) letterFont = MakeFont(static_cast<int>(32 * pictureScale));
        font = letterFont;
    }
    SIZE extent = {};
    {
        SelectedObject selected(backDC, font);
        GetTextExtentPoint32W(backDC, text, static_cast<int>(wcslen(text)), &extent);
    }
    const POINT c = PointCenter(cell->x, cell->y);
    RECT box;
    box.left = c.x - stoneHalf;
    box.right = box.left + stoneSize;
    box.top = c.y - extent.cy / 2 - 2;
    box.bottom = box.top + extent.cy;
    const bool onBlack = cell->stone == StoneBlack || cell->stone == StoneSmallBlack;
    const COLORREF colour = single && onBlack ? RGB(255, 255, 255) : RGB(0, 0, 0);
    if (!single) DrawBoardText(text, box, colour, font, OPAQUE, CLR_INVALID);
    else if (cell->stone == StoneEmpty) DrawBoardText(text, box, colour, font, OPAQUE, RGB(255, 200, 100));
    else DrawBoardText(text, box, colour, font, TRANSPARENT, CLR_INVALID);
    InvalidateCellSquare(cell);
}

void CIgoBoardBase::DrawRecentNumber(const PointCell* cell) {
    TaintCell(cell->x, cell->y);
    if (cell->stone == StoneEmpty || !backDC) return;
    // A positive shownNumber replaces the move number before the offset is added: move 57 with an
    // offset of -50 shows 7. The result can be zero or negative, and is then drawn as plain text
    // below.
    const int number = (cell->shownNumber > 0 ? cell->shownNumber : cell->moveNumber) + displayOffset;
    wchar_t text[16];
    wsprintfW(text, L"%d", number);
    EnsureNumberFont(NumberFontHeight(false));
    SIZE extent = {};
    {
        SelectedObject selected(backDC, numberFont);
        // Only the height is used, so measuring one character is enough.
        GetTextExtentPoint32W(backDC, text, 1, &extent);
    }
    const POINT c = PointCenter(cell->x, cell->y);
    const RECT box{c.x - stoneHalf, c.y - extent.cy / 2 - 2, c.x - stoneHalf + stoneSize, c.y - extent.cy / 2 - 2 + extent.cy};
    if (number > 0) DrawNumberText(number, box, cell->stone == StoneBlack ? RGB(255, 255, 255) : RGB(0, 0, 0));
    else DrawBoardText(text, box, cell->stone == StoneBlack ? RGB(255, 255, 255) : RGB(0, 0, 0), numberFont,
                       TRANSPARENT, CLR_INVALID);
    InvalidateCellSquare(cell);
}

// The order matters: the background wipes the old picture, the stone covers it, and the marks go
// on top. Apart from labels, a marker without the comment bit is not drawn here, so callers must
// draw it themselves.
void CIgoBoardBase::RedrawStoneCell(PointCell* cell, bool drawNumber) {
    RestorePointBackground(cell->x, cell->y);
    DrawStone(cell, drawNumber);
    if (cell->marker & MarkerCommentBit) DrawPointMark(cell, false);
    if (IsLabelPoint(cell)) DrawLayerMark(cell, false);
    InvalidatePoint(cell->x, cell->y);
}

void CIgoBoardBase::RedrawMarkedPoints() {
    for (int x = 0; x < lineCount; ++x) {
        for (int y = 0; y < lineCount; ++y) {
            PointCell* cell = &pointGrid[GridIndex(x, y)];
            MarkCell& mark = markLayer[GridIndex(x, y)];
            const bool label = mark.kind == MarkKindLabelPlus || mark.kind == MarkKindLabelMinus;
            // Labels stay in the layer. A label point is redrawn only when a temporary marker was
            // lying over it, while other layer marks are deleted. Comment bits survive in both
            // cases.
            if (label && cell->marker == 0) continue;
            bool cleared = false;
            if (mark.kind && !label) {
                mark = {};
                cleared = true;
            }
            if (cell->marker & ~MarkerCommentBit) {
                cell->marker &= MarkerCommentBit;
                cleared = true;
            }
            if (!cleared) continue;
            if (cell->stone == StoneEmpty) RedrawPoint(x, y);
            else RedrawStoneCell(cell, numbersOn && !label);
        }
    }
}

void CIgoBoardBase::ClearNumberMarker() {
    if (numbersOn || lastNumberedMove < 1 || lastNumberedMove > lastMoveOfLine) return;
    // A shownMove of zero or less stands for the whole line, so only a positive one can lie before
    // the numbered move.
    if (shownMove > 0 && lastNumberedMove > shownMove) return;
    const int n = lastNumberedMove;
    KifuEntry* e = GetEntryOnPath(n);
    PointCell* cell = e && IsStoneMove(e->kind) ? CellAt(e->x, e->y) : nullptr;
    // The point may have been captured and played again since, so the cell must still carry this
    // very move. On these early returns lastNumberedMove is left unchanged.
    if (!cell || cell->moveNumber != n || !IsPlayedStone(cell->stone)) return;
    const uint8_t kind = cell->marker & ~MarkerCommentBit;
    if (kind == MarkKindLastMove || kind == MarkKindLastMoveVariations) cell->marker &= MarkerCommentBit;
    if (e->linkFlags == LinkFlagsSmallStone) cell->marker = MarkKindSmallStone;
    // Drawn again rather than placed again: the stone is already on the grid, and running
    // the capture check over it would wipe its count of captured stones.
    RedrawStoneCell(cell, false);
    if (cell->marker & ~MarkerCommentBit) DrawPointMark(cell, false);
    lastNumberedMove = 0;
}

void CIgoBoardBase::ShowRecentNumbers(bool noInvalidate) {
    // With every stone numbered ("番号を表示") the recent numbers would be drawn a second time
    // over the stones' own, a few pixels off.
    if ((numbersOn && pathDepth > 0) || showNumbers || bookPlaybackOn || recentNumberCount < 0) return;
    const int last = shownMove > 0 ? shownMove : lastMoveOfLine;
    // The last move itself gets no number: with last 50 and a count of 5, moves 45 to 49 are
    // marked. If first falls below 4, none are shown at all, as with last 8.
    const int first = last - recentNumberCount;
    if (first < 4) return;
    const uint8_t saved = MarkDrawNoInvalidate;
    MarkDrawNoInvalidate = noInvalidate ? 1 : 0;
    for (int m = first; m < last; ++m) {
        KifuEntry* e = GetEntryOnPath(m);
        if (!e || !IsStoneMove(e->kind)) continue;
        PointCell* cell = CellAt(e->x, e->y);
        if (!cell || cell->stone == StoneEmpty || cell->marker != 0) continue;
        // The marker is set even when nothing is drawn now, so a later drawing of the cell shows
        // the number.
        cell->marker = MarkKindRecentNumber;
        if (!noInvalidate) DrawRecentNumber(cell);
    }
    MarkDrawNoInvalidate = saved;
}

// A hint stone for the first move of a line, on an empty point.
void CIgoBoardBase::HintAt(const KifuEntry* first, uint8_t blackKind, int depth, bool draw) {
    if (!first || !IsStoneMove(first->kind) || hintsOff) return;
    PointCell* cell = CellAt(first->x, first->y);
    if (!cell || cell->stone != StoneEmpty) return;
    // The white kind must directly follow its black one in the enumeration. The assignment
    // replaces the whole marker, comment bit included.
    cell->marker = first->kind == KindBlack ? blackKind : static_cast<uint8_t>(blackKind + 1);
    cell->depth = static_cast<uint8_t>(depth);
    if (draw) DrawPointMark(cell, false);
}

// Hints for the children of type whose links directly follow move (numbered up to n).
void CIgoBoardBase::HintsAfterMove(CKifuSequence* sequence, const KifuEntry* move, int n, int type, bool draw) {
    const int start = sequence->PositionOf(move);
    if (start < 0) return;
    // Links stand right after the move they belong to. Marks and setup stones between them are
    // passed over, and the first other entry, or one numbered above n, ends the list.
    for (int p = start + 1; p < sequence->entryCount; ++p) {
        const KifuEntry& e = sequence->At(p);
        if (e.moveNumber > n) break;
        if (e.kind == KindMark || IsSetupStone(e.kind)) continue;
        if (e.kind != KindLink) break;
        CKifuSequence* child = sequence->ChildOfLink(e);
        if (!child || child->sequenceType != type) continue;
        HintAt(child->FirstNonPassFrom(child->firstMove), MarkKindHintBranchBlack, child->depth, draw);
    }
}

void CIgoBoardBase::ShowVariationHints(int n, bool draw) {
    if (!Settings.branchMarksOnBoard) return;
    KifuEntry* e = GetEntryOnPath(n);
    if (!e) return;
    const uint8_t savedHasBranches = currentHasBranches;
    CKifuSequence* sequence = currentSequence;
    // On the first move of a variation the parent's own move at that number is the alternative, so
    // it is the one hinted.
    if (sequence && sequence->depth > 0 && n == sequence->firstMove && sequence->parent) {
        HintAt(sequence->parent->FirstNonPassFrom(n), MarkKindHintParentBlack, sequence->depth, draw);
    }
    if (sequence && (e->linkFlags & SequenceReference)) HintsAfterMove(sequence, e, n, SequenceReference, draw);
    // Branches are alternatives to move n and therefore hang on the move before it: for n 30 their
    // links follow move 29. References hang on move n itself, and move 1 has no earlier move to
    // search.
    if (n > 1) {
        KifuEntry* before = GetLastMoveUpTo(n - 1);
        if (before && (before->linkFlags & SequenceBranch) && currentSequence)
            HintsAfterMove(currentSequence, before, n, SequenceBranch, draw);
    }
    currentHasBranches = savedHasBranches;
}

void CIgoBoardBase::ShowLastReceivedMove() {
    if (!gameEntry) return;
    const int m = gameEntry->lastReceivedMove;
    if (gameEntry->gameType != 1 || m <= 0) return;
    // The end of the line (-1) shows the whole line, so the received move is among it.
    const int shown = shownMove <= 0 ? lastMoveOfLine : shownMove;
    if (shown < m) return;
    // A variation that leaves the main line before the received move does not contain it: with m
    // 40 and a variation from move 35, move 40 on the path is a different one.
    if (pathDepth > 0 && pathFirstMoves[0] < m) return;
    KifuEntry* e = GetEntryOnPath(m);
    PointCell* cell = e && IsStoneMove(e->kind) ? CellAt(e->x, e->y) : nullptr;
    if (cell && cell->stone != StoneEmpty) DrawReceivedMoveMarker(cell);
}

void CIgoBoardBase::DrawCorrectionStones(const uint16_t* stones, int count) {
    const uint8_t saved = MarkDrawNoInvalidate;
    MarkDrawNoInvalidate = 1;
    for (int i = 0; stones && i < count; ++i) {
        // Bits 5 to 9 hold x, bits 0 to 4 hold y, and the top four bits are 1 for black: 0x106F is
        // a black stone at x 3, y 15. A null array draws nothing.
        PointCell* cell = CellAt((stones[i] >> 5) & 0x1F, stones[i] & 0x1F);
        if (!cell || cell->stone != StoneEmpty) continue;
        const bool black = (stones[i] >> 12) == 1;
        // The small stone is written into the grid and stays there after the call. A second entry
        // for the same point is therefore skipped as occupied.
        cell->stone = black ? StoneSmallBlack : StoneSmallWhite;
        cell->marker = black ? MarkKindSmallBlackStone : MarkKindSmallWhiteStone;
        DrawPointMark(cell, true);
    }
    MarkDrawNoInvalidate = saved;
}
