// Positions as ASCII diagrams for tests: one line per row (row 0 first), one character per
// column ('X' black, 'O' white, '.' or '+' empty); spaces and empty lines are ignored.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/rules/point_grid.h"

// Empties grid and lays the stones of diagram from its top-left corner (move number 0).
void LoadDiagram(PointCell* grid, const char* diagram);
// The top-left rows x columns of grid as a diagram, one line per row.
std::string DiagramOf(const PointCell* grid, int rows, int columns);
// Compares the top-left corner of grid, as large as expected, with expected; on a difference
// names the first differing row and shows both.
testing::AssertionResult GridMatches(const PointCell* grid, const char* expected);
