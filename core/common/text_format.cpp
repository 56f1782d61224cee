#include "core/common/text_format.h"

#include <stdio.h>
#include <wchar.h>

#include <vector>

// _vsnwprintf is the C runtime's own formatter: its "%s" in a wide format takes a wide string,
// which is what the program's format texts expect (the ISO forms that MinGW may substitute
// for vswprintf read "%s" as a narrow string).

int FormatBoundedV(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
    if (!buffer || count == 0) return 0;
    buffer[0] = L'\0';
    if (!format) return 0;
    int n = _vsnwprintf(buffer, count - 1, format, args);
    buffer[count - 1] = L'\0';
    if (n < 0 || static_cast<size_t>(n) >= count) n = static_cast<int>(wcslen(buffer));
    return n;
}

int FormatBounded(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = FormatBoundedV(buffer, count, format, args);
    va_end(args);
    return n;
}

std::wstring FormatTextV(size_t maxChars, const wchar_t* format, va_list args) {
    std::vector<wchar_t> buffer(maxChars + 1);
    int n = FormatBoundedV(buffer.data(), buffer.size(), format, args);
    return std::wstring(buffer.data(), n);
}

std::wstring FormatText(size_t maxChars, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring s = FormatTextV(maxChars, format, args);
    va_end(args);
    return s;
}
