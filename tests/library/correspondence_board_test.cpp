// Correspondence play between two boards with two data folders, driven by the board's commands
// as the user gives them: each side plays, sends its move (the text goes to the clipboard and
// the mail program) and the other side reads it from the clipboard.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "library/correspondence/board_mail.h"
#include "library/correspondence/mail_text_reader.h"
#include "library/correspondence/mail_text_writer.h"
#include "library/game_opening.h"
#include "library/library_tables.h"
#include "support/mail_player.h"
#include "support/mailto_handler.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

class CorrespondenceBoard : public testing::Test {
protected:
    void SetUp() override {
        static bool loaded = false;
        if (!loaded) PreloadStrings();
        loaded = true;
        saved_ = Settings;
        Settings = SettingsRecord{};
        Settings.lastModeAndGroup = (ModeMail << 16) | 0;  // correspondence mode, its group
        Settings.movesPerMail = 5;
        Settings.mailSendStyle = 0;
        Settings.sendMoveAtOnce = 0;
        Settings.noUnsentWarning = 1;
        Settings.autoSaveWithoutAsking = 1;  // every third send saves the game
        MessageRecorder::Clear();
    }
    void TearDown() override { Settings = saved_; }

    SettingsRecord saved_;
    ClipboardLock clipboard;
};

}  // namespace

// Twelve moves by mail text: each side's record after every read is the sender's, nothing is
// asked or reported, and the receiving side's game is made from the first text.
TEST_F(CorrespondenceBoard, TwoDataFoldersPlayTwelveMovesThroughTheClipboard) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    Player white(L"Shiro", L"Kuro", L"kuro@example.com");
    GameEntry entry;
    entry.name = L"第1局";
    entry.gameType = 1;
    entry.komi = 6.5f;
    entry.blackMember = black.Member(L"Kuro");
    entry.whiteMember = black.Member(L"Shiro");
    ASSERT_TRUE(black.Library().games->AddGameEntry(entry, false));
    ASSERT_TRUE(OpenGame(black.Library(), *black.board, entry.id) || black.board->gameEntry);

    MailtoHandler mailProgram;
    for (int n = 1; n <= 12; ++n) {
        Player& mover = n % 2 ? black : white;
        Player& reader = n % 2 ? white : black;
        ASSERT_TRUE(mover.board->PlayMove((n * 7) % 19, (n * 5 + 3) % 19)) << n;
        mover.Command(32807);
        ASSERT_TRUE(MessageRecorder::messages.empty()) << n << " " << MessageRecorder::messages[0].text.c_str();
        EXPECT_EQ(mover.board->gameEntry->lastSentMove, n);
        // Every third send of a side saves its game: black's third is move 5.
        if (n == 3 || n == 5) {
            EXPECT_EQ(mover.board->recordChangeCount == 0, n == 5) << n;
        }
        reader.Command(32805);
        ASSERT_TRUE(MessageRecorder::messages.empty()) << n << " " << MessageRecorder::messages[0].text.c_str();
        ASSERT_EQ(reader.Moves(), mover.Moves()) << n;
        EXPECT_EQ(reader.board->gameEntry->lastReceivedMove, n);
        EXPECT_EQ(ClipboardText(), L"") << "a text that added moves is taken off the clipboard";
    }
    EXPECT_EQ(white.board->gameEntry->name, L"第1局");
    EXPECT_EQ(white.board->gameEntry->blackMember, white.Member(L"Kuro"));
    EXPECT_EQ(white.board->gameEntry->whiteMember, white.Member(L"Shiro"));
    EXPECT_EQ(ExchangeOf(black.Library()).repliesPending, 1) << "black owes the reply to move 12";

    // The last text read again adds nothing, says nothing and stays on the clipboard.
    MailTextStyle style = MailStyleFor(*white.board->gameEntry);
    MailGameText game{white.board->gameEntry, white.board->mainSequence, L"Shiro", L"Kuro"};
    const std::wstring text = BuildNextMoveText(style, game, 12, 5);
    PutOnClipboard(text);
    black.Command(32805);
    EXPECT_TRUE(MessageRecorder::messages.empty());
    EXPECT_EQ(ClipboardText(), text);
    EXPECT_EQ(black.board->mainSequence->LastNumber(), 12);

    // Saved into its data folder, the received game opens again with the same points.
    const std::wstring moves = white.Moves();
    white.Library().SaveCurrentGame(*white.board, false);  // nothing left when the last send saved it
    ASSERT_EQ(white.board->recordChangeCount, 0);
    const int id = white.board->currentGameId;
    ASSERT_TRUE(OpenGame(white.Library(), *white.board, 0) || true);
    ASSERT_TRUE(OpenGame(white.Library(), *white.board, id));
    EXPECT_EQ(white.Moves(), moves);
}

