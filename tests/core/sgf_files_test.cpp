// Getting a record's text (file kinds, encodings, clipboard), the written encodings and the
// file names built from game names.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/common/app_globals.h"
#include "core/formats/file_names.h"
#include "core/formats/sgf_output.h"
#include "core/formats/sgf_text.h"
#include "support/clipboard_lock.h"
#include "support/temp_folder.h"

namespace {

// "黒番" (black to play) in Shift_JIS and UTF-8.
const char SjisWord[] = "\x8D\x95\x94\xD4";
// The same two characters as SjisWord, at three bytes each instead of two, so reading either one
// in the other's encoding cannot give the expected text.
const char Utf8Word[] = "\xE9\xBB\x92\xE7\x95\xAA";

// Replaces the clipboard's contents with one Unicode text. It must close the clipboard again
// before returning, so that the loader under test can open it.
bool PutClipboardText(const std::wstring& text) {
    if (!OpenClipboardPatiently(nullptr)) return false;
    EmptyClipboard();
    // SetClipboardData needs movable memory, and the text needs its closing null: the 9 characters
    // of "no record" take 10 units, or 20 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    wchar_t* p = static_cast<wchar_t*>(GlobalLock(memory));
    memcpy(p, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    // Once this succeeds the system owns the memory, so it must not be freed here.
    bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return ok;
}

}  // namespace

TEST(SgfFiles, KindByExtension) {
    EXPECT_EQ(SgfFileKindOf(L"C:\\k\\game.SGF"), SgfFileKind::Sgf);
    EXPECT_EQ(SgfFileKindOf(L"game.sgf$"), SgfFileKind::Sgf);
    EXPECT_EQ(SgfFileKindOf(L"game.Ugi"), SgfFileKind::Ugf);
    EXPECT_EQ(SgfFileKindOf(L"game.ugf"), SgfFileKind::Ugf);
    // Only the last extension counts, so ".sgf" in the middle does not make this a record.
    EXPECT_EQ(SgfFileKindOf(L"game.sgf.txt"), SgfFileKind::Other);
    EXPECT_EQ(SgfFileKindOf(L"sgf"), SgfFileKind::Other);
    SgfSource source;
    // The kind is decided before the file is opened: neither path can be opened, yet the .txt name
    // gives OtherKind and only the .sgf name gives CannotOpen.
    EXPECT_EQ(LoadSgfText(L"C:\\nowhere\\x.txt", source), SgfLoad::OtherKind);
    EXPECT_EQ(LoadSgfText(L"C:\\nowhere\\x.sgf", source), SgfLoad::CannotOpen);
}

TEST(SgfFiles, CodePageDetection) {
    // A code page of 0 means that nothing declares UTF-8, which includes a CA property naming
    // another encoding.
    struct Case {
        const char* bytes;
        UINT codePage;
    } cases[] = {
        {"\xEF\xBB\xBF(;GM[1])", CP_UTF8},
        {"(;FF[4]CA[UTF-8]GM[1])", CP_UTF8},
        {"(;ca[UTF-8])", CP_UTF8},
        {"(;GM[1]\nCA[UTF-8])", CP_UTF8},
        {"(;CA[utf-8])", CP_UTF8},    // names match without regard to case
        {"(;CA[Utf-8]C[])", CP_UTF8},
        {"(;C[x;CA[UTF-8]])", 0},     // inside another value it is no property
        {"(;GC[a;b]CA[UTF-8])", CP_UTF8},  // a ";" inside a value is no node
        {"(;C[a\\]CA[UTF-8]]GM[1])", 0},    // an escaped "]" keeps the value open
        {"(;XCA[UTF-8])", 0},         // "CA" must start a property
        {"(;GM[1];CA[UTF-8])", 0},    // only up to the second ";"
        {"(;CA[Shift_JIS])", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectSgfCodePage(c.bytes), c.codePage) << c.bytes;
}

// The same record in every encoding reads to the same text on a Japanese system.
TEST(SgfFiles, EncodingsReadToTheSameText) {
    TempFolder folder;
    // Both strings start with their byte order mark, low byte first and high byte first, by which
    // the loader tells them apart.
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
    for (wchar_t c : std::wstring(L"(;C[\x9ED2\x756A])")) {
        // The character 0x9ED2 becomes D2 9E here and 9E D2 in the other string.
        utf16le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        utf16be += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    std::string files[] = {
        std::string("\xEF\xBB\xBF(;C[") + Utf8Word + "])",
        std::string("(;CA[UTF-8]C[") + Utf8Word + "])",
        std::string("(;C[") + SjisWord + "])",
        utf16le,
        utf16be + "x",  // an odd trailing byte is dropped
    };
    // In the same order as the files. No expected text starts with a byte order mark, so the
    // loader has to strip it.
    const wchar_t* expected[] = {L"(;C[\x9ED2\x756A])", L"(;CA[UTF-8]C[\x9ED2\x756A])", L"(;C[\x9ED2\x756A])",
                                 L"(;C[\x9ED2\x756A])", L"(;C[\x9ED2\x756A])"};
    for (size_t i = 0; i < std::size(files); ++i) {
        SgfSource source;
        ASSERT_EQ(LoadSgfText(folder.write(L"g" + std::to_wstring(i) + L".sgf", files[i]).c_str(), source),
                  SgfLoad::Loaded);
        EXPECT_EQ(source.text, expected[i]) << i;
        EXPECT_FALSE(source.ugf);
    }
}

TEST(SgfFiles, TextBeforeTheTreeAndUgfLines) {
    TempFolder folder;
    SgfSource source;
    // The parenthesis in "(final)" must not be taken for the tree. The text starts at the "("
    // whose next character, after white space, is ";".
    ASSERT_EQ(LoadSgfText(folder.write(L"a.sgf", "Game (final) from a mail\r\n(\r\n;GM[1])").c_str(), source),
              SgfLoad::Loaded);
    EXPECT_EQ(source.text, L"(\r\n;GM[1])");
    // A file without a tree still counts as loaded, so callers have to check for empty text
    // themselves.
    ASSERT_EQ(LoadSgfText(folder.write(L"b.sgf", "no tree at all").c_str(), source), SgfLoad::Loaded);
    EXPECT_EQ(source.text, L"");
    // UGF text is tidied as it is read: line ends become a single line feed and the tab is
    // dropped, whereas the SGF text above kept its "\r\n".
    ASSERT_EQ(LoadSgfText(folder.write(L"c.ugf", "[Header]\r\nTITLE=\tx\r\n").c_str(), source), SgfLoad::Loaded);
    EXPECT_TRUE(source.ugf);
    EXPECT_EQ(source.text, L"[Header]\nTITLE=x\n");
}

TEST(SgfFiles, ClipboardTextFromItsFirstParenthesis) {
    ClipboardLock clipboard;
    ASSERT_TRUE(PutClipboardText(L"Look at this: (;GM[1];B[aa])"));
    SgfSource source;
    // A null path reads the clipboard instead of a file.
    ASSERT_EQ(LoadSgfText(nullptr, source), SgfLoad::Loaded);
    EXPECT_EQ(source.text, L"(;GM[1];B[aa])");
    ASSERT_TRUE(PutClipboardText(L"no record"));
    // The same source is used again, so the record from the first load must not survive in it.
    ASSERT_EQ(LoadSgfText(nullptr, source), SgfLoad::Loaded);
    EXPECT_EQ(source.text, L"");
}

TEST(SgfFiles, WrittenEncodings) {
    // The UTF-16 row gives its length because the bytes contain nulls: a 2-byte mark and 8
    // characters of 2 bytes make 18. Encoding 7 is no known value and is written like the system
    // encoding.
    struct Case {
        int encoding;
        std::string bytes;
        const wchar_t* ca;
    } cases[] = {
        {SgfEncodingSystem, std::string("(;C[") + SjisWord + "])", L"CA[Shift_JIS]"},
        {SgfEncodingUtf8, std::string("\xEF\xBB\xBF(;C[") + Utf8Word + "])", L"CA[UTF-8]"},
        {SgfEncodingUtf16, std::string("\xFF\xFE(\0;\0C\0[\0\xD2\x9E\x6A\x75]\0)\0", 18), L""},
        {7, std::string("(;C[") + SjisWord + "])", L"CA[Shift_JIS]"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SgfOutput out(c.encoding);
        // The text goes in by both routes, plain and formatted, to show that they append to the
        // same output.
        out.WriteSgfText(L"(;C[");
        out.Format(L"%s])", L"\x9ED2\x756A");
        // Each case saves to the same name, so the byte comparison also fails if Save leaves
        // anything of the previous file behind.
        std::wstring path = folder.file(L"out.sgf");
        ASSERT_TRUE(out.Save(path.c_str()));
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.encoding;
        EXPECT_STREQ(SgfCaProperty(c.encoding), c.ca);
    }
}

TEST(SgfFiles, FailedWritesAreReported) {
    TempFolder folder;
    SgfOutput out(SgfEncodingUtf8);
    out.WriteSgfText(L"(;GM[1])");
    // Save does not create missing folders; it returns false, as it does for an empty path.
    EXPECT_FALSE(out.Save(folder.file(L"missing\\folder\\x.sgf").c_str()));
    EXPECT_FALSE(out.Save(L""));
    // A long piece is written whole.
    std::wstring comment(50000, L'x');
    SgfOutput big(SgfEncodingUtf16);
    big.Format(L"C[%s]", comment.c_str());
    // The 3 extra characters are "C[" and "]", 50,003 in all, so the formatted piece was not cut
    // to a fixed buffer.
    EXPECT_EQ(big.Text().size(), comment.size() + 3);
}

TEST(FileNames, SanitizedNamesArePlainAndValid) {
    // The flag is the return value: true when the name had to be altered. Device names are
    // reserved even with an extension, so "nul.sgf" gets a leading underscore, but "COM10" and
    // "CONSOLE" only begin like one and stay. Dots and spaces at the end are removed, and a name
    // with nothing left becomes "_".
    struct Case {
        const wchar_t* source;
        const wchar_t* name;
        bool changed;
    } cases[] = {
        {L"Cup/Final?", L"Cup_Final_", true},
        {L"a<b>c:d\"e\\f*g|h;i", L"a_b_c_d_e_f_g_h_i", true},
        {L"tab\there\x01", L"tab_here_", true},
        {L"name. . ", L"name", true},
        {L"CON", L"_CON", true},
        {L"nul.sgf", L"_nul.sgf", true},
        {L"com1", L"_com1", true},
        {L"COM10", L"COM10", false},
        {L"CONSOLE", L"CONSOLE", false},
        {L"...", L"_", true},
        {L"", L"_", true},
        {L"\x7B2C\x4E00\x5C40", L"\x7B2C\x4E00\x5C40", false},
    };
    for (const Case& c : cases) {
        std::wstring name;
        EXPECT_EQ(SanitizeFileName(c.source, name), c.changed) << c.source;
        EXPECT_EQ(name, c.name) << c.source;
    }
}

TEST(FileNames, LongNamesAreCutSafely) {
    std::wstring longName(300, L'x');
    // Cutting at 255 units would keep index 254, the first half of the pair, without its partner.
    // The whole pair is dropped, leaving 254 characters.
    longName[254] = 0xD83D;  // a surrogate pair across the limit
    longName[255] = 0xDE00;
    std::wstring name;
    EXPECT_TRUE(SanitizeFileName(longName, name));
    EXPECT_EQ(name, std::wstring(254, L'x'));
    wchar_t buffer[MAX_PATH];
    std::wstring huge(1000, L'y');
    // This form is bound by the size of the caller's buffer and keeps one unit for the closing
    // null, hence MAX_PATH - 1 characters.
    EXPECT_TRUE(SanitizeFileName(huge.c_str(), buffer, MAX_PATH));
    EXPECT_EQ(std::wstring(buffer), std::wstring(MAX_PATH - 1, L'y'));
    // Four units hold exactly "abc" and its null, so the smallest fitting buffer is neither
    // overrun nor left without an end.
    wchar_t tiny[4];
    SanitizeFileName(L"abc. ", tiny, 4);
    EXPECT_STREQ(tiny, L"abc");
}
