/*
 * Edits and compares the branches of a record, a tree in which a link entry in a parent sequence
 * names the slot of a child sequence. Most operations recurse through those links: stripping
 * comment tags, giving ids and branch numbers, and copying a branch's opening comment up to its
 * link. Comparing walks a candidate and a branch move by move and descends into the candidate's
 * children where they part; merge planning keeps the best such result. The building functions
 * check room and numbering before they change a sequence. Texts are held per sequence, so a
 * comment carried to another one is stored again there.
 */
#include "core/record/branch_editing.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "core/common/date_time.h"

namespace {

struct AnswerTag {
    const wchar_t* text;
    int kind;
};
// Matched only at the very start of a comment, colon included. AnswerTagPrefix holds the same
// strings in its own tables, so the two must change together.
const AnswerTag AnswerTags[] = {
    {L"!正解:", AnswerCorrect}, {L"&G:", AnswerCorrect},   {L"!変化:", AnswerVariation},
    {L"&V:", AnswerVariation},  {L"!失敗:", AnswerFailure}, {L"&F:", AnswerFailure},
};

constexpr int HintUnits = 64;
// One buffer for the whole program: each ExtractHintTag call overwrites what HintTagBuffer
// returned before.
wchar_t HintBuffer[HintUnits] = {};

bool StartsTag(const wchar_t* p) { return p[0] == L'[' && (p[1] == L'?' || p[1] == L'!' || p[1] == L'&'); }

// --- Unique ids ---

// One bit per id 0-65535 while a whole record is numbered.
class SequenceIdMap {
public:
    static constexpr int32_t Ids = 65536;

