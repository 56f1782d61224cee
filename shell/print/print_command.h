// The printed document: one page of a board's game on a printer's DC, every step checked.
#pragma once
#include <windows.h>

#include "shell/print/print_page.h"

// StartDoc (document name: the game's name), StartPage, the page, EndPage and EndDoc on dc.
// When the device refuses a step the document is aborted, the user is told, and false is
// returned; true when the page went to the device.
bool PrintDocumentOnDC(CIgoBoardBase& board, HDC dc, const PrintOptions& options, const PrintGameTexts& texts);
