// Comment texts, text labels, child sequences and merging of a game-record sequence.
#include <cstring>
#include <new>

#include "core/record/kifu_sequence.h"

// Text pools are 32 KB blocks. Freed pools are kept for the next sequence that needs one, so
// that cloning and re-reading records does not hand big blocks back and forth with the system
// heap (which decommits and recommits their pages every time). Records live on the window
// thread only, so the cache needs no lock.
//
// A sequence's last pool starts small and doubles as its texts need, up to a whole pool: a
// record of many branches with a short comment each would otherwise hold 32 KB per branch.
namespace {

constexpr int32_t FirstPoolUnits = 128;

constexpr int CachedPoolLimit = 64;
wchar_t* CachedPools[CachedPoolLimit];
int CachedPoolCount = 0;

wchar_t* TakeTextPool() {
    if (CachedPoolCount > 0) return CachedPools[--CachedPoolCount];
    return new (std::nothrow) wchar_t[TextPoolUnits];
}

// Units of a last pool that holds needed units: a power of two from FirstPoolUnits, at most a
// whole pool.
int32_t PoolUnitsFor(int32_t needed) {
    int32_t units = FirstPoolUnits;
    while (units < needed && units < TextPoolUnits) units *= 2;
    return units < TextPoolUnits ? units : TextPoolUnits;
}

wchar_t* NewPool(int32_t units) {
    return units == TextPoolUnits ? TakeTextPool() : new (std::nothrow) wchar_t[static_cast<size_t>(units)];
}

void FreePool(wchar_t* pool, int32_t units) {
    if (units == TextPoolUnits) ReleaseTextPool(pool);
    else delete[] pool;
}

}  // namespace

void ReleaseTextPool(wchar_t* pool) {
    if (!pool) return;
    if (CachedPoolCount < CachedPoolLimit) {
        CachedPools[CachedPoolCount++] = pool;
        return;
    }
    delete[] pool;
}

// --- Texts ---

const TextIndexEntry* CKifuSequence::IndexRow(int32_t index) const {
    if (index < 0 || index >= textCount) return nullptr;
    const int32_t chunk = index / IndexRowsPerChunk;
    if (chunk >= textIndexChunkCount || !textIndexChunks[chunk]) return nullptr;
    return &textIndexChunks[chunk][index % IndexRowsPerChunk];
}

int32_t CKifuSequence::AddText(int32_t length, const wchar_t* text) { return StoreText(length, text, true); }

int32_t CKifuSequence::AddRawText(int32_t length, const wchar_t* text) { return StoreText(length, text, false); }

int32_t CKifuSequence::StoreText(int32_t length, const wchar_t* text, bool backslashBreaks) {
    if (!text || length < 0 || length > TextPoolUnits - 1 || textCount >= MaxTexts) return -1;
    const int32_t index = textCount;
    const int32_t chunk = index / IndexRowsPerChunk;
    const bool needsPool = textPoolCount == 0 || TextPoolUnits - poolUnitsUsed < length + 1;
    if (needsPool && textPoolCount >= TextPoolSlots) return -1;
    // A new index chunk is taken in only once the text has its room, so a refusal changes
    // nothing.
    TextIndexEntry* rows = nullptr;
    if (chunk >= textIndexChunkCount) {
        rows = new (std::nothrow) TextIndexEntry[IndexRowsPerChunk];
        if (!rows) return -1;
        std::memset(rows, 0, sizeof(TextIndexEntry) * IndexRowsPerChunk);
    }
    if (needsPool) {
        // Only the last pool may be partial: it becomes whole before the next one starts.
        wchar_t* pool = nullptr;
        const int32_t units = PoolUnitsFor(length + 1);
        if (textPoolCount == 0 || GrowLastPool(TextPoolUnits)) pool = NewPool(units);
        if (!pool) {
            delete[] rows;
            return -1;
        }
        textPools[textPoolCount++] = pool;
        lastPoolUnits = units;
        poolUnitsUsed = 0;
    } else if (lastPoolUnits - poolUnitsUsed < length + 1) {
        if (!GrowLastPool(PoolUnitsFor(poolUnitsUsed + length + 1))) {
            delete[] rows;
            return -1;
        }
    }
    if (rows) textIndexChunks[textIndexChunkCount++] = rows;
    wchar_t* out = textPools[textPoolCount - 1] + poolUnitsUsed;
    // Backslashes are line breaks: the first, third, ... becomes CR, the second, fourth, ... LF.
    bool nextIsReturn = true;
    for (int32_t i = 0; i < length; ++i) {
        wchar_t c = text[i];
        if (c == L'\\' && backslashBreaks) {
            c = nextIsReturn ? L'\r' : L'\n';
            nextIsReturn = !nextIsReturn;
        }
        out[i] = c;
    }
    out[length] = L'\0';
    TextIndexEntry& row = textIndexChunks[chunk][index % IndexRowsPerChunk];
    row.textIndex = static_cast<uint16_t>(index);
    row.length = static_cast<uint16_t>(length);
    row.pool = static_cast<uint16_t>(textPoolCount - 1);
    row.offset = static_cast<uint16_t>(poolUnitsUsed);
    ++textCount;
    poolUnitsUsed += length + 1;
    return index;
}

