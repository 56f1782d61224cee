// The rules of Go as the program applies them: liberties, captures, suicide and the
// single-stone ko. They work on a grid of PointCells (the board's own or a copy) and the
// board's visited map and capture records; no scoring, no komi.
//
// Every search visits the neighbours of (x, y) in the order (x - 1, y), (x, y + 1), (x + 1, y),
// (x, y - 1), each only when it lies on the board. UI thread only: the capture state below and
// the board's visited map serve one check at a time.
#pragma once
#include <cstdint>
#include <string>

#include "core/rules/point_grid.h"

// One stone removed by the last capture check.
struct CapturedStone {
    uint8_t tag;            // always 2
    int16_t stoneMove;      // move number the captured stone's cell held
    uint8_t x;
    uint8_t y;
    int16_t capturingMove;  // move number of the capturing stone
};

constexpr int CapturedStoneRows = 100;

// What the last capture check removed. Rewritten from the start by every check.
struct CaptureList {
    CapturedStone rows[CapturedStoneRows];
    int32_t rowCount;   // rows listed (at most 100)
    int32_t captured;   // stones captured (all of them, also beyond 100)
    int32_t lastX;      // point of the last stone captured
    int32_t lastY;
};
extern CaptureList CapturedStones;

// The display setting "棋譜図表示にする": captured stones are counted and listed but stay on
// the grid, as on a printed game diagram.
extern uint8_t RecordDiagramView;

// Captures the opponent groups without a liberty next to the stone just placed on cell (the
// caller has set its colour and move number): lists them in CapturedStones, records a single
// capture in board.captureRecord and, with apply, stores the count in cell->captured and
// (unless RecordDiagramView) takes the stones off grid. Returns the number captured; 0 for a
// cell outside grid or off the board.
int RemoveCapturedStones(BoardGrid& board, PointCell* grid, PointCell* cell, bool apply);
// True when the group of the stone on cell (already placed on grid) has no liberty. The grid
// is not changed.
bool IsSuicideMove(BoardGrid& board, PointCell* grid, const PointCell* cell);

// Why a stone may not be played at a point.
enum class MoveVerdict { Legal, OffBoard, Occupied, Suicide, KoRecapture };

// Tries a stone of move moveNumber's colour (odd black) at (x, y) on the board's grid: Legal,
// or why not. A ko recapture is the immediate retaking of the single stone that move
// moveNumber - 1 captured (board.koRecord). The grid is the same afterwards.
MoveVerdict CheckMove(BoardGrid& board, int x, int y, int moveNumber);
// Lays a stone of move moveNumber's colour at (x, y) (CheckMove said Legal), captures, adds the
// count to capturesByBlack/capturesByWhite and keeps koRecord (a copy of captureRecord after a
// single capture, else cleared). Returns the number of stones captured.
int PlayStone(BoardGrid& board, int x, int y, int moveNumber);
// String id of the message that refuses a move (11600 suicide, 11601 ko), 0 for the others.
int MoveRefusalTextId(MoveVerdict verdict);
// The text of MoveRefusalTextId from the string table; empty when there is none.
std::wstring MoveRefusalText(MoveVerdict verdict);
