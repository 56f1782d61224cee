/*
 * Counts a finished board on a byte map kept beside the grid, so that stones can be taken off, put
 * back or filled in while the grid keeps its own. Load must come first: it builds the map and
 * drops the old regions. AnalyseCount fills the shared CountTables, and the steps that use its
 * regions check that their subject is still this position. The edits record their source in
 * CountEdits, which lets ReleaseDetection undo the analysis and leave the user's choices.
 * CountTerritory floods the empty areas and leaves its scores in process-wide variables.
 */
#include "core/rules/territory_count.h"

#include <algorithm>
#include <cstring>

#include "core/common/string_table.h"
#include "core/common/text_format.h"

uint8_t CountEdits[GridCells] = {};
int32_t BlackScore = 0, WhiteScore = 0;
float CountMargin = 0;
uint8_t DetectionValid = 0;

namespace {

constexpr int FloodDx[4] = {-1, 0, 1, 0};
constexpr int FloodDy[4] = {0, 1, 0, -1};
// The rest of a flood may still add to this value, and the sum must stay negative: a grid adds at
// most 360, so -1000 ends no higher than -640.
constexpr int OutsideArea = -1000;

}  // namespace

void CountPosition::ClearMarkLayer() {
    for (int i = 0; i < GridCells; ++i) {
        grid_.markLayer[i] = MarkCell{};
        grid_.pointGrid[i].marker &= 0x40;
    }
}

void CountPosition::Load() {
    ClearMarkLayer();
    std::memset(CountEdits, 0, sizeof(CountEdits));
    FreeCountRegions();
    std::memset(countMap, CountBorder, sizeof(countMap));
    for (int x = 0; x < grid_.lineCount; ++x)
        for (int y = 0; y < grid_.lineCount; ++y) {
            // The stone byte goes into the map unchanged, so StoneBlack and StoneWhite must equal
            // CountBlack and CountWhite. The small drawing stones become empty points.
            const uint8_t stone = grid_.pointGrid[GridIndex(x, y)].stone;
            Byte(x, y) = IsPlayedStone(stone) ? stone : uint8_t{CountEmpty};
        }
}

AnalysisVerdict CountPosition::AnalyseCount(int movesPlayed) {
    const AnalysisVerdict verdict = CountTables.Analyse(countMap, grid_.lineCount, movesPlayed);
    // Set before RemoveDeadGroups, which returns at once for another subject. The dead groups go
    // first so that the search for false eyes reads the map without them.
    CountTables.subject = this;
    DetectionValid = verdict == AnalysisVerdict::Endgame;
    if (DetectionValid) {
        RemoveDeadGroups();
        CountTables.FindFalseEyes(countMap);
    }
    return verdict;
}

void CountPosition::RemoveDeadGroups() {
    if (CountTables.subject != this) return;
    for (int id = 1; id < CountTables.regionCount; ++id) {
        const CountRegion* region = CountTables.Region(id);
        // The call takes off the whole group. Further dead regions of that group then find their
        // bytes empty, so no prisoner is counted twice.
        if (region && CountTables.IsDeadStoneRegion(*region))
            ToggleDeadGroup(region->startX, region->startY, true, true, false);
    }
}

// The points a click on (x, y) acts on: its stone region or its whole group; a point whose
// analysis region holds no stones (its stone was off the count map when the regions were
// made) acts alone; without an analysis of this position, the stones joined to it on the grid.
std::vector<CountPoint> CountPosition::PointsToToggle(int x, int y, bool regionOnly) {
    CountRegion* region = CountTables.subject == this ? CountTables.RegionAt(x, y) : nullptr;
    if (region) {
        if (!region->HoldsStones()) return {{static_cast<uint8_t>(x), static_cast<uint8_t>(y)}};
        CountRegion* group = CountTables.Region(region->parent);
        if (!group || regionOnly) return region->points;
        group->CollectMemberPoints();
        return CountTables.countPoints;
    }
    std::vector<CountPoint> chain{{static_cast<uint8_t>(x), static_cast<uint8_t>(y)}};
    const uint8_t stone = grid_.pointGrid[GridIndex(x, y)].stone;
    uint8_t seen[GridCells] = {};
    seen[GridIndex(x, y)] = 1;
    for (size_t i = 0; i < chain.size(); ++i) {
        for (int d = 0; d < 4; ++d) {
            const int nx = chain[i].x + FloodDx[d], ny = chain[i].y + FloodDy[d];
            if (!grid_.OnBoard(nx, ny) || seen[GridIndex(nx, ny)] || grid_.pointGrid[GridIndex(nx, ny)].stone != stone)
                continue;
            seen[GridIndex(nx, ny)] = 1;
            chain.push_back({static_cast<uint8_t>(nx), static_cast<uint8_t>(ny)});
        }
    }
    return chain;
}

