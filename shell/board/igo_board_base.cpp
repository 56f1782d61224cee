// The board's life cycle, its images, back buffer and geometry, and the base bodies of the
// virtual operations.
#include "shell/board/igo_board_base.h"

#include <cmath>
#include <cstdlib>

#include "core/common/app_globals.h"
#include "resources/resource.h"
#include "shell/board/picture_loading.h"
#include "shell/board/top_down_dib.h"

uint8_t HideLastMoveMark = 0;
// While this is nonzero, InvalidateCellSquare does nothing, so neither the change record nor the
// window hears of the cell.
uint8_t MarkDrawNoInvalidate = 0;

CIgoBoardBase::CIgoBoardBase() = default;

CIgoBoardBase::~CIgoBoardBase() {
    FreeDrawingObjects();
    delete[] flashSnapshot;
    flashSnapshot = nullptr;
    // The record goes with the path (KifuPath's destructor) unless recordNotOwned is set.
}

// The bitmap can be deleted only once it is out of the DC, so the DC's original bitmap goes back
// in first. Every handle ends null, which makes a second call harmless.
void CIgoBoardBase::FreeBackBuffer() {
    shownPicture.MarkAllChanged();
    if (backDC) {
        if (backDCOriginal) SelectObject(backDC, backDCOriginal);
        DeleteDC(backDC);
    }
    // EnsureBackBuffer moves the prepared bitmap into backBitmap and nulls the source, so the two
    // never name the same bitmap and neither is deleted twice.
    for (HBITMAP bitmap : {backBitmap, preparedBackBitmap})
        if (bitmap) DeleteObject(bitmap);
    backDC = nullptr;
    backBitmap = preparedBackBitmap = nullptr;
    // This points into the bitmap's own memory, which has just gone with it.
    backBits = nullptr;
    backDCOriginal = nullptr;
}

// Each handle is nulled after release, so the destructor can run this again after an earlier call.
void CIgoBoardBase::FreeDrawingObjects() {
    FreeBackBuffer();
    if (fadeDC) DeleteDC(fadeDC);
    fadeDC = nullptr;
    if (imageDC) {
        // Whichever image was selected last must leave the DC before the loop below deletes it.
        if (imageDCOriginal) SelectObject(imageDC, imageDCOriginal);
        DeleteDC(imageDC);
    }
    imageDC = nullptr;
    imageDCOriginal = nullptr;
    boardPicture.Clear();
    for (HBITMAP* image : {&whiteStoneImage, &blackStoneImage, &image171, &image172, &image181, &image158, &image160,
                           &image161}) {
        if (*image) DeleteObject(*image);
        *image = nullptr;
    }
    for (HFONT* font : {&numberFont, &letterFont, &labelFont}) {
        if (*font) DeleteObject(*font);
        *font = nullptr;
    }
    stoneSprites.Clear();
    numberTextHeight = 0;
    if (markPen) DeleteObject(markPen);
    markPen = nullptr;
}

// --- Virtual operations: the window classes give them content ---

void CIgoBoardBase::StepForward() {}
void CIgoBoardBase::RefreshCommandButton(int, int) {}
void CIgoBoardBase::OnReplayStopped() {}
void CIgoBoardBase::OnReplayPaused() {}
void CIgoBoardBase::SetStatusText(const wchar_t*, ...) {}
void CIgoBoardBase::ShowTurn(int) {}
void CIgoBoardBase::ShowCaptures(int, int) {}
void CIgoBoardBase::ShowHeldPanelTexts() {}
void CIgoBoardBase::SelectEntry(KifuEntry*, bool) {}
void CIgoBoardBase::EnterFlashMode(int32_t) {}
void CIgoBoardBase::LeaveFlashMode(int32_t) {}
void CIgoBoardBase::Render() {}
bool CIgoBoardBase::IsFreeHandicap(int) { return false; }
void CIgoBoardBase::ShowWarning(const wchar_t*, ...) {}

