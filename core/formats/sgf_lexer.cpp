#include "core/formats/sgf_lexer.h"

#include <climits>

#include "core/common/text_scan.h"

namespace {

bool IsLineBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Token of a one- or two-letter property name (capitals), or SgfEnd when it is not known.
SgfToken PropertyToken(wchar_t a, wchar_t b) {
    switch (a << 8 | b) {
    case 'B' << 8: return SgfB;
    case 'W' << 8: return SgfW;
    case 'C' << 8: return SgfC;
    case 'F' << 8 | 'F': return SgfFF;
    case 'G' << 8 | 'M': return SgfGM;
    case 'S' << 8 | 'Z': return SgfSZ;
    case 'H' << 8 | 'A': return SgfHA;
    case 'K' << 8 | 'M': return SgfKM;
    case 'R' << 8 | 'E': return SgfRE;
    case 'A' << 8 | 'P': return SgfAP;
    case 'A' << 8 | 'B': return SgfAB;
    case 'A' << 8 | 'W': return SgfAW;
    case 'E' << 8 | 'V': return SgfEV;
    case 'G' << 8 | 'C': return SgfGC;
    case 'G' << 8 | 'N': return SgfGN;
    case 'P' << 8 | 'B': return SgfPB;
    case 'P' << 8 | 'W': return SgfPW;
    case 'D' << 8 | 'T': return SgfDT;
    case 'R' << 8 | 'O': return SgfRO;
    case 'B' << 8 | 'R': return SgfBR;
    case 'W' << 8 | 'R': return SgfWR;
    case 'P' << 8 | 'C': return SgfPC;
    case 'M' << 8 | 'A': return SgfMA;
    case 'T' << 8 | 'R': return SgfTR;
    case 'C' << 8 | 'R': return SgfCR;
    case 'S' << 8 | 'Q': return SgfSQ;
    case 'L' << 8 | 'B': return SgfLB;
    case 'R' << 8 | 'F': return SgfRF;
    default: return SgfEnd;
    }
}

// Values that are texts keep their line breaks; all others are points, numbers or short codes.
bool IsTextValue(SgfToken t) {
    return t == SgfC || t == SgfAP || t == SgfEV || t == SgfGC || t == SgfGN || t == SgfPB || t == SgfPW ||
           t == SgfRO || t == SgfBR || t == SgfWR || t == SgfPC;
}

bool IsContinuable(SgfToken t) {
    return t == SgfAB || t == SgfAW || t == SgfMA || t == SgfTR || t == SgfCR || t == SgfSQ || t == SgfLB;
}

// Length of the line break at text[i] (CR LF and LF CR count as one), 0 when there is none.
size_t LineBreakLength(std::wstring_view text, size_t i) {
    if (i >= text.size() || !IsLineBreak(text[i])) return 0;
    if (i + 1 < text.size() && IsLineBreak(text[i + 1]) && text[i + 1] != text[i]) return 2;
    return 1;
}

// FF[4] text: escapes resolved, soft line breaks joined, other blanks made spaces.
std::wstring DecodeEscaped(std::wstring_view raw, bool multiline) {
    std::wstring out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        wchar_t c = raw[i];
        if (c == L'\\') {
            if (++i >= raw.size()) break;
            if (size_t n = LineBreakLength(raw, i)) {
                i += n;
                continue;
            }
            c = raw[i];
        } else if (size_t n = LineBreakLength(raw, i)) {
            out += multiline ? L"\r\n" : L" ";
            i += n;
            continue;
        }
        out += IsAsciiSpace(c) ? L' ' : c;
        ++i;
    }
    return out;
}

// The older form: line breaks and tabs of the file are not part of a value.
std::wstring DecodeOlder(std::wstring_view raw) {
    std::wstring out;
    out.reserve(raw.size());
    for (wchar_t c : raw)
        if (c != L'\r' && c != L'\n' && c != L'\t') out += c;
    return out;
}

}  // namespace

size_t SgfReader::ScanSgfValue(size_t at) {
    size_t i = at + 1;
    if (olderText_) {
        size_t close = text_.find(L']', i);
        i = close == std::wstring_view::npos ? text_.size() : close;
    } else {
        for (; i < text_.size() && text_[i] != L']'; ++i)
            if (text_[i] == L'\\') ++i;
    }
    if (i >= text_.size()) {
        value_ = {};
        valueClosed_ = false;
        pos_ = text_.size();
        return 0;
    }
    value_ = text_.substr(at + 1, i - (at + 1));
    valueClosed_ = true;
    pos_ = i + 1;
    return value_.size();
}

