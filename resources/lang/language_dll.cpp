// A language resource library: the translated string table, menus and dialogs under the
// program's resource ids, and the export that names the module holding them.
#include <windows.h>

static HINSTANCE Module;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) Module = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) HINSTANCE DllGetInstanceHandle() { return Module; }
