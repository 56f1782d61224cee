/*
 * Saves a game's tree of sequences as one tagged file and rebuilds the tree from it. After the
 * header and an optional list entry come the nodes, depth first: a node item, a fixed block, the
 * entries, an end item, then one node for each child slot. Writer and reader recurse in the same
 * order, and both derive compact move numbers from the previous entry, so a change to one side
 * needs its counterpart. Reading checks each block and entry before it is kept, and a failure
 * anywhere empties the caller's sequence again.
 */
#include "core/storage/game_file.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/game_list_file.h"
#include "core/storage/list_file_messages.h"
#include "core/storage/tagged_file.h"

namespace {

constexpr uint32_t GameFileKind = 0x000D0003;
constexpr uint8_t EmptyNodeId = 0xFF;
constexpr int BlockBytes = 24;
constexpr int MaxPoint = 18;
// Layout of the compact entry's last byte: bits 0-3 the low link flags, bits 4-5 the step in move
// number, bit 6 this flag, bit 7 clear.
constexpr uint8_t CompactCommentBit = 0x40;
constexpr uint8_t QuestionTagFlag = 0x20;
const wchar_t GameCaption[] = L"棋譜データの読み込み";

// ---- writing ----

void WriteBlock(TaggedFile& file, const CKifuSequence& s) {
    // Ten 16-bit values and four zero bytes make the 24 of BlockBytes. ReadBlock picks the values
    // up by offset, so their order is fixed.
    file.WriteItem(TaggedRaw, 0, BlockBytes);
    file.WriteI16(static_cast<int16_t>(s.depth == 0 ? 0 : s.slotInParent));
    file.WriteI16(static_cast<int16_t>(s.handicapCount));
    file.WriteI16(static_cast<int16_t>(s.firstMove));
    file.WriteI16(static_cast<int16_t>(s.LastNumber()));
    file.WriteI16(static_cast<int16_t>(s.depth));
    // -1 without a parent, 0 under a parent of depth 0, else the parent's own slot. Reading takes
    // the parent from the recursion and does not use this value.
    file.WriteI16(static_cast<int16_t>(!s.parent ? -1 : s.parent->depth == 0 ? 0 : s.parent->slotInParent));
    file.WriteI16(static_cast<int16_t>(s.entryCount));
    file.WriteI16(static_cast<int16_t>(s.highestSlot));
    file.WriteI16(static_cast<int16_t>(s.sequenceType));
    file.WriteU16(static_cast<uint16_t>(s.uniqueId));
    file.WriteU32(0);
}

void WriteRecordEntry(TaggedFile& file, const KifuEntry& e, const wchar_t* comment) {
    // The length of a record item is the number of items in it, here 1, 2, 3, 6, 7 and 8 plus 5
    // for a comment; ReadRecordEntry loops exactly that often, so a new item has to raise it.
    file.WriteItem(TaggedRecord, 0, comment ? 7 : 6);
    file.WriteItem(TaggedBytes, 1, 2);
    file.WriteU8(e.kind);
    file.WriteU8(e.childSlot);
    file.WriteItem(TaggedShorts, 2, 2);
    file.WriteI16(e.moveNumber);
    file.WriteItem(TaggedBytes, 3, 2);
    file.WriteU8(e.x);
    file.WriteU8(e.y);
    if (comment) file.WriteStringItem(5, comment);
    file.WriteItem(TaggedShorts, 6, 2);
    file.WriteI16(e.elapsed);
    file.WriteItem(TaggedBytes, 7, 2);
    file.WriteU8(e.detail);
    file.WriteU8(e.labelChar);
    file.WriteItem(TaggedBytes, 8, 2);
    file.WriteU8(e.branchNumber);
    file.WriteU8(e.linkFlags);
}

void WriteCompactEntry(TaggedFile& file, const KifuEntry& e, const wchar_t* comment, int step) {
    file.WriteItem(TaggedRaw, 0, 8);
    for (uint8_t b : {e.kind, e.childSlot, e.x, e.y, e.detail, e.labelChar, e.branchNumber}) file.WriteU8(b);
    // Link flags 2, a step of 1 and a comment give 0x02 | 0x10 | 0x40 = 0x52. A step above 3 would
    // run into the comment bit, so the caller must keep it in 0-3.
    file.WriteU8(static_cast<uint8_t>((e.linkFlags & 0x0F) | (step << 4) | (comment ? CompactCommentBit : 0)));
    if (comment) file.WriteStringItem(0, comment);
}

void WriteEntries(const DataFolder& folder, TaggedFile& file, const CKifuSequence& s) {
    // Steps count from the first move, then from the entry before, whichever form that one took.
    // With a first move of 10, entries numbered 10, 11 and 11 have steps 0, 1 and 0.
    int previous = s.firstMove;
    for (int32_t p = 0; p < s.entryCount; ++p) {
        const KifuEntry& e = s.At(p);
        const wchar_t* comment = e.kind == KindLink ? nullptr : s.GetText(e.textIndex);
        if (comment && !*comment) comment = nullptr;  // the file holds texts of one character or more
        int step = e.moveNumber - previous;
        // The compact form holds a step of 0-3; any other entry keeps the record form, which
        // the reader takes in any node.
        if (folder.storyFolder && step >= 0 && step <= 3) WriteCompactEntry(file, e, comment, step);
        else WriteRecordEntry(file, e, comment);
        previous = e.moveNumber;
    }
}

std::wstring GamePath(const DataFolder& folder, int group, int gameId) {
    return GameFilePath(folder, group, gameId, L"Game%05d.dat");
}

}  // namespace

