/*
 * Gives the shared globals their starting values, a 19-line board among them.
 */
#include "core/common/app_globals.h"

HINSTANCE ProgramInstance = nullptr;
HINSTANCE ResourceInstance = nullptr;
HMODULE LanguageLibrary = nullptr;
bool JapaneseUi = true;
HWND MessageOwner = nullptr;
HWND MainWindow = nullptr;
int BoardMaxIndex = 18;
