// "Settings.dat": layout, reading rules, backup and damaged files.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/storage/data_folder.h"
#include "core/storage/settings_file.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// A data offset is offset + 4, since offset points at the item's own four-byte header. The length
// counts 16-bit units for type 7 and bytes for the other types.
struct ItemAt {
    int type, id, length;
    size_t offset;
};

// The items of a container file after its header, in order (the end item included).
std::vector<ItemAt> ItemsOf(const std::string& bytes) {
    std::vector<ItemAt> items;
    size_t pos = 16;
    // A header must fit whole, so a tail shorter than four bytes ends the walk and an input under
    // 20 bytes gives an empty list. The data is not checked against the end: an item whose data is
    // cut off is still listed.
    while (pos + 4 <= bytes.size()) {
        // Where char is signed, a byte of 0xFF would otherwise arrive as -1, and the end item
        // would not match type 0xFF.
        auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
        // The length is little-endian and signed: bytes 28 00 give 40, and anything from 0x8000 up
        // becomes negative.
        ItemAt item{b(pos), b(pos + 1), static_cast<int16_t>(b(pos + 2) | (b(pos + 3) << 8)), pos};
        items.push_back(item);
        // A string item {7, 71, 6} takes 4 + 6 * 2 = 16 bytes. Zero and negative lengths step over
        // the header alone, so pos grows on each turn and the loop ends even on damaged bytes.
        pos += 4 + (item.length > 0 ? static_cast<size_t>(item.length) * (item.type == 7 ? 2 : 1) : 0);
    }
    return items;
}

// Finds the first item with this id by walking from the start, so the result holds only until
// bytes are inserted or removed before it. The end item carries id 0 and is passed over by its
// type. An absent id gives npos, which insert would answer with an exception.
size_t OffsetOfItem(const std::string& bytes, int id) {
    for (const ItemAt& item : ItemsOf(bytes))
        if (item.id == id && item.type != 0xFF) return item.offset;
    return std::string::npos;
}

// gameComboEnabled, keepScratchGame, boardPictureStyle and mailSubjectFromTitle are set to the
// values that loading gives them anyway (1, 0, 1, 1). The round-trip test turns them round to show
// that the saved values do not come back.
SettingsRecord SampleRecord() {
    SettingsRecord r;
    r.mainWindowRect = {10, 20, 800, 600};
    r.reviewWindowRect = {-5, 6, 700, 500};
    r.helpWindowRect = {400, 64, 800, 768};
    r.helpImageWindowRect = {1, 2, 3, 4};
    r.reservedItem31 = 31;
    r.hideCoordinates = 1;
    r.coordinateOrigin = 2;
    r.columnLabelStyle = 3;
    r.rowLabelStyle = 1;
    r.boardPictureStyle = 1;
    // Two numbers share this field, 16 in the upper half and 4 in the lower, giving 0x00100004; a
    // loss of either half changes the value.
    r.lastModeAndGroup = (16 << 16) | 4;
    // Runs from -1 to 6, so a negative entry has to survive storage too.
    for (int i = 0; i < 8; ++i) r.groupPerMode[i] = i - 1;
    r.reservedItem3[0] = -7;
    r.reservedItem3[1] = 9;
    r.gameComboEnabled = 1;
    r.boardStateFlag = 1;
    r.separateReviewWindow = 0;
    r.komiAsInteger = 0;
    r.numberedMovesBeforeLast = 3;
    r.showElapsedTimeInList = 1;
    r.markCommentedStones = 0;
    r.bookSplitPercent = 40;
    r.bookSplitPercentAlt = 25;
    r.autoReceiveMail = 0;
    r.overdueWarningHours = 48;
    r.mailTitlePattern = L"第*局";
    r.autoCreateMail = 0;
    r.mailSendStyle = 1;
    r.mailSubjectFromTitle = 1;
    r.movesPerMail = 7;
    r.omitCommentsInMail = 0;
    r.sendMoveAtOnce = 1;
    r.confirmReviewSend = 1;
    r.noUnsentWarning = 1;
    r.printSize = 3;
    r.printNumberSize = 2;
    r.animationSpeed = 12;
    r.hintInReference = 1;
    r.branchMarksOnBoard = 1;
    r.autoSaveWithoutAsking = 0;
    r.keepScratchGame = 0;
    r.saveSgfCopy = 0;
    r.sgfEncoding = 1;
    r.gameListSortAscending = 0;
    r.gameListSortColumn = 4;
    // Runs from 0 to 217; from index 19 on (133) the values pass 127 and would turn negative if
    // read as signed bytes.
    for (int i = 0; i < 32; ++i) r.reservedItem53[i] = static_cast<uint8_t>(i * 7);
    r.lastBookName = L"定石の本";
    r.bookFontName = L"ＭＳ 明朝";
    r.bookFontSize = 11;
    r.bookAutoPlay = 1;
    r.bookContinuousPlay = 1;
    r.flashSpeed = 20;
    r.flashAfterimage = 70;
    return r;
}

