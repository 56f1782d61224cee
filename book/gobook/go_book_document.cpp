/*
 * Keeps a book's nodes in vectors of owning pointers where the slot number is the node's id, and
 * follows the numeric links stored in the nodes by looking up those slots. Contents entries form a
 * tree through parent, first-child and next-sibling links, and an entry leads on to a chain of
 * pages and to a kifu record or picture. A negative, too large or emptied id looks up as null,
 * which the walks take as the end. Against circles they either count their steps or mark nodes
 * with a fresh walk number, while HasLinkCircle detects circles outright after a load.
 */
#include "book/gobook/go_book_document.h"

#include <algorithm>

namespace {

template <typename T>
T* SlotOf(const std::vector<std::unique_ptr<T>>& pool, int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(pool.size())) return nullptr;
    return pool[static_cast<size_t>(slot)].get();
}

// Appends empty slots up to id, then makes the record at id when its slot is empty. Records
// are zeroed with their own id set; a new page's next link is none, so that its chain ends
// there (a next link of 0 would run on into page 0's chain).
template <typename T>
T* GetOrCreate(std::vector<std::unique_ptr<T>>& pool, int32_t id) {
    if (id < 0) return nullptr;
    // Growing moves the owning pointers, not the records, so record pointers handed out earlier
    // stay valid. Slots skipped on the way stay empty: id 5 in a pool of 3 leaves 3 and 4 without
    // a record.
    if (static_cast<size_t>(id) >= pool.size()) pool.resize(static_cast<size_t>(id) + 1);
    auto& slot = pool[static_cast<size_t>(id)];
    if (!slot) {
        slot = std::make_unique<T>();
        slot->SetId(id);
        if constexpr (std::is_same_v<T, GoBookDescTextRecord>) slot->SetNext(NoNode);
    }
    return slot.get();
}

template <typename T>
T* Append(std::vector<std::unique_ptr<T>>& pool) {
    // The id one past the end names a new slot; emptied slots further down are not reused.
    return GetOrCreate(pool, static_cast<int32_t>(pool.size()));
}

template <typename T>
void FreeRecord(std::vector<std::unique_ptr<T>>& pool, T* record) {
    if (!record) return;
    int32_t id = record->Id();
    // The slot must hold this very record, so one from elsewhere with the same id frees nothing
    // here. The slot is emptied but not removed, since removal would shift the ids of the later
    // records.
    if (id >= 0 && id < static_cast<int32_t>(pool.size()) && pool[static_cast<size_t>(id)].get() == record)
        pool[static_cast<size_t>(id)].reset();
}

// A name that begins with "&" is cut after its first ":" (to nothing without one).
std::wstring_view LookupName(std::wstring_view name) {
    if (name.empty() || name[0] != L'&') return name;
    size_t colon = name.find(L':');
    // "&Fuseki:Corner" becomes "Corner" and "&a:b:c" becomes "b:c". The empty name left without a
    // colon matches an entry whose title is empty.
    return colon == std::wstring_view::npos ? std::wstring_view{} : name.substr(colon + 1);
}

}  // namespace

// The header is left as it is: LoadBookContents clears the document first and takes the section
// counts from the header afterwards.
void CGoBookNewFunctions::Reset() {
    loaded = 0;
    flatLayout = 0;
    indexPool.clear();
    descTextPool.clear();
    kifuPool.clear();
    imagePool.clear();
    appendixKeys.clear();
    lastIndexEntryId = 0;
    firstFreeIndexSlot_ = 0;
}

void CGoBookNewFunctions::Clear() { Reset(); }

// ---- contents entries ----