// The integer at the front of v (optional sign, then digits); 0 when none.
static int NumberOf(std::wstring_view v) {
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == L'-' || v[i] == L'+')) negative = v[i++] == L'-';
    long long n = 0;
    for (; i < v.size() && IsAsciiDigit(v[i]); ++i)
        if (n < INT_MAX) n = n * 10 + (v[i] - L'0');
    if (n > INT_MAX) n = INT_MAX;
    return static_cast<int>(negative ? -n : n);
}

int SgfReader::ReadSgfNumber() const { return NumberOf(Value()); }

bool SgfReader::ReadSgfPoint() { return ReadPointFrom(Value()); }

bool SgfReader::ReadPointFrom(std::wstring_view v) {
    column_ = row_ = -1;
    if (v.empty()) {
        // An empty point is a pass (the usual form of FF[4]).
        column_ = row_ = SgfPassIndex;
        return true;
    }
    if (v.size() != 2) return false;
    auto index = [](wchar_t c) { c = AsciiUpper(c); return (c >= L'A' && c <= L'T') ? c - L'A' : -1; };
    int x = index(v[0]), y = index(v[1]);
    if (x < 0 || y < 0) return false;
    if (x != SgfPassIndex && (x >= boardSize_ || y >= boardSize_)) return false;
    column_ = x;
    row_ = y;
    return true;
}

void SgfReader::ReadSgfDate(LocalStamp& date) const { ReadDateText(Value(), date); }

std::wstring SgfReader::ValueText(bool multiline) const {
    return olderText_ ? DecodeOlder(Value()) : DecodeEscaped(Value(), multiline);
}

std::wstring SgfReader::CommentText() const {
    if (!olderText_) return DecodeEscaped(Value(), true);
    std::wstring text = DecodeOlder(Value());
    bool carriageReturn = true;
    for (wchar_t& c : text) {
        if (c != L'\\') continue;
        c = carriageReturn ? L'\r' : L'\n';
        carriageReturn = !carriageReturn;
    }
    return text;
}

bool SgfReader::CheckValue(SgfToken token) {
    // A point or a number may be broken over lines by a program that wraps its lines: the line
    // breaks (and tabs) inside a value that is not a text are not part of it.
    std::wstring plain;
    std::wstring_view v = value_;
    if (!IsTextValue(token) && v.find_first_of(L"\r\n\t") != std::wstring_view::npos) {
        for (wchar_t c : v)
            if (c != L'\r' && c != L'\n' && c != L'\t') plain += c;
        v = plain;
    }
    // An empty value is a pass for a move and makes every other property unrecognised.
    if (v.empty() && token != SgfB && token != SgfW) return false;
    switch (token) {
    case SgfB:
    case SgfW:
        return ReadPointFrom(v);
    case SgfAB: case SgfAW: case SgfCR: case SgfSQ: case SgfTR: case SgfMA:
        return ReadPointFrom(v) && !IsPass();
    case SgfLB: {
        if (v.size() != 4 || v[2] != L':') return false;
        bool point = ReadPointFrom(v.substr(0, 2)) && !IsPass();
        value_ = value_.substr(value_.find_last_not_of(L"\r\n\t"), 1);  // the label character
        return point;
    }
    case SgfFF: case SgfGM: case SgfHA:
        number_ = NumberOf(v);
        return true;
    case SgfSZ:
        number_ = NumberOf(v);
        boardSize_ = number_ == 13 ? 13 : 19;
        return true;
    case SgfAP:
        NoteProgramData();
        return true;
    default:
        return true;
    }
}

void SgfReader::NoteProgramData() {
    std::wstring_view v = Value();
    if (v.starts_with(SgfProgramPrefix) && v.find(SgfEscapeKey) == std::wstring_view::npos)
        olderText_ = true;
}

