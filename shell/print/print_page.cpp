// The printed page: replay of the printed line into a grid of its own, the diagram, the data
// lines and the list.
#include "shell/print/print_page.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/common/app_globals.h"
#include "core/common/coordinate_labels.h"
#include "core/common/handle_guards.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/rules/go_rules.h"
#include "core/storage/settings_record.h"
#include "shell/print/print_primitives.h"
#include "shell/print/print_text_columns.h"

namespace {

constexpr int StringDate = 17002, StringWhite = 17003, StringBlack = 17004, StringHandicap = 17005;
constexpr int StringLastMove = 17006, StringCaptures = 17007, StringResult = 17008, StringCaptureLine = 17009;
constexpr size_t DataLineChars = 64;
constexpr size_t NameChars = 24;

// Loads the format string and passes the variable arguments on to FormatTextV. The compiler cannot
// check them against a loaded string, so a call must give the types the resource expects, with
// text as a wchar_t pointer and never as a std::wstring.
std::wstring Format(int id, ...) {
    const std::wstring format = LoadStringObject(id);
    va_list args;
    va_start(args, id);
    std::wstring text = FormatTextV(DataLineChars, format.c_str(), args);
    va_end(args);
    return text;
}

// Puts back everything of the board that the print's replay touches.
class BoardStateKeeper {
public:
    // Copies the state while it is still the board's own, so it has to be built before pathDepth
    // or shownMove is changed. CapturedStones is a global outside the board and is saved along
    // with it.
    explicit BoardStateKeeper(CIgoBoardBase& board)
        : board_(board), pathDepth_(board.pathDepth), shownMove_(board.shownMove),
          current_(board.currentSequence), hasBranches_(board.currentHasBranches), captures_(CapturedStones) {
        // The byte counts come from the arrays below, so their element types and lengths must stay
        // equal to the board's.
        std::memcpy(firstMoveAt_, board.firstMoveAt, sizeof(firstMoveAt_));
        std::memcpy(captureRecord_, board.captureRecord, sizeof(captureRecord_));
        std::memcpy(koRecord_, board.koRecord, sizeof(koRecord_));
        std::memcpy(scratch_, board.captureScratch, sizeof(scratch_));
    }
    ~BoardStateKeeper() {
        board_.pathDepth = pathDepth_;
        board_.shownMove = shownMove_;
        board_.currentSequence = current_;
        board_.currentHasBranches = hasBranches_;
        CapturedStones = captures_;
        std::memcpy(board_.firstMoveAt, firstMoveAt_, sizeof(firstMoveAt_));
        std::memcpy(board_.captureRecord, captureRecord_, sizeof(captureRecord_));
        std::memcpy(board_.koRecord, koRecord_, sizeof(koRecord_));
        std::memcpy(board_.captureScratch, scratch_, sizeof(scratch_));
    }
    BoardStateKeeper(const BoardStateKeeper&) = delete;
    BoardStateKeeper& operator=(const BoardStateKeeper&) = delete;

private:
    CIgoBoardBase& board_;
    int32_t pathDepth_, shownMove_;
    CKifuSequence* current_;
    uint8_t hasBranches_;
    CaptureList captures_;
    uint16_t firstMoveAt_[GridCells];
    int32_t captureRecord_[5], koRecord_[5];
    uint8_t scratch_[GridCells];
};

// How the printed line is numbered.
struct Numbering {
    bool lineNumbering = false;
    // Moves below this get -1 as their shown number and so print none.
    int numberFrom = 0;
    int base = 0;
    bool reference = false;
};

// Works out which moves of the path are numbered and from what. The defaults number the whole
// path; with lineNumbering the sequence at pathDepth decides. If a reference begins at move 51,
// numberFrom is 51 and base 50, so move 51 shows 1 and move 50 shows nothing. A missing path
// sequence keeps the defaults.
Numbering ChooseNumbering(CIgoBoardBase& board, bool lineNumbering) {
    Numbering k;
    k.lineNumbering = lineNumbering;
    // With a negative displayOffset move 2 is shown as 1, which fits a handicap line, whose replay
    // starts at 2.
    k.base = board.displayOffset < 0 ? 1 : 0;
    if (!lineNumbering) return k;
    const CKifuSequence* shown = board.GetPathSequence(board.pathDepth);
    if (!shown) return k;
    k.numberFrom = shown->firstMove;
    if (shown == board.mainSequence) return k;
    if (shown->sequenceType == SequenceReference) {
        k.base = shown->firstMove - 1;
        k.reference = true;
    } else if (board.branchFromOne) {
        k.base = shown->firstMove - 1;
    } else {
        // The branch continues the count of its parent line, so the moves before it are numbered
        // too.
        k.numberFrom = board.displayOffset < 0 ? 1 : 0;
    }
    return k;
}

// The replay of the printed line into the print's own grid.
class PrintReplay {
public:
    PrintReplay(CIgoBoardBase& board, const PrintOptions& options, const Numbering& numbering)
        : board_(board), options_(options), k_(numbering) {
        // The replay never writes a cell's x and y although the drawing reads them, so they have
        // to be in place after this call.
        ClearGrid(grid);
        list.reserve(PrintListCapacity);
    }
    // Fills the public members below. It is meant for one call, since the totals and the list are
    // not reset.
    void Run();

