// The rows of the result list (list view 1106) that both result dialogs write: the record
// dialog appends the records it stores while it works through several chosen games.
#pragma once
#include <windows.h>

#include <string>

#include "library/result_log.h"

// Appends the row of record (item data: its slot); the new row's index, or -1.
int AppendResultRow(HWND view, const ResultRecord& record);
// Selects row alone and brings it into view.
void SelectOnlyResultRow(HWND view, int row);
// The text of a control, at most maxChars characters.
std::wstring ResultControlText(HWND dialog, int id, int maxChars);
// Puts the program's help icon on the "？" button of a result dialog.
void SetResultHelpIcon(HWND dialog);
