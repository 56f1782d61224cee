// Life cycle, entries and lookups of a game-record sequence.
#include "core/record/kifu_sequence.h"

#include <cstring>
#include <new>

#include "core/common/message_box.h"

namespace {

// Builds, clones, empties and frees a line of play, and appends, inserts, removes and finds its
// entries. Entries lie in separately allocated chunks filled in order, so At can split a position
// into chunk and offset; edits must keep entryCount, entryChunkCount and the stored positions in
// step. InsertEntry hands over to AppendEntry at the end of the line, and RemoveLastMove works
// through RemoveEntry, which also corrects lastMove. Several searches leave their result in
// cursor, from which FindLinkAfterMove can go on. Freeing and cloning recurse through the child
// table but skip slot 0, which is the sequence itself.
KifuEntry* NewEntryChunk() {
    KifuEntry* chunk = new (std::nothrow) KifuEntry[EntriesPerChunk];
    if (chunk) std::memset(chunk, 0, sizeof(KifuEntry) * EntriesPerChunk);
    return chunk;
}

}  // namespace

CKifuSequence* CreateSequence(int32_t depth, int32_t slotInParent, int32_t firstMove, CKifuSequence* parent) {
    CKifuSequence* sequence = new (std::nothrow) CKifuSequence;
    if (sequence) sequence->Init(depth, slotInParent, firstMove, parent);
    return sequence;
}

void DisposeSequence(CKifuSequence* sequence) {
    if (!sequence || sequence == MissingChild || !sequence->IsAlive()) return;
    sequence->FreeAll();
    // The mark comes after FreeAll, because FreeAll returns at once when the live magic is gone
    // and would leave chunks, texts and children allocated.
    sequence->magic = SequenceDeadMark;
    delete sequence;
}

// Must run on fresh memory before anything else: the freeing code relies on zero counts and null
// pointers, which plain new does not provide here.
void CKifuSequence::Init(int32_t depth_, int32_t slotInParent_, int32_t firstMove_, CKifuSequence* parent_) {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    depth = depth_;
    slotInParent = slotInParent_;
    parent = parent_;
    firstMove = firstMove_;
    lastMove = firstMove_;
    childSlots[0] = this;
    magic = SequenceMagic;
}

void CKifuSequence::FreeAll() {
    if (!IsAlive()) return;
    for (int32_t c = 0; c < entryChunkCount; ++c) {
        delete[] entryChunks[c];
        entryChunks[c] = nullptr;
    }
    entryChunkCount = 0;
    // No storage is left behind the counts, so no caller can reach freed entries or texts.
    entryCount = 0;
    FreeTextStore();
    FreeChildren();
}

void CKifuSequence::FreeTextStore() {
    for (int32_t c = 0; c < textIndexChunkCount; ++c) {
        delete[] textIndexChunks[c];
        textIndexChunks[c] = nullptr;
    }
    for (int32_t p = 0; p < textPoolCount; ++p) {
        // Only the last pool can be partial, and only a whole one goes back for reuse.
        if (p < textPoolCount - 1 || lastPoolUnits == TextPoolUnits) ReleaseTextPool(textPools[p]);
        else delete[] textPools[p];
        textPools[p] = nullptr;
    }
    textIndexChunkCount = 0;
    textPoolCount = 0;
    textCount = 0;
    poolUnitsUsed = 0;
    lastPoolUnits = 0;
}

// Walks the whole table, not just up to highestSlot. ChildInSlot turns a missing-child mark into
// null, which DisposeSequence ignores, so marks are wiped as well. Starting at slot 0 would make
// the sequence dispose of itself.
void CKifuSequence::FreeChildren() {
    for (int32_t s = 1; s < ChildSlotCount; ++s) {
        DisposeSequence(ChildInSlot(s));
        childSlots[s] = nullptr;
    }
    highestSlot = 0;
}