    PointCell grid[GridCells];
    std::vector<PrintListEntry> list;
    int takenByWhite = 0, takenByBlack = 0;
    // Points into the board's record: the last stone move laid, never the hint stone.
    const KifuEntry* lastEntry = nullptr;

private:
    int LayStartingStones();
    void LayStone(int x, int y, int16_t moveNumber, uint8_t stone);
    void LayMove(KifuEntry* entry, int& n);
    void AddCaptures(int count, bool white);
    void AddDistantMove(const KifuEntry& entry);

    CIgoBoardBase& board_;
    const PrintOptions& options_;
    Numbering k_;
    bool hintPending_ = false;
    int laid_ = 0;
    int previousX_ = 0, previousY_ = 0;
};

// Puts down a starting stone without any capture check. With shownNumber 0 the drawing falls back
// on moveNumber, and the -1 or 0 given there prints no number.
void PrintReplay::LayStone(int x, int y, int16_t moveNumber, uint8_t stone) {
    if (!board_.OnBoard(x, y)) return;
    PointCell& cell = grid[GridIndex(x, y)];
    cell.moveNumber = moveNumber;
    cell.shownNumber = 0;
    cell.stone = stone;
}

// Handicap stones, or the leading setup stones; the number of the first move.
int PrintReplay::LayStartingStones() {
    CKifuSequence* main = board_.mainSequence;
    if (!main) return 1;
    // The handicap stones are the first handicapCount entries of the main line. The replay then
    // goes on at move 2, so that the first move laid is even and counts as White's in LayMove.
    if (board_.handicapCount > 1) {
        for (int i = 0; i < board_.handicapCount; ++i)
            if (const KifuEntry* e = main->EntryAt(i); e && IsPlayedStone(e->kind)) LayStone(e->x, e->y, -1, e->kind);
        return 2;
    }
    for (int i = 0; i < main->leadingSetupCount; ++i) {
        const KifuEntry* e = main->EntryAt(i);
        if (e && (e->kind == KindSetupBlack || e->kind == KindSetupWhite))
            LayStone(e->x, e->y, 0, e->kind == KindSetupBlack ? StoneBlack : StoneWhite);
    }
    return 1;
}

// Lists the stones from the global CapturedStones, so it must directly follow the
// RemoveCapturedStones call that gave count. The total takes the full count, while the list stops
// at the rows held there or at PrintListCapacity.
void PrintReplay::AddCaptures(int count, bool white) {
    (white ? takenByWhite : takenByBlack) += count;
    const int rows = std::min<int>(CapturedStones.rowCount, CapturedStoneRows);
    for (int i = 0; i < rows && list.size() < PrintListCapacity; ++i) {
        const CapturedStone& c = CapturedStones.rows[i];
        PrintListEntry e{};
        e.kind = 2;
        e.number = c.stoneMove;
        e.column = c.x;
        e.row = c.y;
        e.capturedBy = c.capturingMove;
        list.push_back(e);
    }
}

// One direction is enough for a move to count as distant. With a limit of 8, going from (3, 3) to
// (11, 5) gives 8 and 2 and is listed; going to (10, 10) gives 7 and 7 and is not. LayMove must
// call it before updating previousX_ and previousY_.
void PrintReplay::AddDistantMove(const KifuEntry& entry) {
    const int dc = std::abs(previousX_ - entry.x), dr = std::abs(previousY_ - entry.y);
    if (dc < options_.distanceLimit && dr < options_.distanceLimit) return;
    if (list.size() >= PrintListCapacity) return;
    PrintListEntry e{};
    e.kind = 1;
    e.number = entry.moveNumber;
    e.column = entry.x;
    e.row = entry.y;
    e.columnDistance = static_cast<uint8_t>(dc);
    e.rowDistance = static_cast<uint8_t>(dr);
    list.push_back(e);
}

// One stone move of the line (n its number; lowered for a hint stone so that the same number
// is taken again).
void PrintReplay::LayMove(KifuEntry* entry, int& n) {
    const int number = entry->moveNumber;
    // Only the first move on a point is recorded; a later stone on the same point leaves the
    // earlier number.
    if (board_.firstMoveAt[GridIndex(entry->x, entry->y)] == 0)
        board_.firstMoveAt[GridIndex(entry->x, entry->y)] = static_cast<uint16_t>(number);
    lastEntry = entry;
    const bool white = number % 2 == 0;
    // A hidden number is -1 rather than 0, because DrawPrintNumber replaces 0 by moveNumber.
    int shown = number < k_.numberFrom ? -1 : number - k_.base;
    if (k_.reference && shown == 0) shown = -1;
    // A reference sequence shows first, unnumbered, the move of the parent line it replaces.
    bool hint = false;
    // A shown number of 1 is the reference's first move. Clearing hintPending_ at once matters: n
    // is lowered below, and Run would otherwise come back here for ever.
    if (k_.reference && hintPending_ && shown == 1 && Settings.hintInReference > 0) {
        hintPending_ = false;
        KifuEntry* parent = board_.GetPathEntry(n);
        if (parent && IsPlayedStone(parent->kind) && board_.OnBoard(parent->x, parent->y)) {
            entry = parent;
            shown = -1;
            hint = true;
            // Run's ++n returns to this number, and the real move is laid then. The lower n also
            // keeps Run's end test from stopping early: with shownMove 51 the hint leaves n at 50,
            // and move 51 still follows.
            --n;
        }
    }
    PointCell& cell = grid[GridIndex(entry->x, entry->y)];
    cell.moveNumber = entry->moveNumber;
    cell.shownNumber = static_cast<int16_t>(shown);
    cell.stone = entry->kind;
    if (!hint) {
        const int count = RemoveCapturedStones(board_, grid, &cell, true);
        entry->detail = static_cast<uint8_t>(count);
        if (count > 0) AddCaptures(count, white);
        entry->labelChar = static_cast<uint8_t>(white ? takenByWhite : takenByBlack);
    }
    if (laid_ > 0 && options_.listDistantMoves) AddDistantMove(*entry);
    ++laid_;
    previousX_ = entry->x;
    previousY_ = entry->y;
    if (hint) return;
    // Setup stones recorded at this move number go down after the move. What they capture leaves
    // the grid but enters neither the totals nor the list.
    for (const KifuEntry* s = board_.FindPlacedStoneAt(number, nullptr); s; s = board_.FindPlacedStoneAt(number, s)) {
        if (!board_.OnBoard(s->x, s->y)) continue;
        PointCell& setup = grid[GridIndex(s->x, s->y)];
        setup.moveNumber = 0;
        setup.shownNumber = 0;
        setup.stone = s->kind == KindSetupBlack ? StoneBlack : StoneWhite;
        RemoveCapturedStones(board_, grid, &setup, true);
    }
}

// Replays the path up to shownMove, or to its end when shownMove is not positive. A pass only
// advances n.
void PrintReplay::Run() {
    // LayMove fills only zero entries, so old numbers must go first; BoardStateKeeper puts the
    // table back.
    std::memset(board_.firstMoveAt, 0, sizeof(board_.firstMoveAt));
    int n = LayStartingStones();
    hintPending_ = k_.reference;
    for (KifuEntry* entry = board_.GetEntryOnPath(n); entry; entry = board_.GetEntryOnPath(++n)) {
        // Passes, and moves of a damaged record that lie off the board, lay nothing.
        if (IsPlayedStone(entry->kind) && board_.OnBoard(entry->x, entry->y)) LayMove(entry, n);
        if (board_.shownMove > 0 && n >= board_.shownMove) break;
    }
}

// The number of the last move shown, and its entry; null without one.
const KifuEntry* LastShownMove(CIgoBoardBase& board, int* n) {
    *n = board.shownMove;
    // No single move is selected, so the end of the shown sequence is taken. An empty sequence
    // starting at 51 gives 50, the move before the branch.
    if (*n <= 0) {
        const CKifuSequence* shown = board.GetPathSequence(board.pathDepth);
        if (!shown) return nullptr;
        *n = shown->entryCount > 0 ? shown->lastMove : shown->firstMove - 1;
    }
    const KifuEntry* entry = board.GetEntryOnPath(*n);
    // A pass has no point to name, so the last move before it is reported, with its own number.
    if (entry && entry->kind == KindPass) {
        entry = board.GetPreviousMoveOnPath(*n);
        if (entry) *n = entry->moveNumber;
    }
    return entry && IsPlayedStone(entry->kind) ? entry : nullptr;
}

// Needs a finished replay for the capture totals, and the board as DrawPrintDiagram set it, since
// the last move and the result line depend on pathDepth and shownMove.
void PrintDataLines(CIgoBoardBase& board, const PrintReplay& replay, const PrintGameTexts& texts,
                    PrintTextColumns& columns) {
    columns.PrintTextLine(Format(StringDate, texts.year, texts.month, texts.day));
    columns.PrintTextLine(Format(StringWhite, texts.white.substr(0, NameChars).c_str()));
    columns.PrintTextLine(Format(StringBlack, texts.black.substr(0, NameChars).c_str()));
    columns.PrintTextLine(Format(StringHandicap, texts.handicap.c_str()));
    int n = 0;
    if (const KifuEntry* last = LastShownMove(board, &n))
        columns.PrintTextLine(Format(StringLastMove, n + board.displayOffset, GetColumnLabelPadded(last->x),
                                     GetRowLabelPadded(last->y)));
    columns.PrintTextLine(Format(StringCaptures, replay.takenByWhite, replay.takenByBlack));
    // The result appears only when the main line is shown to its end; a mid-game position or a
    // branch is printed without it.
    if (!texts.result.empty() && board.shownMove <= 0 && board.pathDepth == 0)
        columns.PrintTextLine(Format(StringResult, texts.result.c_str()));
    columns.PrintTextLine(L" ");
}

// The loop relies on the sort: it may stop at the first number above lastNumber, and a distant
// move stands directly before the capture of the same stone. The limits apply to numbers with
// displayOffset added, so with -1 move 2 is compared and printed as 1.
void PrintList(CIgoBoardBase& board, std::vector<PrintListEntry>& list, const PrintOptions& options,
               PrintTextColumns& columns) {
    std::stable_sort(list.begin(), list.end(), ComparePrintListEntries);
    for (size_t i = 0; i < list.size(); ++i) {
        const PrintListEntry& e = list[i];
        const int v = e.number + board.displayOffset;
        // With no offset and a firstNumber of 1, captured setup stones (0) and handicap stones
        // (-1) are left out.
        if (v < options.firstNumber) continue;
        if (v > options.lastNumber) break;
        if (e.kind == 2) {
            columns.PrintTextLine(Format(StringCaptureLine, v, GetColumnLabelPadded(e.column),
                                         GetRowLabelPadded(e.row), e.capturedBy + board.displayOffset));
            continue;
        }
        // A distant stone captured later is listed by its capture line alone.
        if (i + 1 < list.size() && list[i + 1].number == e.number) continue;
        columns.PrintTextLine(FormatText(DataLineChars, JapaneseUi ? L"%3d （%s，%s）" : L"%3d (%s, %s)", v,
                                         GetColumnLabelPadded(e.column), GetRowLabelPadded(e.row)));
    }
}

// Draws stone, number and mark in this order, so that a mark lies over its stone. The stones come
// from the replay's grid, the marks from the board's own layer.
void DrawPoints(CIgoBoardBase& board, const PrintCanvas& canvas, const PrintReplay& replay,
                const PrintOptions& options, bool lineNumbering) {
    for (int x = 0; x < board.lineCount; ++x) {
        for (int y = 0; y < board.lineCount; ++y) {
            const PointCell& cell = replay.grid[GridIndex(x, y)];
            if (IsPlayedStone(cell.stone)) {
                DrawPrintStone(canvas, cell);
                if (cell.moveNumber != 0 || cell.shownNumber != 0) {
                    if (options.printNumbers || lineNumbering) {
                        // Hidden numbers (-1) and handicap stones (0) fall below a firstNumber of
                        // 1.
                        if (cell.shownNumber >= options.firstNumber) DrawPrintNumber(canvas, cell);
                    } else if (replay.lastEntry && cell.moveNumber == replay.lastEntry->moveNumber) {
                        // Without numbering only the last move laid bears its number, if its stone
                        // is still on the grid.
                        DrawPrintNumber(canvas, cell);
                    }
                }
            }
            const MarkCell& mark = board.markLayer[GridIndex(x, y)];
            switch (mark.kind) {
            case MarkCircle: DrawPrintCircle(canvas, cell); break;
            case MarkSquare: DrawPrintSquare(canvas, cell); break;
            case MarkTriangle: DrawPrintTriangle(canvas, cell); break;
            case MarkCross: DrawPrintCross(canvas, cell); break;
            case MarkCapital: DrawPrintLetter(canvas, cell, mark.label, true); break;
            case MarkSmall: DrawPrintLetter(canvas, cell, mark.label, false); break;
            default: break;
            }
        }
    }
}

std::wstring FullWidthDigit(int digit) { return std::wstring(1, static_cast<wchar_t>(L'０' + digit)); }

}  // namespace

