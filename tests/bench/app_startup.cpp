// Start-up speed: starts Banrei.exe (beside this program's folder, in ..\bin) with an empty
// data folder several times and measures the time from CreateProcess until the main window's
// first paint (noted in the program's test log), then closes it. Prints each run, the median
// and the best.
//   bench_app_startup.exe [runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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

// One start; milliseconds to the first paint (-1 on failure) and the program's own figure.
double MeasureOnce(const std::wstring& program, const std::wstring& scratch, int run, long* inProcess) {
    std::wstring data = scratch + L"run" + std::to_wstring(run) + L"\\";
    CreateDirectoryW(data.c_str(), nullptr);
    std::wstring log = data + L"log.txt";
    SetEnvironmentVariableW(L"BANREI_TEST_APPDATA", data.c_str());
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
        if (text.find("paint\t") != std::string::npos) {
            QueryPerformanceCounter(&now);
            elapsed = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
            break;
        }
        Sleep(1);
    }
    size_t at = text.find("paint\t");
    *inProcess = at == std::string::npos ? -1 : std::atol(text.c_str() + at + 6);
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
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring scratch = std::wstring(temp) + L"banrei-bench-startup-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(scratch.c_str(), nullptr);
    std::vector<double> figures;
    for (int run = 0; run < runs; ++run) {
        long inProcess = -1;
        double ms = MeasureOnce(program, scratch, run, &inProcess);
        std::printf("run %2d: %7.1f ms to first paint (%ld ms after process creation)\n", run + 1, ms, inProcess);
        if (ms >= 0) figures.push_back(ms);
    }
    if (figures.empty()) return 1;
    std::sort(figures.begin(), figures.end());
    std::printf("start-up to first paint, empty data folder, %zu runs: median %.1f ms, best %.1f ms, worst %.1f ms\n",
                figures.size(), figures[figures.size() / 2], figures.front(), figures.back());
    return 0;
}
