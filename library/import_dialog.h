// Dialog 156 "ファイルの読み込み": how and where one record is stored. Reads its inputs from
// and writes its answers into the import state (record_import.h).
#pragma once
#include <windows.h>

class CIgoBoard;

// Runs the dialog owned by owner, inside a help context when withHelp. True when the user chose
// one of the three read buttons; false for skip, end (the import state's stop is set) or close.
bool RunImportDialog(CIgoBoard& board, HWND owner, bool withHelp);
