// Correspondence texts: what the writer puts into a text, and the reader taking such texts
// (and damaged ones) into a game.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/common/string_table.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/library_records.h"
#include "library/correspondence/mail_text_reader.h"
#include "library/correspondence/mail_text_writer.h"
#include "library/correspondence/mail_tokenizer.h"
#include "shell/mail/mail_compose.h"
#include "support/kifu_builders.h"
#include "support/mailto_handler.h"
#include "support/message_recorder.h"

namespace {

// The static flag lets the fixture call this before each test while PreloadStrings runs once per
// process.
void LoadPhrasesOnce() {
    static bool loaded = false;
    if (!loaded) PreloadStrings();
    loaded = true;
}

// The two flags are opposites and the keyword set follows the same switch, so a style can't mix
// Japanese keywords with the ASCII form. titlePattern and urlMode keep their defaults; a test that
// needs them sets them afterwards.
MailTextStyle Style(bool japanese) {
    MailTextStyle style;
    style.japaneseForm = japanese;
    style.englishKeywords = !japanese;
    style.keywords = japanese ? JapanesePhrases : EnglishPhrases;
    return style;
}

// One side of a correspondence game: its entry and record, found by the reader by name.
struct MailSide : MailReadHost {
    GameEntry entry;
    SequencePtr record = NewRoot();
    // This is the answer UserPlaysBlack gives the reader. It matters when a text ends on the
    // user's own move: the number is then taken back and the result is marked adjusted.
    bool userBlack = true;
    // These count the calls to CreateGame and MergeSequence, so a test can tell a game that was
    // found from one that was made.
    int created = 0, merges = 0;

    explicit MailSide(const std::wstring& name, bool black = true) : userBlack(black) {
        entry.name = name;
        entry.gameType = 1;
        entry.komi = 6.5f;
    }
    // The text refers to this side's own entry and record by pointer, so moves added later appear
    // in the next text built. White's name comes before black's, as in the settings line
    // "Shiro,Kuro".
    MailGameText Text() { return {&entry, record.get(), L"Shiro", L"Kuro"}; }
    // Only an exact title match counts. A side built with an empty name therefore misses on the
    // first titled text, and the reader goes on to CreateGame.
    bool FindGame(const std::wstring& title, MailReadGame& game, bool&) override {
        if (title != entry.name) return false;
        game = {&entry, record.get()};
        return true;
    }
    // Creating a game fills the side's existing entry and record instead of making new ones. Since
    // the entry takes the title here, the next text with that title is found by FindGame and
    // created stays at 1. Komi and player names from the settings line are not copied.
    bool CreateGame(const std::wstring& title, const MailSettingsLine& settings, MailReadGame& game) override {
        ++created;
        entry.name = title;
        entry.handicap = static_cast<int16_t>(settings.handicap);
        entry.smallBoard = settings.size == 13;
        // A handicap of 1 places no stones, so the record counts stones only from 2 upwards.
        record->handicapCount = settings.handicap > 1 ? settings.handicap : 0;
        game = {&entry, record.get()};
        return true;
    }
    bool UserPlaysBlack(const GameEntry&) override { return userBlack; }
    // Nothing is merged: the call is only counted and no entry is returned, which leaves the
    // branch as a sequence of its own for the test to inspect.
    KifuEntry* MergeSequence(CKifuSequence&, KifuEntry&) override {
        ++merges;
        return nullptr;
    }
    void GameChanged(const MailReadGame&) override {}
    MailReadResult Read(const std::wstring& text, MailSource source = MailSource::ClipboardByUser) {
        MailReadOptions options;
        options.source = source;
        // With this pattern a line such as "第5局" is a header by itself, without a 【対局】 or [GAME]
        // marker in front.
        options.titlePattern = L"第*局";
        return ReadMailText(text.c_str(), *this, options);
    }
};

// The moves of a line as "number:x,y" words, for comparing records.
std::wstring Moves(CKifuSequence& line) {
    std::wstring out;
    // Coordinates are stored from zero while the texts count from one, so "MOVE 13 5,5" shows up
    // here as "13:4,4". Entries that are neither stones nor passes, such as a branch link, are
    // skipped and don't disturb a comparison.
    for (int i = 0; i < line.entryCount; ++i) {
        const KifuEntry& e = line.At(i);
        if (IsStoneMove(e.kind) || e.kind == KindPass)
            out += std::to_wstring(e.moveNumber) + L":" + std::to_wstring(e.x) + L"," + std::to_wstring(e.y) + L" ";
    }
    return out;
}

// A missing move, a move without a comment and an empty comment all give an empty string. Tests
// that must tell them apart compare Moves as well.
std::wstring CommentOf(CKifuSequence& line, int n) {
    KifuEntry* e = MailMoveEntry(line, n);
    const wchar_t* text = e && e->textIndex >= 0 ? line.GetText(e->textIndex) : nullptr;
    return text ? text : L"";
}

// Stores the comment as it stands (a backslash stays a backslash, as a read keeps it).
void Comment(CKifuSequence& line, int n, const std::wstring& text) {
    KifuEntry* e = MailMoveEntry(line, n);
    // A failed ASSERT returns from this helper only. The calling test goes on, with the failure
    // recorded.
    ASSERT_NE(e, nullptr);
    e->textIndex = static_cast<int16_t>(line.AddRawText(static_cast<int32_t>(text.size()), text.c_str()));
}

// For tests that call IsCorrespondenceText directly; the pattern matches the one MailSide::Read
// uses, so both judge a text by the same headers.
struct MailOptionsForTest : MailReadOptions {
    MailOptionsForTest() { titlePattern = L"第*局"; }
};

class CorrespondenceText : public testing::Test {
protected:
    // Clearing the recorder here lets each test count its messages from zero.
    void SetUp() override {
        LoadPhrasesOnce();
        MessageRecorder::Clear();
    }
};

}  // namespace

