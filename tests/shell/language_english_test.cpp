// The English language library beside the program against the program's own resources: every
// string, menu item and dialog control that the program loads from the language library must
// be there under the same id, in the same place, with the same format specifiers, and in
// English. A Japanese text added without its English form fails here.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/language_library.h"
#include "core/common/string_table.h"
#include "resources/resource.h"
#include "shell/app/app_state.h"
#include "shell/app/main_window.h"

namespace {

// Loaded from the program's own module in every language: no English form is needed.
const std::set<int> ProgramOnlyStrings = {IDS_PROGRAM_TITLE, IDS_MAIN_WINDOW_CLASS};
const std::set<int> ProgramOnlyDialogs = {IDD_ABOUT, IDD_WINDOW_SIZE};
// Font face names, which are the same in every language.
const std::set<int> FontNameStrings = {10000, 10001};
// Strings and dialogs are enumerated from the modules, but menus are compared only if they are
// listed here, so a new menu has to be added by hand.
const int Menus[] = {IDM_MAIN, IDM_BOOK, IDM_POPUPS};

// The relative part is appended directly, so the program folder has to end in a separator. The
// result ends in one too, and callers add a bare file name.
std::wstring BinFolder() { return GetProgramFolder() + L"..\\bin\\"; }

// The ranges cover CJK punctuation with both kana, the common ideographs, and the half-width and
// full-width forms. A full-width space or bracket left in an English text therefore counts as
// Japanese, even between Latin letters.
bool HasJapanese(const std::wstring& text) {
    for (wchar_t c : text)
        if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
    return false;
}

std::string Narrow(const std::wstring& text) {
    // With a length of -1 the count includes the closing null, so the string is made one shorter.
    // An empty text gives 1 and a failed conversion 0, and both return an empty string without the
    // second call.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

// The printf conversions of a format text, each as written ("%d", "%02d", "%s"); "%%" is none.
std::vector<std::wstring> FormatSpecifiers(const std::wstring& text) {
    std::vector<std::wstring> specs;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') continue;
        // Skips flags, width, precision and length modifiers to reach the conversion letter. In
        // "%02d" the search passes 0 and 2 and stops at d, so the whole "%02d" is kept. The order
        // of the results matters, because arguments are matched by position.
        size_t end = text.find_first_not_of(L"-+ #0123456789.*hlLqjzt", i + 1);
        // A percent sign with nothing but modifiers behind it up to the end of the text has no
        // conversion, and no later one can follow.
        if (end == std::wstring::npos) break;
        if (text[end] != L'%') specs.push_back(text.substr(i, end - i + 1));
        // Continues behind the conversion. For "%%" this steps over the second sign, which would
        // otherwise be taken as the start of a new specifier.
        i = end;
    }
    return specs;
}

// Every string of a module by id, from its string-table blocks of 16.
std::map<int, std::wstring> Strings(HMODULE module) {
    std::vector<int> blocks;
    EnumResourceNamesW(
        module, RT_STRING,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) CALLBACK -> BOOL {
            // Only numeric names are kept. For a resource named by text the value is a pointer to
            // that text and not a number.
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::vector<int>*>(param)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&blocks));
    std::map<int, std::wstring> strings;
    // Block n holds the ids from (n - 1) * 16 to n * 16 - 1. Block 626, for example, covers 10000
    // to 10015.
    for (int block : blocks)
        for (int id = (block - 1) * 16; id < block * 16; ++id) {
            wchar_t text[LoadedStringChars];
            // Unused slots of a block load with length 0 and are left out, so an empty string
            // looks the same as a missing one. Texts longer than the buffer are compared only as
            // far as they fit.
            if (LoadStringW(module, static_cast<UINT>(id), text, LoadedStringChars) > 0) strings[id] = text;
        }
    return strings;
}