// Leaves out the four fields that loading sets by its own rules; the round-trip test checks those
// one by one. A new stored field has to be added here, or its loss would go unnoticed.
bool SameStoredFields(const SettingsRecord& a, const SettingsRecord& b) {
#define SAME(f) (a.f == b.f)
    bool arrays = std::equal(std::begin(a.groupPerMode), std::end(a.groupPerMode), std::begin(b.groupPerMode)) &&
                  std::equal(std::begin(a.reservedItem3), std::end(a.reservedItem3), std::begin(b.reservedItem3)) &&
                  std::equal(std::begin(a.reservedItem53), std::end(a.reservedItem53), std::begin(b.reservedItem53));
    return arrays && SAME(mainWindowRect) && SAME(reservedItem31) && SAME(hideCoordinates) &&
           SAME(coordinateOrigin) && SAME(columnLabelStyle) && SAME(rowLabelStyle) && SAME(lastModeAndGroup) &&
           SAME(boardStateFlag) && SAME(separateReviewWindow) && SAME(komiAsInteger) &&
           SAME(numberedMovesBeforeLast) && SAME(showElapsedTimeInList) && SAME(markCommentedStones) &&
           SAME(bookSplitPercent) && SAME(bookSplitPercentAlt) && SAME(reviewWindowRect) &&
           SAME(helpWindowRect) && SAME(helpImageWindowRect) && SAME(autoReceiveMail) &&
           SAME(overdueWarningHours) && SAME(mailTitlePattern) && SAME(autoCreateMail) &&
           SAME(mailSendStyle) && SAME(movesPerMail) && SAME(omitCommentsInMail) && SAME(sendMoveAtOnce) &&
           SAME(confirmReviewSend) && SAME(noUnsentWarning) && SAME(printSize) && SAME(printNumberSize) &&
           SAME(animationSpeed) && SAME(hintInReference) && SAME(branchMarksOnBoard) &&
           SAME(autoSaveWithoutAsking) && SAME(saveSgfCopy) && SAME(sgfEncoding) &&
           SAME(gameListSortAscending) && SAME(gameListSortColumn) && SAME(lastBookName) &&
           SAME(bookFontName) && SAME(bookFontSize) && SAME(bookAutoPlay) && SAME(bookContinuousPlay) &&
           SAME(flashSpeed) && SAME(flashAfterimage);
#undef SAME
}

struct SettingsFixture : testing::Test {
    TempFolder temp;
    DataFolder folder;
    SettingsFixture() { folder.path = temp.path(); }
    std::wstring Main() const { return temp.file(L"Settings.dat"); }
    std::wstring Backup() const { return temp.file(L"Settings_$.dat"); }
    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns a string. After a failed save the test therefore goes on, with the failure
    // recorded.
    std::string Saved(const SettingsRecord& r) {
        EXPECT_TRUE(SaveSettings(folder, r));
        return ReadFileBytes(Main());
    }
};

}  // namespace

