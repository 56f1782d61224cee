// Plain, valid file names built from free text (game names, titles).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Longest name of one path element that the file systems take.
constexpr size_t MaxFileNameChars = 255;

// Makes source a plain file name of at most maxChars characters (at least 1): each / > < ? : "
// \ * | ; and every control character becomes "_", trailing dots and spaces are dropped, a
// device name (CON, NUL, COM1, ...) gets a leading "_", a surrogate pair is never cut, and an
// empty result becomes "_". Returns true when the name differs from the source.
bool SanitizeFileName(std::wstring_view source, std::wstring& name, size_t maxChars = MaxFileNameChars);
// As above into a caller's buffer of destinationChars characters (terminator included); the
// name is cut to fit. Returns true when the name differs from the source.
bool SanitizeFileName(const wchar_t* source, wchar_t* destination, size_t destinationChars);
