// A board shown in a window of its own: the board model and drawing of CIgoBoardBase with the
// board window (dialog 129) and its child windows, the coordinate strips, the layout inside the
// host window, the timer work, the link to the game library of the running program and the
// exchange of display state with the settings. The main board's host is the main window; the
// review window hosts a second board. UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/storage/data_folder.h"
#include "core/rules/go_rules.h"
#include "core/rules/territory_count.h"
#include "core/storage/library_records.h"
#include "shell/board/board_library.h"
#include "shell/board/igo_board_base.h"
#include "shell/commands/command_states.h"

class CMainBottons;
class CSubButtons;
class CKifuList;
struct CommentAnswer;

// One coordinate label: its text and the box it is centred in (board window pixels).
struct StripLabel {
    std::wstring text;
    RECT box;
    bool column;  // along the top (else along the left side)
};

// Function modes of a board (FunctionMode values).
enum FunctionMode : int32_t {
    ModeMail = 1, ModeMailFinished = 2, ModePlay = 16, ModePlayFinished = 32, ModeProblems = 64,
    ModeViewing = 256, ModeBook = 4096, ModeSearch = 8192,
};

class CIgoBoard : public CIgoBoardBase, public LibraryAccess {
public:
    // Builds the board for host (its windows come later, CreateBoardWindows), registers it and
    // loads the library through library (null: a board without a library).
    CIgoBoard(HWND host, bool isMainBoard, std::unique_ptr<BoardLibrary> library = nullptr);
    // Frees the board's windows' objects and the library data; releases the registry slot.
    ~CIgoBoard() override;
    CIgoBoard(const CIgoBoard&) = delete;
    CIgoBoard& operator=(const CIgoBoard&) = delete;

    // --- Virtual operations 2-14, the board's own bodies ---

    void StepForward() override;
    void RefreshCommandButton(int commandId, int state) override;
    void SetStatusText(const wchar_t* format, ...) override;
    // printf-style text into the status bar's second part; null or "" empties it.
    void SetStatusNote(const wchar_t* format, ...);
    // The status of the current game (the library's one-line status) as the status note.
    void ShowGameStatusNote();
    void ShowTurn(int nextMove) override;
    void ShowCaptures(int colour, int count) override;
    // Shows the turn and captures held back while a replay ran, if any (the board timer's next
    // tick, or the start of the replay).
    void ShowHeldPanelTexts() override;
    void SelectEntry(KifuEntry* entry, bool showComment) override;
    // Loads the pictures when missing or when the board size changed, then draws the position
    // into the back buffer and invalidates the picture.
    void Render() override;
    void ShowWarning(const wchar_t* format, ...) override;

    // --- Virtual operations 15-47; empty ones are filled by the story board ---

    // Lays the board's windows out in the host's client area (WM_SIZE type and packed size).
    virtual void LayoutWindows(UINT sizeType, LPARAM size);
    virtual void ApplyTextFont();
    virtual void CopyBookStateFrom(CIgoBoard* board);
    virtual void ManageBooks();
    // True while a search result's record is previewed. False here.
    virtual bool IsPreviewShown();
    virtual void RefreshSearchPanel();
    virtual void CreatePanels();
    virtual void OnFunctionModeChange(int32_t mode);
    virtual void MoveSidePanel(int32_t a, int32_t b, int32_t c, int32_t d);
    // Commands the dispatcher passes on unchanged.
    virtual void OnStoryCommand(HWND window, WPARAM wParam);
    virtual void Unused25();
    virtual void Unused26();
    virtual void Unused27();
    virtual void OnTraceClick(int column, int row, UINT keyFlags);
    virtual void ShowHint();
    virtual void RefreshTracePosition();
    virtual void ShowAnswerPanel();
    virtual void PositionAnswerPanel(int32_t a, int32_t b);
    virtual bool CreateProblem(int32_t flag);
    virtual void PositionStonePanel(int32_t a, int32_t b);
    virtual void ShowProblemPanel();
    virtual void EndStonePlacement();
    virtual void UpdateProblemButtons();
    virtual void PositionProblemPanel(int32_t a, int32_t b);
    virtual void CloseBookFiles();
    virtual int FillBookCombo();
    virtual void OpenBook(int32_t index, int32_t flag);
    virtual void OnProblemCommand(int32_t value);
    virtual void PlayFlashSequence(int32_t value);
    virtual void ShowPanelHelp();
    virtual void SetTextPaneText(int32_t append, int32_t text);
    virtual void ClearSearchFlag();
    virtual void ShowBookSaveMenu(HWND window, UINT keyFlags, LPARAM position);

