// The model behind every board picture: the position at the shown move of a game record, the
// layer of marks of that move, the path through the record (BoardModel), and the back buffer
// the board is drawn into. It steps through the record (first, last, one move either way, into
// a branch) and rebuilds the position from the record (SetupPosition).
//
// The board needs no window: with boardWindow null nothing is invalidated, and the drawing
// goes into the back buffer only. The window classes derive from it and fill in the virtual
// operations, whose base bodies do nothing. UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/rules/board_model.h"
#include "core/storage/library_records.h"
#include "shell/board/packed_picture.h"
#include "shell/board/shown_picture.h"
#include "shell/board/stone_sprites.h"

// Point marker and mark kinds (the low six bits select the drawing; 0x40 on a cell's marker
// means the move has a comment; 0x80 on a mark-layer kind marks the move a line departs from).
enum BoardMarkKind : uint8_t {
    MarkKindSmallBlackStone = 7,  // departure point of a shown reference sequence
    MarkKindSmallWhiteStone = 8,
    MarkKindBlackTerritory = 9,
    MarkKindWhiteTerritory = 10,
    MarkKindFalseEye = 11,
    MarkKindReceivedMove = 12,
    MarkKindLastMove = 13,
    MarkKindLastMoveVariations = 14,
    MarkKindHintParentBlack = 15,  // what the parent line played at the branch's first move
    MarkKindHintParentWhite = 16,
    MarkKindHintBranchBlack = 17,  // first move of a branch starting at the next move
    MarkKindHintBranchWhite = 18,
    MarkKindRecentNumber = 19,
    MarkKindLabelPlus = 20,
    MarkKindLabelMinus = 21,
    MarkKindSmallStone = 22,       // the move is drawn as a small stone
};
constexpr uint8_t MarkerCommentBit = 0x40;
constexpr uint8_t MarkKindDepartureBit = 0x80;

// "最終手マークを表示しない": the last-move markers are not drawn.
extern uint8_t HideLastMoveMark;
// Set while a mark primitive must not invalidate its point (whole-board drawing).
extern uint8_t MarkDrawNoInvalidate;

// One point and its move number, listed when a move falls on an occupied point while the
// diagram display is on.
struct OverlapRow {
    int16_t moveNumber;
    uint8_t x;
    uint8_t y;
};
constexpr int MaxOverlaps = 100;

// What one tick of the replay did: nothing but count (the idle count may wrap), fade or wait
// work, or the end of the replay (the window board reports it).
enum class ReplayTickResult { Idle, Busy, Finished };

// Ticks between the end of one fade and the next replay step (the last started replay sets it).
extern int32_t ReplayInterval;

class CIgoBoardBase : public BoardModel {
public:
    CIgoBoardBase();
    // Frees the drawing objects and (through the path) the record unless recordNotOwned.
    ~CIgoBoardBase() override;

    // --- Virtual operations, in the order the window classes rely on; empty here ---

    // One move forward (the window board steps, replays or plays).
    virtual void StepForward();
    // Shows a command button's state (11 play, 12 pause for the replay command).
    virtual void RefreshCommandButton(int commandId, int state);
    // The automatic replay stopped / paused (the Go-book board passes it on).
    virtual void OnReplayStopped();
    virtual void OnReplayPaused();
    // printf-style status-bar text.
    virtual void SetStatusText(const wchar_t* format, ...);
    // The next move is nextMove (its parity gives the side to move).
    virtual void ShowTurn(int nextMove);
    // colour (1 black, 2 white) has captured count stones.
    virtual void ShowCaptures(int colour, int count);
    // Shows the turn and captures held back while a replay runs, if any.
    virtual void ShowHeldPanelTexts();
    // Selects entry (may be null) in the record views, showing its comment when asked.
    virtual void SelectEntry(KifuEntry* entry, bool showComment);
    // Enters / leaves the flash display (LeaveFlashMode is the path's hook).
    virtual void EnterFlashMode(int32_t argument);
    void LeaveFlashMode(int32_t argument) override;
    // Loads the images when needed and draws the board into the back buffer.
    virtual void Render();
    // True when the game (-1: the open one) has free handicap placement. False here.
    virtual bool IsFreeHandicap(int gameId);
    // printf-style warning shown in the warning strip with a beep.
    virtual void ShowWarning(const wchar_t* format, ...);