int CountPosition::ToggleDeadGroup(int x, int y, bool takeOff, bool byAnalysis, bool regionOnly) {
    if (!grid_.OnBoard(x, y) || !IsPlayedStone(grid_.pointGrid[GridIndex(x, y)].stone)) return 0;
    int changedColour = 0;
    // Only the map byte tells whether a stone is taken off. Taking off three white stones adds 3
    // to capturesByBlack and returns StoneWhite; the same call again finds empty bytes, adds
    // nothing and returns 0.
    for (const CountPoint& p : PointsToToggle(x, y, regionOnly)) {
        const int i = GridIndex(p.x, p.y);
        const uint8_t stone = grid_.pointGrid[i].stone;
        if (!IsPlayedStone(stone)) continue;  // only stones are taken off or put back
        uint8_t& byte = Byte(p.x, p.y);
        if (!takeOff && byte == CountEmpty) {
            byte = stone;
            grid_.markLayer[i].kind = 0;
            --PrisonersOf(stone);
            // A stone the user put back stays: a later analysis never takes it off again.
            CountEdits[i] = byAnalysis ? EditUntouched : EditByUser;
        } else if (takeOff && byte != CountEmpty && !(byAnalysis && CountEdits[i] == EditByUser)) {
            byte = CountEmpty;
            grid_.markLayer[i].kind = CountMarkDead;
            ++PrisonersOf(stone);
            CountEdits[i] = byAnalysis ? EditByAnalysis : EditByUser;
        } else {
            continue;
        }
        changedColour = stone;
    }
    return changedColour;
}

void CountPosition::MarkFalseEyes() {
    if (CountTables.subject != this) return;
    for (const CountPoint& p : CountTables.falseEyes) {
        Byte(p.x, p.y) = CountFalseEye;
        MarkKind(p.x, p.y) = CountMarkFalseEye;
        CountEdits[GridIndex(p.x, p.y)] = EditByAnalysis;
    }
}

void CountPosition::ReleaseDetection() {
    for (int x = 0; x < grid_.lineCount; ++x) {
        for (int y = 0; y < grid_.lineCount; ++y) {
            const int i = GridIndex(x, y);
            if (CountEdits[i] != EditByAnalysis) continue;
            const uint8_t stone = grid_.pointGrid[i].stone;
            if (MarkKind(x, y) == CountMarkFalseEye) {
                Byte(x, y) = CountEmpty;
                MarkKind(x, y) = 0;
            } else if (Byte(x, y) == CountEmpty && IsPlayedStone(stone)) {
                Byte(x, y) = stone;
                MarkKind(x, y) = 0;
                --PrisonersOf(stone);
            }
        }
    }
}

// The byte is replaced whatever it was and no prisoner is counted, so the caller must pass a point
// without a stone.
void CountPosition::ToggleFalseEye(int x, int y) {
    if (!grid_.OnBoard(x, y)) return;
    const bool clear = Byte(x, y) == CountFalseEye;
    Byte(x, y) = clear ? CountEmpty : CountFalseEye;
    MarkKind(x, y) = clear ? 0 : CountMarkFalseEye;
    CountEdits[GridIndex(x, y)] = EditByUser;
}

bool CountPosition::ToggleFillerStone(int x, int y, int colour) {
    if (!grid_.OnBoard(x, y)) return false;
    if (Byte(x, y) != CountEmpty) {
        Byte(x, y) = CountEmpty;
        MarkKind(x, y) = 0;
        CountEdits[GridIndex(x, y)] = EditUntouched;
        return false;
    }
    Byte(x, y) = colour == StoneWhite ? CountWhite : CountBlack;
    MarkKind(x, y) = colour == StoneWhite ? CountMarkWhiteFiller : CountMarkBlackFiller;
    CountEdits[GridIndex(x, y)] = EditByUser;
    return true;
}

// --- The count ---

void CountPosition::RemoveTerritoryMarks() {
    // Has to run before a new count: MarkTerritory writes only on unmarked points, so an old
    // square would outlive a change of owner.
    for (MarkCell& mark : grid_.markLayer)
        if (mark.kind == CountMarkBlackTerritory || mark.kind == CountMarkWhiteTerritory) mark.kind = 0;
}

int CountPosition::FloodTerritory(int x, int y, int colour) {
    // Marking before stepping on ends the recursion. For three empty points in a row, started at
    // one end, the calls return 0, 1 and 2, and CountTerritory adds the start point to get 3. The
    // flood goes on after meeting a foreign stone, so the whole area is marked and not started
    // again from another point.
    Byte(x, y) = CountFillMark;
    int reached = 0;
    for (int d = 0; d < 4; ++d) {
        const int nx = x + FloodDx[d], ny = y + FloodDy[d];
        if (!grid_.OnBoard(nx, ny)) continue;
        const uint8_t v = Byte(nx, ny);
        if (v == CountEmpty) reached += FloodTerritory(nx, ny, colour) + 1;
        else if ((v == CountBlack || v == CountWhite) && v != colour) reached = OutsideArea;
    }
    return reached;
}

