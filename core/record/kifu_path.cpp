// The board's path through its record: the list of roots, the stack of nested sequences and
// the searches along it.
#include "core/record/kifu_path.h"

#include <unordered_set>

#include "core/common/message_box.h"

namespace {

// Walks a list of roots while guarding against a damaged list that loops: a link back to a
// sequence already walked (itself included) is reported and cut, so every walk ends.
class ListWalk {
public:
    explicit ListWalk(CKifuSequence* head) : cursor_(head) {}
    CKifuSequence* current() const { return cursor_; }
    // Moves on to the next sequence; null at the end.
    CKifuSequence* Next() {
        // Recorded before its link is looked at, so a sequence that links to itself is caught too.
        walked_.insert(cursor_);
        CKifuSequence* next = cursor_->nextInList;
        if (next && walked_.count(next)) {
            ShowMessage(L"異常状態", L"棋譜データのリンクがループ状態。");
            // Cutting the closing link keeps every sequence reached so far: in A, B, C with C
            // linking back to B, only C's link is cleared.
            cursor_->nextInList = nullptr;
            next = nullptr;
        }
        cursor_ = next;
        return next;
    }

private:
    CKifuSequence* cursor_;
    // These addresses are only compared, so a sequence may be freed once the walk has moved past
    // it.
    std::unordered_set<CKifuSequence*> walked_;
};

constexpr bool HasBranches(const KifuEntry* e) { return e && (e->linkFlags & LinkFlagsBranchMask) != 0; }

}  // namespace

KifuPath::~KifuPath() {
    if (!recordNotOwned) DeleteSequencesExcept(nullptr);
}

void KifuPath::LeaveFlashMode(int32_t) {}

void KifuPath::ResetRecordViews() {}
void KifuPath::OnRecordReplacing() {}

// --- The list of root sequences ---

CKifuSequence* KifuPath::NewSequence() {
    CKifuSequence* sequence = CreateSequence(0, 0, 1, nullptr);
    if (!sequence) return nullptr;
    if (!baseSequence) baseSequence = sequence;
    sequence->nextInList = sequenceList;
    sequenceList = sequence;
    return sequence;
}

void KifuPath::DeleteSequence(CKifuSequence* sequence) {
    // The pointer comparisons come first because IsAlive needs a real object to look at.
    if (!sequence || sequence == MissingChild || !sequence->IsAlive()) return;
    CKifuSequence* previous = nullptr;
    for (ListWalk walk(sequenceList); walk.current(); walk.Next()) {
        CKifuSequence* listed = walk.current();
        if (listed != sequence) {
            previous = listed;
            continue;
        }
        walk.Next();  // checks the link out of it before it goes
        // The link is read after the walk has stepped on, so one that looped back is already null
        // and is not handed to the predecessor.
        if (previous) previous->nextInList = sequence->nextInList;
        else sequenceList = sequence->nextInList;
        if (mainSequence == sequence) {
            mainSequence = nullptr;
            pathDepth = 0;  // the stacked sequences were its descendants
        }
        if (baseSequence == sequence) baseSequence = nullptr;
        if (currentSequence == sequence) currentSequence = nullptr;
        DisposeSequence(sequence);
        return;
    }
}

void KifuPath::DeleteSequencesExcept(CKifuSequence* keep) {
    bool kept = false;
    // The loop header has no step: the walk moves on inside the body, before the sequence is
    // disposed of, since its link can't be read afterwards.
    for (ListWalk walk(sequenceList); walk.current();) {
        CKifuSequence* listed = walk.current();
        walk.Next();
        if (listed == keep) {
            kept = true;
            continue;
        }
        if (!listed->IsAlive()) continue;
        if (mainSequence == listed) {
            mainSequence = nullptr;
            // Stale pointers may remain in pathSequences, but GetPathSequence returns nothing
            // beyond pathDepth.
            pathDepth = 0;
        }
        if (baseSequence == listed) baseSequence = nullptr;
        if (currentSequence == listed) currentSequence = nullptr;
        DisposeSequence(listed);
    }
    // Replacing the head also drops the entries that were skipped as not alive. When keep was not
    // in the list, its own link is left untouched.
    sequenceList = kept ? keep : nullptr;
    if (kept) keep->nextInList = nullptr;
}

