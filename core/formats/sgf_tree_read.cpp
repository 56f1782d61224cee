#include "core/formats/sgf_tree_read.h"

#include <vector>

#include "core/formats/sgf_game_entry.h"
#include "core/formats/sgf_lexer.h"

namespace {

constexpr size_t MaxFrames = 512;
// Properties of one node kept at most; a node needs a few hundred even when it sets up a
// whole board with marks.
constexpr size_t MaxNodeItems = 4096;
// The pool slack of a comment (pools grow by doubling) and the first index rows.
constexpr size_t CommentOverheadBytes = 2;

// A level of the standard nesting: the sequence its nodes go into, the move number where it
// began, its "(" depth, and whether its "(" made a branch.
struct VariationFrame {
    CKifuSequence* sequence;
    int moveNumber;
    int depth;
    bool branch;
};

// One property of the node being read, kept until the node ends.
struct NodeItem {
    SgfToken token;
    uint8_t x, y;
    wchar_t label;
    size_t textStart, textLength;  // comments, in nodeTexts_
};

bool IsMark(SgfToken t) { return t == SgfCR || t == SgfSQ || t == SgfTR || t == SgfMA || t == SgfLB; }

bool IsMoveOrPass(uint8_t kind) { return kind == KindPass || IsStoneMove(kind); }

// True when the sequence holds a move or pass numbered n (n < 0: any number).
bool HasMoveNumbered(const CKifuSequence& sequence, int n) {
    for (int p = 0; p < sequence.entryCount; ++p) {
        const KifuEntry& e = sequence.At(p);
        if (IsMoveOrPass(e.kind) && (n < 0 || e.moveNumber == n)) return true;
    }
    return false;
}


class SgfTreeReader {
public:
    SgfTreeReader(std::wstring_view text, KifuPath& board, GameEntry& entry, SgfBoardAccess* members, bool external,
                  SgfTreeReadResult& result)
        : reader_(text), board_(board), entry_(entry), members_(members), external_(external), result_(result),
          current_(board.mainSequence) {}

    void Run();

private:
    void TakeToken(SgfToken token);
    void NoteNodeItem(SgfToken token);
    void FlushNode();
    KifuEntry* Append(KifuEntry& e);
    void AddSetupStone(const NodeItem& item);
    KifuEntry* AddMove(const NodeItem& item);
    KifuEntry* AddMark(const NodeItem& item);
    void AttachComment(KifuEntry* target, std::wstring_view text);
    void MakeReference(CKifuSequence* child);
    void OpenStandard();
    void CloseStandard();
    void OpenOlder();
    void CloseOlder();
    CKifuSequence* NewBranch(int branchPoint, int linkType, bool insert);
    void MakeCurrent(CKifuSequence* sequence);
    bool WithinBudget();

    SgfReader reader_;
    KifuPath& board_;
    GameEntry& entry_;
    SgfBoardAccess* members_;
    bool external_;
    SgfTreeReadResult& result_;
    SgfGameInfo info_;

