// The help files: the contents file's checks, the index build from a small contents text, the
// index file kept in the data folder (and rebuilt whenever it does not belong to the contents
// or is damaged), the scrambled contents the build ships, and the page directives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/language_library.h"
#include "shell/help/help_contents.h"
#include "shell/help/help_page.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Builds the bytes of a contents file: the mark FF FE, then the characters as they lie in memory,
// two bytes each and low byte first on Windows. The mark is needed because the loader refuses a
// file without it as not being Unicode.
std::string Utf16(const std::wstring& text) {
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return bytes;
}

// Seven page headers of the form [letter-level-key], of which five become records: the P page and
// the page whose key is ABC drop out. The other blocks cover a header with no body, a heading that
// starts with a wide space, a body cut by a comment line and a last line without a line end.
constexpr const wchar_t* SmallContents =
    L"Ban Help test\r\n"
    L"Release 7\r\n"
    L"[C-0-20] First\r\n"
    L"First page text.\r\n"
    L"[A-0-40010] Dialogs\r\n"
    L"[C-1-157] \x3000Print format\r\n"
    L"Print body.\r\n"
    L"[P-1-158] Other edition\r\n"
    L"Not for us.\r\n"
    L"[C-1-ABC] Symbol\r\n"
    L"Symbol body.\r\n"
    L"[C-2-300] Commented\r\n"
    L"// a comment ends the body\r\n"
    L"comment text\r\n"
    L"[C-7-5] Sub page\r\n"
    L"Sub body.";

// A contents file in its own temporary folder, loaded at once. Loading happens in the constructor,
// so a test that counts messages has to clear the recorder before it makes one of these. The
// folder is declared first and therefore destroyed last, after the contents that read from it.
struct Loaded {
    TempFolder folder;
    HelpContents contents;
    explicit Loaded(const std::wstring& text, const wchar_t* name = L"HelpContents.txt") {
        folder.write(name, Utf16(text));
        contents.contentsFolder = folder.path();
        contents.indexPath = folder.file(L"HelpIndex.dat");
        contents.LoadHelpContents();
    }
    // Reads a page's text through the position and length in its index record, the same two values
    // that the damage test corrupts. The returned string ends at the first null character in the
    // buffer.
    std::wstring Body(int i) {
        std::vector<wchar_t> buffer;
        const HelpIndexRecord& r = contents.Record(i);
        contents.ReadHelpText(r.bodyPosition, buffer, r.bodyLength);
        return buffer.data();
    }
};

TEST(HelpContents, MissingOrUnreadableContentsLeaveTheHelpEmptyWithTheirMessage) {
    // The second case is UTF-8 with its own mark and the third has no mark at all; both get the
    // same refusal.
    struct Case {
        const char* bytes;  // null: no contents file at all
        const wchar_t* message;
    } cases[] = {
        {nullptr, L"ヘルプデータファイルが見つかりません。\r\n"},
        {"\xEF\xBB\xBF" "Ban Help\r\nRelease 1\r\n[C-0-20] x\r\n", L"UNICODEファイルでないため処理できません。"},
        {"Ban Help\r\n", L"UNICODEファイルでないため処理できません。"},
    };
    for (const Case& c : cases) {
        // The recorder's list is shared by all tests, so it is emptied before each case to make
        // the count of one meaningful.
        MessageRecorder::Clear();
        TempFolder folder;
        if (c.bytes) folder.write(L"HelpContents.txt", c.bytes);
        HelpContents contents;
        contents.contentsFolder = folder.path();
        contents.indexPath = folder.file(L"HelpIndex.dat");
        contents.LoadHelpContents();
        EXPECT_EQ(contents.Count(), 0);
        ASSERT_EQ(MessageRecorder::messages.size(), 1u);
        EXPECT_EQ(MessageRecorder::messages[0].caption, L"ヘルプ");
        // A search from the end limited to position 0 is a test for a prefix. It is enough here
        // because the missing-file message goes on with a path, which differs with each temporary
        // folder.
        EXPECT_EQ(MessageRecorder::messages[0].text.rfind(c.message, 0), 0u) << MessageRecorder::messages[0].text;
    }
    // The path named is the last one tried.
    TempFolder folder;
    MessageRecorder::Clear();
    HelpContents contents;
    contents.contentsFolder = folder.path();
    contents.LoadHelpContents();
    EXPECT_EQ(MessageRecorder::messages.at(0).text, L"ヘルプデータファイルが見つかりません。\r\n" + folder.file(L"HelpContents.txt"));
}

