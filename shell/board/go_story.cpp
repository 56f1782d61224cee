// The story board's life cycle, its registry, its panels, the switch of the special function
// modes with the main menu that goes with Go-book mode, and the operations that reach the
// Go-book, problem and search code.
#include "shell/board/go_story.h"

#include <algorithm>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/app/debug_menu.h"
#include "shell/mail/mail_compose.h"
#include "shell/panels/status_notices.h"

// Slot 0 is the main board's and slot 1 the other's. A new board overwrites the slot of its kind,
// and a destroyed one clears just the slot that still names it.
StorySlot StoryRegistry[2];
RECT PlayPanelRect = {};
// Switched off while a Go book is played and taken from the settings again when book mode ends.
extern uint8_t SaveSgfCopy;

namespace {

constexpr int GameComboId = 1161;
constexpr int FlashCommand = 32933;
constexpr int InquiryMailCommand = 32769;  // posted by the About dialog's inquiry button

// The Go-book and search panels until their own code gives them content.
INT_PTR CALLBACK StoryPanelProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

HWND MakePanel(int id, HWND parent) {
    return CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(id), parent, StoryPanelProc, 0);
}

}  // namespace

// Climbs from window through its parents, so a control deep inside a board still finds it. Empty
// slots are skipped.
CGoStory* StoryFromWindow(HWND window) {
    for (HWND w = window; w; w = GetParent(w))
        for (const StorySlot& slot : StoryRegistry)
            if (slot.board && slot.host == w) return slot.board;
    return nullptr;
}

CGoStory::CGoStory(HWND host, bool mainBoard, std::unique_ptr<BoardLibrary> library)
    : CIgoBoard(host, mainBoard, std::move(library)) {
    BoardBookState::Reset(*this);
    // Registered before the rest of the set-up, so StoryFromWindow finds the board from here on.
    StoryRegistry[mainBoard ? 0 : 1] = {host, this};
    flashTimerId = 0;
    bookStepDelay = 50;
    bookAutoPlay = Settings.bookAutoPlay != 0;
    bookContinuousPlay = Settings.bookContinuousPlay != 0;
    AllocBookIndex();
    ValidateSearchData();
}

// Tears down in order of dependence: the timer first, then book mode while its panels and state
// still exist, then the files, lists and drawing objects, and the registry slot last.
CGoStory::~CGoStory() {
    // A flash timer must not outlive its board: its slot would name a deleted board.
    StopFlashTimer();
    if (headerLoaded && !bookOpen) {
        SYSTEMTIME today;
        GetLocalTime(&today);
        // Packs the date as year, month and day in one number: 15 March 2024 becomes 0x07E8030F.
        // Later dates therefore compare greater.
        stateDate = (today.wYear << 16) | (today.wMonth << 8) | today.wDay;
    }
    // A virtual call in a destructor runs this class's version, which is the one wanted: it saves
    // the book state before the frees below.
    if (functionMode == ModeBook) OnFunctionModeChange(ModeLeaveSpecial);
    CloseBookFiles();
    FreeBookIndex();
    FreeBookList();
    // The search panel was given a pointer to this board, so it goes while the board is still
    // whole.
    searchPanel.reset();
    referBoard.reset();
    if (whiteBrush) DeleteObject(whiteBrush);
    if (textPaneFont) DeleteObject(textPaneFont);
    whiteBrush = nullptr;
    textPaneFont = nullptr;
    BoardBookState::Clear(*this);
    for (StorySlot& slot : StoryRegistry)
        if (slot.board == this) slot = {};
}

// --- Panels ---

