// The records of a game-record sequence: the 20-byte entry, the text index row and the label
// row, with the kinds and types their bytes carry.
#pragma once
#include <cstdint>

class CKifuSequence;

// Kind byte of an entry.
enum KifuEntryKind : uint8_t {
    KindPass = 0,
    KindBlack = 1,        // black move; handicap stones are black moves numbered 1
    KindWhite = 2,        // white move
    KindLink = 3,         // link to a child sequence
    KindMark = 4,         // mark (detail holds its MarkType)
    KindSetupBlack = 7,   // black stone placed outside the move order
    KindSetupWhite = 8,   // white stone placed outside the move order
};

// Detail byte of a mark entry.
enum MarkType : uint8_t {
    MarkCommentOnly = 0,
    MarkCircle = 1,
    MarkSquare = 2,
    MarkTriangle = 3,
    MarkCross = 4,
    MarkCapital = 5,      // capital letter in labelChar
    MarkSmall = 6,        // small letter in labelChar
    MarkLabelPlus = 20,   // text label shown with "+", text in the LabelRecord table
    MarkLabelMinus = 21,  // text label shown with "-"
};

// Kind of a sequence (i32 in the sequence, u8 in a link entry's linkFlags).
enum SequenceType : int32_t {
    SequenceMain = 0,
    SequenceBranch = 1,     // 分岐: continues after the move it follows
    SequenceReference = 2,  // 参考図: replaces the move it is attached to
};

// Answer tag of a branch (i32 in the sequence, u8 in a link entry's detail).
enum AnswerKind : int32_t {
    AnswerNone = 0,
    AnswerCorrect = 1,
    AnswerVariation = 2,
    AnswerFailure = 3,
};

// One entry of a sequence. The bytes mean different things by kind:
//  detail     marks: MarkType; links: AnswerKind of the child; moves: stones the move captured
//  labelChar  marks: letter of MarkType 5/6, or '@' + LabelRecord row for 20/21;
//             moves: stones the mover's colour has captured up to and including this move
//  linkFlags  links: SequenceType of the child; moves: low four bits = OR of the types of the
//             links that follow the move, 0x40 = draw the move as a small stone
struct KifuEntry {
    int16_t position;     // index in its sequence, kept equal to its place
    uint8_t kind;         // KifuEntryKind
    uint8_t childSlot;    // links: child slot 1-254; LostChildSlot when the child was lost
    int16_t moveNumber;   // move, or the move a mark/link/setup stone belongs to
    uint8_t x;            // column 0-18, 0xFF for a pass
    uint8_t y;            // row 0-18, 0xFF for a pass
    uint8_t detail;
    uint8_t labelChar;
    uint8_t branchNumber; // links: branch number shown for the child, 0 = not yet numbered
    uint8_t linkFlags;
    int16_t textIndex;    // comment (or label text) in the text store, -1 for none
    int16_t elapsed;      // seconds when 0 or more, minutes when negative
    uint32_t treeItem;    // record-tree item; run-time only, 0 when stored or copied
};
static_assert(sizeof(KifuEntry) == 20, "a KifuEntry is 20 bytes");

// Bytes of an entry stored by AppendEntry (all but treeItem).
constexpr int KifuEntryStoredBytes = 16;
// Column and row of a pass.
constexpr uint8_t PassPoint = 0xFF;
// linkFlags: the branch types that follow a move, and the small-stone display flag.
constexpr uint8_t LinkFlagsBranchMask = 0x0F;
constexpr uint8_t LinkFlagsSmallStone = 0x40;

// An entry of kind and move number at (x, y) with no comment; every other byte zero.
constexpr KifuEntry MakeKifuEntry(uint8_t kind, int32_t number, int32_t x, int32_t y) {
    KifuEntry e{};
    e.kind = kind;
    e.moveNumber = static_cast<int16_t>(number);
    e.x = static_cast<uint8_t>(x);
    e.y = static_cast<uint8_t>(y);
    e.textIndex = -1;
    return e;
}

// True for a black or white move (not a pass, link, mark or setup stone).
constexpr bool IsStoneMove(uint8_t kind) { return kind == KindBlack || kind == KindWhite; }
// True for a black or white setup stone.
constexpr bool IsSetupStone(uint8_t kind) { return kind == KindSetupBlack || kind == KindSetupWhite; }
// True for a mark entry that carries a text label (MarkType 20 or 21).
constexpr bool IsLabelMark(const KifuEntry& e) {
    return e.kind == KindMark && (e.detail == MarkLabelPlus || e.detail == MarkLabelMinus);
}

// A text label of a sequence; a point has at most one row.
struct LabelRecord {
    uint8_t x;
    uint8_t y;
    uint16_t minus;       // 1 for MarkType 21, 0 for 20
    int16_t textIndex;    // label text in the text store
    int16_t moveNumber;
};
static_assert(sizeof(LabelRecord) == 8, "a LabelRecord is 8 bytes");

// One row of the comment index.
struct TextIndexEntry {
    uint16_t textIndex;   // its own index
    uint16_t length;      // characters without the terminator
    uint16_t pool;        // text pool number
    uint16_t offset;      // start of the text in the pool, in UTF-16 units
};
static_assert(sizeof(TextIndexEntry) == 8, "a TextIndexEntry is 8 bytes");

// Limits of one sequence.
constexpr int EntriesPerChunk = 128;
constexpr int EntryChunkSlots = 8;
constexpr int MaxEntries = EntriesPerChunk * EntryChunkSlots;        // 1024
constexpr int IndexRowsPerChunk = 128;
constexpr int IndexChunkSlots = 16;
constexpr int MaxTexts = IndexRowsPerChunk * IndexChunkSlots;        // 2048
constexpr int TextPoolUnits = 16384;
constexpr int TextPoolSlots = 16;
constexpr int MaxLabels = 50;
constexpr int ChildSlotCount = 256;       // slot 0 is the sequence itself
// Slots handed out to children are 1 to 254: the byte 0xFF in a link entry only ever means
// "the child of this link was lost", so a lost link can never name a real child.
constexpr int MaxChildSlot = 254;
constexpr uint8_t LostChildSlot = 0xFF;
constexpr int MaxBranchesListed = 64;
// Limits of a whole record, which its stored game file holds: a sequence's depth (a board's
// path holds the main line and 255 more), handicap stones (one per point) and move numbers.
constexpr int MaxSequenceDepth = 255;
constexpr int MaxHandicap = 361;
constexpr int MaxMoveNumber = 9999;

constexpr uint32_t SequenceMagic = 0x18273645;
constexpr uint32_t SequenceDeadMark = 0xFFFFEEEE;

// Child-slot value of a slot that a link entry names but whose child is missing. Every walk
// over child slots treats it as an empty slot; it is never freed, cloned or descended into.
inline CKifuSequence* const MissingChild = reinterpret_cast<CKifuSequence*>(uintptr_t{1});