    // --- Window ---

    // WM_PAINT of the board window: the back buffer stretched (HALFTONE) into the picture
    // control, then the coordinate strips (when the paint reaches outside the picture).
    void PaintBoardWindow(HDC dc);
    // The coordinate labels into the strips (nothing when the settings hide them).
    void DrawCoordinateStrips(HDC dc);
    // The labels DrawCoordinateStrips draws, with their boxes in the board window; fontHeight
    // receives the strips' font height. Empty when the strips are hidden.
    std::vector<StripLabel> CoordinateStripLabels(int* fontHeight = nullptr) const;
    // Forgets the board picture, renders again and invalidates the board window.
    void ReloadBoardPicture();
    // 19 x 19 or 13 x 13; invalidates the host when the size or the strips' setting changed.
    void SetBoardSize(bool is13x13);
    // The click handlers that the board input fills in; the window procedure forwards to them.
    virtual void OnBoardLButtonDown(int x, int y, UINT keyFlags);
    virtual void OnBoardDoubleClick(HWND window, int x, int y);
    virtual void OnBoardRButtonDown(HWND window, UINT keyFlags, LPARAM position);
    // One move back (the Left key, command 32783); acrossBranches (command 32864) leaves the
    // shown branch when the step goes before its first move.
    virtual void StepBack(bool acrossBranches);
    // Recomputes and applies the enabled and ticked state of every command (menu and buttons).
    virtual void UpdateCommandStates();
    // Takes the count of the current group's shared-folder games from the library.
    void RefreshCloudGameCount();

    // --- Function modes (shell/modes/function_modes.cpp) ---

    // Saves a changed game, leaves counting, replay and flash display, opens the mode's group
    // (the first group of any kind when the mode has none; without any group nothing changes),
    // relabels the sub box, applies both button layouts and stores the state in the settings.
    void SwitchFunctionMode(int32_t mode);
    // Between a mode and its finished-games view (1 and 2, 16 and 32) by partnerMode; the
    // group shown before the finished view is opened again on the way back.
    void ToggleFinishedGroupView();
    // Makes slot the current group and opens its last game (openLastGame) or an empty board.
    void SelectGroup(int slot, bool openLastGame);

    // --- Panel windows (the panels shown over the side panel's area, at most four) ---

    // Appends window to the list and shows it; a listed window is left alone; a fifth one is
    // refused with a program-error message.
    void ShowPanelWindow(HWND window);
    // Hides a listed window and takes it out of the list (the rest keep their order).
    void HidePanelWindow(HWND window);
    // Hides every listed window, in list order, and empties the list.
    void HideAllPanelWindows();

    // --- Side panel and comment view (shell/panels/side_panel_board.cpp) ---

    // Names, captures and the handicap and komi line of info into the side panel (the count
    // panel while counting); null empties them. Nothing in search mode or with the problem panel.
    void ShowGameInfo(const GameEntry* info);
    // The stone icons of the turn buttons on the side panel and the count panel.
    void SetTurnButtonIcons();
    // Enables the branch-view box while the main line has branches and the mark view is off,
    // the mark-view box on the main board while marks exist and the branch view is off.
    void UpdatePanelChecks();
    // The record tree's view switches (the box states).
    void SetBranchView(bool on);
    void SetMarkView(bool on);
    // first followed by second into the comment view of panel (the board keeps the text).
    bool SetCommentText(HWND panel, const wchar_t* first, const wchar_t* second);
    // The header and comment of entry in the comment view; null empties it.
    void ShowEntryComment(KifuEntry* entry);
    // The entry of the record tree's selected row, or null.
    KifuEntry* SelectedRecordEntry();

