#include "core/formats/sgf_header.h"

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/formats/sgf_text.h"
#include "core/formats/ugf_reader.h"

namespace {

constexpr int UnreadableKindText = 11604;

}  // namespace

void WarnUnreadableSgfKind(SgfBoardAccess* board, const wchar_t* path) {
    std::wstring text = FormatText(MessageTextChars - 1, LoadStringObject(UnreadableKindText).c_str(), path);
    if (board) board->ShowWarning(text.c_str());
    else ShowMessage(L"", L"%s", text.c_str());
}

bool ReadSgfHeaderFile(const wchar_t* path, SgfBoardAccess* board, SgfGameInfo& info, std::wstring& name) {
    info = {};
    name.clear();
    SgfSource source;
    switch (LoadSgfText(path, source)) {
    case SgfLoad::OtherKind:
        WarnUnreadableSgfKind(board, path);
        return false;
    case SgfLoad::CannotOpen:
        return false;
    case SgfLoad::Loaded:
        break;
    }
    if (source.ugf) return ReadUgfTitle(source.text, name);
    SgfTextPool pool;
    int opened = ReadSgfHeader(source.text, info, pool);
    name = BuildSgfGameName(pool);
    return opened > 0;
}