// Recursion writes the whole subtree under s. A null s still yields a node, since the reader
// expects exactly highestSlot child nodes: with slots 1 and 3 filled, three nodes follow and the
// middle one is empty.
void WriteSequenceItems(const DataFolder& folder, TaggedFile& file, const CKifuSequence* s) {
    if (!s) {
        file.WriteItem(TaggedNode, EmptyNodeId, 0);
        return;
    }
    file.WriteItem(TaggedNode, static_cast<uint8_t>(s->depth), -1);
    WriteBlock(file, *s);
    WriteEntries(folder, file, *s);
    file.WriteItem(TaggedEndOfNode, 0, 0);
    for (int32_t slot = 1; slot <= s->highestSlot; ++slot) WriteSequenceItems(folder, file, s->ChildInSlot(slot));
}

size_t SaveGameFile(DataFolder& folder, const CKifuSequence& main, int gameId, int group) {
    std::wstring path = GamePath(folder, group, gameId);
    folder.storyFolder = group == StoryGroup;
    if (path.empty()) return 0;
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = GameFileKind;
    // Tells the reader whether an entry record precedes the nodes: 0xFFFF reads as -1 in 16 bits
    // signed, and LoadGameFile skips the entry for a negative value.
    header.a = folder.owner ? 0 : 0xFFFF;
    header.b = static_cast<uint16_t>(main.highestSlot);
    file.WriteHeader(header);
    if (folder.owner) WriteGameEntry(file, folder, folder.owner->FindGameEntry(gameId), -1);
    WriteSequenceItems(folder, file, &main);
    file.WriteEnd();
    return file.Commit(path.c_str()) ? file.Bytes().size() : 0;
}

