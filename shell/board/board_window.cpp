// The board window (dialog 129): its creation with the child windows, its procedure, the back
// buffer shown in the picture control, the coordinate strips and the board size.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/coordinate_labels.h"
#include "core/common/handle_guards.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/files/record_import_hook.h"
#include "shell/board/igo_board.h"
#include "shell/buttons/button_box.h"
#include "shell/panels/side_panel.h"

namespace {

// Compared with the time since ActivationTime on a left press: a press 150 ms after activation is
// swallowed, one at 200 ms reaches the board.
constexpr DWORD ActivationClickMs = 200;
constexpr int StringStripFontFace = 10000;

// The rectangle of child inside parent's client area.
RECT ChildRect(HWND child, HWND parent) {
    RECT r = {};
    // A missing window yields the all-zero rectangle, so callers compute zero offsets and sizes
    // instead of using a null handle.
    if (!child || !parent) return r;
    GetWindowRect(child, &r);
    // Two points starting at the RECT are its two corners, so a single call turns screen
    // coordinates into client coordinates of parent.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void DropFiles(CIgoBoard* board, HDROP drop) {
    std::vector<std::wstring> paths;
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        wchar_t path[MAX_PATH] = {};
        if (DragQueryFileW(drop, i, path, MAX_PATH)) paths.emplace_back(path);
    }
    // The names were copied above because the drop handle is invalid from here on; the import
    // below works from the copies.
    DragFinish(drop);
    if (board && !paths.empty()) ImportRecords(*board, nullptr, board->hostWindow, &paths);
}

}  // namespace

// Records where the dialog's children stand, as a base for the layout. The three child handles
// must be set before the call, since ChildRect returns zeros for a missing one. The label
// rectangles are stored as left, top, width, height.
void CIgoBoard::MeasureLayoutBase() {
    const RECT column = ChildRect(columnLabelWindow, boardWindow);
    const RECT row = ChildRect(rowLabelWindow, boardWindow);
    const RECT picture = ChildRect(pictureWindow, boardWindow);
    RECT board = {};
    GetWindowRect(boardWindow, &board);
    columnLabelRect[0] = column.left;
    columnLabelRect[1] = column.top;
    columnLabelRect[2] = column.right - column.left;
    columnLabelRect[3] = column.bottom - column.top;
    rowLabelRect[0] = row.left;
    rowLabelRect[1] = row.top;
    rowLabelRect[2] = row.right - row.left;
    rowLabelRect[3] = row.bottom - row.top;
    pictureOffset[0] = picture.left;
    pictureOffset[1] = picture.top;
    // Elements 2 and 3 are not the picture's size but what the window has beyond it: a window 800
    // wide with a picture 700 wide stores 100.
    pictureOffset[2] = (board.right - board.left) - (picture.right - picture.left);
    // The height surplus also gains 20 and loses the picture's top: window 640, picture 560 high
    // at top 30 gives 80 + 20 - 30 = 70.
    pictureOffset[3] = (board.bottom - board.top) - (picture.bottom - picture.top) + 20 - picture.top;
    // The main board always writes the shared copy; another board fills it only while its width
    // surplus is still zero.
    if (isMainBoard || !MainPictureOffset[2])
        for (int i = 0; i < 4; ++i) MainPictureOffset[i] = pictureOffset[i];
}

