// Dialog 290 "クラウド設定": binds a game (the game settings dialog's working copy of its entry)
// to a file in a shared folder, or ends the binding.
#pragma once
#include <windows.h>

#include <string>

class CIgoBoard;
class LibraryTables;
struct GameEntry;

// Runs the dialog modally on owner. True when the copy was changed (OK, or "クラウド利用を停止",
// which leaves the copy's CloudFileId 0).
bool ShowCloudSettingsDialog(GameEntry& copy, LibraryTables& library, CIgoBoard* board, HWND owner,
                             const std::wstring& gameName);
