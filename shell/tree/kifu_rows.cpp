/*
 * Walks a game record depth first and turns it into rows for a KifuRowSink, filling the node table
 * that maps rows back to their sequences. BuildKifuRows resets the table and the old row ids, then
 * RowBuilder lists one sequence at a time; a link entry gets its row and node first, and its child
 * sequence is then walked by recursion. The id the sink returns is stored in the entry, and an id
 * of 0 ends the sequence being listed. The text and icon functions keep no state and read the
 * settings and UI language at call time.
 */
#include "shell/tree/kifu_rows.h"

#include <algorithm>

#include "core/common/app_globals.h"
#include "core/common/coordinate_labels.h"
#include "core/common/date_time.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/storage/settings_record.h"

namespace {

constexpr int StringMainLine = 13003, StringBranch = 13004, StringReference = 13005, StringPassRow = 13007,
              StringNewMark = 13008;
constexpr size_t RowChars = KifuRowTextChars;

// Builds a string straight from the pointer, so text must not be null; callers test for a missing
// comment first.
std::wstring Cut(const wchar_t* text, size_t chars) {
    std::wstring s(text);
    if (s.size() > chars) s.resize(chars);
    return s;
}

// The elapsed time of a row without comment ("" for none).
std::wstring TimeTail(const KifuEntry& entry) {
    // A negative value holds whole minutes and a positive one seconds: -3 becomes 180 seconds, 45
    // stays 45.
    if (entry.elapsed == 0) return {};
    const int32_t seconds = entry.elapsed < 0 ? -static_cast<int32_t>(entry.elapsed) * 60 : entry.elapsed;
    wchar_t buffer[KifuRowCommentChars + 1] = {};
    FormatDuration(seconds, buffer, KifuRowCommentChars + 1);
    return buffer;
}

// The padded labels of the entry's point, row first when the origin is the bottom right.
void PointLabels(const KifuEntry& entry, const wchar_t** first, const wchar_t** second) {
    const wchar_t* column = GetColumnLabelPadded(entry.x);
    const wchar_t* row = GetRowLabelPadded(entry.y);
    // A missing label becomes empty text, because the results go to %s in the row formats.
    if (!column) column = L"";
    if (!row) row = L"";
    const bool swap = Settings.coordinateOrigin == 2;
    *first = swap ? row : column;
    *second = swap ? column : row;
}

// The text index belongs to the child's own texts, so it is looked up there and not in the parent.
// Null means an empty child or a first entry without text (negative index).
const wchar_t* FirstComment(const CKifuSequence& child) {
    if (child.entryCount == 0) return nullptr;
    const KifuEntry& first = child.At(0);
    return first.textIndex >= 0 ? child.GetText(first.textIndex) : nullptr;
}

std::wstring LinkLabel(const CKifuSequence& child) {
    return LoadStringObject(child.sequenceType == SequenceReference ? StringReference : StringBranch);
}

// One walk over the record, feeding the sink and the node table.
class RowBuilder {
public:
    RowBuilder(KifuRowSink& sink, std::vector<KifuListNode>& nodes, const KifuRowOptions& options)
        : sink_(sink), nodes_(nodes), options_(options) {}

    void AddSequenceRows(int node, uint32_t parentItem, CKifuSequence* sequence);

private:
    // count, header and lastRow are in-out state of the loop in AddSequenceRows, so each nested
    // sequence has its own. False means the sink refused the row and the loop must stop.
    bool AddMoveRow(int node, uint32_t parentItem, CKifuSequence& sequence, KifuEntry& entry, int number,
                    int& count, bool& header, uint32_t& lastRow);
    bool AddLinkRow(int node, uint32_t lastRow, CKifuSequence& sequence, KifuEntry& link);

