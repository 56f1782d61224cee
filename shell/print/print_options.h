// What the next print prints: the choices of the print-format dialog, kept for the process.
#pragma once
#include <cstdint>

struct PrintOptions {
    int32_t printKind = 1;          // 1 the position as the board shows it, 2 the main line
    int32_t printScale = 2;         // diagram size: 1 100 %, 2 75 %, 3 50 %
    int32_t numberScale = 2;        // move-number size, the same steps
    uint8_t printNumbers = 0;       // numbers on the stones
    uint8_t numbersChosen = 0;      // printNumbers has been taken from the board once
    int32_t firstNumber = 1;        // lowest number drawn on a stone and listed
    int32_t lastNumber = 0;         // highest move number listed
    uint8_t listDistantMoves = 0;
    int32_t distanceLimit = 8;      // distance at which a move counts as distant
    int32_t shownLast = 0;          // the shown move, or the last move of the shown line
    int32_t mainLast = 0;           // last move of the main line
};

// The options of this process's prints.
extern PrintOptions PrintSettings;