    // --- Record tree (shell/tree/) ---

    // Makes the board's record tree once (registered, its control initialised).
    void CreateKifuList();
    // The record is emptied: both views off (the side panel's boxes cleared) and no rows, so
    // that no row names a freed sequence.
    void ResetRecordViews() override;
    // Lists the record again and selects the shown move; after every load or edit of a record.
    void UpdateKifuList();
    // Deletes every row and clears the rows of the whole record.
    void ClearKifuListItems();
    // The row of a move, pass or mark just played or added, selected with its comment shown.
    void SelectListEntry(CKifuSequence* sequence, KifuEntry* entry);
    // The rows of a new branch or reference sequence (firstEntry may be null).
    void AddBranchToList(KifuEntry* firstEntry, CKifuSequence* sequence, KifuEntry* link);
    // Deletes the entry's row (before the entry leaves its sequence).
    void RemoveListEntry(KifuEntry* entry);
    // Rewrites the row of move moveNumber on the path and shows its comment.
    void RefreshListEntry(int moveNumber);
    // A row was selected (entryIndex < 0: a link row of node's sequence); fromStone: by a
    // click on its stone; byKeyboard: by the tree's keys.
    void OnKifuListSelect(int entryIndex, int node, bool fromStone, bool byKeyboard);
    // A double click on the selected row.
    void OnKifuListDoubleClick();
    // Enter or Space: opens or closes the branch rows after the selected move.
    void ToggleBranchRows();
    // A click on the stone of a move: its row is selected, the stone ringed.
    void SelectCurrentEntry(int column, int row, int moveNumber);
    // Edits a mark entry through the mark dialog (double click on its row).
    virtual void EditMarkEntry(KifuEntry* entry);
    // Sets the items of the record tree's pop-up menu (submenu 1 of menu 150) for the selection.
    void SetRecordMenuStates(HMENU menu);
    // Right click on the record tree: tracks its pop-up menu at clientPoint of tree, with the
    // tree receiving the chosen command; itemData (the row's node and position) is kept.
    void ShowRecordContextMenu(POINT clientPoint, HWND tree, LPARAM itemData);
    // Command 32965: the elapsed time of the selected move corrected in dialog 289; true when
    // the dialog was confirmed (shell/panels/elapsed_time_dialog.cpp).
    bool EditElapsedTime();

    // --- Input and play (board_input.cpp, board_play.cpp, board_editing.cpp) ---