TEST_F(SettingsFixture, HeaderAndItemOrderAreExact) {
    SettingsRecord r = SampleRecord();
    // A string without a value gets no item at all, which is why the expected list goes from 61
    // straight to 71. The font name stays set: its five characters and a closing null make length
    // 6.
    r.mailTitlePattern.reset();
    r.lastBookName.reset();
    std::string bytes = Saved(r);
    // The explicit 16 is needed because the literal contains zero bytes; without it the string
    // would end after the first five.
    EXPECT_EQ(bytes.substr(0, 16), std::string("\x54\x63\x72\x81\x01\x00\x00\x00\x00\x00\x00\x00\xF4\x00\x01\x00", 16));
    // {type, id, length} of every item in file order.
    const int expected[][3] = {
        {4, 1, 16}, {4, 2, 4}, {2, 3, 4}, {4, 5, 16}, {2, 6, 4}, {2, 7, 2}, {2, 8, 2}, {2, 9, 2},
        {7, 10, 0}, {3, 11, 2}, {3, 12, 2}, {3, 13, 2}, {3, 15, 2}, {3, 16, 2}, {3, 17, 2},
        {4, 18, 16}, {3, 19, 2}, {3, 20, 2}, {3, 21, 2}, {3, 22, 2}, {3, 23, 2}, {3, 24, 2},
        {3, 25, 2}, {3, 26, 2}, {3, 27, 2}, {4, 28, 16}, {3, 30, 2}, {3, 31, 2}, {3, 32, 2},
        {3, 33, 2}, {3, 34, 2}, {3, 35, 2}, {3, 36, 2}, {3, 40, 2}, {3, 41, 2}, {3, 42, 2},
        {3, 43, 2}, {3, 50, 2}, {3, 51, 2}, {3, 52, 2}, {4, 53, 32}, {3, 54, 2}, {4, 55, 32},
        {3, 60, 2}, {3, 61, 2}, {7, 71, 6}, {3, 72, 2}, {3, 73, 2}, {3, 74, 2}, {0xFF, 0, 0},
    };
    std::vector<ItemAt> items = ItemsOf(bytes);
    // Must stop the test on a mismatch: the loop runs over items and would read past the end of
    // expected if the file held more.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].type, expected[i][0]) << "item " << i;
        EXPECT_EQ(items[i].id, expected[i][1]) << "item " << i;
        EXPECT_EQ(items[i].length, expected[i][2]) << "item " << i;
    }
    // The end item is a bare header, so the file has to stop four bytes after its start, with
    // nothing trailing.
    EXPECT_EQ(items.back().offset + 4, bytes.size());
    // Item 1's data: the four rectangle values, little-endian.
    EXPECT_EQ(bytes.substr(20, 8), std::string("\x0A\x00\x00\x00\x14\x00\x00\x00", 8));
}

TEST_F(SettingsFixture, RoundTripKeepsEveryStoredField) {
    SettingsRecord written = SampleRecord();
    // Each of these four is the opposite of what loading returns, so the checks below can tell a
    // fixed value from a stored one.
    written.gameComboEnabled = 0;
    written.keepScratchGame = 1;
    written.boardPictureStyle = 0;
    written.mailSubjectFromTitle = 0;
    Saved(written);
    SettingsRecord read;
    ASSERT_TRUE(LoadSettings(folder, read));
    EXPECT_TRUE(SameStoredFields(written, read));
    EXPECT_EQ(read.gameComboEnabled, 1);
    EXPECT_EQ(read.keepScratchGame, 0);
    EXPECT_EQ(read.boardPictureStyle, 1);
    EXPECT_EQ(read.mailSubjectFromTitle, 1);
    EXPECT_EQ(read.mainWindowRect, (WindowRect{10, 20, 800, 600}));
    EXPECT_EQ(read.reservedItem53[31], 31 * 7);
    EXPECT_EQ(read.groupPerMode[7], 6);
}

