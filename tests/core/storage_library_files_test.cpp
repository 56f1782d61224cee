// The group, member and game-list files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/storage/data_folder.h"
#include "core/storage/game_list_file.h"
#include "core/storage/group_list_file.h"
#include "core/storage/member_list_file.h"
#include "core/storage/tagged_file.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Each test starts with an empty data folder of its own. The group and member lists lie directly
// in it; a test that saves game lists has to create the group's folder first.
struct LibraryFiles : testing::Test {
    TempFolder temp;
    DataFolder folder;
    LibraryFiles() { folder.path = temp.path(); }
};

std::unique_ptr<GroupRecord> Group(int slot, const wchar_t* name) {
    auto g = std::make_unique<GroupRecord>();
    g->number = static_cast<int16_t>(slot);
    g->name = name;
    // The length is taken from the name itself, so the two agree for any name a test passes.
    g->nameLength = static_cast<uint16_t>(g->name.size());
    g->gameCount = 12;
    g->numberOfGames = 9;
    g->currentGame = 4;
    g->typeFlags = GroupPlay;
    return g;
}

// The id must fit the slot the member is put in, because a member whose id does not match its
// position is dropped on loading.
std::unique_ptr<MemberRecord> Member(int id, const wchar_t* name) {
    auto m = std::make_unique<MemberRecord>();
    m->id = static_cast<int16_t>(id);
    m->type = MemberOpponent;
    m->name = name;
    m->mail = L"a@b.example";
    m->registered = {2024, 5, 6, 7};
    m->aliasOf = 2;
    return m;
}

// Nearly every field gets a value of its own, so a dropped or exchanged field shows up in the
// comparison. Member 300 does not fit in one byte and the cloud file id 0x10002 does not fit in 16
// bits, so a value stored too narrowly is noticed as well.
GameEntry FullEntry(int id) {
    GameEntry e;
    e.id = id;
    e.name = L"第" + std::to_wstring(id) + L"局";
    e.blackMember = 3;
    e.whiteMember = 300;
    e.blackLevel = -2;
    e.whiteLevel = 5;
    e.handicap = 2;
    e.komi = 6.5f;
    e.startDate = {2023, 11, 3, 14};
    e.secondDate = {2023, 12, 1, 0};
    e.lastReceivedMove = 40;
    e.gameType = 1;
    e.isProtected = 1;
    e.winner = 2;
    e.margin = 1000.0f;
    e.note = L"メモ";
    e.lastSentMove = 41;
    e.flags = GameWriteNote | GameExternal;
    e.smallBoard = 1;
    e.tag = 0x30;
    e.extraByte = 9;
    e.activityTime = {2024, 1, 2, 3, 4, 5};
    e.firstMoveShown = 12;
    e.cloudFlags = 2;
    e.extraByte2 = 7;
    e.cloudFileId = 0x10002;
    e.extraItems = L"5段,3級";
    return e;
}

// The two runtime flag fields are not compared here. The page test sets them before saving and
// expects them to be 0 after loading.
void ExpectSameEntry(const GameEntry& a, const GameEntry& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.blackMember, b.blackMember);
    EXPECT_EQ(a.whiteMember, b.whiteMember);
    EXPECT_EQ(a.blackLevel, b.blackLevel);
    EXPECT_EQ(a.whiteLevel, b.whiteLevel);
    EXPECT_EQ(a.handicap, b.handicap);
    EXPECT_EQ(a.komi, b.komi);
    EXPECT_EQ(a.startDate, b.startDate);
    EXPECT_EQ(a.secondDate, b.secondDate);
    EXPECT_EQ(a.lastReceivedMove, b.lastReceivedMove);
    EXPECT_EQ(a.gameType, b.gameType);
    EXPECT_EQ(a.isProtected, b.isProtected);
    EXPECT_EQ(a.winner, b.winner);
    EXPECT_EQ(a.margin, b.margin);
    EXPECT_EQ(a.note, b.note);
    EXPECT_EQ(a.lastSentMove, b.lastSentMove);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.smallBoard, b.smallBoard);
    EXPECT_EQ(a.tag, b.tag);
    EXPECT_EQ(a.extraByte, b.extraByte);
    EXPECT_EQ(a.activityTime, b.activityTime);
    EXPECT_EQ(a.firstMoveShown, b.firstMoveShown);
    EXPECT_EQ(a.cloudFlags, b.cloudFlags);
    EXPECT_EQ(a.extraByte2, b.extraByte2);
    EXPECT_EQ(a.cloudFileId, b.cloudFileId);
    EXPECT_EQ(a.extraItems, b.extraItems);
}

