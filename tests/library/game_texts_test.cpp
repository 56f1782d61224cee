// The texts of a game's stored numbers (levels, handicaps, komi under both komi rules), the
// items of its extra text and its one-line status.
#include <gtest/gtest.h>

#include <string>

#include "core/common/coordinate_labels.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "library/choice_tables.h"
#include "library/game_status.h"
#include "shell/board/igo_board.h"
#include "support/kifu_builders.h"

namespace {

struct GameTexts : testing::Test {
    void SetUp() override {
        Settings = SettingsRecord{};
        PreloadStrings();
        FreeChoiceTables();
        LoadChoiceTables();
    }
    void TearDown() override { Settings = SettingsRecord{}; }
};

}  // namespace

TEST_F(GameTexts, TablesAreCutFromTheStringTableWithTheirValues) {
    EXPECT_STREQ(LevelText(9), L"九段");
    EXPECT_STREQ(LevelText(1), L"初段");
    EXPECT_STREQ(LevelText(-1), L"１級");
    EXPECT_STREQ(LevelText(-18), L"１８級");
    EXPECT_EQ(LevelText(0), nullptr);
    EXPECT_EQ(LevelText(-19), nullptr);
    EXPECT_EQ(LevelChoices[LevelChoiceRows].text, nullptr);
    // 10006 and 10007 fill one table: the second string goes on where the first one ended.
    EXPECT_EQ(HalfKomiChoices[24].value, -5);
    EXPECT_STREQ(HalfKomiChoices[24].text, L"逆0.5目");
    EXPECT_EQ(HalfKomiChoices[25].value, 0);
    EXPECT_STREQ(HalfKomiChoices[25].text, L"無し");
    EXPECT_STREQ(HalfKomiChoices[HalfKomiChoiceRows - 1].text, L"９.５目");
    EXPECT_STREQ(WholeKomiChoices[WholeKomiChoiceRows - 1].text, L"９目");
    EXPECT_EQ(WholeKomiChoices[WholeKomiChoiceRows].text, nullptr);
    // Built once: a second load keeps the same texts.
    const wchar_t* first = LevelText(9);
    LoadChoiceTables();
    EXPECT_EQ(LevelText(9), first);
}

TEST_F(GameTexts, HandicapTexts) {
    EXPECT_STREQ(HandicapText(0), L"無し");
    EXPECT_STREQ(HandicapText(1), L"自由置碁");
    EXPECT_STREQ(HandicapText(9), L"９子");
    EXPECT_STREQ(HandicapText(12), L"自由12子");
    // Any stored value fits its text (an i16 read from a damaged or foreign record).
    EXPECT_STREQ(HandicapText(-32768), L"自由-32768子");
    EXPECT_STREQ(HandicapText(32767), L"自由32767子");
    EXPECT_STREQ(HandicapChoiceText(5), L"５子");
    EXPECT_STREQ(HandicapChoiceText(12), L"自由置碁");
}

TEST_F(GameTexts, KomiUnderEachRuleAndByValue) {
    struct Case {
        float komi;
        int whole;             // the whole-number rule
        const wchar_t* text;   // KomiText under that rule
    };
    const Case cases[] = {
        {0.0f, 0, L"無し"},    {0.0f, 1, L"無し"},     {6.0f, 0, L"６.５目"}, {6.5f, 0, L"６.５目"},
        {6.5f, 1, L"６目"},    {0.5f, 1, L"無し"},     {0.5f, 0, L"半目"},    {-6.0f, 0, L"逆5.5目"},
        {-6.5f, 1, L"逆7目"},  {-0.5f, 1, L"逆1目"},   {30.5f, 0, L"無し"},   {30.5f, 1, L"無し"},
        {-24.5f, 0, L"逆24.5目"}, {9.0f, 1, L"９目"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.komi << " whole " << c.whole);
        Settings.komiAsInteger = static_cast<int16_t>(c.whole);
        EXPECT_STREQ(KomiText(c.komi), c.text);
        const ChoiceEntry* table = c.whole ? WholeKomiChoices : HalfKomiChoices;
        EXPECT_STREQ(table[KomiIndex(c.komi)].text, c.text);
    }
    for (int whole : {0, 1}) {
        Settings.komiAsInteger = static_cast<int16_t>(whole);
        EXPECT_STREQ(KomiValueText(7.5f), L"７.５目");
        EXPECT_STREQ(KomiValueText(7.0f), L"７目");
        EXPECT_STREQ(KomiValueText(0.0f), L"無し");
        EXPECT_STREQ(KomiValueText(-3.5f), L"逆3.5目");
        EXPECT_STREQ(KomiValueText(12.0f), L"無し");
    }
}

