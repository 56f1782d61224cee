// The replacing write, the tagged-record container and the data folder.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "core/common/file_io.h"
#include "core/storage/data_folder.h"
#include "core/storage/tagged_file.h"
#include "support/temp_folder.h"

namespace {

// The folder argument must end in a backslash, because "*" is appended to it directly. Subfolders
// and the "." and ".." entries are passed over, so only plain files count. A folder that cannot be
// searched gives 0, the same as one without files.
int FilesIn(const std::wstring& folder) {
    int count = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

}  // namespace

// The new contents are shorter than the old, 3 bytes against 12, so an overwrite in place without
// truncation would leave a visible tail. Counting the files catches a leftover temporary file
// whatever its name is.
TEST(ReplacingWrite, ReplacesWholeAndLeavesNoTemporaryFile) {
    TempFolder temp;
    std::wstring path = temp.write(L"list.dat", "old contents");
    ASSERT_TRUE(WriteFileReplacing(path.c_str(), "new", 3));
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(FilesIn(temp.path()), 1);
}

TEST(ReplacingWrite, FailureKeepsTheOldFileAndReportsIt) {
    TempFolder temp;
    // A target that cannot be replaced (read-only) and a folder that does not exist.
    std::wstring locked = temp.write(L"locked.dat", "keep me");
    {
        // Share mode 0 refuses every other open of the file, for reading, writing or deleting,
        // until the handle is closed. That is what makes the replacement fail here.
        HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_FALSE(WriteFileReplacing(locked.c_str(), "lost", 4));
        // The handle has to be closed before ReadFileBytes below, since its share mode would block
        // that read as well.
        CloseHandle(holder);
    }
    EXPECT_EQ(ReadFileBytes(locked), "keep me");
    EXPECT_EQ(FilesIn(temp.path()), 1);
    // Here the folder "missing" does not exist, so there is nowhere to create the new file.
    EXPECT_FALSE(WriteFileReplacing(temp.file(L"missing\\x.dat").c_str(), "x", 1));
}

TEST(ReplacingWrite, BackupReceivesThePreviousFileOnlyAfterSuccess) {
    TempFolder temp;
    std::wstring path = temp.write(L"a.dat", "generation 1");
    std::wstring backup = temp.write(L"a_$.dat", "generation 0");
    // The optional fourth argument names the backup. It already holds generation 0, so success has
    // to overwrite it: the target moves on from generation 1 to 2 and the backup from 0 to 1.
    ASSERT_TRUE(WriteFileReplacing(path.c_str(), "generation 2", 12, backup.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "generation 2");
    EXPECT_EQ(ReadFileBytes(backup), "generation 1");
    // A target held open without sharing cannot be replaced: both files stay as they were.
    HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(WriteFileReplacing(path.c_str(), "generation 3", 12, backup.c_str()));
    CloseHandle(holder);
    EXPECT_EQ(ReadFileBytes(path), "generation 2");
    // The two files are a.dat and its backup; a third would be a temporary file left by the failed
    // attempt.
    EXPECT_EQ(FilesIn(temp.path()), 2);
}

// An item is a type byte, an id byte and a 16-bit length, low byte first. The kind 0x000C0003 is
// therefore stored as 03 00 0C 00, and a = 84 as 54 00. The string item has length 2 for one
// character because the closing zero is counted: 81 78 00 00.
TEST(TaggedFile, WritesLittleEndianHeaderItemsAndStrings) {
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = 0x000C0003;
    header.a = 84;
    header.b = 10;
    file.WriteHeader(header);
    file.WriteItem(TaggedRecord, 3, 0);
    file.WriteStringItem(2, L"碁");
    file.WriteEnd();
    // The length is passed explicitly because the bytes contain zeros, which would end a plain C
    // string early. It is 16 for the header, 4 for the record, 8 for the string and 4 for the end
    // item, 32 in all.
    const std::string expected(
        "\x54\x63\x72\x81\x01\x00\x00\x00\x03\x00\x0C\x00\x54\x00\x0A\x00"
        "\x0A\x03\x00\x00"
        "\x07\x02\x02\x00\x81\x78\x00\x00"
        "\xFF\x00\x00\x00", 32);
    EXPECT_EQ(file.Bytes(), expected);
}

TEST(TaggedFile, ReadsNeverRunPastTheEnd) {
    TaggedFile file;
    // The item announces 16 characters, 32 bytes, but only two bytes follow. The literal is split
    // before "ab" because a and b are hex digits and would otherwise become part of the \x00
    // escape.
    file.Assign(std::string("\x07\x05\x10\x00" "ab", 6));
    TaggedItemHeader item;
    ASSERT_TRUE(file.ReadItem(item));
    EXPECT_EQ(item.type, TaggedString);
    EXPECT_EQ(item.id, 5);
    EXPECT_EQ(item.length, 16);
    std::wstring text;
    EXPECT_FALSE(file.ReadString(item.length, text, 260));
    // The failed read leaves nothing to read, so the item and header reads that follow fail too
    // instead of taking the two stray bytes for data.
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_FALSE(file.ReadItem(item));
    TaggedFileHeader header;
    EXPECT_FALSE(file.ReadHeader(header));
}

// A string length counts 16-bit units, so 3 skips 6 bytes and 20 skips 40. The other types listed
// count bytes. A negative length skips nothing and still succeeds.
TEST(TaggedFile, SkipRuleByTypeAndLength) {
    struct Case { uint8_t type; int16_t length; size_t skipped; } cases[] = {
        {TaggedShort, 2, 2}, {TaggedLongs, 4, 4}, {TaggedString, 3, 6}, {TaggedString, 20, 40},
        {TaggedRaw, 40, 40}, {TaggedRaw, 600, 600}, {TaggedRaw, -3, 0}, {TaggedString, -1, 0},
    };
    for (const Case& c : cases) {
        TaggedFile file;
        // 1000 bytes exceed the longest skip in the table, 600, so no case fails for lack of data.
        file.Assign(std::string(1000, '\x01'));
        EXPECT_TRUE(file.SkipItem({c.type, 99, c.length}));
        EXPECT_EQ(file.Position(), c.skipped) << int(c.type) << " " << c.length;
    }
    TaggedFile shortFile;
    shortFile.Assign(std::string(10, '\0'));
    EXPECT_FALSE(shortFile.SkipItem({TaggedRaw, 0, 40}));
}

TEST(TaggedFile, FieldTakesNoMoreThanItsWidth) {
    TaggedFile file;
    file.Assign(std::string("\x01\x02\x03\x04\x05\x06", 6));
    // All members are single bytes, so guard lies directly behind the field and a copy of all four
    // bytes would overwrite it.
    struct { uint8_t field[2]; uint8_t guard; } target = {{0, 0}, 0xEE};
    ASSERT_TRUE(file.ReadField(target.field, sizeof target.field, 4));
    EXPECT_EQ(target.field[0], 1);
    EXPECT_EQ(target.field[1], 2);
    EXPECT_EQ(target.guard, 0xEE);
    // The position moves by the item's full 4 bytes although only 2 were copied; otherwise the
    // next item header would be read from the middle of this one.
    EXPECT_EQ(file.Position(), 4u);
}

// This test works on the real profile of the user who runs it, not on a TempFolder. The expected
// path ends in a backslash because file names are appended to it directly.
TEST(DataFolder, LiesUnderTheApplicationDataFolder) {
    DataFolder folder;
    ASSERT_TRUE(InitDataFolder(folder));
    wchar_t appData[MAX_PATH];
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)));
    EXPECT_EQ(folder.path, std::wstring(appData) + L"\\Sorahane Kobo\\Moruka\\");
    EXPECT_NE(GetFileAttributesW(folder.path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(folder.owner, nullptr);
}

TEST(DataFolder, GroupFilePathsAndGroupFolders) {
    TempFolder temp;
    DataFolder folder;
    folder.path = temp.path();
    EXPECT_EQ(GroupFilePath(folder, -1, -1, L"GroupIdList.dat"), temp.path() + L"GroupIdList.dat");
    // The game number comes before the group number in the arguments: 7, 3 gives game 7 in group
    // 3. With -1 for both, as above, the file lies directly in the data folder.
    EXPECT_EQ(GroupFilePath(folder, 7, 3, L"Game%05d.dat"), temp.path() + L"Group003\\Game00007.dat");
    EXPECT_EQ(CreateGroupFolder(folder, 12), L"Group012");
    // A second call for an existing folder returns the same name, so callers need not check first.
    EXPECT_EQ(CreateGroupFolder(folder, 12), L"Group012");
    EXPECT_NE(GetFileAttributesW(temp.file(L"Group012").c_str()), INVALID_FILE_ATTRIBUTES);
    temp.write(L"Group012\\Game00001.dat", "x");
    RemoveGroupFolder(folder, 12);  // not empty: stays
    EXPECT_NE(GetFileAttributesW(temp.file(L"Group012").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(temp.file(L"Group012\\Game00001.dat").c_str());
    RemoveGroupFolder(folder, 12);
    EXPECT_EQ(GetFileAttributesW(temp.file(L"Group012").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(DataFolder, PurgeLeavesDotAndSystemFoldersAndNeverFollowsLinks) {
    TempFolder temp, outside;
    DataFolder folder;
    folder.path = temp.path();
    std::wstring group = temp.file(L"Group001");
    CreateDirectoryW(group.c_str(), nullptr);
    CreateDirectoryW((group + L"\\SGF").c_str(), nullptr);
    CreateDirectoryW((group + L"\\.keep").c_str(), nullptr);
    CreateDirectoryW((group + L"\\sys").c_str(), nullptr);
    SetFileAttributesW((group + L"\\sys").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY);
    temp.write(L"Group001\\Game00001.dat", "a");
    temp.write(L"Group001\\SGF\\game.sgf", "b");
    temp.write(L"Group001\\.keep\\note.txt", "c");
    // The file lies in a separate temporary folder that can be reached from the group only through
    // the link, so its survival shows that the purge did not go through it.
    std::wstring precious = outside.write(L"precious.txt", "d");
    // Windows may refuse to create symbolic links without the right privilege. The result is kept
    // so that the rest of the test still runs without the link.
    bool linked = CreateSymbolicLinkW((group + L"\\link").c_str(), outside.path().c_str(),
                                      SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
    PurgeFolder(folder, group);
    // The group folder itself stays, with .keep and sys still inside it.
    EXPECT_NE(GetFileAttributesW(group.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(FileExists(group + L"\\Game00001.dat"));
    EXPECT_EQ(GetFileAttributesW((group + L"\\SGF").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(FileExists(group + L"\\.keep\\note.txt"));
    EXPECT_NE(GetFileAttributesW((group + L"\\sys").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(FileExists(precious));
    // RemoveDirectoryW on a directory link removes the link and leaves its target alone.
    if (linked) RemoveDirectoryW((group + L"\\link").c_str());
    SetFileAttributesW((group + L"\\sys").c_str(), FILE_ATTRIBUTE_DIRECTORY);
}
