// The board's side of the record's shape: new branches and reference sequences from the pop-up
// menu, stones copied into a new branch, a reviewed line stored and merged as a branch, deleting
// a branch, numbering after every change, and the elapsed-time totals. The record itself is
// changed by core/record/branch_editing; here the path, the position, the record tree and the
// panel follow.
#include <cwchar>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/record/branch_editing.h"
#include "core/rules/replay.h"
#include "shell/board/igo_board.h"
#include "shell/tree/kifu_list.h"

namespace {

constexpr int StringDeleteBranchCaption = 11210, StringDeleteBranchQuestion = 11211;

// One entry of a line with the sequence that holds its comment.
struct LineEntry {
    const CKifuSequence* sequence;
    const KifuEntry* entry;
};

// True when the entries, the first with firstComment in place of its own (when given), fit in
// a new sequence.
bool FitInNewSequence(const std::vector<LineEntry>& line, const wchar_t* firstComment) {
    std::vector<int32_t> lengths;
    for (size_t i = 0; i < line.size(); ++i) {
        const KifuEntry& e = *line[i].entry;
        const wchar_t* text = i == 0 && firstComment ? firstComment
                              : e.textIndex >= 0      ? line[i].sequence->GetText(e.textIndex)
                                                      : nullptr;
        if (text) lengths.push_back(static_cast<int32_t>(std::wcslen(text)));
    }
    // An empty sequence made just for this check shows the room a new one has; it is disposed
    // before the return.
    CKifuSequence* empty = CreateSequence(1, 1, 1, nullptr);
    if (!empty) return false;
    const bool fits = EntriesFit(*empty, static_cast<int32_t>(line.size()), lengths.data(),
                                 static_cast<int32_t>(lengths.size()));
    DisposeSequence(empty);
    return fits;
}

}  // namespace

int CIgoBoard::NumberBranches(CKifuSequence* sequence) {
    if (!sequence) return 0;
    const int marks = ::NumberBranches(*sequence, recordChangeCount);
    // markCount is kept for the sequence at depth 0, so numbering a deeper one returns its count
    // without touching the panel.
    if (sequence->depth == 0) {
        markCount = marks;
        UpdatePanelChecks();
    }
    return marks;
}

void CIgoBoard::ApplyAnswerTags(CKifuSequence* sequence, KifuEntry* link) {
    if (sequence) ::ApplyAnswerTags(*sequence, link);
}

const wchar_t* CIgoBoard::FindTaggedComment() {
    CKifuSequence* inner = GetPathSequence(pathDepth);
    return inner ? ::FindTaggedComment(*inner) : nullptr;
}

void CIgoBoard::ShowElapsedTime(CKifuSequence* sequence) {
    if (!sequence) return;
    int32_t white = 0, black = 0;
    SumElapsedTimes(*sequence, white, black);
    const std::wstring text = ElapsedTimeText(white, black);
    if (!text.empty()) SetStatusText(L"%s", text.c_str());
}

// Mode 0 plays from the shown move, other modes from the last number of the sequence at the
// current path depth. The add flags and the cleared status text take effect even when the checks
// below end the command early.
void CIgoBoard::CreateBranchAtClick(int mode) {
    ClearStatusText();
    addFromClick = mode == 0 ? 1 : 0;
    addAfterLast = mode == 1 ? 1 : 0;
    if (contextMenuSource != 1) return;
    if (replayRunning) return StopAnimation();
    const POINT point = contextPoint;
    if (!OnBoard(point.x, point.y)) return;
    const PointCell& cell = Cell(point.x, point.y);
    if (IsPlayedStone(cell.stone)) return SelectCurrentEntry(point.x, point.y, cell.moveNumber);
    // With 57 as last number and move 20 shown, a non-zero mode sets shownMove to 57 for PlayMove;
    // if the move is refused, 20 is put back.
    const int before = shownMove;
    if (mode != 0)
        if (CKifuSequence* inner = GetPathSequence(pathDepth)) shownMove = inner->LastNumber();
    if (!PlayMove(point.x, point.y)) shownMove = before;
}