// Either of the two low bits of linkFlags chooses the variations marker: 0x02 gives it, 0x04 does
// not. A null entry gets the plain marker.
uint8_t CIgoBoardBase::LastMoveMarkerKind(const KifuEntry* entry) {
    return entry && (entry->linkFlags & 0x03) ? MarkKindLastMoveVariations : MarkKindLastMove;
}

// --- Images and geometry ---

void CIgoBoardBase::SelectImage(HBITMAP image) {
    // Selecting a bitmap costs several microseconds even when it is selected already, and a
    // board of stones asks for the same stone image hundreds of times.
    if (image && GetCurrentObject(imageDC, OBJ_BITMAP) == image) return;
    HGDIOBJ old = SelectObject(imageDC, image);
    // Only the first successful selection returns the bitmap the DC was created with; later ones
    // return one of our images. That first one is kept for deselecting before a delete.
    if (!imageDCOriginal) imageDCOriginal = old;
}

// Puts the DC's first bitmap back, so that no image stays selected. imageDCOriginal is kept, as
// the next SelectImage and release need it again.
void CIgoBoardBase::ReleaseImage() {
    if (imageDC && imageDCOriginal) SelectObject(imageDC, imageDCOriginal);
}

int CIgoBoardBase::BoardPictureId(bool smallBoard, int pictureStyle) {
    const bool large = pictureStyle != 0;
    return smallBoard ? (large ? IDB_BOARD13_LARGE : IDB_BOARD13) : (large ? IDB_BOARD19_LARGE : IDB_BOARD19);
}

// Passes false for the small board, so only the 19-line picture is ever decoded ahead.
void CIgoBoardBase::StartBoardPictureDecode(int pictureStyle) {
    StartOpaquePngDecode(BoardPictureId(false, pictureStyle));
}

void CIgoBoardBase::DiscardBoardPictureDecode() { DiscardOpaquePngDecode(); }

// Can be called repeatedly: the picture, stones and fonts are replaced only when size or style
// changes, while the geometry is worked out anew each time. False means that the DC, the picture
// or a stone could not be had.
bool CIgoBoardBase::LoadBoardImages(bool smallBoard, int pictureStyle) {
    const bool large = pictureStyle != 0;
    const int style = large ? 1 : 0;
    if (!imageDC) {
        imageDC = CreateCompatibleDC(nullptr);
        if (!imageDC) return false;
    }
    // A change of size or style replaces the picture, the stones, the fonts and the buffer.
    if (boardPicture.Empty() || loadedIs13x13 != (smallBoard ? 1 : 0) || loadedPictureStyle != style) {
        if (imageDCOriginal) SelectObject(imageDC, imageDCOriginal);
        boardPicture.Clear();
        for (HBITMAP* image : {&whiteStoneImage, &blackStoneImage}) {
            if (*image) DeleteObject(*image);
            *image = nullptr;
        }
        for (HFONT* font : {&numberFont, &letterFont, &labelFont}) {
            if (*font) DeleteObject(*font);
            *font = nullptr;
        }
        // The old buffer has the old picture's size. This must come before the next line, because
        // it also deletes and nulls preparedBackBitmap, which that line may fill.
        FreeBackBuffer();
        boardPicture = TakePackedPngResource(BoardPictureId(smallBoard, pictureStyle), &preparedBackBitmap);
        if (boardPicture.Empty()) return false;
        // Recorded only once the picture is there. After a failure boardPicture stays empty, and
        // that alone makes the next call try again.
        loadedIs13x13 = smallBoard ? 1 : 0;
        loadedPictureStyle = style;
        pictureScale = large ? 1.733f : 1.0f;
    }
    backWidth = boardPicture.Width();
    backHeight = boardPicture.Height();
    originX = large ? 41 : 23;
    originY = large ? 41 : 26;
    // These are the gaps between lines, one fewer than the lines. For example, a picture 586
    // pixels wide with originX 23 and 18 gaps gives a spacing of (586 - 46) / 18 = 30.
    const int lines = smallBoard ? 12 : 18;
    spacingX = static_cast<float>(backWidth - 2 * originX) / static_cast<float>(lines);
    spacingY = static_cast<float>(backHeight - 2 * originY) / static_cast<float>(lines);
    // These images do not depend on size or style, so a change of picture leaves them loaded.
    if (!image171) {
        image171 = LoadPngResource(imageDC, IDPNG_LAST_MOVE);
        image172 = LoadPngResource(imageDC, IDPNG_LAST_MOVE_VARIATIONS);
        image181 = LoadPngResource(imageDC, IDPNG_RECEIVED_MOVE);
        image158 = LoadPngResource(imageDC, IDPNG_PRINT_STAR_POINT);
        image161 = LoadPngResource(imageDC, IDPNG_PRINT_STONE_WHITE);
        image160 = LoadPngResource(imageDC, IDPNG_PRINT_STONE_BLACK);
        BITMAP m = {};
        if (image171 && GetObjectW(image171, sizeof(m), &m)) image171Width = m.bmWidth;
        if (image181 && GetObjectW(image181, sizeof(m), &m)) {
            image181Width = m.bmWidth;
            image181Height = m.bmHeight;
        }
    }
    if (!whiteStoneImage) {
        // Both stones or neither: a stone loaded beside one that failed would be lost at the
        // next attempt.
        HBITMAP white = LoadPngResource(imageDC, large ? IDPNG_STONE_WHITE_LARGE : IDPNG_STONE_WHITE);
        HBITMAP black = LoadPngResource(imageDC, large ? IDPNG_STONE_BLACK_LARGE : IDPNG_STONE_BLACK);
        if (!white || !black) {
            if (white) DeleteObject(white);
            if (black) DeleteObject(black);
            return false;
        }
        whiteStoneImage = white;
        blackStoneImage = black;
    }
    BITMAP stone = {};
    GetObjectW(whiteStoneImage, sizeof(stone), &stone);
    stoneSourceSize = stone.bmWidth;
    stoneScale = spacingX / static_cast<float>(stoneSourceSize);
    // The stone is as wide as one horizontal gap, with the fraction dropped: a spacing of 29.6
    // gives about 29 pixels and a half of 14.
    stoneSize = static_cast<int32_t>(stoneScale * static_cast<float>(stoneSourceSize));
    stoneHalf = stoneSize / 2;
    return true;
}

