#include "shell/app/command_line.h"

#include <cwchar>

namespace {

constexpr std::wstring_view LocaleKey = L"LOCALE=";
constexpr std::wstring_view MaintenanceKey = L"MODE=MAINTENANCE";
constexpr size_t FileArgumentMinimum = 8;

// One pair of outer double quotes removed; an opening quote without its partner runs to the end.
std::wstring WithoutOuterQuotes(std::wstring_view text) {
    if (text.empty() || text.front() != L'"') return std::wstring(text);
    text.remove_prefix(1);
    size_t close = text.find(L'"');
    return std::wstring(close == std::wstring_view::npos ? text : text.substr(0, close));
}

// The decimal id after "LOCALE=" as strtol reads it, low 16 bits kept.
LCID LocaleFromKey(std::wstring_view text) {
    std::wstring digits(text.substr(LocaleKey.size()));
    long value = std::wcstol(digits.c_str(), nullptr, 10);
    return static_cast<LCID>(value & 0xFFFF);
}

}  // namespace

StartupArguments ParseCommandLine(std::wstring_view commandLine, LCID userLocale) {
    StartupArguments result;
    result.locale = userLocale;
    if (commandLine.starts_with(LocaleKey)) {
        // A key only: it never names a file to open or hand over.
        result.localeGiven = true;
        result.locale = LocaleFromKey(commandLine);
        return result;
    }
    if (commandLine == MaintenanceKey) {
        result.maintenance = true;
        return result;
    }
    if (commandLine.size() >= FileArgumentMinimum) result.startArgument = WithoutOuterQuotes(commandLine);
    else if (commandLine == L"MOVIE") result.movieMode = true;
    return result;
}
