// The game-result log's data: its two files, groups and records, the duplicate test, the name
// lists, the texts and order of the result list, and the tab-separated export.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "library/choice_tables.h"
#include "library/result_csv.h"
#include "library/result_log.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Fills a CGameResultLog in a temporary folder, saves it, and checks both the bytes on disk and
// what a second log reads back from the same folder. Record supplies games with fixed dates and
// komi, and OneGroup stores them in a current group. Result texts, sort order and export are
// tested on plain records without a log. ParseTsv and FromUtf16 decode the exported file
// independently of the code that wrote it. Settings, SelfMemberName and the recorded messages
// outlive a single test, so SetUp or the test itself clears them before use.
ResultRecord Record(const wchar_t* name, const wchar_t* black, const wchar_t* white, int16_t winner, float margin) {
    ResultRecord r;
    r.startDate = {2024, 3, 9, 10};
    r.endDate = {2024, 3, 10, 18};
    r.gameName = name;
    r.playerB = black;
    r.playerA = white;
    r.colourOfB = 1;
    r.winner = winner;
    r.margin = margin;
    r.komi = 6.5f;
    return r;
}

// A field-by-field reader of tab-separated text with RFC 4180 quoting: rows of fields.
std::vector<std::vector<std::wstring>> ParseTsv(const std::wstring& text) {
    // Starts with one open row; each line break closes the last row and opens another, so
    // rows.back() is valid throughout the loop.
    std::vector<std::vector<std::wstring>> rows(1);
    std::wstring field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: the pre-increment adds the second and
            // steps past it, so it cannot end the field.
            if (c == L'"' && i + 1 < text.size() && text[i + 1] == L'"') field += text[++i];
            else if (c == L'"') quoted = false;
            else field += c;
        } else if (c == L'"' && field.empty()) {
            // A quote opens a quoted field only at the field's start; later in an unquoted field
            // it is an ordinary character.
            quoted = true;
        } else if (c == L'\t') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == L'\n' || c == L'\r') {
            // Skips the LF of a CRLF pair, which would otherwise close a second, empty row.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    // Text without a final line break still has a field or row to finish. After a final break, the
    // row opened by it is empty and is dropped; empty text therefore gives no rows.
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    else rows.pop_back();
    return rows;
}

std::wstring FromUtf16(const std::string& bytes) {
    std::wstring text;
    // Takes the low byte first, so 41 00 gives U+0041. The uint8_t casts keep bytes from 80 up
    // from being sign-extended into the upper bits. An odd last byte is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    return text;
}

struct ResultLog : testing::Test {
    TempFolder temp;
    void SetUp() override {
        Settings = SettingsRecord{};
        PreloadStrings();
        LoadChoiceTables();
        // The name list test sets this global, and a name left over would fill in missing players
        // in a later test.
        SelfMemberName.reset();
    }
    std::wstring Groups() const { return temp.file(L"GameResult\\GameResultGroup.dat"); }
    std::wstring List(int slot) const {
        // wsprintfW takes no buffer size; even the longest int gives 30 characters and the
        // terminator, which fits in 40.
        wchar_t name[40];
        wsprintfW(name, L"GameResult\\List%05d.dat", slot);
        return temp.file(name);
    }
    // A log with one group "囲碁クラブ" in slot 0 holding the records, current.
    static ResultGroup* OneGroup(CGameResultLog& log, const std::vector<ResultRecord>& records) {
        // AddGroup takes the first empty slot, so the new group is in slot 0 only if that slot is
        // free. The calls below use 0 whatever number it got.
        ResultGroup* group = log.AddGroup();
        group->name = L"囲碁クラブ";
        log.SetCurrentGroup(0);
        for (const ResultRecord& r : records) {
            ResultRecord* stored = log.AddRecord(0);
            // The assignment below replaces the whole record, including the slot AddRecord gave
            // it, so the slot is kept aside and put back.
            const int16_t slot = stored->slot;
            *stored = r;
            stored->slot = slot;
        }
        return group;
    }
};

}  // namespace