TEST(HelpContents, HeaderOrReleaseMissingIsRefused) {
    // The first text fails on its opening line and the second on its release line. Both are
    // written with the UTF-16 mark, so they get past the encoding check and reach the check of the
    // header.
    for (const wchar_t* text : {L"Other Help\r\nRelease 1\r\n", L"Ban Help\r\nVersion 1\r\n"}) {
        MessageRecorder::Clear();
        Loaded loaded(text);
        EXPECT_EQ(loaded.contents.Count(), 0);
        ASSERT_EQ(MessageRecorder::messages.size(), 1u);
        EXPECT_EQ(MessageRecorder::messages[0].text, L"ヘルプファイルが見付かりません。");
    }
}

TEST(HelpContents, IndexHoldsThePagesOfThisEditionWithTheirBodies) {
    MessageRecorder::Clear();
    Loaded loaded(SmallContents);
    HelpContents& c = loaded.contents;
    // The loop below reads five records by index, so a wrong count has to stop the test here.
    ASSERT_EQ(c.Count(), 5);
    struct Expected {
        int level, key;
        const wchar_t* heading;
        const wchar_t* body;
    } expected[] = {
        {0, 20, L"First", L"First page text.\r\n"},
        {0, 40010, L"Dialogs", L""},  // a header right after a header: empty body
        {1, 157, L"Print format", L"Print body.\r\n"},
        {2, 300, L"Commented", L""},  // the comment ends the body at once
        {7, 5, L"Sub page", L"Sub body."},
    };
    for (int i = 0; i < 5; ++i) {
        // A record's number is its place in the index, not its place among the headers: Commented
        // is the sixth header but record 3.
        EXPECT_EQ(c.Record(i).number, i);
        EXPECT_EQ(c.Record(i).level, expected[i].level) << i;
        EXPECT_EQ(c.Record(i).key, expected[i].key) << i;
        EXPECT_STREQ(c.Heading(i), expected[i].heading) << i;
        EXPECT_EQ(loaded.Body(i), expected[i].body) << i;
    }
    // The letter P is passed over silently; the key made of letters is named.
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"シンボルが見付からない。ABC\n");
}

TEST(HelpContents, IndexFileStartsWithMagicAndReleaseAndIsReusedWhileItFits) {
    Loaded first(SmallContents);
    // The load in the constructor has already written the index file, so it can be read back
    // straight away.
    const std::string index = ReadFileBytes(first.folder.file(L"HelpIndex.dat"));
    // The fixed header takes 20 bytes: magic and release of two bytes each, the creation time from
    // byte 4, the record count at 12 and the size of the headings at 16.
    ASSERT_GE(index.size(), 20u);
    // The bytes are joined low byte first, and go through uint8_t so that a value above 0x7F is
    // not sign-extended.
    EXPECT_EQ(static_cast<uint8_t>(index[0]) | static_cast<uint8_t>(index[1]) << 8, 0x1023);
    EXPECT_EQ(static_cast<uint8_t>(index[2]) | static_cast<uint8_t>(index[3]) << 8, 7);

    // A valid index that belongs to the contents is taken as it is: a heading changed in the
    // file shows up, so no rebuild happened.
    std::string edited = index;
    // The length 10 is given because the UTF-16 text holds zero bytes, at the first of which a
    // plain string literal would end.
    const size_t at = edited.find(std::string("F\0i\0r\0s\0t\0", 10));
    ASSERT_NE(at, std::string::npos);
    // Only one byte changes, so the sizes and offsets in the index still fit and the loader has no
    // reason to rebuild. The contents file still says First, so Wirst can only have come from the
    // index.
    edited[at] = 'W';
    first.folder.write(L"HelpIndex.dat", edited);
    HelpContents again;
    again.contentsFolder = first.folder.path();
    again.indexPath = first.folder.file(L"HelpIndex.dat");
    again.LoadHelpContents();
    EXPECT_STREQ(again.Heading(0), L"Wirst");
}

