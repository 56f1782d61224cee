// Speed of the record tree beside the main board: listing a 300-move record with 20 branches
// and comments (the whole update, and the row making alone without the control), and the
// update of one row after a move.
#include <cstdio>
#include <string>

#include "bench_board_window.h"
#include "shell/tree/kifu_list.h"

namespace {

// Comments on every tenth move and 20 branches of five moves, each with a comment.
void AddBranchesAndComments(CKifuSequence& main) {
    const std::wstring comment = L"ここは厚みを生かして攻めるところ。";
    for (int n = 10; n <= 300; n += 10) {
        // The result is used unchecked, so main must already hold the moves up to 300.
        KifuEntry* e = main.FindByNumber(n);
        main.ReplaceEntryText(*e, static_cast<int32_t>(comment.size()), comment.c_str());
    }
    for (int b = 0; b < 20; ++b) {
        // Branches leave at moves 12, 26 and so on up to 12 + 19 * 14 = 278, so the last one's
        // five moves end at 283, inside the record.
        const int at = 12 + b * 14;
        CKifuSequence* child = main.CreateChild(1, at + 1);
        child->sequenceType = SequenceBranch;
        KifuEntry link = MakeKifuEntry(KindLink, at, 0, 0);
        // The link in the parent names its branch by slot number, so the child has to be created
        // first.
        link.childSlot = static_cast<uint8_t>(child->slotInParent);
        link.linkFlags = SequenceBranch;
        main.InsertEntry(at, link, false);
        for (int n = at + 1; n <= at + 5; ++n) {
            // Five successive numbers give five different columns, and the branches take the rows
            // from 18 down to 0; the last one, b = 19, is back on row 18.
            KifuEntry move = MakeKifuEntry(n % 2 ? KindBlack : KindWhite, n, n % 19, 18 - b % 19);
            KifuEntry* stored = child->AppendEntry(move);
            // The text is attached to the entry that AppendEntry returns, not to the local move.
            if (n == at + 1) child->ReplaceEntryText(*stored, static_cast<int32_t>(comment.size()), comment.c_str());
        }
    }
}

// Takes the rows without a tree control, so that only the making of them is timed. AddRow hands
// out 1, 2, 3 and so on as ids, and rows ends as the count.
class NullSink : public KifuRowSink {
public:
    uint32_t rows = 0;
    uint32_t AddRow(uint32_t, const std::wstring&, int, uint32_t) override { return ++rows; }
    void ExpandParents(uint32_t) override {}
};

}  // namespace

int main() {
    BenchBoardWindow w;
    if (!w.Open()) {
        std::printf("the board window could not be opened\n");
        return 1;
    }
    w.LoadSampleGame(-1);
    CKifuSequence& main = *w.board->mainSequence;
    AddBranchesAndComments(main);

    Figures build, rows, update;
    for (int i = 0; i < 30; ++i) {
        const double start = BenchNow();
        w.board->UpdateKifuList();
        build.Add((BenchNow() - start) * 1000.0);
        // Messages the update left waiting are handled here, outside the measured time.
        w.Pump();
    }
    NullSink sink;
    std::vector<KifuListNode> nodes;
    for (int i = 0; i < 30; ++i) {
        // Reset each round, so the row count printed at the end is that of one build, not of
        // thirty.
        sink.rows = 0;
        const double start = BenchNow();
        BuildKifuRows(&main, sink, nodes, KifuRowOptions{});
        rows.Add((BenchNow() - start) * 1000.0);
    }
    w.board->UpdateKifuList();
    for (int i = 0; i < 200; ++i) {
        // Number 301 follows the 300 moves of the sample; taking the pass off again at the end
        // gives each round the same record.
        KifuEntry pass = MakeKifuEntry(KindPass, 301, PassPoint, PassPoint);
        KifuEntry* stored = main.AppendEntry(pass);
        const double start = BenchNow();
        w.board->SelectListEntry(&main, stored);
        update.Add((BenchNow() - start) * 1000.0);
        // The row goes first, while the entry it is looked up by is still in the record.
        w.board->RemoveListEntry(stored);
        main.RemoveLastMove();
    }
    // Pieces of the one-row update.
    Figures add, select, del;
    CKifuList& list = *w.board->kifuList;
    for (int i = 0; i < 50; ++i) {
        KifuEntry pass = MakeKifuEntry(KindPass, 301, PassPoint, PassPoint);
        KifuEntry* stored = main.AppendEntry(pass);
        double start = BenchNow();
        list.AddEntryItem(&main, stored);
        add.Add((BenchNow() - start) * 1000.0);
        start = BenchNow();
        // Uses the treeItem of the row just added, so the add has to come first.
        TreeView_SelectItem(list.tree, list.Handle(stored->treeItem));
        select.Add((BenchNow() - start) * 1000.0);
        start = BenchNow();
        w.board->RemoveListEntry(stored);
        del.Add((BenchNow() - start) * 1000.0);
        main.RemoveLastMove();
    }
    Figures clear;
    for (int i = 0; i < 10; ++i) {
        // Refills the tree untimed, so each clearing starts from the full list.
        w.board->UpdateKifuList();
        const double start = BenchNow();
        list.DeleteAllRows();
        clear.Add((BenchNow() - start) * 1000.0);
    }
    // What the control itself costs: one raw row added at the end of a short list (no scroll
    // bar), of a long one, and of a long one in a hidden tree.
    auto rawInsert = [&](int rows) {
        // Works on the control directly, past CKifuList, so it comes after the measurements that
        // need the list's own rows.
        TreeView_DeleteAllItems(list.tree);
        TVINSERTSTRUCTW ins = {};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = const_cast<wchar_t*>(L"row");
        for (int i = 0; i < rows; ++i) TreeView_InsertItem(list.tree, &ins);
        Figures f;
        for (int i = 0; i < 20; ++i) {
            const double start = BenchNow();
            HTREEITEM h = TreeView_InsertItem(list.tree, &ins);
            f.Add((BenchNow() - start) * 1000.0);
            // Takes the row out again, so all twenty timed inserts meet the same number of rows.
            TreeView_DeleteItem(list.tree, h);
        }
        return f.Median();
    };
    const double shortList = rawInsert(5), longList = rawInsert(420);
    ShowWindow(list.tree, SW_HIDE);
    const double hiddenList = rawInsert(420);
    ShowWindow(list.tree, SW_SHOWNA);
    std::printf("raw row added to the control: 5 rows %.3f ms, 420 rows %.3f ms, 420 rows hidden %.3f ms\n", shortList,
                longList, hiddenList);
    std::printf("pieces: add %.3f, select %.3f, delete %.3f, clear all %.3f ms\n", add.Median(), select.Median(),
                del.Median(), clear.Median());
    std::printf("record: 300 moves, 20 branches of 5 moves, %u rows\n", sink.rows);
    std::printf("whole tree update (UpdateKifuList): median %.3f ms\n", build.Median());
    std::printf("row making alone (no control): median %.3f ms\n", rows.Median());
    std::printf("one row after a move (SelectListEntry): median %.4f ms\n", update.Median());
    w.Close();
    return 0;
}
