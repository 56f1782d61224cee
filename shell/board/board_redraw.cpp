// Bringing the back buffer up to the position. The buffer remembers what it shows at each
// point; a redraw draws again only the points whose drawing changed (a capture, a step back,
// a branch entered), from the board picture, in the order the whole-board drawing uses, so the
// pixels are those of drawing everything anew. Each point's drawing stays inside its own
// square, and the squares do not overlap; where that cannot be vouched for (text labels, numbers
// too large for the stones), and whenever something every point depends on changed, the whole
// board is drawn.
#include <climits>
#include <cstddef>
#include <cstring>

#include "core/rules/go_rules.h"
#include "shell/board/band_workers.h"
#include "shell/board/igo_board_base.h"

namespace {

// What the whole-board drawing adds on a point besides the point's own content.
enum DrawnExtra : uint8_t {
    ExtraMarkedCircle = 1,  // the circle of the move marked from the record tree
    ExtraNewestNumber = 2,  // the newest move's number
    ExtraReceivedMove = 4,  // the marker of the last received correspondence move
};

constexpr int16_t NotNumbered = INT16_MIN;
constexpr int MinStoneBatch = 24;  // fewer changed points are drawn one by one
constexpr int WholeRedrawPoints = 48;

// Unpacks the whole picture into the buffer (top-down, the picture's size) in bands on several
// threads.
void UnpackPictureInBands(const PackedPicture& picture, uint32_t* buffer) {
    struct Context {
        const PackedPicture* picture;
        uint32_t* buffer;
        int bands;
    } context{&picture, buffer, BandWorkers::Shared().Bands()};
    GdiFlush();
    BandWorkers::Shared().Run(
        context.bands,
        [](void* raw, int band) {
            const Context& c = *static_cast<const Context*>(raw);
            const int height = c.picture->Height();
            c.picture->Unpack(0, height * band / c.bands, c.picture->Width(), height * (band + 1) / c.bands, c.buffer,
                              static_cast<size_t>(c.picture->Width()));
        },
        &context);
}

}  // namespace

CIgoBoardBase::DrawSettings CIgoBoardBase::CurrentDrawSettings() const {
    DrawSettings s = {};
    s.buffer = backBitmap;
    s.picture = boardPicture.Identity();
    s.stones[0] = blackStoneImage;
    s.stones[1] = whiteStoneImage;
    s.stoneSize = stoneSize;
    s.lineCount = lineCount;
    s.numberHeight = NumberFontHeight(true);
    s.recentHeight = NumberFontHeight(false);
    s.displayOffset = displayOffset;
    s.replayNumberFrom = replayNumberFrom;
    s.numberFromMove = numberFromMove;
    s.numberBaseMove = numberBaseMove;
    s.pathDepth = branchFromOne ? pathDepth : 0;  // the numbers depend on it only then
    // Branch numbering changes a number only through a display offset.
    const uint8_t branchNumbers = displayOffset != 0 ? branchNumbering : 0;
    const uint8_t switches[] = {showNumbers,     numbersOn,       branchFromOne,     branchNumbers,
                                replayRunning,   numberFromBase,  flashMode,         flashRunning,
                                stepLimitOn,     showCommentMarks, HideLastMoveMark, RecordDiagramView,
                                directDrawing,   static_cast<uint8_t>(keepSmallNumbers != 0)};
    static_assert(sizeof(switches) <= sizeof(s.switches));
    std::memcpy(s.switches, switches, sizeof(switches));
    return s;
}

bool CIgoBoardBase::DrawingSpills() const {
    // Three-digit numbers stay inside a stone while the font is under 0.4 of its size.
    if (NumberFontHeight(true) * 5 > stoneSize * 2 || stoneSize > static_cast<int>(spacingY)) return true;
    for (int x = 0; x < lineCount; ++x)
        for (int y = 0; y < lineCount; ++y) {
            const MarkCell& mark = markLayer[GridIndex(x, y)];
            if (mark.kind && mark.label >= 32) return true;  // a text label, as wide as its text
        }
    return false;
}

PointCell* CIgoBoardBase::ReceivedMoveCell() {
    if (!gameEntry) return nullptr;
    const int m = gameEntry->lastReceivedMove;
    if (gameEntry->gameType != 1 || m <= 0) return nullptr;
    // The end of the line (-1) shows the whole line, so the received move is among it.
    const int shown = shownMove <= 0 ? lastMoveOfLine : shownMove;
    if (shown < m) return nullptr;
    if (pathDepth > 0 && pathFirstMoves[0] < m) return nullptr;
    KifuEntry* e = GetEntryOnPath(m);
    PointCell* cell = e && IsStoneMove(e->kind) ? CellAt(e->x, e->y) : nullptr;
    return cell && cell->stone != StoneEmpty ? cell : nullptr;
}

void CIgoBoardBase::CollectDrawnExtras(uint8_t* extras) {
    std::memset(extras, 0, GridCells);
    if (PointCell* cell = MarkedMoveCell()) extras[GridIndex(cell->x, cell->y)] |= ExtraMarkedCircle;
    if (PointCell* cell = NewestNumberCell()) extras[GridIndex(cell->x, cell->y)] |= ExtraNewestNumber;
    if (PointCell* cell = ReceivedMoveCell()) extras[GridIndex(cell->x, cell->y)] |= ExtraReceivedMove;
}