// Walks the items without TaggedFile, so the list files are checked independently of the code that
// wrote them. It returns the number of records and stores in *empty how many of these have no
// items.
int RecordsInFile(const std::string& bytes, int* empty) {
    int records = 0;
    *empty = 0;
    // The file header takes 16 bytes, and the first item follows it.
    size_t pos = 16;
    // The loop needs the 4 bytes of an item header, so a remainder of fewer bytes ends the walk.
    while (pos + 4 <= bytes.size()) {
        uint8_t type = static_cast<uint8_t>(bytes[pos]);
        // The bytes are made unsigned before they are combined; a negative char would otherwise
        // set all the high bits of the length.
        int16_t length = static_cast<int16_t>(static_cast<uint8_t>(bytes[pos + 2]) | (static_cast<uint8_t>(bytes[pos + 3]) << 8));
        pos += 4;
        // The length of a record is its number of items and not a size in bytes. The position
        // therefore stays directly behind the header, and the record's items are walked like any
        // others.
        if (type == TaggedRecord) {
            ++records;
            if (length == 0) ++*empty;
        } else if (type != TaggedEnd && length > 0) {
            pos += static_cast<size_t>(length) * (type == TaggedString ? 2 : 1);
        }
    }
    return records;
}

// The argument is a copy, so the caller's good bytes remain usable. Byte 4 is the low byte of the
// version.
std::string WithVersion(std::string bytes, char version) {
    bytes[4] = version;
    return bytes;
}

}  // namespace

TEST_F(LibraryFiles, GroupListRoundTripWithEmptySlots) {
    GroupTable table;
    table[3] = Group(3, L"メール碁");
    table[4] = Group(4, L"対局・記録");
    table[7] = Group(7, L"外部");
    table[7]->typeFlags = GroupViewing | GroupExternal;
    table[7]->folder = L"C:\\棋譜";
    // The third argument is the number of slots to write, 10, while the result counts the groups
    // among them, 3.
    EXPECT_EQ(SaveGroupList(folder, table, 10), 3);
    std::string bytes = ReadFileBytes(temp.file(L"GroupIdList.dat"));
    // The last four bytes are 0x1C = 28 and the number of slots, 0x0A = 10.
    EXPECT_EQ(bytes.substr(0, 16), std::string("\x54\x63\x72\x81\x01\0\0\0\x01\0\0\0\x1C\0\x0A\0", 16));
    EXPECT_EQ(bytes.substr(16, 4), std::string("\x0A\x00\x00\x00", 4));  // slot 0: empty record

    GroupTable read;
    int slots = 0;
    ASSERT_EQ(LoadGroupList(folder, read, slots), ListFileStatus::Read);
    EXPECT_EQ(slots, 10);
    // Empty slots are written as records without items, and this keeps groups 3, 4 and 7 at their
    // places after loading.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(read[i] != nullptr, i == 3 || i == 4 || i == 7) << i;
    EXPECT_EQ(read[4]->name, L"対局・記録");
    EXPECT_EQ(read[4]->nameLength, 5);
    EXPECT_EQ(read[4]->gameCount, 12u);
    EXPECT_EQ(read[4]->numberOfGames, 9);
    EXPECT_EQ(read[4]->currentGame, 4);
    // A group without a folder comes back without one, not with an empty string.
    EXPECT_FALSE(read[4]->folder);
    EXPECT_EQ(read[7]->folder, std::optional<std::wstring>(L"C:\\棋譜"));
    EXPECT_EQ(read[7]->typeFlags, GroupViewing | GroupExternal);
}

