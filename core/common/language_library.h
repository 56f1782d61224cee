// The optional language resource library named in "LanguageList.txt", which replaces the
// program's strings, menus and dialogs when the interface is not Japanese; and the program folder.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

constexpr int LanguageNameChars = 128;  // a library name: 127 characters and the terminator

// The folder of the program file, ending with its separator (260 characters at most).
void GetProgramFolder(wchar_t* path);
std::wstring GetProgramFolder();

// Scans the text of a language list for the first line whose ids match language (or 0);
// true with the line's library name.
bool ParseLanguageList(std::wstring_view text, int language, std::wstring& name);
// Reads the list file (UTF-16 with byte-order mark, else the ANSI code page) and scans it;
// true with the name copied into name (LanguageNameChars).
bool FindLanguageDll(const wchar_t* listPath, wchar_t* name, int language);
// Loads the library that "LanguageList.txt" of the program folder names for the locale's
// primary language; sets LanguageLibrary and ResourceInstance. True when one was loaded.
bool LoadLanguageDll(LCID locale);