TEST_F(SettingsFixture, UnknownItemsAreSkippedAndTheItemAfterThemStillCounts) {
    SettingsRecord r = SampleRecord();
    r.lastBookName.reset();
    r.bookFontName.reset();
    std::string bytes = Saved(r);
    // An unknown raw item of 40 bytes before item 50, an unknown string and id 4 before item 72.
    bytes.insert(OffsetOfItem(bytes, 50), std::string("\x08\x2D\x28\x00", 4) + std::string(40, '\x7F'));
    // The offset is looked up again because the first insertion moved everything behind it by 44
    // bytes. The literal is split before the a, which the escape \x00 would otherwise take in as
    // another hex digit. Length 3 means three 16-bit units, so the item is 4 + 6 = 10 bytes.
    bytes.insert(OffsetOfItem(bytes, 72), std::string("\x07\x63\x03\x00" "a\0b\0\0\0", 10) +
                                              std::string("\x03\x04\x02\x00\x01\x00", 6));
    temp.write(L"Settings.dat", bytes);
    SettingsRecord read;
    ASSERT_TRUE(LoadSettings(folder, read));
    EXPECT_EQ(read.autoSaveWithoutAsking, r.autoSaveWithoutAsking);
    EXPECT_EQ(read.bookFontSize, 11);
    EXPECT_EQ(read.bookContinuousPlay, 1);
    EXPECT_FALSE(read.lastBookName);
    EXPECT_FALSE(read.bookFontName);
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

TEST_F(SettingsFixture, ReadingRulesForPictureStyleAndEmptyStrings) {
    SettingsRecord r = SampleRecord();
    r.boardPictureStyle = 0;
    r.mailTitlePattern.reset();
    r.lastBookName.reset();
    Saved(r);
    SettingsRecord read;
    // Both strings are filled beforehand, so the test shows that loading clears old values instead
    // of leaving them where the file has no item.
    read.lastBookName = L"kept?";
    read.mailTitlePattern = L"old";
    ASSERT_TRUE(LoadSettings(folder, read));
    EXPECT_EQ(read.boardPictureStyle, 1);
    EXPECT_FALSE(read.mailTitlePattern);
    EXPECT_FALSE(read.lastBookName);  // the reading defaults drop it; no item 70 sets it again
}

TEST_F(SettingsFixture, SaveRotatesThePreviousFileIntoTheBackup) {
    std::string first = Saved(SampleRecord());
    EXPECT_FALSE(FileExists(Backup()));
    SettingsRecord changed = SampleRecord();
    // Makes the second file differ from the first; with equal contents the backup checks could not
    // tell which one was rotated.
    changed.movesPerMail = 30;
    std::string second = Saved(changed);
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFileBytes(Backup()), first);
    // Only one generation is kept: the third save replaces the first file in the backup with the
    // second.
    Saved(SampleRecord());
    EXPECT_EQ(ReadFileBytes(Backup()), second);
}

TEST_F(SettingsFixture, DamagedMainFileFallsBackToTheBackupAndIsNotRotatedOverIt) {
    SettingsRecord good = SampleRecord();
    // 33 differs from both the reading default of 10 and the sample's 20, so finding it proves
    // that the value came from the backup.
    good.flashSpeed = 33;
    std::string goodBytes = Saved(good);
    CopyFileW(Main().c_str(), Backup().c_str(), FALSE);
    // The last case stays on disk after the loop, and the check of the kept copy relies on that
    // through cases[2]. The version case changes bytes 4 and 5 only, so its size and items remain
    // intact.
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"cut short", goodBytes.substr(0, goodBytes.size() / 2)},
        {"short header", goodBytes.substr(0, 10)},
        {"other version", goodBytes.substr(0, 4) + std::string("\x02\x00", 2) + goodBytes.substr(6)},
    };
    for (const Case& c : cases) {
        MessageRecorder::Clear();
        temp.write(L"Settings.dat", c.bytes);
        SettingsRecord read;
        ASSERT_TRUE(LoadSettings(folder, read)) << c.what;
        EXPECT_EQ(read.flashSpeed, 33) << c.what;
        EXPECT_TRUE(MessageRecorder::messages.empty()) << c.what;
    }
    // Saving now must keep the good backup rather than rotate the damaged file over it, and
    // keeps the damaged file beside them.
    EXPECT_TRUE(SaveSettings(folder, good));
    EXPECT_EQ(ReadFileBytes(Backup()), goodBytes);
    EXPECT_EQ(ReadFileBytes(temp.file(L"Settings_kept.dat")), cases[2].bytes);
}

