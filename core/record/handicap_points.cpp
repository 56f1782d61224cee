/*
 * Builds the point tables for 2 to 9 stones on both boards at compile time and hands out views of
 * single rows. Placing stones walks such a row and appends black entries, and the check tests a
 * record's leading entries against the same row, so both follow one table. The rows are written
 * counting from 1 and shifted once, so the code outside the tables sees points counted from 0.
 */
#include "core/record/handicap_points.h"

#include <algorithm>
#include <array>

#include "core/record/kifu_sequence.h"

namespace {

// Rows of the tables: the count's points, counted from 1 as a player reads them.
struct HandicapRow {
    // Only the first count slots of points are filled; the others stay zero and are not points.
    int count;
    std::array<HandicapPoint, 9> points;
};

// Near is the 4-4 point line, Far the opposite one, Mid the centre line of the board.
template <uint8_t Near, uint8_t Mid, uint8_t Far>
constexpr std::array<HandicapRow, 8> MakeTable() {
    return {{
        {2, {{{Far, Near}, {Near, Far}}}},
        {3, {{{Far, Near}, {Near, Far}, {Far, Far}}}},
        {4, {{{Far, Near}, {Near, Far}, {Near, Near}, {Far, Far}}}},
        {5, {{{Far, Near}, {Near, Far}, {Near, Near}, {Far, Far}, {Mid, Mid}}}},
        {6, {{{Far, Near}, {Near, Far}, {Near, Near}, {Far, Far}, {Near, Mid}, {Far, Mid}}}},
        {7, {{{Far, Near}, {Near, Far}, {Near, Near}, {Far, Far}, {Near, Mid}, {Far, Mid}, {Mid, Mid}}}},
        {8, {{{Far, Near}, {Near, Far}, {Near, Near}, {Far, Far}, {Near, Mid}, {Far, Mid}, {Mid, Near}, {Mid, Far}}}},
        {9, {{{Far, Near}, {Near, Far}, {Near, Near}, {Far, Far}, {Near, Mid}, {Far, Mid}, {Mid, Near}, {Mid, Far},
             {Mid, Mid}}}},
    }};
}

// Stored 0-based: the 1-based table values less one.
template <uint8_t Near, uint8_t Mid, uint8_t Far>
constexpr std::array<HandicapRow, 8> MakeZeroBased() {
    auto table = MakeTable<Near, Mid, Far>();
    // The inner loop stops at count because an unfilled slot holds 0, which would wrap to 255 in a
    // uint8_t.
    for (auto& row : table)
        for (int i = 0; i < row.count; ++i) {
            --row.points[i].column;
            --row.points[i].row;
        }
    return table;
}

constexpr auto Large = MakeZeroBased<4, 10, 16>();
constexpr auto Small = MakeZeroBased<4, 7, 10>();

}  // namespace

std::span<const HandicapPoint> StandardHandicapPoints(int count, bool small) {
    if (count < 2) return {};
    count = std::min(count, 9);
    // The first row is for two stones, so count 2 takes index 0 and count 9 the last index, 7.
    const HandicapRow& row = (small ? Small : Large)[count - 2];
    return {row.points.data(), static_cast<size_t>(row.count)};
}

int AppendStandardHandicap(CKifuSequence& sequence, int count, bool small) {
    int placed = 0;
    for (const HandicapPoint& p : StandardHandicapPoints(count, small)) {
        KifuEntry stone = MakeKifuEntry(KindBlack, 1, p.column, p.row);
        if (!sequence.AppendEntry(stone)) break;
        ++placed;
    }
    return placed;
}

bool HandicapOnStandardPoints(const CKifuSequence& main, int count, bool small) {
    const auto points = StandardHandicapPoints(count, small);
    // The lookup clamps a larger count to 9, so it has to be refused here.
    if (points.empty() || count > 9) return false;
    for (int i = 0; i < count; ++i) {
        if (i >= main.entryCount) return false;
        const KifuEntry& e = main.At(i);
        // The order of the stones is free: two stones on the large board pass as (15, 3), (3, 15)
        // or the other way round.
        const bool onPoint = std::any_of(points.begin(), points.end(),
                                         [&](const HandicapPoint& p) { return p.column == e.x && p.row == e.y; });
        if (!onPoint) return false;
    }
    return true;
}