// Copies entries, texts and children in turn, each step allocating its own storage. CloneChildren
// calls back into Clone for each child, so the whole subtree is copied with the new sequences as
// parents. State not set here, such as cursor, changeCount and savedLastMove, starts at 0 in the
// copy.
CKifuSequence* CKifuSequence::Clone(CKifuSequence* newParent) const {
    CKifuSequence* copy = CreateSequence(depth, slotInParent, firstMove, newParent);
    if (!copy) return nullptr;
    copy->handicapCount = handicapCount;
    copy->displayOffset = displayOffset;
    copy->leadingSetupCount = leadingSetupCount;
    copy->keepOneMore = keepOneMore;
    copy->uniqueId = uniqueId;
    copy->sequenceType = sequenceType;
    if (!copy->CopyEntriesFrom(entryChunks, entryChunkCount, entryCount, lastMove) ||
        !copy->CopyTextsFrom(textIndexChunks, textIndexChunkCount, textCount, textPools, textPoolCount,
                             poolUnitsUsed) ||
        !copy->CloneChildren(childSlots, highestSlot, copy)) {
        // A half-built copy can be disposed of like any other sequence: each failed step leaves
        // counts and pointers that match what was really allocated.
        DisposeSequence(copy);
        return nullptr;
    }
    std::memcpy(copy->labels, labels, sizeof(labels));
    copy->labelCount = labelCount;
    return copy;
}

bool CKifuSequence::CopyEntriesFrom(KifuEntry* const* chunks, int32_t chunkCount, int32_t count, int32_t last) {
    if (chunkCount < 0 || chunkCount > EntryChunkSlots || count < 0 || count > chunkCount * EntriesPerChunk)
        return false;
    // The new chunks are collected here first, so the present entries are given up only after
    // every allocation has succeeded.
    KifuEntry* copies[EntryChunkSlots] = {};
    for (int32_t c = 0; c < chunkCount; ++c) {
        copies[c] = new (std::nothrow) KifuEntry[EntriesPerChunk];
        if (!copies[c]) {
            for (int32_t k = 0; k < c; ++k) delete[] copies[k];
            return false;
        }
        std::memcpy(copies[c], chunks[c], sizeof(KifuEntry) * EntriesPerChunk);
    }
    for (int32_t c = 0; c < entryChunkCount; ++c) delete[] entryChunks[c];
    // Copies the full pointer table, so slots beyond chunkCount become null instead of keeping
    // pointers to the chunks just deleted.
    std::memcpy(entryChunks, copies, sizeof(copies));
    entryChunkCount = chunkCount;
    entryCount = count;
    lastMove = last;
    for (int32_t p = 0; p < count; ++p) At(p).treeItem = 0;
    return true;
}

bool CKifuSequence::CloneChildren(CKifuSequence* const* sourceSlots, int32_t sourceHighestSlot,
                                  CKifuSequence* newParent) {
    highestSlot = sourceHighestSlot;
    childSlots[0] = this;
    for (int32_t s = 1; s < ChildSlotCount; ++s) {
        CKifuSequence* source = sourceSlots[s];
        if (!source || source == MissingChild) {
            childSlots[s] = source;  // an empty slot stays empty, a missing child stays missing
            continue;
        }
        childSlots[s] = source->Clone(newParent);
        // The clones made so far stay in the table, where Clone's DisposeSequence finds and frees
        // them.
        if (!childSlots[s]) return false;
    }
    return true;
}

void CKifuSequence::ClearTreeItems() {
    for (int32_t p = 0; p < entryCount; ++p) At(p).treeItem = 0;
    for (int32_t s = 1; s < ChildSlotCount; ++s)
        if (CKifuSequence* child = ChildInSlot(s)) child->ClearTreeItems();
}

// Call this after a subtree is attached elsewhere. A child put under a sequence of depth 2 gets
// depth 3, and its own children get 4.
void CKifuSequence::SetDepth(int32_t depth_, CKifuSequence* parent_) {
    depth = depth_;
    parent = parent_;
    for (int32_t s = 1; s < ChildSlotCount; ++s)
        if (CKifuSequence* child = ChildInSlot(s)) child->SetDepth(depth_ + 1, this);
}