TEST_F(ResultLog, FilesBeginWithTheirHeadersAndKeepEmptyMiddleSlots) {
    {
        // The inner block destroys this log before the files are read, so the checks below see
        // only what reached the disk.
        CGameResultLog log(nullptr, temp.path());
        OneGroup(log, {Record(L"一局", L"黒田", L"白川", 1, 6.5f), Record(L"二局", L"黒田", L"白川", 2, 1000),
                       Record(L"三局", L"黒田", L"白川", 3, 0)});
        log.AddGroup()->name = L"空";
        log.AddGroup()->name = L"第三";
        log.DeleteGroup(1);          // an empty slot between two groups
        EXPECT_EQ(log.slotCount, 3);
        log.DeleteRecord(1);         // an empty record slot between two records
        EXPECT_EQ(log.currentGroup->recordCount, 3);
        EXPECT_TRUE(log.SaveGroupList());
        EXPECT_TRUE(log.SaveRecords(0));
    }
    const std::string groups = ReadFileBytes(Groups());
    // The explicit length is needed because the bytes contain zeros; a std::string made from the
    // literal alone would stop at the first one.
    const std::string groupHeader("\x54\x63\x72\x81\x01\x00\x00\x00\x05\x00\x00\x00\x10\x00\x03\x00", 16);
    ASSERT_GE(groups.size(), 16u);
    EXPECT_EQ(groups.substr(0, 16), groupHeader);
    // Slot 0: a record of three fields, the number first; slot 1 empty.
    EXPECT_EQ(groups.substr(16, 10), std::string("\x0A\x00\x03\x00\x02\x01\x02\x00\x00\x00", 10));
    // Searched for rather than compared at a fixed offset, because the group in front of it holds
    // a name.
    EXPECT_NE(groups.find(std::string("\x0A\x01\x00\x00", 4)), std::string::npos);
    EXPECT_EQ(groups.substr(groups.size() - 4), std::string("\xFF\x00\x00\x00", 4));
    const std::string list = ReadFileBytes(List(0));
    ASSERT_GE(list.size(), 20u);
    EXPECT_EQ(list.substr(0, 16), std::string("\x54\x63\x72\x81\x01\x00\x00\x00\x0F\x00\x00\x00\x10\x00\x03\x00", 16));
    EXPECT_EQ(list.substr(16, 4), std::string("\x0A\x00\x0F\x00", 4));
    EXPECT_NE(list.find(std::string("\x0A\x01\x00\x00", 4)), std::string::npos);
    EXPECT_FALSE(FileExists(List(2)));  // a group's list is written only once it has records

    // The constructor reads the group list only; a group's records stay unloaded until LoadRecords
    // asks for them.
    CGameResultLog again(nullptr, temp.path());
    EXPECT_EQ(again.slotCount, 3);
    ASSERT_NE(again.groups[0], nullptr);
    EXPECT_EQ(again.groups[1], nullptr);
    EXPECT_EQ(again.groups[2]->name, L"第三");
    EXPECT_EQ(again.groups[0]->name, L"囲碁クラブ");
    EXPECT_FALSE(again.groups[0]->recordsLoaded);
    ASSERT_TRUE(again.LoadRecords(0, 0));
    const ResultGroup& read = *again.groups[0];
    EXPECT_EQ(read.recordCount, 3);
    EXPECT_EQ(read.records[1], nullptr);
    const ResultRecord& third = *read.records[2];
    EXPECT_EQ(third.gameName, L"三局");
    EXPECT_EQ(third.winner, 3);
    // The deleted neighbour does not renumber the record: it is still at index 2 with slot 2.
    EXPECT_EQ(third.slot, 2);
    EXPECT_EQ(third.endDate, (LocalStamp{2024, 3, 10, 18}));
    EXPECT_EQ(third.komi, 6.5f);
    EXPECT_EQ(third.playerB, L"黒田");
    // Fields that were never set come back as absent, not as empty strings.
    EXPECT_FALSE(third.place.has_value());
    EXPECT_FALSE(third.impressions.has_value());
}