TEST_F(CorrespondenceText, NumbersInTheirThreeForms) {
    struct Case {
        // digits is an upper limit and not a padding width: 4 with two digits gives one character,
        // while 1000 with three digits gives an empty string.
        int value, digits;
        MailNumberForm form;
        const wchar_t* text;
    } cases[] = {
        {4, 2, MailNumberForm::Kanji, L"四"},      {10, 2, MailNumberForm::Kanji, L"十"},
        {11, 2, MailNumberForm::Kanji, L"十一"},   {19, 2, MailNumberForm::Kanji, L"十九"},
        {16, 2, MailNumberForm::FullWidth, L"１６"}, {23, 3, MailNumberForm::Ascii, L"23"},
        {999, 3, MailNumberForm::FullWidth, L"９９９"}, {1000, 3, MailNumberForm::Ascii, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMailNumber(c.value, c.digits, c.form), c.text) << c.value;
        // The empty string marks a number that did not fit, so there is nothing to parse back.
        if (*c.text) {
            EXPECT_EQ(ParseMailNumber(c.text), c.value) << c.value;
        }
    }
    // Parsing stops at the first character that is not a digit, so the counter 手 after the number
    // does no harm. With no digit at the start the result is -1.
    EXPECT_EQ(ParseMailNumber(L"２３手"), 23);
    EXPECT_EQ(ParseMailNumber(L"十五"), 15);
    EXPECT_EQ(ParseMailNumber(L"手"), -1);
    // Twenty nines would overflow an int. The test asks only that the result stays bounded, not
    // for a particular value.
    EXPECT_LE(ParseMailNumber(L"99999999999999999999"), 1000000);
}

// The first move of game "T" at 16-4: header, settings line, the move line, the closing line.
TEST_F(CorrespondenceText, FirstMoveTextInBothForms) {
    MailSide side(L"T");
    // The point 15,3 is stored from zero and is written as 16,4, or as １６、四 in the Japanese form,
    // where the row is a kanji numeral.
    Add(*side.record, Move(1, 15, 3));
    EXPECT_EQ(BuildNextMoveText(Style(true), side.Text(), 1, 5),
              L"【対局】 T\n【設定】 Shiro,Kuro,0,6.5,19\n１手　１６、四　　\n\n");
    EXPECT_EQ(BuildNextMoveText(Style(false), side.Text(), 1, 5),
              L"[GAME] T\n[SETTINGS] Shiro,Kuro,0,6.5,19\nMOVE 1 16,4  \n\n");
    MailTextStyle link = Style(false);
    // In URL mode line breaks become %0d%0a and the closing line holds a single space instead of
    // being empty.
    link.urlMode = true;
    EXPECT_EQ(BuildNextMoveText(link, side.Text(), 1, 5),
              L"[GAME] T%0d%0a[SETTINGS] Shiro,Kuro,0,6.5,19%0d%0aMOVE 1 16,4  %0d%0a %0d%0a");
    // Move 2 has no settings line; spacers follow the width of the point.
    Add(*side.record, Move(2, 15, 18));
    Add(*side.record, Move(3, 2, 3));
    Add(*side.record, Pass(4));
    // Five moves back from move 4 would start before the game, so the text begins at move 1. In
    // the Japanese form point and spacers fill six characters together: １６、四 gets two spacers,
    // １６、十九 one and ３、四 three.
    EXPECT_EQ(BuildNextMoveText(Style(true), side.Text(), 4, 5),
              L"【対局】 T\n１手　１６、四　　\n２手　１６、十九　\n３手　３、四　　　\n４手　パス　　　\n\n");
}

