// The pieces a correspondence text is read with: a cursor over the text that yields tokens and
// lines, the number forms (ASCII, full-width and kanji), the header test, the SGF test and the
// joining of a folded comment. No windows; the text belongs to the caller.
#pragma once
#include <optional>
#include <string>

// Longest title and quoted line kept for messages, and longest joined comment (a comment
// the board's comment pane can hold).
constexpr int MailLineChars = 199;
constexpr int MailCommentChars = 32767;

// A cursor over a zero-terminated text. The current token starts at cursor and runs
// tokenLength characters; separatorCount separator characters follow it, the last of the
// meaningful ones (',', '，', '、', LF) or the one that ended the token is lastSeparator.
struct MailTextReader {
    const wchar_t* text = nullptr;
    int length = 0;
    int cursor = 0;
    int tokenLength = 0;
    int separatorCount = 0;
    wchar_t lastSeparator = 0;

    MailTextReader(const wchar_t* t, int n) : text(t), length(n) {}
    // True when the current token's separator run reaches the end of its line (or the text).
    bool TokenEndsLine() const { return lastSeparator == L'\n' || cursor + tokenLength + separatorCount >= length; }
    // Drops the current token so that the next NextMailToken starts at the cursor.
    void ResetToken() { tokenLength = separatorCount = 0; lastSeparator = 0; }
};

// Moves to the next token. blanksInside keeps U+0020 and U+3000 inside the token (names).
// False when nothing is left.
bool NextMailToken(MailTextReader& reader, bool blanksInside);
// Moves the cursor past the next LF; false (cursor at the end) when the text ends first. The
// token is dropped either way.
bool NextMailLine(MailTextReader& reader);
// Characters from the cursor up to its line's CR, LF or the end of the text.
int MailLineLength(const MailTextReader& reader);
// The line at the cursor, cut at MailLineChars characters (for titles and messages).
std::wstring MailLineCopy(const MailTextReader& reader);

// The number a text begins with: ASCII, full-width or kanji digits, "十" for ten ("十五" is
// 15). -1 when it begins with none. Very long numbers stop growing past 99999.
int ParseMailNumber(const wchar_t* text);
// The move number of the token at the cursor: "第" prefix (Japanese interface), "SB" gives 0,
// "MOVE" and its blanks are skipped and the token extended over the number; -1 when there is
// no number. japaneseUi allows the "第" form.
int ParseMailMoveNumber(MailTextReader& reader, bool japaneseUi);
// True for an SGF text: one that begins (after blanks and line ends) with '(' followed, after
// blanks and tabs, by ';'. A "(;" further on is text (a comment's "(;_;)").
bool IsSgfText(const wchar_t* text);
// The offset of the title in a line that starts a correspondence text, or -1. headerKeyword
// is the interface's game keyword; pattern (null or empty for none) the user's title pattern,
// where '*' or '＊' stands for one or more characters and the whole line is the title.
int MatchMailHeader(const wchar_t* line, const wchar_t* headerKeyword, const wchar_t* pattern);
// At a move line's comment: the joined comment of a folded comment (markers removed, "\r"
// restored as CR LF), with the cursor after its last line; nothing when the comment is not
// folded (the cursor stays, the comment is the rest of the line).
std::optional<std::wstring> ReadMailComment(MailTextReader& reader);