// Needs backWidth and backHeight from LoadBoardImages. An existing DC means a complete buffer,
// since every failure below frees it and leaves backDC null.
bool CIgoBoardBase::EnsureBackBuffer() {
    if (backDC) return true;
    HDC screen = GetDC(nullptr);
    backDC = CreateCompatibleDC(screen);
    // The same pixel format as the picture: copying the picture in is then a plain copy.
    // A picture decoded in the background brings its buffer along, its memory already in place.
    backBitmap = preparedBackBitmap ? preparedBackBitmap : MakeTopDownDib(backWidth, backHeight);
    preparedBackBitmap = nullptr;
    ReleaseDC(nullptr, screen);
    // The new bitmap holds nothing that was drawn in the previous one.
    drawnValid = false;
    if (!backDC || !backBitmap) {
        FreeBackBuffer();
        return false;
    }
    DIBSECTION dib = {};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for another kind of bitmap the
    // size differs and backBits stays null, which the next test refuses.
    if (GetObjectW(backBitmap, sizeof(dib), &dib) == sizeof(dib)) backBits = static_cast<uint32_t*>(dib.dsBm.bmBits);
    // Drawing through backBits counts on 32-bit pixels and exactly the picture's size, and a
    // prepared bitmap was made elsewhere, so both are checked.
    if (!backBits || dib.dsBm.bmBitsPixel != 32 || dib.dsBm.bmWidth != backWidth ||
        dib.dsBm.bmHeight != backHeight) {
        FreeBackBuffer();
        return false;
    }
    backDCOriginal = SelectObject(backDC, backBitmap);
    return true;
}

void CIgoBoardBase::InvalidatePicture() {
    shownPicture.MarkAllChanged();
    if (boardWindow && pictureWindow) {
        RECT picture;
        GetWindowRect(pictureWindow, &picture);
        // GetWindowRect answers in screen coordinates, while InvalidateRect wants the board
        // window's client coordinates.
        MapWindowPoints(nullptr, boardWindow, reinterpret_cast<POINT*>(&picture), 2);
        InvalidateRect(boardWindow, &picture, FALSE);
    }
}