TEST_F(CorrespondenceText, HeaderKeepsATitleThatIsAHeaderItself) {
    MailSide side(L"第5局");
    Add(*side.record, Move(1, 3, 3));
    Add(*side.record, Move(2, 15, 15));
    MailTextStyle style = Style(true);
    style.titlePattern = L"第*局";
    // The title matches the pattern and serves as the header itself, so the first four characters
    // are 第5局 and the line break, with no 【対局】 before them.
    EXPECT_EQ(BuildNextMoveText(style, side.Text(), 2, 5).substr(0, 4), L"第5局\n");
    side.entry.name = L"[GAME] x";
    // Without a pattern the marker is written even before a title that begins with [GAME]. A
    // reader strips just the first marker, so the title arrives whole.
    EXPECT_EQ(BuildNextMoveText(Style(false), side.Text(), 2, 5).substr(0, 16), L"[GAME] [GAME] x\n");
}

TEST_F(CorrespondenceText, LongCommentsFoldAndLineBreaksAreEscaped) {
    const std::wstring c150(150, L'あ');
    FoldedComment f = FoldMailComment(c150);
    // The first piece holds 32 characters because it shares its line with the move; continuation
    // lines hold 48. For 150 characters that gives 32 + 48 + 48 + 22, and a backslash ends each
    // line that goes on.
    EXPECT_EQ(f.first, std::wstring(32, L'あ') + L"\\");
    EXPECT_EQ(f.continuation, std::wstring(48, L'あ') + L"\\\r\n" + std::wstring(48, L'あ') + L"\\\r\n" +
                                  std::wstring(22, L'あ'));
    // Exactly 32 characters fit without a marker; the 33rd is what starts a continuation.
    EXPECT_EQ(FoldMailComment(std::wstring(32, L'x')).first, std::wstring(32, L'x'));
    f = FoldMailComment(std::wstring(33, L'x'));
    EXPECT_EQ(f.first, std::wstring(32, L'x') + L"\\");
    EXPECT_EQ(f.continuation, L"x");
    // A short comment's line break would end the move line early: it is escaped too.
    f = FoldMailComment(L"ab\r\ncd");
    // The expected text ends in two characters, a backslash and the letter r. That spelling says a
    // real line break stood here, while a lone backslash says the line was merely folded.
    EXPECT_EQ(f.first, L"ab\\r");
    EXPECT_EQ(f.continuation, L"cd");
    f = FoldMailComment(L"ab\r\ncd\r\nef");
    EXPECT_EQ(f.continuation, L"cd\\r\r\nef");

    MailSide side(L"T");
    AddMoves(*side.record, 1, 2);
    Comment(*side.record, 2, c150);
    std::wstring text = BuildNextMoveText(Style(false), side.Text(), 2, 5);
    // Inside a full text the break after the move line is a plain \n, but the breaks within the
    // continuation keep their \r\n. A reader has to accept both in one text.
    EXPECT_NE(text.find(L"MOVE 2 3,1   " + std::wstring(32, L'あ') + L"\\\n" + std::wstring(48, L'あ') + L"\\\r\n"),
              std::wstring::npos)
        << text.c_str();
}