// Each damage to "HelpIndex.dat" makes the loader build the index again from the contents.
TEST(HelpContents, DamagedOrForeignIndexIsRebuiltNeverTrusted) {
    Loaded fresh(SmallContents);
    const std::string good = ReadFileBytes(fresh.folder.file(L"HelpIndex.dat"));
    // The string is taken by value, so each case damages its own copy of the good index. The copy
    // by memcpy also works at offsets that are not aligned.
    auto put32 = [](std::string s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); return s; };
    auto put16 = [](std::string s, size_t at, uint16_t v) { std::memcpy(&s[at], &v, 2); return s; };
    // Records are 24 bytes long and follow the 20-byte header, so record 1 starts at byte 44.
    // Within a record the number is at 0, the level at 2, the heading offset at 8, the body
    // position at 12 and the body length at 16.
    const size_t record1 = 20 + 24;
    // The cases go through the file from front to back: wrong sizes of the whole file, header
    // fields, the trailer and then single fields of record 1. The trailer is addressed from the
    // end, with the contents size 16 bytes and the last-write time 8 bytes before it. Release 8 is
    // a well-formed value that merely disagrees with the 7 in the contents, so agreement is
    // checked as well as form.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header cut", good.substr(0, 12)},
        {"records cut", good.substr(0, 20 + 24 * 2)},
        {"trailer cut", good.substr(0, good.size() - 4)},
        {"longer", good + "xx"},
        {"magic", put16(good, 0, 0x2310)},
        {"release", put16(good, 2, 8)},
        {"creation time", put32(good, 4, 12345)},
        {"huge count", put32(good, 12, 0x7FFFFFFF)},
        {"count beyond table", put32(good, 12, 2001)},
        {"huge headings", put32(good, 16, 0xFFFFFFF0)},
        {"contents size", put32(good, good.size() - 16, 3)},
        {"last-write time", put32(good, good.size() - 8, 99)},
        {"record number", put16(good, record1, 9)},
        {"level", put16(good, record1 + 2, 12)},
        {"heading offset", put32(good, record1 + 8, 0x40000000)},
        {"heading inside a heading", put32(good, record1 + 8, 2)},
        {"body position", put32(good, record1 + 12, 0x7FFFFFF0)},
        {"negative length", put32(good, record1 + 16, 0xFFFFFFFF)},
        {"body past the end", put32(good, record1 + 16, 100000)},
    };
    for (const Case& c : cases) {
        // The contents file stays untouched throughout; each case overwrites the index that the
        // previous case made the loader rebuild.
        fresh.folder.write(L"HelpIndex.dat", c.bytes);
        HelpContents contents;
        contents.contentsFolder = fresh.folder.path();
        contents.indexPath = fresh.folder.file(L"HelpIndex.dat");
        contents.LoadHelpContents();
        ASSERT_EQ(contents.Count(), 5) << c.name;
        EXPECT_STREQ(contents.Heading(2), L"Print format") << c.name;
        // The length counts characters, not bytes: 11 for the sentence and 2 for its line end make
        // 13.
        EXPECT_EQ(contents.Record(2).bodyLength, 13) << c.name;
        // The rebuilt file has to match byte for byte, so the index may hold nothing that varies
        // between two builds from the same contents.
        EXPECT_EQ(ReadFileBytes(fresh.folder.file(L"HelpIndex.dat")), good) << c.name;
    }
}

TEST(HelpContents, ChangedContentsWithTheSameCreationTimeRebuildTheIndex) {
    TempFolder folder;
    const std::wstring path = folder.write(L"HelpContents.txt", Utf16(SmallContents));
    // Each call loads with a new object, so a result can come only from the files. The heading is
    // copied into a string because the object it was read from is destroyed on return.
    auto load = [&] {
        HelpContents contents;
        contents.contentsFolder = folder.path();
        contents.indexPath = folder.file(L"HelpIndex.dat");
        contents.LoadHelpContents();
        return std::wstring(contents.Heading(2));
    };
    ASSERT_EQ(load(), L"Print format");
    // The same length, another text: only the last-write time tells them apart.
    std::wstring changed = SmallContents;
    // Both headings have 12 characters, so the file size in the index trailer still matches after
    // the change.
    changed.replace(changed.find(L"Print format"), 12, L"Print layout");
    // Opening the existing file and writing over it keeps its creation time, which the index also
    // records.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string bytes = Utf16(changed);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    FILETIME later{};
    GetSystemTimeAsFileTime(&later);
    ULARGE_INTEGER value{};
    value.LowPart = later.dwLowDateTime;
    value.HighPart = later.dwHighDateTime;
    // File times count units of 100 nanoseconds, so 10,000,000 make a second and this adds one
    // minute. Without the step, two writes in quick succession could carry the same time. The
    // 64-bit union carries an overflow of the low half into the high half.
    value.QuadPart += 10000000ull * 60;
    later.dwLowDateTime = value.LowPart;
    later.dwHighDateTime = value.HighPart;
    // The time is set after the write, which would otherwise replace it. The two null arguments
    // leave the creation and access times as they are.
    SetFileTime(file, nullptr, nullptr, &later);
    CloseHandle(file);
    EXPECT_EQ(load(), L"Print layout");
}