TEST_F(SettingsFixture, AFileThatDidNotReadWholeIsKeptBeforeTheFirstSaveOverIt) {
    std::string bytes = Saved(SampleRecord());
    DeleteFileW(Backup().c_str());
    std::string other = bytes.substr(0, 4) + std::string("\x02\x00", 2) + bytes.substr(6);
    // Occupies the first name for kept copies, so the next one has to go to Settings_kept2.dat and
    // leave this one alone.
    temp.write(L"Settings_kept.dat", "an earlier copy");
    temp.write(L"Settings.dat", other);
    MessageRecorder::Clear();
    SettingsRecord read;
    EXPECT_FALSE(LoadSettings(folder, read));
    ApplyStartupDefaults(read);
    EXPECT_TRUE(SaveSettings(folder, read));
    // The file on disk is now the one just saved, so this second save must neither keep another
    // copy nor add a message.
    EXPECT_TRUE(SaveSettings(folder, read));
    EXPECT_EQ(ReadFileBytes(temp.file(L"Settings_kept.dat")), "an earlier copy");
    EXPECT_EQ(ReadFileBytes(temp.file(L"Settings_kept2.dat")), other);
    // Said once, naming the copy: the version message of the load, then the keeping.
    ASSERT_EQ(MessageRecorder::messages.size(), 2u);
    EXPECT_EQ(MessageRecorder::messages[1].text,
              L"読み込めなかった設定情報ファイルを残しました。\r\n" + temp.file(L"Settings_kept2.dat"));

    // A file that cannot be read or kept is never written over.
    temp.write(L"Settings.dat", "damaged");
    // With the two copies already there, this takes all nine names, and the save has to refuse. No
    // load comes between the damage and the save, so saving must judge the existing file by
    // itself.
    for (int n = 3; n <= 9; ++n) temp.write(L"Settings_kept" + std::to_wstring(n) + L".dat", "x");
    EXPECT_FALSE(SaveSettings(folder, read));
    EXPECT_EQ(ReadFileBytes(Main()), "damaged");
}

TEST_F(SettingsFixture, FailuresWithoutAUsableBackup) {
    SettingsRecord untouched;
    // 77 is neither the reading default nor the sample's value, so it shows whether a failed load
    // touched the record. With no file, or one of another version, it stays; with a file cut short
    // it gives way to the default of 10.
    untouched.flashSpeed = 77;
    SettingsRecord read = untouched;
    EXPECT_FALSE(LoadSettings(folder, read));  // neither file
    EXPECT_EQ(read.flashSpeed, 77);

    std::string bytes = Saved(SampleRecord());
    temp.write(L"Settings.dat", bytes.substr(0, 4) + std::string("\x02\x00", 2) + bytes.substr(6));
    MessageRecorder::Clear();
    read = untouched;
    EXPECT_FALSE(LoadSettings(folder, read));
    EXPECT_EQ(read.flashSpeed, 77);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"ファイル読み込み");
    EXPECT_EQ(MessageRecorder::messages[0].text,
              L"設定情報ファイルの読み込みが失敗しました。\r\n互換性の無いバージョンのファイルです。");

    // Cut short after item 9: what was read stays, the rest keeps the reading defaults.
    temp.write(L"Settings.dat", bytes.substr(0, OffsetOfItem(bytes, 10)));
    MessageRecorder::Clear();
    read = untouched;
    EXPECT_FALSE(LoadSettings(folder, read));
    EXPECT_EQ(read.numberedMovesBeforeLast, 3);
    EXPECT_EQ(read.flashSpeed, 10);
    EXPECT_EQ(read.gameComboEnabled, 1);
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