// Copies the moves from a chosen number to the end of the line into a new child sequence, leaving
// the original moves in place. Room is checked before AddSequenceAfter, so a line that does not
// fit leaves no half-filled child.
void CIgoBoard::CopyStonesToNewBranch() {
    ClearStatusText();
    CKifuSequence* inner = GetPathSequence(pathDepth);
    if (!inner) return;
    const int last = inner->LastNumber();
    int first = 0;
    if (contextMenuSource == 0) {
        // The shown move wins; without one the selected move counts, but not the last: with last
        // at 40, 39 is accepted and 40 is not.
        if (shownMove > 0) first = shownMove;
        else if (selectedMove >= 1 && selectedMove <= last - 1) first = selectedMove;
        else return;
    } else if (contextMenuSource == 1) {
        if (!OnBoard(contextPoint.x, contextPoint.y) || !IsPlayedStone(Cell(contextPoint.x, contextPoint.y).stone))
            return;
        first = shownMove;
    } else {
        return;
    }
    // Move 1 is refused, as a branch from it would have to hang after move 0; a negative slot
    // means that the sequence can take no further child.
    if (first < 2 || inner->FreeChildSlot() < 0) return;

    // Stones copied away from the line may become either kind of sequence.
    addFromClick = 1;
    addAfterLast = 0;
    AddSequenceChoice choice = ChooseAddSequence();
    if (choice.kind < SequenceBranch || choice.kind > 3) return;
    const bool reference = choice.kind == SequenceReference;
    // For first = 20 a reference hangs after move 20 and a branch after move 19; both begin with
    // their copy of move 20.
    const int after = reference ? first : first - 1;
    if (!GetEntryOnPath(after)) return;
    // GetEntryOnPath leaves in currentSequence the sequence that holds the entry found. It must be
    // saved here, because the loop below looks up further entries and may move it on.
    CKifuSequence* holder = currentSequence;

    // The line to copy, checked for room before anything changes.
    std::vector<LineEntry> line;
    for (int m = first; m <= last; ++m)
        if (const KifuEntry* e = GetEntryOnPath(m)) line.push_back({currentSequence, e});
    if (line.empty()) return;
    const wchar_t* typed = choice.comment.empty() ? nullptr : choice.comment.c_str();
    if (!FitInNewSequence(line, typed)) return;

    CKifuSequence* child = AddSequenceAfter(
        *holder, {after, first, reference ? SequenceReference : SequenceBranch, choice.answerKind, handicapCount});
    if (!child) return;
    for (size_t i = 0; i < line.size(); ++i) {
        KifuEntry* stored = AppendEntryCopy(*child, *line[i].sequence, *line[i].entry, i == 0 ? typed : nullptr);
        if (!stored) break;
        ++recordChangeCount;
        if (i == 0) {
            AddBranchToList(stored, child, child->parent->FindLinkBySlot(child->slotInParent));
            NumberBranches(mainSequence);
            ApplyAnswerTags(mainSequence, nullptr);
        } else {
            SelectListEntry(child, stored);
        }
    }
    UpdatePanelChecks();
}

// Runs in two stages. On a review board line is ignored: the shown path is copied into a temporary
// sequence and passed to the main board's own ApplyReviewAsBranch. On the main board the part of
// line that departs from the main line becomes a branch, which MergeSequence then folds into an
// existing line where it can.
void CIgoBoard::ApplyReviewAsBranch(CKifuSequence* line) {
    if (!isMainBoard) {
        // The review board hands its shown line to the main board as a sequence of its own.
        CIgoBoard* main = BoardFromWindow(MainWindow);
        // Without the second test a board that finds itself here would call itself without end.
        if (!main || main == this) return;
        CKifuSequence* copy = CreateSequence(0, 0, 1, nullptr);
        if (!copy) return;
        copy->handicapCount = handicapCount;
        copy->displayOffset = handicapCount > 1 ? -1 : 0;
        for (int n = 1;; ++n) {
            KifuEntry* e = GetEntryOnPath(n);
            if (!e) break;
            KifuEntry plain = *e;
            // The copy has no child sequences, so flags that announce links would point at
            // nothing.
            plain.linkFlags = 0;
            if (!AppendEntryCopy(*copy, *currentSequence, plain)) break;
        }
        main->ApplyReviewAsBranch(copy);
        DisposeSequence(copy);
        UpdatePanelChecks();
        return;
    }
    if (!line || !mainSequence || gameProtected) return;
    SetPathToSequence(mainSequence);
    CKifuSequence& main = *mainSequence;
    // n becomes the first number at which the lines differ or one of them ends. If moves 1 to 30
    // agree and 31 differs, n is 31 and the branch hangs after move 30.
    int n = 1;
    for (;; ++n) {
        const int pm = main.PositionOfNumber(n), pl = line->PositionOfNumber(n);
        if (pm < 0 || pl < 0) break;
        const KifuEntry &a = main.At(pm), &b = line->At(pl);
        if (a.x != b.x || a.y != b.y) break;
    }
    // Moves 1 and 2 at least must agree, and line must still have a move n; a line that adds
    // nothing to the main line is dropped.
    if (n <= 2 || line->PositionOfNumber(n) < 0) return;

    std::vector<LineEntry> entries;
    for (int m = n;; ++m) {
        const int p = line->PositionOfNumber(m);
        if (p < 0) break;
        entries.push_back({line, &line->At(p)});
    }
    if (!FitInNewSequence(entries, nullptr)) return;
    CKifuSequence* child = AddSequenceAfter(main, {n - 1, n, SequenceBranch, AnswerNone, line->handicapCount});
    if (!child) return;
    for (size_t i = 0; i < entries.size(); ++i) {
        KifuEntry* stored = AppendEntryCopy(*child, *line, *entries[i].entry);
        if (!stored) break;
        if (i == 0) AddBranchToList(stored, child, main.FindLinkBySlot(child->slotInParent));
        else SelectListEntry(child, stored);
    }
    // The merge may delete child, so child must not be used after this call; result names the
    // entry to show.
    KifuEntry* result = MergeSequence(child);
    NumberBranches(mainSequence);
    if (kifuList) kifuList->RenumberItems(mainSequence);
    if (result) {
        SelectEntry(result, false);
        RebuildPosition(*this);
    }
    ++recordChangeCount;
    UpdatePanelChecks();
}