void KifuPath::ResetSequence(CKifuSequence** slot) {
    LeaveFlashMode(0);
    if (!*slot) {
        *slot = NewSequence();
        return;
    }
    CKifuSequence* sequence = *slot;
    // Held across FreeAll and Init and put back afterwards, so the roots behind this one stay
    // reachable. The object keeps its address, and other pointers to it, such as baseSequence,
    // remain valid.
    CKifuSequence* next = sequence->nextInList;
    sequence->FreeAll();
    sequence->Init(0, 0, 1, nullptr);
    sequence->nextInList = next;
}

void KifuPath::ClearKifu() {
    OnRecordReplacing();
    ResetSequence(&mainSequence);
    shownMove = -1;
    firstShownMove = -1;
    recordChangeCount = 0;
    lastMoveOfLine = 0;
    selectedEntryIndex = 0;
    pathDepth = 0;
    handicapCount = 0;
    displayOffset = 0;
    markCount = 0;
    // With pathDepth already 0, the main sequence counts as the innermost one and the flash
    // display is not left a second time. If no sequence could be allocated, this call changes
    // nothing and the values set above stand.
    SetPathToSequence(mainSequence);
    ResetRecordViews();
    kifuListMarkState = 0;
}

// --- The path stack ---

CKifuSequence* KifuPath::GetPathSequence(int32_t d) const {
    // With an empty path, -1 becomes 0 and so gives the main sequence. With two stacked sequences
    // it becomes 2 and reads pathSequences[1].
    if (d == -1) d = pathDepth;
    if (d == 0) return mainSequence;
    if (d < 0 || d > pathDepth) return nullptr;
    return pathSequences[d - 1];
}

int32_t KifuPath::PushPathSequence(CKifuSequence* sequence) {
    if (!sequence || pathDepth >= MaxPathDepth) return -1;
    pathSequences[pathDepth] = sequence;
    // This is a copy: the searches go by it and do not notice a later change of the sequence's
    // firstMove until it is stacked again. Parentage and lastMoveOfLine are not handled here;
    // SetPathToSequence takes care of both.
    pathFirstMoves[pathDepth] = sequence->firstMove;
    return ++pathDepth;
}

void KifuPath::PopPathSequence() {
    if (pathDepth <= 0) return;
    // Called before the depth drops, so the hook still finds the full path.
    LeaveFlashMode(0);
    --pathDepth;
    const CKifuSequence* inner = GetPathSequence(pathDepth);
    lastMoveOfLine = inner ? inner->LastNumber() : 0;
    if (pathDepth == 0) branchNumbering = 0;
}

bool KifuPath::SetPathToSequence(CKifuSequence* sequence) {
    if (!sequence) return false;
    const int32_t depth = sequence->depth;
    if (depth < 0 || depth > MaxPathDepth) return false;
    // Its parents must reach a root at depth 0 one level at a time.
    const CKifuSequence* up = sequence;
    // All checks run before the first assignment, which is what leaves the path unchanged on
    // failure. A sequence at depth 2 needs a parent at depth 1 and a grandparent at depth 0.
    for (int32_t d = depth; d > 0; --d) {
        up = up->parent;
        if (!up || up->depth != d - 1) return false;
    }
    // Depth 0 is compared with mainSequence because it has no place in the stack; its index would
    // be -1.
    const bool innermost = depth == pathDepth &&
                           (depth == 0 ? sequence == mainSequence : pathSequences[depth - 1] == sequence);
    if (!innermost) {
        // Emptied before the hook runs, so the hook sees the main line alone and not a path about
        // to be overwritten.
        pathDepth = 0;
        LeaveFlashMode(0);
    }
    lastMoveOfLine = sequence->LastNumber();
    pathDepth = depth;
    selectedNode = sequence->treeNode;
    CKifuSequence* stacked = sequence;
    // Runs even when the innermost sequence is unchanged, which refreshes the copied first moves.
    for (int32_t d = depth; d >= 1; --d) {
        pathSequences[d - 1] = stacked;
        pathFirstMoves[d - 1] = stacked->firstMove;
        stacked = stacked->parent;
    }
    return true;
}

