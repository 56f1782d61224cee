// The judgements of the count analysis: small groups, empty areas, the life of the remaining
// groups, and the false eyes among the gap points.
#include <algorithm>

#include "core/rules/count_analysis.h"

namespace {

// Judges the counted position in stages that build on each other: small stone groups, then empty
// areas, then the stone groups still undecided. Results travel through the status of the regions,
// so a group that dies early no longer owns the areas beside it, and areas settled in the second
// stage can serve as eyes in the third. Regions and their links must exist beforehand. The
// false-eye search runs separately on the map handed to it and uses the same statuses to tell
// living neighbours from dead ones.
bool BoxInside(const CountRegion& inner, const CountRegion& outer) {
    return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
           inner.maxY <= outer.maxY;
}

// One or two points are worth 1, larger areas their size: 2 gives 1, but 3 gives 3, already the
// score that life asks for.
int ScoreOf(int points) { return points > 2 ? points : 1; }

}  // namespace

void CountAnalysis::EvaluateCountRegions() {
    sortedRegions.clear();
    for (int id = 1; id < regionCount; ++id)
        if (regions[static_cast<size_t>(id)]->parent < 0) sortedRegions.push_back(static_cast<int16_t>(id));
    // Ascending size lets the small-group loop stop at the first larger stone region and has small
    // empty areas judged before large ones. Equal sizes keep their id order.
    std::stable_sort(sortedRegions.begin(), sortedRegions.end(), [this](int16_t a, int16_t b) {
        return Region(a)->pointCount < Region(b)->pointCount;
    });
    for (int16_t id : sortedRegions) {
        CountRegion& region = *Region(id);
        if (!region.HoldsStones() || region.IsDead() || region.parent >= 0) continue;
        if (region.pointCount > 4) break;
        EvaluateSmallGroup(region);
    }
    EvaluateEmptyRegions();
    for (int16_t id : sortedRegions) {
        CountRegion& region = *Region(id);
        // Small groups that survived are still undecided, so they are judged here along with the
        // larger ones.
        if (region.HoldsStones() && region.status == StatusUndecided && region.parent < 0) EvaluateGroupLife(region);
    }
}

// A group of at most 4 stones dies without an eye of its own when fewer than 8 stones of its
// colour (its own included) stand around its liberties.
bool CountAnalysis::EvaluateSmallGroup(CountRegion& region) {
    if (region.liberties.empty()) {
        region.SetStatus(StatusDead);
        return false;
    }
    int enclosed = 0, around = 0;
    for (int16_t libertyId : region.liberties) {
        const CountRegion& liberty = *Region(libertyId);
        if (liberty.neighbours.size() == 1 && BoxInside(liberty, region)) {
            ++enclosed;
            continue;
        }
        for (int16_t neighbourId : liberty.neighbours) {
            const CountRegion& neighbour = *Region(neighbourId);
            if (neighbour.id == region.id || neighbour.parent == region.id || neighbour.kind != region.kind) continue;
            around += neighbour.pointCount;
        }
    }
    // A group of 3 with 4 friendly stones around makes 7 and dies; with 5 around it makes 8 and
    // stays undecided.
    if (enclosed == 0 && region.pointCount + around < 8) {
        region.SetStatus(StatusDead);
        return false;
    }
    return true;
}

void CountAnalysis::EvaluateEmptyRegions() {
    for (int16_t id : sortedRegions) {
        CountRegion& empty = *Region(id);
        if (empty.kind != RegionEmpty) continue;
        int white = 0, black = 0;
        for (int16_t neighbourId : empty.neighbours) {
            const CountRegion& neighbour = *Region(neighbourId);
            // Dead stones own nothing, so an area shared with a dead enemy falls to the living
            // colour.
            if (neighbour.IsDead()) continue;
            (neighbour.kind == RegionWhite ? white : black) += neighbour.pointCount;
        }
        if (white == 0 || black == 0) {
            empty.SetStatus(StatusSettled);
            continue;
        }
        // A group killed here is already dead when the next, larger area is judged, so the list
        // order affects the outcome.
        EvaluateContactArea(empty);
    }
}