    // Sets the bit of every id in the tree of sequence; a repeated id, or one the map cannot
    // hold, is cleared to 0 (it gets a fresh one when its sequence is numbered).
    void Register(CKifuSequence& sequence) {
        // Visits a parent before its children and lower slots first, so the first holder of a
        // repeated id keeps it. The range test must precede Has, which would otherwise index past
        // the bitmap.
        if (sequence.uniqueId > 0) {
            if (sequence.uniqueId >= Ids || Has(sequence.uniqueId)) sequence.uniqueId = 0;
            else Set(sequence.uniqueId);
        }
        for (int32_t s = 1; s <= sequence.highestSlot && s <= MaxChildSlot; ++s)
            if (CKifuSequence* child = sequence.ChildInSlot(s)) Register(*child);
    }
    // The lowest free id above 0, now taken; 0 when all are used.
    int32_t Allocate() {
        // Treats bit 0 of the first byte as used, so id 0 is never handed out. With ids 1 and 2
        // taken, the byte reads 0x07, the first clear bit is 3 and the id is 0 * 8 + 3 = 3.
        for (int32_t byte = 0; byte < Ids / 8; ++byte) {
            const uint8_t used = bits_[byte] | (byte == 0 ? 1 : 0);
            if (used == 0xFF) continue;
            int32_t bit = 0;
            while (used & (1u << bit)) ++bit;
            const int32_t id = byte * 8 + bit;
            Set(id);
            return id;
        }
        return 0;
    }

private:
    bool Has(int32_t id) const { return (bits_[id / 8] >> (id % 8)) & 1; }
    void Set(int32_t id) { bits_[id / 8] = static_cast<uint8_t>(bits_[id / 8] | (1u << (id % 8))); }
    std::vector<uint8_t> bits_ = std::vector<uint8_t>(Ids / 8, 0);
};

// Numbers one sequence and everything linked below it, and returns how many mark entries they hold
// together. The root (depth 0) gets no id; each sequence that needed one raises recordChangeCount.
int32_t NumberSequence(CKifuSequence& sequence, SequenceIdMap& ids, int32_t& recordChangeCount) {
    if (sequence.depth > 0 && sequence.uniqueId <= 0) {
        sequence.uniqueId = ids.Allocate();
        ++recordChangeCount;
    }
    int32_t marks = 0;
    KifuEntry* current = nullptr;
    bool taken[256] = {};
    // Existing numbers are collected before any is given out, because a link further along may
    // already carry the next free one. Links numbered 1, 0, 3, 0 end as 1, 2, 3, 4.
    for (int32_t p = 0; p < sequence.entryCount; ++p) {
        const KifuEntry& e = sequence.At(p);
        if (e.kind == KindLink && sequence.ChildOfLink(e) && e.branchNumber) taken[e.branchNumber] = true;
    }
    int32_t counter = 1;
    for (int32_t p = 0; p < sequence.entryCount; ++p) {
        KifuEntry& e = sequence.At(p);
        if (IsStoneMove(e.kind)) {
            // The branch flags of a move are rebuilt from scratch: cleared here, then gathered
            // from the links that follow it up to the next move.
            e.linkFlags = static_cast<uint8_t>(e.linkFlags & ~LinkFlagsBranchMask);
            current = &e;
        } else if (e.kind == KindLink) {
            if (current) current->linkFlags = static_cast<uint8_t>(current->linkFlags | (e.linkFlags & LinkFlagsBranchMask));
            CKifuSequence* child = sequence.ChildOfLink(e);
            if (!child) continue;
            // New links take the next number that no other link of this sequence carries.
            if (e.branchNumber == 0) {
                while (counter < 256 && taken[counter]) ++counter;
                // Once all 255 numbers are taken, further links keep 0.
                if (counter < 256) {
                    e.branchNumber = static_cast<uint8_t>(counter);
                    taken[counter++] = true;
                }
            }
            // The child carries a copy of its link's number, and the two must agree.
            child->branchNumber = e.branchNumber;
            marks += NumberSequence(*child, ids, recordChangeCount);
        } else if (e.kind == KindMark) {
            ++marks;
        }
    }
    return marks;
}

// --- Comparing ---

bool SameMove(const KifuEntry& a, const KifuEntry& b) {
    // Comments, times and flags do not count, so moves that differ only in these are the same.
    return a.kind == b.kind && a.moveNumber == b.moveNumber && a.x == b.x && a.y == b.y;
}

// Marks and setup stones belong to no line of play: the walk over a candidate passes them.
bool PassedOver(const KifuEntry& e) { return e.kind == KindMark || IsSetupStone(e.kind); }

const KifuEntry* EntryNumbered(const CKifuSequence& sequence, int32_t n) {
    const int32_t p = sequence.PositionOfNumber(n);
    return p >= 0 ? &sequence.At(p) : nullptr;
}

// Whether AppendEntry takes entry into target by its numbering rule.
bool NumberAccepted(const CKifuSequence& target, const KifuEntry& entry) {
    if (!IsStoneMove(entry.kind) || target.entryCount == 0) return true;
    const int32_t n = entry.moveNumber;
    // With lastMove 10, numbers 11 and 15 pass and 7 is refused. Number 1 passes at any time,
    // which lets several handicap stones share it.
    return !(n > 1 && n != target.lastMove + 1 && n <= target.lastMove);
}

}  // namespace

// --- Answer tags and comment tags ---

int AnswerKindOfComment(const wchar_t* text) {
    if (!text) return AnswerNone;
    for (const AnswerTag& tag : AnswerTags)
        if (std::wcsncmp(text, tag.text, std::wcslen(tag.text)) == 0) return tag.kind;
    return AnswerNone;
}

const wchar_t* AnswerTagPrefix(int kind, bool bookInput) {
    static const wchar_t* const book[] = {L"&G:", L"&V:", L"&F:"};
    static const wchar_t* const plain[] = {L"!正解:", L"!変化:", L"!失敗:"};
    // The tables are indexed by kind - 1, so their order must follow the values from AnswerCorrect
    // to AnswerFailure; the range test keeps other kinds out.
    if (kind < AnswerCorrect || kind > AnswerFailure) return L"";
    return (bookInput ? book : plain)[kind - 1];
}

bool HasCommentTag(const wchar_t* text, wchar_t c) {
    if (!text) return false;
    for (const wchar_t* p = text; *p; ++p)
        if (p[0] == L'[' && p[1] == c) return true;
    return false;
}

