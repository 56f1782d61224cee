// A board's path through its game record: the main sequence, the list of root sequences the
// board owns, and the stack of nested branches and reference sequences down to the one shown,
// with the searches that pick, for a move number, the sequence that holds it.
//
// Every board embeds one (the window classes derive from it through BoardModel). Besides the
// path it carries the board fields that the path keeps in step with the line it shows. What
// belongs to windows (the flash display, the record tree and the side panel's check boxes) is
// reached through the virtual hooks, which the window classes fill.
#pragma once
#include <cstdint>

#include "core/record/kifu_sequence.h"

constexpr int MaxPathDepth = 256;

class KifuPath {
public:
    // --- The path ---
    CKifuSequence* mainSequence = nullptr;   // root of the record shown
    CKifuSequence* baseSequence = nullptr;   // the first sequence this board allocated
    CKifuSequence* sequenceList = nullptr;   // head of the owned roots, linked by nextInList
    CKifuSequence* pathSequences[MaxPathDepth] = {};  // [d - 1] = the sequence at depth d
    int32_t pathFirstMoves[MaxPathDepth] = {};        // their firstMove when stacked
    int32_t pathDepth = 0;                   // stacked sequences; 0 = the main line alone
    CKifuSequence* currentSequence = nullptr;  // where the last path search looked
    uint8_t currentHasBranches = 0;          // the entry found is the shown move and has branches
    uint8_t pathBoardFlag = 0;               // kept for the drawing and record-tree code

    // --- Board fields kept in step with the path ---
    uint8_t recordNotOwned = 0;              // 1: the destructor leaves the sequences alone
    int32_t handicapCount = 0;
    int32_t displayOffset = 0;               // added to shown move numbers
    int32_t lastMoveOfLine = 0;              // LastNumber of the innermost sequence
    int32_t shownMove = -1;                  // -1 = the end of the line, 0 = the empty board
    int32_t firstShownMove = -1;
    uint8_t branchNumbering = 0;             // the shown line is numbered from its start
    int32_t recordChangeCount = 0;
    int32_t markCount = 0;                   // mark entries in the record
    int32_t selectedNode = 0;                // record-tree node of the selected row
    int32_t selectedEntryIndex = 0;
    uint8_t panelChecks = 0;                 // the side panel keeps its mark-edit check box
    uint8_t kifuListMarkState = 0;

    KifuPath() = default;
    // Frees every listed sequence unless recordNotOwned is set.
    virtual ~KifuPath();
    KifuPath(const KifuPath&) = delete;
    KifuPath& operator=(const KifuPath&) = delete;

    // --- Hooks for the window classes ---

    // Leaves the flash display; called whenever the path is reset or shortened. Empty here.
    virtual void LeaveFlashMode(int32_t argument);
    // Clears the record tree's branch and mark views and unchecks the side panel's "分岐表示"
    // (1055) and, unless panelChecks is set, "マーク編集" (1056). Empty here.
    virtual void ResetRecordViews();
    // Called first by ClearKifu, while the record about to be replaced is still there. Empty here.
    virtual void OnRecordReplacing();

    // --- The list of root sequences ---

    // A new empty root (first move 1) linked at the head of the list, made baseSequence when
    // that is null; owned by the list. Null when memory runs out.
    CKifuSequence* NewSequence();
    // Unlinks and frees a listed sequence; when it was the main one, mainSequence becomes null
    // and the path empty. Does nothing for null, a dead object or a sequence not in the list.
    // A list that loops (through one sequence or several) is reported ("異常状態") and cut.
    void DeleteSequence(CKifuSequence* sequence);
    // Frees every listed sequence except keep; the list then holds keep alone (when it was
    // listed) or nothing.
    void DeleteSequencesExcept(CKifuSequence* keep);
    // Leaves the flash display; a null *slot gets a new listed root, a sequence in *slot is
    // emptied and made a fresh root with first move 1, keeping its place in the list.
    void ResetSequence(CKifuSequence** slot);
    // Empties the record: one empty main sequence, an empty path, the line fields reset, and
    // the record views cleared through ResetRecordViews.
    void ClearKifu();

    // --- The path stack ---

    // The sequence at depth d (-1 = the innermost, 0 = mainSequence), or null beyond the path.
    CKifuSequence* GetPathSequence(int32_t d) const;
    // Stacks sequence with its firstMove; the new pathDepth, or -1 when 256 are stacked.
    int32_t PushPathSequence(CKifuSequence* sequence);
    // Drops the innermost sequence (leaving the flash display first) and sets lastMoveOfLine
    // from the new innermost one. Nothing when the path is empty.
    void PopPathSequence();
    // Makes the path end at sequence: stacks it and its parents, sets lastMoveOfLine and
    // selectedNode. The flash display is left when the innermost sequence changes. False (path
    // unchanged) for null, a sequence deeper than 256 or one whose parents do not reach depth 0.
    bool SetPathToSequence(CKifuSequence* sequence);

    // --- Searches along the path (entries stay owned by their sequences) ---

    // The first entry numbered n in the sequence that holds n on the path; sets
    // currentSequence and currentHasBranches. Null when there is none.
    KifuEntry* GetEntryOnPath(int32_t n);
    // As GetEntryOnPath, but at the first move of a stacked sequence: the entry the sequence
    // departs from in the sequence one level out (move n - 1 for a branch, n for a reference
    // sequence). currentHasBranches is not changed.
    KifuEntry* GetPathEntry(int32_t n);
    // The stone move before the last entry numbered n on the path (n = 0: the last stone move
    // of the innermost sequence); null before the first stacked sequence while the path is not
    // empty.
    KifuEntry* GetPreviousMoveOnPath(int32_t n);
    // The last stone move numbered n or less on the path, from the innermost sequence outwards.
    KifuEntry* GetLastMoveUpTo(int32_t n);
    // The entry of move n on the path, or of the next move while it is a pass; null when a
    // number has no entry.
    KifuEntry* FindNextMoveEntry(int32_t n);
    // The setup stone of move n after previous (null: the first), in the sequence for n; null
    // when there is no further one. Does not change currentSequence.
    KifuEntry* FindPlacedStoneAt(int32_t n, const KifuEntry* previous);
    // As FindPlacedStoneAt, for the marks of move n other than text labels.
    KifuEntry* FindMarkAt(int32_t n, const KifuEntry* previous);
    // The first setup stone at (x, y) placed with moves 1 to the shown move (to lastMoveOfLine
    // when shownMove <= 0); its sequence becomes currentSequence. Null when none.
    KifuEntry* FindPlacedStone(int32_t x, int32_t y);
    // The first entry of the main sequence at (x, y), or null.
    KifuEntry* FindMainEntryAtPoint(int32_t x, int32_t y);
    // The sequence of the record whose uniqueId is id (below the main sequence), or null.
    CKifuSequence* FindSequenceById(int32_t id) const;

private:
    // The sequence that holds move n on the path and its depth (0 for the main sequence).
    CKifuSequence* SequenceForNumber(int32_t n, int32_t* depth = nullptr) const;
    template <typename Accept>
    KifuEntry* NextOfMove(int32_t n, const KifuEntry* previous, Accept accept);

    CKifuSequence* placedStoneSequence = nullptr;  // sequence of the last FindPlacedStoneAt
};

// The descendant of root (root itself excluded), depth first in slot order, whose uniqueId is
// id; null when none. Missing children are passed over.
CKifuSequence* FindSequenceById(const CKifuSequence* root, int32_t id);