POINT CIgoBoardBase::PointCenter(int column, int row) const {
    // Each centre is computed from its index, so rounding does not add up across the board. With
    // spacing 29.6 and origin 23, column 3 is 88 + 23 = 111.
    return {static_cast<LONG>(static_cast<float>(column) * spacingX) + originX,
            static_cast<LONG>(static_cast<float>(row) * spacingY) + originY};
}

POINT CIgoBoardBase::HitTestPoint(int x, int y) const {
    const POINT none{-1, -1};
    if (spacingX <= 0 || spacingY <= 0) return none;
    // The division picks a candidate and the distance test below decides. With spacing 30, origin
    // 23 and stoneHalf 15, x = 110 gives column 3, centre 113, and the distance 3 is within the
    // tolerance of 14; x = 98 is 15 away and is refused.
    const int column = static_cast<int>(static_cast<float>(x) / spacingX);
    const int row = static_cast<int>(static_cast<float>(y) / spacingY);
    const POINT centre = PointCenter(column, row);
    const int tolerance = static_cast<int>(static_cast<float>(stoneHalf) * 0.95f);
    if (std::abs(x - centre.x) > tolerance || std::abs(y - centre.y) > tolerance) return none;
    // Only a pixel in the margin could name a line past the last; the tolerance refuses it on
    // the program's pictures, and this keeps every result on the board whatever the picture.
    if (column < 0 || row < 0 || column > maxIndex || row > maxIndex) return none;
    return {column, row};
}

// Takes back buffer pixels. The change is recorded even when there is no window to invalidate yet.
void CIgoBoardBase::InvalidateSquare(int x, int y, int size) {
    shownPicture.MarkChanged({x, y, x + size, y + size});
    if (!boardWindow || !pictureWindow || backWidth <= 0) return;
    RECT board, picture;
    GetWindowRect(boardWindow, &board);
    GetWindowRect(pictureWindow, &picture);
    const float scaleX = static_cast<float>(picture.right - picture.left) / static_cast<float>(backWidth);
    const float scaleY = static_cast<float>(picture.bottom - picture.top) / static_cast<float>(backHeight);
    // Every window pixel the square's pixels reach through the smoothing stretch: the square's
    // scaled edges rounded outwards, and one more pixel each side for the filter's reach.
    RECT r;
    // For example, at scale 1.5 a square with x = 10 and size 30 covers 15 to 60, and becomes 14
    // to 61.
    r.left = static_cast<LONG>(std::floor(static_cast<float>(x) * scaleX)) - 1;
    r.top = static_cast<LONG>(std::floor(static_cast<float>(y) * scaleY)) - 1;
    r.right = static_cast<LONG>(std::ceil(static_cast<float>(x + size) * scaleX)) + 1;
    r.bottom = static_cast<LONG>(std::ceil(static_cast<float>(y + size) * scaleY)) + 1;
    OffsetRect(&r, picture.left - board.left, picture.top - board.top);
    InvalidateRect(boardWindow, &r, FALSE);
}

void CIgoBoardBase::InvalidatePoint(int column, int row) {
    const POINT c = PointCenter(column, row);
    // With an odd size the extra pixel falls right and below: size 29 and half 14 cover c - 14 to
    // c + 14.
    InvalidateSquare(c.x - stoneHalf, c.y - stoneHalf, stoneSize);
}

void CIgoBoardBase::InvalidateCellSquare(const PointCell* cell) {
    if (!MarkDrawNoInvalidate) InvalidatePoint(cell->x, cell->y);
}

// Leaves the point empty, both in the picture and in its cell, and marks it for repainting. A null
// cell is passed over, and the result is true either way.
bool CIgoBoardBase::RedrawPoint(int column, int row) {
    PointCell* cell = CellAt(column, row);
    if (!cell) return true;
    RestorePointBackground(column, row);
    cell->stone = StoneEmpty;
    cell->captured = 0;
    InvalidatePoint(column, row);
    return true;
}
