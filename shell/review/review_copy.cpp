// The copy of the main board's game into the review board: the whole record cloned, the path
// rebuilt through the copied sequences in the same slots, the shown move, the selection and an
// entry of the review board's own.
#include "core/storage/settings_record.h"
#include "shell/board/go_story.h"
#include "shell/review/review_window.h"
#include "shell/tree/kifu_list.h"

namespace {

constexpr UINT CountCommand = 32842;

// The clone becomes the review board's main sequence, listed at the head of its roots.
void AdoptClone(CGoStory& review, CKifuSequence* clone) {
    clone->nextInList = review.sequenceList;
    review.sequenceList = clone;
    review.mainSequence = clone;
    review.pathDepth = 0;
    review.handicapCount = clone->handicapCount;
    review.displayOffset = clone->displayOffset;
    review.lastMoveOfLine = clone->LastNumber();
}

// The review board's own copy of the source's entry of gameId (its own name, no note).
void CopyEntry(CGoStory& review, CIgoBoard& source, int32_t gameId) {
    review.gameEntry = nullptr;
    if (!ReviewRecord) return;
    const GameEntry* entry = source.GetGameEntry(gameId, false);
    ReviewRecord->hasEntryCopy = entry != nullptr;
    if (!entry) return;
    ReviewRecord->entryCopy = *entry;
    ReviewRecord->entryCopy.note.reset();
    review.gameEntry = &ReviewRecord->entryCopy;
}

// The source's path, followed through the copied sequences: at every depth the child in the
// same slot of the sequence reached so far.
void CopyPath(CGoStory& review, const CIgoBoard& source) {
    CKifuSequence* reached = review.mainSequence;
    for (int d = 1; d <= source.pathDepth && d < MaxPathDepth; ++d) {
        const CKifuSequence* shown = source.pathSequences[d - 1];
        if (!shown || shown->slotInParent <= 0 || shown->slotInParent >= ChildSlotCount) break;
        CKifuSequence* child = reached->childSlots[shown->slotInParent];
        if (!child || child == MissingChild) break;
        if (review.PushPathSequence(child) < 0) break;
        review.lastMoveOfLine = child->LastNumber();
        reached = child;
    }
}

// The entry of the copied selection: a move on the path, or the link entry of a selected
// branch row (selectedMove negative: its position in the parent of the row's sequence).
KifuEntry* SelectedEntry(CGoStory& review) {
    if (review.selectedMove >= 0) return review.GetEntryOnPath(review.selectedMove);
    if (!review.kifuList || review.selectedNode < 0 ||
        review.selectedNode >= static_cast<int>(review.kifuList->nodes.size()))
        return nullptr;
    CKifuSequence* sequence = review.kifuList->nodes[review.selectedNode].sequence;
    CKifuSequence* parent = sequence ? sequence->parent : nullptr;
    const int32_t position = -review.selectedMove;
    if (!parent || position >= parent->entryCount) return nullptr;
    return parent->EntryAt(position);
}

}  // namespace

void CopyGameToReviewBoard(CGoStory* review, int32_t mode, int32_t group, int32_t gameId, CIgoBoard* source) {
    if (!review || !source || !source->mainSequence) return;
    review->SetStatusNote(L"");
    if (review->currentGroup != group) {
        review->FreeGameList();
        review->gameEntry = nullptr;
        review->currentGameId = -1;
    }
    if (mode == ModeBook) review->CopyBookStateFrom(source);
    review->SwitchFunctionMode(mode);
    // The copy made at the last opening goes; the board's own first sequence stays.
    if (review->mainSequence && review->mainSequence != review->baseSequence) review->DeleteSequence(review->mainSequence);
    if (!review->mainSequence) {
        review->mainSequence = review->baseSequence;
        review->pathDepth = 0;
    }
    review->copiedGameId = -1;
    if (mode == ModeBook) {
        review->gameEntry = nullptr;
        review->currentGameId = -1;
        return;
    }
    CKifuSequence* clone = source->mainSequence->Clone(nullptr);
    if (!clone) return;
    AdoptClone(*review, clone);
    review->currentGroup = group;
    review->currentGameId = gameId;
    review->library().GroupTypesPresent(review->groupTypesPresent, review->canMoveToFinished);

    CopyEntry(*review, *source, gameId);
    CopyPath(*review, *source);
    // The source's move, compared with the end of the line the rebuilt path shows: compared
    // with the main line's end, a move inside a branch could be taken for the end of the line.
    int32_t shown = source->shownMove < 0 ? source->lastMoveOfLine : source->shownMove;
    if (shown == review->lastMoveOfLine) shown = -1;
    review->shownMove = shown;
    review->firstShownMove = -1;

    review->copiedGroup = group;
    review->copiedGameId = gameId;
    review->copiedLastMove = review->lastMoveOfLine;
    review->NumberBranches(review->mainSequence);
    review->ShowGameInfo(review->gameEntry);
    SetReviewTitle(review->gameEntry ? review->gameEntry->name.c_str() : nullptr);
    review->UpdateKifuList();
    review->ShowTurn(review->lastMoveOfLine + 1);
    review->selectedNode = source->selectedNode;
    review->selectedMove = source->selectedMove;
    review->ToggleBranchRows();
    if (KifuEntry* entry = SelectedEntry(*review)) review->SelectEntry(entry, true);
    review->SetBoardSize(source->is13x13 != 0);
    const CKifuSequence* innermost = review->GetPathSequence(-1);
    review->SetupPosition(innermost && innermost->depth > 0 && review->branchFromOne);
    review->Render();
    // Counting belongs to the position it was started on: the dispatcher of the review
    // window ends it.
    if (review->countingMode && review->ownerWindow) PostMessageW(review->ownerWindow, WM_COMMAND, CountCommand, 0);
    if (Settings.gameComboEnabled) review->library().FillGameCombo(*review);
}
