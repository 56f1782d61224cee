// The figures of a printed diagram: the grid with its star points, the coordinate labels, the
// stones, the move numbers on them and the marks. Each places its figure at the point of the
// page layout, makes its pens and fonts for the figure alone and puts the DC's objects and
// modes back.
#pragma once
#include <windows.h>

#include "core/rules/point_grid.h"
#include "shell/print/print_layout.h"

// Frame, inner lines and star points.
void DrawPrintGrid(const PrintCanvas& canvas);
// Column labels above and row labels left of the diagram, whatever the board shows on screen.
void DrawPrintCoordinates(const PrintCanvas& canvas);
// The stone of cell (white for StoneWhite, black otherwise).
void DrawPrintStone(const PrintCanvas& canvas, const PointCell& cell);
// The number of cell (shownNumber when not 0, else moveNumber); nothing for 0 or below.
void DrawPrintNumber(const PrintCanvas& canvas, const PointCell& cell);
void DrawPrintCircle(const PrintCanvas& canvas, const PointCell& cell);
void DrawPrintSquare(const PrintCanvas& canvas, const PointCell& cell);
void DrawPrintTriangle(const PrintCanvas& canvas, const PointCell& cell);
void DrawPrintCross(const PrintCanvas& canvas, const PointCell& cell);
// Letter mark label (0 = A) of cell, capital or small; labels past the alphabet print nothing.
void DrawPrintLetter(const PrintCanvas& canvas, const PointCell& cell, int label, bool capital);
