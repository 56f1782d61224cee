// The bytes of a written SGF file: the three encodings of the setting sgfEncoding with their
// byte-order marks and CA property, and the checked write of the whole file.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// sgfEncoding values: 0 the system code page with "CA[Shift_JIS]", 1 UTF-8 with its mark and
// "CA[UTF-8]", 2 UTF-16 little-endian with its mark and no CA. Other values count as 0.
enum SgfEncoding { SgfEncodingSystem = 0, SgfEncodingUtf8 = 1, SgfEncodingUtf16 = 2 };

// The CA property written in the first line for an encoding ("" for UTF-16).
const wchar_t* SgfCaProperty(int encoding);

// The text of one record being written, built whole in memory so that nothing reaches the disk
// until every piece is in and the conversion has succeeded.
class SgfOutput {
public:
    explicit SgfOutput(int encoding);

    // Appends a piece of text (WriteSgfText).
    void WriteSgfText(std::wstring_view text) { text_.append(text); }
    // Appends printf-style text of any length ("%s" takes a wide string).
    void Format(const wchar_t* format, ...);
    const std::wstring& Text() const { return text_; }
    int Encoding() const { return encoding_; }

    // False when the encoding is the system code page and it cannot hold every character of
    // the text (such characters would be replaced).
    bool FitsEncoding() const;
    // The file's bytes: the byte-order mark of the encoding and the converted text. False when
    // the text cannot be converted (the bytes are then empty).
    bool Encode(std::string& bytes) const;
    // Encodes and writes the file whole, replacing what path held; false on any failure of
    // the conversion, the creation or a write, and then path keeps what it held.
    bool Save(const wchar_t* path) const;

private:
    int encoding_;
    std::wstring text_;
};

// Writes bytes as the whole new content of path: false when the file cannot be created or a
// write or the flush fails; path then keeps what it held and no partial file is left behind.
bool WriteWholeFileChecked(const wchar_t* path, std::string_view bytes);
