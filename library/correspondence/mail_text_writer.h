// Writing a correspondence text: the header, settings, handicap-stone, review and move lines,
// in the Japanese form (full-width digits, kanji rows) or in ASCII, with long comments folded
// over continuation lines. No windows; the caller decides what goes into a text.
#pragma once
#include <string>
#include <vector>

#include "core/common/string_table.h"
#include "core/record/kifu_types.h"

class CKifuSequence;
struct GameEntry;

// Longest comment written on its move line unchanged, and characters per continuation line.
constexpr int MailCommentLineChars = 32;
constexpr int MailContinuationChars = 48;

enum class MailNumberForm { Ascii, FullWidth, Kanji };

// value in decimal (or "十".."十九" in the kanji form) when it has at most maxDigits digits, else
// empty.
std::wstring FormatMailNumber(int value, int maxDigits, MailNumberForm form);

// A comment split for a move line: the part written on the line and the continuation lines
// (each but the last ending with "\" or "\r", joined by CR LF). A folded comment's
// continuation is written even when empty: it then is the empty line that ends the comment.
struct FoldedComment {
    std::wstring first;
    std::wstring continuation;
    bool folded = false;
};
// Comments longer than 32 characters, holding a line break or ending as a marker would ("\",
// "\r") are folded; others are kept. A line that would end like a marker without being one
// gets a marker after all and the comment an empty line after it.
FoldedComment FoldMailComment(const std::wstring& comment);

// How a text is written.
struct MailTextStyle {
    bool japaneseForm = true;          // full-width digits, kanji rows, "、", U+3000
    const PreloadedString* keywords = JapanesePhrases;
    bool englishKeywords = false;      // keywords is the fixed English table
    bool urlMode = false;              // line ends written as "%0d%0a" (a mailto body)
    bool omitComments = false;
    const wchar_t* titlePattern = nullptr;  // the user's title pattern (header test)
};
// The style of a game's texts: the English table and ASCII form for an English-mail game or
// a non-Japanese interface.
MailTextStyle MailStyleFor(const GameEntry& entry);

// Appends the lines of one text.
class MailTextWriter {
public:
    explicit MailTextWriter(const MailTextStyle& style) : style_(style) {}

    void HeaderLine(const std::wstring& title);
    void SettingsLine(const std::wstring& white, const std::wstring& black, int handicap, float komi, bool small);
    // "SB" lines of the main line's stones numbered 0 or 1 from its start.
    void HandicapStones(const CKifuSequence& mainLine);
    // The branch, reference or insert keyword and n; always ends with LF.
    void ReviewLine(int sequenceType, int n);
    // The move line of entry (its comment from holder) with its continuation lines.
    void MoveLine(const KifuEntry& entry, const CKifuSequence& holder, int gameHandicap);
    void ClosingLine();

    const std::wstring& text() const { return text_; }

private:
    std::wstring PointText(const KifuEntry& entry, int& width) const;
    void LineEnd();
    const wchar_t* Keyword(int row) const { return style_.keywords[row].text; }

    MailTextStyle style_;
    std::wstring text_;
};

// The main line's first move or pass numbered n, or null.
KifuEntry* MailMoveEntry(CKifuSequence& line, int n);

// What a text is built from.
struct MailGameText {
    const GameEntry* entry = nullptr;
    CKifuSequence* mainLine = nullptr;
    std::wstring whiteName, blackName;
};
// A next-move text ending at move end, with at most movesPerMail move lines.
std::wstring BuildNextMoveText(const MailTextStyle& style, const MailGameText& game, int end, int movesPerMail);
// One move of a review text with the sequence that holds it (and its comment).
struct MailReviewMove {
    const KifuEntry* entry = nullptr;
    const CKifuSequence* holder = nullptr;
};
// A review text of sequence (a child of the main line): its moves and comments, or, when moves
// is not empty, those moves (the board's path from sequence on, through nested sequences).
std::wstring BuildReviewText(const MailTextStyle& style, const MailGameText& game, CKifuSequence& sequence,
                             const std::vector<MailReviewMove>& moves = {});