TEST_F(ResultLog, SlotCountsShrinkAsThePartSays) {
    CGameResultLog log(nullptr, temp.path());
    for (int i = 0; i < 4; ++i) log.AddGroup()->name = L"G";
    log.DeleteGroup(2);
    log.DeleteGroup(3);  // the last slot: the count drops by one only, past the empty slot 2
    // Of slots 0 to 3, deleting 2 leaves the count at 4 and deleting 3 lowers it to 3, although
    // slot 2 is empty as well.
    EXPECT_EQ(log.slotCount, 3);
    EXPECT_EQ(log.AddGroup()->number, 2);  // the first empty slot is taken again
    // Slot 0 is already taken here, so the group added by this call goes elsewhere, and the
    // records below go into the older group in slot 0.
    OneGroup(log, {});
    log.SetCurrentGroup(0);
    for (int i = 0; i < 4; ++i) log.AddRecord(0);
    log.DeleteRecord(1);
    log.DeleteRecord(2);
    log.DeleteRecord(3);  // the last record: the count drops past every trailing empty slot
    // Unlike groups, records 1 to 3 are all empty by now and the count falls from 4 straight to 1.
    EXPECT_EQ(log.currentGroup->recordCount, 1);
}

TEST_F(ResultLog, DuplicateTestAndNameLists) {
    CGameResultLog log(nullptr, temp.path());
    ResultRecord withPlace = Record(L"一局", L"黒田", L"白川", 1, 2);
    withPlace.place = L"会館";
    ResultRecord noBlack = Record(L"二局", L"", L"青山", 2, 3);
    // Record stores the empty string as a present value; only reset() makes the player absent,
    // which the name list test needs.
    noBlack.playerB.reset();
    noBlack.place = L"自宅";
    OneGroup(log, {withPlace, noBlack, Record(L"三局", L"赤井", L"白川", 3, 0)});

    ResultRecord candidate = Record(L"一局", L"黒田", L"白川", 0, 0);
    candidate.startDate.hour = 22;  // another hour of the same day
    candidate.place = L"別の場所";
    // Still a duplicate although hour, place, winner and margin differ: the day, game name and
    // players agree.
    EXPECT_TRUE(log.IsDuplicate(candidate));
    candidate.startDate.day = 10;
    EXPECT_FALSE(log.IsDuplicate(candidate));
    // The day is put back so that the changed player alone decides the next answer.
    candidate.startDate.day = 9;
    candidate.playerA = L"白川二";
    EXPECT_FALSE(log.IsDuplicate(candidate));

    SelfMemberName = L"わたし";
    // Besides building the lists, this writes SelfMemberName into records without player B, so the
    // name must be set first. 白川 plays in two records but is listed once.
    log.BuildNameLists();
    // Sorted by UTF-16 code units.
    EXPECT_EQ(log.playerNames, (std::vector<std::wstring>{L"わたし", L"白川", L"赤井", L"青山", L"黒田"}));
    EXPECT_EQ(log.currentGroup->records[1]->playerB, L"わたし");  // a record without player B names the user
    EXPECT_EQ(log.placeNames, (std::vector<std::wstring>{L"会館", L"自宅"}));
}