void CIgoBoard::DeleteBranchCommand() {
    if (pathDepth <= 0) return;
    CKifuSequence* branch = GetPathSequence(pathDepth);
    if (!branch || !GetPathEntry(branch->firstMove)) return;
    if (AskYesNo(LoadStringObject(StringDeleteBranchCaption).c_str(), L"%s",
                 LoadStringShared(StringDeleteBranchQuestion)))
        DeleteBranch(branch);
}

// Removes a branch and returns the board to its parent. The parent and the link entry are looked
// up first, while branch still exists; a sequence without a parent is left alone.
void CIgoBoard::DeleteBranch(CKifuSequence* branch) {
    CKifuSequence* parent = branch ? branch->parent : nullptr;
    KifuEntry* link = parent ? parent->FindLinkBySlot(branch->slotInParent) : nullptr;
    if (!link) return;
    RemoveListEntry(link);
    // The selection moves to the parent, so that nothing goes on naming a deleted sequence.
    selectedSequence = parent;
    selectedNode = kifuList ? kifuList->NodeOf(parent) : 0;
    if (selectedNode < 0) selectedNode = 0;
    selectedKind = -1;
    selectedEntryIndex = -1;
    int32_t at = 0;
    RemoveBranch(*branch, &at);
    // RemoveBranch supplies the move to show on the parent; if the parent has no entry of that
    // number, the selection stays at -1.
    shownMove = at;
    if (kifuList && parent->changeCount > 0) kifuList->RenumberItems(parent);
    SetPathToSequence(parent);
    NumberBranches(mainSequence);
    if (KifuEntry* shown = parent->FindByNumber(shownMove)) {
        SelectEntry(shown, true);
        selectedEntryIndex = shown->position;
        selectedKind = shown->kind;
    }
    ++recordChangeCount;
    RebuildPosition(*this);
    SetupPosition(pathDepth > 0);
    Render();
    ShowTurn(parent->LastNumber() + 1);
    UpdatePanelChecks();
}

// Compares branch with the lines already in the record to avoid keeping the same moves twice. The
// result is the entry to show: the last move copied over, the link of the existing line, or the
// branch's own link when it stays. It is null when PlanMerge found no candidates.
KifuEntry* CIgoBoard::MergeSequence(CKifuSequence* branch) {
    if (!branch || !mainSequence || !branch->parent) return nullptr;
    const MergePlan plan = PlanMerge(*mainSequence, *branch);
    if (!plan.candidates) return nullptr;
    KifuEntry* ownLink = branch->parent->FindLinkBySlot(branch->slotInParent);
    switch (plan.kind) {
    case MatchLonger: {
        CKifuSequence& deepest = *plan.deepest;
        // The moves the existing line lacks, all or none.
        std::vector<LineEntry> tail;
        std::vector<int32_t> lengths;
        for (int32_t p = 0; p < branch->entryCount; ++p) {
            const KifuEntry& e = branch->At(p);
            // With the existing line ending at 40 and a branch holding 31 to 45, moves 41 to 45 go
            // into tail.
            if (e.moveNumber <= deepest.LastNumber()) continue;
            tail.push_back({branch, &e});
            if (e.textIndex >= 0) lengths.push_back(branch->TextLength(e.textIndex));
        }
        if (tail.empty() ||
            !EntriesFit(deepest, static_cast<int32_t>(tail.size()), lengths.data(), static_cast<int32_t>(lengths.size())))
            return ownLink;
        KifuEntry* last = nullptr;
        for (const LineEntry& e : tail) {
            KifuEntry* stored = AppendEntryCopy(deepest, *branch, *e.entry);
            if (!stored) break;
            last = stored;
            SelectListEntry(&deepest, stored);
            ++recordChangeCount;
        }
        // A branch whose moves did not move over stays.
        if (!last) return ownLink;
        // tail points into branch, so the branch may be deleted once the copying is done, not
        // earlier.
        DeleteBranch(branch);
        return last;
    }
    // The line is there already, whole or longer: the copy goes and the existing line is shown.
    case MatchSame:
    case MatchPrefix: {
        DeleteBranch(branch);
        CKifuSequence* deepest = plan.deepest;
        // A line without a parent has no link, so null is returned for it; DeleteBranch has
        // already updated the board by then.
        return deepest && deepest->parent ? deepest->parent->FindLinkBySlot(deepest->slotInParent) : nullptr;
    }
    default:
        return ownLink;
    }
}