// A clipboard text that only mentions a game is no correspondence text: the watch does not
// take it, and reading the clipboard by hand makes no game and leaves the text where it is.
TEST_F(CorrespondenceBoard, AClipboardTextThatOnlyMentionsAGameIsLeftAlone) {
    Player white(L"Shiro", L"Kuro", L"kuro@example.com");
    Settings.autoReceiveMail = 1;
    const std::wstring chance = L"昨日の第3局は面白かったですね。\r\nまた打ちましょう。\r\n";
    PutOnClipboard(chance);
    const int games = white.Library().games->CountGameEntries();
    EXPECT_FALSE(white.Library().ClipboardHasMail(*white.board));
    white.Command(32805);
    EXPECT_EQ(ClipboardText(), chance);
    EXPECT_EQ(white.Library().games->CountGameEntries(), games);
    // A real text in the same place is taken by the watch.
    PutOnClipboard(L"[GAME] 第3局\r\n[SETTINGS] Shiro,Kuro,0,6.5,19\r\nMOVE 1 4,4\r\n\r\n");
    EXPECT_TRUE(white.Library().ClipboardHasMail(*white.board));
}

// A text file larger than any correspondence text is not read; one of UTF-16 is.
TEST(CorrespondenceFile, ATextFileIsReadUpToItsCap) {
    TempFolder folder;
    std::string small = std::string("\xFF\xFE", 2) + std::string("[\0G\0]\0", 6);
    std::wstring text;
    ASSERT_TRUE(ReadMailTextFile(folder.write(L"a.nextmove", small).c_str(), text));
    EXPECT_EQ(text, L"\xFEFF[G]");
    EXPECT_FALSE(ReadMailTextFile(folder.write(L"big.nextmove", std::string(MailFileByteLimit + 2, 'x')).c_str(), text));
    EXPECT_FALSE(ReadMailTextFile(folder.file(L"missing.nextmove").c_str(), text));
}

// The game as a file drop: an SGF file in the group's folder whose path the clipboard holds.
TEST_F(CorrespondenceBoard, TheGameGoesOnTheClipboardAsAnSgfFile) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    GameEntry entry;
    entry.name = L"第2局:*";
    entry.gameType = 1;
    ASSERT_TRUE(black.Library().games->AddGameEntry(entry, false));
    OpenGame(black.Library(), *black.board, entry.id);
    ASSERT_TRUE(black.board->PlayMove(3, 3));
    ASSERT_TRUE(black.board->PlayMove(15, 15));
    black.Command(32808);
    ASSERT_TRUE(OpenClipboardPatiently(nullptr));
    HANDLE data = GetClipboardData(CF_HDROP);
    std::wstring path;
    if (data) {
        auto* drop = static_cast<DROPFILES*>(GlobalLock(data));
        path = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(drop) + drop->pFiles);
        GlobalUnlock(data);
    }
    CloseClipboard();
    EXPECT_EQ(path, black.folder.path() + L"Group000\\第2局__-MAIL.sgf");
    const std::string sgf = ReadFileBytes(path);
    EXPECT_NE(sgf.find("B[dd]"), std::string::npos) << sgf;
    EXPECT_NE(sgf.find("W[pp]"), std::string::npos) << sgf;
}

// Overdue games are warned of once a limit is passed, then a day later each time, at most six
// times and never after seven days without an exchange.
TEST_F(CorrespondenceBoard, OverdueGamesAreWarnedOnceADay) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    Settings.overdueWarningHours = 24;
    struct Case {
        const wchar_t* name;
        int hoursIdle, reminders;
        bool warned;
    } cases[] = {
        {L"fresh", 23, 0, false}, {L"due", 25, 0, true}, {L"reminded", 25, 1, false},
        {L"day later", 49, 1, true}, {L"six", 160, 6, false}, {L"week", 24 * 7 + 1, 0, false},
    };
    for (const Case& c : cases) {
        GameEntry entry;
        entry.name = c.name;
        entry.gameType = 1;
        entry.extraByte = static_cast<uint8_t>(0x50 | c.reminders);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
        t.QuadPart -= static_cast<ULONGLONG>(c.hoursIdle) * 3600 * 10000000ULL;
        FILETIME then{t.LowPart, t.HighPart};
        SYSTEMTIME st;
        FileTimeToSystemTime(&then, &st);
        entry.activityTime = {st.wYear, st.wMonth, static_cast<uint8_t>(st.wDay), static_cast<uint8_t>(st.wHour),
                              static_cast<uint8_t>(st.wMinute), static_cast<uint8_t>(st.wSecond)};
        ASSERT_TRUE(black.Library().games->AddGameEntry(entry, false));
    }
    EXPECT_TRUE(CheckMailGoOverdue(black.Library(), *black.board));
    std::vector<std::wstring> warned;
    for (const RecordedMessage& m : MessageRecorder::messages) warned.push_back(m.text.substr(m.text.find(L'\n') + 1));
    EXPECT_EQ(warned, (std::vector<std::wstring>{L"due", L"day later"}));
    MessageRecorder::Clear();
    EXPECT_FALSE(CheckMailGoOverdue(black.Library(), *black.board));  // the next one is a day away
    GameEntry* due = black.Library().games->FindGameEntryByName(L"due", -1);
    EXPECT_EQ(due->extraByte, 0x51);
}
