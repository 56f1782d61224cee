// The dead-stone and false-eye analysis of a counted position. The count map is cut into
// regions (connected points of one value); stone regions that touch diagonally or across a
// one-point jump form groups; every stone region is linked to the empty and stone regions
// around it; small groups, empty areas and the remaining groups are judged by rules of thumb;
// false eyes are looked for among the diagonal connection points. Deterministic: it reads only
// the count map and the number of moves played.
//
// The tables are process-wide (one counting at a time, UI thread only) and live until the next
// analysis or FreeCountRegions.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// --- The count map: the counted position with a border ---

// 21 x 21 bytes: (column x, row y) of the board at (x + 1) * 21 + (y + 1); the border and the
// rows and columns beyond a small board hold CountBorder.
constexpr int CountMapStride = 21;
constexpr int CountMapCells = CountMapStride * CountMapStride;
constexpr int CountMapIndex(int x, int y) { return (x + 1) * CountMapStride + (y + 1); }

enum CountValue : uint8_t {
    CountEmpty = 0,
    CountBlack = 1,
    CountWhite = 2,
    CountFalseEye = 9,       // a false eye or neutral point: nobody's, and a wall to the fill
    CountFillMark = 15,      // working marks of the territory fill
    CountTerritoryMark = 16,
    CountBorder = 0xFF,
};

// --- Regions ---

enum CountRegionKind : int32_t {
    RegionBlack = 1,
    RegionWhite = 2,
    RegionEmpty = 3,
    RegionNeutral = 4,  // false eyes and other points that are neither stones nor empty
};

enum CountRegionStatus : int32_t {
    StatusUndecided = 0,
    StatusAlive = 1,
    StatusDead = 2,
    StatusUncertain = 3,
    StatusSettled = 4,       // an empty region whose owner is clear
    StatusEmpty = 7,         // an empty region not yet judged
    StatusEvaluating = 8,    // a group being judged
    StatusInContact = 9,     // a group taking part in a contact evaluation
};

struct CountPoint {
    uint8_t x;
    uint8_t y;
};

// Room of the region table: slot 0 is never used, so ids run from 1 to 399.
constexpr int CountRegionSlots = 400;

class CountAnalysis;

struct CountRegion {
    struct Gap {
        uint8_t x, y, flags;  // flags 1: joined across a vertical diagonal, 2: a horizontal one
    };

    int32_t kind = RegionEmpty;
    int32_t status = StatusEmpty;
    int16_t id = 0;
    uint8_t startX = 0, startY = 0;
    uint8_t minX = 100, maxX = 0, minY = 100, maxY = 0;
    Gap gaps[4] = {};
    int16_t gapCount = 0;
    int16_t pointCount = 1;
    // Lists of region ids, the newest first.
    std::vector<int16_t> neighbours;  // stone region: regions of another value beside it; empty
                                      // region: the stone regions beside it
    std::vector<int16_t> liberties;   // empty regions beside a stone region (of a group: of all members)
    int16_t parent = -1;              // id of the group region, -1 for none
    std::vector<int16_t> members;     // regions of a group region
    std::vector<CountPoint> points;   // none for a group region
    CountAnalysis* owner = nullptr;

    // A fresh region of kind at (x, y) with id; status 7 for an empty region, else 0.
    void Init(int32_t regionKind, int16_t regionId, int x, int y);
    void FreeLists();
    // Records the gap point (x, y): an existing entry gets flags added, else a new entry while
    // fewer than 4 are used.
    void AddGap(int x, int y, int flags);
    // Copies the points of all members into the analysis's point buffer; returns their number.
    int CollectMemberPoints();
    // Takes the analysis's point buffer as this region's points and widens the bounding box.
    void TakePoints();
    // Sets the status; becoming dead adds pointCount to the colour's dead counter. A group
    // passes the status to its members, a member to its group.
    void SetStatus(int32_t newStatus);
    // True when more than one side of this region's points touches region regionId.
    bool TouchesMoreThanOnce(int regionId) const;

