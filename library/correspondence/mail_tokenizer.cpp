/*
 * Reads a correspondence text through one shared cursor, by token or by line. NextMailToken steps
 * over the current token with its separators and measures the next; NextMailLine drops the token
 * and goes to the following line. ParseMailMoveNumber may widen the current token, so it belongs
 * between two NextMailToken calls. MatchMailHeader and IsSgfText test plain text without a cursor,
 * while ReadMailComment consumes a folded comment's lines.
 */
#include "library/correspondence/mail_tokenizer.h"

#include <cwchar>

#include "core/common/text_scan.h"

namespace {

bool IsCommaLike(wchar_t c) { return c == L',' || c == L'\xFF0C' || c == L'\x3001'; }
bool EndsToken(wchar_t c, bool blanksInside) {
    if (IsCommaLike(c) || c == L'\t' || c == L'\r' || c == L'\n') return true;
    return !blanksInside && (c == L' ' || c == L'\x3000');
}

// 0-9 for an ASCII, full-width or kanji digit, 10 for "十", else -1.
int DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'\xFF10' && c <= L'\xFF19') return c - L'\xFF10';
    // The kanji digits are not in numeric order in Unicode, so the index in this table gives the
    // value.
    static const wchar_t kanji[] = L"〇一二三四五六七八九";
    for (int i = 0; i < 10; ++i)
        if (c == kanji[i]) return i;
    return c == L'十' ? 10 : -1;
}

bool StartsWith(const wchar_t* text, int available, const wchar_t* prefix) {
    int n = static_cast<int>(wcslen(prefix));
    return n <= available && wcsncmp(text, prefix, static_cast<size_t>(n)) == 0;
}

// Counts the separator run after the token and notes its last meaningful separator.
void CountSeparators(MailTextReader& r) {
    int i = r.cursor + r.tokenLength;
    r.separatorCount = 0;
    // A plain blank after the token counts only until a comma or LF follows: in "D4 , x" the space
    // is noted first and then replaced by the comma. The run may cross several line ends.
    if (i < r.length && r.text[i] != 0) r.lastSeparator = r.text[i];
    while (i < r.length && r.text[i] != 0) {
        wchar_t c = r.text[i];
        if (IsCommaLike(c) || c == L'\n')
            r.lastSeparator = c;
        else if (!IsBlankInLine(c) && c != L'\r')
            break;
        ++r.separatorCount;
        ++i;
    }
}

}  // namespace

bool NextMailToken(MailTextReader& r, bool blanksInside) {
    r.cursor += r.tokenLength + r.separatorCount;
    r.tokenLength = r.separatorCount = 0;
    r.lastSeparator = 0;
    if (r.cursor >= r.length || r.text[r.cursor] == 0) return false;
    while (r.cursor < r.length && IsBlankInLine(r.text[r.cursor])) ++r.cursor;
    int end = r.cursor;
    while (end < r.length && r.text[end] != 0 && !EndsToken(r.text[end], blanksInside)) ++end;
    r.tokenLength = end - r.cursor;
    // Blanks kept inside a name are not part of its end.
    if (blanksInside)
        while (r.tokenLength > 0 && IsBlankInLine(r.text[r.cursor + r.tokenLength - 1])) --r.tokenLength;
    // Runs after the trimming, so trimmed blanks join the separators: "Ito ,B" read with
    // blanksInside gives a token of 3 and a run of 2.
    CountSeparators(r);
    // An empty token before a comma is still reported, so an empty field keeps its place.
    return r.tokenLength > 0 || r.separatorCount > 0;
}

bool NextMailLine(MailTextReader& r) {
    r.ResetToken();
    while (r.cursor < r.length && r.text[r.cursor] != 0) {
        if (r.text[r.cursor++] == L'\n') return true;
    }
    return false;
}

int MailLineLength(const MailTextReader& r) {
    int i = r.cursor;
    while (i < r.length && r.text[i] != 0 && r.text[i] != L'\r' && r.text[i] != L'\n') ++i;
    return i - r.cursor;
}

std::wstring MailLineCopy(const MailTextReader& r) {
    int n = MailLineLength(r);
    return std::wstring(r.text + r.cursor, static_cast<size_t>(n < MailLineChars ? n : MailLineChars));
}

int ParseMailNumber(const wchar_t* text) {
    int value = 0;
    bool any = false, ten = false;
    for (const wchar_t* p = text; *p; ++p) {
        int d = DigitValue(*p);
        if (d < 0) break;
        any = true;
        // "十" stands for a leading 1 until a digit follows: "十五" goes to 1 and then 15, while "十"
        // alone ends with ten still set and gives 1 * 10.
        if (d == 10) {
            value = 1;
            ten = true;
            continue;
        }
        ten = false;
        // Stops at six digits, which keeps the int from overflowing: "1234567" gives 123456.
        if (value <= 99999) value = value * 10 + d;
    }
    if (!any) return -1;
    return ten ? value * 10 : value;
}