// Lists the dialogs with numeric names, in the order the system enumerates them. The tests look
// each one up by id, so the two modules need not agree on order.
std::vector<int> DialogIds(HMODULE module) {
    std::vector<int> ids;
    EnumResourceNamesW(
        module, RT_DIALOG,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) CALLBACK -> BOOL {
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::vector<int>*>(param)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

// One menu as lines "position path: what", with the item texts beside them.
struct MenuItemLine {
    std::wstring place;  // "2/4 id 32783", "7 popup", "0/5 separator"
    std::wstring text;
};

// Walks the menu depth first. A popup's own line goes in before its children, whose path gets the
// popup's position and a slash: the fifth item of the third popup starts with "2/4".
void ListMenu(HMENU menu, const std::wstring& path, std::vector<MenuItemLine>& lines) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        std::wstring place = path + std::to_wstring(i);
        wchar_t text[256] = {};
        // Built anew for every item, because the call writes the text length back into cch and a
        // reused value would shorten the next text.
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 256;
        // Looked up by position, since separators and popups have no dependable id of their own.
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.hSubMenu) {
            lines.push_back({place + L" popup", text});
            ListMenu(info.hSubMenu, place + L"/", lines);
        } else if (info.fType & MFT_SEPARATOR) {
            lines.push_back({place + L" separator", L""});
        } else {
            // The command id is part of the place, so an item in the right position with the wrong
            // command also counts as a mismatch.
            lines.push_back({place + L" id " + std::to_wstring(info.wID), text});
        }
    }
}

std::vector<MenuItemLine> MenuLines(HMODULE module, int id) {
    std::vector<MenuItemLine> lines;
    HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(id));
    // A menu that cannot be loaded gives an empty list, which the menu test reports through its
    // check for emptiness or its comparison of sizes.
    if (!menu) return lines;
    ListMenu(menu, L"", lines);
    // This frees the submenus as well, so only the top handle is destroyed.
    DestroyMenu(menu);
    return lines;
}

// A dialog template read far enough to name its controls: id, window class and type.
struct DialogControl {
    int id;
    std::wstring kind;  // the class ("button", "static", ... or its name) and the style's type bits
    std::wstring text;
    bool operator==(const DialogControl& other) const { return id == other.id && kind == other.kind; }
};
struct DialogTemplate {
    bool found = false;
    DWORD style = 0;
    std::wstring caption;
    std::vector<DialogControl> controls;
};

// A cursor over a dialog template in memory. Each read moves past what it took and nothing is
// looked up by offset, so the calls have to follow the template's field order exactly. One field
// skipped wrongly shifts everything after it.
class TemplateReader {
public:
    explicit TemplateReader(const BYTE* data) : p(data) {}
    WORD Word() {
        WORD w;
        // Copied byte by byte because a field need not lie on an address that fits its size.
        std::memcpy(&w, p, 2);
        p += 2;
        return w;
    }
    DWORD Dword() {
        DWORD d;
        std::memcpy(&d, p, 4);
        p += 4;
        return d;
    }
    void Skip(size_t bytes) { p += bytes; }
    // Rounds the address itself up, which matches the template's own alignment because its data
    // begins on a DWORD boundary.
    void AlignDword() {
        while (reinterpret_cast<ULONG_PTR>(p) % 4) ++p;
    }
    // A string or an ordinal (0xFFFF and a number, written "#n"); empty for 0x0000.
    std::wstring StringOrOrdinal() {
        // The first word decides the form. The words 0xFFFF and 0x0080 become "#128", the button
        // class that ControlKind knows; any other nonzero word is already the first character.
        WORD first = Word();
        if (first == 0) return L"";
        if (first == 0xFFFF) return L"#" + std::to_wstring(Word());
        std::wstring s(1, static_cast<wchar_t>(first));
        // The closing null is read too, which leaves the cursor at the next field.
        for (WORD c = Word(); c; c = Word()) s += static_cast<wchar_t>(c);
        return s;
    }

private:
    const BYTE* p;
};

// Gives a class the same name whether the template holds its ordinal or its text, in any letter
// case. The type bits separate, say, a check box from a group box, while other style bits such as
// the tab stop may differ between the languages.
std::wstring ControlKind(const std::wstring& cls, DWORD style) {
    if (cls == L"#128" || _wcsicmp(cls.c_str(), L"button") == 0) return L"button " + std::to_wstring(style & BS_TYPEMASK);
    if (cls == L"#130" || _wcsicmp(cls.c_str(), L"static") == 0) return L"static " + std::to_wstring(style & SS_TYPEMASK);
    return cls;
}