    // What the add-sequence choice answered: kind 0 cancel, 1 branch, 2 reference sequence,
    // 3 pass branch; the new sequence's AnswerKind and an optional comment for its first move.
    struct AddSequenceChoice {
        int kind = 0;
        int answerKind = 0;
        std::wstring comment;
    };
    // Asks how a move at an earlier shown move is added: the add-sequence dialog (143).
    virtual AddSequenceChoice ChooseAddSequence();
    // Dialog 143 over owner: false when cancelled; otherwise choice (1 branch, 2 reference
    // sequence, 3 pass branch) and the first stone's comment with its kind. The branch choice
    // is allowed with addFromClick or addAfterLast, the reference choice with addFromClick or
    // without addAfterLast.
    bool AskAddSequence(HWND owner, CommentAnswer& answer, int& choice);
    // Command 32793: the selected move's comment in dialog 136 (a branch's first move also
    // sets its link's comment and answer kind).
    void EditComment();
    // Dialog 154 for a new mark (currentType 0) or a change of entry's mark; label in: the
    // current letter or label text, out: the letter or text chosen. The MarkType, 0 cancelled.
    int AskMark(int currentType, const KifuEntry* entry, HWND owner, std::wstring& label, const PointCell* cell);
    // Command 32830: a mark at the point the board's pop-up menu was opened on.
    void SetMarkAtClick();
    // Command 32854: EditMarkEntry on the record tree's selected entry.
    void EditSelectedMark();
    // Command 32857: the record tree's selected entry deleted.
    void DeleteSelectedEntry();
    // Checks and records a stone at (column, row): appended to the shown line, or the first
    // move of a new branch or reference sequence when an earlier move is shown. True when a
    // move or a new sequence was recorded; a refusal changes nothing.
    bool PlayMove(int column, int row);
    // Appends a pass to the sequence at the current path depth.
    void PlayPass();
    // "待った": takes back the last move of the shown line (and a sequence left empty).
    void UndoMove();
    // Empties the record, keeping leading setup stones and, on request, free handicap stones.
    void InitializeGame();
    // The board pop-up menu's operations at contextPoint.
    void PlayAtContextPoint();
    void PlaceOutOfSequenceStone(int kind);
    void RemoveOutOfSequenceStone();
    // "位置修正": the move markedMove (or a mark selected in the record tree) moves to
    // contextPoint, which must be empty (a black stone may lie under a moved mark). A running
    // replay is stopped instead. The status note is refreshed in every case.
    void CorrectPosition();
    // Toggles a setup stone of kind (7 black, 8 white) at (column, row) in the main sequence.
    void ToggleSetupStone(int column, int row, int kind);
    // True when the user keeps an unsent correspondence move (the caller cancels).
    bool ConfirmUnsentMail();
    // Status text 11401: the open game is protected.
    void NotifyProtectedGame();
    // Empties status part 0 and closes this board kind's blinking marker.
    void ClearStatusText();
    // The wheel: delta < 0 (towards the user) one move forward, else one move back. Returns 0.
    int StepByWheel(int delta);
    // Steps into the branch that follows the shown move, or one move forward without one.
    void StepIntoBranch();
    // The board point under board-window pixel (x, y); false when there is none.
    bool PointFromMouse(int x, int y, POINT* point) const;
    // Sets the items of the board pop-up menu (submenu 0 of menu 150) for board point (column,
    // row); (-1, -1) when the click was not on a point.
    void SetBoardMenuStates(HMENU menu, int column, int row);
    // Right click on the board: tracks the board pop-up menu at client point of owner, with the
    // owner receiving the chosen command; remembers the point for the menu's commands.
    void ShowBoardContextMenu(HWND owner, POINT clientPoint);
    // The stone cursor for board-window pixel (x, y): the colour that would be played there, small
    // when the board is shown at 40 % of its picture or less; null to keep the current cursor.
    HCURSOR CursorAtPoint(int x, int y);

    // --- Branch editing (board_branches.cpp) ---

    // Branch numbers, unique ids and move flags of sequence's tree; for the main sequence the
    // mark count is stored and the panel boxes updated. Returns the marks of the tree.
    int NumberBranches(CKifuSequence* sequence);
    // The answer tags of the first comments of sequence's branches onto their links.
    void ApplyAnswerTags(CKifuSequence* sequence, KifuEntry* link);
    // Commands 32816 (mode 0), 32817 (1) and 32877 (2): a new branch or reference sequence at
    // the point the board's pop-up menu was opened on.
    void CreateBranchAtClick(int mode);
    // Command 32832: the moves from the selected one to the end of the line copied into a new
    // branch or reference sequence.
    void CopyStonesToNewBranch();
    // Command 32837. On the review board: its shown line goes to the main board. On the main
    // board with a line: stored as a branch where it leaves the main line, merged with the
    // branches there.
    void ApplyReviewAsBranch(CKifuSequence* line);
    // True on the review board while its record is the copy of the main board's current game
    // and the user went beyond it: a longer line or a branch shown (command 32837).
    bool MayApplyReviewLine() const;
    // Command 32834: asks, then deletes the shown branch.
    void DeleteBranchCommand();
    // Removes branch with its link entry and rows; the parent's move is shown.
    void DeleteBranch(CKifuSequence* branch);
    // Folds branch (a child of the main sequence, just built) into the branches at its first
    // move; the entry to select, or null.
    KifuEntry* MergeSequence(CKifuSequence* branch);
    // The first comment of the shown line's innermost sequence that holds "[&", or null.
    const wchar_t* FindTaggedComment();
    // The elapsed totals of sequence in the status bar (nothing when both are 0).
    void ShowElapsedTime(CKifuSequence* sequence);

