// The search-key list and the shared-folder files: round trips, limits and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/storage/cloud_data_file.h"
#include "core/storage/cloud_time_file.h"
#include "core/storage/data_folder.h"
#include "core/storage/search_key_file.h"
#include "core/storage/tagged_file.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Saves search keys, folder tables and time blocks, loads them back and compares, then patches or
// cuts the saved bytes and loads again. The fixture points DataFolder at the temporary folder, so
// temp.write replaces the very file the loaders open. MessageRecorder is shared static state, so
// loops that expect one message clear it before each case. Damaged key and folder files must give
// an empty result and one message, damaged time files only a count of 0.
struct CloudFiles : testing::Test {
    TempFolder temp;
    DataFolder folder;
    CloudFiles() { folder.path = temp.path(); }
    std::string Bytes(const wchar_t* name) const { return ReadFileBytes(temp.file(name)); }
};

// Overwrites the header's b field, stored low byte first at offsets 14 and 15; the bytes must hold
// at least the 16-byte header.
std::string WithB(std::string bytes, uint16_t b) {
    bytes[14] = static_cast<char>(b & 0xFF);
    bytes[15] = static_cast<char>(b >> 8);
    return bytes;
}

TEST_F(CloudFiles, SearchKeysRoundTripAndAFileOf300GivesTheFirst256) {
    std::vector<std::wstring> keys;
    for (int i = 0; i < 300; ++i) keys.push_back(L"定石" + std::to_wstring(i));
    ASSERT_TRUE(SaveSearchKeyList(folder, keys));
    std::vector<std::wstring> back = LoadSearchKeyList(folder);
    ASSERT_EQ(back.size(), 256u);
    EXPECT_EQ(back[255], L"定石255");

    // A file that really holds 300 keys (as another writer could leave it): 256 are read.
    TaggedFile big;
    // Built by hand so that the file surely holds 300 records, which tests the limit in the loader
    // whatever the save function does with a long list.
    TaggedFileHeader header;
    header.kind = TaggedKindSearchKeys;
    header.b = 300;
    big.WriteHeader(header);
    for (int i = 0; i < 300; ++i) {
        // The index is cut to eight bits, so record 256 carries 0 again. The length 2 counts
        // characters: one letter and its closing zero.
        big.WriteItem(TaggedRecord, static_cast<uint8_t>(i), 2);
        big.WriteU16(L'a' + static_cast<uint16_t>(i % 26));
        big.WriteU16(0);
    }
    big.WriteEnd();
    temp.write(L"SearchKeyList.dat", big.Bytes());
    back = LoadSearchKeyList(folder);
    ASSERT_EQ(back.size(), 256u);
    // 27 % 26 = 1, hence "b".
    EXPECT_EQ(back[27], L"b");
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

TEST_F(CloudFiles, DamagedOrForeignSearchKeyFilesGiveNoKeysAndAMessage) {
    ASSERT_TRUE(SaveSearchKeyList(folder, {L"コウ", L"シチョウ"}));
    const std::string good = Bytes(L"SearchKeyList.dat");
    std::string version = good;
    // Byte 4 belongs to the version; a foreign version is reported under another caption than
    // damage.
    version[4] = 2;
    std::string negative = good;
    // The first item follows the 16-byte header, with its length in bytes 18 and 19, low byte
    // first.
    negative[18] = static_cast<char>(0xFF), negative[19] = static_cast<char>(0xFF);  // length -1
    std::string longText = good;
    longText[18] = 0x40;  // 64 characters, past the end of the data
    const struct {
        std::string bytes;
        const wchar_t* caption;
    } cases[] = {
        {good.substr(0, 10), L"検索キーリストの読み込み"},
        {good.substr(0, 24), L"検索キーリストの読み込み"},
        {negative, L"検索キーリストの読み込み"},
        {longText, L"検索キーリストの読み込み"},
        {version, L"ファイル読み込み"},
    };
    // Cleared in each round, so the count of 1 belongs to this case alone.
    for (const auto& c : cases) {
        MessageRecorder::Clear();
        temp.write(L"SearchKeyList.dat", c.bytes);
        EXPECT_TRUE(LoadSearchKeyList(folder).empty());
        ASSERT_EQ(MessageRecorder::messages.size(), 1u);
        EXPECT_EQ(MessageRecorder::messages[0].caption, c.caption);
    }
    // A missing file is the normal state before the first save: no keys and no message.
    DeleteFileW(temp.file(L"SearchKeyList.dat").c_str());
    MessageRecorder::Clear();
    EXPECT_TRUE(LoadSearchKeyList(folder).empty());
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

// A null name leaves fileName unset, which must come back as unset and not as an empty string. The
// index is kept from bit 2 up, so index 2 gives indexBits 8. timeSlot starts at 70000, above
// 65535, so a slot number cut to 16 bits would show.
std::unique_ptr<CloudFileRecord> FileRecord(int index, const wchar_t* name) {
    auto f = std::make_unique<CloudFileRecord>();
    f->folderId = 1;
    f->indexBits = static_cast<int16_t>(index << 2);
    f->generation = 3;
    f->state = 2;
    f->spareValue = 1;
    f->timeSlot = 70000 + index;
    if (name) f->fileName = name;
    return f;
}

// Holds each kind of gap: folder slot 1 is null, file slot 1 of the first folder is null, file 2
// has no name, and the last folder has no files.
CloudFolderTable SampleFolders() {
    CloudFolderTable folders(3);
    folders[0] = std::make_unique<CloudFolder>();
    folders[0]->folderId = 1;
    folders[0]->path = L"C:\\共有\\碁";
    folders[0]->files.push_back(FileRecord(0, L"対局1.sgf"));
    folders[0]->files.push_back(nullptr);
    folders[0]->files.push_back(FileRecord(2, nullptr));
    folders[2] = std::make_unique<CloudFolder>();  // no file slots at all
    folders[2]->folderId = 3;
    folders[2]->path = L"D:\\x";
    return folders;
}

TEST_F(CloudFiles, CloudDataKeepsFoldersFileSlotsAndTheirGaps) {
    ASSERT_TRUE(SaveCloudData(folder, SampleFolders()));
    const std::string bytes = Bytes(L"CloudData.dat");
    // The first folder's second file slot is written as an empty sub-record {9, 1, 0}.
    EXPECT_NE(bytes.find(std::string("\x09\x01\x00\x00\x09\x02\x07\x00", 8)), std::string::npos);
    // The folder without file slots: its marker item directly followed by its end item.
    EXPECT_NE(bytes.find(std::string("\x08\x04\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00", 12)), std::string::npos);

    CloudFolderTable back;
    // The result counts folder slots, the empty one included: 3, not 2.
    ASSERT_EQ(LoadCloudData(folder, back), 3);
    ASSERT_TRUE(back[0] && !back[1] && back[2]);
    EXPECT_EQ(back[0]->path, L"C:\\共有\\碁");
    ASSERT_EQ(back[0]->FileCount(), 3);
    EXPECT_FALSE(back[0]->files[1]);
    EXPECT_EQ(back[0]->files[0]->fileName.value_or(L""), L"対局1.sgf");
    EXPECT_FALSE(back[0]->files[2]->fileName.has_value());
    EXPECT_EQ(back[0]->files[2]->indexBits, 8);
    EXPECT_EQ(back[0]->files[2]->generation, 3);
    EXPECT_EQ(back[0]->files[2]->timeSlot, 70002);
    EXPECT_EQ(back[2]->FileCount(), 0);
    EXPECT_EQ(back[2]->folderId, 3);
    EXPECT_TRUE(MessageRecorder::messages.empty());
    // Written again, the same bytes.
    ASSERT_TRUE(SaveCloudData(folder, back));
    EXPECT_EQ(Bytes(L"CloudData.dat"), bytes);
}

TEST_F(CloudFiles, DamagedCloudDataIsReportedWithoutRunningPastItsCounts) {
    ASSERT_TRUE(SaveCloudData(folder, SampleFolders()));
    const std::string good = Bytes(L"CloudData.dat");
    // Finds the first folder's file count: two bytes of type and id, the length 2, then the value
    // 3. The offsets below build on it: + 1 is the id, + 4 and + 5 the value.
    const size_t fileCount = good.find(std::string("\x02\x02\x02\x00\x03\x00", 6));
    ASSERT_NE(fileCount, std::string::npos);
    std::string fewerSlots = good;
    fewerSlots[fileCount + 4] = 2;  // three sub-records follow where two are announced
    std::string negativeSlots = good;
    // 0xFFFF reads as -1 in a signed 16-bit count.
    negativeSlots[fileCount + 4] = static_cast<char>(0xFF), negativeSlots[fileCount + 5] = static_cast<char>(0xFF);
    std::string unknownItem = good;
    unknownItem[fileCount + 1] = 9;  // an item id no folder record has
    // The first cut ends inside the 16-byte header, the second halfway through the data.
    const std::string cases[] = {good.substr(0, 8), good.substr(0, good.size() / 2), fewerSlots, negativeSlots,
                                 unknownItem};
    for (const std::string& bytes : cases) {
        MessageRecorder::Clear();
        temp.write(L"CloudData.dat", bytes);
        CloudFolderTable back;
        EXPECT_EQ(LoadCloudData(folder, back), 0);
        ASSERT_EQ(MessageRecorder::messages.size(), 1u);
        EXPECT_EQ(MessageRecorder::messages[0].caption, L"クラウド情報の読み込み");
        EXPECT_EQ(MessageRecorder::messages[0].text, L"エラーが発生しました。保存されたデータが異常です。");
    }
    // A foreign version has its own text, so the user can tell it from damaged data.
    std::string version = good;
    version[4] = 7;
    MessageRecorder::Clear();
    temp.write(L"CloudData.dat", version);
    CloudFolderTable back;
    EXPECT_EQ(LoadCloudData(folder, back), 0);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text,
              L"クラウド情報ファイルの読み込みが失敗しました。\r\n互換性の無いバージョンのファイルです。");
}

// Each field stays in range for a date or time, with days up to 28 to suit every month. The fifth
// and sixth fields together differ for every n below 3600, so a misplaced slot is noticed. For n =
// 2499 the result is {2009, 4, 8, 3, 39, 41, 0}.
CloudTimeSlot SlotFor(int n) {
    return {static_cast<uint16_t>(2000 + n % 30), static_cast<uint8_t>(1 + n % 12), static_cast<uint8_t>(1 + n % 28),
            static_cast<uint8_t>(n % 24), static_cast<uint8_t>(n % 60), static_cast<uint8_t>((n / 60) % 60), 0};
}

TEST_F(CloudFiles, TwoThousandFiveHundredTimeSlotsRoundTripThroughThreeFiles) {
    CloudTimeTable table;
    for (int k = 0; k < 3; ++k) {
        table[k] = std::make_unique<CloudTimeBlock>();
        // 2500 slots fill two blocks and half of the third; slots 500 to 999 of that one keep
        // their default value, which the check of slot 600 relies on.
        for (int j = 0; j < CloudSlotsPerBlock && k * 1000 + j < 2500; ++j) (*table[k])[j] = SlotFor(k * 1000 + j);
    }
    // The total of 2500, not the block's own share, goes into the header of each file.
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(SaveCloudTimeBlock(folder, table, k, 2500));
    for (const wchar_t* name : {L"CloudTime00.dat", L"CloudTime01.dat", L"CloudTime02.dat"}) {
        const std::string bytes = Bytes(name);
        // 16 header bytes, 16,000 for the records and 4 for the end item make 16,020, the
        // half-filled last block included.
        ASSERT_EQ(bytes.size(), 16u + 1000u * 16u + 4u) << name;  // 1000 records of 16 bytes
        EXPECT_EQ(static_cast<uint8_t>(bytes[14]) | (static_cast<uint8_t>(bytes[15]) << 8), 2500);
    }
    CloudTimeTable back;
    ASSERT_EQ(LoadCloudTimes(folder, back), 2500);
    // Both sides of each file boundary, where an index slip would show.
    for (int n : {0, 999, 1000, 1999, 2000, 2499}) EXPECT_EQ((*back[n / 1000])[n % 1000], SlotFor(n)) << n;
    EXPECT_EQ((*back[2])[600], CloudTimeSlot{});
    EXPECT_FALSE(back[3]);

    // A missing middle file: only what comes before it.
    DeleteFileW(temp.file(L"CloudTime01.dat").c_str());
    CloudTimeTable partial;
    EXPECT_EQ(LoadCloudTimes(folder, partial), 1000);
    // File 02 still exists but is not loaded, because reading stops at the first gap.
    EXPECT_TRUE(partial[0] && !partial[1] && !partial[2]);
    // No first file: nothing at all.
    DeleteFileW(temp.file(L"CloudTime00.dat").c_str());
    CloudTimeTable none;
    EXPECT_EQ(LoadCloudTimes(folder, none), 0);
    EXPECT_FALSE(none[0]);
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

TEST_F(CloudFiles, DamagedTimeFilesGiveNothingAndCountsStayInRange) {
    CloudTimeTable table;
    table[0] = std::make_unique<CloudTimeBlock>();
    ASSERT_TRUE(SaveCloudTimeBlock(folder, table, 0, 1000));
    const std::string good = Bytes(L"CloudTime00.dat");
    std::string badRecord = good;
    // 16 + 16 * 500 = 8016 is the first byte of record 500, so 500 good records come before the
    // bad one and must still not be returned.
    badRecord[16 + 16 * 500] = 3;  // a record that is not a record
    // Cut inside the header, then six bytes into record 500.
    const std::string cases[] = {good.substr(0, 12), good.substr(0, 16 + 16 * 500 + 6), badRecord};
    for (const std::string& bytes : cases) {
        temp.write(L"CloudTime00.dat", bytes);
        CloudTimeTable back;
        EXPECT_EQ(LoadCloudTimes(folder, back), 0);
    }
    EXPECT_TRUE(MessageRecorder::messages.empty());  // damage is told by the result alone
    // The largest count the header can hold reads without running past the block table.
    temp.write(L"CloudTime00.dat", WithB(good, 0xFFFF));
    // 65,535 announced slots would call for more files, but the count returned covers only the
    // block really read.
    CloudTimeTable most;
    EXPECT_EQ(LoadCloudTimes(folder, most), 1000);  // file 01 is missing
    // Counts and blocks the files cannot hold are refused.
    EXPECT_FALSE(SaveCloudTimeBlock(folder, table, CloudTimeBlocks, 10));
    EXPECT_FALSE(SaveCloudTimeBlock(folder, table, 0, MaxCloudTimeSlots + 1));
}

}  // namespace