DialogTemplate ReadDialog(HMODULE module, int id) {
    DialogTemplate dialog;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!found) return dialog;
    // Resource memory belongs to the module and is not freed here. The pointer stays good while
    // the module is loaded.
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    TemplateReader r(data);
    // An extended template begins with the words 1 and 0xFFFF, where a classic one has its style.
    // The second word is read only if the first matches, so the cursor may have moved by 2 or 4
    // bytes and is set back to the start on the next line.
    bool extended = r.Word() == 1 && r.Word() == 0xFFFF;
    r = TemplateReader(data);
    WORD count;
    if (extended) {
        r.Skip(4 + 4 + 4);  // version and signature, help id, extended style
        dialog.style = r.Dword();
    } else {
        dialog.style = r.Dword();
        // The classic layout has the extended style behind the style; the extended layout has it
        // in front.
        r.Skip(4);
    }
    count = r.Word();
    r.Skip(8);  // x, y, cx, cy
    r.StringOrOrdinal();  // menu
    r.StringOrOrdinal();  // class
    dialog.caption = r.StringOrOrdinal();
    // The font fields are in the template only when the style says so. Skipping them without that
    // check would lose the start of the first control.
    if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
        r.Skip(extended ? 6 : 2);  // point size (weight, italic, charset)
        r.StringOrOrdinal();
    }
    for (WORD i = 0; i < count; ++i) {
        // The strings before each control vary in length, and every control starts on the next
        // DWORD boundary.
        r.AlignDword();
        DialogControl control;
        DWORD style;
        if (extended) {
            r.Skip(4 + 4);  // help id, extended style
            style = r.Dword();
            // Position and size, four words. They are not kept, so the English dialogs may be laid
            // out differently.
            r.Skip(8);
            control.id = static_cast<int>(r.Dword());
        } else {
            style = r.Dword();
            r.Skip(4 + 8);
            // The classic form stores 16 bits, and reading them as signed turns 0xFFFF into -1.
            // That equals the 32-bit -1 of an extended template, so ids compare alike across both
            // forms.
            control.id = static_cast<short>(r.Word());
        }
        std::wstring cls = r.StringOrOrdinal();
        control.text = r.StringOrOrdinal();
        r.Skip(r.Word());  // creation data
        control.kind = ControlKind(cls, style);
        dialog.controls.push_back(control);
    }
    dialog.found = true;
    return dialog;
}

// Loads the library once for the whole suite and shares its handles through static members.
// Loading cannot fail a test by itself, so SetUp checks both handles before each test.
class EnglishLibrary : public testing::Test {
protected:
    static void SetUpTestSuite() {
        library = LoadLibraryW((BinFolder() + L"BanreiEnglish.dll").c_str());
        if (!library) return;
        using GetHandle = HINSTANCE(__stdcall*)();
        auto getHandle = reinterpret_cast<GetHandle>(
            reinterpret_cast<void*>(GetProcAddress(library, "DllGetInstanceHandle")));
        // Without the export this stays null, and SetUp then reports it as different from the
        // library.
        english = getHandle ? getHandle() : nullptr;
    }
    static void TearDownTestSuite() {
        if (library) FreeLibrary(library);
        library = nullptr;
        english = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(library, nullptr) << "BanreiEnglish.dll beside the program";
        ASSERT_EQ(english, library) << "DllGetInstanceHandle names the library itself";
    }
    // The executable that is running, so the program's resources have to be linked into the test
    // program itself.
    static HMODULE Program() { return GetModuleHandleW(nullptr); }
    static inline HMODULE library = nullptr;
    static inline HINSTANCE english = nullptr;
};

TEST_F(EnglishLibrary, EveryStringInEnglishWithTheSameFormat) {
    std::map<int, std::wstring> japanese = Strings(Program());
    std::map<int, std::wstring> translated = Strings(english);
    // If the enumeration found nothing, the loop below would pass without comparing a single
    // string.
    ASSERT_GT(japanese.size(), 50u);
    for (const auto& [id, text] : japanese) {
        if (ProgramOnlyStrings.count(id)) continue;
        SCOPED_TRACE(testing::Message() << "string " << id << " \"" << Narrow(text) << "\"");
        auto found = translated.find(id);
        if (found == translated.end()) {
            ADD_FAILURE() << "missing from the English library";
            // Goes on with the next id, so that one run names every missing string.
            continue;
        }
        EXPECT_EQ(FormatSpecifiers(found->second), FormatSpecifiers(text)) << Narrow(found->second);
        // Font names may keep Japanese characters, but their format specifiers have been compared
        // like all others.
        if (!FontNameStrings.count(id)) {
            EXPECT_FALSE(HasJapanese(found->second)) << Narrow(found->second);
        }
    }
    // The other direction: a string with no counterpart in the program, or one of the ids that the
    // program takes from its own module, is reported as well.
    for (const auto& [id, text] : translated)
        EXPECT_TRUE(japanese.count(id) && !ProgramOnlyStrings.count(id))
            << "English string " << id << " \"" << Narrow(text) << "\" that the program does not load";
}

