// The save-as dialog for SGF records.
#pragma once
#include <string>
#include <string_view>

// ChooseSgfSaveFile: the standard save dialog owned by MainWindow, filters "KIFU files {*.sgf}"
// and "All files", default extension "sgf", the sanitised game name proposed (cut to 160
// characters), lastFilePath's folder to start in; overwrite prompt, read-only files hidden, the
// path must exist. On OK lastFilePath becomes the chosen path, with ".sgf" added unless it
// already ends with it, and the result is true.
bool ChooseSgfSaveFile(std::wstring& lastFilePath, std::wstring_view gameName);