bool CKifuSequence::GrowLastPool(int32_t units) {
    if (textPoolCount == 0 || units <= lastPoolUnits) return true;
    wchar_t* grown = NewPool(units);
    if (!grown) return false;
    wchar_t*& last = textPools[textPoolCount - 1];
    std::memcpy(grown, last, sizeof(wchar_t) * static_cast<size_t>(poolUnitsUsed));
    FreePool(last, lastPoolUnits);
    last = grown;
    lastPoolUnits = units;
    return true;
}

const wchar_t* CKifuSequence::GetText(int32_t index) const {
    const TextIndexEntry* row = IndexRow(index);
    if (!row || row->pool >= textPoolCount || row->offset + row->length >= TextPoolUnits) return nullptr;
    return textPools[row->pool] + row->offset;
}

int32_t CKifuSequence::TextLength(int32_t index) const {
    return GetText(index) ? IndexRow(index)->length : -1;
}

int32_t CKifuSequence::ReplaceEntryText(KifuEntry& entry, int32_t length, const wchar_t* text) {
    const int32_t index = AddText(length, text);
    if (index < 0) return -1;
    entry.textIndex = static_cast<int16_t>(index);
    if (IsLabelMark(entry)) AddLabel(entry);
    return index;
}

bool CKifuSequence::CopyTextsFrom(TextIndexEntry* const* indexChunks, int32_t indexChunkCount, int32_t count,
                                  wchar_t* const* pools, int32_t poolCount, int32_t unitsUsed) {
    if (indexChunkCount < 0 || indexChunkCount > IndexChunkSlots || poolCount < 0 || poolCount > TextPoolSlots ||
        count < 0 || count > indexChunkCount * IndexRowsPerChunk)
        return false;
    TextIndexEntry* rowCopies[IndexChunkSlots] = {};
    wchar_t* poolCopies[TextPoolSlots] = {};
    bool ok = true;
    for (int32_t c = 0; c < indexChunkCount && ok; ++c) {
        rowCopies[c] = new (std::nothrow) TextIndexEntry[IndexRowsPerChunk];
        ok = rowCopies[c] != nullptr;
        if (ok) std::memcpy(rowCopies[c], indexChunks[c], sizeof(TextIndexEntry) * IndexRowsPerChunk);
    }
    // Units after the last text of the last pool are never read: its copy holds just those.
    const bool partial = unitsUsed >= 0 && unitsUsed < TextPoolUnits;
    const int32_t lastUnits = partial ? PoolUnitsFor(unitsUsed) : TextPoolUnits;
    auto unitsOf = [&](int32_t p) { return p == poolCount - 1 ? lastUnits : TextPoolUnits; };
    for (int32_t p = 0; p < poolCount && ok; ++p) {
        poolCopies[p] = NewPool(unitsOf(p));
        ok = poolCopies[p] != nullptr;
        const int32_t units = p == poolCount - 1 && partial ? unitsUsed : TextPoolUnits;
        if (ok) std::memcpy(poolCopies[p], pools[p], sizeof(wchar_t) * units);
    }
    if (!ok) {
        for (TextIndexEntry* rows : rowCopies) delete[] rows;
        for (int32_t p = 0; p < poolCount; ++p)
            if (poolCopies[p]) FreePool(poolCopies[p], unitsOf(p));
        return false;
    }
    FreeTextStore();
    std::memcpy(textIndexChunks, rowCopies, sizeof(rowCopies));
    std::memcpy(textPools, poolCopies, sizeof(poolCopies));
    textIndexChunkCount = indexChunkCount;
    textPoolCount = poolCount;
    textCount = count;
    poolUnitsUsed = unitsUsed;
    lastPoolUnits = poolCount > 0 ? lastUnits : 0;
    return true;
}

// --- Labels ---

void CKifuSequence::AddLabel(KifuEntry& entry) {
    if (!IsLabelMark(entry)) return;
    int32_t row = 0;
    while (row < labelCount && (labels[row].x != entry.x || labels[row].y != entry.y)) ++row;
    // A point keeps its row; only a new point needs room in the table.
    if (row == labelCount) {
        if (labelCount >= MaxLabels) return;
        ++labelCount;
    }
    LabelRecord& label = labels[row];
    label.x = entry.x;
    label.y = entry.y;
    label.minus = entry.detail == MarkLabelMinus ? 1 : 0;
    label.textIndex = entry.textIndex;
    label.moveNumber = entry.moveNumber;
    entry.labelChar = static_cast<uint8_t>('@' + row);
}

void CKifuSequence::RebuildLabels() {
    labelCount = 0;
    for (int32_t p = 0; p < entryCount; ++p)
        if (IsLabelMark(At(p))) AddLabel(At(p));
}