// Copies the inside of the first "[?" tag: "[?abc]" leaves "abc" and returns 3. The buffer is
// emptied first, so no earlier hint survives. A tag without "]" runs to the end of the text, and
// at most 63 characters are kept. An empty tag returns 0, just like no tag.
int ExtractHintTag(const wchar_t* text) {
    HintBuffer[0] = L'\0';
    if (!text) return 0;
    const wchar_t* p = text;
    while (*p && !(p[0] == L'[' && p[1] == L'?')) ++p;
    if (!*p) return 0;
    p += 2;
    int n = 0;
    while (p[n] && p[n] != L']' && n < HintUnits - 1) {
        HintBuffer[n] = p[n];
        ++n;
    }
    HintBuffer[n] = L'\0';
    return n;
}

const wchar_t* HintTagBuffer() { return HintBuffer; }

// Drops "[?", "[!" and "[&" tags up to their "]": "ab[!x]cd" becomes "abcd", while "[x]" stays. A
// tag that is never closed takes the rest of the text with it. Capacity includes the terminator,
// and a null text gives an empty result.
void StripCommentTags(wchar_t* out, const wchar_t* text, int capacity) {
    if (!out || capacity <= 0) return;
    int n = 0;
    for (const wchar_t* p = text ? text : L""; *p && n < capacity - 1;) {
        if (StartsTag(p)) {
            while (*p && *p != L']') ++p;
            if (*p) ++p;
            continue;
        }
        out[n++] = *p++;
    }
    out[n] = L'\0';
}

void StripAllCommentTags(CKifuSequence& sequence) {
    for (int32_t p = 0; p < sequence.entryCount; ++p) {
        KifuEntry& e = sequence.At(p);
        if (e.textIndex >= 0) {
            // The stripped text is never longer, so it is written over the stored one.
            auto* text = const_cast<wchar_t*>(sequence.GetText(e.textIndex));
            if (text && std::wcschr(text, L'[')) {
                // Works from a copy, and its size (old length plus terminator) is the capacity, so
                // the write stays within the room the old text occupied.
                std::vector<wchar_t> copy(text, text + std::wcslen(text) + 1);
                StripCommentTags(text, copy.data(), static_cast<int>(copy.size()));
            }
        }
        if (e.kind == KindLink)
            if (CKifuSequence* child = sequence.ChildOfLink(e)) StripAllCommentTags(*child);
    }
}

// Looks for "[&" in move-number order through this sequence only, not its children. The pointer
// returned is the sequence's own stored text.
const wchar_t* FindTaggedComment(CKifuSequence& sequence) {
    for (int32_t n = sequence.firstMove; n <= sequence.LastNumber(); ++n) {
        const KifuEntry* e = EntryNumbered(sequence, n);
        const wchar_t* text = e && e->textIndex >= 0 ? sequence.GetText(e->textIndex) : nullptr;
        if (HasCommentTag(text, L'&')) return text;
    }
    return nullptr;
}

// --- Numbering ---

int32_t NumberBranches(CKifuSequence& sequence, int32_t& recordChangeCount) {
    // Ids must be unique across the whole record, so they are registered from the root even when
    // only a subtree is to be numbered.
    CKifuSequence* root = &sequence;
    while (root->parent) root = root->parent;
    SequenceIdMap ids;
    ids.Register(*root);
    return NumberSequence(sequence, ids, recordChangeCount);
}