// Builds the window tree from the outside in: the dialog first, then the button boxes and panels
// that need it as parent, then the handles of its controls, and last the measuring and drawing
// that use those handles. Without a dialog nothing else is made.
void CreateBoardWindows(CIgoBoard* board, HWND owner) {
    if (!board) return;
    board->ownerWindow = owner;
    board->boardWindow = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(IDD_BOARD_WINDOW), owner, BoardWndProc, 0);
    if (!board->boardWindow) return;
    if (!board->toolbarWindow) SetWindowPos(board->boardWindow, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(board->boardWindow, SW_SHOWNA);
    DragAcceptFiles(board->boardWindow, TRUE);
    RECT r = {};
    CreateButtonBoxes(*board);
    if (board->mainButtonBox) {
        ShowWindow(board->mainButtonBox, SW_SHOWNA);
        GetWindowRect(board->mainButtonBox, &r);
        // The main bar's width includes 6 extra pixels; the sub bar's width below is taken as it
        // is.
        board->mainBarWidth = r.right - r.left + 6;
    }
    if (board->subButtonBox) {
        ShowWindow(board->subButtonBox, SW_SHOWNA);
        GetWindowRect(board->subButtonBox, &r);
        board->subBarWidth = r.right - r.left;
        board->subBarHeight = r.bottom - r.top;
    }
    // Both fields start with the same window. sidePanel may later name another panel, while
    // ownSidePanel keeps this one so that it can be shown again.
    board->sidePanel = board->ownSidePanel = CreateSidePanel(board->boardWindow, board->isMainBoard != 0);
    board->CreateKifuList();
    board->freeHandicapPanel = nullptr;
    board->CreatePanels();
    if (board->sidePanel) board->ShowPanelWindow(board->sidePanel);
    board->SetTurnButtonIcons();
    // These three handles must be in place before MeasureLayoutBase reads the positions of their
    // windows.
    board->pictureWindow = GetDlgItem(board->boardWindow, IDC_BOARD_PICTURE);
    board->columnLabelWindow = GetDlgItem(board->boardWindow, IDC_COLUMN_LABELS);
    board->rowLabelWindow = GetDlgItem(board->boardWindow, IDC_ROW_LABELS);
    if (Settings.gameComboEnabled) board->gameEntry = board->GetGameEntry(board->currentGameId, false);
    board->MeasureLayoutBase();
    board->Render();
    // The turn shown belongs to the move after the line's last: with 10 as the last move, that is
    // move 11.
    board->ShowTurn(board->lastMoveOfLine + 1);
    board->ShowGameInfo(board->gameEntry);
    board->UpdateKifuList();
    if (Settings.gameComboEnabled) board->library().FillGameCombo(*board);
    board->UpdateCommandStates();
}

void CIgoBoard::Render() {
    const bool small = is13x13 != 0;
    // When the images cannot be loaded, the back buffer, the aspect and the correction stones stay
    // as they were.
    if (!LoadBoardImages(small, Settings.boardPictureStyle)) return;
    // Height over width, so a buffer of 1000 by 1050 gives 1.05; the test keeps an empty buffer
    // from dividing by zero.
    if (backWidth > 0) BoardAspect = static_cast<float>(backHeight) / static_cast<float>(backWidth);
    // The record correction's removed moves go over the position (the picture is invalidated
    // already; it is painted later).
    if (RedrawBackBuffer() && correctionOverlay)
        DrawCorrectionStones(correctionStones.data(), static_cast<int>(correctionStones.size()));
}

void CIgoBoard::PaintBoardWindow(HDC dc) {
    RECT clip = {};
    // ERROR means the clip box is unknown. Both clip tests below then fail, so the buffer is not
    // marked as changed and the coordinate strips are drawn.
    const int clipKind = GetClipBox(dc, &clip);
    const RECT picture = ChildRect(pictureWindow, boardWindow);
    if (backDC && pictureWindow) {
        const int w = picture.right - picture.left, h = picture.bottom - picture.top;
        // A paint of the whole picture scales it all again: whatever asked for it may have
        // drawn into the buffer without saying where.
        if (clipKind != ERROR && clip.left <= picture.left && clip.top <= picture.top && clip.right >= picture.right &&
            clip.bottom >= picture.bottom)
            shownPicture.MarkAllChanged();
        // Update supplies a DC with the buffer already scaled to w by h, which is copied one to
        // one. When it gives none, the back buffer is stretched straight to the window.
        if (HDC shown = shownPicture.Update(backBitmap, backWidth, backHeight, w, h)) {
            BitBlt(dc, picture.left, picture.top, w, h, shown, 0, 0, SRCCOPY);
        } else {
            const int oldMode = SetStretchBltMode(dc, HALFTONE);
            POINT oldOrigin;
            // HALFTONE stretching requires the brush origin to be set after the mode. Both are put
            // back below because the DC belongs to the caller.
            SetBrushOrgEx(dc, 0, 0, &oldOrigin);
            StretchBlt(dc, picture.left, picture.top, w, h, backDC, 0, 0, backWidth, backHeight, SRCCOPY);
            SetStretchBltMode(dc, oldMode);
            SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
        }
    }
    // A step repaints a few stones: the strips lie outside the picture and need no drawing then.
    const bool insidePicture = pictureWindow && clipKind != ERROR && clip.left >= picture.left &&
                               clip.top >= picture.top && clip.right <= picture.right && clip.bottom <= picture.bottom;
    if (!insidePicture) DrawCoordinateStrips(dc);
}

