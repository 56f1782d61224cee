// Started by the test command before the first test and ended with the run's wineserver: opens
// the Wine desktop and loads the fonts the program asks for, so that no test pays for that, and
// holds the desktop for the whole run. Started by a test, the desktop process would inherit that
// test's output pipe and keep CTest waiting on it until the end of the run.
//   desktop_keeper.exe READY-FILE   (the file is made once the desktop and fonts are ready)
#include <windows.h>

#include <initializer_list>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR readyFile, int) {
    GetDesktopWindow();
    HDC screen = GetDC(nullptr);
    for (const wchar_t* face : {L"ＭＳ Ｐゴシック", L"ＭＳ ゴシック", L"ＭＳ 明朝", L"MS Shell Dlg", L"Tahoma"}) {
        HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
        HGDIOBJ old = SelectObject(screen, font);
        SIZE size;
        GetTextExtentPoint32W(screen, L"囲碁 Go", 5, &size);
        SelectObject(screen, old);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, screen);
    HANDLE ready = CreateFileW(readyFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    Sleep(INFINITE);
    return 0;
}
