#include "core/formats/sgf_writer.h"

#include <algorithm>
#include <vector>

#include "core/record/kifu_sequence.h"

namespace {

// A place where the line branches: a variation was opened for the line's continuation there,
// and these children follow it as siblings before the enclosing variation closes.
struct BranchPoint {
    std::vector<const CKifuSequence*> children;  // in link order
};

bool IsReference(const CKifuSequence* child) { return child && child->sequenceType == SequenceReference; }

// The reference sequences attached to the move at position: the children of the links that
// follow it (marks passed over) whose sequences are references.
std::vector<const CKifuSequence*> ReferencesAfter(const CKifuSequence& sequence, int position) {
    std::vector<const CKifuSequence*> found;
    for (int i = position + 1; i < sequence.entryCount; ++i) {
        const KifuEntry& e = sequence.At(i);
        if (e.kind == KindMark) continue;
        if (e.kind != KindLink) break;
        const CKifuSequence* child = sequence.ChildOfLink(e);
        if (IsReference(child)) found.push_back(child);
    }
    return found;
}

bool WriteNode(SgfOutput& out, const CKifuSequence& sequence, const KifuEntry& e, bool withComments) {
    const wchar_t* comment = withComments && e.textIndex >= 0 ? sequence.GetText(e.textIndex) : nullptr;
    switch (e.kind) {
    case KindPass:
        return WriteSgfMoveNode(out, e.moveNumber, PassPoint, PassPoint, e.elapsed, comment);
    case KindBlack:
    case KindWhite:
        return WriteSgfMoveNode(out, e.moveNumber, e.x, e.y, e.elapsed, comment);
    case KindMark:
        return WriteSgfMarkNode(out, e.detail, e.x, e.y, e.labelChar, comment);
    case KindSetupBlack:
    case KindSetupWhite:
        return WriteSgfSetupNode(out, e.kind == KindSetupBlack, e.x, e.y);
    default:
        return false;
    }
}

// The forward pass's counts of nodes since the last opening and on the current line.
struct LineCounts {
    int sinceOpening = 0;
    int onLine = 0;
};

// Where the children of a branch met in the forward pass go: a variation opened for the line's
// continuation; the branch point just opened when no node has been written since (several
// branches at one move); or, before the first node of a branch, the siblings of the branch
// itself, since a variation cannot open before its first node.
std::vector<const CKifuSequence*>& PlaceForChildren(SgfOutput& out, std::vector<BranchPoint>& points,
                                                    LineCounts& counts, std::vector<const CKifuSequence*>* siblings) {
    if (counts.sinceOpening == 0 && !points.empty()) return points.back().children;
    if (counts.sinceOpening == 0 && siblings) return *siblings;
    out.WriteSgfText(L"\r\n(\r\n");
    points.emplace_back();
    counts = {};
    return points.back().children;
}

// A child variation and then the branches that stand beside it.
void WriteChild(SgfOutput& out, const CKifuSequence& child, bool mailMode, bool withComments);

// The forward and backward passes over one sequence; children met before its first node go to
// siblings (null for the root, whose first node is the root node). Entries whose positions are
// in written (the root node's stones and comments) are passed over.
void WriteSequenceInto(SgfOutput& out, const CKifuSequence& sequence, int start, bool mailMode, bool withComments,
                       std::vector<const CKifuSequence*>* siblings, const std::vector<bool>& written = {}) {
    if (siblings) out.WriteSgfText(L"(\r\n");
    std::vector<BranchPoint> points;
    LineCounts counts;
    bool wroteNode = false;
    for (int i = start < 0 ? 0 : start; i < sequence.entryCount; ++i) {
        if (static_cast<size_t>(i) < written.size() && written[static_cast<size_t>(i)]) continue;
        const KifuEntry& e = sequence.At(i);
        if (e.kind == KindLink) {
            if (mailMode) continue;
            const CKifuSequence* child = sequence.ChildOfLink(e);
            if (!child || IsReference(child)) continue;  // lost child, or written at its move
            PlaceForChildren(out, points, counts, siblings).push_back(child);
            continue;
        }
        if (!mailMode && IsStoneMove(e.kind)) {
            std::vector<const CKifuSequence*> references = ReferencesAfter(sequence, i);
            if (!references.empty()) {
                // The line branches before this move: the move continues it, and its reference
                // sequences (beginning with their own move of this number) stand beside it.
                std::vector<const CKifuSequence*>& place = PlaceForChildren(out, points, counts, siblings);
                place.insert(place.end(), references.begin(), references.end());
            }
        }
        if (!WriteNode(out, sequence, e, withComments)) continue;
        // A reference sequence reads back as a branch beside the move it replaces unless its
        // first node says what it is.
        if (!wroteNode && IsReference(&sequence)) out.WriteSgfText(L"RF[1]");
        wroteNode = true;
        ++counts.sinceOpening;
        if (++counts.onLine == 10) {
            out.WriteSgfText(L"\r\n");
            counts.onLine = 0;
        }
    }
    out.WriteSgfText(L")\r\n");
    // Each branch point's children are siblings of the continuation just closed; then the
    // variation around them closes (for the first point, this sequence's own).
    for (auto point = points.rbegin(); point != points.rend(); ++point) {
        // In link order: reading takes the variations in the order of the file, so a saved and
        // reopened record keeps the order of its branches.
        for (const CKifuSequence* child : point->children) WriteChild(out, *child, mailMode, withComments);
        out.WriteSgfText(L")\r\n");
    }
}

void WriteChild(SgfOutput& out, const CKifuSequence& child, bool mailMode, bool withComments) {
    std::vector<const CKifuSequence*> siblings;
    WriteSequenceInto(out, child, 0, mailMode, withComments, &siblings);
    for (const CKifuSequence* sibling : siblings) WriteChild(out, *sibling, mailMode, withComments);
}

}  // namespace