void CKifuSequence::Clear() {
    FreeTextStore();
    FreeChildren();
    // Keep the leading setup entries wherever they lie, but never claim entries that are not
    // stored; the chunks after the last kept entry are freed.
    int32_t keep = leadingSetupCount + (keepOneMore ? 1 : 0);
    if (keep < 0) keep = 0;
    if (keep > entryCount) keep = entryCount;
    // Rounds up to whole chunks and keeps one chunk even when no entry is kept, so the next append
    // need not allocate. Keeping EntriesPerChunk + 3 entries gives 2 chunks.
    int32_t chunksKept = keep == 0 ? 1 : (keep + EntriesPerChunk - 1) / EntriesPerChunk;
    if (chunksKept > entryChunkCount) chunksKept = entryChunkCount;
    for (int32_t c = chunksKept; c < entryChunkCount; ++c) {
        delete[] entryChunks[c];
        entryChunks[c] = nullptr;
    }
    entryChunkCount = chunksKept;
    // The text store was freed above, so an old index would name nothing now, or a different
    // comment once new texts are added.
    for (int32_t p = 0; p < keep; ++p) At(p).textIndex = -1;
    entryCount = keep;
    lastMove = keepOneMore ? 1 : 0;
    if (entryChunkCount > 0) {
        // Entries kept in the last chunk; the rest of it is zeroed. With EntriesPerChunk + 3 kept
        // in 2 chunks this is 3, and with none kept it is 0, which clears the whole chunk.
        const int32_t used = keep - (entryChunkCount - 1) * EntriesPerChunk;
        std::memset(static_cast<void*>(entryChunks[entryChunkCount - 1] + used), 0,
                    sizeof(KifuEntry) * (EntriesPerChunk - used));
    }
}

// --- Entries ---

bool CKifuSequence::EnsureEntryRoom(int32_t position) {
    if (position >= MaxEntries) return false;
    // Adds chunks until the one holding position exists. If memory runs out midway, the chunks
    // already added stay counted and serve later calls.
    while (entryChunkCount <= position / EntriesPerChunk) {
        KifuEntry* chunk = NewEntryChunk();
        if (!chunk) return false;
        entryChunks[entryChunkCount++] = chunk;
    }
    return true;
}

KifuEntry* CKifuSequence::AppendEntry(KifuEntry& entry) {
    if (entryCount >= MaxEntries) return nullptr;
    int32_t first = firstMove;
    int32_t last = lastMove;
    // The first entry sets the numbering: one numbered 5 makes firstMove 5 and the expected last
    // number 4, whatever Init was given.
    if (entryCount == 0) {
        first = entry.moveNumber;
        last = first - 1;
    }
    // Only stone moves are checked. After move 7, an 8 or a 10 is accepted, since gaps are
    // allowed, and a 5 is refused. A 0 or 1 is reported to the user and stored as 7. A second
    // stone numbered 1 directly after the first passes unchanged.
    if (IsStoneMove(entry.kind)) {
        const int32_t n = entry.moveNumber;
        if (n > 1 && n != last + 1 && n <= last) return nullptr;  // a repeated or lower number
        if ((n == 0 || n == 1) && last > n) {
            ShowMessage(L"手順番号がおかしい", L"前の番号より小さな番号が出現した。 最終番号=%d 出現番号=%d", last, n);
            entry.moveNumber = static_cast<int16_t>(last);
        }
    }
    if (!EnsureEntryRoom(entryCount)) return nullptr;
    firstMove = first;
    lastMove = entry.moveNumber;
    entry.position = static_cast<int16_t>(entryCount);
    KifuEntry& stored = At(entryCount);
    std::memcpy(&stored, &entry, KifuEntryStoredBytes);
    stored.treeItem = 0;
    ++entryCount;
    if (IsLabelMark(stored) && stored.textIndex >= 0) {
        // AddLabel picks the label letter on the stored copy, so the letter is passed back to the
        // caller's entry below.
        AddLabel(stored);
        entry.labelChar = stored.labelChar;
    }
    return &stored;
}

