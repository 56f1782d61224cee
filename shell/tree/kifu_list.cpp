/*
 * Keeps a tree-view control in step with a board's game record, either by listing the whole record
 * anew or by changing single rows. A row is known by a 1-based id into handles_, which the record
 * entry keeps in treeItem; the control's item carries a packed parameter with the row's node
 * number and entry position, negative for the link row of a branch. The nodes table ties node
 * numbers to sequences, node 0 being handled as the main line and the others as branches. The
 * editing methods go from entry to id to control item and back through the parameter, so ids,
 * parameters and nodes must change together. A small registry leads from a tree's window handle
 * back to its list.
 */
#include "shell/tree/kifu_list.h"

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "resources/resource.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"

uint8_t KifuListQuiet = 0;

namespace {

// The saved procedure of a tree, kept on the window so that a tree whose list is gone still
// gets the standard behaviour.
constexpr wchar_t OldProcProperty[] = L"BanreiKifuTreeProc";

// A slot is free when list is null; the lookups go by that field, not by tree.
struct RegistrySlot {
    HWND tree;
    CKifuList* list;
};
RegistrySlot Registry[3] = {};

// The order matters: InitTree adds the icons in this sequence, so the place in the array is the
// image number that rows refer to.
const int IconIds[8] = {IDI_PANEL_BLACK, IDI_PANEL_WHITE, IDI_TREE_BRANCH, IDI_TREE_CIRCLE,
                        IDI_TREE_SQUARE, IDI_TREE_TRIANGLE, IDI_TREE_CROSS, IDI_TREE_LETTER};

// Gives 0 for a null item or when the control refuses the query. The narrowing to 32 bits loses
// nothing, since InsertRow and RenumberItems store 32-bit values.
uint32_t ItemParam(HWND tree, HTREEITEM item) {
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    if (!item || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return 0;
    return static_cast<uint32_t>(tv.lParam);
}

bool IsStateExpanded(HWND tree, HTREEITEM item) {
    return (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

}  // namespace

// Takes the first free slot. With all three in use the user gets a message and the list stays
// unregistered, so FindKifuList will not find it.
bool RegisterKifuListTree(CKifuList* list, HWND tree) {
    for (RegistrySlot& slot : Registry)
        if (!slot.list) {
            slot = {tree, list};
            return true;
        }
    ShowMessage(L"アプリエラー", L"%s", L"棋譜リストの表示でエラーを検出。");
    return false;
}

// Runs through every slot without stopping at the first match, so no slot can go on pointing to a
// list that is being destroyed.
void UnregisterKifuListTree(const CKifuList* list) {
    for (RegistrySlot& slot : Registry)
        if (slot.list == list) slot = {};
}

CKifuList* FindKifuList(HWND tree) {
    if (!tree) return nullptr;
    for (const RegistrySlot& slot : Registry)
        if (slot.tree == tree && slot.list) return slot.list;
    return nullptr;
}

CKifuList::CKifuList(HWND ownerPanel, CIgoBoard* ownerBoard) : panel(ownerPanel), board(ownerBoard) {}

// Unregisters first, so that the tree's handle no longer leads to this object. The old window
// procedure goes back only if the window still exists. The image list is freed here because a tree
// view does not destroy the list it was given.
CKifuList::~CKifuList() {
    UnregisterKifuListTree(this);
    if (tree && IsWindow(tree) && oldTreeProc) {
        SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldTreeProc));
        RemovePropW(tree, OldProcProperty);
    }
    if (images) ImageList_Destroy(images);
}

void CKifuList::InitTree() {
    tree = GetDlgItem(panel, IDC_RECORD_TREE);
    if (!tree) return;
    // Subclasses only once: a second pass would read KifuTreeProc back as the old procedure, and
    // calls forwarded to it would come round to itself.
    if (!oldTreeProc) {
        oldTreeProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KifuTreeProc)));
        SetPropW(tree, OldProcProperty, reinterpret_cast<HANDLE>(oldTreeProc));
    }
    // A repeated call replaces the image list, so the former one is released first.
    if (images) ImageList_Destroy(images);
    images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 8, 1);
    for (int id : IconIds) {
        HICON icon = static_cast<HICON>(LoadImageW(ProgramInstance, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
        ImageList_AddIcon(images, icon);
        // The image list holds its own copy of the picture, so the loaded icon can go at once.
        if (icon) DestroyIcon(icon);
    }
    TreeView_SetImageList(tree, images, TVSIL_NORMAL);
}

// --- Rows and their ids ---

HTREEITEM CKifuList::Handle(uint32_t row) const {
    // Id 1 is handles_[0]. Id 0, an id past the end and the id of a forgotten row all give null,
    // which callers take as "no row".
    return row > 0 && row <= handles_.size() ? handles_[row - 1] : nullptr;
}

uint32_t CKifuList::RowParam(uint32_t row) const { return ItemParam(tree, Handle(row)); }

// Linear search from the newest row back; 0 when the item is not in the table.
uint32_t CKifuList::RowFromHandle(HTREEITEM item) const {
    for (size_t i = handles_.size(); i-- > 0;)
        if (handles_[i] == item) return static_cast<uint32_t>(i + 1);
    return 0;
}

// Clears the slot instead of erasing it, so later ids stay valid: after row 2 of 3 is forgotten,
// id 3 still means handles_[2]. A null item is turned away because RowFromHandle would match it
// with a slot already cleared. During a rebuild the table is emptied as a whole, so there is
// nothing to do.
void CKifuList::ForgetRow(HTREEITEM item) {
    if (rebuilding || !item) return;
    if (uint32_t row = RowFromHandle(item)) handles_[row - 1] = nullptr;
}

// The number stored in the sequence may be out of date, as nodes are rebuilt and their places
// reused. It counts only if the node at that place points back to the same sequence; otherwise -1.
int CKifuList::NodeOf(const CKifuSequence* sequence) const {
    if (!sequence) return -1;
    const int node = sequence->treeNode;
    if (node >= 0 && node < static_cast<int>(nodes.size()) && nodes[node].sequence == sequence) return node;
    return -1;
}

// Parent 0 means the top level, but a nonzero parent whose item is gone makes the call fail rather
// than put the row at the top. The new id is the table's new size, so cleared slots are not
// reused; 0 means no row was made.
uint32_t CKifuList::InsertRow(uint32_t parent, HTREEITEM after, const std::wstring& text, int image,
                              uint32_t param) {
    if (!tree) return 0;
    HTREEITEM parentItem = TVI_ROOT;
    if (parent) {
        parentItem = Handle(parent);
        if (!parentItem) return 0;
    }
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parentItem;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    // Both images are set alike so that a row keeps its picture while selected.
    insert.item.iImage = insert.item.iSelectedImage = image;
    insert.item.lParam = static_cast<LPARAM>(param);
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!item) return 0;
    handles_.push_back(item);
    return static_cast<uint32_t>(handles_.size());
}