void CountPosition::MarkTerritory(int x, int y, int colour) {
    Byte(x, y) = CountTerritoryMark;
    // A cross stays visible, but its point still counts: a dead white stone in black's area gives
    // black one point and costs white one as a prisoner.
    if (MarkKind(x, y) == 0) MarkKind(x, y) = colour == CountBlack ? CountMarkBlackTerritory : CountMarkWhiteTerritory;
    for (int d = 0; d < 4; ++d) {
        const int nx = x + FloodDx[d], ny = y + FloodDy[d];
        if (grid_.OnBoard(nx, ny) && Byte(nx, ny) == CountFillMark) MarkTerritory(nx, ny, colour);
    }
}

// The colour of the first stone found around the empty area of (x, y); 0 when no stone
// borders it. Reads the map only.
int CountPosition::AreaColour(int x, int y) const {
    uint8_t seen[CountMapCells] = {};
    int stack[GridCells];
    int top = 0;
    stack[top++] = CountMapIndex(x, y);
    seen[CountMapIndex(x, y)] = 1;
    constexpr int steps[4] = {-CountMapStride, 1, CountMapStride, -1};
    while (top > 0) {
        const int at = stack[--top];
        for (int step : steps) {
            const int n = at + step;
            const uint8_t v = countMap[n];
            // The first colour is enough: if the other colour borders the area too, FloodTerritory
            // returns a negative number.
            if (v == CountBlack || v == CountWhite) return v;
            if (v != CountEmpty || seen[n]) continue;
            seen[n] = 1;
            stack[top++] = n;
        }
    }
    return 0;
}

// Every empty area is filled once, from its first point in row order, whatever rows it spans:
// it is the territory of the colour that alone borders it. False eyes are walls and nobody's.
void CountPosition::CountTerritory(float komi) {
    BlackScore = WhiteScore = 0;
    for (int y = 0; y < grid_.lineCount; ++y) {
        for (int x = 0; x < grid_.lineCount; ++x) {
            if (Byte(x, y) != CountEmpty) continue;
            const int colour = AreaColour(x, y);
            const int n = FloodTerritory(x, y, colour) + 1;
            // Without any stone on the board colour is 0 while the flood gives a positive count,
            // so the count alone would not rule the area out.
            if (colour == 0 || n < 1) continue;
            (colour == CountBlack ? BlackScore : WhiteScore) += n;
            MarkTerritory(x, y, colour);
        }
    }
    // Gives the marked points their bytes back, so that the next count or edit finds the areas
    // again.
    for (int x = 0; x < grid_.lineCount; ++x)
        for (int y = 0; y < grid_.lineCount; ++y)
            if (Byte(x, y) == CountFillMark || Byte(x, y) == CountTerritoryMark)
                Byte(x, y) = MarkKind(x, y) == CountMarkFalseEye ? CountFalseEye : CountEmpty;
    // Prisoners cross over: the stones black captured are white's loss. White 60 - 3 = 57, black
    // 65 - 5 = 60 and komi 6.5 give a margin of 3.5, a win for white.
    WhiteScore -= grid_.capturesByBlack;
    BlackScore -= grid_.capturesByWhite;
    CountMargin = komi + static_cast<float>(WhiteScore - BlackScore);
}

CountTexts FormatCountTexts(int whiteScore, int blackScore, float margin) {
    constexpr size_t MaxChars = 63;
    CountTexts texts;
    texts.white = FormatText(MaxChars, LoadStringObject(16000).c_str(), whiteScore);
    texts.black = FormatText(MaxChars, LoadStringObject(16001).c_str(), blackScore);
    const int diff = whiteScore - blackScore;
    if (diff == 0) texts.board = LoadStringObject(16002);
    else if (diff > 0) texts.board = FormatText(MaxChars, LoadStringObject(16003).c_str(), diff);
    else texts.board = FormatText(MaxChars, LoadStringObject(16004).c_str(), -diff);
    if (margin == 0) texts.result = LoadStringObject(16005);
    else if (margin > 0) texts.result = FormatText(MaxChars, LoadStringObject(16006).c_str(), static_cast<double>(margin));
    else texts.result = FormatText(MaxChars, LoadStringObject(16007).c_str(), static_cast<double>(-margin));
    return texts;
}

// The sign goes into winner and the margin is stored positive: 3.5 gives {2, 3.5} and -2.5 gives
// {1, 2.5}.
CountResult ResultOfMargin(float margin) {
    if (margin == 0) return {3, 0};
    if (margin > 0) return {2, margin};
    return {1, -margin};
}
