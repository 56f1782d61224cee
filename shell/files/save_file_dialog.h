// The standard save dialog as every save command of the program runs it.
#pragma once
#include <string>

// RunSaveFileDialog: the save dialog owned by MainWindow with filter (NUL-separated pairs,
// ending with two NULs) and default extension defaultExtension, proposedName in the file-name
// box and folder (empty: the dialog's own choice) to start in; overwrite prompt, read-only files
// hidden, the path must exist. Its buffer takes any folder and name together (Wine's dialog
// fails past some 230 characters in a path-sized one). True on OK with chosen set to the path.
bool RunSaveFileDialog(const wchar_t* filter, const wchar_t* defaultExtension, const std::wstring& proposedName,
                       const std::wstring& folder, std::wstring& chosen);
