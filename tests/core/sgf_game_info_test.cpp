// Game information of a record's root, read and written, and the nodes of moves and marks.
#include <gtest/gtest.h>

#include <string>

#include "core/formats/sgf_game_info.h"

namespace {

// Parses into a fresh info on each call, while the caller owns the pool so its text slots can
// still be examined afterwards. The count returned by the reader is stored only when opened is
// given.
SgfGameInfo Header(std::wstring_view text, SgfTextPool& pool, int* opened = nullptr) {
    SgfGameInfo info;
    int n = ReadSgfHeader(text, info, pool);
    if (opened) *opened = n;
    return info;
}

}  // namespace

// The letter case of the colour does not matter, and R or T after the plus sign may be the start
// of a word: "B+Resign" gives 1000 and "B+Time" 2000. A winner with a missing or unreadable margin
// still counts, with margin 0. "0" gives winner 3, but "Draw" ends with winner 0 and the margin
// still at its starting -1.
TEST(SgfGameInfo, Results) {
    struct Case {
        const wchar_t* value;
        int winner;
        float margin;
    } cases[] = {
        {L"W+R", 2, 1000}, {L"B+Resign", 1, 1000}, {L"b+12.5", 1, 12.5f}, {L"W+T", 2, 2000},
        {L"B+Time", 1, 2000}, {L"0", 3, 0}, {L"Draw", 0, -1}, {L"W+", 2, 0}, {L"B+x", 1, 0}, {L"?", 0, -1},
    };
    for (const Case& c : cases) {
        int16_t winner = 0;
        float margin = -1;
        ReadSgfResult(c.value, winner, margin);
        EXPECT_EQ(winner, c.winner) << c.value;
        // Exact comparison holds because 12.5 and the whole numbers used here have exact float
        // representations.
        EXPECT_EQ(margin, c.margin) << c.value;
    }
}

// The low four bits of Tag are dropped: 35 (0x23) becomes 32 (0x20) and 255 becomes 240. Type 7 is
// stored as 0, while Flag keeps the full 65535.
TEST(SgfGameInfo, ProgramData) {
    struct Case {
        const wchar_t* value;
        int type, flags, tag, firstShown;
    } cases[] = {
        {L"Moruka:Type=1,Flag=32,Tag=35,FV=0", 1, 32, 32, 0},
        {L"Moruka:Type=2,Flag=65535,Tag=255,FV=12,Esc=1", 2, 65535, 240, 12},
        {L"Moruka:Type=7,Flag=16", 0, 16, 9, 9},
        {L"Moruka:Type=1,Tag=16,Flag=1", 1, 9, 9, 9},  // keys out of place end the read
        {L"Other:1.0", 9, 9, 9, 9},
    };
    for (const Case& c : cases) {
        // Starting every field at 9 shows which ones the reader left alone; after
        // "Type=7,Flag=16", tag and firstMoveShown are still 9.
        SgfProgramData data{9, 9, 9, 9};
        ReadSgfProgramData(c.value, data);
        EXPECT_EQ(data.gameType, c.type) << c.value;
        EXPECT_EQ(data.flags, c.flags) << c.value;
        EXPECT_EQ(data.tag, c.tag) << c.value;
        EXPECT_EQ(data.firstMoveShown, c.firstShown) << c.value;
    }
}

// Name parts are joined by commas with empty ones skipped, trailing blanks including the wide
// space U+3000 are cut, and a repeated GN replaces the earlier one. The extras are positional
// instead, so a lone WR keeps the commas around it.
TEST(SgfGameInfo, NamesFromRootTexts) {
    struct Case {
        const wchar_t* root;
        const wchar_t* name;
        const wchar_t* extras;
    } cases[] = {
        {L"(;EV[Cup]GN[Final]RO[3])", L"Cup,Final,3", L""},
        {L"(;GN[Final])", L"Final", L""},
        {L"(;GC[Note]GN[Final  \x3000])", L"Note,Final", L""},
        {L"(;EV[]GN[A]GN[B])", L"B", L""},
        {L"(;BR[3d]PC[Tokyo])", L"", L"[3d],,[Tokyo]"},
        {L"(;WR[1k])", L"", L",[1k],"},
    };
    for (const Case& c : cases) {
        SgfTextPool pool;
        Header(c.root, pool);
        EXPECT_EQ(BuildSgfGameName(pool), c.name) << c.root;
        EXPECT_EQ(BuildSgfExtraItems(pool), c.extras) << c.root;
    }
    // Slots draw on one shared capacity: after 16000 characters in GN, another 400 for EV are
    // refused, and GN keeps its length.
    SgfTextPool full;
    EXPECT_TRUE(full.CopySgfValue(SgfSlotGN, std::wstring(16000, L'x')));
    EXPECT_FALSE(full.CopySgfValue(SgfSlotEV, std::wstring(400, L'y')));  // no room: slot unchanged
    EXPECT_FALSE(full.Has(SgfSlotEV));
    EXPECT_EQ(full.Slot(SgfSlotGN).size(), 16000u);
}

