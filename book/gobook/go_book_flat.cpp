/*
 * Turns the staging arrays of a flat-layout book into linked entries and records in the document's
 * pools. Run walks the index records in order, builds the tree from their levels and follows each
 * one's chain of desc records, which become child entries. Both kinds attach page and audio the
 * same way, while pictures come from index records and diagrams from desc records. The staging
 * arrays must be filled first; pages, pictures and diagrams keep their record numbers, while
 * entries are allocated afresh.
 */
#include "book/gobook/go_book_flat.h"

#include <vector>

#include "book/gobook/go_book_document.h"

namespace {

// Nesting of desc records deeper than an entry's level byte can count is damage.
constexpr int MaxDescDepth = 250;

// Gives null for a negative number, one past the array and a record that was not present, so the
// default link of -1 needs no test of its own.
template <typename Record>
const Record* Named(const std::vector<Record>& records, int32_t n) {
    if (n < 0 || n >= static_cast<int32_t>(records.size())) return nullptr;
    const Record& r = records[static_cast<size_t>(n)];
    return r.present ? &r : nullptr;
}

// Good for one Run, since neither the marks nor the result flag are reset. It holds references to
// the document and the staging arrays, which must outlive it.
class FlatConversion {
public:
    FlatConversion(CGoBookNewFunctions& doc, const FlatStaging& staging)
        : doc_(doc), st_(staging), converted_(staging.desc.size(), false) {}

    bool Run() {
        const FlatIndexInfo* previous = nullptr;
        GoBookIndexEntry* previousEntry = nullptr;
        GoBookIndexEntry* parent = nullptr;
        for (const FlatIndexInfo& r : st_.index) {
            // An absent record does not become previous, so levels are compared between present
            // neighbours.
            if (!r.present) continue;
            GoBookIndexEntry* e = doc_.AllocIndexEntry(false);
            // The level moves the parent one step at a time: down to the previous entry, or up
            // to the parent's parent however far the level drops.
            if (previous && previous->level != 0) {
                // Levels 1, 2, 2, 1 put the second and third entries under the first and return to
                // the first's own parent for the fourth. After a record of level 0 the parent
                // stays as it is.
                if (previous->level < r.level) parent = previousEntry;
                else if (previous->level > r.level && parent)
                    parent = doc_.GetIndexEntry(parent->LinkAt(GoBookIndexEntry::Parent));
            }
            doc_.AppendChild(parent, e);
            e->image[24] = r.kind;
            // Stored before ConvertDescInfo runs, because the children take their level from the
            // parent's.
            e->image[25] = r.level;
            e->image[26] = 0;
            e->title = r.title;
            ConvertTextLinks(e, r.descText, r.audio, r.audioLength);
            if (const FlatItemInfo* x = Named(st_.image, r.image)) {
                GoBookImageRecord* picture = doc_.GetOrCreateImageRecord(r.image);
                e->SetLink(GoBookIndexEntry::Content, PictureLink(picture->Id()));
                PutBookU32(picture->image + 8, x->size);
                PutBookU32(picture->image + 12, x->offset);
            }
            // The count only tells whether there is a chain; its length follows from the next
            // links.
            if (r.descCount > 0) ConvertDescInfo(r.firstDesc, e, false, 1);
            previous = &r;
            previousEntry = e;
        }
        doc_.flatLayout = 0;
        // False does not undo anything: the entries converted so far stay in the pools.
        return sound_;
    }

private:
    void ConvertDescInfo(int32_t d, GoBookIndexEntry* parent, bool nested, int depth) {
        if (depth > MaxDescDepth) {
            sound_ = false;
            return;
        }
        while (const FlatDescInfo* rec = Named(st_.desc, d)) {
            // For links 3, 5, 3 the second visit to 3 stops the chain. The marks cover the whole
            // book, so a record reached from two entries is also converted once and reported.
            if (converted_[static_cast<size_t>(d)]) {   // the chain comes back to a record
                sound_ = false;
                return;
            }
            // Marked before descending, so a child that links back to its ancestor is caught.
            converted_[static_cast<size_t>(d)] = true;
            GoBookIndexEntry* e = doc_.AllocIndexEntry(false);
            doc_.AppendChild(parent, e);
            if (nested) e->SetLink(GoBookIndexEntry::Reference, parent->Id());
            e->image[25] = static_cast<uint8_t>(parent->Level() + 1);
            e->image[26] = rec->displayFlags;
            e->image[27] = rec->byte13;
            e->title = rec->title;
            ConvertTextLinks(e, rec->descText, rec->audio, rec->audioLength);
            ConvertKifuLink(e, *rec);
            // Here 0 means no child, although next may name record 0.
            if (rec->firstChild > 0) ConvertDescInfo(rec->firstChild, e, true, depth + 1);
            d = rec->next;
        }
    }

