// Sending a correspondence move: the questions before it, the mailto: link a stand-in mail
// program receives and the plain text left on the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "core/common/string_table.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/library_records.h"
#include "core/storage/settings_record.h"
#include "library/correspondence/mail_sender.h"
#include "support/kifu_builders.h"
#include "support/mailto_handler.h"
#include "support/message_recorder.h"

namespace {

class CorrespondenceSend : public testing::Test {
protected:
    void SetUp() override {
        static bool loaded = false;
        if (!loaded) PreloadStrings();
        loaded = true;
        MessageRecorder::Clear();
        saved_ = Settings;
        Settings.mailSendStyle = 2;
        Settings.movesPerMail = 5;
        Settings.omitCommentsInMail = 0;
        entry.name = L"T";
        entry.gameType = 1;
        entry.komi = 6.5f;
        entry.flags = GameEnglishMail;  // the ASCII form
        AddMoves(*record, 1, 30);
        job.entry = &entry;
        job.mainLine = record.get();
        job.whiteName = L"Shiro";
        job.blackName = L"Kuro";
        job.userPlaysBlack = false;
        job.hasOpponent = true;
        job.opponentAddress = L"kuro@example.com";
        job.ownFirstName = L"白石";
    }
    void TearDown() override { Settings = saved_; }

    SettingsRecord saved_;
    GameEntry entry;
    SequencePtr record = NewRoot();
    MailSendJob job;
    ClipboardLock clipboard;
};

}  // namespace

// Five moves per mail at move 30: the link's body holds moves 26-30 and the plain text waits
// on the clipboard; the same position sent again asks first.
TEST_F(CorrespondenceSend, TheMailLinkHoldsTheLastMovesPerMail) {
    entry.lastReceivedMove = 29;
    std::wstring body;
    {
        MailtoHandler handler;
        MailSendResult result = SendMailText(job);
        ASSERT_TRUE(result.sent);
        std::wstring link = handler.Received();
        EXPECT_EQ(link.rfind(L"mailto:kuro%40example.com?", 0), 0u) << link;
        EXPECT_EQ(LinkField(link, L"Subject"), L"白石の次の一手");
        body = LinkField(link, L"body");
    }
    EXPECT_EQ(body.find(L"MOVE 25 "), std::wstring::npos) << body;
    for (int n = 26; n <= 30; ++n) EXPECT_NE(body.find(L"MOVE " + std::to_wstring(n) + L" "), std::wstring::npos) << n;
    EXPECT_EQ(body.rfind(L"[GAME] T\r\n", 0), 0u) << body;
    std::wstring plain = ClipboardText();
    EXPECT_NE(plain.find(L"MOVE 26 "), std::wstring::npos);
    EXPECT_EQ(plain.find(L"%0d%0a"), std::wstring::npos);
    EXPECT_EQ(entry.lastSentMove, 30);
    EXPECT_TRUE(MessageRecorder::messages.empty());

    // Again: the question, answered No, sends nothing.
    EXPECT_FALSE(SendMailText(job).sent);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"手順(30)は既にメールを作成しました。\r\n再度作成しますか？");
}

// The last move is not the user's: after Yes the text ends one move earlier, and that is the
// number remembered as sent. The plain form puts the text on the clipboard with a paste line.
TEST_F(CorrespondenceSend, ALastMoveNotTheUsersOwnIsLeftOut) {
    Settings.mailSendStyle = 1;
    job.userPlaysBlack = true;
    MessageRecorder::answers = {IDYES};
    MailtoHandler handler;
    MailSendResult result = SendMailText(job);
    ASSERT_TRUE(result.sent);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"最終手(30)が自分の着手ではないようです。\r\nそれでも送信しますか？");
    EXPECT_EQ(entry.lastSentMove, 29);
    std::wstring text = ClipboardText();
    EXPECT_NE(text.find(L"MOVE 29 "), std::wstring::npos);
    EXPECT_EQ(text.find(L"MOVE 30 "), std::wstring::npos);
    EXPECT_EQ(LinkField(handler.Received(), L"body"), L"この行を消して、本文を貼り付けて下さい");
}

TEST_F(CorrespondenceSend, NoOpponentNoMail) {
    job.hasOpponent = false;
    MailSendResult result = SendMailText(job);
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.warningId, 14012);
    EXPECT_EQ(entry.lastSentMove, 0);
}