    bool HoldsStones() const { return kind == RegionBlack || kind == RegionWhite; }
    bool IsGroup() const { return !members.empty(); }
    bool IsDead() const { return status == StatusDead; }
};

// How an analysis ended.
enum class AnalysisVerdict {
    Endgame,         // dead groups and false eyes may be applied
    NotEndgame,      // too many dead stones for the moves played, or too few empty areas
    TooManyRegions,  // the region table is full: no verdict at all
};

class CountAnalysis {
public:
    // Cuts countMap (a board of lineCount lines) into regions, judges them and runs the
    // endgame test with movesPlayed. On TooManyRegions nothing is judged. The map is not
    // changed; the regions stay until the next Analyse or Free.
    AnalysisVerdict Analyse(const uint8_t* countMap, int lineCount, int movesPlayed);
    // Looks for false eyes among the gap points of the stone regions of countMap (read after
    // the dead groups were taken off); the result is falseEyes.
    void FindFalseEyes(const uint8_t* countMap);
    // Frees every region and resets the counters.
    void Free();

    // The region of (x, y) on the board, or null when the point has none.
    CountRegion* RegionAt(int x, int y) const;
    CountRegion* Region(int id) const {
        return id > 0 && id < regionCount ? regions[static_cast<size_t>(id)].get() : nullptr;
    }
    // True when the stone region is dead itself or through its group.
    bool IsDeadStoneRegion(const CountRegion& region) const;

    // --- Tables ---

    std::array<std::unique_ptr<CountRegion>, CountRegionSlots> regions;
    int16_t regionCount = 1;        // the next id
    int16_t emptyRegionCount = 0;
    int16_t regionIdMap[CountMapCells] = {};  // indexed like the count map; 0 = none
    std::vector<CountPoint> countPoints;     // one region's flood, or CollectMemberPoints
    struct GapEntry {
        uint8_t x, y, type;
    };
    std::vector<GapEntry> gapList;           // gap points of the group being formed
    std::vector<CountPoint> falseEyes;       // found by FindFalseEyes
    uint8_t gapMap[CountMapCells] = {};      // colour bits of stones two points apart across a point
    std::vector<int16_t> groupList;
    uint8_t regionVisited[CountRegionSlots] = {};
    std::vector<int16_t> sortedRegions;
    int32_t deadBlackStones = 1, deadWhiteStones = 1;
    // The position the regions were made for (set by its owner, cleared by Free): a second
    // board that counts meanwhile must not act on another position's regions.
    const void* subject = nullptr;

private:
    bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < lineCount_ && y < lineCount_; }
    uint8_t ValueAt(int x, int y) const { return map_[CountMapIndex(x, y)]; }
    bool FormRegions();
    CountRegion* MakeRegion(uint8_t value, int x, int y);
    bool FormGroup(CountRegion& first, uint8_t value);
    void FloodRegion(CountRegion& region, uint8_t value, int x, int y);
    void ExamineGap(uint8_t value, int x, int y, int dx, int dy);
    bool MakeCountGroup();
    void LinkCountRegions();
    void AddLibertyRegion(CountRegion& region, CountRegion& empty);
    void AddNeighbourRegion(CountRegion& region, CountRegion& other);
    void EvaluateCountRegions();
    bool EvaluateSmallGroup(CountRegion& region);
    void EvaluateEmptyRegions();
    void EvaluateContactArea(CountRegion& empty);
    bool EvaluateGroupLife(CountRegion& group);
    CountRegion& GroupOf(CountRegion& region);
    bool IsFalseEye(const CountRegion& region, const CountRegion::Gap& gap, uint8_t colour);
    int OtherEyeValue(CountRegion& region, int eyeRegionId);

    const uint8_t* map_ = nullptr;
    int lineCount_ = 19;
};

// The process-wide analysis of the count.
extern CountAnalysis CountTables;
// Empties the process-wide region table (count mode ends, a game or mode changes).
void FreeCountRegions();