    // --- Replay and stone fade (board_replay.cpp) ---

    // Command "アニメーション再生": replays the shown line from its start (fromMove when positive)
    // to the shown move or toMove at speed tenths of a second per move; pauses a running replay
    // and resumes a paused one.
    void StartAnimation(int speed, int toMove, int fromMove);
    // Finishes a running fade at once (with the captures of its move) and pauses the replay.
    void PauseAnimation();
    // Ends the replay; the next idle tick shows the move that was shown before it.
    void StopAnimation();
    // Fades in the stone of the shown move after 400 ms; the replay ends after it.
    void StartStoneFade(int returnMove);
    // Draws the stone of (column, row) at opacity alpha (step above 0), or ends the fade
    // (step 0): the stone is placed with its captures, marker, labels and marks.
    void DrawFadingStone(int column, int row, bool isWhite, int step, float alpha);
    // The fade and replay work of one 25 ms tick (the steps after the once-a-second work).
    ReplayTickResult ReplayTick();

    // --- Position ---

    // Rebuilds pointGrid, markLayer and the counters from the record up to shownMove; with
    // numbering the shown line is numbered relative to its start and its departure marked.
    // Draws nothing.
    void SetupPosition(bool numbering);
    // Captures around cell (already filled by the caller) and draws it; a capture rebuilds
    // and renders the whole position instead.
    void PlaceStone(PointCell* cell, bool drawNumber);
    // 14 when variations follow the move of entry (bit 0 or 1 of linkFlags), else 13.
    static uint8_t LastMoveMarkerKind(const KifuEntry* entry);

    // --- Stepping (the caller has already changed shownMove) ---

    // Shows the move shownMove (the end of the line for -1) on top of the previous one.
    void ApplyStepForward();
    // Takes back move shownMove + 1 and shows the last stone move up to shownMove; with
    // popSequence the path is shortened when the shown move lies outside the innermost line.
    void ApplyStepBack(bool popSequence);
    // Brings the points a step drew on to what a whole redraw draws there.
    void SettleDrawing();
    // Steps into the first branch or reference sequence linked after the shown move.
    void EnterBranchAtMove();
    // Shows the first move of the record (withinLine: of the shown branch).
    void GoToFirstMove(bool withinLine);
    // Shows the last move of the main line (withinLine: of the shown branch).
    void GoToLastMove(bool withinLine);
    // Rebuilds (numbering the shown branch) and renders; returns showNumbers.
    bool RefreshView();

    // --- Images, back buffer and geometry ---

    // Loads the board picture for the size and style (0 normal, other large) when it is not
    // loaded yet or either changed, with the stone and mark images, and sets the geometry.
    // False when a picture or image cannot be loaded.
    bool LoadBoardImages(bool smallBoard, int pictureStyle);
    // The resource of the board picture for a board size and picture style.
    static int BoardPictureId(bool smallBoard, int pictureStyle);
    // Starts decoding the picture a new board (19×19) of pictureStyle loads first, in the
    // background; LoadBoardImages takes it from there.
    static void StartBoardPictureDecode(int pictureStyle);
    // Drops a picture decoded in the background that no board took.
    static void DiscardBoardPictureDecode();
    // Creates the back buffer when missing, copies the board picture into it, draws the
    // position and the last received move, and invalidates the picture. False when there is
    // no picture or the copy fails.
    // Brings the back buffer up to the position: the points whose drawing changed since the
    // last redraw are drawn again from the board picture (or, after a change of what every
    // point shows, the whole buffer), the same pixels as drawing everything anew, and only
    // they are invalidated. False when there is no picture or the buffer cannot be made.
    bool RedrawBackBuffer();
    // The next redraw draws every point again.
    void ForgetDrawnCells() { drawnValid = false; }
    // Centre of (column, row) in back-buffer pixels.
    POINT PointCenter(int column, int row) const;
    // The point under back-buffer pixel (x, y), or (-1, -1) when it is not within the
    // tolerance of an intersection.
    POINT HitTestPoint(int x, int y) const;
    // Restores the point's background, empties its stone and captured count, invalidates it.
    // Column 255 (a pass) and points off the board do nothing. Returns true.
    bool RedrawPoint(int column, int row);
    // Invalidates the point's stone square in boardWindow.
    void InvalidatePoint(int column, int row);