    // --- Handicap stones (board_handicap.cpp) ---

    // Appends the standard stones of count (2-9, more counts as 9) to the main sequence, on the
    // 13 x 13 points when small; the board and the sequence count them and number from white.
    void PlaceStandardHandicap(int count, bool small);
    // False without a game, for another game than gameId (-1: the open one) or with fewer than
    // two stones; true for more than nine, or when a stone lies off the standard points.
    bool IsFreeHandicap(int gameId) override;
    // Free placement: the panel (dialog 255) over the side panel, and clicks on the board
    // toggle black handicap stones until EndFreeHandicap (command 1148).
    void BeginFreeHandicap();
    void ToggleHandicapStone(int column, int row);
    void EndFreeHandicap();

    // --- Record correction (shell/dialogs/kifu_fix_dialog.cpp, kifu_fix_edits.cpp) ---

    // Command 32964: the correction dialog on a working copy of the record (or the open one
    // brought forward).
    void OpenKifuFixDialog();
    // "閉じる": keeps the working copy when it was changed, else goes back to the original.
    void CloseKifuFixDialog();
    // "取り消し": a fresh copy of the original replaces the working copy.
    void CancelKifuFix();
    void RotateRecord180();
    void RotateRecord90();
    void FlipRecord(bool vertical);
    // 0 or 2-9 standard stones in place of the record's handicap stones.
    void ChangeHandicapCount(int count);
    // Takes the shown move and the one before it out of the record (at most 400 moves until the
    // correction ends; more are refused with a message).
    void DeleteTwoMoves();
    // The next two clicks on empty points insert a move after the shown one each.
    void BeginInsertTwoMoves();
    void InsertFixStone(int column, int row);
    // A record about to be replaced ends an open correction as a cancel.
    void OnRecordReplacing() override;

    // --- Territory counting (board_count.cpp) ---

    // Command 32842: count mode on (the count panel over the side panel, the position copied,
    // analysed and counted) or off again (the position of the shown move rebuilt with redraw).
    void ToggleCountMode();
    void EnterCountMode();
    // Makes the count panel (hidden) when it does not exist yet.
    void MakeCountPanel();
    void LeaveCountMode(bool redraw);
    // Counts territory and prisoners and shows the scores ("再計算"); applies the analysis's
    // dead stones and false eyes first when they are pending.
    void ShowCount();
    // Writes the count's result into the open game's entry (main board only; refused for a
    // protected game).
    void StoreCountResult();
    // Command 32845: the dead-stone and false-eye detection on (analysed again) or off.
    void ToggleCountDetection();
    // The analysis of the counted position; without an endgame the detection turns off.
    void AnalyseCount();
    // Puts back what the analysis changed and counts again.
    void ReleaseDetection();
    // A click on cell in count mode (keys: the mouse message's key flags).
    void OnCountClick(PointCell* cell, UINT keys, bool leftButton);
    // Takes the stones of cell's region (or group, unless regionOnly) off as dead or puts them back.
    void ToggleDeadGroup(PointCell* cell, bool takeOff, bool byAnalysis, bool regionOnly);

    // --- Commands (command_dispatcher.cpp) ---

    // Turns a WM_COMMAND (low word of wParam the id) received by window into the board's
    // operation; true when the id was handled.
    bool OnCommand(HWND window, WPARAM wParam);

    // --- Printing (shell/print/print_command.cpp) ---

    // Command "印刷...": the print-format dialog, then PrintDocument when it is confirmed.
    void Print();
    // The common print dialog and one printed page of the game; false when the print dialog
    // is cancelled or fails.
    bool PrintDocument();

    // --- Settings ---

