// The SGF property lexer and the readers of property values. One SgfReader runs over one text;
// the text must outlive it.
//
// Text values come in two forms. Records of other programs, and the program's own records that
// carry ",Esc=1" in their "AP[Moruka:" value, use the escapes of SGF FF[4]: "\" makes the next
// character plain (so "\]" does not end a value and "\\" is a backslash), "\" before a line
// break joins the lines, and line breaks inside a value are kept. The program's older records
// (an "AP[Moruka:" value without that key) carry no escapes: a value runs to the first "]",
// line breaks in the file are not part of it, and every backslash of a comment stands for half
// of a line break (first CR, then LF, in turn). The AP value stands in the root node ahead of
// every text value, so the lexer switches form when it reads it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/date_time.h"

// Tokens of NextSgfToken. Code 26 is RF, the program's mark on the first node of a variation
// that is a reference sequence (a move played instead of the line's move of the same number);
// other programs pass it over as an unknown property. Codes 27 to 29 are not used.
enum SgfToken : int {
    SgfEnd = -1, SgfNul = 0, SgfOpen = 1, SgfClose = 2, SgfNode = 3,
    SgfFF = 4, SgfGM = 5, SgfSZ = 6, SgfHA = 7, SgfKM = 8, SgfRE = 9, SgfAP = 10,
    SgfAB = 11, SgfAW = 12, SgfW = 13, SgfB = 14, SgfC = 15, SgfEV = 16, SgfGC = 17,
    SgfGN = 18, SgfPB = 19, SgfPW = 20, SgfDT = 21, SgfRO = 22, SgfBR = 23, SgfWR = 24,
    SgfPC = 25, SgfRF = 26, SgfMA = 30, SgfTR = 31, SgfCR = 32, SgfSQ = 33, SgfLB = 34
};

// Column (or row) index that stands for a pass ("t").
constexpr int SgfPassIndex = 19;
// The key in the program's AP value that marks text values written with FF[4] escapes.
constexpr wchar_t SgfEscapeKey[] = L",Esc=1";
// The prefix of the program's own data in AP.
constexpr wchar_t SgfProgramPrefix[] = L"Moruka:";

class SgfReader {
public:
    explicit SgfReader(std::wstring_view text) : text_(text) {}

    // The next token; the read position moves behind it. Unrecognised properties, values that
    // fail their check and stray characters are passed over. -1 at the end of the text.
    SgfToken NextSgfToken();

    // The current value: the raw characters of the last value scanned (the kind letter behind
    // "(", the label character of LB). Empty when a scan failed.
    std::wstring_view Value() const { return value_; }
    // The current value as text: escapes resolved, or the older form's rules (see above).
    // multiline keeps line breaks (as CR LF); otherwise they become blanks.
    std::wstring ValueText(bool multiline) const;
    // A comment value as the program holds it; the older form's backslashes become CR and LF.
    std::wstring CommentText() const;

    // Scans the value that starts with the "[" at position at; sets the current value and
    // returns its length (0 and an empty value when the text ends before its "]").
    size_t ScanSgfValue(size_t at);
    // The integer the current value starts with (optional sign, then digits); 0 when none.
    int ReadSgfNumber() const;
    // Reads a two-letter point into Column and Row; true for a point on the board or a pass
    // (a column "t", or an empty value). Points outside the board size are refused.
    bool ReadSgfPoint();
    // Year, month and day of a date value ("2013-05-12", "2013/5/12", "2013.05.12"); fields
    // that are not in the value are left as they are; the hour is not set.
    void ReadSgfDate(LocalStamp& date) const;

    int Number() const { return number_; }
    int Column() const { return column_; }
    int Row() const { return row_; }
    bool IsPass() const { return column_ == SgfPassIndex; }
    // 19, or 13 after an SZ[13]; points are checked against it.
    int BoardSize() const { return boardSize_; }
    // True once the program's older value form is in force (see above).
    bool OlderTextForm() const { return olderText_; }
    // Position of the next character to read.
    size_t Position() const { return pos_; }

private:
    SgfToken ReadProperty();
    SgfToken SkipUnknown();
    bool CheckValue(SgfToken token);
    bool ReadPointFrom(std::wstring_view v);
    void NoteProgramData();

    std::wstring_view text_;
    size_t pos_ = 0;
    std::wstring_view value_;      // the current value, in text_
    bool valueClosed_ = false;     // the last scan found the value's "]"
    SgfToken continued_ = SgfEnd;  // property a bare "[" continues
    int number_ = 0;
    int column_ = -1;
    int row_ = -1;
    int boardSize_ = 19;
    bool olderText_ = false;
};

// Takes an elapsed-time prefix "<n>" off the front of a comment value: elapsed becomes n
// seconds up to 32760, beyond that minus the whole minutes (at least -32768). Returns the
// characters taken (0 and nothing changed without a complete prefix).
size_t ReadElapsedPrefix(std::wstring_view& value, int16_t& elapsed);

// True when "AW[" stands in the text before the first ";" followed directly by "B" or "W".
bool HasWhiteSetupBeforeMoves(std::wstring_view text);

// FF[4] text value for the writer: "\" and "]" get a backslash in front; line breaks stay.
std::wstring EscapeSgfText(std::wstring_view text);
