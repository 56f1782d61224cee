// The program's one command-line argument: a record file to open or hand over, or one of the
// keys "MOVIE", "LOCALE=<id>" and "MODE=MAINTENANCE".
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

struct StartupArguments {
    std::wstring startArgument;  // record file (outer quotes removed); empty when none
    bool movieMode = false;      // exactly "MOVIE": a 1280 x 960 main window
    bool maintenance = false;    // exactly "MODE=MAINTENANCE": show the data folder and end
    bool localeGiven = false;    // "LOCALE=<decimal id>" replaced the user locale
    LCID locale = 0;             // the interface locale (the given id or the user's default)
};

// Reads the whole command line as one argument. Arguments of 8 or more characters that are no
// key name a file; exactly "MOVIE" sets movie mode; every other argument is ignored. The locale
// is the user's default unless the argument is a "LOCALE=" key.
StartupArguments ParseCommandLine(std::wstring_view commandLine, LCID userLocale);
