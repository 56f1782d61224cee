// The rows of the record tree, made from a game record without any window: one row per listed
// move, one per branch or reference sequence with that sequence's rows under it, and (in the
// mark view) one per mark. The texts, icons and row parameters are decided here; the record
// tree's control (kifu_list.h) only shows what a KifuRowSink receives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/record/kifu_sequence.h"

// The node table holds this many sequences; sequences beyond it get no rows.
constexpr int KifuListNodeCapacity = 1024;
// Longest row text, and the cut lengths of the comments shown in move and link rows.
constexpr int KifuRowTextChars = 159;
constexpr int KifuRowCommentChars = 100;
constexpr int KifuLinkCommentChars = 120;

// Image list positions of the row icons.
enum KifuRowImage { ImageBlack = 0, ImageWhite = 1, ImageLink = 2, ImageMarkFirst = 3, ImageLetter = 7 };

// One sequence that has rows: its parent node (-1 for node 0), the sequence (null: a free
// node), the row its rows hang under (0 = the top level) and its own link row (0 = none).
// Rows are named by the ids the sink hands out; 0 is never a row.
struct KifuListNode {
    int32_t parentNode = -1;
    CKifuSequence* sequence = nullptr;
    uint32_t parentItem = 0;
    uint32_t item = 0;
};

// Row parameter: node index in the high half, the entry's position in the low half (negated
// for a link row, whose node is the child's).
constexpr uint32_t KifuRowParam(int node, int index) {
    return (static_cast<uint32_t>(node) << 16) | static_cast<uint16_t>(index);
}
constexpr int KifuParamNode(uint32_t param) { return static_cast<int>(param >> 16); }
constexpr int KifuParamIndex(uint32_t param) { return static_cast<int16_t>(param & 0xFFFF); }

// The icon of a move, pass or mark row (links: ImageLink).
int KifuEntryImage(const KifuEntry& entry);

// The text of a move, pass or mark row (at most 159 characters): number and, in a branch or
// reference sequence (countInBranch > 0), the count from its start; the padded coordinates;
// then the comment cut to 100 characters or, without one and with showTimes, the elapsed time.
std::wstring FormatEntryText(const KifuEntry& entry, int number, int countInBranch, const wchar_t* comment,
                             bool showTimes);
// The text of a link row for child; false (out unchanged) when the child has no entries.
// In the branch view the row starts with the first move's shown number.
bool FormatLinkText(const CKifuSequence& child, bool branchView, std::wstring& out);
// The link row text of a branch added while playing: the label and the first entry's comment.
std::wstring NewLinkText(const CKifuSequence& child, const KifuEntry* firstEntry);
// The row text of a mark added while playing (string 13008).
std::wstring NewMarkText(const KifuEntry& mark);

// Receives the rows in the order they are made.
class KifuRowSink {
public:
    virtual ~KifuRowSink() = default;
    // Adds a row after the last child of parent (0 = top level); its id, or 0 when it failed.
    virtual uint32_t AddRow(uint32_t parent, const std::wstring& text, int image, uint32_t param) = 0;
    // Makes the row visible (branch view: every link row is opened up to).
    virtual void ExpandParents(uint32_t row) = 0;
};

struct KifuRowOptions {
    bool branchView = false;
    bool markView = false;
    bool showTimes = false;
};

// Lists the whole record: nodes becomes {node 0 = main} plus one node per listed branch or
// reference sequence, every entry's treeItem is cleared and then set to its row's id.
void BuildKifuRows(CKifuSequence* main, KifuRowSink& sink, std::vector<KifuListNode>& nodes,
                   const KifuRowOptions& options);
