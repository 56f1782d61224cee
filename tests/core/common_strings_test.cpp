// String table, phrase tables, message boxes and the language resource library.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/common/app_globals.h"
#include "core/common/language_library.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// Checks how texts get from the resources to the user: lookups by id, preloaded phrases, message
// boxes and the choice of a language library. Message boxes are not shown but land in
// MessageRecorder, which also supplies the answers, so tests count and compare its messages. The
// lookups depend on the globals JapaneseUi and ResourceInstance. UiLanguage therefore sets the
// first for one scope and puts it back in its destructor, even when an assertion leaves the test
// early, and the library test restores the second by hand.
struct UiLanguage {
    explicit UiLanguage(bool japanese) : saved(JapaneseUi) { JapaneseUi = japanese; }
    ~UiLanguage() { JapaneseUi = saved; }
    bool saved;
};

// Builds the bytes of a UTF-16 file with its byte order mark. The low byte of each unit comes
// first, as the mark FF FE announces: U+767D becomes 7D 76.
std::string Utf16File(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

}  // namespace

// The three forms differ in ownership: an object, a shared text that the caller must not free, and
// a copy that the caller releases with delete[].
TEST(StringTable, LoadsTextsById) {
    EXPECT_EQ(LoadStringObject(10002), L"白");
    EXPECT_STREQ(LoadStringShared(14004), L"%s手　%s%s%s");
    wchar_t* copy = LoadStringCopy(14019);
    EXPECT_STREQ(copy, L"【対局】");
    delete[] copy;
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

TEST(StringTable, MissingIdGivesEmptyTextAndOneWarningInTheInterfaceLanguage) {
    struct Case { bool japanese; const wchar_t* caption; const wchar_t* text; } cases[] = {
        {true, L"文字列取得", L"コード(9)に該当する文字列が見つかりません。"},
        {false, L"Load String", L"No string found for Code(9)."},
    };
    for (const Case& c : cases) {
        UiLanguage language(c.japanese);
        // Every round expects exactly one message, so the one from the round before must go first.
        MessageRecorder::Clear();
        EXPECT_EQ(LoadStringObject(9), L"");
        ASSERT_EQ(MessageRecorder::messages.size(), 1u);
        EXPECT_EQ(MessageRecorder::messages[0].caption, c.caption);
        EXPECT_EQ(MessageRecorder::messages[0].text, c.text);
        EXPECT_EQ(MessageRecorder::messages[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    }
}

// A negative id means that no text is wanted. It gives the same empty text as an unknown id but
// without the warning.
TEST(StringTable, NegativeIdIsEmptyWithoutWarning) {
    EXPECT_EQ(LoadStringObject(-1), L"");
    EXPECT_STREQ(LoadStringShared(-1), L"");
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

TEST(PhraseTables, PreloadFillsJapaneseTextsAndEnglishLengths) {
    PreloadStrings();
    EXPECT_STREQ(JapanesePhrases[PhraseWhite].text, L"白");
    EXPECT_STREQ(JapanesePhrases[PhraseMoveLine].text, L"%s手　%s%s%s");
    // Lengths count characters of the unformatted phrase, placeholders included: four %s make 8,
    // and the character and the wide space after the first make 10.
    EXPECT_EQ(JapanesePhrases[PhraseMoveLine].length, 10);
    EXPECT_STREQ(EnglishPhrases[PhraseReferenceHeader].text, L"[REFERENCE]");
    EXPECT_EQ(EnglishPhrases[PhraseReferenceHeader].length, 11);
    EXPECT_EQ(EnglishPhrases[PhraseFont1].length, 8);
    FreePreloadedStrings();
    // The pointers are reset to null when freed, so a phrase used afterwards is not a dangling
    // pointer.
    EXPECT_EQ(JapanesePhrases[PhraseWhite].text, nullptr);
}

TEST(MessageBoxes, FormatBoundedToTheBufferAndAnswerOnlyYes) {
    std::wstring longName(2000, L'名');
    ShowMessage(L"題", L"%s と %d", longName.c_str(), 5);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    // The 2000 characters do not fit. The text is cut to the buffer with its last place kept for
    // the terminator.
    EXPECT_EQ(MessageRecorder::messages[0].text.size(), MessageTextChars - 1);
    EXPECT_EQ(MessageRecorder::messages[0].owner, MessageOwner);

    // The answers are used up in this order. Only IDYES counts as true, so closing the box with
    // Cancel is the same as No.
    MessageRecorder::answers = {IDYES, IDNO, IDCANCEL};
    EXPECT_TRUE(AskYesNo(L"q", L"%s?", L"続けますか"));
    EXPECT_FALSE(AskYesNo(L"q", L"again"));
    HWND owner = GetDesktopWindow();
    EXPECT_FALSE(AskYesNoOwned(owner, L"q", L"third"));
    // Message 0 came from ShowMessage and the three questions follow it, so index 1 is the first
    // question and 3 the one with its own owner.
    ASSERT_EQ(MessageRecorder::messages.size(), 4u);
    EXPECT_EQ(MessageRecorder::messages[1].text, L"続けますか?");
    EXPECT_EQ(MessageRecorder::messages[1].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(MessageRecorder::messages[3].owner, owner);
}

TEST(LanguageList, ChoosesTheFirstMatchingLineByTheGrammar) {
    const std::wstring list =
        L"; comment line holding 0x09: nothing matches here\r\n"
        L"  A.dll : 0x09\r\n"
        L"B.dll:0x04\n"
        L"C.dll 0x07\n"              // no colon after the name: ignored
        L"D.dll\t:\t1033, 0x0409 ; decimal 1033 is no primary language\r"
        L"E.dll:0x1F,　22;0x05\n";   // ideographic space between ids; 0x05 is a comment
    // Ids may be hexadecimal or decimal, and all three kinds of line end separate entries.
    // Language 9 gets A.dll because the comment line above it is skipped. Both 0x1F and 22 lead to
    // E.dll, but 5 finds nothing, as a semicolon ends the list of ids.
    struct Case { int language; bool found; const wchar_t* name; } cases[] = {
        {9, true, L"A.dll"}, {4, true, L"B.dll"}, {7, false, L""}, {0x1F, true, L"E.dll"},
        {22, true, L"E.dll"}, {5, false, L""},
    };
    for (const Case& c : cases) {
        std::wstring name;
        EXPECT_EQ(ParseLanguageList(list, c.language, name), c.found) << c.language;
        if (c.found) {
            EXPECT_EQ(name, c.name) << c.language;
        }
    }
    std::wstring name;
    // The id 0 fits every language: 33 does not match 0x12, which is 18, and falls through to
    // All.dll.
    EXPECT_TRUE(ParseLanguageList(L"X.dll:0x12\nAll.dll: 0\n", 33, name));
    EXPECT_EQ(name, L"All.dll");
    // Ids in the list are compared whole. 1033 & 0xFF is 9, but a listed 1033 is not reduced to 9
    // and so does not match.
    EXPECT_FALSE(ParseLanguageList(L"Y.dll:1033\n", 1033 & 0xFF, name));
    EXPECT_TRUE(ParseLanguageList(L"Z.dll:0x0cz\n", 12, name));  // reading stops at the first non-digit
}

TEST(LanguageList, ReadsUtf16AndAnsiFilesAlike) {
    TempFolder folder;
    const std::wstring text = L"; 言語\r\nlang_en.dll: 0x09\r\n";
    std::wstring utf16 = folder.write(L"utf16.txt", Utf16File(text));
    std::string ansi;
    // Cutting each character to one byte is correct only for ASCII, which is why this text has an
    // English comment line.
    for (wchar_t c : std::wstring(L"; comment\r\nlang_en.dll: 0x09\r\n")) ansi += static_cast<char>(c);
    std::wstring ansiPath = folder.write(L"ansi.txt", ansi);
    for (const std::wstring& path : {utf16, ansiPath}) {
        wchar_t name[LanguageNameChars] = L"?";
        EXPECT_TRUE(FindLanguageDll(path.c_str(), name, 9));
        EXPECT_STREQ(name, L"lang_en.dll");
        EXPECT_FALSE(FindLanguageDll(path.c_str(), name, 4));
    }
    wchar_t name[LanguageNameChars];
    // A missing list is an ordinary case that gives false, just like a list without the language.
    EXPECT_FALSE(FindLanguageDll(folder.file(L"missing.txt").c_str(), name, 9));
}

// Callers append file names directly, so the separator must be there. The second check relies on
// the test program being called core_tests.exe.
TEST(ProgramFolder, EndsWithTheSeparatorBesideTheProgram) {
    std::wstring folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_TRUE(FileExists(folder + L"core_tests.exe"));
}

// The only test that writes the program folder's "LanguageList.txt": the library named there is
// loaded from the program folder, and names with a path are refused.
TEST(LanguageLibrary, LoadsOnlyAPlainNameFromTheProgramFolder) {
    const std::wstring listPath = GetProgramFolder() + L"LanguageList.txt";
    // The names with "..", a drive or a forward slash are refused for their path, and missing.dll
    // fails for want of a file. The one that loads must stay last, since the checks after the loop
    // use its library.
    struct Case { std::string list; bool loads; } cases[] = {
        {"..\\lang_en.dll: 0x09\r\n", false},
        {"C:\\Windows\\lang_en.dll: 0x09\r\n", false},
        {"sub/lang_en.dll: 0x09\r\n", false},
        {"missing.dll: 0x09\r\n", false},
        {"lang_en.dll: 0x09\r\n", true},
    };
    HINSTANCE saved = ResourceInstance;
    for (const Case& c : cases) {
        // CREATE_ALWAYS empties the list of the round before, so each round sees just one line.
        HANDLE h = CreateFileW(listPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written;
        WriteFile(h, c.list.data(), static_cast<DWORD>(c.list.size()), &written, nullptr);
        // The file was opened without sharing, so it must be closed before LoadLanguageDll can
        // read it.
        CloseHandle(h);
        EXPECT_EQ(LoadLanguageDll(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT)),
                  c.loads)
            << c.list;
    }
    // A list left in the program folder would affect later runs.
    DeleteFileW(listPath.c_str());
    ASSERT_NE(LanguageLibrary, nullptr);
    EXPECT_NE(ResourceInstance, saved);
    EXPECT_EQ(LoadStringObject(10002), L"White");
    EXPECT_EQ(LoadStringObject(14003), L"Pass");
    // The library is freed only after the last text is read. Clearing LanguageLibrary and
    // restoring ResourceInstance keeps later lookups off the unloaded module and gives them the
    // Japanese texts again.
    FreeLibrary(LanguageLibrary);
    LanguageLibrary = nullptr;
    ResourceInstance = saved;
}