namespace {

// ---- reading ----

struct Block {
    int16_t slot, handicap, firstMove, lastMove, depth, parentSlot, entries, highestSlot, type;
    uint16_t uniqueId;
};

bool ReadBlock(TaggedFile& file, Block& b) {
    TaggedItemHeader item;
    uint8_t raw[BlockBytes];
    if (!file.ReadItem(item) || item.type != TaggedRaw || item.id != 0 || item.length != BlockBytes ||
        !file.ReadBytes(raw, BlockBytes))
        return false;
    b = {LoadI16(raw), LoadI16(raw + 2), LoadI16(raw + 4), LoadI16(raw + 6), LoadI16(raw + 8),
         LoadI16(raw + 10), LoadI16(raw + 12), LoadI16(raw + 14), LoadI16(raw + 16), LoadU16(raw + 18)};
    return true;
}

// Guards what the rest of the reading relies on. The slot later indexes childSlots, so a child
// needs 1 to MaxChildSlot. The depth must be exactly one more than the parent's and at most
// MaxSequenceDepth, which also bounds the recursion.
bool BlockFits(const Block& b, const CKifuSequence* parent) {
    bool placeOk = parent ? b.slot >= 1 && b.slot <= MaxChildSlot && b.depth == parent->depth + 1 &&
                                b.type >= SequenceBranch && b.type <= SequenceReference
                          : b.slot == 0 && b.depth == 0;
    return placeOk && b.depth <= MaxSequenceDepth && b.handicap >= 0 && b.handicap <= MaxHandicap &&
           b.firstMove >= 0 && b.firstMove <= MaxMoveNumber && b.entries >= 0 && b.entries <= MaxEntries &&
           b.highestSlot >= 0 && b.highestSlot <= MaxChildSlot && b.type >= SequenceMain &&
           b.type <= SequenceReference;
}

// Checks an entry once all its fields are in. A pass needs PassPoint in both coordinates, and a
// black or white move may be one too; setup stones and marks need a real point, 0-18 each way.
// Only links may name a child slot.
bool EntryFits(const KifuEntry& e) {
    bool pass = e.x == PassPoint && e.y == PassPoint;
    bool onBoard = e.x <= MaxPoint && e.y <= MaxPoint;
    if (e.moveNumber < 0 || e.moveNumber > MaxMoveNumber) return false;
    switch (e.kind) {
        case KindPass: return pass && e.childSlot == 0;
        case KindBlack:
        case KindWhite: return (onBoard || pass) && e.childSlot == 0;
        case KindSetupBlack:
        case KindSetupWhite: return onBoard && e.childSlot == 0;
        case KindMark:
            return onBoard && e.childSlot == 0 &&
                   (e.detail <= MarkSmall || e.detail == MarkLabelPlus || e.detail == MarkLabelMinus);
        case KindLink:
            return ((e.childSlot >= 1 && e.childSlot <= MaxChildSlot) || e.childSlot == LostChildSlot) &&
                   e.detail <= AnswerFailure && (e.linkFlags & 0x0F) >= SequenceBranch &&
                   (e.linkFlags & 0x0F) <= SequenceReference;
        default: return false;
    }
}

// Reads a comment item's text into the sequence's store and the entry; tagged tells whether it
// holds the "[?" tag, which the caller marks once the entry's link byte is read.
bool ReadComment(TaggedFile& file, const TaggedItemHeader& item, CKifuSequence& s, KifuEntry& e, bool& tagged) {
    if (item.type != TaggedString || item.length < 2) return false;
    std::wstring text;
    if (!file.ReadString(item.length, text, static_cast<size_t>(item.length) - 1)) return false;
    // Stored texts are kept exactly as they were held: line breaks are real CR LF in the file, so a
    // backslash there is a character of the comment (from another program's record), not a break.
    int32_t index = s.AddRawText(static_cast<int32_t>(text.size()), text.c_str());
    if (index < 0) return false;
    e.textIndex = static_cast<int16_t>(index);
    tagged = text.find(L"[?") != std::wstring::npos;
    return true;
}

bool ReadBytePair(TaggedFile& file, const TaggedItemHeader& item, uint8_t& first, uint8_t& second) {
    uint8_t raw[2] = {};
    if (!file.ReadField(raw, 2, item.length)) return false;
    first = raw[0];
    second = raw[1];
    return true;
}

// Items may come in any order and may be absent; a field without its item keeps what the caller
// put in e, which is 0, or -1 for the text index.
bool ReadRecordEntry(TaggedFile& file, int items, CKifuSequence& s, KifuEntry& e, bool& tagged) {
    for (int i = 0; i < items; ++i) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        uint8_t raw[4] = {};
        bool ok = true;
        switch (item.id) {
            case 1: ok = ReadBytePair(file, item, e.kind, e.childSlot); break;
            case 2: ok = file.ReadField(raw, 2, item.length); e.moveNumber = LoadI16(raw); break;
            case 3: ok = ReadBytePair(file, item, e.x, e.y); break;
            case 5: ok = ReadComment(file, item, s, e, tagged); break;
            case 6: ok = file.ReadField(raw, 4, item.length); e.elapsed = LoadI16(raw); break;
            case 7: ok = ReadBytePair(file, item, e.detail, e.labelChar); break;
            case 8: ok = ReadBytePair(file, item, e.branchNumber, e.linkFlags); break;
            default: ok = file.SkipItem(item); break;  // id 4 and ids this program never wrote
        }
        if (!ok) return false;
    }
    return true;
}