// An empty area both colours border: when the groups around it that lie within its box (or
// hold it within theirs) are of 5 stones or fewer on one side, the smaller side dies.
void CountAnalysis::EvaluateContactArea(CountRegion& empty) {
    int whiteSize = 0, blackSize = 0;
    for (int16_t neighbourId : empty.neighbours) {
        CountRegion& taking = GroupOf(*Region(neighbourId));
        // Several regions of one group may border the area. The mark makes the group count once
        // and tells the second loop which groups still await a verdict.
        if (taking.status == StatusInContact) continue;
        taking.SetStatus(StatusInContact);
        if (BoxInside(taking, empty) || BoxInside(empty, taking))
            (taking.kind == RegionWhite ? whiteSize : blackSize) = taking.pointCount;
    }
    int32_t loser = 0;
    // White 4 against black 9 kills white; 6 against 8 decides nothing. At 5 against 5 the
    // comparison makes black the loser. A size of 0 means that no group of that colour passed the
    // box test.
    if (whiteSize > 0 && blackSize > 0 && (whiteSize < 6 || blackSize < 6)) {
        empty.SetStatus(StatusSettled);
        loser = whiteSize < blackSize ? RegionWhite : RegionBlack;
    }
    for (int16_t neighbourId : empty.neighbours) {
        CountRegion& taking = GroupOf(*Region(neighbourId));
        if (taking.status != StatusInContact) continue;
        // The losing colour's groups die here even if their own box did not qualify. The others
        // must return to undecided, or the life test would pass them over.
        taking.SetStatus(loser != 0 && taking.kind == loser ? StatusDead : StatusUndecided);
    }
}

// Collects two numbers over the members' liberties: eyes, which shows that eye space exists, and
// score, which weighs it. Some findings end the walk at once; otherwise the thresholds at the end
// decide. False covers both dead and uncertain.
bool CountAnalysis::EvaluateGroupLife(CountRegion& group) {
    group.SetStatus(StatusEvaluating);
    int eyes = 0, score = 0, libs = 0;
    std::vector<int16_t> memberIds = group.IsGroup() ? group.members : std::vector<int16_t>{group.id};
    for (int16_t memberId : memberIds) {
        CountRegion& member = *Region(memberId);
        for (int16_t neighbourId : member.neighbours) {
            const CountRegion& neighbour = *Region(neighbourId);
            if (neighbour.IsDead() && neighbour.kind != member.kind) ++score;
        }
        // One member without liberties condemns the whole group, because SetStatus hands a
        // member's status on to its group.
        if (member.liberties.empty()) {
            member.SetStatus(StatusDead);
            return false;
        }
        for (int16_t libertyId : member.liberties) {
            const CountRegion& liberty = *Region(libertyId);
            ++libs;
            const bool inside = BoxInside(liberty, member);
            const bool around = BoxInside(member, liberty);
            // An eye is an area enclosed by one region within its box, or a settled area that does
            // not surround the member. Dead stones beside it add to its points: 2 empty points and
            // 1 dead stone score 3, enough for life.
            if ((liberty.neighbours.size() == 1 && inside) || (!around && liberty.status == StatusSettled)) {
                ++eyes;
                int points = liberty.pointCount;
                bool cancelled = false;
                for (int16_t nId : liberty.neighbours) {
                    const CountRegion& n = *Region(nId);
                    if (n.IsDead()) points += n.pointCount;
                    else if (n.kind != group.kind) cancelled = true;
                }
                if (!cancelled) score += ScoreOf(points);
            } else if (around) {
                if (member.liberties.size() != 1) continue;
                int own = 0, enemy = 0;
                for (int16_t nId : liberty.neighbours) {
                    const CountRegion& n = *Region(nId);
                    if (n.id == member.id || n.IsDead()) continue;
                    (n.kind == group.kind ? own : enemy) += n.pointCount;
                }
                // The division is in integers: with 20 friendly stones around, 4 enemy stones
                // still pass and 5 do not; below 8 friendly stones, a single enemy stone fails the
                // test.
                if (enemy == 0 || enemy < own / 4) {
                    member.SetStatus(StatusAlive);
                    return true;
                }
            } else {
                int counted = 0, deadPoints = 0;
                bool cancelled = false;
                for (int16_t nId : liberty.neighbours) {
                    CountRegion& n = *Region(nId);
                    const CountRegion& t = GroupOf(n);
                    if (t.IsDead()) score += t.pointCount;
                    else if (t.kind != group.kind && t.status != StatusEvaluating) ++counted;
                    if (n.IsDead()) deadPoints += n.pointCount;
                    else if (n.kind != group.kind) cancelled = true;
                }
                if (counted != 0) continue;
                if (!inside) {
                    // This replaces the score. At 2 it is below the 3 that life needs and above
                    // the 1 that death allows, so unless something later raises it, the thresholds
                    // give uncertain.
                    score = 2;
                } else if (!cancelled) {
                    const int add = ScoreOf(liberty.pointCount + deadPoints);
                    eyes += add;
                    score += add;
                }
            }
        }
    }
    if (eyes >= 1 && score >= 3) {
        group.SetStatus(StatusAlive);
        return true;
    }
    // One eye of 2 points as the only liberty gives eyes 1, score 1 and libs 1, so the group dies.
    // libs counts empty regions per member, not points.
    if (eyes <= 1 && score <= 1 && libs < 4) group.SetStatus(StatusDead);
    else group.SetStatus(StatusUncertain);
    return false;
}

