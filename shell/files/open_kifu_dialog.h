// The open-file dialog of the record import (commands 32772 and 32887): one or several record
// files, starting in the folder last used or in the current group's auto-saved folder.
#pragma once
#include <string>
#include <vector>

class CIgoBoard;

// Runs the dialog owned by the board's host window. autoSavedFolder starts in
// "<data>Group%03d\SGF" of the current group (created when missing) and also lists "*.sgf$".
// False when cancelled. Otherwise paths holds the chosen files (a name that would not fit a
// 260-character path is left out); one chosen file also becomes the board's remembered path.
bool ShowOpenKifuDialog(CIgoBoard& board, bool autoSavedFolder, std::vector<std::wstring>& paths);

// The paths of the dialog's result buffer: one full path, or a folder followed by names (each
// ended by a NUL, the list by two). Names whose "folder\name" exceeds 259 characters are left out.
std::vector<std::wstring> SplitOpenDialogResult(const wchar_t* result);