// Undoes WriteCompactEntry. A last byte of 0x52 gives link flags 2, the previous number plus 1,
// and a comment item to read next. The form has no place for elapsed, which stays 0.
bool ReadCompactEntry(TaggedFile& file, const TaggedItemHeader& item, CKifuSequence& s, KifuEntry& e, int previous,
                      bool& tagged) {
    uint8_t raw[8];
    if (item.length != 8 || !file.ReadBytes(raw, 8) || (raw[7] & 0x80)) return false;
    e.kind = raw[0], e.childSlot = raw[1], e.x = raw[2], e.y = raw[3];
    e.detail = raw[4], e.labelChar = raw[5], e.branchNumber = raw[6];
    e.linkFlags = raw[7] & 0x0F;
    e.moveNumber = static_cast<int16_t>(previous + ((raw[7] >> 4) & 3));
    if (!(raw[7] & CompactCommentBit)) return true;
    TaggedItemHeader comment;
    return file.ReadItem(comment) && ReadComment(file, comment, s, e, tagged);
}

bool ReadEntries(TaggedFile& file, CKifuSequence& s, int expected) {
    int previous = s.firstMove;
    int highestMove = 0;
    for (int count = 0;; ++count) {
        TaggedItemHeader item;
        if (!file.ReadItem(item)) return false;
        if (item.type == TaggedEndOfNode) return true;
        // The count in the block is an upper limit: the end item may come sooner, but one entry
        // too many is damage.
        if (count >= expected) return false;
        KifuEntry e{};
        e.textIndex = -1;
        bool tagged = false;
        bool ok = item.type == TaggedRecord ? item.length >= 0 && ReadRecordEntry(file, item.length, s, e, tagged)
                : item.type == TaggedRaw    ? ReadCompactEntry(file, item, s, e, previous, tagged)
                                            : false;
        if (!ok || !EntryFits(e)) return false;
        // Move numbers never fall back (a mark may name an earlier move, a move may not): a
        // move numbered at or below an earlier one is hidden from every lookup by number.
        if (IsStoneMove(e.kind) && e.moveNumber > 1 && e.moveNumber <= highestMove) return false;
        // Marks do not raise the limit. After move 5, a mark at 3 and then move 6 pass, while a
        // second move 5 is refused; numbers 0 and 1 are exempt from this test.
        if (IsStoneMove(e.kind)) highestMove = std::max<int>(highestMove, e.moveNumber);
        // Done after the whole entry, as item 8 follows the comment in a record and sets linkFlags
        // outright.
        if (tagged) e.linkFlags |= QuestionTagFlag;
        if (!s.AppendEntry(e)) return false;  // numbering the sequence's rules refuse
        if (e.moveNumber == 0 && IsSetupStone(e.kind)) ++s.leadingSetupCount;
        previous = e.moveNumber;
    }
}

// Each child is built detached and joined to s only when complete, so until then this function has
// to dispose of it on every way out.
bool ReadChildren(TaggedFile& file, CKifuSequence& s, int count) {
    for (int i = 0; i < count; ++i) {
        CKifuSequence* child = CreateSequence(0, 0, 0, nullptr);
        if (!child) return false;
        if (!ReadSequenceItems(file, *child, &s)) {
            DisposeSequence(child);
            return false;
        }
        if (child->entryCount == 0) {  // an empty node, or a child without entries
            DisposeSequence(child);
            continue;
        }
        // The slot comes from the child's block, not from i; BlockFits has kept it within
        // childSlots.
        int slot = child->slotInParent;
        if (s.childSlots[slot]) {  // two children claiming one slot
            DisposeSequence(child);
            return false;
        }
        s.childSlots[slot] = child;
        if (s.highestSlot < slot) s.highestSlot = slot;
    }
    return true;
}

}  // namespace

