/*
 * Gathers a record as wide text in memory, converts it to the bytes of one encoding and hands them
 * to a replacing file write. Pieces are appended first, then Save encodes the whole text and
 * writes only if that succeeded. Encode does not report characters the system code page lacks, so
 * a caller who must not lose them asks FitsEncoding before saving.
 */
#include "core/formats/sgf_output.h"

#include <climits>
#include <cstdarg>
#include <cwchar>

#include "core/common/file_io.h"

const wchar_t* SgfCaProperty(int encoding) {
    switch (encoding) {
    case SgfEncodingUtf8: return L"CA[UTF-8]";
    case SgfEncodingUtf16: return L"";
    default: return L"CA[Shift_JIS]";
    }
}

SgfOutput::SgfOutput(int encoding)
    : encoding_(encoding == SgfEncodingUtf8 || encoding == SgfEncodingUtf16 ? encoding : SgfEncodingSystem) {}

void SgfOutput::Format(const wchar_t* format, ...) {
    wchar_t small[512];
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(small, 512, format, args);
    va_end(args);
    // A negative result means the text did not fit, and 512 means it filled the buffer with no
    // room for the terminator; both go on to the larger buffers.
    if (n >= 0 && n < 512) {
        text_.append(small, static_cast<size_t>(n));
        return;
    }
    // Longer than the small buffer: grow until the whole text fits, never cutting a piece.
    for (size_t size = 4096; size < (size_t{1} << 28); size *= 2) {
        std::wstring big(size, L'\0');
        // The argument list is used up by each formatting call, so every round starts it afresh.
        va_start(args, format);
        n = _vsnwprintf(big.data(), size, format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < size) {
            text_.append(big.data(), static_cast<size_t>(n));
            return;
        }
    }
}

bool SgfOutput::FitsEncoding() const {
    // A text over the size limit passes here and is refused by Encode instead.
    if (encoding_ != SgfEncodingSystem || text_.empty() || text_.size() > INT_MAX / 4) return true;
    BOOL replaced = FALSE;
    int length = static_cast<int>(text_.size());
    // With no output buffer the call only counts bytes and sets the flag. Best-fit matching is off
    // because a look-alike substitute would otherwise leave the flag unset.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text_.data(), length, nullptr, 0, nullptr, &replaced);
    return n > 0 && !replaced;
}

bool SgfOutput::Encode(std::string& bytes) const {
    bytes.clear();
    if (encoding_ == SgfEncodingUtf16) {
        bytes.reserve(2 + text_.size() * 2);
        bytes += "\xFF\xFE";
        for (wchar_t c : text_) {
            // Low byte first: "A" (0x0041) becomes 41 00.
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>((c >> 8) & 0xFF);
        }
        return true;
    }
    // A UTF-16 unit needs at most three bytes in UTF-8, so a quarter of INT_MAX keeps the byte
    // count within an int.
    if (text_.size() > INT_MAX / 4) return false;
    UINT codePage = encoding_ == SgfEncodingUtf8 ? CP_UTF8 : CP_ACP;
    std::string head = encoding_ == SgfEncodingUtf8 ? "\xEF\xBB\xBF" : "";
    int length = static_cast<int>(text_.size());
    // The conversion call fails on a length of zero, so an empty text skips it and yields just the
    // mark, if there is one.
    int n = length ? WideCharToMultiByte(codePage, 0, text_.data(), length, nullptr, 0, nullptr, nullptr) : 0;
    if (length && n <= 0) return false;
    bytes.assign(head.size() + static_cast<size_t>(n), '\0');
    bytes.replace(0, head.size(), head);
    if (length && WideCharToMultiByte(codePage, 0, text_.data(), length, bytes.data() + head.size(), n,
                                      nullptr, nullptr) != n) {
        bytes.clear();
        return false;
    }
    return true;
}

bool SgfOutput::Save(const wchar_t* path) const {
    std::string bytes;
    return Encode(bytes) && WriteWholeFileChecked(path, bytes);
}

bool WriteWholeFileChecked(const wchar_t* path, std::string_view bytes) {
    if (!path || !*path) return false;
    // The bytes go to a temporary file beside path first; the old file is replaced only after
    // every write and the flush succeeded, so a failed save keeps it.
    return WriteFileReplacing(path, bytes.data(), bytes.size());
}
