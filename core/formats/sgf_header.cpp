/*
 * Turns a path or the clipboard into game information and a name, and shows the warnings for
 * records that cannot be used. LoadSgfText settles the kind of source first; a UGF text then goes
 * to the title reader, an SGF text to the header parser, whose pool supplies the name.
 */
#include "core/formats/sgf_header.h"

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/formats/sgf_text.h"
#include "core/formats/ugf_reader.h"

namespace {

constexpr int UnreadableKindText = 11604;
constexpr int OtherProgramKindText = 11641;
constexpr int BoardSizeText = 11640;

// The text is passed as an argument of "%s", never as the format, so a "%" in a path is printed as
// it stands.
void Warn(SgfBoardAccess* board, const std::wstring& text) {
    if (board) board->ShowWarning(text.c_str());
    else ShowMessage(L"", L"%s", text.c_str());
}

}  // namespace

void WarnUnreadableSgfKind(SgfBoardAccess* board, const wchar_t* path) {
    // A ".mgt" record is often SGF text under another name: say what to do with it.
    std::wstring_view name = path ? path : L"";
    // The length test comes first because the comparison starts four characters before the end.
    bool mgt = name.size() >= 4 &&
               CompareStringOrdinal(name.data() + name.size() - 4, 4, L".mgt", 4, TRUE) == CSTR_EQUAL;
    int id = mgt ? OtherProgramKindText : UnreadableKindText;
    Warn(board, FormatText(MessageTextChars - 1, LoadStringObject(id).c_str(), path ? path : L""));
}

void WarnUnshownBoardSize(SgfBoardAccess* board, int size, const wchar_t* path) {
    Warn(board, FormatText(MessageTextChars - 1, LoadStringObject(BoardSizeText).c_str(), size, size,
                           path ? path : L""));
}

bool ReadSgfHeaderFile(const wchar_t* path, SgfBoardAccess* board, SgfGameInfo& info, std::wstring& name) {
    info = {};
    name.clear();
    SgfSource source;
    switch (LoadSgfText(path, source)) {
    case SgfLoad::OtherKind:
        WarnUnreadableSgfKind(board, path);
        return false;
    // Nothing is shown here, unlike for a wrong kind; the caller only gets false.
    case SgfLoad::CannotOpen:
        return false;
    case SgfLoad::Loaded:
        break;
    }
    if (source.ugf) return ReadUgfTitle(source.text, name);
    SgfTextPool pool;
    // The parser must run before the name is built, since both share the pool.
    int opened = ReadSgfHeader(source.text, info, pool);
    name = BuildSgfGameName(pool);
    return opened > 0;
}
