/*
 * Finds the running program's folder, picks a resource library from the list file there and loads
 * it. LoadLanguageDll drives the work: the locale gives a number, FindLanguageDll reads and
 * decodes the list, and ParseLanguageList takes the first line whose ids match. A successful load
 * changes the globals LanguageLibrary and ResourceInstance; a failed step leaves both as they
 * were.
 */
#include "core/common/language_library.h"

#include <cwchar>
#include <string>

#include "core/common/app_globals.h"
#include "core/common/file_io.h"
#include "core/common/text_encoding.h"
#include "core/common/text_scan.h"

namespace {

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Gives -1 for a character that is no digit in the base; bases 10 and 16 are handled.
int DigitValue(wchar_t c, int base) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (base == 16 && c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (base == 16 && c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Reads the id list from position i of one line; true when an id matches language.
bool IdListMatches(std::wstring_view line, size_t i, int language) {
    while (i < line.size()) {
        wchar_t c = line[i];
        if (c == L';') return false;
        // Commas, blanks and other characters between ids are passed over; an id starts at a
        // decimal digit, even in hexadecimal ("0x11").
        if (c < L'0' || c > L'9') { ++i; continue; }
        int base = 10;
        if (c == L'0' && i + 1 < line.size() && (line[i + 1] == L'x' || line[i + 1] == L'X')) {
            base = 16;
            i += 2;
        }
        long long value = 0;
        bool digits = true;
        while (i < line.size() && line[i] != L',' && !IsBlankInLine(line[i]) && line[i] != L';') {
            int d = DigitValue(line[i], base);
            if (d < 0) digits = false;
            // The test before multiplying keeps the value far within 64 bits, however long the
            // digit run. After a character that is no digit the value stays put, but the rest of
            // the word is still consumed, so "17x9" is not read as two ids.
            if (digits && value < 0x7FFFFFFF) value = value * base + d;
            ++i;
        }
        // An id of 0 matches whatever the language is.
        if (value == 0 || value == language) return true;
    }
    return false;
}

}  // namespace

void GetProgramFolder(wchar_t* path) {
    DWORD n = GetModuleFileNameW(ProgramInstance, path, MAX_PATH);
    // A path that fills the buffer is reported as MAX_PATH, one past the last index. A failed call
    // gives 0 and so an empty path.
    if (n >= MAX_PATH) n = MAX_PATH - 1;
    path[n] = L'\0';
    for (DWORD i = n; i > 1; --i) {
        // Cuts behind the last separator and keeps it, because callers append a file name
        // directly: "C:\App\x.exe" becomes "C:\App\".
        if (path[i - 1] == L'\\' || path[i - 1] == L':') {
            path[i] = L'\0';
            return;
        }
    }
}

std::wstring GetProgramFolder() {
    wchar_t path[MAX_PATH];
    GetProgramFolder(path);
    return path;
}

// A line reads "name : ids ; remark". For language 12, "a.dll : 9, 0x0C" matches, since 0x0C is
// 12. The first match wins, so a line with id 0 hides those after it. Without a match, name is
// unchanged.
bool ParseLanguageList(std::wstring_view text, int language, std::wstring& name) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && !IsLineEnd(text[end])) ++end;
        std::wstring_view line = text.substr(pos, end - pos);
        pos = end + 1;  // the empty line between CR and LF is skipped like any other

        size_t i = 0;
        while (i < line.size() && IsBlankInLine(line[i])) ++i;
        if (i >= line.size() || line[i] == L';') continue;
        size_t nameStart = i;
        while (i < line.size() && line[i] != L':' && !IsBlankInLine(line[i])) ++i;
        std::wstring_view candidate = line.substr(nameStart, i - nameStart);
        while (i < line.size() && IsBlankInLine(line[i])) ++i;
        // The name ends at a blank or colon, and only blanks may precede the colon, so a line with
        // a blank inside its name is skipped.
        if (i >= line.size() || line[i] != L':') continue;
        if (IdListMatches(line, i + 1, language)) {
            name.assign(candidate.substr(0, LanguageNameChars - 1));
            return true;
        }
    }
    return false;
}

bool FindLanguageDll(const wchar_t* listPath, wchar_t* name, int language) {
    std::string bytes;
    if (!ReadWholeFile(listPath, bytes)) return false;
    std::wstring found;
    if (!ParseLanguageList(DecodeTextFile(bytes), language, found)) return false;
    wcsncpy(name, found.c_str(), LanguageNameChars - 1);
    // wcsncpy adds no terminator when the name fills all 127 characters.
    name[LanguageNameChars - 1] = L'\0';
    return true;
}

bool LoadLanguageDll(LCID locale) {
    // Keeps the low eight bits: locale 0x0411 gives 0x11, so the list must say 17 or 0x11, not
    // 1041.
    int language = static_cast<int>(locale & 0xFF);
    std::wstring folder = GetProgramFolder();
    std::wstring listPath = folder + L"LanguageList.txt";
    if (listPath.size() >= MAX_PATH) return false;
    wchar_t name[LanguageNameChars];
    if (!FindLanguageDll(listPath.c_str(), name, language)) return false;
    // Only a plain file name beside the program is loaded, by its full path: a name with a
    // path, or a bare name left to the DLL search order, could load a planted library.
    std::wstring_view plain(name);
    if (plain.empty() || plain.find_first_of(L"\\/:") != std::wstring_view::npos ||
        plain.find(L"..") != std::wstring_view::npos)
        return false;
    std::wstring fullPath = folder + name;
    if (fullPath.size() >= MAX_PATH) return false;
    HMODULE library = LoadLibraryW(fullPath.c_str());
    if (!library) return false;
    LanguageLibrary = library;
    using GetHandle = HINSTANCE(__stdcall*)();
    auto getHandle = reinterpret_cast<GetHandle>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllGetInstanceHandle")));
    // The library may export a function that names the module holding the resources; without it,
    // or when it returns null, the loaded module itself serves.
    HINSTANCE handle = getHandle ? getHandle() : nullptr;
    ResourceInstance = handle ? handle : library;
    return true;
}