// The top call may pass a null link, which only starts the descent. For a linked child, the
// comment on its first move is copied to the link in the parent; a child with no entry for its
// first move is skipped along with its own children.
void ApplyAnswerTags(CKifuSequence& sequence, KifuEntry* link) {
    const int32_t first = sequence.PositionOfNumber(sequence.firstMove);
    if (first < 0 && link) return;
    if (link && sequence.parent && first >= 0) {
        const KifuEntry& head = sequence.At(first);
        const wchar_t* comment = head.textIndex >= 0 ? sequence.GetText(head.textIndex) : nullptr;
        const wchar_t* current = link->textIndex >= 0 ? sequence.parent->GetText(link->textIndex) : nullptr;
        // Copying only a differing text keeps repeated calls from adding the same comment to the
        // parent again. The answer kind is set in the same step, and a comment without an answer
        // tag leaves the old kind.
        if (comment && (!current || std::wcscmp(current, comment) != 0)) {
            const int32_t index =
                sequence.parent->AddRawText(static_cast<int32_t>(std::wcslen(comment)), comment);
            if (index >= 0) {
                link->textIndex = static_cast<int16_t>(index);
                if (const int kind = AnswerKindOfComment(comment)) {
                    link->detail = static_cast<uint8_t>(kind);
                    sequence.answerKind = kind;
                }
            }
        }
    }
    for (int32_t p = 1; p < sequence.entryCount; ++p) {
        KifuEntry& e = sequence.At(p);
        if (e.kind != KindLink) continue;
        if (CKifuSequence* child = sequence.ChildOfLink(e)) ApplyAnswerTags(*child, &e);
    }
}

// --- Comparing and merging ---

int32_t CompareBranch(int& outKind, CKifuSequence** outPath, int capacity, CKifuSequence* candidate,
                      CKifuSequence& branch, int32_t n) {
    // Follows candidate from move n alongside branch. Against a branch of moves 5-7, a matching
    // candidate of 5-9 gives MatchPrefix, 5-7 MatchSame and 5-6 MatchLonger, each scoring 7. The
    // score is a move number, 0 for no match. outPath receives the chain of sequences followed; a
    // null ends it if there is room, and entries beyond that null mean nothing.
    outKind = MatchNone;
    if (!outPath || capacity < 1) return 0;
    outPath[0] = nullptr;
    if (!candidate || candidate->firstMove != n) return 0;
    outPath[0] = candidate;
    if (capacity > 1) outPath[1] = nullptr;
    CKifuSequence* children[MaxBranchesListed];
    int childCount = 0;
    auto note = [&](const KifuEntry& link) {
        CKifuSequence* child = candidate->ChildOfLink(link);
        if (child && childCount < MaxBranchesListed) children[childCount++] = child;
    };
    int32_t p = 0, m = n;
    for (;;) {
        while (p < candidate->entryCount && (candidate->At(p).kind == KindLink || PassedOver(candidate->At(p)))) {
            if (candidate->At(p).kind == KindLink) note(candidate->At(p));
            ++p;
        }
        const KifuEntry* wanted = EntryNumbered(branch, m);
        if (!wanted) {
            outKind = p < candidate->entryCount ? MatchPrefix : MatchSame;
            return m - 1;
        }
        if (p >= candidate->entryCount) {
            outKind = MatchLonger;
            return m;
        }
        if (!SameMove(candidate->At(p), *wanted)) break;
        ++p;
        ++m;
    }
    // A link may stand after the candidate's own move m and still belong to a number up to m, so
    // links there are looked up when none was met on the way.
    if (childCount == 0)
        for (int32_t q = p; q < candidate->entryCount && candidate->At(q).moveNumber <= m; ++q)
            if (candidate->At(q).kind == KindLink) note(candidate->At(q));
    if (childCount == 0) {
        // Parting at the very first move with no children to try is no match at all, so the path
        // is emptied again.
        if (m == n) {
            outPath[0] = nullptr;
            return 0;
        }
        outKind = MatchDiverges;
        return m;
    }
    if (capacity < 2) return m;
    std::vector<CKifuSequence*> best(static_cast<size_t>(capacity - 1), nullptr), trial(best.size(), nullptr);
    // Starting below 0 lets even a child that scores 0 be recorded; the test after the loop then
    // turns that into MatchNone.
    int32_t bestScore = -1;
    int bestKind = MatchNone;
    for (int i = 0; i < childCount; ++i) {
        int kind = MatchNone;
        const int32_t score =
            CompareBranch(kind, trial.data(), capacity - 1, children[i], branch, children[i]->firstMove);
        if (score > bestScore) {
            bestScore = score;
            bestKind = kind;
            best = trial;
            // None of these three kinds has a conflicting move, so the search ends here even if a
            // later child could score higher.
            if (kind == MatchSame || kind == MatchLonger || kind == MatchPrefix) break;
        }
    }
    outKind = bestScore > 0 ? bestKind : MatchNone;
    if (bestScore > 0)
        for (int i = 0; i < capacity - 1; ++i) outPath[i + 1] = best[static_cast<size_t>(i)];
    // The score stays the number where this sequence parted, not the child's; only kind and path
    // come from the child.
    return m;
}

