// Conversions between code-page text and the program's UTF-16 strings, in one place.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// Code-page text (CP_ACP, CP_UTF8, 932, ...) to UTF-16; invalid bytes follow the system's rules.
std::wstring CodePageToWide(std::string_view text, UINT codePage = CP_ACP);
// UTF-16 to code-page text; characters the code page lacks become its default character.
std::string WideToCodePage(std::wstring_view text, UINT codePage = CP_ACP);
// Decodes a whole text file: UTF-16LE after a byte-order mark (skipped), UTF-8 after its mark
// (skipped), otherwise the given code page.
std::wstring DecodeTextFile(std::string_view bytes, UINT codePage = CP_ACP);