// Only position is rewritten. firstMove and lastMove stay as they were, so FindByNumber does not
// reach appended numbers above lastMove until lastMove is raised.
KifuEntry* CKifuSequence::AppendRaw(const KifuEntry& entry) {
    if (!EnsureEntryRoom(entryCount)) return nullptr;
    KifuEntry& stored = At(entryCount);
    stored = entry;
    stored.position = static_cast<int16_t>(entryCount);
    ++entryCount;
    return &stored;
}

KifuEntry* CKifuSequence::InsertEntry(int32_t n, const KifuEntry& entry, bool renumber) {
    if (entryCount >= MaxEntries) return nullptr;
    KifuEntry appended = entry;
    if (n <= 0 && entryCount == 0) return AppendEntry(appended);
    int32_t p = 0;
    bool handicapStone = false;
    if (n >= 1) {
        const int32_t previous = PositionOfNumber(n);
        // Another black stone numbered 1 joins the entries that already carry this number; shift
        // is turned off for it below, so the later moves keep their numbers.
        handicapStone = entry.kind == KindBlack && entry.moveNumber == 1 && previous >= 0 && n == 1;
        // The first entry numbered above n (numbers may skip, so not only n + 1).
        while (p < entryCount && At(p).moveNumber <= n) ++p;
    } else {
        while (p < entryCount && At(p).moveNumber <= n && At(p).kind != KindMark) ++p;
    }
    if (p >= entryCount) return AppendEntry(appended);
    // Room is needed one past the present end, because the last entry moves there.
    if (!EnsureEntryRoom(entryCount)) return nullptr;

    const uint8_t kindAtP = At(p).kind;
    bool shift = renumber;
    // A move or pass put before an entry of another kind shifts the later numbers even when
    // renumber is false.
    if ((entry.kind == KindPass || IsStoneMove(entry.kind)) && kindAtP != entry.kind) shift = true;
    if (handicapStone) shift = false;

    // Runs from the end down, so each entry is copied before its place is overwritten.
    for (int32_t i = entryCount; i > p; --i) {
        KifuEntry& moved = At(i);
        moved = At(i - 1);
        moved.position = static_cast<int16_t>(i);
        if (shift) ++moved.moveNumber;
    }
    changeCount += entryCount - p;
    if (shift) ++lastMove;
    ++entryCount;
    KifuEntry& stored = At(p);
    stored = entry;
    stored.position = static_cast<int16_t>(p);
    if (IsLabelMark(stored) && stored.textIndex >= 0) AddLabel(stored);
    return &stored;
}

// Compares addresses as integers, because the chunks are separate allocations and the entry may
// belong to none of them. An address inside an entry, or in the unused tail of a chunk, gives -1.
int32_t CKifuSequence::PositionOf(const KifuEntry* entry) const {
    const uintptr_t address = reinterpret_cast<uintptr_t>(entry);
    for (int32_t c = 0; c < entryChunkCount; ++c) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(entryChunks[c]);
        if (address < start || address >= start + sizeof(KifuEntry) * EntriesPerChunk) continue;
        if ((address - start) % sizeof(KifuEntry) != 0) return -1;
        const int32_t p = c * EntriesPerChunk + static_cast<int32_t>((address - start) / sizeof(KifuEntry));
        return p < entryCount ? p : -1;
    }
    return -1;
}