TEST_F(LibraryFiles, GroupRecordIsPlacedByPositionAndUnknownItemsSkipped) {
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = 1;
    header.a = 28;
    header.b = 3;
    file.WriteHeader(header);
    file.WriteItem(TaggedRecord, 0, 0);
    file.WriteItem(TaggedRecord, 0, 0);
    // This is the third record, so it belongs in slot 2, and the loaded number becomes 2 despite
    // the 5 stored in it. The count 7 includes the unknown items 40, 41 and 42 along with 1, 3, 4
    // and 6.
    file.WriteItem(TaggedRecord, 2, 7);  // says number 5, carries no item 7, has unknown items
    file.WriteItem(TaggedShorts, 1, 2);
    file.WriteI16(5);
    file.WriteItem(TaggedShort, 40, 2);
    file.WriteI16(1);
    file.WriteStringItem(3, L"碁会");
    // 20 is a length in characters, so 40 bytes have to follow. The raw item below has the length
    // 40 for the same number of bytes. If either were skipped by the wrong amount, the game count
    // and type behind them would be lost.
    file.WriteItem(TaggedString, 41, 20);
    file.WriteBytes(std::string(40, 'x').data(), 40);
    file.WriteItem(TaggedRaw, 42, 40);
    file.WriteBytes(std::string(40, 'y').data(), 40);
    file.WriteItem(TaggedLongs, 4, 4);
    file.WriteU32(3);
    file.WriteItem(TaggedLongs, 6, 4);
    file.WriteU32(GroupMail);
    file.WriteEnd();
    temp.write(L"GroupIdList.dat", file.Bytes());
    GroupTable read;
    int slots = 0;
    ASSERT_EQ(LoadGroupList(folder, read, slots), ListFileStatus::Read);
    EXPECT_EQ(slots, 3);
    ASSERT_TRUE(read[2]);
    EXPECT_EQ(read[2]->number, 2);
    EXPECT_EQ(read[2]->name, L"碁会");
    EXPECT_EQ(read[2]->gameCount, 3u);
    EXPECT_EQ(read[2]->typeFlags, GroupMail);
    // The record carries no value for this field, so it is -1 and not 0, which would be a valid
    // number of games.
    EXPECT_EQ(read[2]->numberOfGames, -1);
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

TEST_F(LibraryFiles, GroupListVersionAndDamageAreReported) {
    GroupTable table;
    table[0] = Group(0, L"A");
    table[1] = Group(1, L"B");
    table[2] = Group(2, L"C");
    ASSERT_EQ(SaveGroupList(folder, table, 3), 3);
    std::string good = ReadFileBytes(temp.file(L"GroupIdList.dat"));

    temp.write(L"GroupIdList.dat", WithVersion(good, 2));
    GroupTable read;
    // The start value -1 shows that the loader itself sets the slot count to 0 when it refuses the
    // version.
    int slots = -1;
    EXPECT_EQ(LoadGroupList(folder, read, slots), ListFileStatus::WrongVersion);
    EXPECT_EQ(slots, 0);
    EXPECT_FALSE(read[0]);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"ファイル読み込み");
    EXPECT_EQ(MessageRecorder::messages[0].text,
              L"グループ情報ファイルの読み込みが失敗しました。\r\n互換性の無いバージョンのファイルです。");

    // A wrong magic with version 1 reads like a good file.
    std::string magic = good;
    magic[0] = 0;
    temp.write(L"GroupIdList.dat", magic);
    GroupTable other;
    EXPECT_EQ(LoadGroupList(folder, other, slots), ListFileStatus::Read);

    MessageRecorder::Clear();
    // The cut falls into the third group's record.
    temp.write(L"GroupIdList.dat", good.substr(0, good.size() - 30));
    GroupTable damaged;
    EXPECT_EQ(LoadGroupList(folder, damaged, slots), ListFileStatus::Damaged);
    // Unlike a game file, a damaged list keeps what was read before the damage: groups 0 and 1 are
    // there although the status is Damaged.
    EXPECT_TRUE(damaged[0] && damaged[1]);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"グループリストの読み込み");
    EXPECT_EQ(MessageRecorder::messages[0].text, L"エラーが発生しました。保存されたデータが異常です。");
}

