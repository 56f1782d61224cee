/*
 * Turns or mirrors the points of a record in place and keeps the list of removed moves in step
 * with it. TransformSequence packs the chosen change into a PointMap that is carried down through
 * a sequence and its children. Entries, label rows and removed stones all go through
 * TransformPoint, so they stay aligned. The removed stones belong to no sequence and need their
 * own Transform call with the same arguments.
 */
#include "core/record/record_transform.h"

#include "core/record/kifu_sequence.h"

namespace {

struct PointMap {
    int m;
    int degrees;
    bool vertical;
    bool Apply(uint8_t& x, uint8_t& y) const { return TransformPoint(x, y, m, degrees, vertical); }
};

int TransformTree(CKifuSequence& sequence, const PointMap& map) {
    int changed = 0;
    for (int32_t p = 0; p < sequence.entryCount; ++p) {
        KifuEntry& e = sequence.At(p);
        if (e.kind == KindLink || e.kind == KindPass) continue;
        if (map.Apply(e.x, e.y)) ++changed;
    }
    // Label rows move too but are not added to the count, which covers entries only.
    for (int32_t i = 0; i < sequence.labelCount && i < MaxLabels; ++i)
        map.Apply(sequence.labels[i].x, sequence.labels[i].y);
    for (int32_t slot = 1; slot <= sequence.highestSlot && slot < ChildSlotCount; ++slot)
        if (CKifuSequence* child = sequence.ChildInSlot(slot)) changed += TransformTree(*child, map);
    return changed;
}

}  // namespace

bool TransformPoint(uint8_t& x, uint8_t& y, int m, int degrees, bool vertical) {
    if (x > m || y > m) return false;
    const int ox = x, oy = y;
    int nx = ox, ny = oy;
    // With m = 18 the point (3, 2) goes to (15, 16) at 180, to (16, 3) at 90 and to (3, 16) when
    // mirrored vertically.
    if (degrees == 180) nx = m - ox, ny = m - oy;
    else if (degrees == 90) nx = m - oy, ny = ox;
    else if (vertical) ny = m - oy;
    else nx = m - ox;
    x = static_cast<uint8_t>(nx);
    y = static_cast<uint8_t>(ny);
    return true;
}

int TransformSequence(CKifuSequence& sequence, int maxIndex, int degrees, bool vertical) {
    return TransformTree(sequence, PointMap{maxIndex, degrees, vertical});
}

bool RemovedMoveList::Add(const KifuEntry& entry) {
    if (!HasRoom(1)) return false;
    if (entry.kind == KindPass || entry.x >= 32 || entry.y >= 32) ++passes_;
    else codes_.push_back(RemovedStoneCode(entry.kind, entry.x, entry.y));
    return true;
}

void RemovedMoveList::Transform(int maxIndex, int degrees, bool vertical) {
    for (uint16_t& code : codes_) {
        uint8_t x = (code >> 5) & 0x1F, y = code & 0x1F;
        TransformPoint(x, y, maxIndex, degrees, vertical);
        code = RemovedStoneCode(code >> 12, x, y);
    }
}
