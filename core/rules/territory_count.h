// Territory counting of a position by the Japanese method: each side's territory (the empty
// points only its stones surround, with the points of its dead stones) less the stones it has
// lost; komi goes to white. CountPosition holds the counted copy of the position (the count
// map) and works on the board's grid, mark layer and capture counts: dead stones are taken
// off (a cross, one more prisoner), filler stones and false eyes are set by the user, and the
// territory is marked with small squares. It draws nothing; the board redraws after each step.
//
// The results of the last count and the per-point edit flags are process-wide (one counting
// at a time, UI thread only).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/rules/count_analysis.h"
#include "core/rules/point_grid.h"

// Who last changed a point while counting (CountEdits, indexed like the grid).
enum CountEditSource : uint8_t { EditUntouched = 0, EditByAnalysis = 1, EditByUser = 2 };

// Mark-layer kinds of the count.
enum CountMarkKind : uint8_t {
    CountMarkDead = 4,          // a cross on a stone taken off
    CountMarkBlackFiller = 7,   // small stones: filler stones
    CountMarkWhiteFiller = 8,
    CountMarkBlackTerritory = 9,
    CountMarkWhiteTerritory = 10,
    CountMarkFalseEye = 11,
};

extern uint8_t CountEdits[GridCells];
extern int32_t BlackScore, WhiteScore;
// komi + white's score - black's score of the last count.
extern float CountMargin;
// The last analysis ended with a verdict: its dead stones and false eyes may be applied.
extern uint8_t DetectionValid;

class CountPosition {
public:
    explicit CountPosition(BoardGrid& grid) : grid_(grid) {}

    // Count mode begins: the mark layer is cleared, the edits zeroed, the regions freed and
    // the count map filled from the grid's stones.
    void Load();
    // Zeroes the mark layer; every grid point's marker keeps only its comment bit.
    void ClearMarkLayer();
    // Runs the analysis with the number of moves played. With a verdict of Endgame the dead
    // groups are taken off and the false eyes found (not yet boxed: MarkFalseEyes).
    AnalysisVerdict AnalyseCount(int movesPlayed);
    // Takes off every stone region that the analysis found dead (no user decision overridden).
    void RemoveDeadGroups();
    // Takes off (takeOff) or puts back the stones of the region of (x, y), or of its whole
    // group unless regionOnly. Returns the colour of the stones whose opponent's capture count
    // changed, 0 when nothing changed.
    int ToggleDeadGroup(int x, int y, bool takeOff, bool byAnalysis, bool regionOnly);
    // Boxes the false eyes the last analysis found.
    void MarkFalseEyes();
    // Undoes what the analysis changed: its false eyes are cleared, its dead stones put back.
    void ReleaseDetection();
    // A click on an empty point in false-eye mode: the false eye is set or cleared.
    void ToggleFalseEye(int x, int y);
    // A click on an empty point in stone mode: a filler stone of colour (1 black, 2 white) is
    // placed, or whatever is there cleared. True when a filler stone was placed.
    bool ToggleFillerStone(int x, int y, int colour);

    // Removes the territory squares from the mark layer.
    void RemoveTerritoryMarks();
    // Counts territory and prisoners into BlackScore, WhiteScore and CountMargin (with komi).
    void CountTerritory(float komi);
    // The empty points reached from (x, y), without (x, y) itself, marking them 15; negative
    // when the area touches a stone that is not of colour.
    int FloodTerritory(int x, int y, int colour);
    // Turns the fill marks from (x, y) into territory of colour (a square where no other mark is).
    void MarkTerritory(int x, int y, int colour);

    uint8_t countMap[CountMapCells] = {};

private:
    std::vector<CountPoint> PointsToToggle(int x, int y, bool regionOnly);
    int AreaColour(int x, int y) const;
    uint8_t& MarkKind(int x, int y) { return grid_.markLayer[GridIndex(x, y)].kind; }
    uint8_t& Byte(int x, int y) { return countMap[CountMapIndex(x, y)]; }
    int32_t& PrisonersOf(uint8_t stone) { return stone == StoneBlack ? grid_.capturesByWhite : grid_.capturesByBlack; }

    BoardGrid& grid_;
};

// The four texts of a count: white's and black's score, the difference on the board and the
// result with komi (a tie counts as white's win).
struct CountTexts {
    std::wstring white, black, board, result;
};
CountTexts FormatCountTexts(int whiteScore, int blackScore, float margin);

// What storing a count writes into a game entry's result.
struct CountResult {
    int16_t winner;  // 1 black, 2 white, 3 jigo
    float margin;
};
CountResult ResultOfMargin(float margin);
