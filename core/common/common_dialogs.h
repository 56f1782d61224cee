// The system's common dialogs (open and save a file, print, choose a font), reached through a
// library loaded at the first use. Linked at start, the dialogs' library brings the printing
// system with it, and under Wine the printing system's own libraries: several megabytes of
// the working set before the user has asked for any of these dialogs.
#pragma once
#include <windows.h>

#include <commdlg.h>

// As the system's calls of the same names; false (with nothing shown) also when the library
// cannot be loaded.
bool ShowOpenFileDialog(OPENFILENAMEW& dialog);
bool ShowSaveFileDialog(OPENFILENAMEW& dialog);
bool ShowPrintDialog(PRINTDLGW& dialog);
bool ShowFontDialog(CHOOSEFONTW& dialog);