void CKifuSequence::RemoveEntry(const KifuEntry* entry) {
    const int32_t p = PositionOf(entry);
    if (p < 0) return;
    // Copied by value, because the shift below overwrites the entry at p.
    const KifuEntry removed = At(p);
    if (p == entryCount - 1) {
        --entryCount;
        // Links, marks and setup stones do not count as moves, so removing one from the end leaves
        // lastMove alone.
        if (removed.kind != KindLink && removed.kind != KindMark && !IsSetupStone(removed.kind))
            lastMove = removed.moveNumber - 1;
        return;
    }
    bool renumber = removed.kind == KindPass || IsStoneMove(removed.kind);
    // One of several handicap stones numbered 1 goes: the count drops, and the later entries move
    // down but keep their numbers.
    if (removed.kind == KindBlack && removed.moveNumber == 1 && handicapCount > 1) {
        --handicapCount;
        renumber = false;
    }
    for (int32_t i = p; i < entryCount - 1; ++i) {
        KifuEntry& moved = At(i);
        moved = At(i + 1);
        moved.position = static_cast<int16_t>(i);
        if (renumber) --moved.moveNumber;
        ++changeCount;
    }
    if (renumber) --lastMove;
    --entryCount;
}

int32_t CKifuSequence::RemoveLastMove() {
    if (lastMove < firstMove) return 0;
    // Works back from the end through the entries numbered lastMove. Links and marks without text
    // behind the move go first, then the move or pass itself ends the loop. Marks with text are
    // stepped over and stay.
    for (int32_t p = entryCount - 1; p >= 0; --p) {
        KifuEntry& e = At(p);
        if (e.moveNumber < lastMove) break;
        if (e.kind == KindPass || IsStoneMove(e.kind)) {
            RemoveEntry(&e);
            break;
        }
        if (e.kind == KindLink) {
            // The child must be looked up and deleted while the link still exists, since the
            // link's slot is what leads to it.
            DeleteChild(ChildOfLink(e));
            RemoveEntry(&e);
        } else if (e.kind == KindMark && e.textIndex < 0) {
            RemoveEntry(&e);
        }
    }
    // A reference sequence whose only move, number 5, is taken back ends with lastMove 5, not 4.
    if (entryCount == 0 && sequenceType == SequenceReference) ++lastMove;
    return lastMove;
}

// --- Lookups ---

KifuEntry* CKifuSequence::EntryAt(int32_t position) {
    if (position == -1) position = entryCount - 1;
    if (position < 0 || position >= entryCount) return nullptr;
    cursor = position;
    return &At(position);
}

int32_t CKifuSequence::PositionOfNumber(int32_t n) const {
    if (entryCount == 0) return -1;
    // Where a densely numbered line keeps it: one probe.
    int32_t s = n - firstMove;
    if (s < 0) s = 0;
    if (s >= entryCount) s = entryCount - 1;
    // The second test makes sure this is the first entry with the number. With numbers 1, 1, 1, 2
    // and firstMove 1, asking for 2 probes position 1, finds a 1 and falls through to the binary
    // search, which returns 3.
    if (At(s).moveNumber == n && (s == 0 || At(s - 1).moveNumber < n)) return s;
    // Entries are ordered by number, but numbers may skip or repeat: the first numbered n or more.
    int32_t lo = 0, hi = entryCount;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (At(mid).moveNumber < n) lo = mid + 1;
        else hi = mid;
    }
    if (lo < entryCount && At(lo).moveNumber == n) return lo;
    // A record whose entries are out of number order still gives its entry.
    for (int32_t p = 0; p < entryCount; ++p)
        if (At(p).moveNumber == n) return p;
    return -1;
}

KifuEntry* CKifuSequence::FindByNumber(int32_t n) {
    if (n == -1) n = lastMove;
    // lastMove can lie below the stored entries after SetLastNumber; the entries above it stay
    // stored but are not found here.
    if (n > lastMove) return nullptr;
    if (n == 0 && sequenceType == SequenceMain) return nullptr;
    const int32_t p = PositionOfNumber(n);
    if (p < 0) return nullptr;
    cursor = p;
    return &At(p);
}

