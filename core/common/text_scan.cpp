/*
 * Classifies characters and reads numbers and dates from text views, independently of the locale
 * except where wcstod is used. The readers that take a position advance it past what they
 * consumed, so calls can be chained, as ReadDateText does.
 */
#include "core/common/text_scan.h"

#include <cwchar>

namespace {

constexpr long DigitValueCap = 100000000;

}  // namespace

bool IsAsciiSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

bool IsBlankInLine(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\x3000'; }

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

std::wstring AsciiUpper(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = AsciiUpper(c);
    return out;
}

// The result views the same characters as text, so it must not outlive them. Tabs are kept.
std::wstring_view WithoutTrailingBlanks(std::wstring_view text, size_t keep) {
    while (text.size() > keep && (text.back() == L' ' || text.back() == L'\x3000')) text.remove_suffix(1);
    return text;
}

long ReadLeadingDigits(std::wstring_view text, size_t& at) {
    long n = 0;
    for (; at < text.size() && IsAsciiDigit(text[at]); ++at)
        if (n < DigitValueCap) n = n * 10 + (text[at] - L'0');
    return n;
}

long ReadLeadingInteger(std::wstring_view text, size_t& at) {
    bool negative = false;
    // A sign is consumed even when no digit follows; "-" gives 0.
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    long n = ReadLeadingDigits(text, at);
    return negative ? -n : n;
}

double ReadLeadingDecimal(std::wstring_view text) {
    // wcstod needs a terminator, which a view does not promise.
    std::wstring copy(text.substr(0, 64));
    double value = std::wcstod(copy.c_str(), nullptr);
    // Infinity and NaN fail these comparisons too and give 0.
    return value > -1e9 && value < 1e9 ? value : 0;
}

void ReadDateText(std::wstring_view text, LocalStamp& date) {
    size_t at = 0;
    auto field = [&](long limit) {
        long n = ReadLeadingDigits(text, at);
        // Clamping before the narrowing casts prevents wrapping: a day of 300 becomes 255, not 44.
        return n > limit ? limit : n;
    };
    // Moves behind the next separator; false when no field follows.
    auto nextField = [&] {
        while (at < text.size() && text[at] != L'-' && text[at] != L'/' && text[at] != L'.') ++at;
        return ++at < text.size();
    };
    while (at < text.size() && !IsAsciiDigit(text[at])) ++at;
    if (at >= text.size()) return;
    date.year = static_cast<uint16_t>(field(65535));
    // "2024/5" sets year and month and leaves the day alone; an empty field, as in "2024--7",
    // stores month 0.
    if (nextField()) date.month = static_cast<uint16_t>(field(65535));
    if (nextField()) date.day = static_cast<uint8_t>(field(255));
}
