// The SGF lexer, the value readers and the text escapes.
#include <gtest/gtest.h>

#include <string>

#include "core/formats/sgf_lexer.h"

namespace {

// Tokens of a text as "code" or "code:value", blank-separated; stops at the first token <= 0.
std::wstring Lex(std::wstring_view text) {
    SgfReader reader(text);
    std::wstring out;
    for (SgfToken t = reader.NextSgfToken(); t > 0; t = reader.NextSgfToken()) {
        if (!out.empty()) out += L' ';
        out += std::to_wstring(t);
        if (t != SgfNode && t != SgfClose && !reader.Value().empty()) out += L':' + std::wstring(reader.Value());
    }
    return out;
}

// The text of the first comment of a record.
std::wstring FirstComment(std::wstring_view text) {
    SgfReader reader(text);
    for (SgfToken t = reader.NextSgfToken(); t > 0; t = reader.NextSgfToken())
        if (t == SgfC) return reader.CommentText();
    return L"(none)";
}

}  // namespace

TEST(SgfLexer, TokensAndValueChecks) {
    struct Case {
        const wchar_t* text;
        const wchar_t* tokens;
    } cases[] = {
        {L"(;GM[1]FF[4]SZ[19];B[pd];W[dp])", L"1 3 5:1 4:4 6:19 3 14:pd 3 13:dp 2"},
        {L"(;b[pd]w[DP])", L"1 3 14:pd 13:DP 2"},                       // names and points in either case
        {L"(;B[];B[tt];W[ta])", L"1 3 14 3 14:tt 3 13:ta 2"},             // B[] is a pass, so is "t..."
        {L"(;AB[];C[];W[\r\n])", L"1 3 3 3 13:\r\n 2"},                  // other empty values are not
        {L"(;AB[dd][pp][dp]AW[tt][qq])", L"1 3 11:dd 11:pp 11:dp 12:qq 2"},  // pass skipped, list goes on
        {L"(;AB[dd][zz][pp])", L"1 3 11:dd 11:pp 2"},                   // a bad value in a list
        {L"(;LB[dd:A][pp:10];B[aa])", L"1 3 34:A 3 14:aa 2"},             // LB[pp:10] skipped, node read
        {L"(;XX[some;text]B[aa])", L"1 3 14:aa 2"},                     // ";" inside a skipped value
        {L"(;BL[30]B[aa]ABC[dd])", L"1 3 14:aa 2"},                     // longer names are unknown
        {L"(;B[aa];W[bb])(R;W[cc])", L"1 3 14:aa 3 13:bb 2 1:R 3 13:cc 2"},
        {L"(\n;B[aa]\r\n)\r\n(\r\n)\r\n(;W[bb])", L"1 3 14:aa 2 1 2 1 3 13:bb 2"},  // "()" is no kind
        {L"( ;B[aa])()", L"1 3 14:aa 2 1 2"},
        {L"(;AB\n[dd]\n[pp])", L"1 3 11:dd 11:pp 2"},                   // blanks between name and values
        {L"(;MA[aa]TR[bb]CR[cc]SQ[dd]C[x]EV[e])", L"1 3 30:aa 31:bb 32:cc 33:dd 15:x 16:e 2"},
        {L"(;B[aa]\x2603\x2603;W[bb])", L"1 3 14:aa 13:bb 2"},         // stray characters up to ";"
        {L"(;XX[a\\]b]B[aa])", L"1 3 14:aa 2"},                         // escapes honoured when skipping
    };
    for (const Case& c : cases) EXPECT_EQ(Lex(c.text), c.tokens) << c.text;
}

TEST(SgfLexer, EndsOnNulOrUnclosedValue) {
    SgfReader nul(std::wstring_view(L"(;B[aa]\0;W[bb])", 15));
    EXPECT_EQ(nul.NextSgfToken(), SgfOpen);
    EXPECT_EQ(nul.NextSgfToken(), SgfNode);
    EXPECT_EQ(nul.NextSgfToken(), SgfB);
    EXPECT_EQ(nul.NextSgfToken(), SgfNul);

    SgfReader open(L"(;C[never closed");
    EXPECT_EQ(open.NextSgfToken(), SgfOpen);
    EXPECT_EQ(open.NextSgfToken(), SgfNode);
    EXPECT_EQ(open.NextSgfToken(), SgfEnd);
    EXPECT_TRUE(open.Value().empty());

    SgfReader stray(L"(;B[aa]XX");  // an unknown name at the end of the text gives 0
    for (int i = 0; i < 3; ++i) stray.NextSgfToken();
    EXPECT_EQ(stray.NextSgfToken(), SgfNul);
}

TEST(SgfLexer, PointsOutsideTheBoardSizeAreRefused) {
    EXPECT_EQ(Lex(L"(;SZ[13];B[mm];W[nn];B[am];W[an];B[tt])"), L"1 3 6:13 3 14:mm 3 3 14:am 3 3 14:tt 2");
    EXPECT_EQ(Lex(L"(;SZ[19];B[ss];W[st];B[us])"), L"1 3 6:19 3 14:ss 3 3 2");
    SgfReader reader(L"(;SZ[13]AB[ab]");
    while (reader.NextSgfToken() != SgfAB) {}
    EXPECT_EQ(reader.Column(), 0);
    EXPECT_EQ(reader.Row(), 1);
    EXPECT_EQ(reader.BoardSize(), 13);
}

