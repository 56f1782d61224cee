// Turning and mirroring every point of a game record, and the list of moves that the record
// correction's "delete two moves" took out (drawn as small stones until the correction ends).
#pragma once
#include <cstdint>
#include <vector>

#include "core/record/kifu_types.h"

class CKifuSequence;

// degrees 180: (x, y) -> (m - x, m - y); 90: (x, y) -> (m - y, x) (a quarter turn to the
// right); 0 with vertical: y -> m - y; 0 without: x -> m - x. m is the board's highest index
// (18 or 12). Every entry with a point (moves, marks, setup stones) and every text label of
// sequence and of all its descendants is changed; passes, links and points beyond m stay as
// they are. Returns how many points were changed.
int TransformSequence(CKifuSequence& sequence, int maxIndex, int degrees, bool vertical);
// The same change of one point; false (point unchanged) for a point beyond m.
bool TransformPoint(uint8_t& x, uint8_t& y, int maxIndex, int degrees, bool vertical);

// The moves taken out by the record correction, at most 400. A stone is kept as the code
// (kind << 12) | (column << 5) | row (kind 1 black, 2 white), which the board draws; a pass has
// no point and is only counted, so that its 0xFF column and row never reach the kind bits.
class RemovedMoveList {
public:
    static constexpr int Capacity = 400;
    // True when count more removals fit.
    bool HasRoom(int count) const { return Count() + count <= Capacity; }
    // Records a removed entry; false (nothing recorded) when the list is full.
    bool Add(const KifuEntry& entry);
    // Turns or mirrors the points of the stones as TransformPoint does.
    void Transform(int maxIndex, int degrees, bool vertical);
    // The stone codes, in the order they were removed.
    const std::vector<uint16_t>& Codes() const { return codes_; }
    int Count() const { return static_cast<int>(codes_.size()) + passes_; }
    void Clear() {
        codes_.clear();
        passes_ = 0;
    }

private:
    std::vector<uint16_t> codes_;
    int passes_ = 0;
};

// The code of a removed stone of kind at (column, row); column and row below 32.
constexpr uint16_t RemovedStoneCode(int kind, int column, int row) {
    return static_cast<uint16_t>(((kind & 0xF) << 12) | ((column & 0x1F) << 5) | (row & 0x1F));
}