TEST_F(GameTexts, ExtraItems) {
    GameEntry entry;
    wchar_t out[16] = L"x";
    EXPECT_FALSE(GetGameExtraItem(entry, 0, 16, out));
    entry.extraItems = L"[3段],[],[東京, 本因坊戦会場],";
    EXPECT_TRUE(GetGameExtraItem(entry, 0, 16, out));
    EXPECT_STREQ(out, L"3段");
    EXPECT_TRUE(GetGameExtraItem(entry, 1, 16, out));
    EXPECT_STREQ(out, L"");
    // A comma inside brackets does not end an item; the copy is cut to the buffer.
    EXPECT_TRUE(GetGameExtraItem(entry, 2, 6, out));
    EXPECT_STREQ(out, L"東京, 本");
    EXPECT_FALSE(GetGameExtraItem(entry, 3, 16, out));
    entry.extraItems = L"5k,[1d]";
    EXPECT_FALSE(GetGameExtraItem(entry, 0, 16, out));  // an item must begin with '['
    EXPECT_TRUE(GetGameExtraItem(entry, 1, 16, out));
    EXPECT_STREQ(out, L"1d");
}

TEST_F(GameTexts, StatusLineOfGamesInPlayAndDecided) {
    CIgoBoard board(nullptr, true);
    board.ClearKifu();
    ASSERT_NE(board.mainSequence, nullptr);
    GameEntry game;
    EXPECT_EQ(FormatGameStatus(board, nullptr), L"");
    EXPECT_EQ(FormatGameStatus(board, &game), L"対局中");
    AddMoves(*board.mainSequence, 1, 3);
    const KifuEntry* third = board.mainSequence->FindByNumber(3);
    const std::wstring point = std::wstring(CoordinateLabel(third->x)) + L"、" + GetRowLabel(third->y);
    EXPECT_EQ(FormatGameStatus(board, &game), L"対局中　最終：黒  3手（" + point + L"）");

    // A correspondence game: unsent, waiting for the opponent's move, sent.
    game.gameType = 1;
    board.mailMovePending = 1;
    EXPECT_EQ(FormatGameStatus(board, &game), L"対局中　最終：黒  3手（" + point + L"） 未送信");
    board.mailMovePending = 0;
    game.lastSentMove = 3;
    game.lastReceivedMove = 4;
    EXPECT_EQ(FormatGameStatus(board, &game), L"対局中　最終：黒  3手（" + point + L"） 未着手");
    game.lastReceivedMove = 2;
    EXPECT_EQ(FormatGameStatus(board, &game), L"対局中　最終：黒  3手（" + point + L"） 送信済み");

    game.gameType = 0;
    Add(*board.mainSequence, Pass(4));
    EXPECT_EQ(FormatGameStatus(board, &game), L"対局中　最終：白  4手（パス）");
    board.displayOffset = -1;  // two handicap stones: move 4 is shown as 3
    EXPECT_EQ(FormatGameStatus(board, &game), L"対局中　最終：白  3手（パス）");

    struct Result {
        int16_t winner;
        float margin;
        const wchar_t* text;
    };
    const Result results[] = {
        {3, -1, L"持碁"},           {1, 1000, L"黒中押し勝ち"}, {2, 2000, L"白時間切れ勝ち"},
        {1, 3.0f, L"黒3目勝ち"},    {2, 2.5f, L"白2.5目勝ち"},
    };
    for (const Result& r : results) {
        game.winner = r.winner;
        game.margin = r.margin;
        EXPECT_EQ(FormatGameStatus(board, &game), r.text);
    }
}