// --- False eyes ---

void CountAnalysis::FindFalseEyes(const uint8_t* countMap) {
    map_ = countMap;
    falseEyes.clear();
    for (int id = 1; id < regionCount; ++id) {
        const CountRegion& region = *regions[static_cast<size_t>(id)];
        if (!region.HoldsStones() || region.IsGroup() || region.gapCount == 0) continue;
        const uint8_t colour = ValueAt(region.startX, region.startY);
        for (int g = 0; g < region.gapCount; ++g) {
            const CountRegion::Gap& gap = region.gaps[g];
            // Stone regions on both sides of a gap may record the same point, which must be listed
            // once.
            const bool listed = std::any_of(falseEyes.begin(), falseEyes.end(),
                                            [&](const CountPoint& p) { return p.x == gap.x && p.y == gap.y; });
            if (!listed && IsFalseEye(region, gap, colour)) falseEyes.push_back({gap.x, gap.y});
        }
    }
}

namespace {

struct SideOfPoint {
    int dx, dy;            // the neighbour of the gap point
    int d1x, d1y, d2x, d2y;  // the two diagonal points of the gap point on that side
};
// Left, right, upper, lower.
constexpr SideOfPoint Sides[4] = {
    {-1, 0, -1, -1, -1, 1}, {1, 0, 1, -1, 1, 1}, {0, -1, -1, -1, 1, -1}, {0, 1, -1, 1, 1, 1}};

}  // namespace