GoBookIndexEntry* CGoBookNewFunctions::AllocIndexEntry(bool append) {
    size_t slot = indexPool.size();
    if (!append) {
        // The search starts at the hint, below which no slot is empty. When it finds nothing, slot
        // becomes the pool's size and the entry is appended after all.
        auto from = indexPool.begin() + static_cast<ptrdiff_t>(std::min(firstFreeIndexSlot_, indexPool.size()));
        slot = static_cast<size_t>(std::find(from, indexPool.end(), nullptr) - indexPool.begin());
        // All slots up to this one are filled now. If slot 3 is freed while the hint is 10, the
        // hint drops to 3; the next call fills slot 3 and sets it to 4.
        firstFreeIndexSlot_ = slot + 1;
    }
    if (slot == indexPool.size()) indexPool.emplace_back();
    auto entry = std::make_unique<GoBookIndexEntry>();
    std::fill(entry->image, entry->image + 24, 0xFF);   // every link none
    entry->SetLink(GoBookIndexEntry::Own, static_cast<int32_t>(slot));
    indexPool[slot] = std::move(entry);
    return indexPool[slot].get();
}

// Unlike the pages' GetOrCreate, this makes the entries in between as well: id 5 with 3 entries
// present makes 3, 4 and 5. An emptied slot below the count is not refilled.
GoBookIndexEntry* CGoBookNewFunctions::GetOrCreateIndexEntry(int32_t id) {
    if (id < 0) return nullptr;
    while (IndexCount() <= id) AllocIndexEntry(true);
    return GetIndexEntry(id);
}

GoBookIndexEntry* CGoBookNewFunctions::GetIndexEntry(int32_t slot) const { return SlotOf(indexPool, slot); }

// entry must not be null. A parent link that names no existing entry counts as top level.
GoBookIndexEntry* CGoBookNewFunctions::ChainStart(const GoBookIndexEntry* entry) const {
    const GoBookIndexEntry* parent = GetIndexEntry(entry->LinkAt(GoBookIndexEntry::Parent));
    return parent ? GetIndexEntry(parent->LinkAt(GoBookIndexEntry::FirstChild)) : GetIndexEntry(0);
}

GoBookIndexEntry* CGoBookNewFunctions::NextSibling(const GoBookIndexEntry* entry) const {
    return entry ? GetIndexEntry(entry->LinkAt(GoBookIndexEntry::NextSibling)) : nullptr;
}

GoBookIndexEntry* CGoBookNewFunctions::LastSibling(GoBookIndexEntry* first) const {
    GoBookIndexEntry* last = first;
    // The bound is for a circle that does not pass through first: the walk then stops after
    // IndexCount steps at whichever entry it has reached.
    for (int32_t steps = 0; steps < IndexCount(); ++steps) {
        GoBookIndexEntry* next = NextSibling(last);
        if (!next || next == first) break;
        last = next;
    }
    return last;
}

GoBookIndexEntry* CGoBookNewFunctions::PreviousSibling(const GoBookIndexEntry* entry) const {
    if (!entry) return nullptr;
    // Siblings are linked forwards only, so the predecessor is found by walking from the start of
    // the chain.
    GoBookIndexEntry* s = ChainStart(entry);
    if (!s || s == entry) return nullptr;
    const int32_t id = entry->Id();
    for (int32_t steps = 0; s && steps < IndexCount(); ++steps, s = NextSibling(s))
        if (s->LinkAt(GoBookIndexEntry::NextSibling) == id) return s;
    return nullptr;
}

GoBookIndexEntry* CGoBookNewFunctions::FindIndexEntryByName(const GoBookIndexEntry* start, std::wstring_view name) const {
    if (!start) return nullptr;
    const std::wstring_view wanted = LookupName(name);
    // The child chain is searched to its end before the siblings, so a child wins over a sibling
    // of the same title. Earlier siblings and start itself are not searched.
    for (GoBookIndexEntry* chainStart : {GetIndexEntry(start->LinkAt(GoBookIndexEntry::FirstChild)), NextSibling(start)}) {
        GoBookIndexEntry* e = chainStart;
        for (int32_t steps = 0; e && steps < IndexCount(); ++steps, e = NextSibling(e))
            if (e->title == wanted) return e;
    }
    return nullptr;
}

