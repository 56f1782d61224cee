// The layout of a board's windows inside its host: the board window, the picture fitted to
// the space with its aspect, the panels and button boxes right of it, the status bar; and the
// timer that grows a host window made smaller than the minimum.
#include <algorithm>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "shell/app/app_dialogs.h"
#include "shell/board/igo_board.h"
#include "shell/panels/status_notices.h"

namespace {

// Fits a board's child windows to the client area of their host, or starts a one-second timer
// instead when that area is too small. The steps of LayoutWindows depend on their order: the size
// check comes first, then the picture is sized, the panels are placed from the rectangle the
// picture really got, and the status bar and repaint come last. LayoutBusy is 1 from the passed
// check to the last step. The timer callback grows the host by what is missing.
constexpr int SbSetParts = WM_USER + 4;
constexpr int BookPanelWidth = 307;

HWND HostOfMainBoard() { return MainBoard ? MainBoard->hostWindow : MainWindow; }

RECT ChildRectIn(HWND child, HWND parent) {
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

void CIgoBoard::LayoutWindows(UINT sizeType, LPARAM) {
    int w = 0, h = 0;
    if (!BeginLayout(sizeType, &w, &h)) return;
    const RECT placed = FitPicture(w, h, 0, false);
    PlacePanels(placed.right, placed.bottom - placed.top, placed.top, w, h, 0);
    FinishLayout(w);
}

bool CIgoBoard::BeginLayout(UINT sizeType, int* clientW, int* clientH) {
    if (!hostWindow || !boardWindow) return false;
    DestroyAlarmMark(true);
    RECT client = {};
    GetClientRect(hostWindow, &client);
    const int w = client.right, h = client.bottom;
    MinimumClientWidth = LayoutMinimumClientWidth(functionMode == ModeBook ? LayoutMinimumBookWidth : LayoutMinimumWidth);
    MinimumClientHeight = std::max(MinimumClientHeight, static_cast<int>(LayoutMinimumHeight));
    UINT_PTR& timer = isMainBoard ? MinSizeTimer : ReviewMinSizeTimer;
    if (w < MinimumClientWidth || h < MinimumClientHeight) {
        // Without a window SetTimer makes a new timer at each call, so the old one is killed
        // first. The wait thus restarts with every undersized layout. The two outputs stay
        // unwritten on this path.
        if (timer) KillTimer(nullptr, timer);
        timer = SetTimer(nullptr, 0, 1000, MinSizeTimerProc);
        return false;
    }
    if (timer) KillTimer(nullptr, timer);
    timer = 0;
    // A maximized rectangle is not stored, so the settings keep the last normal place and size.
    if (sizeType != SIZE_MAXIMIZED) {
        RECT r = {};
        GetWindowRect(hostWindow, &r);
        (isMainBoard ? Settings.mainWindowRect : Settings.reviewWindowRect) =
            WindowRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    LayoutBusy = 1;
    *clientW = w;
    *clientH = h;
    return true;
}

RECT CIgoBoard::FitPicture(int w, int h, int reserveBelow, bool forceMove) {
    SetWindowPos(boardWindow, nullptr, 0, 0, w, h - StatusBarHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The space for the picture, fitted to its aspect.
    const bool hide = Settings.hideCoordinates != 0;
    int spaceW = w - MainPictureOffset[2];
    if (functionMode == ModeBook) spaceW -= BookPanelWidth - (subBarWidth + 12);
    int spaceH = h - StatusBarHeight - MainPictureOffset[3] - reserveBelow;
    if (hide) {
        spaceW += rowLabelRect[2];
        spaceH += columnLabelRect[3];
    }
    int pictureW = spaceW, pictureH = spaceH;
    // BoardAspect is height over width. With 1.25, a space of 400 x 700 (ratio 1.75) gives a
    // picture of 400 x 500, and one of 800 x 700 (0.875) gives 560 x 700. A width of zero or less
    // must not reach the division.
    if (spaceW > 0 && BoardAspect <= static_cast<float>(spaceH) / static_cast<float>(spaceW))
        pictureH = static_cast<int>(static_cast<float>(spaceW) * BoardAspect);
    else
        pictureW = static_cast<int>(static_cast<float>(spaceH) / BoardAspect);
    const RECT current = ChildRectIn(pictureWindow, boardWindow);
    // The picture's present place tells whether it was last laid out with or without the label
    // strips. It moves only when that differs from the setting, or when forced while the labels
    // are hidden; otherwise px and py are ignored.
    const bool leftOfStrip = current.left < rowLabelRect[2];
    const bool move = hide ? (!leftOfStrip || forceMove) : leftOfStrip;
    const int px = hide ? rowLabelRect[0] : pictureOffset[0];
    const int py = hide ? columnLabelRect[1] : pictureOffset[1];
    SetWindowPos(pictureWindow, nullptr, px, py, pictureW, pictureH,
                 SWP_NOZORDER | SWP_NOACTIVATE | (move ? 0 : SWP_NOMOVE));
    boardDisplayWidth = pictureW;
    boardDisplayHeight = pictureH;
    return ChildRectIn(pictureWindow, boardWindow);
}

void CIgoBoard::FinishLayout(int w) {
    if (statusBar) {
        SendMessageW(statusBar, WM_SIZE, 0, 0);
        int parts[2] = {w * 66 / 100, -1};
        SendMessageW(statusBar, SbSetParts, 2, reinterpret_cast<LPARAM>(parts));
    }
    InvalidateRect(boardWindow, nullptr, TRUE);
    LayoutBusy = 0;
}

RECT CIgoBoard::PlacePanels(int right, int pictureH, int pictureY, int clientW, int clientH, int extraHeight) {
    const int panelW = functionMode == ModeBook ? BookPanelWidth : subBarWidth + 12;
    const int x = right + 6;
    // With clientW 1200, mainBarWidth 100, right 800 and subBarWidth 200 the column is 300 - 12 =
    // 288 wide from x 806, so the main box starts at 1094 and ends 6 short of the edge.
    const int width = std::max(clientW - mainBarWidth - right, panelW) - 12;
    int height = pictureH + pictureY + extraHeight - subBarHeight;
    if (Settings.hideCoordinates) height -= columnLabelRect[3];
    height = std::max(height, clientH - subBarHeight - StatusBarHeight - 50);
    constexpr UINT Keep = SWP_NOZORDER | SWP_NOACTIVATE;
    if (sidePanel) SetWindowPos(sidePanel, nullptr, x, subBarHeight, width, height, Keep);
    for (HWND panel : {countPanel, freeHandicapPanel})
        if (panel) SetWindowPos(panel, nullptr, x, subBarHeight, 0, 0, Keep | SWP_NOSIZE);
    if (subButtonBox) SetWindowPos(subButtonBox, nullptr, x, 4, 0, 0, Keep | SWP_NOSIZE);
    // The main box stands right of the panel column, which is at least as wide as the sub box.
    if (mainButtonBox) SetWindowPos(mainButtonBox, nullptr, x + width, 4, 0, 0, Keep | SWP_NOSIZE);
    // The last two fields hold width and height, not the right and bottom edges.
    return RECT{x, subBarHeight, width, height};
}

void CALLBACK MinSizeTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    // The timer that fired is always killed, so that a pending timer of the other window cannot
    // be left running with its id forgotten.
    KillTimer(nullptr, id);
    const bool review = ReviewMinSizeTimer && ReviewWindow;
    HWND target = review ? ReviewWindow : HostOfMainBoard();
    for (UINT_PTR other : {MinSizeTimer, ReviewMinSizeTimer})
        if (other && other != id) KillTimer(nullptr, other);
    MinSizeTimer = ReviewMinSizeTimer = 0;
    DestroyAlarmMark(true);
    if (!target) return;
    RECT client = {}, frame = {};
    GetClientRect(target, &client);
    GetWindowRect(target, &frame);
    // Only the missing part is added: a client 700 wide with a minimum of 800 widens the frame by
    // 100. A side that is large enough stays as it is.
    const int growW = std::max(0, static_cast<int>(MinimumClientWidth - client.right));
    const int growH = std::max(0, static_cast<int>(MinimumClientHeight - client.bottom));
    LayoutBusy = 0;
    SetWindowPos(target, nullptr, 0, 0, frame.right - frame.left + growW, frame.bottom - frame.top + growH,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