// The file name does not decide how the text is read: a .dat file with plain text loads like the
// .txt one, so scrambling is recognised from the content.
TEST(HelpContents, PlainTextDatIsReadWithoutDescrambling) {
    Loaded loaded(SmallContents, L"HelpContents.dat");
    EXPECT_FALSE(loaded.contents.Scrambled());
    EXPECT_EQ(loaded.contents.Count(), 5);
}

// The contents the build makes for both interfaces: scrambled, and read back whole.
TEST(HelpContents, ShippedContentsAreScrambledAndReadable) {
    for (const wchar_t* sub : {L"", L"BanreiEnglish\\"}) {
        TempFolder data;
        // The index goes to a temporary folder, which forces a build from the shipped contents and
        // writes nothing beside them.
        HelpContents contents;
        // The path leads from the test program's folder to the neighbouring bin folder, so the
        // help contents have to be built before this test runs.
        contents.contentsFolder = GetProgramFolder() + L"..\\bin\\" + sub;
        contents.indexPath = data.file(L"HelpIndex.dat");
        MessageRecorder::Clear();
        contents.LoadHelpContents();
        EXPECT_TRUE(MessageRecorder::messages.empty());
        EXPECT_TRUE(contents.Scrambled());
        // Stops the test before record 0 is used if the index came out empty or nearly so.
        ASSERT_GT(contents.Count(), 10);
        EXPECT_EQ(contents.Record(0).key, 20);
        // The first character of the subfolder is null for the Japanese contents, which selects
        // the Japanese heading.
        EXPECT_GE(contents.FindHeading(*sub ? L"Print format" : L"印刷の形式"), 0);
        std::vector<wchar_t> body;
        contents.ReadHelpText(contents.Record(0).bodyPosition, body, contents.Record(0).bodyLength);
        EXPECT_EQ(std::wstring(body.data()).rfind(L"Banrei ", 0), 0u);
        std::string raw = ReadFileBytes(contents.contentsFolder + L"HelpContents.dat");
        // The start of the contents header is searched for in UTF-16 form, zero bytes included. A
        // plain file would hold it, so its absence shows that the file on disk is scrambled,
        // whatever the loader reports.
        EXPECT_EQ(raw.find(std::string("B\0a\0n\0 \0H\0", 10)), std::string::npos);
    }
}

// Both interfaces ship the same pages in the same order, and every dialog that runs with a help
// context finds a page of its own with text (a missing one would show the contents page instead).
TEST(HelpContents, ShippedPagesMatchAcrossInterfacesAndCoverTheHelpedDialogs) {
    // One list of level and key for each interface, kept in page order so that comparing the lists
    // compares the order too.
    std::vector<std::pair<int, int>> keys[2];
    for (int i = 0; i < 2; ++i) {
        TempFolder data;
        HelpContents contents;
        contents.contentsFolder = GetProgramFolder() + L"..\\bin\\" + (i ? L"BanreiEnglish\\" : L"");
        contents.indexPath = data.file(L"HelpIndex.dat");
        contents.LoadHelpContents();
        for (int r = 0; r < contents.Count(); ++r) {
            keys[i].emplace_back(contents.Record(r).level, contents.Record(r).key);
            // A chapter heading may stand alone; a dialog's page explains it.
            if (contents.Record(r).level == 1) {
                // A length of 2 is just a line end, so a page has to hold more than an empty line.
                EXPECT_GT(contents.Record(r).bodyLength, 2) << "page " << contents.Record(r).key << " has no text";
            }
        }
    }
    EXPECT_EQ(keys[0], keys[1]);
    // Looking through the first list is enough because the lists were compared just above. The
    // level has to be 1 as well, so a page on another level with the same key does not count.
    for (int dialog : {103, 140, 156, 157, 250, 251, 252, 287, 288, 289, 291}) {
        const bool found = std::any_of(keys[0].begin(), keys[0].end(),
                                       [&](const auto& k) { return k.first == 1 && k.second == dialog; });
        EXPECT_TRUE(found) << "no help page for dialog " << dialog;
    }
}