    // --- Drawing (board_drawing.cpp) ---

    // Draws every point, the marked-move circle and the last move's number; no invalidation.
    void DrawPosition();
    // Draws one point's stone, its number and its marks (as DrawPosition draws each point);
    // newest: the newest move's number is drawn over the point afterwards, so the stone is
    // drawn without one (a number under the last-move marker would show through it).
    void DrawCellContent(PointCell* cell, bool newest);
    // Blends the stone of cell (full or small) and, when asked or when branch numbering
    // wants it, its number.
    void DrawStone(const PointCell* cell, bool drawNumber, bool noNumber = false);
    // Draws the move number on the stone of cell (force: even without showNumbers).
    void DrawStoneNumber(const PointCell* cell, bool force);
    // Copies the point's square of the board picture into the back buffer.
    void RestorePointBackground(int column, int row);
    // The number DrawStoneNumber would draw on cell (force: even without showNumbers); 0 for
    // none.
    int32_t DisplayedNumber(const PointCell* cell, bool force) const;

    // --- Marks (board_marks.cpp) ---

    // Draws the point's marker, or its mark-layer mark, and the comment dot.
    void DrawPointMark(PointCell* cell, bool noInvalidate);
    void DrawCircleMark(const PointCell* cell);
    void DrawSquareMark(const PointCell* cell);
    void DrawTriangleMark(const PointCell* cell);
    void DrawCrossMark(const PointCell* cell);
    // A letter (label below 32) or the text of a text label (0x40 + row).
    void DrawLetterMark(int kind, const PointCell* cell, uint8_t label);
    void DrawTerritoryMark(const PointCell* cell, bool black);
    void DrawFalseEyeMark(const PointCell* cell);
    void DrawLastMoveMarker(const PointCell* cell, bool withVariations);
    void DrawReceivedMoveMarker(const PointCell* cell);
    void DrawCommentMark(const PointCell* cell);
    void DrawHintStone(const PointCell* cell, int kind);
    void DrawRecentNumber(const PointCell* cell);
    // Clears the marks of the previous move and redraws their points.
    void RedrawMarkedPoints();
    // Without move numbers only the newest stone keeps its number: takes it off the last one.
    void ClearNumberMarker();
    // Numbers the recentNumberCount moves before the last.
    void ShowRecentNumbers(bool noInvalidate);
    // Shows where the play at move n could have gone otherwise.
    void ShowVariationHints(int n, bool draw);
    // Marks the last move received in a correspondence game.
    void ShowLastReceivedMove();
    // Draws the correction dialog's stones (u16: row bits 0-4, column 5-9, colour 12-15).
    void DrawCorrectionStones(const uint16_t* stones, int count);

    // --- Fields ---

    HWND boardWindow = nullptr;      // shows the board; invalidated after drawing
    HWND pictureWindow = nullptr;    // picture control inside boardWindow
    GameEntry* gameEntry = nullptr;  // the open game's library entry

    uint16_t firstMoveAt[GridCells] = {};  // first move laid on each point since the rebuild
    OverlapRow overlapList[MaxOverlaps] = {};
    int32_t overlapCount = 0;

    // Display switches.
    uint8_t showNumbers = 0;         // "番号を表示"
    uint8_t branchFromOne = 0;       // "分岐の番号を１から表示"
    uint8_t numbersOn = 0;           // showNumbers or branchFromOne
    uint8_t showCommentMarks = 0;
    int32_t recentNumberCount = 0;   // numbered moves before the last; negative: none, no marker
    int32_t numberFromMove = 0;      // moves below get no number
    uint8_t bookPlay = 0, bookPlaybackOn = 0, stepLimitOn = 0, hintsOff = 0;
    uint16_t flashSpeedCopy = 0, flashAfterimageCopy = 0;
    uint8_t flashMode = 0, flashRunning = 0;
    int32_t flashStartMove = 0, flashReachedMove = 0;
    uint8_t flashHideToggle = 0, flashHidden = 0;
    uint8_t numberFromBase = 0;
    int32_t numberBaseMove = 0;
    int32_t markedMove = 0;
    int32_t circleMarkX = -1, circleMarkY = -1;
    uint8_t countingMode = 0;
    uint8_t redrawAllFlag = 0;
    uint8_t searchPositionFlag = 0;