TEST_F(LibraryFiles, MemberPagesHoldTheirOwnSlotsOnly) {
    MemberPages pages;
    pages[0] = std::make_unique<MemberPage>();
    for (int id = 0; id < 4; ++id) (*pages[0])[id] = Member(id, L"名前");
    // A nonzero counter marks a page as changed. Saving sets it back to 0 once the page has been
    // written.
    uint16_t changes[MemberPageCount] = {1};
    EXPECT_EQ(SaveMemberList(folder, pages, changes), 4);
    EXPECT_EQ(changes[0], 0);
    int empty = 0;
    // The file ends with the last member in use, so four members give four records and no empty
    // ones behind them.
    EXPECT_EQ(RecordsInFile(ReadFileBytes(temp.file(L"MemberIdList.dat")), &empty), 4);
    EXPECT_EQ(empty, 0);

    MemberPages alone;
    alone[0] = std::make_unique<MemberPage>();
    alone[1] = std::make_unique<MemberPage>();
    (*alone[1])[44] = Member(300, L"三百");
    // Page 0 exists but has no members. Both pages are marked as changed, so both files are
    // written.
    uint16_t both[MemberPageCount] = {1, 1};
    EXPECT_EQ(SaveMemberList(folder, alone, both), 1);
    EXPECT_EQ(RecordsInFile(ReadFileBytes(temp.file(L"MemberIdList.dat")), &empty), 1);
    // A page without members is still written with one empty record.
    EXPECT_EQ(empty, 1);
    // Member 300 sits in slot 44 of page 1. The file holds that page's slots 0 to 44, which makes
    // 45 records, 44 of them empty.
    EXPECT_EQ(RecordsInFile(ReadFileBytes(temp.file(L"MemberIdList001.dat")), &empty), 45);
    EXPECT_EQ(empty, 44);

    MemberPages read;
    int records = 0, nextId = -1;
    ASSERT_EQ(LoadMemberList(folder, read, records, nextId), ListFileStatus::Read);
    // The count includes empty records: 1 from page 0 and 45 from page 1. The next id is one above
    // the highest id found, 300.
    EXPECT_EQ(records, 46);
    EXPECT_EQ(nextId, 301);
    ASSERT_TRUE(read[1] && (*read[1])[44]);
    const MemberRecord& m = *(*read[1])[44];
    EXPECT_EQ(m.id, 300);
    EXPECT_EQ(m.name, L"三百");
    EXPECT_EQ(m.mail, std::optional<std::wstring>(L"a@b.example"));
    EXPECT_EQ(m.registered, (LocalStamp{2024, 5, 6, 7}));
    EXPECT_EQ(m.aliasOf, 2);
    EXPECT_EQ(m.type, MemberOpponent);
}

TEST_F(LibraryFiles, MemberSaveStopsAtTheFirstPageThatCannotBeWritten) {
    MemberPages pages;
    for (int page = 0; page < 3; ++page) {
        pages[page] = std::make_unique<MemberPage>();
        (*pages[page])[1] = Member(page * MembersPerPage + 1, L"新");
    }
    temp.write(L"MemberIdList002.dat", "old page");
    // Page 1's file cannot be created: a folder holds its name.
    ASSERT_TRUE(CreateDirectoryW(temp.file(L"MemberIdList001.dat").c_str(), nullptr));
    // All three pages are marked as changed. They are saved in order, so the failure at page 1
    // comes after page 0 has been written and before page 2 is touched.
    uint16_t changes[MemberPageCount] = {1, 1, 1};
    EXPECT_EQ(SaveMemberList(folder, pages, changes), -1);
    // Page 0 reached its file, so its counter is cleared even though the save as a whole returns
    // -1. The pages that keep their counters are still due at the next save.
    EXPECT_EQ(changes[0], 0);
    EXPECT_EQ(changes[1], 1);
    EXPECT_EQ(changes[2], 1);  // not written after the failure: it keeps its counter and old file
    EXPECT_EQ(ReadFileBytes(temp.file(L"MemberIdList002.dat")), "old page");
    RemoveDirectoryW(temp.file(L"MemberIdList001.dat").c_str());
}

TEST_F(LibraryFiles, MemberWithAWrongIdIsDroppedButCounted) {
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = 2;
    header.a = 28;
    header.b = 2;
    file.WriteHeader(header);
    for (int slot = 0; slot < 2; ++slot) {
        file.WriteItem(TaggedRecord, static_cast<uint8_t>(slot), 2);
        file.WriteItem(TaggedShorts, 1, 2);
        // Slot 0 holds the matching id 0, while slot 1 claims to be member 9. A group in the same
        // position would be renumbered; a member is refused.
        file.WriteI16(slot == 0 ? 0 : 9);
        file.WriteStringItem(3, L"x");
    }
    file.WriteEnd();
    temp.write(L"MemberIdList.dat", file.Bytes());
    MemberPages read;
    int records = 0, nextId = -1;
    ASSERT_EQ(LoadMemberList(folder, read, records, nextId), ListFileStatus::Read);
    EXPECT_EQ(records, 2);
    EXPECT_TRUE((*read[0])[0]);
    EXPECT_FALSE((*read[0])[1]);
    // The dropped id 9 does not count for the next id, which follows from member 0 alone.
    EXPECT_EQ(nextId, 1);
}