// Goes from simple tests to the costly one: the point must be empty, with no living enemy around
// its area and at most one empty neighbour; then its diagonals must show a weakness; last, the
// regions beside it are asked whether they depend on it.
bool CountAnalysis::IsFalseEye(const CountRegion& region, const CountRegion::Gap& gap, uint8_t colour) {
    const int x = gap.x, y = gap.y;
    const uint8_t other = colour == CountBlack ? CountWhite : CountBlack;
    CountRegion* eye = RegionAt(x, y);
    if (!eye || eye->kind != RegionEmpty) return false;
    for (int16_t nId : eye->neighbours) {
        const CountRegion& n = *Region(nId);
        if (!n.IsDead() && n.kind != region.kind) return false;
    }
    int empties = 0;
    for (const SideOfPoint& s : Sides) {
        const uint8_t v = ValueAt(x + s.dx, y + s.dy);
        if (v == other) return false;
        if (v == CountEmpty) ++empties;
    }
    if (empties > 1) return false;
    auto at = [&](int dx, int dy) { return ValueAt(x + dx, y + dy); };
    // Enemy stones on two opposite diagonals are enough by themselves to count as a cut.
    bool cut = (at(-1, -1) == other && at(1, 1) == other) || (at(1, -1) == other && at(-1, 1) == other);
    int16_t noted[4] = {};
    int notedCount = 0;
    bool allSafe = true, oneSideClosed = false;
    for (const SideOfPoint& s : Sides) {
        if (at(s.dx, s.dy) != colour) continue;
        noted[notedCount++] = regionIdMap[CountMapIndex(x + s.dx, y + s.dy)];
        const uint8_t a = at(s.d1x, s.d1y), b = at(s.d2x, s.d2y);
        // The border is neither empty nor own colour, so at the edge of the board one enemy
        // diagonal already makes a side unsafe.
        if (!(a == CountEmpty || a == colour || b == CountEmpty || b == colour)) allSafe = false;
        if (a != CountEmpty && b != CountEmpty) oneSideClosed = true;
    }
    if (allSafe && !cut) return false;
    if (!cut) cut = oneSideClosed;
    if (!cut) return false;
    std::fill(std::begin(regionVisited), std::end(regionVisited), uint8_t{0});
    for (int i = 0; i < notedCount; ++i) {
        CountRegion* k = Region(noted[i]);
        if (!k || regionVisited[k->id]) continue;
        regionVisited[k->id] = 1;
        // The eye is false as soon as one living region beside it touches its area on one side
        // only and has no other eye. A result of -1, an eye elsewhere in the group, also prevents
        // this.
        if (!k->IsDead() && !k->TouchesMoreThanOnce(eye->id) && OtherEyeValue(*k, eye->id) == 0) return true;
    }
    return false;
}

// What other eye region k has besides eyeRegionId: -1 when another region of its group has
// one, 0 none, 1 a settled area or one small area, 2 two areas, 3 one large area or more.
int CountAnalysis::OtherEyeValue(CountRegion& k, int eyeRegionId) {
    const int16_t owner = k.parent;
    int total = 0, count = 0;
    bool found = false;
    for (int16_t libertyId : k.liberties) {
        if (libertyId == eyeRegionId) continue;
        const CountRegion& liberty = *Region(libertyId);
        if (liberty.status == StatusSettled) return 1;
        // A single point shared by several regions is worth 0; held by one region alone it is
        // worth 1.
        int value = liberty.pointCount == 1 && liberty.neighbours.size() > 1 ? 0 : liberty.pointCount;
        for (int16_t sId : liberty.neighbours) {
            CountRegion& s = *Region(sId);
            if (s.IsDead()) continue;
            if (s.kind != k.kind) {
                value = 0;
                break;
            }
            if (s.id == k.id || regionVisited[s.id]) continue;
            // Marking before the recursive call ends the walk when regions of a group border each
            // other's areas in a ring.
            regionVisited[s.id] = 1;
            const CountRegion* group = Region(s.parent);
            if (group && group->IsDead()) value += s.pointCount;
            if (owner < 0 || s.parent != owner) value = 0;
            else if (OtherEyeValue(s, eyeRegionId) != 0) found = true;
        }
        total += value;
        if (value > 0) ++count;
    }
    if (found) return -1;
    if (count == 0) return 0;
    // One area of 2 points gives 1 and one of 3 points gives 3, while two areas give 2 whatever
    // their size.
    if (count == 1) return total <= 2 ? 1 : 3;
    return count == 2 ? 2 : 3;
}
