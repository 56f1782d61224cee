/*
 * Converts text through the Windows code-page functions and picks the encoding of a file from its
 * first bytes. An empty result stands for empty input and for a failed conversion alike.
 */
#include "core/common/text_encoding.h"

#include <climits>

std::wstring CodePageToWide(std::string_view text, UINT codePage) {
    // The API takes an int length and rejects 0, so both cases end here.
    if (text.empty() || text.size() > INT_MAX) return {};
    // The first call only measures. With an explicit length no terminator is counted, and NUL
    // characters inside the text are kept.
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string WideToCodePage(std::wstring_view text, UINT codePage) {
    if (text.empty() || text.size() > INT_MAX) return {};
    // The last two arguments must be null for CP_UTF8, or the call fails.
    int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::wstring DecodeTextFile(std::string_view bytes, UINT codePage) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters. The low byte comes
        // first, so 42 30 becomes 0x3042.
        std::wstring out((bytes.size() - 2) / 2, L'\0');
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                          (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
        return out;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return CodePageToWide(bytes.substr(3), CP_UTF8);
    return CodePageToWide(bytes, codePage);
}