TEST_F(LibraryFiles, MemberListOfAnotherVersionOnPageZeroGivesBothMessages) {
    MemberPages pages;
    pages[0] = std::make_unique<MemberPage>();
    (*pages[0])[0] = Member(0, L"不明");
    uint16_t changes[MemberPageCount] = {1};
    SaveMemberList(folder, pages, changes);
    temp.write(L"MemberIdList.dat", WithVersion(ReadFileBytes(temp.file(L"MemberIdList.dat")), 3));
    MemberPages read;
    // The start value 5 shows that the record count is set to 0 when the list cannot be read.
    int records = 5, nextId = 1;
    EXPECT_EQ(LoadMemberList(folder, read, records, nextId), ListFileStatus::WrongVersion);
    EXPECT_EQ(records, 0);
    // The message about the version comes first, and the one with the member list's own caption
    // follows it.
    ASSERT_EQ(MessageRecorder::messages.size(), 2u);
    EXPECT_EQ(MessageRecorder::messages[1].caption, L"メンバーリストの読み込み");
}

TEST_F(LibraryFiles, GamePageRoundTripAndReadingRules) {
    CreateGroupFolder(folder, 7);
    GamePage page;
    // Saving a page without games returns 0, the number of entries, but still writes the file with
    // all ten records empty.
    EXPECT_EQ(SaveGameIdList(folder, 7, 3, page), 0);
    std::string bytes = ReadFileBytes(temp.file(L"Group007\\GameIdList00003.dat"));
    int empty = 0;
    EXPECT_EQ(RecordsInFile(bytes, &empty), 10);
    EXPECT_EQ(empty, 10);
    EXPECT_EQ(bytes.substr(0, 16), std::string("\x54\x63\x72\x81\x01\0\0\0\x03\0\x0C\0\x54\0\x0A\0", 16));
    GamePage read;
    EXPECT_EQ(LoadGameIdList(folder, 7, 3, read), 0);
    for (auto& e : read) EXPECT_FALSE(e);

    // Game 34 belongs to page 3, slot 4, since a page holds ten games: 3 * 10 + 4.
    GameEntry full = FullEntry(34);
    page[4] = std::make_unique<GameEntry>(full);
    // The runtime flags are set here so that a value carried through the file would be seen; they
    // must come back as 0.
    page[4]->runtimeFlags = 0xFF;
    page[4]->runtimeFlags2 = 0xFF;
    page[6] = std::make_unique<GameEntry>(FullEntry(36));
    // The name ends in a full-width space and an ordinary one. Both are gone after loading.
    page[6]->name = L"対局　 ";
    page[6]->note.reset();
    EXPECT_EQ(SaveGameIdList(folder, 7, 3, page), 2);
    GamePage back;
    // The loader returns the last slot in use plus one, here 6 + 1 = 7, whereas saving returned
    // the number of entries, 2.
    EXPECT_EQ(LoadGameIdList(folder, 7, 3, back), 7);
    ASSERT_TRUE(back[4] && back[6]);
    ExpectSameEntry(*back[4], full);
    EXPECT_EQ(back[4]->runtimeFlags, 0);
    EXPECT_EQ(back[4]->runtimeFlags2, 0);
    EXPECT_EQ(back[6]->name, L"対局");
    EXPECT_FALSE(back[6]->note);
    // A page without a file gives -1, which keeps it apart from an existing page without games, 0.
    EXPECT_EQ(LoadGameIdList(folder, 7, 4, back), -1);
}

