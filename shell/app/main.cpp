// Banrei's entry point.
#include <windows.h>

#include "core/common/app_globals.h"
#include "core/common/language_library.h"
#include "core/common/string_table.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    ProgramInstance = instance;
    LCID locale = GetUserDefaultLCID();
    JapaneseUi = PRIMARYLANGID(LANGIDFROMLCID(locale)) == LANG_JAPANESE;
    if (!JapaneseUi) LoadLanguageDll(locale);
    if (!ResourceInstance) ResourceInstance = ProgramInstance;
    PreloadStrings();

    FreePreloadedStrings();
    if (LanguageLibrary) FreeLibrary(LanguageLibrary);
    return 0;
}