// Every comment reads back exactly, in the Japanese and the ASCII form and from a mailto body
// as the mail program decodes it: line breaks at the end, in the middle, at the start and two
// in a row, comments over several lines, backslashes where a line's marker would stand, and an
// emoticon that looks like SGF. No comment ever swallows the move line after it.
TEST_F(CorrespondenceText, EveryCommentReadsBackExactlyInEveryForm) {
    // L"ab\\r" is a comment that really ends in a backslash and an r, the same spelling the writer
    // uses for an escaped break. The strings of 32 and 33 characters sit on either side of the
    // folding limit.
    const std::wstring comments[] = {
        L"終わりに改行\r\n", L"途中に\r\n改行", L"\r\n先頭に改行", L"二つ\r\n\r\n続く改行\r\n\r\n",
        std::wstring(40, L'長') + L"\r\n" + std::wstring(100, L'x') + L"\r\n", L"顔文字 (;_;) です", L"(;B[aa])",
        L"C:\\", L"\\", L"ab\\r", std::wstring(47, L'y') + L"\\", std::wstring(48, L'z') + L"\\r\r\nq\\",
        std::wstring(32, L'a'), std::wstring(33, L'b'),
    };
    const int count = static_cast<int>(std::size(comments));
    enum Form { Japanese, Ascii, MailBody };
    for (Form form : {Japanese, Ascii, MailBody}) {
        MailSide sender(L"第1局"), receiver(L"第1局", false);
        AddMoves(*sender.record, 1, 30);
        // The index wraps around, so with 14 comments and 30 moves each comment is used at least
        // twice, at different move numbers.
        for (int n = 1; n <= 30; ++n) Comment(*sender.record, n, comments[n % count]);
        MailTextStyle style = Style(form == Japanese);
        if (form == MailBody) {
            // A few moves per mail, as the link form is sent; each body as the mail program gets it.
            style.urlMode = true;
            // Ends of 3, 6, up to 30 with three moves per mail cover moves 1-3, 4-6 and so on
            // without gap or overlap. They must be read in this order, since a text that skips
            // ahead is refused.
            for (int end = 3; end <= 30; end += 3) {
                MailParts mail;
                mail.body = BuildNextMoveText(style, sender.Text(), end, 3);
                const std::wstring body = LinkField(BuildMailLink(mail), L"body");
                // The URL form closes with a space and a line break. If a length limit had cut the
                // link, this ending would be missing, and the failure would otherwise look like a
                // lost comment.
                ASSERT_EQ(body.substr(body.size() - 3), L" \r\n") << end << ": the link was cut";
                receiver.Read(body);
            }
        } else {
            // A limit of 100 is more than the 30 moves of the record, so one text carries the
            // whole game.
            receiver.Read(BuildNextMoveText(style, sender.Text(), 30, 100));
        }
        // The streamed part is evaluated only when the assertion fails, so messages[0] is not
        // touched while the list is empty.
        ASSERT_TRUE(MessageRecorder::messages.empty()) << form << " " << testing::PrintToString(MessageRecorder::messages[0].text);
        EXPECT_EQ(Moves(*receiver.record), Moves(*sender.record)) << form;
        for (int n = 1; n <= 30; ++n)
            EXPECT_EQ(CommentOf(*receiver.record, n), comments[n % count]) << form << " move " << n;
    }
}

TEST_F(CorrespondenceText, ATextHoldsTheLastMovesPerMail) {
    MailSide side(L"T");
    AddMoves(*side.record, 1, 30);
    // Sixty characters are more than the 32 of a first line, so each move takes up two lines. The
    // limit has to count moves and not lines.
    for (int n = 1; n <= 30; ++n) Comment(*side.record, n, std::wstring(60, L'c'));
    std::wstring text = BuildNextMoveText(Style(false), side.Text(), 30, 5);
    EXPECT_EQ(text.find(L"MOVE 25 "), std::wstring::npos);
    for (int n = 26; n <= 30; ++n) EXPECT_NE(text.find(L"MOVE " + std::to_wstring(n) + L" "), std::wstring::npos) << n;
    // However long the comments, every move of a long range is there.
    text = BuildNextMoveText(Style(false), side.Text(), 30, 100);
    // The space after the number matters: without it "MOVE 1" would also be found in "MOVE 10".
    EXPECT_NE(text.find(L"MOVE 1 "), std::wstring::npos);
    EXPECT_NE(text.find(L"MOVE 30 "), std::wstring::npos);
}

TEST_F(CorrespondenceText, HandicapGameSendsItsStonesThenShiftedNumbers) {
    MailSide side(L"H");
    side.entry.handicap = 2;
    side.record->handicapCount = 2;
    // Handicap stones share move number 1, so White's first real move is stored as number 2.
    Add(*side.record, Move(1, 3, 3));
    Add(*side.record, Move(1, 15, 15));
    // Asking for move 1 of a handicap game gives the stones as SB lines in place of a numbered
    // move.
    EXPECT_EQ(BuildNextMoveText(Style(false), side.Text(), 1, 5),
              L"[GAME] H\n[SETTINGS] Shiro,Kuro,2,6.5,19\nSB 4,4\nSB 16,16\n\n");
    Add(*side.record, Move(2, 15, 3));
    // The written number is one less than the stored one, so stored move 2 goes out as MOVE 1. As
    // the first numbered move it still carries the settings line.
    EXPECT_EQ(BuildNextMoveText(Style(false), side.Text(), 2, 5),
              L"[GAME] H\n[SETTINGS] Shiro,Kuro,2,6.5,19\nMOVE 1 16,4  \n\n");
}