int ParseMailMoveNumber(MailTextReader& r, bool japaneseUi) {
    const wchar_t* token = r.text + r.cursor;
    int available = r.length - r.cursor;
    if (japaneseUi && available > 0 && token[0] == L'第') return ParseMailNumber(token + 1);
    if (StartsWith(token, available, L"SB")) return 0;
    if (!StartsWith(token, available, L"MOVE")) return ParseMailNumber(token);
    // "MOVE 12,D4" arrives as the token "MOVE" of length 4; i moves to 5 and then 7, the token
    // becomes "MOVE 12" and the separators are counted anew, so D4 comes next. In "MOVE12" the
    // token already has length 6 and stays.
    int i = 4;
    while (i < available && IsBlankInLine(token[i])) ++i;
    int number = ParseMailNumber(token + i);
    // The number belongs to this token, so that the next one is the point.
    while (i < available && token[i] != 0 && !EndsToken(token[i], false)) ++i;
    if (i > r.tokenLength) {
        r.tokenLength = i;
        CountSeparators(r);
    }
    return number;
}

bool IsSgfText(const wchar_t* text) {
    const wchar_t* p = text;
    while (*p == L'\xFEFF' || IsBlankInLine(*p) || *p == L'\r' || *p == L'\n') ++p;
    if (*p != L'(') return false;
    ++p;
    while (*p == L' ' || *p == L'\t') ++p;
    return *p == L';';
}

namespace {

bool IsStar(wchar_t c) { return c == L'*' || c == L'\xFF0A'; }

// The user's title pattern over one line: the whole line is the title when the pattern is
// met with at least one literal character matched.
bool MatchTitlePattern(const wchar_t* line, const wchar_t* pattern) {
    // p is the place in the pattern, m the literal characters matched, s the last star met and t
    // the value of m at that star. "G*n" over "Goon": G matches, the star takes the first o, the
    // second o is not n and goes to the star too, then n completes the pattern.
    int p = 0, m = 0, s = -1, t = 0;
    const int patternLength = static_cast<int>(wcslen(pattern));
    for (const wchar_t* c = line; *c && *c != L'\r' && *c != L'\n'; ++c) {
        if (IsStar(pattern[p])) {
            s = p;
            t = m;
        } else if (pattern[p] != *c) {
            if (s >= 0) {
                m = t;
                p = s;
            } else {
                // No star to fall back on: the increment below makes this 0, so the pattern starts
                // over at the next character and may match in mid-line.
                p = -1;
            }
        } else {
            ++m;
        }
        if (++p >= patternLength) return m >= 1;
    }
    return false;
}

}  // namespace

int MatchMailHeader(const wchar_t* line, const wchar_t* headerKeyword, const wchar_t* pattern) {
    size_t keywordLength = headerKeyword ? wcslen(headerKeyword) : 0;
    // An empty keyword must be left out, since comparing zero characters would accept every line.
    if (keywordLength > 0 && wcsncmp(line, headerKeyword, keywordLength) == 0) return static_cast<int>(keywordLength);
    if (wcsncmp(line, L"[GAME]", 6) == 0) return 6;
    if (!pattern || !*pattern) return -1;
    return MatchTitlePattern(line, pattern) ? 0 : -1;
}

namespace {

enum class FoldMarker { None, Joined, Break };

// The marker a comment line ends with. The first line needs a character before a "\" marker
// (a comment of a lone backslash is written as the backslash and its marker).
FoldMarker MarkerOf(const wchar_t* line, int n, bool firstLine) {
    if (n >= 2 && line[n - 2] == L'\\' && line[n - 1] == L'r') return FoldMarker::Break;
    if (n >= (firstLine ? 2 : 1) && line[n - 1] == L'\\') return FoldMarker::Joined;
    return FoldMarker::None;
}

}  // namespace

std::optional<std::wstring> ReadMailComment(MailTextReader& r) {
    int n = MailLineLength(r);
    FoldMarker marker = MarkerOf(r.text + r.cursor, n, true);
    if (marker == FoldMarker::None) return std::nullopt;
    std::wstring comment;
    bool full = false;
    for (bool first = true;; first = false) {
        if (!first) {
            n = MailLineLength(r);
            if (n == 0) {
                NextMailLine(r);
                break;
            }
            marker = MarkerOf(r.text + r.cursor, n, false);
        }
        // A Break marker loses its two characters and gains CR LF, so "abc\r" keeps 3 and adds 5.
        const int kept = n - (marker == FoldMarker::Break ? 2 : marker == FoldMarker::Joined ? 1 : 0);
        const int added = kept + (marker == FoldMarker::Break ? 2 : 0);
        // What does not fit is passed over to the comment's end, never read as move lines.
        full = full || static_cast<int>(comment.size()) + added > MailCommentChars;
        if (!full) {
            comment.append(r.text + r.cursor, static_cast<size_t>(kept));
            if (marker == FoldMarker::Break) comment += L"\r\n";
        }
        const bool more = NextMailLine(r);
        if (marker == FoldMarker::None || !more) break;
    }
    return comment;
}