    // The display state from the settings record (construction).
    void LoadDisplayState();
    // Mode and group, the edit flag and the mail switch into the settings record.
    void StoreStateInSettings();
    // Runs the function settings (kind 0) or display settings (kind 1) dialog and applies a
    // change of the coordinate settings. The dialog itself is supplied by the settings code.
    void RunSettingsDialog(int kind);

    // --- Library (answered through the board's BoardLibrary) ---

    // On the main board, when the scratch game (id 0) is current and the settings do not keep
    // it: its entry is emptied and the change count cleared; true. Otherwise false.
    bool DiscardScratchGame();

    GameEntry* GetGameEntry(int id, bool forUpdate);
    GroupRecord* GetGroup(int slot, bool forUpdate);
    MemberRecord* GetMember(int id, int mask);
    // The current group's game list with its current game; creates the scratch game as needed.
    void InitGameList();
    void FreeGameList();
    void FreeGroups();
    void FreeMembers();
    bool PollCloudFiles(bool forced);
    // Sets SyncCountdown back to 60, then lets the library sync the next external group.
    void SyncNextExternalGroup();
    // LibraryAccess for the file code.
    const GameEntry* FindGameEntry(int32_t id) override { return GetGameEntry(id, false); }
    const GroupRecord* FindGroup(int slot) override { return GetGroup(slot, false); }
    const MemberRecord* FindMember(int32_t id) override { return GetMember(id, 15); }

    BoardLibrary& library() { return *library_; }

    // --- Fields ---

    // Identity and windows.
    uint8_t isMainBoard = 0;
    HWND hostWindow = nullptr;
    HWND ownerWindow = nullptr;
    HWND sidePanel = nullptr, ownSidePanel = nullptr;
    HWND countPanel = nullptr, freeHandicapPanel = nullptr;  // made when first needed
    HWND mainButtonBox = nullptr, subButtonBox = nullptr;
    std::unique_ptr<CMainBottons> mainButtons;   // the boxes of mainButtonBox and subButtonBox
    std::unique_ptr<CSubButtons> subButtons;
    std::vector<CommandStateRow> commandTable;   // the board's merged command-state table
    HWND columnLabelWindow = nullptr, rowLabelWindow = nullptr;
    HWND toolbarWindow = nullptr;
    HWND statusBar = nullptr;
    HMENU popupMenu = nullptr;
    int32_t mainBarWidth = 0, subBarWidth = 0, subBarHeight = 0;
    int32_t pictureOffset[4] = {};     // picture x, y in the board window; width and height margins
    int32_t columnLabelRect[4] = {};   // x, y, width, height inside the board window
    int32_t rowLabelRect[4] = {};
    HCURSOR stoneCursors[8] = {};
    HWND activeDialog = nullptr;
    uint8_t popupMenuOpen = 0;

    // Record and game.
    int32_t currentGroup = -1;
    int32_t currentGameId = 0;
    // The review board's record is a copy of game copiedGameId of group copiedGroup, whose
    // shown line ended at copiedLastMove; -1 when it is no copy.
    int32_t copiedGroup = -1, copiedGameId = -1, copiedLastMove = -1;
    uint8_t gameProtected = 0;
    DataFolder dataFolder;
    std::wstring lastFilePath;
    std::wstring mailText;
    int32_t functionMode = ModeMail;
    int32_t partnerMode = 0, partnerGroup = 0;
    uint8_t editCommandsEnabled = 1;
    uint8_t clipboardHasText = 1;
    uint8_t pendingSampleImport = 0;
    uint8_t groupTypesPresent[6] = {};
    uint8_t canMoveToFinished = 0;
    int16_t cloudGameCount = 0;

