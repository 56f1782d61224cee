// Stones and move numbers in the back buffer, and the whole-board drawing.
#include <string>

#include "core/common/handle_guards.h"
#include "core/common/string_table.h"
#include "core/rules/go_rules.h"
#include "shell/board/igo_board_base.h"

namespace {

constexpr int StringBoardFontFace = 10000;

}  // namespace

HFONT CIgoBoardBase::MakeFont(int height) {
    const std::wstring face = LoadStringObject(StringBoardFontFace);
    return CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// The number font's height for the height the board is shown at: a board shown small gets
// larger numbers so that they stay readable once the buffer is scaled down.
int CIgoBoardBase::NumberFontHeight(bool allowLarge) const {
    int height = boardDisplayHeight >= 580 ? 16 : 21;
    if (allowLarge && boardDisplayHeight < 400 && keepSmallNumbers == 0) height = 30;
    return static_cast<int>(static_cast<float>(height) * pictureScale);
}

void CIgoBoardBase::EnsureNumberFont(int height) {
    if (numberFont && numberFontHeight != height) {
        DeleteObject(numberFont);
        numberFont = nullptr;
    }
    numberFontHeight = height;
    if (!numberFont) {
        numberFont = MakeFont(height);
        numberTextHeight = 0;
    }
}

int CIgoBoardBase::NumberTextHeight() {
    if (!numberTextHeight && numberFont && backDC) {
        SelectedObject selected(backDC, numberFont);
        TEXTMETRICW metrics = {};
        if (GetTextMetricsW(backDC, &metrics)) numberTextHeight = metrics.tmHeight;
    }
    return numberTextHeight;
}

void CIgoBoardBase::DrawNumberText(int number, const RECT& box, COLORREF colour) {
    wchar_t text[16];
    wsprintfW(text, L"%d", number);
    DrawBoardText(text, box, colour, numberFont, TRANSPARENT, CLR_INVALID);
}

void CIgoBoardBase::BlendImage(HBITMAP image, int x, int y, int w, int h, int sourceW, int sourceH, uint8_t alpha) {
    if (!image || !backDC || w <= 0 || h <= 0) return;
    SelectImage(image);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    AlphaBlend(backDC, x, y, w, h, imageDC, 0, 0, sourceW, sourceH, blend);
}

void CIgoBoardBase::DrawBoardText(const wchar_t* text, const RECT& box, COLORREF colour, HFONT font, int bkMode,
                             COLORREF bk) {
    SelectedObject selected(backDC, font);
    const COLORREF oldColour = SetTextColor(backDC, colour);
    const int oldMode = SetBkMode(backDC, bkMode);
    const COLORREF oldBk = bkMode == OPAQUE && bk != CLR_INVALID ? SetBkColor(backDC, bk) : CLR_INVALID;
    // One line centred both ways in box, as DrawTextW with DT_CENTER | DT_VCENTER |
    // DT_SINGLELINE | DT_NOCLIP places it, but without its measuring pass: a full board draws
    // hundreds of numbers, and DrawTextW costs several times as much per call.
    TEXTMETRICW metrics = {};
    GetTextMetricsW(backDC, &metrics);
    const UINT oldAlign = SetTextAlign(backDC, TA_CENTER | TA_TOP | TA_NOUPDATECP);
    const int length = static_cast<int>(wcslen(text));
    ExtTextOutW(backDC, (box.left + box.right) / 2, box.top + (box.bottom - box.top - metrics.tmHeight) / 2, 0,
                nullptr, text, static_cast<UINT>(length), nullptr);
    SetTextAlign(backDC, oldAlign);
    if (oldBk != CLR_INVALID) SetBkColor(backDC, oldBk);
    SetBkMode(backDC, oldMode);
    SetTextColor(backDC, oldColour);
}

void CIgoBoardBase::RestorePointBackground(int column, int row) {
    if (!backBits || boardPicture.Empty()) return;
    TaintCell(column, row);
    const POINT c = PointCenter(column, row);
    GdiFlush();  // drawing still queued for the buffer comes first
    boardPicture.Unpack(c.x - stoneHalf, c.y - stoneHalf, c.x - stoneHalf + stoneSize, c.y - stoneHalf + stoneSize,
                        backBits, static_cast<size_t>(backWidth));
}

void CIgoBoardBase::DrawStone(const PointCell* cell, bool drawNumber, bool noNumber) {
    if (!backDC) return;
    TaintCell(cell->x, cell->y);
    const uint8_t stone = cell->stone;
    HBITMAP image = (stone == StoneWhite || stone == StoneSmallWhite) ? whiteStoneImage : blackStoneImage;
    const POINT c = PointCenter(cell->x, cell->y);
    bool number = drawNumber;
    if (!number && !IsLabelPoint(cell) && branchFromOne && pathDepth > 0)
        number = !branchNumbering || cell->depth == pathDepth;
    if (noNumber || flashMode || flashRunning || (stone != StoneBlack && stone != StoneWhite)) number = false;
    if (cell->marker == MarkKindSmallStone || stone == StoneSmallBlack || stone == StoneSmallWhite) {
        const int side = 3 * stoneSize / 4;
        BlendImage(image, c.x - side / 2, c.y - side / 2, side, side, stoneSourceSize, stoneSourceSize, 208);
        if (number) DrawStoneNumber(cell, false);
        return;
    }
    // The stone and its number come from one ready-made sprite when it can be had.
    int32_t shown = 0;
    SpriteText text;
    if (number && !stepLimitOn) {
        EnsureNumberFont(NumberFontHeight(true));
        shown = DisplayedNumber(cell, false);
        if (shown > 0 && NumberTextHeight()) {
            text = {numberFont, numberFontHeight, stoneSize / 2,
                    stoneHalf - 14 + (28 - numberTextHeight) / 2,
                    stone == StoneBlack ? RGB(255, 255, 255) : RGB(0, 0, 0)};
        } else {
            shown = 0;
        }
    }
    // Black and white stones alternate: selecting the image for each would cost more than the
    // blend of a ready sprite, which does not need it.
    if (directDrawing || !stoneSprites.Ready(image, stoneSize, shown, text)) SelectImage(image);
    if (!directDrawing && stoneSprites.Draw(backDC, backBitmap, imageDC, image, stoneSourceSize, stoneSize, c.x - stoneHalf, c.y - stoneHalf, shown,
                          text)) {
        if (shown > 0) lastNumberedMove = cell->moveNumber;
        return;
    }
    BlendImage(image, c.x - stoneHalf, c.y - stoneHalf, stoneSize, stoneSize, stoneSourceSize, stoneSourceSize, 255);
    if (number) DrawStoneNumber(cell, false);
}

// The number to draw on cell, or 0 for none.
int32_t CIgoBoardBase::DisplayedNumber(const PointCell* cell, bool force) const {
    int32_t number = (showNumbers || force) ? cell->moveNumber : 0;
    if (number < numberFromMove) return 0;
    if (number == 0 && cell->shownNumber <= 0) return 0;
    if (cell->shownNumber > 0) number = cell->shownNumber;
    if (replayRunning) {
        if (cell->stone == StoneSmallBlack || cell->stone == StoneSmallWhite) number -= replayNumberFrom;
        else number += displayOffset;
    } else if (branchNumbering) {
        number += displayOffset;
    } else if (displayOffset < 0) {
        // Handicap stones are all move 1: white's first move shows as 1.
        if (number <= 1) return 0;
        number += displayOffset;
    }
    if (numberFromBase) number = cell->moveNumber - numberBaseMove + displayOffset + 1;
    return number > 0 ? number : 0;
}

void CIgoBoardBase::DrawStoneNumber(const PointCell* cell, bool force) {
    if (stepLimitOn || !backDC) return;
    TaintCell(cell->x, cell->y);
    EnsureNumberFont(NumberFontHeight(true));
    const int32_t number = DisplayedNumber(cell, force);
    if (number <= 0) return;
    lastNumberedMove = cell->moveNumber;
    const POINT c = PointCenter(cell->x, cell->y);
    const RECT box{c.x - stoneHalf, c.y - 14, c.x - stoneHalf + stoneSize, c.y + 14};
    const bool onBlack = cell->stone == StoneBlack || cell->stone == StoneSmallBlack;
    // Over the red last-move marker the digits get a rim in the stone's colour: black digits
    // on red alone are hard to read, and the marker covers only part of a longer number.
    const uint8_t kind = cell->marker & ~MarkerCommentBit;
    if ((kind == MarkKindLastMove || kind == MarkKindLastMoveVariations) && !HideLastMoveMark && !RecordDiagramView) {
        const POINT around[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const POINT& d : around) {
            RECT rim = box;
            OffsetRect(&rim, d.x, d.y);
            DrawNumberText(number, rim, onBlack ? RGB(0, 0, 0) : RGB(255, 255, 255));
        }
    }
    DrawNumberText(number, box, onBlack ? RGB(255, 255, 255) : RGB(0, 0, 0));
}

void CIgoBoardBase::DrawCellContent(PointCell* cell, bool newest) {
    const bool label = IsLabelPoint(cell);
    if (cell->stone) {
        bool number = numbersOn && !label;
        if (branchFromOne && pathDepth > 0) number = cell->depth == pathDepth && !label;
        DrawStone(cell, number, newest);
    }
    if (cell->marker && cell->moveNumber >= numberFromMove) DrawPointMark(cell, true);
    if (MarkAt(cell).kind) DrawLayerMark(cell, true);
}

// The move marked from the record tree keeps a circle while a later move is shown.
PointCell* CIgoBoardBase::MarkedMoveCell() {
    if (markedMove <= 0 || markedMove >= lastMoveOfLine || !(shownMove < 1 || shownMove > markedMove) || hintsOff ||
        bookPlay)
        return nullptr;
    KifuEntry* e = GetEntryOnPath(markedMove);
    return e && IsStoneMove(e->kind) ? CellAt(e->x, e->y) : nullptr;
}

// The newest move, whose number is drawn even without "番号を表示".
PointCell* CIgoBoardBase::NewestNumberCell() {
    if (!mainSequence || mainSequence->entryCount <= handicapCount || replayRunning || recentNumberCount < 0 ||
        flashMode)
        return nullptr;
    const int n = shownMove == -1 ? lastMoveOfLine : shownMove;
    KifuEntry* e = GetEntryOnPath(n);
    if (e && e->kind == KindPass) e = GetLastMoveUpTo(n);
    PointCell* cell = e && IsStoneMove(e->kind) ? CellAt(e->x, e->y) : nullptr;
    return cell && IsPlayedStone(cell->stone) && !IsLabelPoint(cell) ? cell : nullptr;
}

void CIgoBoardBase::DrawPosition() {
    if (!backDC) return;
    const uint8_t savedNoInvalidate = MarkDrawNoInvalidate;
    PointCell* marked = MarkedMoveCell();
    PointCell* newest = NewestNumberCell();
    for (int x = 0; x < lineCount; ++x)
        for (int y = 0; y < lineCount; ++y) {
            PointCell* cell = &pointGrid[GridIndex(x, y)];
            DrawCellContent(cell, cell == newest);
        }
    MarkDrawNoInvalidate = 1;
    if (marked) DrawCircleMark(marked);
    if (newest) DrawStoneNumber(newest, true);
    MarkDrawNoInvalidate = savedNoInvalidate;
}
