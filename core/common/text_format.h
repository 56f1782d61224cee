// Bounded printf-style formatting of wide texts. "%s" takes a wide string (the Windows
// convention used by every format text of the string table).
#pragma once
#include <cstdarg>
#include <cstddef>
#include <string>

// Formats into buffer (count characters including the terminator); a longer result is cut,
// never overrunning. Returns the length written.
int FormatBoundedV(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
int FormatBounded(wchar_t* buffer, size_t count, const wchar_t* format, ...);

// Formats into a new string of at most maxChars characters.
std::wstring FormatText(size_t maxChars, const wchar_t* format, ...);
std::wstring FormatTextV(size_t maxChars, const wchar_t* format, va_list args);