uint32_t CKifuList::AddRow(uint32_t parent, const std::wstring& text, int image, uint32_t param) {
    return InsertRow(parent, TVI_LAST, text, image, param);
}

void CKifuList::SelectRow(uint32_t row) {
    if (HTREEITEM item = Handle(row)) TreeView_SelectItem(tree, item);
}

// --- Whole rebuild ---

void CKifuList::DeleteAllRows() {
    // Rebuild calls this with the flag already up, so the earlier value is put back instead of 0.
    // While it is up, ForgetRow returns at once and the table is cleared in one step.
    const uint8_t was = rebuilding;
    rebuilding = 1;
    if (tree) TreeView_DeleteAllItems(tree);
    handles_.clear();
    rebuilding = was;
}

void CKifuList::Rebuild(bool times) {
    rebuilding = 1;
    tree = GetDlgItem(panel, IDC_RECORD_TREE);
    // One update of the control's metrics and one paint after the whole listing, instead of
    // one per row (each costs a scroll-bar redraw under Wine).
    if (tree) SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    DeleteAllRows();
    // Remembered because the rows added or refreshed later are formatted with the same choice.
    showTimes = times ? 1 : 0;
    KifuRowOptions options;
    options.branchView = branchView != 0;
    options.markView = markView != 0;
    options.showTimes = times;
    BuildKifuRows(board ? board->mainSequence : nullptr, *this, nodes, options);
    if (tree) {
        SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(tree, nullptr, TRUE);
    }
    if (board && board->functionMode != ModeBook && !board->redrawAllFlag && board->ownerWindow)
        SetFocus(board->ownerWindow);
    rebuilding = 0;
}

