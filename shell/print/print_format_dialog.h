// The print-format dialog (157): which position is printed, the move numbers and the first
// number, the list of distant moves and its distance, and the sizes of the diagram and the
// numbers. It reads and writes PrintSettings.
#pragma once
#include <windows.h>

// Runs the dialog modally, owned by owner. 1 when confirmed (PrintSettings then hold the
// choices, and the settings record the two sizes), 0 when cancelled.
INT_PTR RunPrintFormatDialog(HWND owner);
// The dialog's procedure.
INT_PTR CALLBACK PrintFormatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The first number typed into the dialog: the leading decimal number of text, at least 1 (an
// empty or non-numeric text gives 1).
int ParseFirstPrintNumber(const wchar_t* text);