GoBookIndexEntry* CGoBookNewFunctions::NextIndexEntry(const GoBookIndexEntry* entry, bool mainEntriesOnly) const {
    if (!entry) return nullptr;
    GoBookIndexEntry* child = GetIndexEntry(entry->LinkAt(GoBookIndexEntry::FirstChild));
    // Only the first child is tested: when it is a reference entry, the whole child chain is
    // passed over.
    if (child && !(mainEntriesOnly && child->IsReferenceEntry())) return child;
    GoBookIndexEntry* next = NextSibling(entry);
    if (next && !(mainEntriesOnly && next->IsReferenceEntry())) return next;
    // Climb: the next sibling of the first ancestor that has one.
    const GoBookIndexEntry* up = GetIndexEntry(entry->LinkAt(GoBookIndexEntry::Parent));
    for (int32_t steps = 0; up && steps < IndexCount(); ++steps) {
        if (GoBookIndexEntry* s = NextSibling(up)) return s;
        up = GetIndexEntry(up->LinkAt(GoBookIndexEntry::Parent));
    }
    return nullptr;
}

GoBookIndexEntry* CGoBookNewFunctions::LastDescendant(GoBookIndexEntry* entry, bool mainEntriesOnly) const {
    for (int32_t steps = 0; entry && steps < IndexCount(); ++steps) {
        GoBookIndexEntry* child = GetIndexEntry(entry->LinkAt(GoBookIndexEntry::FirstChild));
        if (!child || (mainEntriesOnly && child->IsReferenceEntry())) break;
        // Each round goes one level down, to the last child, until an entry without children is
        // reached.
        entry = LastSibling(child);
    }
    return entry;
}

GoBookIndexEntry* CGoBookNewFunctions::PreviousIndexEntry(const GoBookIndexEntry* entry, bool mainEntriesOnly) const {
    if (!entry) return nullptr;
    // The inverse of NextIndexEntry: with entry 0 holding children 1 and 2 and followed by 3,
    // entry 3 goes back to sibling 0 and down to its last descendant 2, while entry 1 has no
    // previous sibling and goes up to 0.
    GoBookIndexEntry* p = PreviousSibling(entry);
    if (!p) return GetIndexEntry(entry->LinkAt(GoBookIndexEntry::Parent));
    return LastDescendant(p, mainEntriesOnly);
}

void CGoBookNewFunctions::AppendChild(GoBookIndexEntry* parent, GoBookIndexEntry* child) {
    if (!child) return;
    child->SetLink(GoBookIndexEntry::Parent, parent ? parent->Id() : NoNode);
    GoBookIndexEntry* first = parent ? GetIndexEntry(parent->LinkAt(GoBookIndexEntry::FirstChild)) : GetIndexEntry(0);
    // Entry 0 heads the top level by its slot alone, so it needs no link there; going on could
    // make it its own next sibling.
    if (first == child) return;
    if (first) {
        // child's own next link is not touched, so it has to come in as none unless followers are
        // meant to come along. A child that already ends this chain would be linked to itself.
        LastSibling(first)->SetLink(GoBookIndexEntry::NextSibling, child->Id());
    } else if (parent) {
        parent->SetLink(GoBookIndexEntry::FirstChild, child->Id());
    }
}

int32_t CGoBookNewFunctions::SiblingPosition(const GoBookIndexEntry* entry) const {
    if (!entry) return 0;
    const bool topLevel = !GetIndexEntry(entry->LinkAt(GoBookIndexEntry::Parent));
    // So the second top-level entry is at position 1, but the second child of a parent at 2.
    int32_t position = topLevel ? 0 : 1;
    GoBookIndexEntry* s = ChainStart(entry);
    for (int32_t steps = 0; s && steps < IndexCount(); ++steps, s = NextSibling(s), ++position)
        if (s == entry) return position;
    return position;
}

void CGoBookNewFunctions::FreeContent(int32_t link) {
    // One link field serves both kinds: 7 is kifu record 7, -5 is picture 3 (-2 - 3), and -1 frees
    // nothing.
    if (link >= 0) FreeKifuRecord(GetKifuRecord(link));
    else if (link <= -2) FreeImageRecord(GetImageRecord(PictureOfLink(link)));
}

