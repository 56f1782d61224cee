// The board every window shows: the window board with the Go-book document part, the extra
// panels (the Go-book side panel on every board, the pattern-search panel on the review board
// only), the switch between function modes with the main menu that goes with it, the layout
// with the Go-book play panel, and the flash display of the review board. The inner working of
// the Go book, the problem collection and the pattern search lives in their own code; until it
// is there the operations that reach it do nothing. UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "shell/board/board_book_state.h"
#include "shell/board/igo_board.h"
#include "shell/board/search_panel.h"

// Modes passed to OnFunctionModeChange besides the FunctionMode values.
constexpr int32_t ModeBookFromSearch = 4608;   // Go book opened from a search hit
constexpr int32_t ModeLeaveSpecial = 12288;    // leave the Go-book or search mode

// Dialog ids of the story board's panels.
constexpr int BookSidePanelDialog = 134;  // IDD_BOOK_SIDE_PANEL
constexpr int SearchPanelDialog = 188;
constexpr int PlayPanelDialog = 292;
// Controls of the Go-book side panel: text pane, contents tree, reference-board picture.
constexpr int BookTextPaneId = 1081;
constexpr int BookContentsTreeId = 1082;
constexpr int BookReferPictureId = 1179;

class CGoStory : public CIgoBoard, public BoardBookState {
public:
    // Builds the window board for host, registers it in StoryRegistry (the main slot when
    // isMainBoard) and prepares the Go-book, problem, search and flash state.
    CGoStory(HWND host, bool isMainBoard, std::unique_ptr<BoardLibrary> library = nullptr);
    // Leaves Go-book mode, frees the book state, panels' objects and fonts; releases the slot.
    ~CGoStory() override;

    // --- Flash display ---

    // Turns the flash display on; a new session starts at the move after the shown one and
    // takes the speeds from the settings. The shown position is kept as the snapshot.
    void EnterFlashMode(int32_t newSession) override;
    // Turns it off (not in trace mode): a running flash stops; restore shows the line's end.
    void LeaveFlashMode(int32_t restore) override;
    // Flashes the moves from flashStartMove to the end of the line (stones drawn when
    // showStones or an afterimage is set), driven by the 15 ms flash timer.
    void PlayFlashSequence(int32_t showStones) override;
    // One 15 ms tick of a running flash.
    void FlashTick();

    // --- Layout and panels ---

    // The window board's layout with the Go-book play panel below the picture and the
    // Go-book and search panels over the side panel's rectangle.
    void LayoutWindows(UINT sizeType, LPARAM size) override;
    // Makes the Go-book side panel (every board) and the search panel (not the main board).
    void CreatePanels() override;
    // Gives the Go-book side panel the side panel's rectangle (host-window client pixels).
    void MoveSidePanel(int32_t x, int32_t y, int32_t width, int32_t height) override;
    // The switch of the special modes after CIgoBoard::SwitchFunctionMode set up mode
    // (ModeLeaveSpecial leaves Go-book or search mode); swaps main menus 109 and 110 on the
    // main board.
    void OnFunctionModeChange(int32_t mode) override;

    // --- Go book, search and help ---

    void ApplyTextFont() override;
    // Takes the other board's Go-book header and index position; another book leaves book mode.
    void CopyBookStateFrom(CIgoBoard* board) override;
    void ManageBooks() override;
    bool IsPreviewShown() override;
    void RefreshSearchPanel() override;
    void ClearSearchFlag() override;
    void ShowPanelHelp() override;
    // The pop-up "ブック棋譜保存" on a right click in book play (client position of window).
    void ShowBookSaveMenu(HWND window, UINT reserved, LPARAM position) override;

    // --- Operations of the Go-book, problem and search code (empty until it is there) ---

    void OnReplayStopped() override;
    void OnReplayPaused() override;
    // Commands the dispatcher passes on: 32933 turns the flash display on or off; the others
    // belong to the Go-book, problem, search and mail code. Status part 1 is emptied first.
    void OnStoryCommand(HWND window, WPARAM wParam) override;
    void OnTraceClick(int column, int row, UINT keyFlags) override;
    void ShowHint() override;
    void RefreshTracePosition() override;
    void ShowAnswerPanel() override;
    void PositionAnswerPanel(int32_t sizeType, int32_t size) override;
    bool CreateProblem(int32_t flag) override;
    void PositionStonePanel(int32_t sizeType, int32_t size) override;
    void ShowProblemPanel() override;
    void EndStonePlacement() override;
    void UpdateProblemButtons() override;
    void PositionProblemPanel(int32_t sizeType, int32_t size) override;
    void CloseBookFiles() override;
    int FillBookCombo() override;
    void OpenBook(int32_t index, int32_t flag) override;
    void OnProblemCommand(int32_t value) override;
    void SetTextPaneText(int32_t append, int32_t text) override;
    // The operation with four arguments that nothing calls.
    virtual void UnusedStoryOperation(int32_t a, int32_t b, int32_t c, int32_t d);