// Moves 1-12 of a game in both forms: black's side sends each of its moves, white's side reads
// them and plays its own; comments short, long and broken over lines arrive as they were.
TEST_F(CorrespondenceText, RoundTripGivesTheSameMovesAndComments) {
    for (bool japanese : {true, false}) {
        // The receiver starts without a name, so the first text has to create the game and the
        // following ones have to find it.
        MailSide sender(L"対局A", true), receiver(L"", false);
        for (int n = 1; n <= 12; ++n) {
            // Multiplying by 7 modulo 19 gives twelve different columns, so no two moves share a
            // point. Move 1, for example, lands on 7,4.
            Add(*sender.record, Move(n, (n * 7) % 19, (n * 5 + 18) % 19));
            if (n == 3) Comment(*sender.record, n, L"短い");
            if (n == 5) Comment(*sender.record, n, std::wstring(70, L'長') + L"\r\n次の行\r\n" + std::wstring(40, L'x'));
            if (n == 9) Comment(*sender.record, n, L"\r\nstarts with a break");
            // Even moves are White's own. The receiver plays them directly, which keeps its record
            // ready for the next odd number.
            if (n % 2 == 0) {
                Add(*receiver.record, Move(n, (n * 7) % 19, (n * 5 + 18) % 19));
                continue;
            }
            // Each text repeats up to four earlier moves, and these must agree with what the
            // receiver already holds; only the last one is new.
            MailReadResult result = receiver.Read(BuildNextMoveText(Style(japanese), sender.Text(), n, 5));
            ASSERT_TRUE(result.movesAdded) << n;
            ASSERT_TRUE(MessageRecorder::messages.empty()) << n << MessageRecorder::messages[0].text.c_str();
            EXPECT_FALSE(result.adjusted);
        }
        EXPECT_EQ(receiver.created, 1);
        EXPECT_EQ(Moves(*receiver.record), Moves(*sender.record));
        for (int n : {3, 5, 9}) EXPECT_EQ(CommentOf(*receiver.record, n), CommentOf(*sender.record, n)) << n;

        // The same text again adds nothing and says nothing.
        MailReadResult again = receiver.Read(BuildNextMoveText(Style(japanese), sender.Text(), 11, 5));
        EXPECT_TRUE(again.applied);
        EXPECT_FALSE(again.movesAdded);
        EXPECT_FALSE(again.error);
        EXPECT_TRUE(MessageRecorder::messages.empty());
        EXPECT_EQ(receiver.entry.lastReceivedMove, 11);
    }
}

TEST_F(CorrespondenceText, ATextTwoMovesAheadAppendsNothing) {
    MailSide sender(L"G"), receiver(L"G", false);
    AddMoves(*sender.record, 1, 14);
    AddMoves(*receiver.record, 1, 10);
    // Two moves per mail ending at 14 start at 13, but the receiver ends at 10 and can only take
    // 11 next. The first line is already refused, so nothing from the text is stored.
    MailReadResult result = receiver.Read(BuildNextMoveText(Style(true), sender.Text(), 14, 2));
    EXPECT_TRUE(result.error);
    EXPECT_FALSE(result.movesAdded);
    EXPECT_EQ(receiver.record->LastNumber(), 10);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"手順番号が間違っているようです。「１３手　１４、一　　」");
}