void CGoStory::CreatePanels() {
    // The panel is a child of the board window, which must therefore exist before CreatePanels is
    // called.
    bookSidePanel = MakePanel(BookSidePanelDialog, boardWindow);
    if (bookSidePanel) {
        contentsTree = GetDlgItem(bookSidePanel, BookContentsTreeId);
        referPicture = GetDlgItem(bookSidePanel, BookReferPictureId);
        textPane = GetDlgItem(bookSidePanel, BookTextPaneId);
    }
    if (!whiteBrush) whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    InitSidePanel();
    // Only the review board searches; its search panel starts hidden.
    if (!isMainBoard) {
        searchPanelDialog = MakePanel(SearchPanelDialog, boardWindow);
        searchPanel = std::make_unique<CSearchPanel>(searchPanelDialog, this);
    }
}

void CGoStory::MoveSidePanel(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (jacketPanel && IsWindowVisible(jacketPanel)) ShowJacketPanel(true);
    if (bookSidePanel)
        SetWindowPos(bookSidePanel, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CGoStory::CreatePlayPanel() {
    // Made on first use and kept until DestroyPlayPanel; a second call just shows it.
    if (!playPanel) playPanel = MakePanel(PlayPanelDialog, boardWindow);
    if (playPanel) ShowWindow(playPanel, SW_SHOWNA);
}

void CGoStory::DestroyPlayPanel() {
    if (!playPanel) return;
    DestroyWindow(playPanel);
    playPanel = nullptr;
    PlayPanelRect = {};
    // Handed once to FitPicture by the next layout, which then clears it.
    layoutResetFlag = 1;
}

void CGoStory::ShowOnlyOwnSidePanel() {
    // Nothing is hidden and shown again when the board's own panel is already the single one on
    // view.
    if (panelWindowCount == 1 && panelWindows[0] == ownSidePanel) return;
    HideAllPanelWindows();
    // sidePanel may have named another panel, so it is set back before showing.
    sidePanel = ownSidePanel;
    if (ownSidePanel) ShowPanelWindow(ownSidePanel);
}

// --- Layout ---

void CGoStory::LayoutWindows(UINT sizeType, LPARAM) {
    int w = 0, h = 0;
    // When no layout is due, the function leaves before layoutResetFlag is cleared, and the
    // request waits for the next call.
    if (!BeginLayout(sizeType, &w, &h)) return;
    int playHeight = 0;
    if (playPanel) {
        RECT r = {};
        GetWindowRect(playPanel, &r);
        // The play panel keeps its present height and takes its width from the picture. Without
        // the panel the height stays 0 and the picture gets the room.
        playHeight = r.bottom - r.top;
    }
    const RECT picture = FitPicture(w, h, playHeight, layoutResetFlag != 0);
    layoutResetFlag = 0;
    if (playPanel) {
        const int width = picture.right - picture.left;
        SetWindowPos(playPanel, nullptr, picture.left, picture.bottom, width, playHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r{picture.left, picture.bottom, picture.right, picture.bottom + playHeight};
        // The panel was placed in board window coordinates, but PlayPanelRect is kept in the
        // host's client area.
        MapWindowPoints(boardWindow, hostWindow, reinterpret_cast<POINT*>(&r), 2);
        PlayPanelRect = r;
    }
    // The result is used as x, y, width and height: {600, 40, 200, 500} is a panel 200 wide and
    // 500 high at x 600, not one ending at x 200.
    const RECT side = PlacePanels(picture.right, picture.bottom - picture.top, picture.top, w, h, playHeight);
    MoveSidePanel(side.left, side.top, side.right, side.bottom);
    if (searchPanelDialog)
        SetWindowPos(searchPanelDialog, nullptr, side.left, side.top, side.right, side.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    FinishLayout(w);
}

// --- Function modes ---

void CGoStory::SetMainMenu(int id) {
    // lastMenuId makes repeated calls cheap and is updated only after a successful change, so a
    // failed load is tried again next time.
    if (!isMainBoard || !IsWindow(hostWindow) || lastMenuId == id) return;
    HMENU menu = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(id));
    if (!menu) return;
    RemoveDebugMenu(menu);
    HMENU old = GetMenu(hostWindow);
    SetMenu(hostWindow, menu);
    // SetMenu does not destroy the menu it replaces, so the old one is freed here, once the window
    // no longer uses it.
    if (old) DestroyMenu(old);
    lastMenuId = id;
}

// Works in two stages: first the special mode in force is left, then the new one is entered.
// Moving from book play to a search hit's book passes through both, so the old book is saved and
// closed first.
void CGoStory::OnFunctionModeChange(int32_t mode) {
    if (bookPlay && mode != ModeBook) {
        LeaveBookMode();
    } else if (searchMode) {
        searchMode = 0;
        // A book opened from a search hit keeps the engine, so the search is not released behind
        // it.
        if (mode != ModeBookFromSearch && searchPanel) searchPanel->ReleaseEngine();
        // Undoes the disabling done by EnterSearchMode.
        if (subButtonBox) EnableWindow(GetDlgItem(subButtonBox, GameComboId), TRUE);
    }
    switch (mode) {
    // Only the leaving stage is wanted; the caller decides what the board does next.
    case ModeLeaveSpecial:
        return;
    case ModeBook:
    case ModeBookFromSearch:
        EnterBookMode(mode);
        return;
    case ModeSearch:
        EnterSearchMode();
        return;
    case ModeProblems:
        HideJacketPanel();
        OnReplayStopped();
        ShowOnlyOwnSidePanel();
        ShowProblemPanel();
        return;
    default:
        ShowOnlyOwnSidePanel();
        OnReplayStopped();
        // Ordinary modes note themselves and the group here, and clear the position flag so that
        // the next search starts from the books instead of a position.
        rememberedMode = mode;
        rememberedGroup = currentGroup;
        searchPositionFlag = 0;
        return;
    }
}

void CGoStory::LeaveBookMode() {
    EndTrace(false);
    bookAudioFlags[2] = 1;
    // Saving must come before the files are closed and the book state is cleared, since both are
    // gone after the next few steps.
    SaveBookState();
    HideJacketPanel();
    CloseBookFiles();
    FreeBookIndex();
    BoardBookState::Clear(*this);
    bookCommandFlags[1] = 0;
    CloseBookTabs();
    // The book's records go; the board keeps its own.
    DeleteSequencesExcept(baseSequence);
    referBoard.reset();
    indexPosition = -1;
    RefillContentsTree(-1);
    bookPlay = 0;
    DestroyPlayPanel();
    ClearTempFolder();
    // These three values come from the settings, while the two number switches below come from the
    // copies EnterBookMode made.
    showCommentMarks = Settings.markCommentedStones != 0;
    recentNumberCount = Settings.numberedMovesBeforeLast;
    SaveSgfCopy = Settings.saveSgfCopy != 0;
    numbersOn = savedNumbersOn;
    showNumbers = savedShowNumbers;
    SetMainMenu(IDM_MAIN);
}

void CGoStory::EnterBookMode(int32_t) {
    HideJacketPanel();
    CreatePlayPanel();
    bookPlay = 1;
    showCommentMarks = 0;
    // Kept for LeaveBookMode. Book mode must not be entered twice without leaving, or these copies
    // would hold the book's own values.
    savedNumbersOn = numbersOn;
    savedShowNumbers = showNumbers;
    SaveSgfCopy = 0;
    // With a header already loaded the current book stays; otherwise the books are listed, if not
    // yet done, and the last one is opened.
    if (!headerLoaded) {
        if (bookCount == 0) EnumerateBooks();
        OpenLastBook();
        gameEntry = nullptr;  // the book shows its own entries
        SelectContentsItem();
        ShowIndexEntry(indexPosition);
    }
    FillBookCombo();
    rememberedGroup = currentGroup;
    // Also set for a book opened from a search hit, so later tests for book mode need to know one
    // value only.
    functionMode = ModeBook;
    HideAllPanelWindows();
    if (bookSidePanel) ShowPanelWindow(bookSidePanel);
    if (ownerWindow) InvalidateRect(ownerWindow, nullptr, TRUE);
    SetMainMenu(IDM_BOOK);
}

void CGoStory::EnterSearchMode() {
    HideJacketPanel();
    searchMode = 1;
    // With the flag set, the user starts from an empty board and the search waits; without it, the
    // group is remembered and a search over the books runs at the end.
    if (searchPositionFlag) {
        gameEntry = nullptr;
        ClearKifu();
        SetupPosition(false);
        Render();
        if (searchPanel) searchPanel->OnBoardChanged();
    } else {
        rememberedGroup = currentGroup;
    }
    // The game combo is emptied and locked during a search; a board without a sub button box has
    // no combo to lock.
    if (HWND combo = subButtonBox ? GetDlgItem(subButtonBox, GameComboId) : nullptr) {
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        EnableWindow(combo, FALSE);
    }
    HideAllPanelWindows();
    if (searchPanelDialog) ShowPanelWindow(searchPanelDialog);
    if (ownerWindow) InvalidateRect(ownerWindow, nullptr, TRUE);
    // Must precede RunSearch, which is given the number of books.
    if (bookCount == 0) EnumerateBooks();
    if (!searchPositionFlag && searchPanel) searchPanel->RunSearch(nullptr, bookCount);
}

// --- Go book, search and help ---

void CGoStory::ApplyTextFont() {
    if (textPaneFont) DeleteObject(textPaneFont);
    // The same string that names the face of the board's coordinate labels.
    const std::wstring face = LoadStringObject(10000);
    textPaneFont = CreateFontW(Settings.bookFontSize, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
    // Without a text pane the font is still made and kept, but there is nothing to apply it to.
    if (!textPane) return;
    SendMessageW(textPane, WM_SETFONT, reinterpret_cast<WPARAM>(textPaneFont), FALSE);
    InvalidateRect(textPane, nullptr, TRUE);
    // Follows WM_SETFONT because the line table depends on the new font.
    MapTextPanePages();
}

void CGoStory::CopyBookStateFrom(CIgoBoard* board) {
    CGoStory* other = dynamic_cast<CGoStory*>(board);
    // The cast gives null for a null board as well as for one that is not a story board.
    if (!other || other == this) return;
    // Kept in a variable because the header is overwritten below, and the last line still needs
    // the answer.
    const bool sameBook = bookHeader.Identifier() == other->bookHeader.Identifier();
    // Book mode is left while the board still holds its own book, so that its state is
    // saved under that book; only then is the other book's state taken.
    if (!sameBook) OnFunctionModeChange(ModeLeaveSpecial);
    bookHeader = other->bookHeader;
    indexPosition = other->indexPosition;
    if (!sameBook) Settings.lastBookName = bookHeader.Identifier();
}

void CGoStory::ManageBooks() {
    if (bookCount == 0) EnumerateBooks();
    // The list is read again only when the manager reports a change.
    if (ShowBookManager()) EnumerateBooks();
}

bool CGoStory::IsPreviewShown() { return searchPanel && searchPanel->previewShown; }

void CGoStory::RefreshSearchPanel() {
    if (searchPanel) searchPanel->RunSearch(nullptr, bookCount);
}

void CGoStory::ClearSearchFlag() {
    // Drops a pending rerun of a position search; searchPositionFlag itself stays set.
    if (functionMode == ModeSearch && searchPositionFlag && searchPanel) searchPanel->rerunRequested = 0;
}

void CGoStory::ShowPanelHelp() {}

void CGoStory::ShowBookSaveMenu(HWND window, UINT, LPARAM position) {
    // The menu runs its own message loop, so another right click can arrive while it is open; the
    // flag turns that click away.
    if (popupMenuOpen) return;
    // The replay stops even if one of the tests below then prevents the menu.
    if (replayRunning) StopAnimation();
    if (!gameEntry || !(gameEntry->flags & 0x4) || !pictureWindow || !boardWindow) return;
    POINT point{static_cast<int16_t>(LOWORD(position)), static_cast<int16_t>(HIWORD(position))};
    // The click must fall on the picture (back-buffer pixels not negative).
    POINT inPicture = point;
    MapWindowPoints(window, pictureWindow, &inPicture, 1);
    if (inPicture.x < 0 || inPicture.y < 0) return;
    // TrackPopupMenu wants screen coordinates, so the conversion waits until the test in picture
    // coordinates is done.
    ClientToScreen(window, &point);
    // Loaded on first use and kept for later clicks.
    if (!popupMenu) popupMenu = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_POPUPS));
    // Positions count from zero, so this is the tenth pop-up of the resource.
    HMENU sub = popupMenu ? GetSubMenu(popupMenu, 9) : nullptr;
    if (!sub) return;
    popupMenuOpen = 1;
    // The board that opened the menu receives its command, so that the review board saves its
    // own record.
    TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, point.x, point.y, 0, hostWindow, nullptr);
    popupMenuOpen = 0;
}

void CGoStory::OnStoryCommand(HWND, WPARAM wParam) {
    // Part 1 is emptied before the id is looked at, so ids that do nothing here clear it too.
    if (statusBar) SetStatusPart(statusBar, 1, L"");
    if (LOWORD(wParam) == InquiryMailCommand) {
        ComposeInquiryMail();
        return;
    }
    if (LOWORD(wParam) != FlashCommand) return;
    // The one command toggles: a flash display that is on is left without restoring the line's
    // end, otherwise a new session begins.
    if (flashMode)
        LeaveFlashMode(false);
    else
        EnterFlashMode(true);
}

// --- Operations of the Go-book, problem and search code: nothing until that code is there ---

void CGoStory::OnReplayStopped() {}
void CGoStory::OnReplayPaused() {}
void CGoStory::OnTraceClick(int, int, UINT) {}
void CGoStory::ShowHint() {}
void CGoStory::RefreshTracePosition() {}
void CGoStory::ShowAnswerPanel() {}
void CGoStory::PositionAnswerPanel(int32_t, int32_t) {}
// False reports that no problem was made.
bool CGoStory::CreateProblem(int32_t) { return false; }
void CGoStory::PositionStonePanel(int32_t, int32_t) {}
void CGoStory::ShowProblemPanel() {}
void CGoStory::EndStonePlacement() {}
void CGoStory::UpdateProblemButtons() {}
void CGoStory::PositionProblemPanel(int32_t, int32_t) {}
// Clears just the flag, which the destructor and other code read to learn whether book files are
// open.
void CGoStory::CloseBookFiles() { bookOpen = 0; }
int CGoStory::FillBookCombo() { return 0; }
void CGoStory::OpenBook(int32_t, int32_t) {}
void CGoStory::OnProblemCommand(int32_t) {}
void CGoStory::SetTextPaneText(int32_t, int32_t) {}
void CGoStory::UnusedStoryOperation(int32_t, int32_t, int32_t, int32_t) {}

// The Go-book code's own steps that the board's sequences call.
void CGoStory::AllocBookIndex() {}
void CGoStory::FreeBookIndex() {}
// A count of zero makes the next book or search entry list the books again.
void CGoStory::FreeBookList() { bookCount = 0; }
void CGoStory::ValidateSearchData() {}
void CGoStory::InitSidePanel() {}
void CGoStory::MapTextPanePages() {}
void CGoStory::EndTrace(bool) {}
void CGoStory::SaveBookState() {}
void CGoStory::HideJacketPanel() {}
void CGoStory::ShowJacketPanel(bool) {}
void CGoStory::CloseBookTabs() {}
void CGoStory::RefillContentsTree(int32_t) {}
void CGoStory::ClearTempFolder() {}
void CGoStory::EnumerateBooks() {}
void CGoStory::OpenLastBook() {}
void CGoStory::SelectContentsItem() {}
void CGoStory::ShowIndexEntry(int32_t) {}
// False means no change, so ManageBooks does not list the books a second time.
bool CGoStory::ShowBookManager() { return false; }
