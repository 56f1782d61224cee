/*
 * Lets tests run the program without dialogs or shell windows by writing them to a log file.
 * ApplyTestEnvironment reads the settings; a non-empty log path makes ShellOpen write a line
 * instead of starting anything, and puts LogMessageBox in place of the message box. Both go
 * through WriteTestLog, which opens and closes the file for each line.
 */
#include "shell/app/test_hooks.h"

#include <shellapi.h>

#include "core/common/message_box.h"
#include "shell/app/single_instance.h"

namespace {

std::wstring LogPath;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    // A value too long for the buffer makes the call return the size it needs instead, and is
    // treated like an unset variable.
    return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

std::string Utf8(const std::wstring& text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
    return out;
}

// Escapes line breaks so that one event stays one line.
std::wstring OneLine(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\r') out += L"\\r";
        else if (c == L'\n') out += L"\\n";
        else out += c;
    }
    return out;
}

int LogMessageBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
    WriteTestLog(L"message", std::wstring(caption) + L"\t" + text);
    // A box with a lone OK button is answered IDOK, other kinds IDNO.
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDNO;
}

}  // namespace

void ApplyTestEnvironment() {
    std::wstring suffix = Environment(L"BANREI_TEST_INSTANCE_SUFFIX");
    // The suffix must be set before OpenIpcBlock runs, since the object names are put together
    // there.
    if (!suffix.empty()) SetInstanceObjectSuffix(suffix);
    LogPath = Environment(L"BANREI_TEST_LOG");
    if (!LogPath.empty()) SetMessageBoxFunction(LogMessageBox);
}

void SetTestLogPath(const std::wstring& path) { LogPath = path; }

bool TestLogActive() { return !LogPath.empty(); }

void WriteTestLog(const wchar_t* kind, const std::wstring& text) {
    if (LogPath.empty()) return;
    // Append access places the write at the end of the file, so lines written earlier stay.
    HANDLE file = CreateFileW(LogPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string line = Utf8(std::wstring(kind) + L"\t" + OneLine(text)) + "\n";
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

bool ShellOpen(HWND owner, const wchar_t* target) {
    if (TestLogActive()) {
        WriteTestLog(L"open", target);
        return true;
    }
    return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", target, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}