    // Input, play and the states of the book, problem and search code.
    uint8_t mailMovePending = 0, undoMailConfirmed = 0;
    int32_t mainLineSends = 0;  // next moves sent (command 32807); every third saves the game
    uint8_t bookAudioFlags[4] = {};
    uint8_t orientationAllowed = 0;
    int32_t orientationValue = 0;
    uint8_t traceMode = 0, stonePanelMode = 0, problemPanelShown = 0, problemEditing = 0;
    uint8_t searchMode = 0, previewShown = 0;
    uint8_t bookCommandFlags[2] = {};
    uint8_t stonePanelColour = 0;      // colour of the stone placement: 7 black, 8 white, 0 alternate
    uint8_t correctionInsert = 0, correctionOverlay = 0, freeHandicapGame = 0, freeHandicapRunning = 0;
    // The moves the record correction took out, drawn as small stones while correctionOverlay
    // is set: (colour << 12) | (column << 5) | row, colour 1 black.
    std::vector<uint16_t> correctionStones;
    int32_t countMode = 0;
    uint8_t rightButtonOtherColour = 1, alternateColours = 0;
    uint8_t countDetection = 0, detectedMarksPending = 0;
    CountPosition countPosition{*this};  // the counted copy of the position (its count map)
    int32_t lastMenuId = -1;
    uint8_t contextMenuSource = 0;     // 1 board menu, 2 record-list menu open; 0 a click
    POINT contextPoint = {-1, -1};     // board point of the right click that opened the menu
    uint8_t addFromClick = 0, addAfterLast = 0;
    uint8_t branchWithoutAsking = 0;   // a move at an earlier shown move starts a branch at once
    uint8_t bookPlayInput = 0;         // Go-book input: answer tags are written "&G:", ...
    int16_t hideCoordinatesCopy = 0;
    HFONT stripFont = nullptr;          // the coordinate strips' font, made again for another height
    int32_t stripFontHeight = 0;
    HWND panelWindows[4] = {};
    int32_t panelWindowCount = 0;
    // Side panel: the comment view's text, the record tree's view switches and its selection
    // (sequence, entry position in it and the entry's kind; -1 none).
    std::wstring commentText;
    uint8_t branchView = 0, markView = 0;
    CKifuSequence* selectedSequence = nullptr;
    int32_t selectedKind = -1;
    int32_t selectedMove = 0;
    LPARAM contextItem = 0;            // the record row the record menu was opened on
    std::unique_ptr<CKifuList> kifuList;  // the record tree (null until the windows are made)
    uint8_t recordListShown = 1;       // "棋譜リストを表示" of the problem panel

protected:
    // --- Steps of the layout, shared with the story board's ---

    // The minimum-size check (starting the minimum-size timer) and the stored window
    // rectangle; false when the host is too small or there is no board window. Sets LayoutBusy.
    bool BeginLayout(UINT sizeType, int* clientWidth, int* clientHeight);
    // Sizes the board window and fits the picture into the space less reserveBelow pixels of
    // height; forceMove moves a picture left of the row strip to the strips' corner also while
    // the strips are hidden. Sets boardDisplayWidth/Height; the picture's rectangle in the board window.
    RECT FitPicture(int clientWidth, int clientHeight, int reserveBelow, bool forceMove);
    // Places the side panel column (reaching extraHeight below the picture), the count and
    // free-handicap panels and the button boxes; the side panel's rectangle (x, y, width, height).
    RECT PlacePanels(int pictureRight, int pictureHeight, int pictureY, int clientWidth, int clientHeight,
                     int extraHeight);
    // The status bar's parts, the board window invalidated, LayoutBusy cleared.
    void FinishLayout(int clientWidth);

private:
    // Steps of PlayMove and UndoMove (board_play.cpp).
    bool MayPlayAt(int column, int row);
    bool RefuseMove(MoveVerdict verdict);
    CKifuSequence* StartSequenceAtShownMove(const AddSequenceChoice& choice);
    bool RecordMove(CKifuSequence& target, int column, int row, const AddSequenceChoice& choice);
    void LayPlayedStone(KifuEntry& entry, const CKifuSequence& target);
    void StampElapsedTime(KifuEntry& entry);
    void ClearLastMoveMarker();
    bool DecideSendAtOnce() const;
    void RemindOrSend(bool sendAtOnce);
    bool MayTakeBackMailMove();
    // Steps of the input (board_input.cpp).
    // The back-buffer pixel under board-window pixel (x, y); false when it lies left of or
    // above the picture (or there is no picture).
    bool PixelFromMouse(int x, int y, POINT* pixel) const;
    bool FlashTakesClick(int column, int row);
    KifuEntry* FindHintedVariation(int x, int y, uint8_t kind, CKifuSequence** holder);
    bool JumpToHint(int column, int row, UINT keyFlags);
    void StepBackOnce(bool acrossBranches);
    // Rebuilds the shown position and draws it (record edits that move stones).
    void RebuildAndRender();
    // The clearing step of InitializeGame for a game without leading setup stones: the record
    // emptied, and a stored game's handicap stones laid again (kept as they were on request).
    void ClearWithHandicap();
    // The step of CorrectPosition that moves the entry (board_editing.cpp).
    void MoveMarkedMoveToContextPoint();