    // Shown move and line.
    int32_t shownSeqFirstMove = 0;
    KifuEntry* lastMoveEntry = nullptr;
    int32_t baseMarkX = -1, baseMarkY = -1;
    uint8_t baseMarkKind = 0;
    PointCell* lastMoveMarkerCell = nullptr;
    PointCell* flashSnapshot = nullptr;  // owned: new[] GridCells
    int32_t lastNumberedMove = 0;

    // Replay and fade state.
    uint8_t replayRunning = 0, replayPaused = 0;
    int32_t replayNumberFrom = 0;
    int32_t replayMove = 0, replayEnd = 0, replayLength = 0, replayReturnMove = 0, replayCountdown = 0;
    uint8_t fadeRunning = 0, stopPending = 0;
    int32_t fadeDelay = 0, fadeStep = 0;
    int32_t fadeX = 0, fadeY = 0;
    uint8_t fadeWhite = 0;
    uint8_t singleFadePending = 0, singleFadeDone = 0;  // a capturing move waits for its captures
    PointCell* singleFadeCell = nullptr;
    int32_t msAccumulator = 0;       // milliseconds towards the next whole second

    // Images and drawing objects.
    PackedPicture boardPicture;
    uint8_t loadedIs13x13 = 0;
    int32_t loadedPictureStyle = -1;
    HBITMAP whiteStoneImage = nullptr, blackStoneImage = nullptr;
    HBITMAP image171 = nullptr, image172 = nullptr, image181 = nullptr;
    HBITMAP image158 = nullptr, image160 = nullptr, image161 = nullptr;
    int32_t image171Width = 24, image181Width = 12, image181Height = 10;
    HDC backDC = nullptr;
    HBITMAP backBitmap = nullptr;
    uint32_t* backBits = nullptr;          // backBitmap's pixels, top-down, backWidth to a row
    HBITMAP preparedBackBitmap = nullptr;  // the back buffer's bitmap, made with the picture
    HDC imageDC = nullptr;
    HDC fadeDC = nullptr;
    HPEN markPen = nullptr;
    HFONT numberFont = nullptr, letterFont = nullptr, labelFont = nullptr;
    int32_t numberFontHeight = 0;
    int32_t numberTextHeight = 0;     // tmHeight of numberFont, 0 until measured
    StoneSprites stoneSprites;        // scaled stones, with and without numbers
    ShownPicture shownPicture;        // the back buffer at the size it is shown at
    uint8_t directDrawing = 0;        // 1: no sprites (reference pictures for tests)

    // Geometry, in back-buffer pixels.
    int32_t backWidth = 0, backHeight = 0;
    int32_t originX = 0, originY = 0;
    float spacingX = 0, spacingY = 0;
    int32_t stoneSourceSize = 0;
    float stoneScale = 0;
    int32_t stoneSize = 0, stoneHalf = 0;
    float pictureScale = 1.0f;
    int32_t boardDisplayWidth = 0, boardDisplayHeight = 0;
    uint16_t keepSmallNumbers = 0;

protected:
    // The move from which the numbers start: the open game's last sent move when its runtime
    // flag asks for it, else 0.
    int32_t NumberingStartMove() const {
        return gameEntry && (gameEntry->runtimeFlags & 1) ? gameEntry->lastSentMove : 0;
    }
    // True when the open game is a problem (any of bits 3-7 of its tag).
    bool IsProblemGame() const { return gameEntry && (gameEntry->tag & 0xF8) != 0; }
    // The cell of (x, y), or null off the board.
    PointCell* CellAt(int x, int y) { return OnBoard(x, y) ? &pointGrid[GridIndex(x, y)] : nullptr; }
    MarkCell& MarkAt(const PointCell* cell) { return markLayer[GridIndex(cell->x, cell->y)]; }
    bool IsLabelPoint(const PointCell* cell) const {
        const uint8_t kind = markLayer[GridIndex(cell->x, cell->y)].kind;
        return kind == MarkKindLabelPlus || kind == MarkKindLabelMinus;
    }

private:
    friend class BoardDrawingAccess;
    // What the back buffer shows at one point, as the last redraw drew it.
    struct DrawnCell {
        PointCell cell;
        MarkCell mark;
        uint8_t extras;    // DrawnExtra bits: what the whole-board drawing adds on the point
        uint8_t valid;            // 0: drawn on since, or never drawn
        int16_t contentNumbered;  // the move its content numbered (INT16_MIN: none)
        int16_t extraNumbered;    // the move the newest-number extra numbered (INT16_MIN: none)
    };
    // Everything besides the points that the drawing of a point depends on.
    struct DrawSettings {
        const void* buffer;
        const void* picture;
        const void* stones[2];
        int32_t stoneSize, lineCount, numberHeight, recentHeight, displayOffset, replayNumberFrom, numberFromMove,
            numberBaseMove, pathDepth;
        uint8_t switches[16];
        bool operator==(const DrawSettings&) const = default;
    };
    DrawSettings CurrentDrawSettings() const;
    // The points the whole-board drawing marks besides their own content (null: none).
    PointCell* MarkedMoveCell();
    PointCell* NewestNumberCell();
    PointCell* ReceivedMoveCell();
    // Fills extras with the DrawnExtra bits of every point (the path's searches run in the
    // order the whole-board drawing runs them).
    void CollectDrawnExtras(uint8_t* extras);
    // Draws the point's content and the extras on it; notes what it drew.
    void DrawCellWithExtras(PointCell* cell, uint8_t extras);
    // A point's drawing changed since it was drawn (or it is not known to be as drawn).
    bool CellChanged(int index, uint8_t extras) const;
    void NoteDrawnCell(int index, uint8_t extras);
    // Notes that something else drew on the point (its next redraw draws it whole).
    void TaintCell(int column, int row);
    // True when a point's drawing may reach into its neighbours' squares.
    bool DrawingSpills() const;
    // Makes the back buffer when there is none (every point is then drawn anew).
    bool EnsureBackBuffer();
    void InvalidatePicture();

