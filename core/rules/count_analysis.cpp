/*
 * Divides a board into regions, joins nearby blocks of one colour into groups and judges whether
 * the game has reached its endgame. Analyse resets the tables, floods each point not yet in a
 * region, follows the gaps those floods noted to further blocks, links stones to the empty and
 * enemy regions they touch, and weighs dead stones against moves played. In regionIdMap 0 means
 * not yet flooded, so ids start at 1. The scratch lists countPoints, gapList and groupList are
 * shared between the steps, so the order of calls matters.
 */
#include "core/rules/count_analysis.h"

#include <algorithm>

CountAnalysis CountTables;

void FreeCountRegions() { CountTables.Free(); }

namespace {

// Neighbours in the order the floods visit them: left, below, right, above.
constexpr int FloodDx[4] = {-1, 0, 1, 0};
constexpr int FloodDy[4] = {0, 1, 0, -1};

void AddFront(std::vector<int16_t>& list, int16_t id) { list.insert(list.begin(), id); }
bool Contains(const std::vector<int16_t>& list, int16_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// --- CountRegion ---

void CountRegion::Init(int32_t regionKind, int16_t regionId, int x, int y) {
    FreeLists();
    kind = regionKind;
    status = regionKind == RegionEmpty ? StatusEmpty : StatusUndecided;
    id = regionId;
    startX = static_cast<uint8_t>(x);
    startY = static_cast<uint8_t>(y);
    minX = minY = 100;
    maxX = maxY = 0;
    gapCount = 0;
    // The start point is counted here and FloodRegion adds one for each further point, so a block
    // of three stones ends at 1 + 2 = 3.
    pointCount = 1;
    parent = -1;
}

void CountRegion::FreeLists() {
    neighbours.clear();
    liberties.clear();
    members.clear();
    points.clear();
}

void CountRegion::AddGap(int x, int y, int flags) {
    // A point already listed gains the new flag bits, so flags 1 and 2 merge into 3; a fifth
    // different point is dropped.
    for (int i = 0; i < gapCount; ++i) {
        if (gaps[i].x == x && gaps[i].y == y) {
            gaps[i].flags = static_cast<uint8_t>(gaps[i].flags | flags);
            return;
        }
    }
    if (gapCount >= 4) return;
    gaps[gapCount++] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(flags)};
}

int CountRegion::CollectMemberPoints() {
    owner->countPoints.clear();
    for (int16_t memberId : members)
        if (const CountRegion* member = owner->Region(memberId))
            owner->countPoints.insert(owner->countPoints.end(), member->points.begin(), member->points.end());
    return static_cast<int>(owner->countPoints.size());
}

void CountRegion::TakePoints() {
    points = owner->countPoints;
    for (const CountPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
}

void CountRegion::SetStatus(int32_t newStatus) {
    // Stones are added only on the change to dead, so a repeated call adds nothing. A group's
    // pointCount is already the sum of its blocks (3 + 2 = 5); the members' status is written
    // directly because SetStatus would count them a second time.
    if (newStatus == StatusDead && status != StatusDead)
        (kind == RegionWhite ? owner->deadWhiteStones : owner->deadBlackStones) += pointCount;
    status = newStatus;
    for (int16_t memberId : members)
        if (CountRegion* member = owner->Region(memberId)) member->status = newStatus;
    if (CountRegion* group = owner->Region(parent)) group->status = newStatus;
}

bool CountRegion::TouchesMoreThanOnce(int regionId) const {
    // Sides are counted, not points: one point with the region both on its left and below it gives
    // 2 and already answers true.
    int touches = 0;
    for (const CountPoint& p : points)
        for (int d = 0; d < 4; ++d)
            if (owner->regionIdMap[CountMapIndex(p.x + FloodDx[d], p.y + FloodDy[d])] == regionId) ++touches;
    return touches > 1;
}

// --- Forming the regions ---

void CountAnalysis::Free() {
    for (auto& slot : regions) slot.reset();
    subject = nullptr;
    regionCount = 1;
    emptyRegionCount = 0;
}

CountRegion* CountAnalysis::RegionAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= 19 || y >= 19) return nullptr;
    return Region(regionIdMap[CountMapIndex(x, y)]);
}

bool CountAnalysis::IsDeadStoneRegion(const CountRegion& region) const {
    if (!region.HoldsStones() || region.IsGroup()) return false;
    const CountRegion* group = Region(region.parent);
    return region.IsDead() || (group && group->IsDead());
}