TEST_F(EnglishLibrary, MenusHaveTheSameItemsInTheSamePlaces) {
    for (int menu : Menus) {
        std::vector<MenuItemLine> japanese = MenuLines(Program(), menu);
        std::vector<MenuItemLine> translated = MenuLines(english, menu);
        SCOPED_TRACE(testing::Message() << "menu " << menu);
        EXPECT_FALSE(japanese.empty());
        EXPECT_EQ(translated.size(), japanese.size());
        // Compares only the part both lists have. A difference in size has been reported by then,
        // and the first differing place shows where it begins.
        for (size_t i = 0; i < japanese.size() && i < translated.size(); ++i) {
            SCOPED_TRACE(testing::Message() << Narrow(japanese[i].place) << " \"" << Narrow(japanese[i].text) << "\"");
            if (translated[i].place != japanese[i].place) {
                ADD_FAILURE() << "the English menu has " << Narrow(translated[i].place) << " here";
                break;  // the rest of this menu is shifted
            }
            const std::wstring& text = translated[i].text;
            EXPECT_FALSE(HasJapanese(text)) << Narrow(text);
            // An item has to have a text in both languages or in neither, which catches an item
            // left blank in translation.
            EXPECT_EQ(text.empty(), japanese[i].text.empty()) << Narrow(text);
            // An accelerator hint behind a tab in one language has one in the other.
            EXPECT_EQ(text.find(L'\t') != std::wstring::npos, japanese[i].text.find(L'\t') != std::wstring::npos)
                << Narrow(text);
        }
    }
}

TEST_F(EnglishLibrary, DialogsHaveTheSameControls) {
    std::vector<int> ids = DialogIds(Program());
    ASSERT_FALSE(ids.empty());
    for (int id : ids) {
        if (ProgramOnlyDialogs.count(id)) continue;
        SCOPED_TRACE(testing::Message() << "dialog " << id);
        DialogTemplate japanese = ReadDialog(Program(), id);
        DialogTemplate translated = ReadDialog(english, id);
        ASSERT_TRUE(translated.found) << "missing from the English library";
        // Child, popup and control dialogs are created and embedded in different ways, so these
        // bits have to agree. Others, such as the font bits, may differ.
        const DWORD kindBits = WS_CHILD | WS_POPUP | DS_CONTROL;
        EXPECT_EQ(translated.style & kindBits, japanese.style & kindBits);
        EXPECT_FALSE(HasJapanese(translated.caption)) << Narrow(translated.caption);
        // Has to hold before the loop, which uses one index for both lists.
        ASSERT_EQ(translated.controls.size(), japanese.controls.size());
        for (size_t i = 0; i < japanese.controls.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "control " << i << " id " << japanese.controls[i].id);
            EXPECT_EQ(translated.controls[i].id, japanese.controls[i].id);
            EXPECT_EQ(Narrow(translated.controls[i].kind), Narrow(japanese.controls[i].kind));
            EXPECT_FALSE(HasJapanese(translated.controls[i].text)) << Narrow(translated.controls[i].text);
        }
    }
    // Looks for English dialogs that the program lacks or takes from its own module.
    for (int id : DialogIds(english))
        EXPECT_TRUE(ReadDialog(Program(), id).found && !ProgramOnlyDialogs.count(id))
            << "English dialog " << id << " that the program does not load";
}

// Through the program's own services, as the English interface sees them.
// The English dialogs name a Latin face that the prefix maps to a scalable Latin font (DejaVu
// Sans), not to the Japanese font whose small sizes are drawn from its bitmaps.
TEST_F(EnglishLibrary, DialogsAreDrawnInAScalableLatinFace) {
    // Never shown, since it lacks the visible style. It is there because dialogs with the child
    // style cannot be created without a parent.
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                                  nullptr, nullptr);
    for (int id : DialogIds(english)) {
        SCOPED_TRACE(testing::Message() << "dialog " << id);
        // The procedure returns FALSE for every message, so the dialog keeps its default handling
        // and the font that its template names.
        HWND dialog = CreateDialogParamW(english, MAKEINTRESOURCEW(id), parent,
                                         [](HWND, UINT, WPARAM, LPARAM) CALLBACK -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(dialog, nullptr);
        HDC dc = GetDC(dialog);
        // The font belongs to the dialog, so the old one is selected back before the dialog is
        // destroyed.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        DestroyWindow(dialog);
        // A face the prefix cannot map falls back to a Japanese font and reports that font's name.
        EXPECT_STREQ(face, L"Microsoft Sans Serif");
    }
    DestroyWindow(parent);
}