    // References only: sink, table and options must outlive the builder, which BuildKifuRows
    // creates for a single expression.
    KifuRowSink& sink_;
    std::vector<KifuListNode>& nodes_;
    const KifuRowOptions& options_;
};

const wchar_t* CommentOf(const CKifuSequence& sequence, const KifuEntry& entry) {
    return entry.textIndex >= 0 ? sequence.GetText(entry.textIndex) : nullptr;
}

bool RowBuilder::AddMoveRow(int node, uint32_t parentItem, CKifuSequence& sequence, KifuEntry& entry, int number,
                            int& count, bool& header, uint32_t& lastRow) {
    const uint32_t param = KifuRowParam(node, entry.position);
    // In the branch view only the first listed move of the main sequence gets a row; later moves
    // succeed without one and keep the id 0 that ClearTreeItems gave them.
    if (options_.branchView) {
        lastRow = parentItem;
        if (!header) return true;
        header = false;
        const uint32_t row = sink_.AddRow(
            parentItem, FormatText(RowChars, LoadStringObject(StringMainLine).c_str(), number), KifuEntryImage(entry), param);
        entry.treeItem = row;
        return row != 0;
    }
    const std::wstring text = FormatEntryText(entry, number, count, CommentOf(sequence, entry), options_.showTimes);
    // count stays 0 in the main sequence, which turns the branch count off; in a child it starts
    // at 1 and grows with each listed move.
    if (count > 0) ++count;
    const uint32_t row = sink_.AddRow(parentItem, text, KifuEntryImage(entry), param);
    if (!row) return false;
    entry.treeItem = row;
    lastRow = row;
    return true;
}

bool RowBuilder::AddLinkRow(int node, uint32_t lastRow, CKifuSequence& sequence, KifuEntry& link) {
    CKifuSequence* child = sequence.ChildOfLink(link);
    std::wstring text;
    // An empty child or a full table is not a failure: returning true lets the moves after the
    // link still be listed.
    if (!child || !FormatLinkText(*child, options_.branchView, text)) return true;
    // A record with more sequences than the table holds lists the first ones only.
    if (static_cast<int>(nodes_.size()) >= KifuListNodeCapacity) return true;
    // The index the new node will get is needed before the node exists, since the row parameter
    // carries it. For child node 3 and a link at position 5 the parameter is 0x0003FFFB, which
    // reads back as node 3, index -5.
    const int childNode = static_cast<int>(nodes_.size());
    const uint32_t row = sink_.AddRow(lastRow, text, ImageLink, KifuRowParam(childNode, -link.position));
    if (!row) return false;
    link.treeItem = row;
    // The node must be in the table before the recursion below, or a nested link would take the
    // same index.
    nodes_.push_back({node, child, lastRow, row});
    child->treeNode = childNode;
    if (options_.branchView) sink_.ExpandParents(row);
    AddSequenceRows(childNode, row, child);
    return true;
}

void RowBuilder::AddSequenceRows(int node, uint32_t parentItem, CKifuSequence* sequence) {
    if (!sequence) return;
    // Moves are listed only while their numbers run on without a gap. With 1, 2, 4 the 4 gets no
    // row, because expected stays at 3; a second entry with an already listed number is passed
    // over too.
    int expected = sequence->firstMove != 0 ? sequence->firstMove : 1;
    int lowest = 1;
    int count = sequence->depth > 0 ? 1 : 0;
    int offset = sequence->displayOffset;
    // Handicap stones (all numbered 1) get no rows; the first listed move shows as 1.
    if (sequence->handicapCount > 1) {
        // Entry number 2 is then shown as 2 - 1 = 1. A branch that starts later keeps its own
        // firstMove as the expected number and only takes the offset.
        offset = -1;
        if (expected == 1) expected = lowest = 2;
    } else if (sequence->keepOneMore) {
        expected = lowest = 2;
        offset = -1;
    }
    bool header = node == 0 && sequence->depth == 0;
    uint32_t lastRow = 0;
    for (int32_t p = 0; p < sequence->entryCount; ++p) {
        KifuEntry& entry = sequence->At(p);
        // Marks are exempt from the lower limit, so marks set before the first listed move still
        // get rows in the mark view.
        if (entry.kind != KindMark && entry.moveNumber < lowest) continue;
        const bool move = entry.kind == KindPass || IsStoneMove(entry.kind);
        if (move && entry.moveNumber == expected) {
            if (!AddMoveRow(node, parentItem, *sequence, entry, expected + offset, count, header, lastRow)) return;
            ++expected;
        } else if (entry.kind == KindLink) {
            // In the move list a link hangs under the last move row before it; in the branch view,
            // where moves have no rows, it goes directly under its sequence's parent row.
            if (!AddLinkRow(node, options_.branchView ? parentItem : lastRow, *sequence, entry)) return;
        } else if (entry.kind == KindMark && options_.markView) {
            const std::wstring text = FormatEntryText(entry, entry.moveNumber + offset, count,
                                                      CommentOf(*sequence, entry), options_.showTimes);
            const uint32_t row = sink_.AddRow(parentItem, text, KifuEntryImage(entry), KifuRowParam(node, p));
            if (!row) return;
            entry.treeItem = row;
        }
    }
}

}  // namespace