TEST_F(CorrespondenceText, MoveLineErrorsQuoteTheLineAndKeepEarlierMoves) {
    struct Case {
        const wchar_t* line;
        const wchar_t* message;
    } cases[] = {
        {L"MOVE 3 20,4", L"横座標の記述が間違っているようです。「MOVE 3 20,4」"},
        {L"MOVE 3 4,20", L"縦座標の記述が間違っているようです。「MOVE 3 4,20」"},
        {L"MOVE 3 4", L"位置の記述が間違っているようです。「MOVE 3 4」"},
        {L"MOVE 3", L"位置の記述が間違っているようです。「MOVE 3」"},
        {L"MOVE 2 5,5", L"以前の棋譜と石の位置が異なります。「MOVE 2 5,5」"},
        {L"Best regards", L"手順番号の記述が間違っているようです。「Best regards」"},
    };
    for (const Case& c : cases) {
        MessageRecorder::Clear();
        MailSide side(L"G", false);
        AddMoves(*side.record, 1, 2);
        // The first line matches the stored move 1, the middle one is the case under test and MOVE
        // 4 shows that reading stops at an error. Had the reader gone on, the last number would
        // change or a second message would appear.
        MailReadResult result = side.Read(std::wstring(L"[GAME] G\nMOVE 1 2,1\n") + c.line + L"\nMOVE 4 9,9\n");
        // applied and error can both be true: the game was found and its text taken up, but a line
        // in it failed.
        EXPECT_TRUE(result.applied) << c.line;
        EXPECT_TRUE(result.error) << c.line;
        EXPECT_EQ(side.record->LastNumber(), 2) << c.line;
        ASSERT_EQ(MessageRecorder::messages.size(), 1u) << c.line;
        EXPECT_EQ(MessageRecorder::messages[0].caption, L"メール取得");
        EXPECT_EQ(MessageRecorder::messages[0].text, c.message);
    }
    // On a 13 x 13 board column 14 is off the board.
    MessageRecorder::Clear();
    // Column 14 would be valid on a full board, so the refusal shows that the limit comes from the
    // entry's board size.
    MailSide small(L"S");
    small.entry.smallBoard = 1;
    EXPECT_TRUE(small.Read(L"[GAME] S\nMOVE 1 14,4\n").error);
    EXPECT_EQ(small.record->entryCount, 0);
}

TEST_F(CorrespondenceText, AMismatchingLineLeavesTheStoredCommentAlone) {
    MailSide side(L"G", false);
    AddMoves(*side.record, 1, 3);
    Comment(*side.record, 3, L"mine");
    // Move 3 is stored at 4,1 in the text's numbering. The point is compared before the comment is
    // taken, so a line about another point can't overwrite the user's note.
    EXPECT_TRUE(side.Read(L"[GAME] G\nMOVE 3 9,9   theirs\n").error);
    EXPECT_EQ(CommentOf(*side.record, 3), L"mine");
    MessageRecorder::Clear();
    // With the same point the received comment replaces the stored one, though no move is added.
    EXPECT_FALSE(side.Read(L"[GAME] G\nMOVE 3 4,1   theirs\n").error);
    EXPECT_EQ(CommentOf(*side.record, 3), L"theirs");
}

TEST_F(CorrespondenceText, BranchTextMakesALinkAndAChild) {
    MailSide side(L"G");
    AddMoves(*side.record, 1, 20);
    MailReadResult result = side.Read(L"[GAME] G\n[BRANCH] 12\nMOVE 13 5,5   見て\nMOVE 14 6,6\n\n");
    EXPECT_TRUE(result.review);
    EXPECT_EQ(side.merges, 1);
    // The branch hangs on a link entry placed after move 12 in the main line, and its child
    // sequence begins at 13. The main line's own move 13 stays beside it.
    KifuEntry* link = side.record->FindLinkAfterMove(12);
    ASSERT_NE(link, nullptr);
    CKifuSequence* child = side.record->ChildOfLink(*link);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->firstMove, 13);
    EXPECT_EQ(child->sequenceType, SequenceBranch);
    EXPECT_EQ(Moves(*child), L"13:4,4 14:5,5 ");
    EXPECT_EQ(CommentOf(*child, 13), L"見て");
    EXPECT_EQ(side.record->LastNumber(), 20);  // the main line is left as it was

    // Written back from the other side, the branch gives the same text.
    EXPECT_EQ(BuildReviewText(Style(false), side.Text(), *child), L"[GAME] G\n[BRANCH] 12\nMOVE 13 5,5   見て\nMOVE 14 6,6   \n\n");
    EXPECT_FALSE(side.Read(L"[GAME] G\n[INSERT] 12\n").applied);
    EXPECT_EQ(MessageRecorder::messages.back().text, L"分岐組み込み記述が間違っています。");
}

