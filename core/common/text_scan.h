// Small tests and readers of plain text shared by the file and list readers: character classes,
// ASCII case, trailing blanks, leading numbers and dates.
#pragma once
#include <string>
#include <string_view>

#include "core/common/date_time.h"

// True for the white space of ASCII: space, tab, CR, LF, vertical tab and form feed.
bool IsAsciiSpace(wchar_t c);
// True for a blank between the words of one line: space, tab or ideographic space (U+3000).
bool IsBlankInLine(wchar_t c);
// True for a digit 0-9 (ASCII only).
bool IsAsciiDigit(wchar_t c);
// The capital of an ASCII small letter; any other character unchanged.
wchar_t AsciiUpper(wchar_t c);
// A copy of text with its ASCII small letters in capitals.
std::wstring AsciiUpper(std::wstring_view text);
// text without its trailing spaces and ideographic spaces, but never shorter than keep
// characters (a name keeps its first character whatever it is).
std::wstring_view WithoutTrailingBlanks(std::wstring_view text, size_t keep = 0);
// The digits at text[at] as a number (0 when none); at moves behind them. The value stops
// growing beyond 100000000, so long digit runs cannot overflow.
long ReadLeadingDigits(std::wstring_view text, size_t& at);
// As ReadLeadingDigits after an optional "+" or "-" sign.
long ReadLeadingInteger(std::wstring_view text, size_t& at);
// The decimal number text begins with (as wcstod reads it, from at most 64 characters); 0 when
// there is none or it lies outside -1e9 to 1e9.
double ReadLeadingDecimal(std::wstring_view text);
// A date as "year-month-day" ("/" or "." may separate too), after any text before its first
// digit: the fields present are stored, the year and month clamped to 65535 and the day to
// 255; a text without a digit leaves date unchanged.
void ReadDateText(std::wstring_view text, LocalStamp& date);