TEST_F(ResultLog, ResultAndHandicapTexts) {
    struct Case {
        int16_t winner;
        float margin;
        const wchar_t* text;
    };
    // Winner 0 is a game in play, 1 black, 2 white and 3 a draw. Margins 1000 and 2000 are not
    // points but mark a win by resignation and on time.
    const Case cases[] = {{0, 0, L"対局中"},        {3, 0, L"持碁"},           {1, 6.5f, L"黒6.5目勝ち"},
                          {2, 1000, L"白中押し勝ち"}, {1, 2000, L"黒時間切れ勝ち"}, {2, 4, L"白4目勝ち"}};
    for (const Case& c : cases) EXPECT_EQ(ResultTextOf(Record(L"", L"", L"", c.winner, c.margin)), c.text);
    ResultRecord r = Record(L"", L"", L"", 0, 0);
    EXPECT_EQ(HandicapTextOf(r), L"６.５目");  // no handicap: the komi
    r.handicap = 3;
    EXPECT_EQ(HandicapTextOf(r), L"３子");
    // colourOfB decides who is black: with 2, player B has white, so the black name comes from
    // player A.
    r.colourOfB = 2;
    r.playerA = L"A";
    r.playerB = L"B";
    EXPECT_EQ(BlackNameOf(r), L"A");
    EXPECT_EQ(WhiteNameOf(r), L"B");
}

TEST_F(ResultLog, ResultColumnSortsInPlayJigoBlackWinsThenWhiteWins) {
    std::vector<ResultRecord> records = {
        Record(L"a", L"", L"", 2, 0.5f), Record(L"b", L"", L"", 1, 1000), Record(L"c", L"", L"", 0, 0),
        Record(L"d", L"", L"", 1, 3.5f), Record(L"e", L"", L"", 3, 0),    Record(L"f", L"", L"", 1, 2000),
    };
    std::sort(records.begin(), records.end(), [](const ResultRecord& a, const ResultRecord& b) {
        // Column 5 is the result, counting the export's headings from 0. std::sort needs a strict
        // order, hence "< 0" and not "<= 0".
        return CompareResultRecords(a, b, 5, true) < 0;
    });
    std::wstring order;
    for (const ResultRecord& r : records) order += *r.gameName;
    // Black's wins follow their margins, 3.5, 1000, 2000, giving d, b, f; White's win comes last
    // despite its small margin.
    EXPECT_EQ(order, L"cedbfa");
    EXPECT_GT(CompareResultRecords(records[0], records[1], 5, false), 0);  // descending turns it round
}

TEST_F(ResultLog, ExportIsUtf16WithHeaderLinesAndQuotedFields) {
    ResultRecord first = Record(L"名人戦", L"黒田", L"白川", 1, 6.5f);
    first.place = L"会館";
    ResultRecord second = Record(L"練習", L"赤井", L"青山", 0, 0);
    second.handicap = 4;
    second.startDate = {2024, 11, 3, 0};
    second.endDate = {2024, 11, 3, 0};
    // The line break, the tab and the quotes would each break the row or field if the text were
    // exported unquoted.
    second.impressions = L"序盤は良かった。\r\n終盤に\t\"大石\"を取られた。";
    const std::wstring text = BuildResultCsv(L"囲碁クラブ", {&first, &second});
    // The two heading lines end in LF, records in CRLF. Single-digit months and days are padded
    // with a space, hours are left out, and an absent value still gets its tab.
    const std::wstring golden =
        L"囲碁クラブ\n"
        L"対局日\t終局日\t黒番\t白番\t手合割\t勝敗\t対局名\t対局場所\t感想\n"
        L"2024/ 3/ 9\t2024/ 3/10\t黒田\t白川\t６.５目\t黒6.5目勝ち\t名人戦\t会館\t\t\r\n"
        L"2024/11/ 3\t2024/11/ 3\t赤井\t青山\t４子\t対局中\t練習\t\t"
        L"\"序盤は良かった。\r\n終盤に\t\"\"大石\"\"を取られた。\"\t\r\n";
    EXPECT_EQ(text, golden);

    const std::wstring path = temp.file(L"out.csv");
    ASSERT_TRUE(WriteResultCsv(path, text));
    const std::string bytes = ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // The two-byte order mark is cut off first, or it would become part of the first field.
    const auto rows = ParseTsv(FromUtf16(bytes.substr(2)));
    // Group name, headings and two records: the line break inside the quoted text does not count
    // as a row.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], std::vector<std::wstring>{L"囲碁クラブ"});
    ASSERT_EQ(rows[3].size(), 10u);  // nine values, each ended by a tab
    EXPECT_EQ(rows[3][8], *second.impressions);
    EXPECT_EQ(rows[2][5], L"黒6.5目勝ち");
}

