// Process-wide handles and flags that the shell sets at start-up and every layer reads.
#pragma once
#include <windows.h>

extern HINSTANCE ProgramInstance;   // the program's own module
extern HINSTANCE ResourceInstance;  // module of strings, menus and dialogs (language library or program)
extern HMODULE LanguageLibrary;     // loaded language resource library, or null
extern bool JapaneseUi;             // primary language of the interface locale is Japanese
extern HWND MessageOwner;           // owner of message boxes: the last activated top-level window
extern HWND MainWindow;             // the main window, once created
extern int BoardMaxIndex;           // largest coordinate index of the last sized board (18 or 12)
