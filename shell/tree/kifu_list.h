// The record tree beside a board (control 1011 of the side panel): shows the rows of
// kifu_rows.h in a tree-view control, keeps them in step while the user plays and edits, and
// maps every row back to its sequence and entry. One per board, owned by the board.
//
// Entries name their rows by small ids (KifuEntry::treeItem), which this object maps to the
// control's item handles, so that an entry never holds a pointer-sized handle. UI thread only.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "shell/tree/kifu_rows.h"

class CIgoBoard;

class CKifuList : public KifuRowSink {
public:
    CKifuList(HWND panel, CIgoBoard* board);
    // Gives the tree its own window procedure back and releases the registry slot.
    ~CKifuList() override;
    CKifuList(const CKifuList&) = delete;
    CKifuList& operator=(const CKifuList&) = delete;

    // Finds control 1011, puts KifuTreeProc in front of its procedure (once) and attaches the
    // row icons.
    void InitTree();
    // Deletes every row and lists the whole record again.
    void Rebuild(bool showTimes);
    // Deletes every row (the entries' ids are left to the caller).
    void DeleteAllRows();
    // The row of a move, pass or mark just added to sequence.
    void AddEntryItem(CKifuSequence* sequence, KifuEntry* entry);
    // The link row of a new branch or reference sequence (and its first move's row); its node.
    int AddBranchNode(CKifuSequence* sequence, KifuEntry* firstEntry, KifuEntry* link);
    // Rewrites the row's text and icon.
    void RefreshEntryItem(KifuEntry* entry);
    // Deletes the row with its subtree; true when it had child rows. A link row frees its node.
    bool DeleteEntryItem(KifuEntry* entry);
    // Rewrites the positions in the row parameters of sequence's rows after entries moved.
    void RenumberItems(CKifuSequence* sequence);
    // True when the row's sub-rows show (see the rules in kifu_list.cpp).
    bool IsItemExpanded(uint32_t row);
    // Opens every parent row so that the row shows.
    void ExpandParents(uint32_t row) override;
    // In branch and reference sequences, shows the first mark row of each.
    void ExpandMarkedBranches(CKifuSequence* sequence);
    // Selects the row (0: none).
    void SelectRow(uint32_t row);
    // The control's handle of a row id, or null.
    HTREEITEM Handle(uint32_t row) const;
    // The row parameter of a row id (0 when it has none).
    uint32_t RowParam(uint32_t row) const;
    // The node whose sequence is sequence, or -1.
    int NodeOf(const CKifuSequence* sequence) const;
    // The WM_NOTIFY of the panel for control 1011. Returns 0.
    LRESULT OnNotify(HWND owner, int controlId, NMHDR* header);

    uint32_t AddRow(uint32_t parent, const std::wstring& text, int image, uint32_t param) override;

    HWND panel = nullptr;
    HWND tree = nullptr;
    WNDPROC oldTreeProc = nullptr;
    CIgoBoard* board = nullptr;
    uint8_t branchView = 0, markView = 0, showTimes = 0;
    uint8_t rebuilding = 0, selectedByStone = 0;
    uint8_t inKeyDown = 0;            // the tree's own key handling runs
    uint32_t lastAction = 0;          // the cause the control gave for the last selection change
    int16_t mouseX = 0, mouseY = 0;
    int32_t lastNode = 0, lastIndex = 0;
    std::vector<KifuListNode> nodes;  // node 0 is the main sequence
    HIMAGELIST images = nullptr;

private:
    uint32_t InsertRow(uint32_t parent, HTREEITEM after, const std::wstring& text, int image, uint32_t param);
    uint32_t RowFromHandle(HTREEITEM item) const;
    void ForgetRow(HTREEITEM item);
    void OnSelChanged(const NMTREEVIEWW& view);
    void OnClick(bool right);
    HTREEITEM TargetRow() const;

    std::vector<HTREEITEM> handles_;  // row id - 1 -> item
};

// Set while the program itself clears or selects rows: a selection change then does not move
// the board.
extern uint8_t KifuListQuiet;

// Enters the tree into the first free of the three registry slots; a fourth shows the error
// message "棋譜リストの表示でエラーを検出。" and registers nothing. False then.
bool RegisterKifuListTree(CKifuList* list, HWND tree);
// Frees the slot of list (its board is going away).
void UnregisterKifuListTree(const CKifuList* list);
// The list registered for tree, or null.
CKifuList* FindKifuList(HWND tree);

// The replacement window procedure of the record tree.
LRESULT CALLBACK KifuTreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam);