// Compares branch with the other sequences of main that start at the same move and keeps the
// highest score, the earlier candidate winning a tie. plan.candidates tells that there was one to
// compare, even if none matched.
MergePlan PlanMerge(CKifuSequence& main, CKifuSequence& branch) {
    MergePlan plan;
    CKifuSequence* candidates[MaxBranchesListed];
    const int32_t count = main.ListBranchesAt(candidates, branch.firstMove);
    // One slot more than the capacity passed on, so a completely filled path still ends in null.
    CKifuSequence* best[MaxBranchesListed + 1] = {};
    CKifuSequence* trial[MaxBranchesListed + 1] = {};
    int32_t bestScore = -1;
    for (int32_t i = 0; i < count; ++i) {
        // The branch may already hang in main, and it would match itself.
        if (candidates[i] == &branch) continue;
        plan.candidates = true;
        int kind = MatchNone;
        const int32_t score = CompareBranch(kind, trial, MaxBranchesListed, candidates[i], branch, branch.firstMove);
        if (score <= bestScore) continue;
        bestScore = score;
        plan.kind = kind;
        plan.score = score;
        std::memcpy(best, trial, sizeof(best));
        if (kind == MatchSame || kind == MatchLonger || kind == MatchPrefix) break;
    }
    // The last sequence before the null is the deepest one the branch was followed into.
    for (int i = 0; i < MaxBranchesListed && best[i]; ++i) plan.deepest = best[i];
    return plan;
}

// --- Building ---

bool EntriesFit(const CKifuSequence& target, int32_t count, const int32_t* textLengths, int32_t textCount) {
    // Dry run for adding count entries with the given texts; nothing is stored. Each text needs
    // its length plus a terminator in one piece: with 10 units left in the last pool, a text of 10
    // needs 11 and opens another pool, leaving those 10 unused.
    if (count < 0 || target.entryCount + count > MaxEntries) return false;
    if (target.textCount + textCount > MaxTexts) return false;
    // The pools are filled as StoreText fills them: a text that does not fit the rest of the
    // last pool starts a new one.
    int32_t pools = target.textPoolCount;
    int32_t used = target.poolUnitsUsed;
    for (int32_t i = 0; i < textCount; ++i) {
        const int32_t length = textLengths[i];
        if (length < 0 || length > TextPoolUnits - 1) return false;
        if (pools == 0 || TextPoolUnits - used < length + 1) {
            if (++pools > TextPoolSlots) return false;
            used = 0;
        }
        used += length + 1;
    }
    return true;
}

// The target gets its own copy of the comment, or of commentOverride if given. Other fields are
// taken over as they are, including a link's childSlot, which then refers to the target's
// children.
KifuEntry* AppendEntryCopy(CKifuSequence& target, const CKifuSequence& source, const KifuEntry& entry,
                           const wchar_t* commentOverride) {
    const wchar_t* comment = commentOverride ? commentOverride
                             : entry.textIndex >= 0 ? source.GetText(entry.textIndex)
                                                    : nullptr;
    const int32_t length = comment ? static_cast<int32_t>(std::wcslen(comment)) : 0;
    // Both checks come before the text is added, so a refused entry leaves no unused text behind.
    if (!EntriesFit(target, 1, &length, comment ? 1 : 0) || !NumberAccepted(target, entry)) return nullptr;
    KifuEntry copy = entry;
    copy.treeItem = 0;
    copy.textIndex = -1;
    if (comment) {
        const int32_t index = target.AddRawText(length, comment);
        if (index < 0) return nullptr;
        copy.textIndex = static_cast<int16_t>(index);
    }
    return target.AppendEntry(copy);
}