TEST_F(LibraryFiles, DamagedGamePageNamesTheGroupAndTheGame) {
    CreateGroupFolder(folder, 2);
    GamePage page;
    page[0] = std::make_unique<GameEntry>(FullEntry(10));
    page[1] = std::make_unique<GameEntry>(FullEntry(11));
    page[2] = std::make_unique<GameEntry>(FullEntry(12));
    ASSERT_EQ(SaveGameIdList(folder, 2, 1, page), 3);
    std::wstring path = temp.file(L"Group002\\GameIdList00001.dat");
    std::string bytes = ReadFileBytes(path);
    // The pattern is the header of the record in slot 2 with 0x15 = 21 items. The cut 30 bytes
    // behind its start leaves the header whole and breaks off within the items.
    size_t third = bytes.find(std::string("\x0A\x02\x15\x00", 4));
    ASSERT_NE(third, std::string::npos);
    temp.write(L"Group002\\GameIdList00001.dat", bytes.substr(0, third + 30));
    GamePage read;
    ListFileStatus status;
    // The result is 0 as for an empty page; only the status tells the two apart. The entries read
    // before the damage stay in the page.
    EXPECT_EQ(LoadGameIdList(folder, 2, 1, read, &status), 0);
    EXPECT_EQ(status, ListFileStatus::Damaged);
    EXPECT_TRUE(read[0] && read[1]);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"対局リストの読み込み");
    // The game number in the message comes from the position and not from the broken record: page
    // 1, slot 2 is game 12.
    EXPECT_EQ(MessageRecorder::messages[0].text,
              L"エラーが発生しました。保存されたデータが異常です。 グループ=2 対局=12");
}

TEST_F(LibraryFiles, AnEntryOfAnotherGameIsDamage) {
    CreateGroupFolder(folder, 2);
    GamePage page;
    page[0] = std::make_unique<GameEntry>(FullEntry(10));
    page[2] = std::make_unique<GameEntry>(FullEntry(25));  // slot 2 of page 1 is game 12
    // Saving does not compare ids with slots, so the misplaced entry gets into the file and is
    // found only on loading.
    ASSERT_EQ(SaveGameIdList(folder, 2, 1, page), 2);
    GamePage read;
    ListFileStatus status;
    EXPECT_EQ(LoadGameIdList(folder, 2, 1, read, &status), 0);
    EXPECT_EQ(status, ListFileStatus::Damaged);
    EXPECT_TRUE(read[0]);
    // The entry with the wrong id is not kept, while the one before it is.
    EXPECT_FALSE(read[2]);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text,
              L"エラーが発生しました。保存されたデータが異常です。 グループ=2 対局=12");
}

// Changes both kinds of list file at random. A load may fail, but the returned counts must stay
// within the tables, and a failed group list must give exactly one message.
TEST_F(LibraryFiles, MutatedListFilesReadOrFailCleanly) {
    GroupTable groups;
    for (int i = 0; i < 6; ++i) groups[i] = Group(i, L"グループ");
    groups[5]->folder = L"D:\\records";
    ASSERT_EQ(SaveGroupList(folder, groups, 6), 6);
    std::string groupFile = ReadFileBytes(temp.file(L"GroupIdList.dat"));
    CreateGroupFolder(folder, 0);
    GamePage page;
    // Only the even slots are filled, so the file mixes full and empty records and the changes hit
    // both.
    for (int i = 0; i < 10; i += 2) page[i] = std::make_unique<GameEntry>(FullEntry(i));
    ASSERT_EQ(SaveGameIdList(folder, 0, 0, page), 5);
    std::string pageFile = ReadFileBytes(temp.file(L"Group000\\GameIdList00000.dat"));
    // The fixed seed makes every run go through the same changes.
    uint32_t seed = 2024;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (int round = 0; round < 3000; ++round) {
        bool groupsRound = round % 2 == 0;
        std::string bytes = groupsRound ? groupFile : pageFile;
        int edits = 1 + next() % 4;
        for (int i = 0; i < edits; ++i) {
            // An earlier cut may have left no bytes, and the remainder by the size below would
            // then be a division by zero.
            if (bytes.empty()) break;
            if (next() % 5 == 0) bytes.resize(next() % bytes.size());
            else bytes[next() % bytes.size()] = static_cast<char>(next());
        }
        // Messages are counted per round, so those of the round before have to go.
        MessageRecorder::Clear();
        if (groupsRound) {
            temp.write(L"GroupIdList.dat", bytes);
            GroupTable read;
            int slots = 0;
            ListFileStatus status = LoadGroupList(folder, read, slots);
            EXPECT_LE(slots, GroupSlots);
            EXPECT_EQ(MessageRecorder::messages.size(), status == ListFileStatus::Read ? 0u : 1u);
        } else {
            temp.write(L"Group000\\GameIdList00000.dat", bytes);
            GamePage read;
            int result = LoadGameIdList(folder, 0, 0, read);
            // The file exists in every round, so the result for a missing page, -1, must not
            // appear, even when the file was cut down to nothing.
            EXPECT_GE(result, 0);
            EXPECT_LE(result, GamesPerPage);
        }
    }
}
