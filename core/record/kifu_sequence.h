// One line of play of a game record (the main line, a branch or a reference sequence): its
// entries in fixed chunks, its comment texts, its text labels and its child sequences.
//
// Life cycle: CreateSequence (new + Init), then DisposeSequence (FreeAll, dead mark, delete).
// A parent owns its children; a link entry only names a child's slot. Entry pointers stay valid
// until an entry is inserted or removed before them or the sequence is cleared or freed.
// Positions are 0-based. Everything runs on the UI thread.
#pragma once
#include <cstdint>
#include <span>

#include "core/record/kifu_types.h"

// Column and row of move m in a table of played points (see MatchPositions).
struct PlayedPoint {
    uint8_t x;
    uint8_t y;
};

class CKifuSequence {
public:
    uint32_t magic;
    int32_t depth;               // 0 for a root, the parent's depth + 1 for a child
    int32_t slotInParent;        // slot in the parent's child table (1-254)
    int32_t uniqueId;            // 1-65535, unique within the record; 0 = none yet
    uint8_t branchNumber;        // copied from the link entry that names the sequence
    CKifuSequence* parent;       // null for a root
    int32_t firstMove;           // number of the first move
    int32_t treeNode;            // node in the record tree
    int32_t handicapCount;
    int32_t leadingSetupCount;   // entries at the start that Clear keeps
    uint8_t keepOneMore;         // Clear keeps one entry more
    int32_t displayOffset;       // added to shown move numbers; -1 with two or more handicap stones
    int32_t cursor;              // position last reached by EntryAt or a search
    int32_t changeCount;         // raised by edits that move entries
    int32_t sequenceType;        // SequenceType
    int32_t answerKind;          // AnswerKind
    CKifuSequence* nextInList;   // next root in the owning board's list
    KifuEntry* entryChunks[EntryChunkSlots];
    int32_t entryChunkCount;
    int32_t entryCount;
    TextIndexEntry* textIndexChunks[IndexChunkSlots];
    int32_t textIndexChunkCount;
    int32_t textCount;
    wchar_t* textPools[TextPoolSlots];
    int32_t textPoolCount;
    int32_t poolUnitsUsed;       // units used in the last pool
    int32_t lastMove;            // number of the last entry appended
    int32_t savedLastMove;       // lastMove at the first SetLastNumber, 0 = none saved
    CKifuSequence* childSlots[ChildSlotCount];  // [0] = this; children, null or MissingChild
    int32_t highestSlot;         // highest child slot in use
    LabelRecord labels[MaxLabels];
    int32_t labelCount;
    uint16_t sendsSinceSave;     // correspondence sends since the game was last saved
    int32_t lastPoolUnits;       // units the last text pool holds; every earlier pool is whole

    // --- Life cycle and copying ---

    // Zeroes every field of fresh memory, sets slot 0 to itself, firstMove and lastMove to
    // firstMove, and the magic last. The cursor stays 0.
    void Init(int32_t depth, int32_t slotInParent, int32_t firstMove, CKifuSequence* parent);
    // True while the object carries the live magic number.
    bool IsAlive() const { return magic == SequenceMagic; }
    // Frees the entry chunks, text storage and every child (slots 1 to highestSlot); counts of
    // entries, texts and labels stay. Does nothing unless the magic is valid.
    void FreeAll();
    // A deep copy with the given parent (children cloned, treeItems 0); the caller owns it.
    // Null when memory runs out.
    CKifuSequence* Clone(CKifuSequence* newParent) const;
    // Replaces the entries with copies of chunkCount whole chunks; treeItems become 0.
    // False (entries unchanged) when memory runs out.
    bool CopyEntriesFrom(KifuEntry* const* chunks, int32_t chunkCount, int32_t entryCount, int32_t lastMove);
    // Replaces the text store with copies of the given index chunks and pools.
    // False (texts unchanged) when memory runs out.
    bool CopyTextsFrom(TextIndexEntry* const* indexChunks, int32_t indexChunkCount, int32_t textCount,
                       wchar_t* const* pools, int32_t poolCount, int32_t poolUnitsUsed);
    // Fills the child table with clones of sourceSlots' children (parent newParent); empty and
    // missing slots are copied as they are. False when memory runs out (clones made so far stay).
    bool CloneChildren(CKifuSequence* const* sourceSlots, int32_t sourceHighestSlot, CKifuSequence* newParent);
    // Sets treeItem to 0 in every entry of this sequence and its descendants.
    void ClearTreeItems();
    // Sets depth and parent, and depth + 1 with this parent on every child, recursively.
    void SetDepth(int32_t depth, CKifuSequence* parent);
    // Empties the sequence but keeps its leading setup entries (without comments); frees the
    // texts and every child. The label table stays.
    void Clear();