int KifuEntryImage(const KifuEntry& entry) {
    if (entry.kind == KindLink) return ImageLink;
    // Detail 1 gives ImageMarkFirst (3); details of 5 and above all share ImageLetter (7).
    if (entry.kind == KindMark) return std::min(entry.detail + 2, static_cast<int>(ImageLetter));
    // Colour follows the stored number, not the shown one: with handicap stones move 2 is listed
    // as 1 and still gets the white icon.
    return entry.moveNumber % 2 ? ImageBlack : ImageWhite;
}

std::wstring FormatEntryText(const KifuEntry& entry, int number, int countInBranch, const wchar_t* comment,
                             bool showTimes) {
    // Any non-null comment, even an empty one, takes the place of the elapsed time.
    const std::wstring tail = comment ? Cut(comment, KifuRowCommentChars) : showTimes ? TimeTail(entry) : std::wstring();
    if (entry.kind == KindPass) return FormatText(RowChars, LoadStringObject(StringPassRow).c_str(), number, tail.c_str());
    const wchar_t *first = nullptr, *second = nullptr;
    PointLabels(entry, &first, &second);
    // Move 12 as the third of a branch starts " 12 : 3"; in the main sequence it starts " 12" with
    // no count.
    if (countInBranch > 0)
        return FormatText(RowChars, JapaneseUi ? L"%3d : %d　（%s，%s）　%s" : L"%3d : %d (%s, %s) %s", number,
                          countInBranch, first, second, tail.c_str());
    return FormatText(RowChars, JapaneseUi ? L"%3d　（%s，%s）　%s" : L"%3d (%s, %s) %s", number, first, second,
                      tail.c_str());
}

bool FormatLinkText(const CKifuSequence& child, bool branchView, std::wstring& out) {
    // Also guards At(0) below, which needs at least one entry.
    if (child.entryCount == 0) return false;
    const std::wstring label = LinkLabel(child);
    const wchar_t* comment = FirstComment(child);
    const std::wstring cut = comment ? Cut(comment, KifuLinkCommentChars) : std::wstring();
    if (branchView) {
        const int number = child.At(0).moveNumber + child.displayOffset;
        out = comment ? FormatText(RowChars, L"%3d : %s %s", number, label.c_str(), cut.c_str())
                      : FormatText(RowChars, L"%3d : %s", number, label.c_str());
    } else {
        out = comment ? FormatText(RowChars, L"%s %s", label.c_str(), cut.c_str()) : label;
    }
    return true;
}

std::wstring NewLinkText(const CKifuSequence& child, const KifuEntry* firstEntry) {
    std::wstring text = LinkLabel(child);
    // firstEntry must belong to child, because its text index is looked up in child's texts.
    const wchar_t* comment = firstEntry && firstEntry->textIndex >= 0 ? child.GetText(firstEntry->textIndex) : nullptr;
    if (comment) text += L" " + Cut(comment, KifuLinkCommentChars);
    return text;
}

std::wstring NewMarkText(const KifuEntry& mark) {
    const wchar_t* column = GetColumnLabelPadded(mark.x);
    const wchar_t* row = GetRowLabelPadded(mark.y);
    return FormatText(RowChars, LoadStringObject(StringNewMark).c_str(), column ? column : L"", row ? row : L"");
}

void BuildKifuRows(CKifuSequence* main, KifuRowSink& sink, std::vector<KifuListNode>& nodes,
                   const KifuRowOptions& options) {
    nodes.clear();
    if (!main) return;
    // Node 0 has to be in place before the walk, as children take the table's size as their index;
    // the first child thus becomes node 1. With a null main the table is left empty.
    nodes.push_back({-1, main, 0, 0});
    main->treeNode = 0;
    // Entries that get no row this time must not keep an id from an earlier listing, which could
    // now name another row.
    main->ClearTreeItems();
    RowBuilder(sink, nodes, options).AddSequenceRows(0, 0, main);
}