TEST(SgfLexer, NumbersAndDates) {
    struct DateCase {
        const wchar_t* value;
        LocalStamp date;
    } dates[] = {
        {L"2013-05-12", {2013, 5, 12, 0}},
        {L"2013/5/12", {2013, 5, 12, 0}},
        {L"2013.05.12", {2013, 5, 12, 0}},
        {L"ca. 1850", {1850, 0, 0, 0}},
        {L"2013-", {2013, 0, 0, 0}},
        {L"99999999999-999-999", {65535, 999, 255, 0}},
        {L"none", {0, 0, 0, 0}},
    };
    for (const DateCase& c : dates) {
        std::wstring text = L"DT[" + std::wstring(c.value) + L"]";
        SgfReader reader(text);
        ASSERT_EQ(reader.NextSgfToken(), SgfDT);
        LocalStamp date;
        reader.ReadSgfDate(date);
        EXPECT_EQ(date, c.date) << c.value;
    }
    SgfReader numbers(L"HA[4]SZ[13:13]FF[x]GM[99999999999]");
    int expected[] = {4, 13, 0, 2147483647};
    for (int n : expected) {
        numbers.NextSgfToken();
        EXPECT_EQ(numbers.Number(), n);
    }
}

TEST(SgfLexer, ElapsedPrefix) {
    struct Case {
        const wchar_t* value;
        size_t taken;
        int elapsed;
        const wchar_t* rest;
    } cases[] = {
        {L"<75>Good move", 4, 75, L"Good move"},
        {L"<40000>", 7, -666, L""},
        {L"<>", 2, 0, L""},
        {L"<32760>x", 7, 32760, L"x"},
        {L"<99999999999>", 13, -32768, L""},
        {L"<", 0, 7, L"<"},
        {L"<1a>", 0, 7, L"<1a>"},
        {L"<12", 0, 7, L"<12"},
        {L"no prefix", 0, 7, L"no prefix"},
    };
    for (const Case& c : cases) {
        std::wstring_view value = c.value;
        int16_t elapsed = 7;
        EXPECT_EQ(ReadElapsedPrefix(value, elapsed), c.taken) << c.value;
        EXPECT_EQ(elapsed, c.elapsed) << c.value;
        EXPECT_EQ(value, c.rest) << c.value;
    }
}

TEST(SgfLexer, WhiteSetupBeforeMoves) {
    EXPECT_TRUE(HasWhiteSetupBeforeMoves(L"(;AB[dd]AW[pp];B[aa])"));
    EXPECT_FALSE(HasWhiteSetupBeforeMoves(L"(;AB[dd][pp];W[aa]AW[bb])"));
    EXPECT_FALSE(HasWhiteSetupBeforeMoves(L"(;GM[1])"));
    // Line breaks and tabs do not count: "AW" and its "[" on two lines, ";" and "B" likewise.
    EXPECT_TRUE(HasWhiteSetupBeforeMoves(L"(;AB[dd]AW\r\n[pp];B[aa])"));
    EXPECT_FALSE(HasWhiteSetupBeforeMoves(L"(;AB[dd];\r\n\tW[aa]AW[bb])"));
}

// Comments of every kind the program holds come back exactly as they were written.
TEST(SgfText, EscapedValuesReadBackExactly) {
    const wchar_t* comments[] = {
        L"see B[dd]", L"a]b", L"back\\slash", L"ends with \\", L"two\r\nlines\r\n", L"]]\\\\]",
        L"\r\n", L"", L"(;W[aa])",
    };
    for (const wchar_t* comment : comments) {
        std::wstring record = L"(;FF[4]AP[Moruka:Type=0,Flag=0,Tag=0,FV=0" + std::wstring(SgfEscapeKey) +
                              L"];B[aa]C[" + EscapeSgfText(comment) + L"];W[bb])";
        EXPECT_TRUE(Lex(record).ends_with(L"13:bb 2")) << record;
        if (*comment) {
            EXPECT_EQ(FirstComment(record), comment) << record;
        }
    }
}

TEST(SgfText, OtherProgramsEscapesAndOlderOwnRecords) {
    struct Case {
        const wchar_t* record;
        const wchar_t* comment;
    } cases[] = {
        // Other programs: FF[4] escapes, soft line breaks, kept hard line breaks, blanks.
        {L"(;FF[4];B[aa]C[a \\] b])", L"a ] b"},
        {L"(;FF[4];B[aa]C[a\\\\b])", L"a\\b"},
        {L"(;FF[4];B[aa]C[soft\\\nbreak])", L"softbreak"},
        {L"(;FF[4];B[aa]C[hard\nbreak\r\nthree\n\rfour])", L"hard\r\nbreak\r\nthree\r\nfour"},
        {L"(;FF[4];B[aa]C[tab\there])", L"tab here"},
        // The program's older records: no escapes, backslashes are CR and LF in turn, line
        // breaks of the file are not part of the value.
        {L"(;FF[4]AP[Moruka:Type=0,Flag=0,Tag=0,FV=0];B[aa]C[one\\\\two\\\\])", L"one\r\ntwo\r\n"},
        {L"(;FF[4]AP[Moruka:Type=0,Flag=0,Tag=0,FV=0];B[aa]C[a\\b\nc])", L"a\rbc"},
        {L"(;AP[Moruka:Type=1];B[aa]C[end\\])", L"end\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstComment(c.record), c.comment) << c.record;

    SgfReader names(L"(;AP[Moruka:x]GN[a\\b\nc]PB[Name\\]PW[x])");
    while (names.NextSgfToken() != SgfGN) {}
    EXPECT_EQ(names.ValueText(false), L"a\\bc");  // names of older records stay as they were
    EXPECT_EQ(names.NextSgfToken(), SgfPB);
    EXPECT_EQ(names.ValueText(false), L"Name\\");
    SgfReader other(L"(;GN[two\r\nlines \\] x])");
    while (other.NextSgfToken() != SgfGN) {}
    EXPECT_EQ(other.ValueText(false), L"two lines ] x");
}
