// The board's side of the record tree: making it, listing the record again after a load or an
// edit, the view switches, and the small updates while the user plays.
#include "core/common/coordinate_labels.h"
#include "core/common/numbers.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/tree/kifu_list.h"

namespace {

// Upper limit for the whole list of moves on occupied points, including its closing line break.
constexpr size_t SamePointListChars = 2000;

// The modes in which elapsed times may appear in rows; the user's setting must be on as well.
bool ShowsTimes(int32_t mode) {
    return mode == ModeMail || mode == ModeMailFinished || mode == ModePlay || mode == ModePlayFinished;
}

// Sets the quiet flag for the lifetime of the object (restoring what it was).
class QuietList {
public:
    // Objects may be nested, since each puts back the value it found. Passing 0 lifts an outer
    // quiet state for its lifetime, which SelectEntry uses.
    explicit QuietList(uint8_t quiet) : saved_(KifuListQuiet) { KifuListQuiet = quiet; }
    ~QuietList() { KifuListQuiet = saved_; }
    QuietList(const QuietList&) = delete;
    QuietList& operator=(const QuietList&) = delete;

private:
    uint8_t saved_;
};

}  // namespace

void CIgoBoard::CreateKifuList() {
    if (!ownSidePanel) return;
    if (!kifuList) {
        kifuList = std::make_unique<CKifuList>(ownSidePanel, this);
        // Registered before InitTree puts KifuTreeProc in front, so that FindKifuList can already
        // find the list when the first messages arrive. Later calls skip this and only run
        // InitTree.
        RegisterKifuListTree(kifuList.get(), GetDlgItem(ownSidePanel, IDC_RECORD_TREE));
    }
    kifuList->InitTree();
}

void CIgoBoard::ClearKifuListItems() {
    if (kifuList) {
        // Deleting the selected row makes the control report a selection change, which must not
        // move the board.
        QuietList quiet(1);
        kifuList->DeleteAllRows();
        kifuList->nodes.clear();
    }
    // DeleteAllRows leaves the entries' ids alone, so they are cleared here; otherwise they would
    // name rows that are gone.
    if (mainSequence) mainSequence->ClearTreeItems();
}

// Leaves the tree empty; nothing is listed again until UpdateKifuList runs. The mark view box is
// left as it is while panelChecks is set.
void CIgoBoard::ResetRecordViews() {
    branchView = markView = 0;
    if (ownSidePanel) {
        CheckDlgButton(ownSidePanel, IDC_BRANCH_VIEW, BST_UNCHECKED);
        if (!panelChecks) CheckDlgButton(ownSidePanel, IDC_MARK_VIEW, BST_UNCHECKED);
    }
    selectedSequence = nullptr;
    selectedMove = selectedNode = 0;
    ClearKifuListItems();
    if (kifuList) kifuList->branchView = kifuList->markView = 0;
}

void CIgoBoard::SetBranchView(bool on) {
    branchView = on ? 1 : 0;
    if (!kifuList) return;
    kifuList->branchView = branchView;
    // UpdateKifuList returns early without a main sequence, so clearing first makes sure no rows
    // of the other view remain.
    ClearKifuListItems();
    UpdateKifuList();
}

void CIgoBoard::SetMarkView(bool on) {
    markView = on ? 1 : 0;
    if (!kifuList) return;
    kifuList->markView = markView;
    ClearKifuListItems();
    UpdateKifuList();
}