    // --- Entries ---

    // Appends a copy of entry (treeItem 0) by the numbering rules; updates entry's position and,
    // when renumbered, its move number. Returns the stored entry, or null when refused (a
    // repeated or lower move number above 1, or 1024 entries) with nothing changed.
    KifuEntry* AppendEntry(KifuEntry& entry);
    // Appends all 20 bytes of entry with no number checks and no change of lastMove.
    // Returns the stored entry, or null when 1024 entries are stored.
    KifuEntry* AppendRaw(const KifuEntry& entry);
    // Inserts entry after the entries of move n (n = 0: at the start), renumbering the entries
    // that follow as the rules say. Returns the stored entry, or null when full.
    KifuEntry* InsertEntry(int32_t n, const KifuEntry& entry, bool renumber);
    // Removes the entry at this address (nothing when it is not in this sequence), moving and
    // renumbering the entries after it.
    void RemoveEntry(const KifuEntry* entry);
    // Takes back the last move with its links (children deleted) and its marks without text.
    // Returns lastMove after the removal (0 when there was no move).
    int32_t RemoveLastMove();
    // Appends every entry of other with its texts and takes over its children. Links whose
    // child is missing, or for which no slot is free, become lost links (LostChildSlot); a
    // child that cannot be attached is freed. other keeps its entries.
    void MergeFrom(CKifuSequence& other);

    // --- Lookups (entries returned stay owned by the sequence) ---

    // The entry at position (-1 = the last), or null beyond the entries. Sets the cursor.
    KifuEntry* EntryAt(int32_t position);
    // The first entry numbered n (-1 = lastMove), or null: above lastMove, n = 0 in a main line,
    // or no such entry. Finds entries also where numbers skip: one probe on a densely numbered
    // line, a binary search otherwise. Sets the cursor.
    KifuEntry* FindByNumber(int32_t n);
    // The first entry of any kind at (x, y), or null. Sets the cursor.
    KifuEntry* FindAtPoint(int32_t x, int32_t y);
    // The nearest stone move before the last entry numbered n (n = 0: the last stone move), or
    // null. Sets the cursor to the result.
    KifuEntry* PreviousMove(int32_t n);
    // The last stone move numbered n or less (n = 0: lastMove), scanning from the end; or null.
    KifuEntry* LastMoveUpTo(int32_t n);
    // The first entry numbered n, or of n + 1, ... while the entry found is a pass; null when a
    // number has no entry.
    KifuEntry* FirstNonPassFrom(int32_t n);
    // The link entry right after move n's entry (n <= 0: after the cursor), passing over marks;
    // null when another kind of entry or the end comes first.
    KifuEntry* FindLinkAfterMove(int32_t n);
    // The link entry whose childSlot is slot, or null.
    KifuEntry* FindLinkBySlot(int32_t slot);
    // firstMove - 1 when the sequence has no entries, else lastMove.
    int32_t LastNumber() const { return entryCount == 0 ? firstMove - 1 : lastMove; }
    // Go-book stepping: saves lastMove at the first call; lastMove becomes n when n does not
    // exceed the saved number.
    void SetLastNumber(int32_t n);
    // Compares the stone moves with playedPoints[move number]: -1 or 1 with outNumber at the
    // first difference (1 only when a move matched and a link came before), 2 when a move at
    // or above limit matches, 0 with outNumber = lastMove + 1 at the end.
    int32_t MatchPositions(int32_t& outNumber, std::span<const PlayedPoint> playedPoints, int32_t limit) const;

    // --- Texts ---

