/*
 * Loads a record from a file or the clipboard as wide text ready for parsing. The ending of a file
 * name settles its kind before any byte is read; the bytes are then decoded by their byte-order
 * mark, by a CA property in the first node, or else by the system code page. Clipboard text
 * arrives as Unicode, skips both steps and is treated as SGF. Last, SGF text is cut to the start
 * of its game tree, while UGF text loses its tabs and carriage returns.
 */
#include "core/formats/sgf_text.h"

#include "core/common/app_globals.h"
#include "core/common/file_io.h"
#include "core/common/text_encoding.h"
#include "core/common/text_scan.h"

namespace {

// Only text is folded to lower case, so tail must be given in lower case already.
bool EndsWithNoCase(std::wstring_view text, std::wstring_view tail) {
    if (text.size() < tail.size()) return false;
    std::wstring_view end = text.substr(text.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        wchar_t c = end[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
        if (c != tail[i]) return false;
    }
    return true;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::wstring Utf16Units(std::string_view bytes, bool bigEndian) {
    // An odd last byte is dropped.
    std::wstring out(bytes.size() / 2, L'\0');
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned lo = p[2 * i], hi = p[2 * i + 1];
        // The names fit little-endian order; in big-endian text the first byte of a pair is the
        // high one, so 00 41 gives 0x0041.
        out[i] = static_cast<wchar_t>(bigEndian ? (lo << 8 | hi) : (hi << 8 | lo));
    }
    return out;
}

// Line feeds stay, so the lines remain apart.
void RemoveTabsAndReturns(std::wstring& text) {
    std::erase_if(text, [](wchar_t c) { return c == L'\t' || c == L'\r'; });
}

}  // namespace

SgfFileKind SgfFileKindOf(std::wstring_view path) {
    if (EndsWithNoCase(path, L".sgf") || EndsWithNoCase(path, L".sgf$")) return SgfFileKind::Sgf;
    if (EndsWithNoCase(path, L".ugf") || EndsWithNoCase(path, L".ugi")) return SgfFileKind::Ugf;
    return SgfFileKind::Other;
}

// Gives CP_UTF8 or 0, where 0 covers both another character set and none named. The scan ends at
// the second ";", so a CA in a later node has no effect.
UINT DetectSgfCodePage(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return CP_UTF8;
    int nodes = 0;
    char before = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '[') {
            // A value is passed over whole: a ";" or "CA[" inside another property's text is
            // neither a node nor a character set.
            size_t end = i + 1;
            while (end < bytes.size() && bytes[end] != ']') end += bytes[end] == '\\' ? 2 : 1;
            // The loop's own step then moves past the "]". A value without one puts i at or beyond
            // the end, which stops the scan.
            i = end;
            before = ']';
            continue;
        }
        if (c == ';' && ++nodes >= 2) break;
        bool ca = i + 2 < bytes.size() && Lower(c) == 'c' && Lower(bytes[i + 1]) == 'a' && bytes[i + 2] == '[';
        // The character in front must end a node mark, a value or a blank, so the tail of a longer
        // name such as "XCA[" does not count.
        if (ca && (before == ';' || before == ']' || IsAsciiSpace(static_cast<unsigned char>(before)))) {
            // Character-set names are matched without regard to case ("utf-8" is UTF-8 too).
            std::string_view name = bytes.substr(i + 3, 5);
            bool utf8 = name.size() == 5;
            for (size_t k = 0; k < name.size() && utf8; ++k) utf8 = Lower(name[k]) == "utf-8"[k];
            return utf8 ? CP_UTF8 : 0;
        }
        before = c;
    }
    return 0;
}

std::wstring DecodeSgfBytes(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return Utf16Units(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return Utf16Units(bytes.substr(2), true);
    if (DetectSgfCodePage(bytes) == CP_UTF8) {
        // The mark is dropped here so that it does not turn into a first character of the text.
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        return CodePageToWide(bytes, CP_UTF8);
    }
    return CodePageToWide(bytes, CP_ACP);
}

bool ReadClipboardText(std::wstring& text) {
    text.clear();
    if (!OpenClipboard(MainWindow)) return false;
    bool got = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The block can be larger than the text, so the count stops at the null, and the limit
            // holds if there is none.
            size_t limit = GlobalSize(data) / sizeof(wchar_t);
            size_t n = 0;
            while (n < limit && p[n]) ++n;
            // The copy must be made before the unlock, after which p may no longer be used.
            text.assign(p, n);
            GlobalUnlock(data);
            got = true;
        }
    }
    CloseClipboard();
    return got;
}

// Prefers a "(" followed by ";", with blanks allowed between: "Game (1) (;FF[4]" gives 9, not 5.
// Failing that it gives the first "(", or the text's length when there is none.
size_t SgfTreeStart(std::wstring_view text) {
    size_t first = text.find(L'(');
    for (size_t at = first; at != std::wstring_view::npos; at = text.find(L'(', at + 1)) {
        size_t next = at + 1;
        while (next < text.size() && IsAsciiSpace(text[next])) ++next;
        if (next < text.size() && text[next] == L';') return at;
    }
    return first == std::wstring_view::npos ? text.size() : first;
}

SgfLoad LoadSgfText(const wchar_t* path, SgfSource& source) {
    // Cleared first, so a failed load leaves an empty source.
    source = {};
    std::wstring text;
    if (path) {
        SgfFileKind kind = SgfFileKindOf(path);
        if (kind == SgfFileKind::Other) return SgfLoad::OtherKind;
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) return SgfLoad::CannotOpen;
        text = DecodeSgfBytes(bytes);
        source.ugf = kind == SgfFileKind::Ugf;
    } else if (!ReadClipboardText(text)) {
        return SgfLoad::CannotOpen;
    }
    if (source.ugf) {
        RemoveTabsAndReturns(text);
    } else {
        // Without any "(" this erases everything, and the load still counts as Loaded with an
        // empty text.
        text.erase(0, SgfTreeStart(text));
    }
    source.text = std::move(text);
    return SgfLoad::Loaded;
}
