#include "core/common/common_dialogs.h"

namespace {

// The library's entry of that name; null when it cannot be had. The library stays loaded.
FARPROC DialogEntry(const char* name) {
    static HMODULE library = LoadLibraryW(L"comdlg32.dll");
    return library ? GetProcAddress(library, name) : nullptr;
}

template <typename Record>
bool Call(const char* name, Record& dialog) {
    using Entry = BOOL(WINAPI*)(Record*);
    const auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(DialogEntry(name)));
    return entry && entry(&dialog) != FALSE;
}

}  // namespace

bool ShowOpenFileDialog(OPENFILENAMEW& dialog) { return Call("GetOpenFileNameW", dialog); }
bool ShowSaveFileDialog(OPENFILENAMEW& dialog) { return Call("GetSaveFileNameW", dialog); }
bool ShowPrintDialog(PRINTDLGW& dialog) { return Call("PrintDlgW", dialog); }
bool ShowFontDialog(CHOOSEFONTW& dialog) { return Call("ChooseFontW", dialog); }