    // Stores a comment (backslashes become CR and LF alternately) and returns its index, or -1
    // when 2048 texts or 16 pools are used or the text is longer than 16383 units.
    int32_t AddText(int32_t length, const wchar_t* text);
    // Stores a comment exactly as given (a backslash stays a backslash); otherwise as AddText.
    int32_t AddRawText(int32_t length, const wchar_t* text);
    // The NUL-terminated text of index, or null when there is none. Owned by the sequence.
    const wchar_t* GetText(int32_t index) const;
    // Length in characters of the text of index, or -1 when there is none.
    int32_t TextLength(int32_t index) const;
    // Stores text as the new comment of entry (a text of the sequence) and returns its index;
    // -1 with the entry unchanged when the text cannot be stored. Old texts stay in the store.
    int32_t ReplaceEntryText(KifuEntry& entry, int32_t length, const wchar_t* text);

    // --- Labels ---

    // Enters a mark of MarkType 20/21 in the label table (the point's row is reused, a new row
    // needs fewer than 50) and sets its labelChar to '@' + row.
    void AddLabel(KifuEntry& entry);
    // Rebuilds the label table from the label marks, in entry order.
    void RebuildLabels();
    // The label row of labelChar c ('@' + row), or null.
    LabelRecord* LabelByChar(int32_t c);

    // --- Children ---

    // The child in slot (1-254), or null for an empty, missing or out-of-range slot.
    CKifuSequence* ChildInSlot(int32_t slot) const;
    // The child that link names, or null when it has none.
    CKifuSequence* ChildOfLink(const KifuEntry& link) const { return ChildInSlot(link.childSlot); }
    // The first empty slot of 1 to highestSlot, else the next slot above it that holds no
    // missing-child mark; -1 when none of 1 to 254 is free.
    int32_t FreeChildSlot() const;
    // A new child (owned by this sequence) in a free slot, or null when none is free or memory
    // runs out. The caller appends the link entry that names it.
    CKifuSequence* CreateChild(int32_t depth, int32_t firstMove);
    // Empties the slot of child and frees child (also when no slot held it).
    void DeleteChild(CKifuSequence* child);
    // The child (slots 1 to highestSlot) whose uniqueId is id, or null.
    CKifuSequence* FindChildById(int32_t id) const;
    // The smallest branch number 1-255 that no link entry carries; 256 when all are taken.
    int32_t NextBranchNumber() const;
    // Writes to out (room for 64) the children of the links of move n - 1 and then of move n;
    // returns how many (0 when no entry is numbered n - 1).
    int32_t ListBranchesAt(CKifuSequence** out, int32_t n) const;

    // The entry at position (0 <= position < entryCount); no checks, no cursor.
    KifuEntry& At(int32_t position) { return entryChunks[position / EntriesPerChunk][position % EntriesPerChunk]; }
    const KifuEntry& At(int32_t position) const {
        return entryChunks[position / EntriesPerChunk][position % EntriesPerChunk];
    }
    // Position of the entry at this address, or -1 when it is not one of this sequence's.
    int32_t PositionOf(const KifuEntry* entry) const;
    // Position of the first entry numbered n, or -1 (no cursor change, no range rules).
    int32_t PositionOfNumber(int32_t n) const;

private:
    bool EnsureEntryRoom(int32_t position);
    const TextIndexEntry* IndexRow(int32_t index) const;
    int32_t StoreText(int32_t length, const wchar_t* text, bool backslashBreaks);
    bool GrowLastPool(int32_t units);
    void FreeChildren();
    void FreeTextStore();
    void MoveChildInto(CKifuSequence& other, KifuEntry& link, int32_t otherSlot);
};

// A new root or child sequence (new + Init), or null when memory runs out.
CKifuSequence* CreateSequence(int32_t depth, int32_t slotInParent, int32_t firstMove, CKifuSequence* parent);
// Gives a text pool back (kept for reuse by the next sequence that needs one).
void ReleaseTextPool(wchar_t* pool);
// Frees a sequence with its children, writes the dead mark and deletes it. Does nothing for
// null, MissingChild or an object without the live magic (already freed through its parent).
void DisposeSequence(CKifuSequence* sequence);