AnalysisVerdict CountAnalysis::Analyse(const uint8_t* countMap, int lineCount, int movesPlayed) {
    map_ = countMap;
    lineCount_ = lineCount == 13 ? 13 : 19;
    // Both counts start at 1, so the divisor below is at least 2 even when no stone is dead.
    deadBlackStones = deadWhiteStones = 1;
    std::fill(std::begin(regionIdMap), std::end(regionIdMap), int16_t{0});
    std::fill(std::begin(gapMap), std::end(gapMap), uint8_t{0});
    falseEyes.clear();
    Free();
    if (!FormRegions()) return AnalysisVerdict::TooManyRegions;
    LinkCountRegions();
    EvaluateCountRegions();
    const int dead = deadBlackStones + deadWhiteStones;
    // Both divisions drop the remainder. With regionCount 40 at least 5 empty regions are needed;
    // with 120 moves, 38 dead stones give 120 / 40 = 3 and pass, while 39 give 120 / 41 = 2 and
    // fail.
    if (emptyRegionCount >= regionCount / 8 && movesPlayed / dead >= 3) return AnalysisVerdict::Endgame;
    return AnalysisVerdict::NotEndgame;
}

// Regions row by row, each row from the left; false when the table runs full.
bool CountAnalysis::FormRegions() {
    for (int y = 0; y < lineCount_; ++y) {
        for (int x = 0; x < lineCount_; ++x) {
            if (regionIdMap[CountMapIndex(x, y)] != 0) continue;
            gapList.clear();
            const uint8_t value = ValueAt(x, y);
            CountRegion* region = MakeRegion(value, x, y);
            if (!region || !FormGroup(*region, value)) return false;
        }
    }
    return true;
}

// A region of the point's value, flooded from (x, y), with the next id; null when no id is
// left afterwards (the table is full and the analysis ends).
CountRegion* CountAnalysis::MakeRegion(uint8_t value, int x, int y) {
    if (regionCount >= CountRegionSlots) return nullptr;
    const int32_t kind = value == CountEmpty   ? RegionEmpty
                         : value == CountBlack ? RegionBlack
                         : value == CountWhite ? RegionWhite
                                               : RegionNeutral;
    auto region = std::make_unique<CountRegion>();
    region->owner = this;
    region->Init(kind, regionCount, x, y);
    if (kind == RegionEmpty) ++emptyRegionCount;
    // The flood appends to this shared list and TakePoints copies it, so it has to be empty here.
    // Init must come first as well, since the flood uses the id and raises the count.
    countPoints.clear();
    FloodRegion(*region, value, x, y);
    region->TakePoints();
    CountRegion* made = region.get();
    regions[static_cast<size_t>(regionCount)] = std::move(region);
    ++regionCount;
    // Refusing the last id leaves one free after each region that succeeds, which FormGroup may
    // need for the group itself.
    return regionCount >= CountRegionSlots ? nullptr : made;
}

// Follows the gap points the floods found and makes the regions across them; then the group.
bool CountAnalysis::FormGroup(CountRegion& first, uint8_t value) {
    groupList.assign(1, first.id);
    // The loop goes by index and copies each gap because MakeRegion floods and may append to
    // gapList, moving its storage. The new gaps are followed too, so the group spreads from block
    // to block until no gap leads further.
    for (size_t i = 0; i < gapList.size(); ++i) {
        const GapEntry gap = gapList[i];
        const bool vertical = gap.type == 1 || gap.type == 4;
        // A straight link needs the gap map to hold this colour alone; a point that the other
        // colour has also marked joins nothing. Diagonal links skip this test.
        if ((gap.type == 3 || gap.type == 4) && gapMap[CountMapIndex(gap.x, gap.y)] != value) continue;
        for (int side : {-1, 1}) {
            const int px = vertical ? gap.x : gap.x + side;
            const int py = vertical ? gap.y + side : gap.y;
            // The id is tested again because an earlier gap, or the rest of the flood that noted
            // this one, may have claimed the stone. Black at (3, 3) and (4, 4) notes the gaps (3,
            // 4) and (4, 3); the first makes the second block and the next finds it taken.
            if (!OnBoard(px, py) || regionIdMap[CountMapIndex(px, py)] != 0 || ValueAt(px, py) != value) continue;
            CountRegion* region = MakeRegion(value, px, py);
            if (!region) return false;
            if (gap.type == 1 || gap.type == 2) region->AddGap(gap.x, gap.y, gap.type);
            groupList.push_back(region->id);
        }
    }
    return groupList.size() < 2 || MakeCountGroup();
}

void CountAnalysis::FloodRegion(CountRegion& region, uint8_t value, int x, int y) {
    regionIdMap[CountMapIndex(x, y)] = region.id;
    countPoints.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
    for (int d = 0; d < 4; ++d) {
        const int nx = x + FloodDx[d], ny = y + FloodDy[d];
        if (!OnBoard(nx, ny)) continue;
        const uint8_t v = ValueAt(nx, ny);
        if (v == value && regionIdMap[CountMapIndex(nx, ny)] == 0) {
            ++region.pointCount;
            FloodRegion(region, value, nx, ny);
        } else if ((value == CountBlack || value == CountWhite) && v == CountEmpty) {
            ExamineGap(value, x, y, FloodDx[d], FloodDy[d]);
        }
    }
}

