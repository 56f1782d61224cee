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
// other is a variation of its own. Entries whose positions are in written (the root node's
// stones and comments) are passed over.
void WriteSequenceInto(SgfOutput& out, const CKifuSequence& sequence, int start, bool isRoot, bool mailMode,
                       bool withComments, const std::vector<bool>& written = {}) {
    if (!isRoot) out.WriteSgfText(L"(\r\n");
    std::vector<BranchPoint> points;
    LineState state;
    state.nodeOpen = isRoot;
    bool wroteNode = false;
    for (int i = start < 0 ? 0 : start; i < sequence.entryCount; ++i) {
        if (static_cast<size_t>(i) < written.size() && written[static_cast<size_t>(i)]) continue;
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
    WriteSequenceInto(out, main, 0, true, job.mailMode, withComments, root.written);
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
