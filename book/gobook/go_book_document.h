// The Go-book document: one open book in memory, its header as read and four pools of nodes
// (contents entries, pages, kifu records, image records) indexed directly by node id, so
// that every link is followed in constant time. A pool's count is one more than the highest
// slot ever filled; slots below it may be empty. Entries never move, so pointers to them stay
// valid until the entry is freed. Links come from files: every walk along them is bounded by
// the pool's count, so a damaged book with links in a circle cannot hang a walk. UI thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "book/gobook/go_book_format.h"
#include "book/gobook/go_book_nodes.h"

class CGoBookNewFunctions {
public:
    CGoBookNewFunctions() { Reset(); }
    ~CGoBookNewFunctions() { Clear(); }
    CGoBookNewFunctions(const CGoBookNewFunctions&) = delete;
    CGoBookNewFunctions& operator=(const CGoBookNewFunctions&) = delete;

    // --- lifecycle ---
    // The state of a new document: nothing loaded, no pools, no keys, no last entry.
    void Reset();
    // Frees every node with its strings, the pools and the appendixKey table; counts zero.
    void Clear();

    // --- contents entries ---
    // A new entry with every link none and its own id set: at the count (append), or in the
    // first empty slot below the count when there is one (not append).
    GoBookIndexEntry* AllocIndexEntry(bool append);
    // The entry at id, appending entries up to it first; null for a negative id or an empty slot.
    GoBookIndexEntry* GetOrCreateIndexEntry(int32_t id);
    // The entry in slot; null for a negative slot, one not below the count or an empty one.
    GoBookIndexEntry* GetIndexEntry(int32_t slot) const;
    GoBookIndexEntry* FindIndexEntryById(uint16_t low, uint8_t high) const { return GetIndexEntry(MakeNodeId(low, high)); }
    // The first entry titled name among start's children, then among its following siblings.
    // A name beginning with "&" loses everything up to its first ":" (all of it without one).
    GoBookIndexEntry* FindIndexEntryByName(const GoBookIndexEntry* start, std::wstring_view name) const;
    // Reading order (parent before children, children in sibling order). With mainEntriesOnly
    // a first child or next sibling that is a reference entry is passed over.
    GoBookIndexEntry* NextIndexEntry(const GoBookIndexEntry* entry, bool mainEntriesOnly) const;
    GoBookIndexEntry* PreviousIndexEntry(const GoBookIndexEntry* entry, bool mainEntriesOnly) const;
    // The last entry of entry's subtree along last children (stopping above a reference entry
    // with mainEntriesOnly); entry itself when it has no children.
    GoBookIndexEntry* LastDescendant(GoBookIndexEntry* entry, bool mainEntriesOnly) const;
    GoBookIndexEntry* NextSibling(const GoBookIndexEntry* entry) const;
    GoBookIndexEntry* PreviousSibling(const GoBookIndexEntry* entry) const;
    // Links child as the last child of parent, or as the last top-level entry (the top level
    // is the chain that starts at entry 0) when parent is null.
    void AppendChild(GoBookIndexEntry* parent, GoBookIndexEntry* child);
    // Siblings before entry, counted from 0 at the top level and from 1 under a parent; one past
    // the last sibling's position when entry is not in its chain.
    int32_t SiblingPosition(const GoBookIndexEntry* entry) const;
    // Frees entry with its subtree, strings, pages and content node; its slot becomes empty.
    // The caller unlinks it first.
    void FreeIndexEntry(GoBookIndexEntry* entry);
    // Forgets every entry's contents-tree item (the tree is rebuilt).
    void ClearTreeItems();

    // --- pages ---
    GoBookDescTextRecord* AppendDescTextRecord();
    // The page at id, made (with next link none) when its slot is empty; null for a negative id.
    GoBookDescTextRecord* GetOrCreateDescTextRecord(int32_t id);
    GoBookDescTextRecord* GetDescTextRecord(int32_t slot) const;
    GoBookDescTextRecord* FindDescTextRecordById(uint16_t low, uint8_t high) const {
        return GetDescTextRecord(MakeNodeId(low, high));
    }
    void FreeDescTextRecord(GoBookDescTextRecord* record);
    // The last page of entry's chain; null when it has none.
    GoBookDescTextRecord* LastDescTextRecord(const GoBookIndexEntry* entry) const;
    // The first page of entry's chain whose next link names no page (none or an audio record).
    GoBookDescTextRecord* ChainEnd(const GoBookIndexEntry* entry) const;
    // Pages before record in entry's chain (0 for the first); the chain's length when absent.
    int32_t DescTextPosition(const GoBookIndexEntry* entry, const GoBookDescTextRecord* record) const;
    // True when some page has audio.
    bool HasAudioParts() const;
    // True when links read from a file run in a circle: a chain of siblings, parents or pages
    // that comes back to itself, or contents whose reading order (either way) never ends.
    bool HasLinkCircle() const;
    // The pages of entry in chain order (bounded: a chain in a circle ends where it closes).
    std::vector<GoBookDescTextRecord*> EntryPages(const GoBookIndexEntry* entry) const;

    // --- kifu and image records ---
    GoBookKifuRecord* AppendKifuRecord();
    GoBookKifuRecord* GetOrCreateKifuRecord(int32_t id);
    GoBookKifuRecord* GetKifuRecord(int32_t slot) const;
    void FreeKifuRecord(GoBookKifuRecord* record);
    GoBookImageRecord* AppendImageRecord();
    GoBookImageRecord* GetOrCreateImageRecord(int32_t id);
    GoBookImageRecord* GetImageRecord(int32_t slot) const;
    void FreeImageRecord(GoBookImageRecord* record);

    int32_t IndexCount() const { return static_cast<int32_t>(indexPool.size()); }
    int32_t DescTextCount() const { return static_cast<int32_t>(descTextPool.size()); }
    int32_t KifuCount() const { return static_cast<int32_t>(kifuPool.size()); }
    int32_t ImageCount() const { return static_cast<int32_t>(imagePool.size()); }

    // --- fields ---
    GoBookHeader header;
    uint8_t loaded = 0;       // a book's contents are loaded
    uint8_t flatLayout = 0;   // a flat-layout book waits for its conversion
    std::vector<std::unique_ptr<GoBookIndexEntry>> indexPool;
    std::vector<std::unique_ptr<GoBookDescTextRecord>> descTextPool;
    std::vector<std::unique_ptr<GoBookKifuRecord>> kifuPool;
    std::vector<std::unique_ptr<GoBookImageRecord>> imagePool;
    std::vector<GoBookAppendixKey> appendixKeys;
    int32_t lastIndexEntryId = 0;   // the entry open when the book was last left

private:
    // The first entry of the chain that entry belongs to: its parent's first child, or entry
    // 0 at the top level.
    GoBookIndexEntry* ChainStart(const GoBookIndexEntry* entry) const;
    GoBookIndexEntry* LastSibling(GoBookIndexEntry* first) const;
    // Frees the content node a content link names (kifu record, or picture for -2 - n).
    void FreeContent(int32_t link);
    // A new mark for a walk that must pass each node once.
    uint32_t NewWalk() const { return ++walkGeneration_; }

    mutable uint32_t walkGeneration_ = 0;
    // No index slot below this is empty: reusing slots does not search the whole pool each time.
    size_t firstFreeIndexSlot_ = 0;
};