void CIgoBoard::UpdateKifuList() {
    if (!kifuList || !mainSequence) return;
    // Only tag bits above the low four count: 0x0F gives false, 0x10 true. In ModeProblems such a
    // record stays unlisted unless recordListShown or problemEditing is set.
    const bool problemLevel = gameEntry && (gameEntry->tag >> 4) != 0;
    if (functionMode == ModeProblems && problemLevel && !recordListShown && !problemEditing) {
        ClearKifuListItems();
        return;
    }
    kifuList->branchView = branchView;
    kifuList->markView = markView;
    kifuList->Rebuild(Settings.showElapsedTimeInList && ShowsTimes(functionMode));
    if (markView) {
        kifuList->ExpandMarkedBranches(mainSequence);
        selectedMove = 0;
        selectedNode = 0;
        // With -1 the lookup on the path is skipped further down, and the last entry of the main
        // sequence is selected.
        shownMove = -1;
    }
    if (bookPlay) {
        selectedMove = 0;
        selectedNode = 0;
    } else {
        // A selected link row is mapped onto the new node table.
        if (selectedMove < 0 && selectedNode > 0) {
            const auto& nodes = kifuList->nodes;
            selectedSequence = selectedNode < static_cast<int>(nodes.size()) ? nodes[selectedNode].sequence : nullptr;
            if (selectedSequence) selectedMove = selectedSequence->LastNumber();
            else selectedNode = 0;
        }
        // The end of the line stays the end of the line, so that the next move is appended.
        if (selectedMove > 0 && !traceMode) shownMove = selectedMove >= lastMoveOfLine ? -1 : selectedMove;
    }
    ShowEntryComment(nullptr);
    KifuEntry* shown = shownMove > 0 ? GetEntryOnPath(shownMove) : nullptr;
    if (!shown) shown = mainSequence->FindByNumber(mainSequence->LastNumber());
    SelectEntry(shown, true);
    if (overlapCount <= 0) return;
    // The moves played on occupied points while the diagram display is on.
    std::wstring list = L"\r\n＝＝＝＝＝＝＝＝＝＝\r\n";
    // Number at which the deepest sequence of the path starts, used to count from the branch. With
    // first 31, move 35 is shown as 35 - 31 + 1 = 5 when the main displayOffset is 0.
    const int first = GetPathSequence(pathDepth) ? GetPathSequence(pathDepth)->firstMove : 1;
    for (int i = 0; i < overlapCount && i < MaxOverlaps; ++i) {
        const OverlapRow& row = overlapList[i];
        int number = row.moveNumber;
        if (row.moveNumber >= first && branchNumbering && (first <= 0 || branchFromOne))
            number = row.moveNumber - first + 1 - mainSequence->displayOffset;
        wchar_t digits[8] = {};
        FormatFullWidthNumber(number < 0 ? 0 : number, digits);
        const wchar_t* column = GetColumnLabel(row.x);
        const wchar_t* line = GetRowLabel(row.y);
        std::wstring text = (row.moveNumber % 2 ? L"黒" : L"白") + std::wstring(digits) + L"　" +
                            (column ? column : L"") + L"、" + (line ? line : L"") + L"\r\n";
        // The 2 keeps room for the line break added after the loop, so the text stays within the
        // limit; rows that no longer fit are dropped whole.
        if (list.size() + text.size() + 2 > SamePointListChars) break;
        list += text;
    }
    list += L"\r\n";
    if (functionMode == ModeBook) SetTextPaneText(1, 0);
    else SetCommentText(sidePanel, L"", list.c_str());
}

// showComment also decides who reacts: true selects the row quietly and shows the comment here,
// false clears the quiet flag so that the selection change is acted on. An entry without a row
// still updates selectedMove, while a link leaves it unchanged.
void CIgoBoard::SelectEntry(KifuEntry* entry, bool showComment) {
    if (!entry) return;
    if (kifuList) {
        QuietList quiet(showComment ? 1 : 0);
        if (HTREEITEM item = kifuList->Handle(entry->treeItem)) {
            kifuList->selectedByStone = 0;
            TreeView_SelectItem(kifuList->tree, item);
        }
    }
    if (entry->kind != KindLink) selectedMove = entry->moveNumber;
    if (showComment && !bookPlaybackOn) ShowEntryComment(entry);
}

void CIgoBoard::SelectListEntry(CKifuSequence* sequence, KifuEntry* entry) {
    if (!entry) return;
    if (kifuList) {
        // The first shown move of the main sequence (stored number 2 with an offset of -1, for
        // example) lists the whole record again; later entries just add their row. Both set
        // treeItem, so the handle is fetched only afterwards.
        if (sequence == mainSequence && entry->moveNumber + displayOffset == 1)
            kifuList->Rebuild(Settings.showElapsedTimeInList && ShowsTimes(functionMode));
        else
            kifuList->AddEntryItem(sequence, entry);
        QuietList quiet(1);
        if (HTREEITEM item = kifuList->Handle(entry->treeItem)) {
            kifuList->selectedByStone = 0;
            TreeView_SelectItem(kifuList->tree, item);
        }
    }
    selectedMove = entry->moveNumber;
    ShowEntryComment(entry);
}

void CIgoBoard::AddBranchToList(KifuEntry* firstEntry, CKifuSequence* sequence, KifuEntry* link) {
    if (!kifuList || !link) return;
    QuietList quiet(1);
    // The link entry moved the entries after it.
    if (sequence && sequence->parent) kifuList->RenumberItems(sequence->parent);
    selectedNode = kifuList->AddBranchNode(sequence, firstEntry, link);
    // A negative node falls back to 0, the main sequence.
    if (selectedNode < 0) selectedNode = 0;
    if (firstEntry) {
        kifuList->SelectRow(firstEntry->treeItem);
        selectedMove = firstEntry->moveNumber;
        ShowEntryComment(firstEntry);
    } else {
        kifuList->selectedByStone = 0;
        kifuList->SelectRow(link->treeItem);
        selectedMove = link->moveNumber;
    }
}

// Takes the row id from the entry, so it must be called while the entry still exists. Quiet,
// because removing the selected row makes the control select another.
void CIgoBoard::RemoveListEntry(KifuEntry* entry) {
    if (!kifuList) return;
    QuietList quiet(1);
    kifuList->DeleteEntryItem(entry);
}

void CIgoBoard::RefreshListEntry(int moveNumber) {
    KifuEntry* entry = GetEntryOnPath(moveNumber);
    if (!entry) return;
    if (kifuList) kifuList->RefreshEntryItem(entry);
    // The comment is shown again even when the board has no tree.
    ShowEntryComment(entry);
}
