#include "core/formats/sgf_writer.h"

#include <algorithm>
#include <vector>

#include "core/formats/sgf_lexer.h"
#include "core/record/kifu_sequence.h"

bool AppendSgfPoint(std::wstring& text, int x, int y) {
    if (x == 0xFF && y == 0xFF) {
        text += L"tt";
        return true;
    }
    if (x < 0 || x > 18 || y < 0 || y > 18) return false;
    text += static_cast<wchar_t>(L'a' + x);
    text += static_cast<wchar_t>(L'a' + y);
    return true;
}

bool WriteSgfMoveNode(SgfOutput& out, int moveNumber, int x, int y, int16_t elapsed, const wchar_t* comment) {
    std::wstring node = (moveNumber % 2) ? L";B[" : L";W[";
    if (!AppendSgfPoint(node, x, y)) return false;
    node += L']';
    bool hasComment = comment && *comment;
    if (elapsed != 0 || hasComment) {
        node += L"C[";
        // The elapsed time rides in front of the comment; negative values hold minutes.
        if (elapsed != 0) node += L"<" + std::to_wstring(elapsed < 0 ? -elapsed * 60 : elapsed) + L">";
        if (hasComment) node += EscapeSgfText(comment);
        node += L']';
    }
    out.WriteSgfText(node);
    return true;
}

bool WriteSgfMarkNode(SgfOutput& out, int markType, int x, int y, int labelChar, const wchar_t* comment,
                      bool nodeOpen) {
    static const wchar_t* const shapes[] = {nullptr, L";CR[", L";SQ[", L";TR[", L";MA["};
    std::wstring node;
    std::wstring point;
    bool onBoard = x >= 0 && x <= 18 && y >= 0 && y <= 18 && AppendSgfPoint(point, x, y);
    if (onBoard && markType >= 1 && markType <= 4) {
        node = shapes[markType] + point + L"]";
    } else if (onBoard && (markType == 5 || markType == 6) && labelChar >= 0 && labelChar < 26) {
        node = L";LB[" + point + L":" + static_cast<wchar_t>((markType == 5 ? L'A' : L'a') + labelChar) + L"]";
    } else if (onBoard && (markType == 20 || markType == 21)) {
        node = L";LB[" + point + (markType == 20 ? L":+]" : L":-]");
    }
    // Without a node of its own the comment belongs to the node written before, or, where no
    // node is open to hold it (first in a variation), to a node of its own.
    if (comment && *comment) {
        if (node.empty() && !nodeOpen) node = L";";
        node += L"C[" + EscapeSgfText(comment) + L"]";
    }
    out.WriteSgfText(node);
    return node.starts_with(L";");
}

bool WriteSgfSetupNode(SgfOutput& out, bool black, int x, int y) {
    std::wstring node = black ? L";AB[" : L";AW[";
    if (x == 0xFF || !AppendSgfPoint(node, x, y)) return false;
    out.WriteSgfText(node + L"]");
    return true;
}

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

// Writes the node of one entry; nodeOpen says whether a node is open to take a comment that
// no node of the entry's own carries. True when a node was written.
bool WriteNode(SgfOutput& out, const CKifuSequence& sequence, const KifuEntry& e, bool withComments,
               bool nodeOpen) {
    const wchar_t* comment = withComments && e.textIndex >= 0 ? sequence.GetText(e.textIndex) : nullptr;
    switch (e.kind) {
    case KindPass:
        return WriteSgfMoveNode(out, e.moveNumber, PassPoint, PassPoint, e.elapsed, comment);
    case KindBlack:
    case KindWhite:
        return WriteSgfMoveNode(out, e.moveNumber, e.x, e.y, e.elapsed, comment);
    case KindMark:
        return WriteSgfMarkNode(out, e.detail, e.x, e.y, e.labelChar, comment, nodeOpen);
    case KindSetupBlack:
    case KindSetupWhite:
        return WriteSgfSetupNode(out, e.kind == KindSetupBlack, e.x, e.y);
    default:
        return false;
    }
}

// The forward pass's state: nodes since the last opening and on the current text line, and
// whether a node is open (the root's node, or the last node written since the last "(").
struct LineState {
    int sinceOpening = 0;
    int onLine = 0;
    bool nodeOpen = false;
};

// Where the children of a branch met in the forward pass go: the branch point just opened when
// no node has been written since (several branches at one move), else a variation opened for
// the line's continuation. A variation cannot open before the first node of its sequence, so a
// sequence whose children come first begins with an empty node.
std::vector<const CKifuSequence*>& PlaceForChildren(SgfOutput& out, std::vector<BranchPoint>& points,
                                                    LineState& state) {
    if (state.sinceOpening == 0 && !points.empty()) return points.back().children;
    if (!state.nodeOpen) out.WriteSgfText(L";");
    out.WriteSgfText(L"\r\n(\r\n");
    points.emplace_back();
    state = {};
    return points.back().children;
}