TEST_F(SettingsFixture, BackupAloneIsReadAndTheNextSaveLeavesOnlyTheNewFile) {
    std::string bytes = Saved(SampleRecord());
    // Leaves the backup as the only file, as if a save had stopped after moving the old file away.
    MoveFileW(Main().c_str(), Backup().c_str());
    SettingsRecord read;
    ASSERT_TRUE(LoadSettings(folder, read));
    EXPECT_EQ(read.movesPerMail, 7);
    EXPECT_TRUE(SaveSettings(folder, read));
    EXPECT_TRUE(FileExists(Main()));
    EXPECT_FALSE(FileExists(Backup()));
}

TEST_F(SettingsFixture, FailedSaveKeepsBothFiles) {
    std::string first = Saved(SampleRecord());
    std::string second = Saved(SampleRecord());
    SettingsRecord other = SampleRecord();
    other.printSize = 1;
    // Sharing only reading makes Windows refuse to rename, delete or write the file while this
    // handle is open, which forces the save to fail.
    HANDLE holder = CreateFileW(Main().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(SaveSettings(folder, other));
    // Closed before the fixture goes away, since the open handle would also block deleting the
    // file.
    CloseHandle(holder);
    EXPECT_EQ(ReadFileBytes(Main()), second);
    EXPECT_EQ(ReadFileBytes(Backup()), first);
}

TEST(SettingsDefaults, StartUpSetDiffersFromTheReadingSet) {
    SettingsRecord r;
    ApplyStartupDefaults(r);
    EXPECT_EQ(r.flashAfterimage, 100);
    EXPECT_EQ(r.autoCreateMail, 0);
    EXPECT_EQ(r.boardPictureStyle, 1);
    EXPECT_EQ(r.printSize, 2);
    // Comparing with an optional makes a missing value a plain test failure, with no need to
    // dereference it.
    EXPECT_EQ(r.mailTitlePattern, std::optional<std::wstring>(L"第*局"));
    EXPECT_EQ(r.groupPerMode[3], -1);
    r.movesPerMail = 0;
    r.animationSpeed = 0;
    CorrectStartupSettings(r);
    EXPECT_EQ(r.movesPerMail, 10);
    EXPECT_EQ(r.animationSpeed, 15);
}

TEST_F(SettingsFixture, MutatedFilesReadOrFailCleanly) {
    // A single save leaves no backup, so no load below can succeed by falling back on a good copy.
    std::string good = Saved(SampleRecord());
    // The fixed seed gives the same 2000 files on each run, so a failing round can be repeated.
    uint32_t seed = 12345;
    // The comma makes the new seed take effect before the shift. The lowest eight bits are dropped
    // because in a generator modulo 2^32 they repeat after short cycles; the lowest one merely
    // alternates.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        switch (next() % 4) {
            // The new size is at least one byte shorter, and may be zero.
            case 0: bytes.resize(next() % bytes.size()); break;
            case 1: for (int i = 0; i < 4; ++i) bytes[next() % bytes.size()] = static_cast<char>(next()); break;
            case 2: bytes.insert(next() % bytes.size(), std::string(1 + next() % 9, static_cast<char>(next()))); break;
            // Aims at length bytes: steps of four from the first item, plus 2, hit byte 18 (length
            // of item 1) and byte 38 (length of item 2), though later items need not be aligned
            // this way. The second modulo keeps the index at size - 2 or below.
            default: bytes[16 + (next() % ((bytes.size() - 16) / 4)) * 4 % (bytes.size() - 19) + 2] = static_cast<char>(next()); break;
        }
        temp.write(L"Settings.dat", bytes);
        SettingsRecord read;
        bool ok = LoadSettings(folder, read);
        // Either result is accepted, since a changed byte may still leave a readable file. A
        // successful load must keep the title pattern within 260 characters.
        if (ok) {
            EXPECT_TRUE(!read.mailTitlePattern || read.mailTitlePattern->size() <= 260);
        }
    }
    // Reaching this point is the main result: a crash or an endless loop in the reader would have
    // stopped the test earlier.
    SUCCEED();
}