bool ComparePrintListEntries(const PrintListEntry& a, const PrintListEntry& b) {
    if (a.number != b.number) return a.number < b.number;
    return a.kind < b.kind;
}

std::wstring PrintHandicapText(int handicap, float komi) {
    if (handicap > 0) {
        if (handicap == 1) return JapaneseUi ? L"自由置碁" : L"Free placement";
        if (handicap <= 9) return JapaneseUi ? FullWidthDigit(handicap) + L"子" : std::to_wstring(handicap) + L" stones";
        return FormatText(16, JapaneseUi ? L"自由%d子" : L"%d stones", handicap);
    }
    // The komi in tenths: 6.5 gives 65, so half is true, whole is 6 and the text is "6.5 points";
    // -5.5 gives -55 and "Reverse 5.5".
    const int k = static_cast<int>(komi * 10.0f);
    const bool half = k % 10 != 0;
    // The upper limits of 9.5 and 9 also keep whole to the single digit that FullWidthDigit can
    // turn into a character.
    const bool inTable = half ? k >= -245 && k <= 95 : k >= -250 && k <= 90;
    if (k == 0 || !inTable) return JapaneseUi ? L"無し" : L"None";
    const int whole = std::abs(k) / 10;
    if (!JapaneseUi)
        return FormatText(32, k < 0 ? L"Reverse %d%s" : L"%d%s points", whole, half ? L".5" : L"");
    if (k < 0) return FormatText(32, half ? L"逆%d.5目" : L"逆%d目", whole);
    if (k == 5) return L"半目";
    return FullWidthDigit(whole) + (half ? L".５目" : L"目");
}