    CKifuSequence* current_;
    int nesting_ = 0;
    bool ff4_ = false;
    bool olderForm_ = false;
    bool zeroHandicap_ = false;           // HA[0]: black stones before the moves are set-up stones
    int nodesStarted_ = 0;                // ";" seen: the root node is node 1 at nesting 1
    bool firstMoveTest_ = false;          // older form: the new branch's first move decides its kind
    std::vector<VariationFrame> frames_;  // standard form
    std::vector<uint8_t> pushedAt_;       // older form: the "(" at each depth put a sequence on the path
    CKifuSequence* newBranch_ = nullptr;  // a branch whose first node has not ended yet
    std::vector<NodeItem> node_;
    std::wstring nodeTexts_;
};

void SgfTreeReader::Run() {
    for (SgfToken t = reader_.NextSgfToken(); t > 0; t = reader_.NextSgfToken()) {
        TakeToken(t);
        if (result_.cutAtLimit || (t == SgfClose && nesting_ == 0)) break;
    }
    if (!result_.cutAtLimit) FlushNode();
    // Back to the main line: the path the older form built is not kept.
    while (board_.pathDepth > 0) board_.PopPathSequence();
}

// False (the read then stops, with what was built kept) once the record has passed a limit.
bool SgfTreeReader::WithinBudget() {
    if (result_.sequences > MaxReadSequences || result_.bytes > MaxReadBytes) result_.cutAtLimit = true;
    return !result_.cutAtLimit;
}

void SgfTreeReader::TakeToken(SgfToken token) {
    switch (token) {
    case SgfOpen:
        FlushNode();
        if (WithinBudget()) olderForm_ ? OpenOlder() : OpenStandard();
        return;
    case SgfClose:
        FlushNode();
        olderForm_ ? CloseOlder() : CloseStandard();
        return;
    case SgfNode:
        FlushNode();
        ++nodesStarted_;
        WithinBudget();
        return;
    case SgfGM:
        return;
    case SgfFF:
        if (reader_.Number() == 4) ff4_ = true;
        return;
    default:
        break;
    }
    if (token == SgfHA && reader_.Number() == 0) zeroHandicap_ = true;
    if (TakeSgfGameInfo(reader_, token, info_, result_.pool)) {
        ApplySgfGameInfoToken(token, info_, entry_, members_, external_);
        // The nesting form is the root node's to decide: a later AP cannot switch a tree already
        // opened in the standard form.
        bool root = nodesStarted_ == 1 && nesting_ == 1;
        if (token == SgfAP && root && reader_.Value().starts_with(SgfProgramPrefix)) {
            if (!ff4_) olderForm_ = true;
            if (entry_.flags & GameStartsWithPass) {
                current_->keepOneMore = 1;
                current_->displayOffset = -1;
            }
        }
        return;
    }
    NoteNodeItem(token);
}

void SgfTreeReader::NoteNodeItem(SgfToken token) {
    NodeItem item{token, 0, 0, 0, 0, 0};
    if (token == SgfB || token == SgfW) {
        item.x = reader_.IsPass() ? PassPoint : static_cast<uint8_t>(reader_.Column());
        item.y = reader_.IsPass() ? PassPoint : static_cast<uint8_t>(reader_.Row());
    } else if (token == SgfAB || token == SgfAW || IsMark(token)) {
        item.x = static_cast<uint8_t>(reader_.Column());
        item.y = static_cast<uint8_t>(reader_.Row());
        if (token == SgfLB) item.label = reader_.Value().empty() ? L'\0' : reader_.Value()[0];
    } else if (token == SgfC) {
        // A NUL cannot be kept in a stored text (its files hold texts NUL-terminated).
        std::wstring text = reader_.CommentText();
        std::erase(text, L'\0');
        item.textStart = nodeTexts_.size();
        item.textLength = text.size();
        nodeTexts_ += text;
    } else if (token != SgfRF) {
        return;
    }
    if (node_.size() < MaxNodeItems) node_.push_back(item);
}

void SgfTreeReader::FlushNode() {
    if (node_.empty()) return;
    bool reference = false;
    for (const NodeItem& item : node_)
        if (item.token == SgfAB || item.token == SgfAW) AddSetupStone(item);
    KifuEntry* target = nullptr;
    for (const NodeItem& item : node_)
        if (item.token == SgfB || item.token == SgfW)
            if (KifuEntry* e = AddMove(item)) target = e;
    KifuEntry* lastMark = nullptr;
    for (const NodeItem& item : node_) {
        if (IsMark(item.token)) {
            if (KifuEntry* e = AddMark(item)) lastMark = e;
        } else if (item.token == SgfRF) {
            reference = true;
        }
    }
    if (!target) target = lastMark;
    for (const NodeItem& item : node_) {
        if (item.token != SgfC) continue;
        AttachComment(target, std::wstring_view(nodeTexts_).substr(item.textStart, item.textLength));
        target = nullptr;  // a node's further comments are kept as comment-only marks
    }
    if (newBranch_ && reference && newBranch_ == current_) MakeReference(newBranch_);
    newBranch_ = nullptr;
    node_.clear();
    nodeTexts_.clear();
}

// Appends to the current line. The comments, marks and stones that come before a branch's first
// move are numbered with its branch point, but its first move stays its first move.
KifuEntry* SgfTreeReader::Append(KifuEntry& e) {
    CKifuSequence& line = *current_;
    if (!line.parent || HasMoveNumbered(line, -1)) return line.AppendEntry(e);
    const int32_t first = line.firstMove;
    const int32_t last = line.lastMove;
    const bool move = IsMoveOrPass(e.kind);
    if (move && line.entryCount > 0) line.lastMove = e.moveNumber - 1;
    KifuEntry* stored = line.AppendEntry(e);
    line.firstMove = stored && move ? stored->moveNumber : first;
    if (!stored) line.lastMove = last;
    return stored;
}

void SgfTreeReader::AddSetupStone(const NodeItem& item) {
    bool black = item.token == SgfAB;
    int& last = board_.lastMoveOfLine;
    // Only the main line has stones before its moves; a branch's stones come after its point.
    bool beforeMoves = last <= 1 && current_ == board_.mainSequence;
    bool setupFlags = (entry_.flags & 0x08) || (entry_.flags & 0x10) || zeroHandicap_;
    if (beforeMoves && setupFlags) {
        KifuEntry e = MakeKifuEntry(black ? KindSetupBlack : KindSetupWhite, 0, item.x, item.y);
        // Leading set-up stones stay in front of a comment or mark read before them (a root
        // comment in a node of its own): the line's start is its stones.
        bool inFront = current_->entryCount > current_->leadingSetupCount;
        if (inFront ? current_->InsertEntry(0, e, false) : Append(e)) {
            ++current_->leadingSetupCount;
            result_.bytes += sizeof(KifuEntry);
        }
        last = 0;
    } else if (black && beforeMoves) {
        // A stone given before the moves without setup flags is a handicap stone; a board has
        // no more points than MaxHandicap, so further ones can only repeat a point.
        if (board_.handicapCount >= MaxHandicap) return;
        KifuEntry e = MakeKifuEntry(KindBlack, 1, item.x, item.y);
        if (Append(e)) {
            ++board_.handicapCount;
            result_.bytes += sizeof(KifuEntry);
        }
        last = 1;
    } else {
        KifuEntry e = MakeKifuEntry(black ? KindSetupBlack : KindSetupWhite, last, item.x, item.y);
        if (Append(e)) result_.bytes += sizeof(KifuEntry);
    }
}

KifuEntry* SgfTreeReader::AddMove(const NodeItem& item) {
    bool black = item.token == SgfB;
    int& last = board_.lastMoveOfLine;
    // Stored records number moves up to MaxMoveNumber; the line ends there.
    if (last + 1 > MaxMoveNumber) return nullptr;
    if (olderForm_ && firstMoveTest_) {
        // The branch's first move has the colour of the line's move it branched at: it is
        // played instead of that move, so the branch is a reference sequence.
        if (black == (last % 2 == 1) && current_->parent && last >= 1) {
            --last;
            current_->sequenceType = SequenceReference;
            if (KifuEntry* link = current_->parent->FindLinkBySlot(current_->slotInParent))
                link->linkFlags = SequenceReference;
        }
        firstMoveTest_ = false;
    }
    if (black != ((last + 1) % 2 == 1)) {
        // Colour follows the move number: a move of the colour that has just played (White
        // first, two moves of one colour in a row) keeps its colour behind a pass of the other.
        if (last + 2 > MaxMoveNumber) return nullptr;
        KifuEntry pass = MakeKifuEntry(KindPass, last + 1, PassPoint, PassPoint);
        if (Append(pass)) {
            last = last + 1;
            result_.bytes += sizeof(KifuEntry);
        }
    }
    bool pass = item.x == PassPoint;
    KifuEntry e = MakeKifuEntry(pass ? KindPass : (black ? KindBlack : KindWhite), last + 1, item.x, item.y);
    KifuEntry* stored = Append(e);
    if (!stored) return nullptr;
    last = stored->moveNumber;
    ++board_.recordChangeCount;
    result_.bytes += sizeof(KifuEntry);
    return stored;
}

KifuEntry* SgfTreeReader::AddMark(const NodeItem& item) {
    KifuEntry e = MakeKifuEntry(KindMark, board_.lastMoveOfLine, item.x, item.y);
    switch (item.token) {
    case SgfCR: e.detail = MarkCircle; break;
    case SgfSQ: e.detail = MarkSquare; break;
    case SgfTR: e.detail = MarkTriangle; break;
    case SgfMA: e.detail = MarkCross; break;
    default: {
        wchar_t c = item.label;
        if (c >= L'a' && c <= L'z') {
            e.detail = MarkSmall;
            e.labelChar = static_cast<uint8_t>(c - L'a');
        } else if (c >= L'A' && c <= L'Z') {
            e.detail = MarkCapital;
            e.labelChar = static_cast<uint8_t>(c - L'A');
        } else if (c == L'+' || c == L'-') {
            e.detail = c == L'+' ? MarkLabelPlus : MarkLabelMinus;
            e.labelChar = static_cast<uint8_t>(c);
        } else {
            e.detail = MarkCommentOnly;
        }
    }
    }
    KifuEntry* stored = Append(e);
    if (stored) {
        ++board_.recordChangeCount;
        result_.bytes += sizeof(KifuEntry);
    }
    return stored;
}

void SgfTreeReader::AttachComment(KifuEntry* target, std::wstring_view text) {
    // The text is final (escapes resolved, line breaks real): stored as it is, so that a
    // backslash of another program's comment stays a backslash.
    result_.bytes += (text.size() + 1) * sizeof(wchar_t) * CommentOverheadBytes;
    if (target) {
        ReadElapsedPrefix(text, target->elapsed);
        if (!text.empty())
            target->textIndex = static_cast<int16_t>(current_->AddRawText(static_cast<int32_t>(text.size()), text.data()));
        return;
    }
    if (text.empty()) return;
    KifuEntry e = MakeKifuEntry(KindMark, board_.lastMoveOfLine, 0, 0);
    e.detail = MarkCommentOnly;
    e.textIndex = static_cast<int16_t>(current_->AddRawText(static_cast<int32_t>(text.size()), text.data()));
    if (e.textIndex >= 0) Append(e);
}

// The branch just read stands for the line's move of its first move number: its link moves
// behind that move and both become a reference sequence. Where the line has no such move the
// branch stays a branch.
void SgfTreeReader::MakeReference(CKifuSequence* child) {
    CKifuSequence* parent = child->parent;
    KifuEntry* link = parent ? parent->FindLinkBySlot(child->slotInParent) : nullptr;
    if (!link || !HasMoveNumbered(*parent, child->firstMove)) return;
    KifuEntry moved = *link;
    parent->RemoveEntry(link);
    moved.moveNumber = static_cast<int16_t>(child->firstMove);
    moved.linkFlags = SequenceReference;
    parent->InsertEntry(child->firstMove, moved, false);
    child->sequenceType = SequenceReference;
}

// A branch of the current sequence after move branchPoint: its link (inserted after the move's
// entries, or appended) and its child, made current. Null when no slot is free.
CKifuSequence* SgfTreeReader::NewBranch(int branchPoint, int linkType, bool insert) {
    // Stored records hold sequences down to depth MaxSequenceDepth.
    if (current_->depth + 1 > MaxSequenceDepth) return nullptr;
    if (result_.sequences >= MaxReadSequences) {
        result_.cutAtLimit = true;
        return nullptr;
    }
    int first = linkType == SequenceReference ? branchPoint : branchPoint + 1;
    if (first > MaxMoveNumber) return nullptr;
    int slot = current_->FreeChildSlot();
    if (slot < 0) return nullptr;
    KifuEntry link = MakeKifuEntry(KindLink, branchPoint, 0, 0);
    link.branchNumber = static_cast<uint8_t>(current_->NextBranchNumber() & 0xFF);
    link.linkFlags = static_cast<uint8_t>(linkType);
    CKifuSequence* child = current_->CreateChild(current_->depth + 1, first);
    if (!child) return nullptr;
    link.childSlot = static_cast<uint8_t>(child->slotInParent);
    if (!(insert ? current_->InsertEntry(branchPoint, link, false) : current_->AppendEntry(link))) {
        current_->DeleteChild(child);
        return nullptr;
    }
    child->handicapCount = board_.handicapCount;
    child->sequenceType = linkType;
    child->branchNumber = link.branchNumber;
    child->displayOffset = board_.handicapCount > 1 ? -1 : 0;
    current_ = child;
    ++result_.sequences;
    result_.bytes += sizeof(CKifuSequence) + sizeof(KifuEntry) * EntriesPerChunk + sizeof(TextIndexEntry) * IndexRowsPerChunk;
    return child;
}

void SgfTreeReader::MakeCurrent(CKifuSequence* sequence) {
    current_ = sequence;
    board_.lastMoveOfLine = sequence->LastNumber();
}

void SgfTreeReader::OpenStandard() {
    int d = ++nesting_;
    if (d > result_.deepestNesting) result_.deepestNesting = d;
    if (d < 2) return;
    if (frames_.empty()) frames_.push_back({board_.mainSequence, board_.lastMoveOfLine, d - 1, false});
    const VariationFrame top = frames_.back();
    if (d > top.depth) {
        // The first variation at a new level continues the line it stands in.
        if (frames_.size() < MaxFrames) frames_.push_back({top.sequence, board_.lastMoveOfLine, d, false});
        return;
    }
    // A further variation: a branch at the level's move. Without a free slot (or room for its
    // frame) the "(" is ignored and its nodes continue the line.
    if (frames_.size() >= MaxFrames) return;
    current_ = top.sequence;
    if (!NewBranch(top.moveNumber, SequenceBranch, true)) return;
    board_.lastMoveOfLine = top.moveNumber;
    frames_.push_back({current_, top.moveNumber, d, true});
    newBranch_ = current_;
}

void SgfTreeReader::CloseStandard() {
    if (nesting_ == 0) return;
    int closed = nesting_--;
    if (nesting_ == 0 || frames_.empty()) return;
    const VariationFrame top = frames_.back();
    if (!(closed < top.depth || top.branch)) return;
    while (!frames_.empty()) {
        frames_.pop_back();
        if (frames_.empty()) {
            MakeCurrent(board_.mainSequence);
            break;
        }
        const VariationFrame& f = frames_.back();
        MakeCurrent(f.sequence);
        if (!(closed < f.depth || f.branch)) break;
    }
}

void SgfTreeReader::OpenOlder() {
    int d = ++nesting_;
    if (d > result_.deepestNesting) result_.deepestNesting = d;
    if (pushedAt_.size() <= static_cast<size_t>(d)) pushedAt_.resize(static_cast<size_t>(d) + 1);
    pushedAt_[static_cast<size_t>(d)] = 0;
    // With the path full the "(" is ignored: its nodes read as part of the current line.
    if (d < 2 || board_.pathDepth >= MaxPathDepth) return;
    int point = board_.lastMoveOfLine;
    // A reference sequence replaces a move: before the first move there is none to replace.
    bool reference = (reader_.Value() == L"R" || reader_.Value() == L"r") && point >= 1;
    CKifuSequence* parent = current_;
    if (!NewBranch(point, reference ? SequenceReference : SequenceBranch, false)) return;
    if (board_.PushPathSequence(current_) < 0) {
        current_ = parent;  // cannot happen with the check above; keep the line whole anyway
        return;
    }
    pushedAt_[static_cast<size_t>(d)] = 1;
    if (reference) board_.lastMoveOfLine = point - 1;
    firstMoveTest_ = !reference;
}

void SgfTreeReader::CloseOlder() {
    if (nesting_ == 0) return;
    int closed = nesting_--;
    firstMoveTest_ = false;
    if (nesting_ == 0 || static_cast<size_t>(closed) >= pushedAt_.size() || !pushedAt_[static_cast<size_t>(closed)])
        return;
    board_.PopPathSequence();
    CKifuSequence* inner = board_.GetPathSequence(-1);
    MakeCurrent(inner ? inner : board_.mainSequence);
}

// The link bits of the moves of one sequence.
void SetMoveLinkBits(CKifuSequence& sequence) {
    KifuEntry* move = nullptr;
    for (int i = 0; i < sequence.entryCount; ++i) {
        KifuEntry& e = sequence.At(i);
        if (IsStoneMove(e.kind)) {
            e.linkFlags &= static_cast<uint8_t>(~LinkFlagsBranchMask);
            move = &e;
        } else if (e.kind == KindLink && move) {
            move->linkFlags |= static_cast<uint8_t>(e.linkFlags & LinkFlagsBranchMask);
        }
    }
}

void MergeInto(CKifuSequence& sequence, int& merged);

// The branches linked right after entry position p are merged in their own right.
void MergeLinksAfter(CKifuSequence& sequence, int p, int& merged) {
    for (int i = p + 1; i < sequence.entryCount; ++i) {
        const KifuEntry& e = sequence.At(i);
        if (e.kind == KindMark) continue;
        if (e.kind != KindLink) break;
        if (e.linkFlags == SequenceBranch)
            if (CKifuSequence* child = sequence.ChildOfLink(e)) MergeInto(*child, merged);
    }
}

void MergeInto(CKifuSequence& sequence, int& merged) {
    int n = sequence.firstMove;
    for (;;) {
        int last = sequence.LastNumber();
        for (int m = n; m < last; ++m) {
            KifuEntry* e = sequence.FindByNumber(m);
            if (e && e->linkFlags != 0) MergeLinksAfter(sequence, sequence.PositionOf(e), merged);
        }
        KifuEntry* move = sequence.LastMoveUpTo(last);
        if (!move || move->linkFlags != SequenceBranch) break;
        KifuEntry* link = sequence.FindLinkAfterMove(last);
        CKifuSequence* child = link ? sequence.ChildOfLink(*link) : nullptr;
        if (!child) break;
        sequence.RemoveEntry(link);
        move = sequence.LastMoveUpTo(last);
        if (move) move->linkFlags &= static_cast<uint8_t>(~LinkFlagsBranchMask);
        sequence.MergeFrom(*child);
        sequence.DeleteChild(child);
        SetMoveLinkBits(sequence);
        ++merged;
        n = last + 1;
    }
}

}  // namespace

void ReadSgfTree(std::wstring_view text, KifuPath& board, GameEntry& entry, SgfBoardAccess* members, bool external,
                 SgfTreeReadResult& result) {
    if (!board.mainSequence) return;
    SgfTreeReader(text, board, entry, members, external, result).Run();
}

void FinishReadSequence(CKifuSequence& sequence) {
    sequence.RebuildLabels();
    SetMoveLinkBits(sequence);
    for (int slot = 1; slot <= sequence.highestSlot && slot < ChildSlotCount; ++slot)
        if (CKifuSequence* child = sequence.ChildInSlot(slot)) FinishReadSequence(*child);
}

bool MergeContinuations(CKifuSequence* sequence) {
    if (!sequence) return false;
    int merged = 0;
    MergeInto(*sequence, merged);
    return merged > 0;
}