// A property name at the read position: its token when the name is known and its value passes
// its check; SgfEnd to make the caller skip it.
SgfToken SgfReader::ReadProperty() {
    wchar_t a = AsciiUpper(text_[pos_]);
    wchar_t b = pos_ + 1 < text_.size() ? AsciiUpper(text_[pos_ + 1]) : L'\0';
    bool twoLetters = IsAsciiLetter(b);
    SgfToken token = PropertyToken(a, twoLetters ? b : L'\0');
    size_t at = pos_ + (twoLetters ? 2 : 1);
    while (at < text_.size() && IsAsciiSpace(text_[at])) ++at;
    if (token == SgfEnd || at >= text_.size() || text_[at] != L'[') return SgfEnd;
    continued_ = token;
    ScanSgfValue(at);
    if (!valueClosed_ || !CheckValue(token)) return SgfNul;  // value passed over
    return token;
}

// Passes over an unrecognised property or a stray character: up to and including the "]" of
// the next value, or a ";" outside brackets. A ")" is returned; the end of the text gives 0.
SgfToken SgfReader::SkipUnknown() {
    continued_ = SgfEnd;
    for (++pos_; pos_ < text_.size(); ++pos_) {
        wchar_t c = text_[pos_];
        if (c == L'[') {
            ScanSgfValue(pos_);
            return SgfEnd;
        }
        if (c == L';') {
            ++pos_;
            return SgfEnd;
        }
        if (c == L')') {
            ++pos_;
            return SgfClose;
        }
    }
    return SgfNul;
}

SgfToken SgfReader::NextSgfToken() {
    for (;;) {
        while (pos_ < text_.size() && IsAsciiSpace(text_[pos_])) ++pos_;
        if (pos_ >= text_.size()) return SgfEnd;
        wchar_t c = text_[pos_];
        switch (c) {
        case L'(':
            continued_ = SgfEnd;
            ++pos_;
            // A letter right behind "(" names the kind of a variation in the program's older
            // nesting form; anything else (";", a blank, a ")") is left for the next token.
            if (pos_ < text_.size() && IsAsciiLetter(text_[pos_])) {
                value_ = text_.substr(pos_++, 1);
            } else {
                value_ = {};
            }
            return SgfOpen;
        case L')':
            continued_ = SgfEnd;
            ++pos_;
            return SgfClose;
        case L';':
            continued_ = SgfEnd;
            ++pos_;
            return SgfNode;
        case L'\0':
            ++pos_;
            return SgfNul;
        case L'[':
            if (IsContinuable(continued_)) {
                ScanSgfValue(pos_);
                if (valueClosed_ && CheckValue(continued_)) return continued_;
            } else {
                ScanSgfValue(pos_);
            }
            continue;
        default:
            break;
        }
        SgfToken token = IsAsciiLetter(c) ? ReadProperty() : SgfEnd;
        if (token > SgfNul) return token;
        if (token == SgfEnd) {
            token = SkipUnknown();
            if (token != SgfEnd) return token;
        }
    }
}

size_t ReadElapsedPrefix(std::wstring_view& value, int16_t& elapsed) {
    if (value.empty() || value[0] != L'<') return 0;
    size_t i = 1;
    long long n = 0;
    for (; i < value.size() && IsAsciiDigit(value[i]); ++i)
        if (n < INT_MAX) n = n * 10 + (value[i] - L'0');
    if (i >= value.size() || value[i] != L'>') return 0;
    if (n <= EntryFormMaxSeconds) {
        elapsed = static_cast<int16_t>(n);
    } else {
        long long minutes = n / 60;
        elapsed = static_cast<int16_t>(minutes > 32768 ? -32768 : -minutes);
    }
    value.remove_prefix(i + 1);
    return i + 1;
}

bool HasWhiteSetupBeforeMoves(std::wstring_view text) {
    // Line breaks and tabs are not part of the text here: "AW" and its "[" may stand on two lines.
    wchar_t beforeLast = 0, last = 0;
    for (wchar_t c : text) {
        if (c == L'\r' || c == L'\n' || c == L'\t') continue;
        if (last == L';' && (c == L'B' || c == L'W')) return false;
        if (beforeLast == L'A' && last == L'W' && c == L'[') return true;
        beforeLast = last;
        last = c;
    }
    return false;
}

std::wstring EscapeSgfText(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size() + 8);
    for (wchar_t c : text) {
        if (c == L'\\' || c == L']') out += L'\\';
        out += c;
    }
    return out;
}