void CGoBookNewFunctions::FreeIndexEntry(GoBookIndexEntry* entry) {
    if (!entry) return;
    // Iterative, so that deep contents cannot exhaust the stack, and each entry is taken once
    // even when damaged links name it twice.
    const uint32_t walk = NewWalk();
    std::vector<int32_t> pending{entry->Id()};
    entry->walkMark = walk;
    while (!pending.empty()) {
        const int32_t slot = pending.back();
        pending.pop_back();
        GoBookIndexEntry* e = GetIndexEntry(slot);
        if (!e) continue;
        // Children are pushed while e still exists, because its first-child link is gone after the
        // reset below. Siblings of the starting entry are not followed and survive.
        for (GoBookIndexEntry* c = GetIndexEntry(e->LinkAt(GoBookIndexEntry::FirstChild)); c && c->walkMark != walk;
             c = NextSibling(c)) {
            c->walkMark = walk;
            pending.push_back(c->Id());
        }
        // EntryPages collects the chain before the first page is freed, so no next link is read
        // from a freed page. A page or content node already freed through another entry looks up
        // as null and is passed over.
        for (GoBookDescTextRecord* page : EntryPages(e)) FreeDescTextRecord(page);
        FreeContent(e->LinkAt(GoBookIndexEntry::Content));
        indexPool[static_cast<size_t>(slot)].reset();
        // Lowering the hint keeps its rule that no slot below it is empty; otherwise
        // AllocIndexEntry would miss this slot.
        firstFreeIndexSlot_ = std::min(firstFreeIndexSlot_, static_cast<size_t>(slot));
    }
}

void CGoBookNewFunctions::ClearTreeItems() {
    for (auto& e : indexPool)
        if (e) e->treeItem = nullptr;
}

// ---- pages ----

GoBookDescTextRecord* CGoBookNewFunctions::AppendDescTextRecord() { return Append(descTextPool); }
GoBookDescTextRecord* CGoBookNewFunctions::GetOrCreateDescTextRecord(int32_t id) { return GetOrCreate(descTextPool, id); }
GoBookDescTextRecord* CGoBookNewFunctions::GetDescTextRecord(int32_t slot) const { return SlotOf(descTextPool, slot); }
void CGoBookNewFunctions::FreeDescTextRecord(GoBookDescTextRecord* record) { FreeRecord(descTextPool, record); }

std::vector<GoBookDescTextRecord*> CGoBookNewFunctions::EntryPages(const GoBookIndexEntry* entry) const {
    std::vector<GoBookDescTextRecord*> pages;
    if (!entry) return pages;
    // A new number makes the marks of earlier walks stale without a pass to clear them. Two walks
    // over pages must not overlap, as a page holds a single mark.
    const uint32_t walk = NewWalk();
    for (GoBookDescTextRecord* page = GetDescTextRecord(entry->LinkAt(GoBookIndexEntry::FirstPage));
         page && page->walkMark != walk;   // a chain in a circle ends where it closes
         page = GetDescTextRecord(page->Next())) {
        page->walkMark = walk;
        pages.push_back(page);
    }
    return pages;
}

GoBookDescTextRecord* CGoBookNewFunctions::LastDescTextRecord(const GoBookIndexEntry* entry) const {
    std::vector<GoBookDescTextRecord*> pages = EntryPages(entry);
    return pages.empty() ? nullptr : pages.back();
}

GoBookDescTextRecord* CGoBookNewFunctions::ChainEnd(const GoBookIndexEntry* entry) const {
    // This differs from LastDescTextRecord on damaged chains: when the last page names an empty
    // slot or closes a circle, its next link is not negative and the result is null.
    for (GoBookDescTextRecord* page : EntryPages(entry))
        if (page->Next() < 0) return page;
    return nullptr;
}

int32_t CGoBookNewFunctions::DescTextPosition(const GoBookIndexEntry* entry, const GoBookDescTextRecord* record) const {
    std::vector<GoBookDescTextRecord*> pages = EntryPages(entry);
    return static_cast<int32_t>(std::find(pages.begin(), pages.end(), record) - pages.begin());
}