PrintGameTexts MakePrintGameTexts(const GameEntry* entry, std::wstring white, std::wstring black,
                                  std::wstring result) {
    PrintGameTexts t;
    t.white = std::move(white);
    t.black = std::move(black);
    t.result = std::move(result);
    if (!entry) return t;
    t.name = entry->name;
    t.year = entry->startDate.year;
    t.month = entry->startDate.month;
    t.day = entry->startDate.day;
    t.handicap = PrintHandicapText(entry->handicap, entry->komi);
    return t;
}

void DrawPrintDiagram(CIgoBoardBase& board, const PrintCanvas& canvas, const PrintOptions& options,
                      const PrintGameTexts& texts) {
    DrawPrintGrid(canvas);
    DrawPrintCoordinates(canvas);
    // Built before the two changes below and destroyed on return, so it covers the replay and also
    // the data lines, which still read the changed board.
    BoardStateKeeper keeper(board);
    const bool mainLine = options.printKind == 2;
    if (mainLine) {
        // The whole main line, whatever move and branch the board shows.
        board.pathDepth = 0;
        // Not being above 0, this lets Run go to the end of the line and allows the result line.
        board.shownMove = -1;
    }
    const Numbering numbering = ChooseNumbering(board, !mainLine && board.branchNumbering);
    auto replay = std::make_unique<PrintReplay>(board, options, numbering);
    replay->Run();
    DrawPoints(board, canvas, *replay, options, numbering.lineNumbering);
    PrintTextColumns columns(canvas);
    PrintDataLines(board, *replay, texts, columns);
    PrintList(board, replay->list, options, columns);
}

void PrintPage(CIgoBoardBase& board, HDC dc, SIZE pageSize, const PrintOptions& options,
               const PrintGameTexts& texts) {
    const PrintLayout layout = ComputePrintLayout(pageSize, board.lineCount, options.printScale);
    PrintCanvas canvas(dc, layout, options.numberScale, board.is13x13);
    // Declared after canvas and so destroyed before it: the font is out of the DC when the canvas
    // deletes it.
    SelectedObject font(dc, canvas.textFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, layout.M, layout.T / 4, texts.name.c_str(), static_cast<int>(texts.name.size()));
    DrawPrintDiagram(board, canvas, options, texts);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}