void WriteSgfSequence(SgfOutput& out, const CKifuSequence& sequence, int start, bool isRoot, bool mailMode,
                      bool withComments) {
    if (isRoot) WriteSequenceInto(out, sequence, start, mailMode, withComments, nullptr);
    else WriteChild(out, sequence, mailMode, withComments);
}

namespace {

// What the root node holds besides the game information: the handicap or leading set-up stones
// and the comments before the first move, wherever they stand among the entries of the line's
// start (a root comment read before the stones, a branch link in between); the positions taken
// are marked in written. Links and anything else are left to the line.
struct RootNode {
    std::wstring black, white, comment;
    std::vector<bool> written;
};

RootNode CollectRootNode(const CKifuSequence& main, int handicapCount, bool withComments) {
    RootNode root;
    root.written.assign(static_cast<size_t>(main.entryCount), false);
    bool handicap = handicapCount >= 1;
    int wanted = handicap ? handicapCount : main.leadingSetupCount;
    int found = 0;
    for (int i = 0; i < main.entryCount; ++i) {
        const KifuEntry& e = main.At(i);
        bool stone = found < wanted && (handicap ? e.kind == KindBlack : IsSetupStone(e.kind));
        bool comment = e.kind == KindMark && e.detail == MarkCommentOnly && e.moveNumber <= (handicap ? 1 : 0);
        if (!stone && !comment && e.kind != KindLink) break;
        if (stone) {
            ++found;
            std::wstring point;
            if (e.x != PassPoint && AppendSgfPoint(point, e.x, e.y))
                (e.kind == KindSetupWhite ? root.white : root.black) += L"[" + point + L"]";
        } else if (comment) {
            const wchar_t* text = withComments && e.textIndex >= 0 ? main.GetText(e.textIndex) : nullptr;
            if (text && *text) root.comment += (root.comment.empty() ? L"" : L"\r\n") + std::wstring(text);
        }
        if (stone || comment) root.written[static_cast<size_t>(i)] = true;
    }
    return root;
}

}  // namespace

void FormatSgfRecord(SgfOutput& out, const SgfWriteJob& job) {
    const CKifuSequence& main = *job.mainSequence;
    // HA goes with handicap stones of any count, and with set-up stones (as HA[0]), so that
    // other readers do not take set-up stones for handicap stones.
    bool withHandicap = job.handicapCount >= 1 || main.leadingSetupCount > 0;
    WriteSgfRoot(out, job.info, job.name, job.note ? &*job.note : nullptr, withHandicap, job.handicapCount);
    bool withComments = !(job.mailMode && job.omitComments);
    RootNode root = CollectRootNode(main, job.handicapCount, withComments);
    if (job.handicapCount >= 1) {
        out.WriteSgfText(L"AB" + root.black + L"\r\n");
    } else {
        if (!root.black.empty()) out.WriteSgfText(L"AB" + root.black + L"\r\n");
        if (!root.white.empty()) out.WriteSgfText(L"AW" + root.white + L"\r\n");
    }
    if (!root.comment.empty()) out.WriteSgfText(L"C[" + EscapeSgfText(root.comment) + L"]\r\n");
    WriteSequenceInto(out, main, 0, job.mailMode, withComments, nullptr, root.written);
}

bool WriteSgfFile(const wchar_t* path, const SgfWriteJob& job, int encoding) {
    if (!job.mainSequence) return false;
    SgfOutput out(encoding);
    FormatSgfRecord(out, job);
    if (!out.FitsEncoding()) {
        // The system code page cannot hold every character of the record (Latin letters with
        // accents under a Japanese code page): UTF-8, with its CA, keeps them all.
        out = SgfOutput(SgfEncodingUtf8);
        FormatSgfRecord(out, job);
    }
    return out.Save(path);
}