// Works out text and box of each coordinate label in the board window's client pixels, taking the
// grid from the back buffer. The list is empty, and fontHeight left unwritten, when coordinates
// are hidden or there is no picture to scale to.
std::vector<StripLabel> CIgoBoard::CoordinateStripLabels(int* fontHeight) const {
    std::vector<StripLabel> labels;
    if (Settings.hideCoordinates || !pictureWindow || backWidth <= 0) return labels;
    const RECT picture = ChildRect(pictureWindow, boardWindow);
    // The scale comes from the widths alone and serves both directions.
    const float scale = static_cast<float>(picture.right - picture.left) / static_cast<float>(backWidth);
    // The font height is a third of the line spacing on screen: spacing 36 at scale 1.5 gives 18.
    int h = static_cast<int>(spacingX / 3.0f * scale);
    // Taken before the height is limited, so boxes keep following the grid: a computed height of
    // 30 gives half 15 although the font stops at 20, and 11 gives half 5 with a font of 10.
    const int half = h / 2;
    if (h < 12) h = 10;
    else if (h > 20) h = 20;
    if (fontHeight) *fontHeight = h;
    for (int i = 0; i <= maxIndex; ++i) {
        const wchar_t* label = GetColumnLabel(i);
        if (!label) break;
        const int x = picture.left + static_cast<int>(
                          static_cast<float>(static_cast<int>(static_cast<float>(i) * spacingX) + originX) * scale);
        labels.push_back({label, {x - half, columnLabelRect[1], x + half, columnLabelRect[1] + columnLabelRect[3]}, true});
    }
    for (int i = 0; i <= maxIndex; ++i) {
        const wchar_t* label = GetRowLabel(i);
        if (!label) break;
        const int y = picture.top + static_cast<int>(
                          static_cast<float>(static_cast<int>(static_cast<float>(i) * spacingY) + originY) * scale);
        const int left = rowLabelRect[0], right = rowLabelRect[0] + rowLabelRect[2];
        if (Settings.rowLabelStyle == 0 && wcslen(label) == 2) {
            // 十一 to 十九 stand as two characters stacked on the line.
            labels.push_back({std::wstring(label, 1), {left, y - h, right, y}, false});
            labels.push_back({std::wstring(label + 1, 1), {left, y, right, y + h}, false});
        } else {
            // The box reaches two pixels past half on both sides: y 100 with half 9 gives 89 to
            // 111, centred on the line.
            labels.push_back({label, {left, y - half - 2, right, y + half + 2}, false});
        }
    }
    return labels;
}