TEST_F(ResultLog, FailedWritesAreReportedAndKeepTheOldFileAndTheRecords) {
    CGameResultLog log(nullptr, temp.path());
    OneGroup(log, {Record(L"一局", L"黒田", L"白川", 1, 2)});
    ASSERT_TRUE(log.SaveRecords(0));
    const std::string before = ReadFileBytes(List(0));
    *log.AddRecord(0) = Record(L"二局", L"黒田", L"白川", 2, 2);
    // Sharing only reading makes the log's write fail while ReadFileBytes can still open the file.
    HANDLE holder = CreateFileW(List(0).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    MessageRecorder::Clear();
    // Freeing first saves the changed records; when that fails they must be kept, since memory
    // holds the only copy of the second one.
    log.FreeRecords(-1);
    EXPECT_EQ(ReadFileBytes(List(0)), before);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_NE(MessageRecorder::messages[0].text.find(L"List00000.dat"), std::wstring::npos);
    // The records stay in memory, are not read over from the older file, and go out later.
    EXPECT_TRUE(log.groups[0]->recordsLoaded);
    EXPECT_TRUE(log.LoadRecords(0, 0));
    // Reading the older file again would have left one record instead of two.
    EXPECT_EQ(log.groups[0]->recordCount, 2);
    CloseHandle(holder);
    // With the handle closed the same call can write the file, and only then are the records
    // released.
    log.FreeRecords(-1);
    EXPECT_FALSE(log.groups[0]->recordsLoaded);
    ASSERT_TRUE(log.LoadRecords(0, 0));
    EXPECT_EQ(log.groups[0]->records[1]->gameName, L"二局");

    // The folder does not exist and is not created, so the export returns false.
    EXPECT_FALSE(WriteResultCsv(temp.file(L"missing\\out.csv"), L"x"));
}

TEST_F(ResultLog, DamagedAndForeignFilesAreReported) {
    CreateDirectoryW(temp.file(L"GameResult").c_str(), nullptr);
    // A header and slot 0 of two groups, then the file ends.
    temp.write(L"GameResult\\GameResultGroup.dat",
               std::string("\x54\x63\x72\x81\x01\x00\x00\x00\x05\x00\x00\x00\x10\x00\x02\x00"
                           "\x0A\x00\x03\x00\x02\x01\x02\x00\x00\x00\x02\x02\x02\x00\x00\x00\x07\x03\x02\x00\x41\x00\x00\x00",
                           40));
    // Cleared before the log is made, because the constructor itself reads the list and reports
    // the error.
    MessageRecorder::Clear();
    {
        CGameResultLog log(nullptr, temp.path());
        // The group read before the file broke off is kept, and the damage is reported once.
        ASSERT_NE(log.groups[0], nullptr);
        EXPECT_EQ(log.groups[0]->name, L"A");
        ASSERT_EQ(MessageRecorder::messages.size(), 1u);
        EXPECT_EQ(MessageRecorder::messages[0].caption, L"対局結果のグループリストの読み込み");
        EXPECT_EQ(MessageRecorder::messages[0].text, L"エラーが発生しました。保存されたデータが異常です。");
    }
    // Differs from the header checked above in its fifth byte, 02 instead of 01, and is reported
    // under another caption than the cut-off file.
    temp.write(L"GameResult\\GameResultGroup.dat",
               std::string("\x54\x63\x72\x81\x02\x00\x00\x00\x05\x00\x00\x00\x10\x00\x00\x00\xFF\x00\x00\x00", 20));
    MessageRecorder::Clear();
    CGameResultLog foreign(nullptr, temp.path());
    EXPECT_EQ(foreign.slotCount, 0);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"ファイル読み込み");
}
