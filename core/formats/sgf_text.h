// Getting a game record's text: the file kind by extension, byte-order marks, the "CA[UTF-8"
// check, the system code page otherwise, and the clipboard.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

enum class SgfFileKind { Other, Sgf, Ugf };

// The kind of a record file by its last characters, without regard to case: ".sgf" and ".sgf$"
// are SGF, ".ugf" and ".ugi" UGF, anything else Other.
SgfFileKind SgfFileKindOf(std::wstring_view path);

// 65001 when the bytes start with the UTF-8 mark or carry "CA[UTF-8" (property letters in
// either case, behind ";", "]" or a blank) before their second ";"; else 0 (the system code page).
UINT DetectSgfCodePage(std::string_view bytes);

// Decodes a record file's bytes: UTF-16 LE or BE after its mark (skipped), else the code page
// of DetectSgfCodePage (a UTF-8 mark skipped). An odd trailing byte of UTF-16 is dropped.
std::wstring DecodeSgfBytes(std::string_view bytes);

// The CF_UNICODETEXT of the clipboard, opened with MainWindow as owner; false when the
// clipboard cannot be opened or holds no text.
bool ReadClipboardText(std::wstring& text);

// Where SGF reading starts: the first "(" that opens a game tree ("(" and, after blanks, ";"),
// else the first "(" at all; text.size() when there is none. Text before it is not read.
size_t SgfTreeStart(std::wstring_view text);

enum class SgfLoad { Loaded, OtherKind, CannotOpen };

// A record's text ready for the readers. SGF text starts at SgfTreeStart and keeps its line
// breaks (the lexer passes over them and text values keep theirs); UGF text has its tabs and
// carriage returns removed and keeps its line feeds.
struct SgfSource {
    std::wstring text;
    bool ugf = false;
};

// Loads a record file, or the clipboard when path is null (clipboard text counts as SGF).
// OtherKind for a name that is neither SGF nor UGF (the caller shows the warning), CannotOpen
// for a file or clipboard that cannot be read; no message either way.
SgfLoad LoadSgfText(const wchar_t* path, SgfSource& source);