    DrawnCell drawnCells[GridCells] = {};
    DrawSettings drawnSettings = {};
    bool drawnValid = false;
    bool drawingCells = false;
    void FreeDrawingObjects();
    // Deletes the back buffer's DC and bitmap (the old bitmap selected back first).
    void FreeBackBuffer();
    void SelectImage(HBITMAP image);
    // Takes whatever image the image DC holds out of it.
    void ReleaseImage();
    void InvalidateSquare(int x, int y, int size);
    void InvalidateCellSquare(const PointCell* cell);
    HFONT MakeFont(int height);
    int NumberFontHeight(bool allowLarge) const;
    void EnsureNumberFont(int height);
    HPEN MarkPen(bool forCircle);
    // Draws a mark-layer mark of cell with the cell's own marker set aside.
    void DrawLayerMark(PointCell* cell, bool noInvalidate);
    // Restores the background and draws the stone, its marks and (numbersOn) its number again.
    void RedrawStoneCell(PointCell* cell, bool drawNumber);
    void LaySetupStonesOf(int n, bool draw);
    void WriteLabelsOfMove(int n, bool draw, const PointCell* skip);
    void WriteMarksOfMove(int n, bool draw);
    void SetDepartureMark();
    void SetLastMoveMarker(PointCell* cell, const KifuEntry* entry, bool keepComment);
    // A move number centred in box in numberFont, transparent.
    void DrawNumberText(int number, const RECT& box, COLORREF colour);
    // tmHeight of numberFont, measured once per font; 0 when it cannot be measured.
    int NumberTextHeight();
    void DrawBoardText(const wchar_t* text, const RECT& box, COLORREF colour, HFONT font, int bkMode, COLORREF bk);
    void DrawSquareOutline(const PointCell* cell, float d, int width, COLORREF colour);
    void BlendImage(HBITMAP image, int x, int y, int w, int h, int sourceW, int sourceH, uint8_t alpha);
    void FillFadeCell(const KifuEntry* entry, const CKifuSequence* sequence);
    bool ReplayNumberFlag(const PointCell* cell) const;
    void FinishFade(bool placeAtOnce);
    void PlaceFadedStone(PointCell* cell, const KifuEntry* entry);
    bool ReplayStep();
    void HintAt(const KifuEntry* first, uint8_t blackKind, int depth, bool draw);
    void HintsAfterMove(CKifuSequence* sequence, const KifuEntry* move, int n, int type, bool draw);

    HGDIOBJ imageDCOriginal = nullptr;
    HGDIOBJ backDCOriginal = nullptr;
};