TEST(HelpPage, DirectivesAreTakenOutOfTheShownText) {
    // The pages become records 0, 1 and 2. They have to exist because commands can name a page by
    // its key or by its heading.
    Loaded loaded(L"Ban Help\r\nRelease 1\r\n[C-0-20] First\r\nw\r\n[C-0-40000] Overview\r\nx\r\n[C-1-157] Print format\r\ny\r\n");
    // In the command line with Open, 32826 is no page here and stays as it is, while 40000 is the
    // key of record 1 and becomes -1, and #Print format is record 2 and becomes -2. Word is
    // dropped because abc is not a number. The next case shows that a page keeps three commands at
    // most, and the last that a directive on the first line is plain text.
    struct Case {
        const wchar_t* body;
        const wchar_t* text;
        bool link, web;
        const wchar_t* target;
        int picture;
        const wchar_t* caption;
        std::vector<std::pair<std::wstring, int>> commands;
    } cases[] = {
        {L"Text\nmore\n", L"Text\r\nmore\r\n", false, false, L"", -1, L"", {}},
        {L"Text\r\n?= $APL/a.html, rest\r\nafter\r\n", L"Text\r\n", true, true, L"$APL/a.html", -1, L"", {}},
        {L"Text\r\n?>Print format\r\n", L"Text\r\n", true, false, L"Print", -1, L"", {}},  // up to a blank
        {L"Text\r\n?:2,The board\r\n", L"Text\r\n", false, false, L"", 2, L"The board", {}},
        {L"Text\r\n?: 3\r\n", L"Text\r\n", false, false, L"", 3, L"", {}},
        {L"Text\r\n<?Open=32826,Overview=40000,Word=abc,Print=#Print format>\r\n", L"Text\r\n", false, false, L"", -1, L"",
         {{L"Open", 32826}, {L"Overview", -1}, {L"Print", -2}}},
        {L"Text\r\n<?A=1,B=2,C=3,D=4>\r\n", L"Text\r\n", false, false, L"", -1, L"", {{L"A", 1}, {L"B", 2}, {L"C", 3}}},
        {L"?:1 on the first line is text\r\n", L"?:1 on the first line is text\r\n", false, false, L"", -1, L"", {}},
    };
    for (const Case& c : cases) {
        const HelpPage page = ParseHelpPage(c.body, loaded.contents);
        EXPECT_EQ(page.text, c.text) << c.body;
        EXPECT_EQ(page.hasLink, c.link) << c.body;
        EXPECT_EQ(page.linkIsWeb, c.web) << c.body;
        EXPECT_EQ(page.linkTarget, c.target) << c.body;
        EXPECT_EQ(page.picture, c.picture) << c.body;
        EXPECT_EQ(page.pictureCaption, c.caption) << c.body;
        // The commands are copied into pairs because those can be compared as whole lists, order
        // included.
        std::vector<std::pair<std::wstring, int>> commands;
        for (const HelpPageCommand& command : page.commands) commands.emplace_back(command.name, command.value);
        EXPECT_EQ(commands, c.commands) << c.body;
        EXPECT_FALSE(page.broken);
    }
}

TEST(HelpPage, MalformedCommandLinesAreReported) {
    Loaded loaded(L"Ban Help\r\nRelease 1\r\n[C-0-20] First\r\nx\r\n");
    // Only the last case marks the page as broken, since its command line ends without the closing
    // bracket. A bad entry in a closed line is reported but leaves the page usable.
    struct Case {
        const wchar_t* body;
        const wchar_t* message;
        bool broken;
    } cases[] = {
        {L"Text\r\n<?NoValue,Open=5>\r\n", L"コマンドの記述がおかしい。\r\nNoValue", false},
        {L"Text\r\n<?Go=#Nowhere>\r\n", L"コマンドのリンク記述がおかしい。\r\nNowhere", false},
        {L"Text\r\n<?Open=12", L"コマンドの記述がおかしい。\r\n12", true},
    };
    for (const Case& c : cases) {
        MessageRecorder::Clear();
        const HelpPage page = ParseHelpPage(c.body, loaded.contents);
        // In the first case the good entry after the bad one adds no message of its own.
        ASSERT_EQ(MessageRecorder::messages.size(), 1u) << c.body;
        EXPECT_EQ(MessageRecorder::messages[0].text, c.message);
        EXPECT_EQ(page.broken, c.broken);
    }
}

}  // namespace