TEST_F(EnglishLibrary, LoadedAsTheResourceModuleGivesEnglishTexts) {
    // ResourceInstance is a global that the program's loading functions read. It is put back at
    // the end, so that later tests get their texts from the former module.
    HINSTANCE saved = ResourceInstance;
    ResourceInstance = english;
    EXPECT_EQ(LoadStringObject(10002), L"White");
    EXPECT_EQ(LoadStringObject(11004), L"Pass");
    HMENU menu = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_MAIN));
    ASSERT_NE(menu, nullptr);
    wchar_t text[64] = {};
    GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&File");
    GetMenuStringW(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"Debug") << "the program removes the debug menu by this name";
    DestroyMenu(menu);
    // The phrases that correspondence in English is written with.
    PreloadStrings();
    // With the English library as the resource module, both phrase tables have to hold the same
    // texts, row by row and under the same ids.
    for (int row = 0; row < PhraseRows; ++row) {
        SCOPED_TRACE(testing::Message() << "phrase row " << row);
        EXPECT_EQ(JapanesePhrases[row].id, EnglishPhrases[row].id);
        EXPECT_STREQ(JapanesePhrases[row].text, EnglishPhrases[row].text);
    }
    FreePreloadedStrings();
    ResourceInstance = saved;
}

// The main window's class names the program's own menu; with the library loaded the window
// shows the English one, without the debug menu.
TEST_F(EnglishLibrary, MainWindowShowsTheEnglishMenu) {
    HINSTANCE saved = ResourceInstance;
    // Set before the classes are registered, and the same name is passed to CreateWindowExW below.
    MainWindowClassName = L"BANREI";
    ASSERT_TRUE(RegisterWindowClasses(ProgramInstance));
    const struct {
        HINSTANCE resources;
        // The last item of the English menu resource is Debug, as the test before shows. Finding
        // Help in that place therefore proves that the debug menu was taken out of the window's
        // menu.
        const wchar_t* first;
        const wchar_t* last;
    } cases[] = {{english, L"&File", L"&Help"}, {ProgramInstance, L"ファイル(&F)", L"ヘルプ(&H)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first item " << Narrow(c.first));
        // Set before the window is created, so the choice of menu can depend on it. The second
        // case uses the program's own module and expects the Japanese menu under the same window
        // class.
        ResourceInstance = c.resources;
        HWND window = CreateWindowExW(0, L"BANREI", L"Banrei", WS_OVERLAPPEDWINDOW, 10, 10, 900, 700, nullptr,
                                      nullptr, ProgramInstance, nullptr);
        ASSERT_NE(window, nullptr);
        HMENU menu = GetMenu(window);
        wchar_t first[64] = {}, last[64] = {};
        GetMenuStringW(menu, 0, first, 64, MF_BYPOSITION);
        GetMenuStringW(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), last, 64, MF_BYPOSITION);
        EXPECT_STREQ(first, c.first);
        EXPECT_STREQ(last, c.last);
        DestroyWindow(window);
        // Cleared so that the next case does not start with the handle of a destroyed window.
        MainWindow = nullptr;
    }
    ResourceInstance = saved;
}

// Stands outside the fixture because it reads only the list file and does not need the library to
// be loaded.
TEST(EnglishLanguageList, NamesTheEnglishLibraryForOtherLanguages) {
    std::wstring list = BinFolder() + L"LanguageList.txt";
    const int languages[] = {LANG_ENGLISH, LANG_FRENCH, LANG_GERMAN, LANG_CHINESE, LANG_KOREAN};
    for (int language : languages) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        // Zeroed for each language, so that a name found in the round before cannot satisfy the
        // comparison.
        wchar_t name[LanguageNameChars] = {};
        ASSERT_TRUE(FindLanguageDll(list.c_str(), name, language));
        EXPECT_STREQ(name, L"BanreiEnglish.dll");
    }
}

}  // namespace