// The empty point e = (x + dx, y + dy) beside a stone of value at (x, y): a stone of the value
// diagonally across e (type 1 beside, 2 above or below) or straight across it (3 and 4, with
// the colour bit in the gap map) may join the group.
void CountAnalysis::ExamineGap(uint8_t value, int x, int y, int dx, int dy) {
    const int ex = x + dx, ey = y + dy;
    const bool beside = dx != 0;
    bool diagonal = false;
    for (int side : {-1, 1}) {
        const int sx = beside ? ex : ex + side;
        const int sy = beside ? ey + side : ey;
        if (OnBoard(sx, sy) && ValueAt(sx, sy) == value && regionIdMap[CountMapIndex(sx, sy)] == 0) {
            gapList.push_back({static_cast<uint8_t>(ex), static_cast<uint8_t>(ey), static_cast<uint8_t>(beside ? 1 : 2)});
            diagonal = true;
        }
    }
    // The colour is marked even when the stone across already has a region, but a straight gap is
    // listed only if no diagonal one was noted for this point.
    const int bx = x + 2 * dx, by = y + 2 * dy;
    if (OnBoard(bx, by) && ValueAt(bx, by) == value) {
        gapMap[CountMapIndex(ex, ey)] = static_cast<uint8_t>(gapMap[CountMapIndex(ex, ey)] | value);
        if (!diagonal)
            gapList.push_back({static_cast<uint8_t>(ex), static_cast<uint8_t>(ey), static_cast<uint8_t>(beside ? 3 : 4)});
    }
}

// Wraps the blocks of groupList in one more region that holds their ids, joint bounds and stone
// total but no points. regionIdMap keeps naming the blocks, so a group is reached from a point
// through its block's parent.
bool CountAnalysis::MakeCountGroup() {
    if (regionCount >= CountRegionSlots) return false;
    const CountRegion* first = Region(groupList.front());
    auto group = std::make_unique<CountRegion>();
    group->owner = this;
    group->Init(first->kind, regionCount, first->startX, first->startY);
    int points = 0;
    for (int16_t memberId : groupList) {
        CountRegion* member = Region(memberId);
        member->parent = group->id;
        if (!Contains(group->members, memberId)) AddFront(group->members, memberId);
        group->minX = std::min(group->minX, member->minX);
        group->maxX = std::max(group->maxX, member->maxX);
        group->minY = std::min(group->minY, member->minY);
        group->maxY = std::max(group->maxY, member->maxY);
        points += member->pointCount;
    }
    group->pointCount = static_cast<int16_t>(points);
    regions[static_cast<size_t>(regionCount)] = std::move(group);
    ++regionCount;
    return true;
}

// --- Links ---

void CountAnalysis::LinkCountRegions() {
    constexpr int dx[4] = {-1, 1, 0, 0};
    constexpr int dy[4] = {0, 0, -1, 1};
    for (int id = 1; id < regionCount; ++id) {
        CountRegion& region = *regions[static_cast<size_t>(id)];
        // Groups have an empty point list and are passed over here; they receive their liberties
        // through their members.
        if (!region.HoldsStones() || region.points.empty()) continue;
        const uint8_t colour = ValueAt(region.startX, region.startY);
        std::fill(std::begin(regionVisited), std::end(regionVisited), uint8_t{0});
        for (const CountPoint& p : region.points) {
            for (int d = 0; d < 4; ++d) {
                const int nx = p.x + dx[d], ny = p.y + dy[d];
                if (!OnBoard(nx, ny)) continue;
                CountRegion* other = RegionAt(nx, ny);
                if (!other) continue;
                const uint8_t v = ValueAt(nx, ny);
                if (v == CountEmpty) AddLibertyRegion(region, *other);
                else if (v != colour && other->HoldsStones()) AddNeighbourRegion(region, *other);
            }
        }
    }
}

void CountAnalysis::AddLibertyRegion(CountRegion& region, CountRegion& empty) {
    if (regionVisited[empty.id]) return;
    regionVisited[empty.id] = 1;
    AddFront(region.liberties, empty.id);
    AddFront(empty.neighbours, region.id);
    // The visited marks are kept per block, and two blocks of a group may share a liberty, so the
    // group's own list is searched before adding.
    if (CountRegion* group = Region(region.parent); group && !Contains(group->liberties, empty.id))
        AddFront(group->liberties, empty.id);
}

void CountAnalysis::AddNeighbourRegion(CountRegion& region, CountRegion& other) {
    // The two lists are written together, so looking in one is enough, also when the other
    // region's turn comes and meets the same pair again.
    if (Contains(region.neighbours, other.id)) return;
    AddFront(region.neighbours, other.id);
    AddFront(other.neighbours, region.id);
}

// A block without a group stands for itself, so a caller can handle single blocks and groups
// alike.
CountRegion& CountAnalysis::GroupOf(CountRegion& region) {
    CountRegion* group = Region(region.parent);
    return group ? *group : region;
}