// --- Incremental updates ---

void CKifuList::AddEntryItem(CKifuSequence* sequence, KifuEntry* entry) {
    const int node = NodeOf(sequence);
    if (node < 0 || !entry) return;
    const int n = entry->moveNumber;
    // The move's 1-based place within a branch: with firstMove 35, move 37 gives 3. The main line
    // uses 0.
    const int count = sequence->depth > 0 ? n - sequence->firstMove + 1 : 0;
    // A row for the last number goes to the end. Otherwise a move goes after the row of the number
    // before it, and a mark after the row of its own move: in a line ending at 30, move 12 follows
    // row 11 and a mark on 12 follows row 12. If that entry has no row, the new one goes last.
    HTREEITEM after = TVI_LAST;
    if (n < sequence->LastNumber()) {
        const KifuEntry* previous = sequence->FindByNumber(entry->kind == KindMark ? n : n - 1);
        if (HTREEITEM item = previous ? Handle(previous->treeItem) : nullptr) after = item;
    }
    const uint32_t parent = node == 0 ? 0 : nodes[node].item;
    std::wstring text;
    if (entry->kind == KindMark) {
        text = NewMarkText(*entry);
    } else {
        const wchar_t* comment = entry->textIndex >= 0 ? sequence->GetText(entry->textIndex) : nullptr;
        text = FormatEntryText(*entry, n + sequence->displayOffset, count, comment, showTimes != 0);
    }
    // A branch without a row of its own must stop here, as InsertRow would read parent 0 as the
    // top level.
    if (node != 0 && !parent) return;
    entry->treeItem = InsertRow(parent, after, text, KifuEntryImage(*entry), KifuRowParam(node, entry->position));
}

// Lists a new branch: a link row under the move it departs from, then its first entry below that.
// Returns the node number, or -1 when the table is full or an argument or the board is missing.
int CKifuList::AddBranchNode(CKifuSequence* sequence, KifuEntry* firstEntry, KifuEntry* link) {
    if (!sequence || !link || !board) return -1;
    int node = -1;
    // Places freed by DeleteEntryItem are used again before the table grows. The search starts at
    // 1 because 0 belongs to the main line.
    for (int i = 1; i < static_cast<int>(nodes.size()); ++i)
        if (!nodes[i].sequence) {
            node = i;
            break;
        }
    if (node < 0) {
        if (static_cast<int>(nodes.size()) >= KifuListNodeCapacity) return -1;
        node = static_cast<int>(nodes.size());
        nodes.push_back({});
    }
    const bool reference = sequence->sequenceType == SequenceReference;
    const KifuEntry* departure =
        reference ? board->GetPathEntry(link->moveNumber) : board->GetEntryOnPath(link->moveNumber);
    // Without a row for the departure move the link row goes to the top level.
    const uint32_t parentRow = departure && Handle(departure->treeItem) ? departure->treeItem : 0;
    // The negative position is what tells a link row from a move row; IsItemExpanded relies on the
    // sign and RenumberItems keeps it.
    const uint32_t row = AddRow(parentRow, NewLinkText(*sequence, firstEntry), ImageLink, KifuRowParam(node, -link->position));
    nodes[node] = {NodeOf(sequence->parent), sequence, parentRow, row};
    sequence->treeNode = node;
    link->treeItem = row;
    if (firstEntry && row) {
        const wchar_t* comment = firstEntry->textIndex >= 0 ? sequence->GetText(firstEntry->textIndex) : nullptr;
        const int count = firstEntry->moveNumber - sequence->firstMove + 1;
        firstEntry->treeItem = AddRow(
            row, FormatEntryText(*firstEntry, firstEntry->moveNumber + sequence->displayOffset, count, comment, showTimes != 0),
            KifuEntryImage(*firstEntry), KifuRowParam(node, firstEntry->position));
    }
    return node;
}