KifuEntry* CKifuSequence::FindAtPoint(int32_t x, int32_t y) {
    for (int32_t p = 0; p < entryCount; ++p) {
        KifuEntry& e = At(p);
        if (e.x == x && e.y == y) {
            cursor = p;
            return &e;
        }
    }
    return nullptr;
}

// The search starts before the last entry numbered n, so when a link or mark after move n carries
// the same number, the result is move n itself.
KifuEntry* CKifuSequence::PreviousMove(int32_t n) {
    int32_t p = entryCount;
    if (n != 0) {
        for (p = entryCount - 1; p >= 0 && At(p).moveNumber != n; --p) {
        }
        if (p < 0) return nullptr;
    }
    for (int32_t q = p - 1; q >= 0; --q) {
        if (IsStoneMove(At(q).kind)) {
            cursor = q;
            return &At(q);
        }
    }
    return nullptr;
}

KifuEntry* CKifuSequence::LastMoveUpTo(int32_t n) {
    if (n == 0) n = lastMove;
    for (int32_t p = entryCount - 1; p >= 0; --p) {
        KifuEntry& e = At(p);
        if (IsStoneMove(e.kind) && e.moveNumber <= n) return &e;
    }
    return nullptr;
}

// Looks only at the first entry of each number. With passes at 5 and 6 and a stone at 7, asking
// for 5 returns 7.
KifuEntry* CKifuSequence::FirstNonPassFrom(int32_t n) {
    for (;; ++n) {
        const int32_t p = PositionOfNumber(n);
        if (p < 0) return nullptr;
        if (At(p).kind != KindPass) return &At(p);
    }
}

KifuEntry* CKifuSequence::FindLinkAfterMove(int32_t n) {
    int32_t p;
    if (n >= 1) {
        p = PositionOfNumber(n);
        if (p < 0) return nullptr;
    } else {
        p = cursor;
    }
    // Marks between the move and its link are passed over; any other kind ends the search, so a
    // link of a later move is not returned.
    for (++p; p >= 0 && p < entryCount; ++p) {
        KifuEntry& e = At(p);
        if (e.kind == KindLink) return &e;
        if (e.kind != KindMark) return nullptr;
    }
    return nullptr;
}

KifuEntry* CKifuSequence::FindLinkBySlot(int32_t slot) {
    for (int32_t p = 0; p < entryCount; ++p) {
        KifuEntry& e = At(p);
        if (e.kind == KindLink && e.childSlot == slot) return &e;
    }
    return nullptr;
}

// With lastMove 50, a call with 10 saves 50 and sets lastMove to 10. A later 30 is accepted,
// because it is compared with the saved 50, and 60 is ignored.
void CKifuSequence::SetLastNumber(int32_t n) {
    if (savedLastMove == 0) savedLastMove = lastMove;
    if (n <= savedLastMove) lastMove = n;
}

int32_t CKifuSequence::MatchPositions(int32_t& outNumber, std::span<const PlayedPoint> playedPoints,
                                      int32_t limit) const {
    bool matched = false;
    bool linkPassed = false;
    for (int32_t p = 0; p < entryCount; ++p) {
        const KifuEntry& e = At(p);
        if (e.kind == KindLink) {
            linkPassed = true;
            continue;
        }
        if (!IsStoneMove(e.kind)) continue;
        const int32_t m = e.moveNumber;
        // A move number outside the table counts as a difference, so a line longer than the played
        // game stops at its first extra move.
        const bool same = m >= 0 && static_cast<size_t>(m) < playedPoints.size() &&
                          playedPoints[m].x == e.x && playedPoints[m].y == e.y;
        if (!same) {
            outNumber = m;
            return matched && linkPassed ? 1 : -1;
        }
        matched = true;
        // With limit 3 and moves 1 to 3 all matching, the scan stops at move 3 and returns 2;
        // later entries are not compared.
        if (m >= limit) {
            outNumber = m;
            return 2;
        }
    }
    outNumber = lastMove + 1;
    return 0;
}