// --- Searches ---

CKifuSequence* KifuPath::SequenceForNumber(int32_t n, int32_t* depth) const {
    int32_t d = 0;
    // Numbers before the first stacked sequence belong to the main one; from there on the
    // innermost sequence that has started by n wins. With first moves 10 and 15, move 9 is at
    // depth 0, 12 at depth 1 and 15 at depth 2.
    if (pathDepth > 0 && n >= pathFirstMoves[0]) {
        d = pathDepth;
        while (d > 1 && pathFirstMoves[d - 1] > n) --d;
    }
    if (depth) *depth = d;
    return GetPathSequence(d);
}

KifuEntry* KifuPath::GetEntryOnPath(int32_t n) {
    currentSequence = SequenceForNumber(n);
    KifuEntry* e = currentSequence ? currentSequence->FindByNumber(n) : nullptr;
    currentHasBranches = e && e->moveNumber == shownMove && HasBranches(e);
    return e;
}

KifuEntry* KifuPath::GetPathEntry(int32_t n) {
    int32_t depth = 0;
    CKifuSequence* sequence = SequenceForNumber(n, &depth);
    // For a sequence at depth 2 starting at move 10, the search goes to depth 1: for move 9 if it
    // is a branch, for move 10 otherwise.
    if (depth >= 1 && pathFirstMoves[depth - 1] == n) {
        const bool branch = pathSequences[depth - 1]->sequenceType == SequenceBranch;
        sequence = GetPathSequence(depth - 1);
        if (branch) --n;
    }
    currentSequence = sequence;
    return sequence ? sequence->FindByNumber(n) : nullptr;
}

KifuEntry* KifuPath::GetPreviousMoveOnPath(int32_t n) {
    CKifuSequence* sequence;
    if (pathDepth > 0 && n == 0) {
        sequence = GetPathSequence(pathDepth);
    } else if (pathDepth > 0 && n < pathFirstMoves[0]) {
        currentHasBranches = 0;
        return nullptr;
    } else {
        // With a non-empty path, n has reached the first stacked move here, so a stacked sequence
        // is picked.
        sequence = SequenceForNumber(n);
    }
    currentSequence = sequence;
    KifuEntry* e = sequence ? sequence->PreviousMove(n) : nullptr;
    // Unlike GetEntryOnPath, this does not require the entry to be the shown move.
    currentHasBranches = HasBranches(e);
    return e;
}

KifuEntry* KifuPath::GetLastMoveUpTo(int32_t n) {
    KifuEntry* e = nullptr;
    int32_t depth = 0;
    if (pathDepth > 0 && n == 0) {
        currentSequence = GetPathSequence(pathDepth);
        e = currentSequence ? currentSequence->LastMoveUpTo(0) : nullptr;
    } else {
        CKifuSequence* sequence = SequenceForNumber(n, &depth);
        if (depth == 0) {
            currentSequence = sequence;
            e = sequence ? sequence->LastMoveUpTo(n) : nullptr;
        }
        // A stacked sequence without a fitting stone move passes the search one level out. The
        // walk ends at depth 1; the main sequence is searched only when n itself lies on it.
        for (; depth >= 1; --depth) {
            // An outer sequence can start later than an inner one. With first moves 10, 20 and 3,
            // move 12 starts at depth 3, skips depth 2 and goes on to depth 1.
            if (pathFirstMoves[depth - 1] > n) continue;
            CKifuSequence* stacked = pathSequences[depth - 1];
            currentSequence = stacked;
            e = stacked->LastMoveUpTo(n);
            if (e) break;
            // At its very first move the sequence has nothing earlier to offer, so the search
            // looks forward in it instead, and stops there even if that finds nothing.
            if (n == stacked->firstMove) {
                e = stacked->FirstNonPassFrom(n);
                break;
            }
        }
    }
    currentHasBranches = e && e->moveNumber == shownMove && HasBranches(e);
    return e;
}

