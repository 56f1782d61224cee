// Start-up speed: starts Banrei.exe (beside this program's folder, in ..\bin) with an empty
// data folder several times and measures the time from CreateProcess until the board window's
// own first paint (noted in the program's test log), then closes it. Each run has a fresh data
// folder and log, removed afterwards. Prints each run, the first start, the median and the best.
//   bench_app_startup.exe [runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

constexpr char Mark[] = "board-paint\t";

std::wstring Folder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    return p.substr(0, p.find_last_of(L'\\') + 1);
}

std::string ReadAll(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    char buffer[4096];
    DWORD got = 0;
    std::string out;
    while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got) out.append(buffer, got);
    CloseHandle(f);
    return out;
}

BOOL CALLBACK CloseWindowsOf(HWND window, LPARAM pid) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(pid) && IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// One start in a fresh data folder; milliseconds to the board's first paint (-1 on failure)
// and the program's own figure.
double MeasureOnce(const std::wstring& program, long* inProcess) {
    TempFolder data;  // removed with the log and whatever the program wrote
    std::wstring log = data.file(L"log.txt");
    SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", data.path().c_str());
    SetEnvironmentVariableW(L"BANREI_TEST_LOG", log.c_str());
    SetEnvironmentVariableW(L"BANREI_TEST_INSTANCE_SUFFIX", L"-bench");
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    double elapsed = -1;
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text = ReadAll(log);
        if (text.find(Mark) != std::string::npos) {
            QueryPerformanceCounter(&now);
            elapsed = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
            break;
        }
        Sleep(1);
    }
    size_t at = text.find(Mark);
    *inProcess = at == std::string::npos ? -1 : std::atol(text.c_str() + at + sizeof(Mark) - 1);
    EnumWindows(CloseWindowsOf, static_cast<LPARAM>(pi.dwProcessId));
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::wstring program = Folder() + L"..\\bin\\Banrei.exe";
    std::vector<double> figures;
    for (int run = 0; run < runs; ++run) {
        long inProcess = -1;
        double ms = MeasureOnce(program, &inProcess);
        std::printf("run %2d: %7.1f ms to the board's first paint (%ld ms after process creation)\n", run + 1, ms,
                    inProcess);
        if (ms >= 0) figures.push_back(ms);
    }
    if (figures.empty()) return 1;
    const double first = figures.front();
    std::sort(figures.begin(), figures.end());
    std::printf("start-up to the board's first paint, empty data folder, %zu runs: first %.1f ms, median %.1f ms, "
                "best %.1f ms, worst %.1f ms\n",
                figures.size(), first, figures[figures.size() / 2], figures.front(), figures.back());
    return 0;
}
