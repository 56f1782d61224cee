// Small makers of game-record entries and sequences for tests.
#pragma once
#include <cstdint>
#include <memory>

#include "core/record/kifu_sequence.h"

struct SequenceDisposer {
    void operator()(CKifuSequence* sequence) const { DisposeSequence(sequence); }
};
// A root sequence owned by the test.
using SequencePtr = std::unique_ptr<CKifuSequence, SequenceDisposer>;

inline SequencePtr NewRoot(int32_t firstMove = 1) { return SequencePtr(CreateSequence(0, 0, firstMove, nullptr)); }

inline KifuEntry MakeEntry(uint8_t kind, int32_t number, int32_t x, int32_t y) {
    return MakeKifuEntry(kind, number, x, y);
}
// A stone move of number n, black when n is odd.
inline KifuEntry Move(int32_t n, int32_t x, int32_t y) { return MakeEntry(n % 2 ? KindBlack : KindWhite, n, x, y); }
inline KifuEntry Pass(int32_t n) { return MakeEntry(KindPass, n, PassPoint, PassPoint); }
inline KifuEntry Mark(int32_t n, uint8_t type, int32_t x = 0, int32_t y = 0, int16_t text = -1) {
    KifuEntry e = MakeEntry(KindMark, n, x, y);
    e.detail = type;
    e.textIndex = text;
    return e;
}
inline KifuEntry Link(int32_t n, int32_t slot, int32_t type = SequenceBranch) {
    KifuEntry e = MakeEntry(KindLink, n, 0, 0);
    e.childSlot = static_cast<uint8_t>(slot);
    e.linkFlags = static_cast<uint8_t>(type);
    return e;
}
inline KifuEntry SetupStone(uint8_t kind, int32_t n, int32_t x, int32_t y) { return MakeEntry(kind, n, x, y); }

// Appends an entry by the numbering rules; the stored entry or null.
inline KifuEntry* Add(CKifuSequence& s, KifuEntry e) { return s.AppendEntry(e); }
// Appends moves first..last at points spread over the board.
inline void AddMoves(CKifuSequence& s, int32_t first, int32_t last) {
    for (int32_t n = first; n <= last; ++n) Add(s, Move(n, n % 19, (n / 19) % 19));
}
// Creates a child with its link entry inserted after move n's entries; the child.
inline CKifuSequence* AddChild(CKifuSequence& s, int32_t n, int32_t type = SequenceBranch) {
    CKifuSequence* child = s.CreateChild(s.depth + 1, type == SequenceBranch ? n + 1 : n);
    if (!child) return nullptr;
    child->sequenceType = type;
    s.InsertEntry(n, Link(n, child->slotInParent, type), false);
    return child;
}