KifuEntry* KifuPath::FindNextMoveEntry(int32_t n) {
    // Each number is looked up along the path anew, so a run of passes can lead from one sequence
    // into the next: after a pass at 9, move 10 may come from a branch starting there.
    KifuEntry* e = GetEntryOnPath(n);
    while (e && e->kind == KindPass) e = GetEntryOnPath(++n);
    return e;
}

// Scans the entries behind a starting position and returns the first that accept takes. Passing
// the last result back as previous continues the scan, so a caller can list all matches of one
// move.
template <typename Accept>
KifuEntry* KifuPath::NextOfMove(int32_t n, const KifuEntry* previous, Accept accept) {
    CKifuSequence* sequence = SequenceForNumber(n);
    // Remembered apart from currentSequence, so that a search that finds nothing does not disturb
    // it.
    placedStoneSequence = sequence;
    if (!sequence) return nullptr;
    const int32_t start = previous ? sequence->PositionOf(previous) : sequence->PositionOfNumber(n);
    if (start < 0) return nullptr;
    for (int32_t p = start + 1; p < sequence->entryCount; ++p) {
        KifuEntry& e = sequence->At(p);
        // Relies on the entries standing in ascending number order: the first higher number ends
        // the move's group.
        if (e.moveNumber > n) break;
        if (accept(e)) return &e;
    }
    return nullptr;
}

KifuEntry* KifuPath::FindPlacedStoneAt(int32_t n, const KifuEntry* previous) {
    return NextOfMove(n, previous, [](const KifuEntry& e) { return IsSetupStone(e.kind); });
}

KifuEntry* KifuPath::FindMarkAt(int32_t n, const KifuEntry* previous) {
    return NextOfMove(n, previous, [](const KifuEntry& e) { return e.kind == KindMark && !IsLabelMark(e); });
}

KifuEntry* KifuPath::FindPlacedStone(int32_t x, int32_t y) {
    const int32_t limit = shownMove > 0 ? shownMove : lastMoveOfLine;
    for (int32_t m = 1; m <= limit; ++m) {
        for (KifuEntry* e = FindPlacedStoneAt(m, nullptr); e; e = FindPlacedStoneAt(m, e)) {
            if (e->x == x && e->y == y) {
                // The latest FindPlacedStoneAt call returned e, so placedStoneSequence is the
                // sequence holding it.
                currentSequence = placedStoneSequence;
                return e;
            }
        }
    }
    return nullptr;
}

KifuEntry* KifuPath::FindMainEntryAtPoint(int32_t x, int32_t y) {
    return mainSequence ? mainSequence->FindAtPoint(x, y) : nullptr;
}

CKifuSequence* KifuPath::FindSequenceById(int32_t id) const {
    // The leading :: is needed because the member of the same name hides the free function.
    return mainSequence ? ::FindSequenceById(mainSequence, id) : nullptr;
}

CKifuSequence* FindSequenceById(const CKifuSequence* root, int32_t id) {
    for (int32_t s = 1; s <= MaxChildSlot; ++s) {
        CKifuSequence* child = root->ChildInSlot(s);
        if (!child) continue;
        // A child is tested before its own descendants and before later slots, so with a duplicate
        // id the first in that order is returned.
        if (child->uniqueId == id) return child;
        if (CKifuSequence* found = FindSequenceById(child, id)) return found;
    }
    return nullptr;
}
