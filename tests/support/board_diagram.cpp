/*
 * Turns text diagrams into grid positions and back, so that tests can write a position as a
 * picture. Both directions share one row reader, which brings expected and actual text to the same
 * form before they are compared row by row.
 */
#include "support/board_diagram.h"

#include <sstream>
#include <vector>

namespace {

// The end of the string closes a row just as a newline does, so a last line without a newline is
// kept.
std::vector<std::string> Rows(const char* diagram) {
    std::vector<std::string> rows;
    std::string row;
    for (const char* c = diagram;; ++c) {
        if (*c == '\n' || *c == '\0') {
            if (!row.empty()) rows.push_back(row);
            row.clear();
            if (*c == '\0') break;
        } else if (*c != ' ') {
            row += *c == '+' ? '.' : *c;
        }
    }
    return rows;
}

char Symbol(uint8_t stone) { return stone == StoneBlack ? 'X' : stone == StoneWhite ? 'O' : '.'; }

}  // namespace

void LoadDiagram(PointCell* grid, const char* diagram) {
    ClearGrid(grid);
    const std::vector<std::string> rows = Rows(diagram);
    // Rows and columns beyond GridStride are ignored, and rows may differ in length.
    for (size_t y = 0; y < rows.size() && y < GridStride; ++y) {
        for (size_t x = 0; x < rows[y].size() && x < GridStride; ++x) {
            const char c = rows[y][x];
            grid[GridIndex(static_cast<int>(x), static_cast<int>(y))].stone =
                c == 'X' ? StoneBlack : c == 'O' ? StoneWhite : StoneEmpty;
        }
    }
}

std::string DiagramOf(const PointCell* grid, int rows, int columns) {
    std::string text;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) text += Symbol(grid[GridIndex(x, y)].stone);
        text += '\n';
    }
    return text;
}

testing::AssertionResult GridMatches(const PointCell* grid, const char* expected) {
    const std::vector<std::string> rows = Rows(expected);
    // The first row sets the width compared. An empty diagram compares nothing and succeeds.
    const int columns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    // Every printed row has at least one character, so actual has as many rows as expected.
    const std::vector<std::string> actual = Rows(DiagramOf(grid, static_cast<int>(rows.size()), columns).c_str());
    for (size_t y = 0; y < rows.size(); ++y) {
        if (rows[y] == actual[y]) continue;
        std::ostringstream message;
        message << "row " << y << " differs: expected " << rows[y] << ", got " << actual[y] << "\nexpected:\n";
        for (const std::string& r : rows) message << r << '\n';
        message << "got:\n";
        for (const std::string& r : actual) message << r << '\n';
        return testing::AssertionFailure() << message.str();
    }
    return testing::AssertionSuccess();
}