bool CGoBookNewFunctions::HasAudioParts() const {
    // The whole pool is scanned, so a page that no entry leads to counts as well.
    return std::any_of(descTextPool.begin(), descTextPool.end(), [](const auto& d) { return d && d->AudioSize() > 0; });
}

// ---- kifu and image records ----

GoBookKifuRecord* CGoBookNewFunctions::AppendKifuRecord() { return Append(kifuPool); }
GoBookKifuRecord* CGoBookNewFunctions::GetOrCreateKifuRecord(int32_t id) { return GetOrCreate(kifuPool, id); }
GoBookKifuRecord* CGoBookNewFunctions::GetKifuRecord(int32_t slot) const { return SlotOf(kifuPool, slot); }
void CGoBookNewFunctions::FreeKifuRecord(GoBookKifuRecord* record) { FreeRecord(kifuPool, record); }
GoBookImageRecord* CGoBookNewFunctions::AppendImageRecord() { return Append(imagePool); }
GoBookImageRecord* CGoBookNewFunctions::GetOrCreateImageRecord(int32_t id) { return GetOrCreate(imagePool, id); }
GoBookImageRecord* CGoBookNewFunctions::GetImageRecord(int32_t slot) const { return SlotOf(imagePool, slot); }
void CGoBookNewFunctions::FreeImageRecord(GoBookImageRecord* record) { FreeRecord(imagePool, record); }

// ---- checks of links read from a file ----

namespace {

// True when following next from some node comes back to a node of the same path: the links
// form a function on the slots, so a path that meets itself is a circle. Each node is passed
// once over all starts.
template <typename Next>
bool ChainsCircle(int32_t count, Next next) {
    std::vector<uint8_t> state(static_cast<size_t>(count), 0);   // 0 new, 1 on this path, 2 done
    std::vector<int32_t> path;
    for (int32_t start = 0; start < count; ++start) {
        path.clear();
        // With links 0 to 1, 1 to 2 and 2 to 1, the path from 0 puts all three in state 1 and then
        // meets 1 again: a circle. Meeting a node in state 2 just ends the path, since what lies
        // beyond it was already followed to an end.
        for (int32_t n = start; n >= 0 && n < count && state[static_cast<size_t>(n)] != 2; n = next(n)) {
            if (state[static_cast<size_t>(n)] == 1) return true;
            state[static_cast<size_t>(n)] = 1;
            path.push_back(n);
        }
        // Nodes become done only when their path has ended. Marked earlier, a path coming back to
        // them would stop as if finished and the circle would go unseen.
        for (int32_t n : path) state[static_cast<size_t>(n)] = 2;
    }
    return false;
}

}  // namespace

bool CGoBookNewFunctions::HasLinkCircle() const {
    auto link = [this](GoBookIndexEntry::Link k) {
        return [this, k](int32_t n) {
            const GoBookIndexEntry* e = GetIndexEntry(n);
            return e ? e->LinkAt(k) : NoNode;
        };
    };
    // Sibling and parent chains are tested first, so the reading-order steps further down walk and
    // climb along links known to end. An empty slot yields NoNode and ends a path.
    if (ChainsCircle(IndexCount(), link(GoBookIndexEntry::NextSibling)) ||
        ChainsCircle(IndexCount(), link(GoBookIndexEntry::Parent)))
        return true;
    if (ChainsCircle(DescTextCount(), [this](int32_t n) {
            const GoBookDescTextRecord* d = GetDescTextRecord(n);
            return d ? d->Next() : NoNode;
        }))
        return true;
    // Reading order either way is a function of the entry alone, so a walk that never ends is
    // a circle of that function too.
    for (bool mainOnly : {false, true}) {
        auto step = [this, mainOnly](auto move) {
            return [this, mainOnly, move](int32_t n) {
                const GoBookIndexEntry* e = (this->*move)(GetIndexEntry(n), mainOnly);
                return e ? e->Id() : NoNode;
            };
        };
        if (ChainsCircle(IndexCount(), step(&CGoBookNewFunctions::NextIndexEntry)) ||
            ChainsCircle(IndexCount(), step(&CGoBookNewFunctions::PreviousIndexEntry)))
            return true;
    }
    return false;
}
