// The operations that change the shape of a game record, without any window: branch numbers
// and unique ids, the answer tags of a branch's first comment, the tags in square brackets that
// comments carry, comparing and merging a newly built branch with the existing ones, hanging a
// new sequence after a move, and the elapsed-time totals.
//
// Every operation that changes the record checks its limits (entries per sequence, child
// slots, text store, unique ids) first: a refused change leaves the record exactly as it was.
// UI thread only (the hint buffer is shared).
#pragma once
#include <cstdint>
#include <string>

#include "core/record/kifu_sequence.h"

// --- Answer tags and comment tags ---

// The AnswerKind of a comment that starts with "!正解:"/"&G:", "!変化:"/"&V:" or
// "!失敗:"/"&F:"; AnswerNone for any other text or null.
int AnswerKindOfComment(const wchar_t* text);
// The tag written before a comment of answer kind 1 to 3 ("&G:" ... with bookInput, else
// "!正解:" ...); "" for any other kind.
const wchar_t* AnswerTagPrefix(int kind, bool bookInput);
// True when text holds '[' directly followed by c.
bool HasCommentTag(const wchar_t* text, wchar_t c);
// Copies the hint of the first "[?...]" tag (at most 63 characters) into the shared buffer
// and returns its length; 0 with an empty buffer when text has none.
int ExtractHintTag(const wchar_t* text);
// The shared hint buffer (64 units, NUL-terminated), kept until the next ExtractHintTag.
const wchar_t* HintTagBuffer();
// Writes text without its tags ("[?", "[!" or "[&" through the next ']', or to the end) into
// out: at most capacity - 1 characters and a NUL. Other '[' characters are kept.
void StripCommentTags(wchar_t* out, const wchar_t* text, int capacity);
// Strips the tags of every comment of sequence and its descendants in place.
void StripAllCommentTags(CKifuSequence& sequence);
// The first comment of sequence's moves, from firstMove to its last number, that holds "[&";
// null when none does. Owned by the sequence.
const wchar_t* FindTaggedComment(CKifuSequence& sequence);

// --- Numbering ---

// Numbers the branches of sequence and its descendants: a main sequence first registers the
// unique ids of the whole record (a duplicate id is cleared), children without an id get the
// lowest free one (each counted in recordChangeCount), links without a branch number get the
// next of a counter per sequence, and each move's low linkFlags bits name the kinds of
// sequences that follow it. Returns the number of mark entries in the tree.
int32_t NumberBranches(CKifuSequence& sequence, int32_t& recordChangeCount);
// Copies the first comment of every child (through its link, recursively from sequence) onto
// the link and takes the answer kind from its tag; link is null for a main sequence. A link
// that already carries the same text is left alone; a text that cannot be stored leaves the
// link as it was.
void ApplyAnswerTags(CKifuSequence& sequence, KifuEntry* link);

// --- Comparing and merging ---

// How a branch relates to an existing line (the outKind of CompareBranch).
enum BranchMatchKind {
    MatchNone = 0,       // nothing matched
    MatchSame = 1,       // the branch repeats an existing line exactly
    MatchLonger = 2,     // an existing line ends where the branch goes on
    MatchPrefix = 3,     // the branch is the beginning of an existing line
    MatchDiverges = 4,   // a line shares the first moves and then differs
};

// Compares branch (from move n) with candidate and its sub-branches. outPath (room for
// capacity) receives the candidate and then the best-matching sub-branch within it, ..., ended
// by null; outKind the BranchMatchKind. Returns the score (the move number reached).
int32_t CompareBranch(int& outKind, CKifuSequence** outPath, int capacity, CKifuSequence* candidate,
                      CKifuSequence& branch, int32_t n);

struct MergePlan {
    int kind = MatchNone;
    int32_t score = 0;
    CKifuSequence* deepest = nullptr;  // the deepest matched sequence (kinds 1 to 4)
    bool candidates = false;           // other branches start at the branch's first move
};
// The best match of branch (a child of main) among the existing branches at its first move.
MergePlan PlanMerge(CKifuSequence& main, CKifuSequence& branch);

// --- Building ---

// A copy of entry (of source) for target: treeItem 0, the comment stored again in target
// (override, when given, instead of the entry's own). Null when target has no room for it
// (nothing changed then).
KifuEntry* AppendEntryCopy(CKifuSequence& target, const CKifuSequence& source, const KifuEntry& entry,
                           const wchar_t* commentOverride = nullptr);
// True when count more entries with these comments (lengths in characters) fit in target.
bool EntriesFit(const CKifuSequence& target, int32_t count, const int32_t* textLengths, int32_t textCount);

struct NewSequenceLink {
    int32_t afterNumber = 0;    // the link goes after the entries of this move
    int32_t firstMove = 0;      // the child's first move
    int32_t type = SequenceBranch;
    int32_t answerKind = AnswerNone;
    int32_t handicapCount = 0;
};
// Inserts a link entry (no renumbering) after the entries of move afterNumber of parent and
// creates its child (depth + 1, a free slot, the next branch number, displayOffset -1 with two
// or more handicap stones). Null when parent has no free slot, no room for an entry, or no
// entry numbered afterNumber (nothing changed then).
CKifuSequence* AddSequenceAfter(CKifuSequence& parent, const NewSequenceLink& spec, KifuEntry** outLink = nullptr);
// Removes child's link entry from its parent and deletes child. False (nothing changed) when
// the parent has no link naming it. outMoveNumber receives the link's move number.
bool RemoveBranch(CKifuSequence& child, int32_t* outMoveNumber = nullptr);

// --- Elapsed times ---

// Sums the elapsed times of the first entry of each number from firstMove to the last number:
// odd numbers to black, even to white; a negative time counts as minutes.
void SumElapsedTimes(const CKifuSequence& sequence, int32_t& white, int32_t& black);
// "経過時間(概算)： 白＝<white> 黒＝<black>" in FormatDuration form; "" when both are 0.
std::wstring ElapsedTimeText(int32_t white, int32_t black);