// Reads one node and, through ReadChildren, all below it; parent is null for the main sequence. An
// empty node succeeds without touching s, and ReadChildren tells it by the entry count left at 0.
bool ReadSequenceItems(TaggedFile& file, CKifuSequence& s, CKifuSequence* parent) {
    TaggedItemHeader node;
    if (!file.ReadItem(node) || node.type != TaggedNode) return false;
    if (node.id == EmptyNodeId && node.length == 0) return true;
    Block b;
    if (!ReadBlock(file, b) || !BlockFits(b, parent)) return false;
    s.slotInParent = b.slot;
    s.handicapCount = b.handicap;
    if (b.handicap > 1) s.displayOffset = -1;
    s.sequenceType = b.type;
    s.depth = b.depth;
    s.parent = parent;
    s.uniqueId = b.uniqueId;
    s.firstMove = b.firstMove;
    s.lastMove = b.firstMove;
    if (!ReadEntries(file, s, b.entries)) return false;
    // The stored first move stands: a comment or mark before a branch's first move does not
    // number the branch.
    s.firstMove = b.firstMove;
    s.RebuildLabels();
    return ReadChildren(file, s, b.highestSlot);
}

namespace {

// The fields of the caller's sequence that reading sets, kept to hand a damaged read back as
// the empty sequence it was.
struct SequenceShape {
    int32_t depth, slotInParent, uniqueId, firstMove, handicapCount, leadingSetupCount, displayOffset,
        sequenceType, lastMove;
    CKifuSequence* parent;

    explicit SequenceShape(const CKifuSequence& s)
        : depth(s.depth), slotInParent(s.slotInParent), uniqueId(s.uniqueId), firstMove(s.firstMove),
          handicapCount(s.handicapCount), leadingSetupCount(s.leadingSetupCount), displayOffset(s.displayOffset),
          sequenceType(s.sequenceType), lastMove(s.lastMove), parent(s.parent) {}

    // Frees first and assigns afterwards, so the saved values win over anything freeing resets.
    // Entries and children are not saved, so the sequence has to be empty when a load starts, or
    // its content is lost on failure.
    void Restore(CKifuSequence& s) const {
        s.FreeAll();
        s.labelCount = 0;
        s.depth = depth, s.slotInParent = slotInParent, s.uniqueId = uniqueId, s.firstMove = firstMove;
        s.handicapCount = handicapCount, s.leadingSetupCount = leadingSetupCount;
        s.displayOffset = displayOffset, s.sequenceType = sequenceType, s.lastMove = lastMove, s.parent = parent;
        s.cursor = 0;
    }
};

// Reads the file's entry into entry; read tells whether the file held one.
bool ReadEntryRecord(TaggedFile& file, GameEntry& entry, bool& read) {
    TaggedItemHeader item;
    if (!file.ReadItem(item) || item.length < 0) return false;
    std::wstring black, white;  // the player names are carried for other readers only
    if (!ReadGameEntry(file, entry, item.length, &black, &white)) return false;
    read = item.length > 0;
    return true;
}

}  // namespace

// Returns 1 on success and 0 otherwise; a missing file or an unreadable header gives 0 without a
// message from here. With a null sequence just the entry is read, and the nodes after it stay
// unread and are not checked.
int LoadGameFile(CKifuSequence* sequence, const DataFolder& folder, int group, int gameId, GameEntry* entry) {
    std::wstring path = GamePath(folder, group, gameId);
    TaggedFile file;
    if (path.empty() || file.Open(path.c_str()) == TaggedOpen::Missing) return 0;
    TaggedFileHeader header;
    if (!file.ReadHeader(header)) return 0;
    if ((header.version & 0xFFFF) != TaggedFileVersion) {
        ShowWrongVersion(11611);
        return 0;
    }
    // The entry reaches the caller only with the whole file read: a refused file changes nothing.
    GameEntry read;
    bool haveEntry = false;
    bool ok = static_cast<int16_t>(header.a) < 0 || ReadEntryRecord(file, read, haveEntry);
    if (ok && sequence) {
        SequenceShape shape(*sequence);
        ok = ReadSequenceItems(file, *sequence, nullptr);
        if (!ok) shape.Restore(*sequence);
    }
    if (!ok) {
        ShowDamaged(GameCaption);
        return 0;
    }
    if (entry && haveEntry) *entry = std::move(read);
    return 1;
}