    // The entry's page t with its audio a of length p. A page number that names no desc text
    // record of the book gives no page (rather than a page made at any number the file says).
    void ConvertTextLinks(GoBookIndexEntry* e, int32_t t, int32_t a, uint16_t p) {
        // Only the range is tested: an absent record in range still gives a page, without size or
        // offset. Without a page the audio is dropped too.
        if (t < 0 || t >= static_cast<int32_t>(st_.descText.size())) return;
        GoBookDescTextRecord* d = doc_.GetOrCreateDescTextRecord(t);
        if (GoBookDescTextRecord* last = doc_.LastDescTextRecord(e)) {
            // Keeps a page from naming itself as its successor.
            if (last != d) last->SetNext(t);
        } else {
            e->SetLink(GoBookIndexEntry::FirstPage, t);
        }
        if (const FlatItemInfo* text = Named(st_.descText, t)) {
            PutBookU32(d->image + 16, text->size);
            PutBookU32(d->image + 24, text->offset);
        }
        if (const FlatItemInfo* audio = Named(st_.audio, a)) {
            PutBookU32(d->image + 20, audio->size);
            PutBookU32(d->image + 28, audio->offset);
            PutBookU16(d->image + 14, p);
            // Audio record 0 gives -2 and record 3 gives -5, so the link is never -1.
            d->SetNext(-2 - a);   // the audio record takes the next link's place and ends the chain
        }
    }

    void ConvertKifuLink(GoBookIndexEntry* e, const FlatDescInfo& rec) {
        // The default 0xFFFFFFFF gives -1 and thus no diagram; 0x00020005 gives record 5, and its
        // high half, 2, goes to byte 30 below.
        const int16_t k = static_cast<int16_t>(rec.kifuLink & 0xFFFF);
        if (k < 0 || k >= static_cast<int32_t>(st_.kifu.size())) return;
        GoBookKifuRecord* b = doc_.GetOrCreateKifuRecord(k);
        e->SetLink(GoBookIndexEntry::Content, b->Id());
        PutBookU16(e->image + 28, rec.word14);
        PutBookU16(e->image + 30, static_cast<uint16_t>(rec.kifuLink >> 16));
        PutBookU16(e->image + 32, rec.word16);
        // When several entries name one diagram, the last one converted is its owner.
        StoreNodeId(b->image + 2, b->image + 5, e->Id());   // the diagram's owner entry
        if (const FlatKifuInfo* flat = Named(st_.kifu, k)) {
            b->image[6] = flat->diagramKind;
            PutBookU32(b->image + 8, flat->size);
            PutBookU32(b->image + 12, flat->offset);
            PutBookU32(b->image + 16, static_cast<uint32_t>(k));
        }
    }

    CGoBookNewFunctions& doc_;
    const FlatStaging& st_;
    std::vector<bool> converted_;
    bool sound_ = true;
};

}  // namespace

bool ConvertFlatToPools(CGoBookNewFunctions& document, const FlatStaging& staging) {
    // Emptied so that record numbers from the file meet no older records under the same number.
    document.indexPool.clear();
    document.descTextPool.clear();
    document.kifuPool.clear();
    document.imagePool.clear();
    return FlatConversion(document, staging).Run();
}
