// Test hooks of the program, read from the environment at start-up. Tests start the real
// Banrei.exe and must never block on a modal box or leave a shell window behind; in a normal
// start none of these variables is set and nothing changes.
//   BANREI_TEST_LOG               message boxes (answered No / OK) and shell opens are written
//                                 to this file, one UTF-8 line each, instead of being shown;
//                                 the first paint is noted with its time since process start
//   BANREI_TEST_INSTANCE_SUFFIX   appended to the single-instance object names
//   BANREI_TEST_APPDATA           replaces the application-data folder (core/storage)
#pragma once
#include <windows.h>

#include <string>

// Reads the variables above and installs the hooks they ask for.
void ApplyTestEnvironment();
// Sets the test log for tests that run the shell's code in their own process (shell opens are
// logged there); an empty path ends it. Message boxes are left to the caller's own service.
void SetTestLogPath(const std::wstring& path);
// Appends "<kind>\t<text>" to the test log; nothing when no log is set.
void WriteTestLog(const wchar_t* kind, const std::wstring& text);
// True when a test log is set.
bool TestLogActive();
// Opens a folder or address with the shell's "open" verb, shown normally (logged instead
// under a test log). False when the shell refused.
bool ShellOpen(HWND owner, const wchar_t* target);
