// The position of a board: its grid of points, its layer of marks and the capture records the
// rules keep with them. The window classes embed it; the rules work on it or on copies of its
// grid.
#pragma once
#include <cstdint>
#include <cstring>

// Stone byte of a point.
enum StoneKind : uint8_t {
    StoneEmpty = 0,
    StoneBlack = 1,
    StoneWhite = 2,
    StoneSmallBlack = 5,  // drawing copies; the rules count them as empty
    StoneSmallWhite = 6,
};

// One intersection of the grid.
struct PointCell {
    uint8_t x;            // column
    uint8_t y;            // row
    int16_t moveNumber;   // move of the stone; 0 for a setup stone, -1 for a handicap stone while numbering branches
    uint8_t stone;        // StoneKind
    uint8_t captured;     // stones captured by the stone on this point
    int16_t shownNumber;  // number drawn on the stone when positive
    uint8_t marker;       // point marker kind; bit 0x40 = the move has a comment
    uint8_t depth;        // path depth of the sequence that laid the stone
};
static_assert(sizeof(PointCell) == 10, "a PointCell is 10 bytes");

// One intersection of the mark layer.
struct MarkCell {
    int16_t moveNumber;   // move the mark belongs to
    uint8_t kind;         // MarkType 1-21; bit 0x80 = mark of the move a branch departs from
    uint8_t label;        // letter index of a letter mark; 0x40 + row of a text label
};
static_assert(sizeof(MarkCell) == 4, "a MarkCell is 4 bytes");

// The grid is always 19 x 19 cells, indexed column x 19 + row; a 13 x 13 board uses the first
// 13 columns and rows.
constexpr int GridStride = 19;
constexpr int GridCells = GridStride * GridStride;

// Index of (x, y) in a grid.
constexpr int GridIndex(int x, int y) { return x * GridStride + y; }
// True for a black or white stone (the stones that have liberties).
constexpr bool IsPlayedStone(uint8_t stone) { return stone == StoneBlack || stone == StoneWhite; }

// Empties every cell of grid and gives it its column and row.
inline void ClearGrid(PointCell* grid) {
    std::memset(grid, 0, sizeof(PointCell) * GridCells);
    for (int i = 0; i < GridCells; ++i) {
        grid[i].x = static_cast<uint8_t>(i / GridStride);
        grid[i].y = static_cast<uint8_t>(i % GridStride);
    }
}

// Indexes of captureRecord and koRecord.
enum CaptureRecordField { CapturedX = 0, CapturedY = 1, CapturingX = 2, CapturingY = 3, CapturingMove = 4 };

struct BoardGrid {
    uint8_t is13x13 = 0;
    int32_t lineCount = 19;
    int32_t maxIndex = 18;
    PointCell pointGrid[GridCells];
    MarkCell markLayer[GridCells] = {};
    int32_t capturesByWhite = 0;   // stones captured by white up to the shown move
    int32_t capturesByBlack = 0;
    // The single stone captured by the last capture check (x -1 when it did not capture
    // exactly one), the point of the capturing stone and its move number.
    int32_t captureRecord[5] = {-1, -1, -1, -1, -1};
    // captureRecord as it was after the last move that captured exactly one stone.
    int32_t koRecord[5] = {-1, -1, -1, -1, -1};
    // Visited map of the capture check: 1 searched now, 2 group with a liberty, 4 handled.
    uint8_t captureScratch[GridCells] = {};

    BoardGrid() { ClearGrid(pointGrid); }
    // Sets the board to 19 or 13 lines (any other value gives 19).
    void SetLineCount(int lines) {
        is13x13 = lines == 13;
        lineCount = is13x13 ? 13 : 19;
        maxIndex = lineCount - 1;
    }
    // True when (x, y) lies on the board.
    bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x <= maxIndex && y <= maxIndex; }
    PointCell& Cell(int x, int y) { return pointGrid[GridIndex(x, y)]; }
};