void CIgoBoard::DrawCoordinateStrips(HDC dc) {
    int h = 0;
    const std::vector<StripLabel> labels = CoordinateStripLabels(&h);
    if (labels.empty()) return;
    // The font is kept between paints and made again only when the picture's scale changes its
    // height.
    if (!stripFont || stripFontHeight != h) {
        if (stripFont) DeleteObject(stripFont);
        const std::wstring face = LoadStringObject(StringStripFontFace);
        stripFont = CreateFontW(h, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
        stripFontHeight = h;
    }
    SelectedObject selected(dc, stripFont);
    const COLORREF oldColour = SetTextColor(dc, RGB(96, 96, 96));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (const StripLabel& label : labels) {
        // DrawTextW takes a writable rectangle, so it gets a copy of the constant label's box.
        RECT box = label.box;
        DrawTextW(dc, label.text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

void CIgoBoard::ReloadBoardPicture() {
    loadedPictureStyle = -1;  // the next load takes the picture again
    Render();
    // The main board passes the reload on to the review board. The test against this keeps the
    // call from recursing into itself.
    if (isMainBoard && ReviewWindow)
        if (CIgoBoard* review = BoardFromWindow(ReviewWindow); review && review != this) review->ReloadBoardPicture();
    if (boardWindow) InvalidateRect(boardWindow, nullptr, FALSE);
}

void CIgoBoard::SetBoardSize(bool small) {
    // Must come before the two updates below, because it compares the requested size and setting
    // with the ones still in force.
    if ((is13x13 != 0) != small || hideCoordinatesCopy != Settings.hideCoordinates)
        if (hostWindow) InvalidateRect(hostWindow, nullptr, TRUE);
    SetLineCount(small ? 13 : 19);
    hideCoordinatesCopy = Settings.hideCoordinates;
    BoardMaxIndex = maxIndex;
}

// Dialog procedure: TRUE means handled, FALSE leaves the message to the dialog manager. The board
// is found through the parent window for each message and may be null, so the cases test it before
// use.
INT_PTR CALLBACK BoardWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CIgoBoard* board = message == WM_INITDIALOG ? nullptr : BoardFromWindow(GetParent(window));
    // Sign extension keeps coordinates left of or above the client area negative: 0xFFFF becomes
    // -1, not 65535.
    const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even without a board; otherwise the region would stay
        // invalid and WM_PAINT would keep coming.
        HDC dc = BeginPaint(window, &paint);
        if (board) board->PaintBoardWindow(dc);
        EndPaint(window, &paint);
        if (board && board->backDC && board == MainBoard && MainBoardFirstPaintHook) {
            void (*hook)() = MainBoardFirstPaintHook;
            // Cleared before the call, so a paint that happens inside the hook cannot start it
            // again.
            MainBoardFirstPaintHook = nullptr;
            hook();
        }
        return TRUE;
    }
    case WM_KEYDOWN:
        if (!board || (wParam != VK_LEFT && wParam != VK_RIGHT)) return FALSE;
        if (wParam == VK_LEFT) board->StepBack(false);
        else board->StepForward();
        board->UpdateCommandStates();
        return TRUE;
    case WM_COMMAND:
        // Posted rather than sent, so the command runs from the message queue after the control's
        // notification has returned.
        PostMessageW(GetParent(window), WM_COMMAND, wParam, lParam);
        return TRUE;
    case WM_LBUTTONDOWN:
        // The click that activates the program places nothing.
        if (GetTickCount() - ActivationTime < ActivationClickMs) return TRUE;
        if (board) board->OnBoardLButtonDown(x, y, static_cast<UINT>(wParam));
        return TRUE;
    case WM_LBUTTONDBLCLK:
        if (board) board->OnBoardDoubleClick(window, x, y);
        return TRUE;
    case WM_RBUTTONDOWN:
        if (board) board->OnBoardRButtonDown(window, static_cast<UINT>(wParam), lParam);
        return TRUE;
    case WM_DROPFILES:
        DropFiles(board, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case WM_SETCURSOR: {
        if (!board || LOWORD(lParam) != HTCLIENT) return FALSE;
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(window, &at);
        HCURSOR cursor = board->CursorAtPoint(at.x, at.y);
        if (!cursor) return FALSE;
        SetCursor(cursor);
        // In a dialog procedure the message result goes through DWLP_MSGRESULT; TRUE there stops
        // further cursor handling, which would replace the cursor just set.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    default:
        return FALSE;
    }
}