bool CIgoBoardBase::CellChanged(int index, uint8_t extras) const {
    const DrawnCell& drawn = drawnCells[index];
    return !drawn.valid || drawn.extras != extras ||
           std::memcmp(&drawn.cell, &pointGrid[index], sizeof(PointCell)) != 0 ||
           std::memcmp(&drawn.mark, &markLayer[index], sizeof(MarkCell)) != 0;
}

void CIgoBoardBase::NoteDrawnCell(int index, uint8_t extras) {
    DrawnCell& drawn = drawnCells[index];
    drawn.cell = pointGrid[index];
    drawn.mark = markLayer[index];
    drawn.extras = extras;
    drawn.valid = 1;
}

void CIgoBoardBase::TaintCell(int column, int row) {
    if (!drawingCells && OnBoard(column, row)) drawnCells[GridIndex(column, row)].valid = 0;
}

bool CIgoBoardBase::RedrawBackBuffer() {
    if (boardPicture.Empty() || !imageDC || !EnsureBackBuffer()) return false;
    numberFromMove = NumberingStartMove();
    uint8_t extras[GridCells];
    CollectDrawnExtras(extras);
    const DrawSettings settings = CurrentDrawSettings();
    const bool spills = DrawingSpills();
    bool whole = !drawnValid || !(settings == drawnSettings) || spills;
    bool changed[GridCells] = {};
    int changedCount = 0;
    for (int x = 0; x < lineCount; ++x)
        for (int y = 0; y < lineCount; ++y) {
            const int i = GridIndex(x, y);
            changed[i] = whole || CellChanged(i, extras[i]);
            changedCount += changed[i];
        }
    // Past a few dozen points (a jump to another move, a new record) one copy of the picture and
    // one scaling of the whole window cost less than as many squares restored, invalidated and
    // scaled one by one; the pixels are the same either way.
    if (!whole && changedCount > WholeRedrawPoints) {
        whole = true;
        std::memset(changed, 1, sizeof(changed));
    }
    if (whole) {
        drawnValid = false;
        UnpackPictureInBands(boardPicture, backBits);
    }
    drawingCells = true;
    const uint8_t savedNoInvalidate = MarkDrawNoInvalidate;
    MarkDrawNoInvalidate = 1;
    const int32_t numberedBefore = lastNumberedMove;
    // Many stones are blended together on several threads once every point's content is
    // placed: a stone that is all its point shows can wait, as the squares do not overlap.
    const bool batchStones = !spills && changedCount >= MinStoneBatch;
    // The points' own content first, then what the whole board adds on them, in that order.
    for (int x = 0; x < lineCount; ++x)
        for (int y = 0; y < lineCount; ++y) {
            const int i = GridIndex(x, y);
            if (!changed[i]) continue;
            if (!whole) RestorePointBackground(x, y);
            lastNumberedMove = NotNumbered;
            PointCell* cell = &pointGrid[i];
            stoneSprites.SetDeferring(batchStones && !(cell->marker && cell->moveNumber >= numberFromMove) &&
                                      !markLayer[i].kind);
            DrawCellContent(cell, (extras[i] & ExtraNewestNumber) != 0);
            drawnCells[i].contentNumbered = static_cast<int16_t>(lastNumberedMove);
            drawnCells[i].extraNumbered = NotNumbered;
        }
    stoneSprites.SetDeferring(false);
    stoneSprites.FinishDeferred();
    for (uint8_t extra : {ExtraMarkedCircle, ExtraNewestNumber, ExtraReceivedMove})
        for (int i = 0; i < GridCells; ++i) {
            if (!changed[i] || !(extras[i] & extra)) continue;
            PointCell* cell = &pointGrid[i];
            if (extra == ExtraMarkedCircle) DrawCircleMark(cell);
            if (extra == ExtraReceivedMove) DrawReceivedMoveMarker(cell);
            if (extra == ExtraNewestNumber) {
                lastNumberedMove = NotNumbered;
                DrawStoneNumber(cell, true);
                drawnCells[i].extraNumbered = static_cast<int16_t>(lastNumberedMove);
            }
        }
    MarkDrawNoInvalidate = savedNoInvalidate;
    drawingCells = false;
    for (int i = 0; i < GridCells; ++i)
        if (changed[i]) NoteDrawnCell(i, extras[i]);
    drawnSettings = settings;
    drawnValid = true;
    // The newest numbered move as drawing everything leaves it: the last point in drawing
    // order that numbered its stone, then the newest move's own number.
    lastNumberedMove = numberedBefore;
    for (int x = 0; x < lineCount; ++x)
        for (int y = 0; y < lineCount; ++y)
            if (drawnCells[GridIndex(x, y)].contentNumbered != NotNumbered)
                lastNumberedMove = drawnCells[GridIndex(x, y)].contentNumbered;
    for (int i = 0; i < GridCells; ++i)
        if ((extras[i] & ExtraNewestNumber) && drawnCells[i].extraNumbered != NotNumbered)
            lastNumberedMove = drawnCells[i].extraNumbered;
    if (whole) {
        InvalidatePicture();
    } else {
        for (int x = 0; x < lineCount; ++x)
            for (int y = 0; y < lineCount; ++y)
                if (changed[GridIndex(x, y)]) InvalidatePoint(x, y);
    }
    return true;
}
