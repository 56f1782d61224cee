// One printed page of a board's game: the game's name, the diagram of the position with its
// coordinates, stones, numbers and marks, then the game's data lines and the list of captured
// stones and distant moves in columns. Drawn onto any DC: the printer's, an enhanced metafile
// or a memory DC get the same drawing.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/storage/library_records.h"
#include "shell/board/igo_board_base.h"
#include "shell/print/print_layout.h"
#include "shell/print/print_options.h"

// The texts of the data lines that come from the game library rather than the record.
struct PrintGameTexts {
    std::wstring name;        // the game's name, the page's title
    int year = 0, month = 0, day = 0;
    std::wstring white, black;  // the players' names
    std::wstring handicap;    // the handicap, or the komi without one
    std::wstring result;      // the result of a decided game; empty while it runs
};

// The handicap's text for handicap > 0 (1 free placement, 2 to 9 stones, others "自由%d子"),
// else the komi's, as the game lists show them.
std::wstring PrintHandicapText(int handicap, float komi);
// The date, handicap and name of entry (null: all empty) with the players' and result texts.
PrintGameTexts MakePrintGameTexts(const GameEntry* entry, std::wstring white, std::wstring black,
                                  std::wstring result);

// One line of the list under the diagram.
struct PrintListEntry {
    uint8_t kind;            // 1 distant move, 2 captured stone
    int16_t number;          // the move, or the captured stone's move (0 setup, -1 handicap)
    uint8_t column, row;
    uint8_t columnDistance, rowDistance;  // distant move: distances to the previous move
    int16_t capturedBy;      // captured stone: the capturing move
};
constexpr int PrintListCapacity = 400;
// The list's order: by move number, then distant moves before captured stones.
bool ComparePrintListEntries(const PrintListEntry& a, const PrintListEntry& b);

// Draws the page on dc, whose printable area is pageSize, with options (kind 1 the shown
// line, 2 the main line). The board is the same afterwards: its path, shown move, search
// state, capture records and first-move table are put back; the record's move entries keep
// the capture counts the replay gives them, the same values the board's own replay stores.
void PrintPage(CIgoBoardBase& board, HDC dc, SIZE pageSize, const PrintOptions& options,
               const PrintGameTexts& texts);
// The diagram, the data lines and the list onto canvas (PrintPage's step after the title).
void DrawPrintDiagram(CIgoBoardBase& board, const PrintCanvas& canvas, const PrintOptions& options,
                      const PrintGameTexts& texts);