void CKifuList::RefreshEntryItem(KifuEntry* entry) {
    HTREEITEM item = entry ? Handle(entry->treeItem) : nullptr;
    if (!item) return;
    // For a link row this is the node of the branch it opens, for other rows that of the line
    // holding the entry, so the text comes from the right sequence in both cases.
    const int node = KifuParamNode(ItemParam(tree, item));
    if (node < 0 || node >= static_cast<int>(nodes.size()) || !nodes[node].sequence) return;
    const CKifuSequence& sequence = *nodes[node].sequence;
    std::wstring text;
    if (entry->kind == KindLink) {
        if (!FormatLinkText(sequence, branchView != 0, text)) return;
    } else {
        const wchar_t* comment = entry->textIndex >= 0 ? sequence.GetText(entry->textIndex) : nullptr;
        const int count = sequence.depth > 0 ? entry->moveNumber - sequence.firstMove + 1 : 0;
        text = FormatEntryText(*entry, entry->moveNumber + sequence.displayOffset, count, comment, showTimes != 0);
    }
    TVITEMW tv = {};
    tv.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    tv.pszText = text.data();
    tv.iImage = tv.iSelectedImage = KifuEntryImage(*entry);
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

bool CKifuList::DeleteEntryItem(KifuEntry* entry) {
    HTREEITEM item = entry ? Handle(entry->treeItem) : nullptr;
    if (!item) return false;
    // Must be asked before the deletion, after which the item handle is no longer valid.
    const bool hadChild = TreeView_GetChild(tree, item) != nullptr;
    if (entry->kind == KindLink) {
        const int node = KifuParamNode(ItemParam(tree, item));
        // Emptying the node frees its place for AddBranchNode and makes NodeOf answer -1 for the
        // removed branch. The main line's node 0 is left alone.
        if (node > 0 && node < static_cast<int>(nodes.size())) nodes[node].sequence = nullptr;
    }
    TreeView_DeleteItem(tree, item);
    // The entry keeps its old id, which from here on leads to no item.
    ForgetRow(item);
    return hadChild;
}

// Brings the parameters back in line after positions in the sequence have shifted. If the entry at
// 4 moves to 5, its row's index becomes 5, or -5 for a link.
void CKifuList::RenumberItems(CKifuSequence* sequence) {
    if (NodeOf(sequence) < 0) return;
    for (int32_t p = 0; p < sequence->entryCount; ++p) {
        const KifuEntry& entry = sequence->At(p);
        HTREEITEM item = Handle(entry.treeItem);
        if (!item) continue;
        const uint32_t param = ItemParam(tree, item);
        // The node part is taken from the row itself, because a link row carries its branch's node
        // and not that of this sequence.
        const uint32_t wanted = KifuRowParam(KifuParamNode(param), entry.kind == KindLink ? -p : p);
        if (wanted == param) continue;
        TVITEMW tv = {};
        tv.mask = TVIF_HANDLE | TVIF_PARAM;
        tv.hItem = item;
        tv.lParam = static_cast<LPARAM>(wanted);
        SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    }
}

// --- Expansion ---

bool CKifuList::IsItemExpanded(uint32_t row) {
    HTREEITEM item = Handle(row);
    HTREEITEM next = item ? TreeView_GetNextVisible(tree, item) : nullptr;
    if (!next) return false;
    const uint32_t own = ItemParam(tree, item), following = ItemParam(tree, next);
    if (KifuParamIndex(own) >= 0) return KifuParamIndex(following) < 0;
    return KifuParamIndex(following) >= 0 && KifuParamNode(following) >= KifuParamNode(own);
}

// Opens the ancestors up to the top level, but not the row itself.
void CKifuList::ExpandParents(uint32_t row) {
    HTREEITEM item = Handle(row);
    for (HTREEITEM parent = item ? TreeView_GetParent(tree, item) : nullptr; parent;
         parent = TreeView_GetParent(tree, parent))
        if (!IsStateExpanded(tree, parent)) TreeView_Expand(tree, parent, TVE_EXPAND);
}

// Opens the way to the marks in this line and, through its links, in all branches below. One mark
// per line is enough, since the rows of a branch share a parent and appear together. The main line
// starts as shown because its rows are at the top level.
void CKifuList::ExpandMarkedBranches(CKifuSequence* sequence) {
    if (!sequence) return;
    bool markShown = sequence->depth == 0;
    for (int32_t p = 0; p < sequence->entryCount; ++p) {
        const KifuEntry& entry = sequence->At(p);
        if (!markShown && entry.kind == KindMark && Handle(entry.treeItem)) {
            ExpandParents(entry.treeItem);
            markShown = true;
        } else if (entry.kind == KindLink) {
            ExpandMarkedBranches(sequence->ChildOfLink(entry));
        }
    }
}