TEST(SgfGameInfo, HeaderReadStopsAtTheFirstBlackMove) {
    SgfTextPool pool;
    int opened = 0;
    // PB[late] follows B[aa], so it must not replace the black name. The escaped bracket in
    // PB[Sato \] Jr] belongs to the value and does not end it.
    SgfGameInfo info = Header(L"(;SZ[13]HA[2]KM[0.5]RE[B+T]DT[2013/5/12]AP[Moruka:Type=1,Flag=16,Tag=64,FV=3,Esc=1]"
                              L"PB[Sato \\] Jr]PW[Abe ];B[aa]PB[late])", pool, &opened);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(info.smallBoard);
    EXPECT_EQ(info.handicap, 2);
    EXPECT_FLOAT_EQ(info.komi, 0.5f);
    EXPECT_EQ(info.winner, 1);
    EXPECT_EQ(info.margin, SgfMarginTime);
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments.
    EXPECT_EQ(info.startDate, (LocalStamp{2013, 5, 12, 0}));
    EXPECT_EQ(info.program.gameType, 1);
    EXPECT_EQ(info.program.tag, 64);
    EXPECT_EQ(info.blackName, L"Sato ] Jr");
    EXPECT_EQ(info.whiteName, L"Abe ");
    Header(L"no tree", pool, &opened);
    EXPECT_EQ(opened, 0);
}

TEST(SgfGameInfo, RootWrittenAndReadBack) {
    SgfGameInfo info;
    info.komi = 6.5f;
    SgfOutput plain(SgfEncodingSystem);
    // With default info and no note, HA, RE, GC and DT are left out, yet PB and PW are written
    // even when empty. CA appears for this encoding but not for UTF-16 below.
    WriteSgfRoot(plain, info, L"Game", nullptr, 0);
    EXPECT_EQ(plain.Text(), L"(;CA[Shift_JIS]FF[4]GM[1]SZ[19]KM[6.5]AP[Moruka:Type=0,Flag=0,Tag=0,FV=0,Esc=1]\r\n"
                            L"GN[Game]\r\nPB[]PW[]\r\n");

    info = {};
    info.smallBoard = true;
    info.handicap = 4;
    info.komi = 0.5f;
    info.winner = 2;
    info.margin = SgfMarginTime;
    info.startDate = {2024, 1, 2, 0};
    info.program = {1, 0x10, 0x40, 5};
    info.blackName = L"a]b";
    info.whiteName = L"c\\d";
    std::wstring note = L"Note with ] and \\";
    SgfOutput out(SgfEncodingUtf16);
    WriteSgfRoot(out, info, L"Cup]Final", &note, 4);
    EXPECT_EQ(out.Text(), L"(;FF[4]GM[1]SZ[13]HA[4]KM[0.5]RE[W+T]AP[Moruka:Type=1,Flag=16,Tag=64,FV=5,Esc=1]\r\n"
                          L"GN[Cup\\]Final]\r\nPB[a\\]b]PW[c\\\\d]\r\nGC[Note with \\] and \\\\]\r\nDT[2024-01-02]\r\n");
    SgfTextPool pool;
    // The root is written without its closing parenthesis, so one is added here to complete the
    // tree before reading it back.
    SgfGameInfo back = Header(out.Text() + L")", pool);
    EXPECT_EQ(back.blackName, info.blackName);
    EXPECT_EQ(back.whiteName, info.whiteName);
    EXPECT_EQ(back.winner, 2);
    EXPECT_EQ(back.margin, SgfMarginTime);
    EXPECT_EQ(back.startDate, info.startDate);
    EXPECT_EQ(pool.Slot(SgfSlotGN), L"Cup]Final");
    EXPECT_EQ(pool.Slot(SgfSlotGC), note);

    // Winner 0 gives empty text whatever the margin, here 5. A zero margin is written as "W+0.0".
    struct ResultCase {
        int winner;
        float margin;
        const wchar_t* text;
    } results[] = {{0, 5, L""}, {3, 0, L"RE[0]"}, {1, 3.5f, L"RE[B+3.5]"}, {2, 1000, L"RE[W+R]"},
                   {1, 2000, L"RE[B+T]"}, {2, 0, L"RE[W+0.0]"}};
    for (const ResultCase& r : results)
        EXPECT_EQ(FormatSgfResult(static_cast<int16_t>(r.winner), r.margin), r.text) << r.text;
}
