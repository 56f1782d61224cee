#include "shell/files/sgf_save_dialog.h"

#include <windows.h>

#include "core/formats/file_names.h"
#include "shell/files/save_file_dialog.h"

namespace {

// A long proposed name (Wine's dialog fails on one of some 230 characters) is cut well before.
constexpr size_t ProposedNameChars = 160;

bool EndsWithSgf(const std::wstring& path) {
    if (path.size() < 4) return false;
    std::wstring tail = path.substr(path.size() - 4);
    CharLowerBuffW(tail.data(), 4);
    return tail == L".sgf";
}

}  // namespace

bool ChooseSgfSaveFile(std::wstring& lastFilePath, std::wstring_view gameName) {
    static const wchar_t filter[] = L"KIFU files {*.sgf}\0*.sgf\0All files\0*.*\0";
    std::wstring name;
    SanitizeFileName(gameName, name, ProposedNameChars);
    std::wstring folder = lastFilePath;
    size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
    std::wstring chosen;
    if (!RunSaveFileDialog(filter, L"sgf", name, folder, chosen)) return false;
    // A name with a dot of its own gets no default extension from the dialog, and a record
    // saved without ".sgf" cannot be opened again.
    if (!EndsWithSgf(chosen)) chosen += L".sgf";
    lastFilePath = chosen;
    return true;
}