LabelRecord* CKifuSequence::LabelByChar(int32_t c) {
    const int32_t row = c - '@';
    return row >= 0 && row < labelCount ? &labels[row] : nullptr;
}

// --- Children ---

CKifuSequence* CKifuSequence::ChildInSlot(int32_t slot) const {
    if (slot < 1 || slot > MaxChildSlot) return nullptr;
    CKifuSequence* child = childSlots[slot];
    return child == MissingChild ? nullptr : child;
}

int32_t CKifuSequence::FreeChildSlot() const {
    for (int32_t s = 1; s <= highestSlot && s <= MaxChildSlot; ++s)
        if (!childSlots[s]) return s;
    for (int32_t s = highestSlot + 1; s <= MaxChildSlot; ++s)
        if (!childSlots[s]) return s;  // passes over slots marked as missing
    return -1;
}

CKifuSequence* CKifuSequence::CreateChild(int32_t childDepth, int32_t childFirstMove) {
    const int32_t slot = FreeChildSlot();
    if (slot < 0) return nullptr;
    CKifuSequence* child = CreateSequence(childDepth, slot, childFirstMove, this);
    if (!child) return nullptr;
    childSlots[slot] = child;
    if (slot > highestSlot) highestSlot = slot;
    return child;
}

void CKifuSequence::DeleteChild(CKifuSequence* child) {
    if (!child || child == MissingChild) return;
    for (int32_t s = 1; s <= highestSlot && s <= MaxChildSlot; ++s) {
        if (childSlots[s] != child) continue;
        childSlots[s] = nullptr;
        if (s == highestSlot) {
            while (s > 1 && !childSlots[s - 1]) --s;
            highestSlot = s;
        }
        break;
    }
    DisposeSequence(child);
}

CKifuSequence* CKifuSequence::FindChildById(int32_t id) const {
    for (int32_t s = 1; s <= highestSlot && s <= MaxChildSlot; ++s) {
        CKifuSequence* child = ChildInSlot(s);
        if (child && child->uniqueId == id) return child;
    }
    return nullptr;
}

int32_t CKifuSequence::NextBranchNumber() const {
    bool taken[256] = {};
    for (int32_t p = 0; p < entryCount; ++p)
        if (At(p).kind == KindLink) taken[At(p).branchNumber] = true;
    for (int32_t number = 1; number < 256; ++number)
        if (!taken[number]) return number;
    return 256;
}

int32_t CKifuSequence::ListBranchesAt(CKifuSequence** out, int32_t n) const {
    int32_t count = 0;
    for (int32_t m = n - 1; m <= n; ++m) {
        const int32_t start = PositionOfNumber(m);
        if (start < 0) {
            if (m == n - 1) return 0;
            break;
        }
        for (int32_t p = start + 1; p < entryCount && At(p).moveNumber <= n; ++p) {
            const KifuEntry& e = At(p);
            if (e.kind != KindLink || e.moveNumber != m) continue;
            CKifuSequence* child = ChildOfLink(e);
            if (child && count < MaxBranchesListed) out[count++] = child;
        }
    }
    return count;
}

// --- Merging ---

void CKifuSequence::MoveChildInto(CKifuSequence& other, KifuEntry& link, int32_t otherSlot) {
    link.textIndex = -1;
    CKifuSequence* child = other.ChildInSlot(otherSlot);
    if (!child) {
        link.childSlot = LostChildSlot;
        return;
    }
    // The child leaves the other sequence whatever happens next, so it is freed only once.
    for (int32_t s = 1; s <= MaxChildSlot; ++s)
        if (other.childSlots[s] == child) other.childSlots[s] = nullptr;
    const int32_t slot = FreeChildSlot();
    if (slot < 0) {
        link.childSlot = LostChildSlot;
        DisposeSequence(child);
        return;
    }
    childSlots[slot] = child;
    if (slot > highestSlot) highestSlot = slot;
    link.childSlot = static_cast<uint8_t>(slot);
    child->slotInParent = slot;
    child->SetDepth(depth + 1, this);
}

void CKifuSequence::MergeFrom(CKifuSequence& other) {
    if (&other == this) return;
    for (int32_t p = 0; p < other.entryCount; ++p) {
        KifuEntry entry = other.At(p);
        const int32_t oldText = entry.textIndex;
        KifuEntry* stored = AppendEntry(entry);
        if (!stored) continue;  // refused: its text and child stay with the other sequence
        if (stored->kind == KindLink) {
            MoveChildInto(other, *stored, entry.childSlot);
            continue;
        }
        if (oldText < 0) continue;
        const wchar_t* text = other.GetText(oldText);
        stored->textIndex = static_cast<int16_t>(text ? AddRawText(other.TextLength(oldText), text) : -1);
        // A label's row must name the text in this sequence's store, not the other's.
        if (IsLabelMark(*stored)) {
            if (stored->textIndex >= 0) {
                AddLabel(*stored);
            } else if (LabelRecord* row = LabelByChar(stored->labelChar)) {
                if (row->x == stored->x && row->y == stored->y) row->textIndex = -1;
            }
        }
    }
}