// The forward and backward passes over one sequence: the root's continues the root node, any
// other is a variation of its own.
void WriteSequenceInto(SgfOutput& out, const CKifuSequence& sequence, int start, bool isRoot, bool mailMode,
                       bool withComments) {
    if (!isRoot) out.WriteSgfText(L"(\r\n");
    std::vector<BranchPoint> points;
    LineState state;
    state.nodeOpen = isRoot;
    bool wroteNode = false;
    for (int i = start < 0 ? 0 : start; i < sequence.entryCount; ++i) {
        const KifuEntry& e = sequence.At(i);
        if (e.kind == KindLink) {
            if (mailMode) continue;
            const CKifuSequence* child = sequence.ChildOfLink(e);
            if (!child || IsReference(child)) continue;  // lost child, or written at its move
            PlaceForChildren(out, points, state).push_back(child);
            continue;
        }
        if (!mailMode && IsStoneMove(e.kind)) {
            std::vector<const CKifuSequence*> references = ReferencesAfter(sequence, i);
            if (!references.empty()) {
                // The line branches before this move: the move continues it, and its reference
                // sequences (beginning with their own move of this number) stand beside it.
                std::vector<const CKifuSequence*>& place = PlaceForChildren(out, points, state);
                place.insert(place.end(), references.begin(), references.end());
            }
        }
        if (!WriteNode(out, sequence, e, withComments, state.nodeOpen)) continue;
        // A reference sequence reads back as a branch beside the move it replaces unless its
        // first node says what it is.
        if (!wroteNode && IsReference(&sequence)) out.WriteSgfText(L"RF[1]");
        wroteNode = true;
        state.nodeOpen = true;
        ++state.sinceOpening;
        if (++state.onLine == 10) {
            out.WriteSgfText(L"\r\n");
            state.onLine = 0;
        }
    }
    out.WriteSgfText(L")\r\n");
    // Each branch point's children are siblings of the continuation just closed, in the order
    // of their links (the reader appends each branch behind the ones before it, so a record
    // read back keeps its order); then the variation around them closes (for the first point,
    // this sequence's own).
    for (auto point = points.rbegin(); point != points.rend(); ++point) {
        for (const CKifuSequence* child : point->children)
            WriteSequenceInto(out, *child, 0, false, mailMode, withComments);
        out.WriteSgfText(L")\r\n");
    }
}

}  // namespace

void WriteSgfSequence(SgfOutput& out, const CKifuSequence& sequence, int start, bool isRoot, bool mailMode,
                      bool withComments) {
    WriteSequenceInto(out, sequence, start, isRoot, mailMode, withComments);
}

void FormatSgfRecord(SgfOutput& out, const SgfWriteJob& job) {
    const CKifuSequence& main = *job.mainSequence;
    WriteSgfRoot(out, job.info, job.name, job.note ? &*job.note : nullptr, job.handicapCount);
    int start = 0;
    if (job.handicapCount >= 2) {
        std::wstring stones = L"AB";
        for (int i = 0; i < job.handicapCount && i < main.entryCount; ++i) {
            std::wstring point;
            if (main.At(i).x != PassPoint && AppendSgfPoint(point, main.At(i).x, main.At(i).y))
                stones += L"[" + point + L"]";
        }
        out.WriteSgfText(stones + L"\r\n");
        start = job.handicapCount;
    } else {
        int leading = std::min(main.leadingSetupCount, main.entryCount);
        for (uint8_t kind : {KindSetupBlack, KindSetupWhite}) {
            std::wstring stones = kind == KindSetupBlack ? L"AB" : L"AW";
            for (int i = 0; i < leading; ++i) {
                const KifuEntry& e = main.At(i);
                if (e.kind != kind) continue;
                std::wstring point;
                if (AppendSgfPoint(point, e.x, e.y) && e.x != PassPoint) stones += L"[" + point + L"]";
            }
            if (stones.size() > 2) out.WriteSgfText(stones + L"\r\n");
        }
        start = leading;
    }
    bool withComments = !(job.mailMode && job.omitComments);
    WriteSgfSequence(out, main, start, true, job.mailMode, withComments);
}

bool WriteSgfFile(const wchar_t* path, const SgfWriteJob& job, int encoding) {
    if (!job.mainSequence) return false;
    SgfOutput out(encoding);
    FormatSgfRecord(out, job);
    return out.Save(path);
}