TEST_F(CorrespondenceText, HandicapStonesRestartOnlyWhileTheRecordHoldsNothingElse) {
    MailSide sender(L"H", false), receiver(L"", true);
    sender.entry.handicap = 2;
    sender.record->handicapCount = 2;
    Add(*sender.record, Move(1, 3, 3));
    Add(*sender.record, Move(1, 15, 15));
    const std::wstring stones = BuildNextMoveText(Style(true), sender.Text(), 1, 5);
    ASSERT_TRUE(receiver.Read(stones).movesAdded);
    EXPECT_EQ(Moves(*receiver.record), L"1:3,3 1:15,15 ");
    // The count comes from the settings line by way of CreateGame; the SB lines supply just the
    // points.
    EXPECT_EQ(receiver.record->handicapCount, 2);
    // White's first move, shown as 1, is stored as 2.
    Add(*sender.record, Move(2, 16, 2));
    ASSERT_TRUE(receiver.Read(BuildNextMoveText(Style(true), sender.Text(), 2, 5)).movesAdded);
    Add(*receiver.record, Move(3, 2, 16));
    // The stones' text read again once play has begun keeps the record.
    MailReadResult again = receiver.Read(stones);
    // By now the record holds real moves. Restarting from the stones would lose them, so the
    // repeated text is accepted without an error and changes nothing.
    EXPECT_FALSE(again.error);
    EXPECT_EQ(Moves(*receiver.record), L"1:3,3 1:15,15 2:16,2 3:2,16 ");
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

TEST_F(CorrespondenceText, HeaderTitleAndSettingsLine) {
    struct Case {
        const wchar_t* line;
        int offset;
    } cases[] = {
        {L"【対局】 x", 4}, {L"[GAME] x", 6}, {L"第12局", 0}, {L"第3局 次の一手", 0}, {L"第局", -1}, {L"> [GAME] x", -1},
    };
    // The offset is where the title begins: 4 after 【対局】, 6 after [GAME] and 0 when the line is
    // itself the title. -1 means no header, as for 第局 with nothing between the two characters, or
    // for a quoted line where the marker is not at the start.
    for (const Case& c : cases) EXPECT_EQ(MatchMailHeader(c.line, L"【対局】", L"第*局"), c.offset) << c.line;
    // An empty pattern turns off headers made of a title alone.
    EXPECT_EQ(MatchMailHeader(L"第12局", L"【対局】", L""), -1);
    // A byte order mark, line breaks and blanks may stand before the parenthesis, and blanks or
    // tabs between it and the semicolon.
    EXPECT_TRUE(IsSgfText(L"\xFEFF\r\n ( \t;B[aa])"));
    EXPECT_FALSE(IsSgfText(L"[GAME] x\nMOVE 1 4,4 (;_;)\n")) << "SGF only at the start";
    EXPECT_FALSE(IsSgfText(L"(笑) ;"));

    MailSide side(L"");
    // The greeting and the quoted line are passed over before the header is found. Half-width and
    // full-width spaces around the title are trimmed, otherwise the game would not be found by
    // name next time.
    MailReadResult result =
        side.Read(L"こんにちは\r\n> quoted\r\n[GAME]　 第5局　　\r\n[SETTINGS] Shiro San,Kuro Kun,0,6.5,13\r\nMOVE 1 4,4\r\n");
    EXPECT_TRUE(result.applied);
    EXPECT_EQ(side.entry.name, L"第5局");
    EXPECT_EQ(side.entry.smallBoard, 1);
    EXPECT_EQ(Moves(*side.record), L"1:3,3 ");
    // The user plays black and received their own move 1: the number is taken back.
    EXPECT_TRUE(result.adjusted);
    EXPECT_EQ(result.warningId, 14032);
    EXPECT_EQ(side.entry.lastReceivedMove, 0);
}

// A text that only mentions a game ("…第3局…") is no correspondence text: no game is made from
// it. A real text after a greeting that names the game is found past the greeting.
TEST_F(CorrespondenceText, ATextThatOnlyMentionsAGameMakesNoGame) {
    MailOptionsForTest options;
    // Two of these have a first line that fits the title pattern, and the last even has a line
    // with two numbers. A title alone is not enough; real move lines have to follow.
    for (const wchar_t* chance : {L"昨日の第3局は面白かったですね。\r\nまた打ちましょう。\r\n", L"第3局\r\n",
                                  L"第3局 の件\r\nよろしく お願いします\r\n1 2\r\n"}) {
        MailSide side(L"", false);
        EXPECT_FALSE(IsCorrespondenceText(chance, options)) << testing::PrintToString(std::wstring(chance));
        EXPECT_FALSE(side.Read(chance).applied);
        EXPECT_EQ(side.created, 0);
    }
    // This drops whatever the refused reads reported, so the check at the end speaks for the real
    // text alone.
    MessageRecorder::Clear();
    const wchar_t* real = L"第3局の件です。\r\n\r\n【対局】 第3局\r\n【設定】 Shiro,Kuro,0,6.5,19\r\n１手　４、四\r\n\r\n";
    EXPECT_TRUE(IsCorrespondenceText(real, options));
    MailSide side(L"", false);
    EXPECT_TRUE(side.Read(real).movesAdded);
    EXPECT_EQ(side.created, 1);
    EXPECT_EQ(side.entry.name, L"第3局");
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

// A read that ends early (no header, an SGF text) leaves the reader free for the next one.
TEST_F(CorrespondenceText, AnEarlyEndDoesNotBlockTheNextRead) {
    MailSide side(L"G", false);
    EXPECT_FALSE(side.Read(L"no header here\n").applied);
    EXPECT_EQ(MessageRecorder::messages.back().text, L"対局の見出し記述が見付かりません。");
    EXPECT_FALSE(side.Read(L"(;GM[1])").applied);
    // The byte order mark before the header is skipped, so a text saved with one still opens its
    // game.
    EXPECT_TRUE(side.Read(L"\xFEFF[GAME] G\nMOVE 1 4,4\n").movesAdded);
}

// Damaged texts: never a crash or a hang, and never a move stored half (off the board, out
// of order or without its point).
TEST_F(CorrespondenceText, DamagedTextsNeverStoreABrokenMove) {
    const std::wstring nasty[] = {
        L"", L"[GAME]", L"[GAME] G", L"[GAME] G\n", L"[GAME] G\n,,,,\n、、、\n", L"[GAME] G\nMOVE", L"[GAME] G\nMOVE 1",
        L"[GAME] G\nMOVE 1 ", L"[GAME] G\nMOVE 1 4,", L"[GAME] G\nMOVE 1 0,0\n", L"[GAME] G\nMOVE -1 4,4\n",
        L"[GAME] G\nMOVE 1 4,4 \\", L"[GAME] G\nMOVE 1 4,4 ab\\r\n\\\n\\r\n", L"[GAME] G\n[BRANCH]\n",
        L"[GAME] G\n[BRANCH] 99999999999\nMOVE 1 4,4\n", L"[GAME] G\n[SETTINGS]\n", L"[GAME] G\n[SETTINGS] ,,,,,,\n",
        L"[GAME] G\nMOVE 1 十十十十,四\n", L"[GAME] G\nMOVE 99999999999999 4,4\n", L"[GAME] G\n\t\t\r\r\r\n",
        L"[GAME] G\nMOVE 1 4,4" + std::wstring(3000, L'\\') + L"\n", L"[GAME] G\nSB 4,4\nSB\n",
        L"[GAME] " + std::wstring(5000, L'名') + L"\n", L"[GAME] G\nMOVE 1 4,4 x\\\n" + std::wstring(3000, L'y') + L"\\\n",
    };
    // This is a well-formed text with a folded comment and a pass. The random edits start from it,
    // so the results stay close enough to valid to get past the header.
    std::wstring sample = L"[GAME] G\n[SETTINGS] Shiro,Kuro,0,6.5,19\nMOVE 1 16,4   a long comment over thirty-two characters\\\nand more\nMOVE 2 4,16\nMOVE 3 PASS\n\n";
    std::vector<std::wstring> texts(std::begin(nasty), std::end(nasty));
    // The fixed seed produces the same damaged texts on each run, so a failure can be repeated.
    std::mt19937 random(37);
    const wchar_t pieces[] = L"\\r\n,、 　MOVE0123456789十四【】[]";
    for (int i = 0; i < 300; ++i) {
        std::wstring t = sample;
        for (int k = 0; k < 4; ++k) {
            // The position may equal the length, which is valid for an insertion at the end.
            // Erasing and overwriting need an existing character and check for it.
            size_t at = random() % (t.size() + 1);
            switch (random() % 3) {
                case 0: if (at < t.size()) t.erase(at, 1 + random() % 4); break;
                // The - 1 leaves out the terminating zero of the literal, so no null character
                // gets into a text.
                case 1: t.insert(at, 1, pieces[random() % (sizeof(pieces) / sizeof(wchar_t) - 1)]); break;
                default: if (at < t.size()) t[at] = pieces[random() % (sizeof(pieces) / sizeof(wchar_t) - 1)]; break;
            }
        }
        texts.push_back(t);
    }
    for (const std::wstring& t : texts) {
        MailSide side(L"G");
        // The result is ignored on purpose: a damaged text may be refused or partly read. What
        // counts is the state of the record afterwards.
        side.Read(t);
        int previous = 0;
        for (int i = 0; i < side.record->entryCount; ++i) {
            const KifuEntry& e = side.record->At(i);
            ASSERT_TRUE(e.kind == KindPass || (e.x < 19 && e.y < 19)) << t.c_str();
            // Starting from 0 and requiring a strict rise rules out zero, negative and repeated
            // numbers as well as moves out of order.
            ASSERT_GT(e.moveNumber, previous) << t.c_str();
            previous = e.moveNumber;
        }
    }
}