// Creates a child and the link to it after move afterNumber, which must exist in parent. The
// limits are tested first so that most failures leave parent unchanged. outLink is set only on
// success.
CKifuSequence* AddSequenceAfter(CKifuSequence& parent, const NewSequenceLink& spec, KifuEntry** outLink) {
    if (parent.entryCount >= MaxEntries || parent.FreeChildSlot() < 0) return nullptr;
    if (parent.PositionOfNumber(spec.afterNumber) < 0) return nullptr;
    if (parent.depth + 1 > MaxSequenceDepth) return nullptr;
    CKifuSequence* child = parent.CreateChild(parent.depth + 1, spec.firstMove);
    if (!child) return nullptr;
    const int32_t number = parent.NextBranchNumber();
    KifuEntry link = MakeKifuEntry(KindLink, spec.afterNumber, 0, 0);
    link.childSlot = static_cast<uint8_t>(child->slotInParent);
    link.linkFlags = static_cast<uint8_t>(spec.type);
    link.detail = static_cast<uint8_t>(spec.answerKind);
    // The field holds one byte, so a number above 255 is stored as 0, which NumberSequence treats
    // as not yet numbered.
    link.branchNumber = static_cast<uint8_t>(number < 256 ? number : 0);
    KifuEntry* stored = parent.InsertEntry(spec.afterNumber, link, false);
    // Without a link nothing would lead to the new child, so it is deleted again.
    if (!stored) {
        parent.DeleteChild(child);
        return nullptr;
    }
    child->handicapCount = spec.handicapCount;
    child->displayOffset = spec.handicapCount > 1 ? -1 : 0;
    child->sequenceType = spec.type;
    child->answerKind = spec.answerKind;
    child->branchNumber = link.branchNumber;
    if (outLink) *outLink = stored;
    return child;
}

// The move number is read before the link is removed, and child goes to DeleteChild, so the caller
// must not use it after true. False means no link was found and nothing changed.
bool RemoveBranch(CKifuSequence& child, int32_t* outMoveNumber) {
    CKifuSequence* parent = child.parent;
    KifuEntry* link = parent ? parent->FindLinkBySlot(child.slotInParent) : nullptr;
    if (!link) return false;
    if (outMoveNumber) *outMoveNumber = link->moveNumber;
    parent->changeCount = 0;
    parent->RemoveEntry(link);
    parent->DeleteChild(&child);
    return true;
}

// --- Elapsed times ---

void SumElapsedTimes(const CKifuSequence& sequence, int32_t& white, int32_t& black) {
    // Covers this sequence's own moves, odd numbers for black and even for white. A negative time
    // holds minutes: -3 adds 180 seconds.
    white = black = 0;
    for (int32_t n = sequence.firstMove; n <= sequence.LastNumber(); ++n) {
        const KifuEntry* e = EntryNumbered(sequence, n);
        if (!e) continue;
        const int32_t seconds = e->elapsed >= 0 ? e->elapsed : -static_cast<int32_t>(e->elapsed) * 60;
        (n % 2 ? black : white) += seconds;
    }
}

// Gives an empty string when both sums are 0, so a record without times gets no line; longer text
// is cut to 127 characters.
std::wstring ElapsedTimeText(int32_t white, int32_t black) {
    if (white == 0 && black == 0) return {};
    wchar_t whiteText[64] = {}, blackText[64] = {};
    FormatDuration(white, whiteText, 64);
    FormatDuration(black, blackText, 64);
    std::wstring text = L"経過時間(概算)： 白＝" + std::wstring(whiteText) + L" 黒＝" + blackText;
    if (text.size() > 127) text.resize(127);
    return text;
}