    // --- Fields ---

    HWND bookSidePanel = nullptr, contentsTree = nullptr, textPane = nullptr, referPicture = nullptr;
    HWND searchPanelDialog = nullptr;
    std::unique_ptr<CSearchPanel> searchPanel;
    HWND playPanel = nullptr;
    HWND jacketPanel = nullptr;   // the book's cover-image panel
    HFONT textPaneFont = nullptr;
    HBRUSH whiteBrush = nullptr;
    std::unique_ptr<CIgoBoardBase> referBoard;  // the reference board of book mode
    int32_t bookCount = 0;
    uint8_t bookOpen = 0;         // a Go book's files are open
    int32_t problemMove = 0;      // the open problem's current move (problem code)
    uint8_t savedNumbersOn = 0, savedShowNumbers = 0;
    uint8_t layoutResetFlag = 0;  // the play panel was destroyed: the next layout moves the picture back
    int32_t bookStepDelay = 50;
    uint8_t bookAutoPlay = 0, bookContinuousPlay = 0;
    int32_t rememberedMode = 0, rememberedGroup = -1;  // for the Go-book code

    // Flash display.
    UINT_PTR flashTimerId = 0;
    int32_t flashMove = 0, flashLastMove = 0;
    int32_t flashPhase = 0;      // 1 flashing, 2 afterimage
    int32_t flashCountdown = 0;  // 15 ms ticks
    uint8_t flashDrawStones = 0;

private:
    // Sets menu id as the host's menu on the main board unless it is the one set last.
    void SetMainMenu(int id);
    void LeaveBookMode();
    void EnterBookMode(int32_t mode);
    void EnterSearchMode();
    void ShowOnlyOwnSidePanel();
    // Lays the flash stone of move n (moves only; other entries are passed over).
    void LayFlashStone(int32_t n);
    // Frees the flash timer's slot and kills it.
    void StopFlashTimer();
    void CreatePlayPanel();
    void DestroyPlayPanel();

    // Steps of the Go-book and search code (empty until that code is there).
    void AllocBookIndex();        // the open book's index arrays, defaults without a header
    void FreeBookIndex();
    void FreeBookList();          // the installed-book list
    void ValidateSearchData();    // deletes an invalid pattern-search header
    void InitSidePanel();         // the Go-book side panel's bitmaps and text-pane subclass
    void MapTextPanePages();      // the text pane's line table after a font change
    void EndTrace(bool report);
    // The state file, the last index entry and the unsaved answer log of the open book.
    void SaveBookState();
    void HideJacketPanel();
    void ShowJacketPanel(bool paint);
    void CloseBookTabs();         // record tabs 1-6 and the extra tabs with their records
    void RefillContentsTree(int32_t entry);
    void ClearTempFolder();       // the board's temporary book folder
    void EnumerateBooks();        // bookList and bookCount from the book folder
    void OpenLastBook();
    void SelectContentsItem();
    void ShowIndexEntry(int32_t entry);
    // The modal book manager; true when the books must be enumerated again.
    bool ShowBookManager();
};

// Two slots {host window, board}: the main board's and the other board's.
struct StorySlot {
    HWND host = nullptr;
    CGoStory* board = nullptr;
};
extern StorySlot StoryRegistry[2];
// The story board whose host is window or its nearest ancestor; null when none.
CGoStory* StoryFromWindow(HWND window);

// Two slots {timer id, board} of the running flash timers.
struct FlashTimerSlot {
    UINT_PTR id = 0;
    CGoStory* board = nullptr;
};
extern FlashTimerSlot FlashTimerSlots[2];
// The flash timer: runs FlashTick of the board whose slot holds id; kills an id no slot holds.
void CALLBACK FlashTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
// The Go-book play panel's rectangle in the host's client area (left, top, right, bottom).
extern RECT PlayPanelRect;
// Ticks of 15 ms for a time in hundredths of a second.
constexpr int32_t FlashTicks(int32_t hundredths) { return hundredths * 10 / 15; }
