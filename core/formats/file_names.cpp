/*
 * Turns arbitrary text into a name that Windows accepts for a file. The view version does the work
 * in a fixed order, and the buffer version wraps it for C strings.
 */
#include "core/formats/file_names.h"

#include <cwchar>

#include "core/common/text_scan.h"

namespace {

bool IsForbidden(wchar_t c) {
    return c < 0x20 || c == 0x7F || std::wcschr(L"/><?:\"\\*|;", c) != nullptr;
}

// True when the part before the first dot (trailing spaces ignored) is a DOS device name.
bool IsDeviceName(std::wstring_view name) {
    // "con .txt" is reduced to "con" and matches CON, since an extension does not free a device
    // name.
    std::wstring_view base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    std::wstring upper = AsciiUpper(base);
    static const wchar_t* const plain[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : plain)
        if (upper == device) return true;
    return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) &&
           upper[3] >= L'1' && upper[3] <= L'9';
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

// The result tells whether name differs from source. Source must not view into name, which is
// cleared first.
bool SanitizeFileName(std::wstring_view source, std::wstring& name, size_t maxChars) {
    if (maxChars == 0) maxChars = 1;
    name.clear();
    for (wchar_t c : source) name += IsForbidden(c) ? L'_' : c;
    if (IsDeviceName(name)) name.insert(0, 1, L'_');
    if (name.size() > maxChars) {
        name.resize(maxChars);
        // The cut may split a surrogate pair; its lone first half is removed.
        if (IsHighSurrogate(name.back())) name.pop_back();
    }
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
    if (name.empty()) name = L"_";
    return name != source;
}

bool SanitizeFileName(const wchar_t* source, wchar_t* destination, size_t destinationChars) {
    if (!destination || destinationChars == 0) return false;
    std::wstring_view text = source ? std::wstring_view(source) : std::wstring_view();
    std::wstring name;
    bool changed = SanitizeFileName(text, name, destinationChars > 1 ? destinationChars - 1 : 1);
    // Matters for a buffer of one character, where the name is at least "_" and only the
    // terminator fits.
    if (name.size() >= destinationChars) name.resize(destinationChars - 1);
    wmemcpy(destination, name.c_str(), name.size());
    destination[name.size()] = L'\0';
    return changed;
}
