// The tooltip texts of the common commands, which the main window and the review window give
// to tooltips that ask for a command's text. The texts come from the resource library on
// first use and stay until FreeTooltipTexts.
#pragma once
#include <windows.h>

// The text of command's row, or null when the table has no text for it.
const wchar_t* TooltipText(UINT_PTR command);
// Releases the loaded texts (the main board's destruction); the next lookup loads them again.
void FreeTooltipTexts();
