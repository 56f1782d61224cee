// Start-up speed: starts Banrei.exe (beside this program's folder, in ..\bin) with an empty
// data folder several times and measures the time from CreateProcess until the board window's
// own first paint (noted in the program's test log), then closes it. Each run has a fresh data
// folder and log, removed afterwards. Prints each run, the first start, the median and the best.
// Also measures the program's own working set once start-up has settled: its working set less
// that of a minimal Win32 window (this program started with "minimal"), the time that window
// takes to show (what any program's start costs here), and the size of the executable.
//   bench_app_startup.exe [runs]
#include <windows.h>
#include <psapi.h>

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

// The working set of a started process once it is idle and has had a second to settle, in
// bytes (0 when it cannot be read), with its peak.
size_t SettledWorkingSet(HANDLE process, size_t* peak) {
    WaitForInputIdle(process, 10000);
    Sleep(1000);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!K32GetProcessMemoryInfo(process, &counters, sizeof(counters))) return 0;
    *peak = counters.PeakWorkingSetSize;
    return counters.WorkingSetSize;
}

LRESULT CALLBACK MinimalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The baseline: a visible top-level window of the program's default size and nothing else.
int RunMinimalWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MinimalProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BanreiBenchMinimal";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    if (!CreateWindowW(L"BanreiBenchMinimal", L"minimal", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 768, nullptr,
                       nullptr, wc.hInstance, nullptr))
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

void CloseProcess(PROCESS_INFORMATION& pi) {
    EnumWindows(CloseWindowsOf, static_cast<LPARAM>(pi.dwProcessId));
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

BOOL CALLBACK FindVisibleWindowOf(HWND window, LPARAM found) {
    auto* pid = reinterpret_cast<DWORD*>(found);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != *pid || !IsWindowVisible(window)) return TRUE;
    *pid = 0;
    return FALSE;
}

// Starts the minimal window: its settled working set, and in *ms the time until its window
// shows (-1 when it did not).
size_t MinimalWorkingSet(double* ms) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" minimal";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    *ms = -1;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0;
    for (int i = 0; i < 20000; ++i) {
        DWORD pid = pi.dwProcessId;
        EnumWindows(FindVisibleWindowOf, reinterpret_cast<LPARAM>(&pid));
        if (pid == 0) {
            QueryPerformanceCounter(&now);
            *ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
            break;
        }
        Sleep(1);
    }
    size_t peak = 0;
    const size_t bytes = SettledWorkingSet(pi.hProcess, &peak);
    CloseProcess(pi);
    return bytes;
}

// One start in a fresh data folder; milliseconds to the board's first paint (-1 on failure)
// and the program's own figure; the settled working set when asked for.
double MeasureOnce(const std::wstring& program, long* inProcess, size_t* workingSet = nullptr, size_t* peak = nullptr) {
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
    if (workingSet && elapsed >= 0) *workingSet = SettledWorkingSet(pi.hProcess, peak);
    CloseProcess(pi);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "minimal") return RunMinimalWindow();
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

    // The working sets (under an emulator they move with its translated code): the median of
    // three, the program's and the minimal window's taken in turn.
    std::vector<double> own, minimal, peaks, minimalStart;
    for (int i = 0; i < 3; ++i) {
        long inProcess = -1;
        size_t bytes = 0, peak = 0;
        MeasureOnce(program, &inProcess, &bytes, &peak);
        own.push_back(bytes / 1048576.0);
        peaks.push_back(peak / 1048576.0);
        double ms = -1;
        minimal.push_back(MinimalWorkingSet(&ms) / 1048576.0);
        minimalStart.push_back(ms);
    }
    for (auto* v : {&own, &minimal, &peaks, &minimalStart}) std::sort(v->begin(), v->end());
    std::printf("for comparison, a minimal Win32 window shows %.1f ms after its process is created (median of 3)\n",
                minimalStart[1]);
    std::printf("working set after start-up, empty data folder (median of 3): %.1f MB (peak %.1f MB), a minimal "
                "window's %.1f MB, own %.1f MB\n",
                own[1], peaks[1], minimal[1], own[1] - minimal[1]);
    // The file's size and what of it is loaded: the image and its resources. The optional
    // header's layout differs between 32- and 64-bit images.
    const std::string file = ReadAll(program);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    if (file.size() > sizeof(IMAGE_DOS_HEADER) && dos->e_lfanew > 0 &&
        file.size() >= static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64)) {
        const char* header = file.data() + dos->e_lfanew;
        DWORD image = 0, resources = 0;
        if (reinterpret_cast<const IMAGE_NT_HEADERS32*>(header)->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
            const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(header);
            image = nt->OptionalHeader.SizeOfImage;
            resources = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].Size;
        } else {
            const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(header);
            image = nt->OptionalHeader.SizeOfImage;
            resources = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].Size;
        }
        std::printf("executable: %.2f MB, loaded image %.2f MB, of which resources %.2f MB\n", file.size() / 1048576.0,
                    image / 1048576.0, resources / 1048576.0);
    }
    return 0;
}