    // The side panel's helpers (shell/panels/side_panel_board.cpp): the panel that shows the
    // game texts now (null: none), the sequence that holds entry, the comment header.
    HWND GameTextPanel() const;
    CKifuSequence* SequenceHoldingEntry(const KifuEntry* entry);
    std::wstring CommentHeader(const KifuEntry& entry, const std::wstring& time);
    void CreateHostDialogs();
    void MeasureLayoutBase();
    // Steps of the record tree's selection (shell/tree/kifu_tree_select.cpp).
    void ShowPositionAfterSelect(bool newPath, int turnMove);
    void HighlightSelection();

    // The turn and captures met while a replay ran, not yet shown (-1: none). A themed
    // button repaints at once when its state changes, a millisecond or more each under some
    // systems: shown in the tick after a capture, they share no tick with its redraw.
    bool turnHeld = false;
    int heldTurn = 0;
    int heldCaptures[2] = {-1, -1};

    std::unique_ptr<BoardLibrary> library_;
    friend void CreateBoardWindows(CIgoBoard* board, HWND owner);
};

// --- Globals of the window boards ---

// The board whose host is window or its nearest ancestor (first registry slot first); null for
// a null window or one that belongs to no board.
CIgoBoard* BoardFromWindow(HWND window);
// The first board made in this run (the main board), or null. The program's boards are story
// boards (CGoStory, shell/board/go_story.h), whose operations are all virtual here;
// StoryFromWindow gives the story board itself.
extern CIgoBoard* MainBoard;
// GetTickCount at the main window's last activation or deactivation; a click on the board
// within 200 ms of it is dropped, so that the click that activates the program places nothing.
extern DWORD ActivationTime;
// Set while a board's layout moves and sizes windows; the host windows ignore WM_SIZE then.
extern uint8_t LayoutBusy;
// The smallest client area of a host window that is laid out: MinimumClientWidth and
// MinimumClientHeight of the application shell (shell/app/app_dialogs.h), which the layout sets
// to at least 864 (904 in Go-book mode) x 620.
constexpr int32_t LayoutMinimumWidth = 864, LayoutMinimumBookWidth = 904, LayoutMinimumHeight = 620;
// Picture height / width, 1.07311 until the first render.
extern float BoardAspect;
// Pending minimum-size timers of the main window and of the review window (0: none).
extern UINT_PTR MinSizeTimer, ReviewMinSizeTimer;
// The main board's pictureOffset, used by the layout of every board.
extern int32_t MainPictureOffset[4];
// The review window (null while it is not open).
extern HWND ReviewWindow;
// Called once, after the main board's window has painted the board for the first time (the
// start-up measurement notes it); null: nothing.
extern void (*MainBoardFirstPaintHook)();

// Creates the board's windows inside owner (dialog 129 with its strips and picture, the
// button boxes, the side panel and the count panel), then renders.
void CreateBoardWindows(CIgoBoard* board, HWND owner);
// The dialog procedure of the board window.
INT_PTR CALLBACK BoardWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The thread timer that grows a host window that was made smaller than the minimum.
void CALLBACK MinSizeTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
