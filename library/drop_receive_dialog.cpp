// Dialog 287 "棋譜ファイル受取": a modeless window, shown while the main window is hidden, that
// takes record files (or a file's contents) dropped on it and imports them into the main board.
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "library/record_import.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/files/file_drop_target.h"

namespace {

constexpr int StringDropHere = 18907, StringDropRefused = 18908;

HWND DropWindow = nullptr;
CFileDropTarget* DropTarget = nullptr;
bool DropRegistered = false;
CIgoBoard* DropBoard = nullptr;

void CloseDropDialog() {
    if (!DropWindow) return;
    HWND window = DropWindow;
    // Cleared first, so a further close request while the window goes down returns at once.
    DropWindow = nullptr;
    // The registration must be revoked while the control still exists; that drops OLE's reference,
    // and Release then drops the one DropTarget holds.
    if (DropRegistered) RevokeDragDrop(GetDlgItem(window, IDC_DROP_AREA));
    DropRegistered = false;
    if (DropTarget) DropTarget->Release();
    DropTarget = nullptr;
    if (MainWindow) ShowWindow(MainWindow, SW_SHOW);
    DestroyWindow(window);
}

// A dropped text is read as a paste: it goes through the clipboard, which the correspondence
// watch leaves alone meanwhile, and is taken off again afterwards.
void ImportDroppedText(CIgoBoard& board, const std::wstring& text) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return;
    if (void* data = GlobalLock(memory)) {
        memcpy(data, text.c_str(), bytes);
        GlobalUnlock(memory);
    }
    if (!OpenClipboard(MainWindow)) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the memory; it is freed here only on failure.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    CloseClipboard();
    // The former value is put back at the end, so an import already under way keeps its mark.
    const bool wasBusy = ClipboardImportBusy;
    ClipboardImportBusy = true;
    ImportKifuFiles(board, nullptr, MainWindow, nullptr);
    if (OpenClipboard(MainWindow)) {
        EmptyClipboard();
        CloseClipboard();
    }
    ClipboardImportBusy = wasBusy;
}

void OnFilesDropped(const wchar_t* const* items, int count) {
    CIgoBoard* board = DropBoard;
    std::vector<std::wstring> list;
    // A count of 0 means that items[0] holds a text and not a file name, so the loop runs at least
    // once. The strings are copied before CloseDropDialog releases the drop target whose call this
    // is.
    for (int i = 0; i < (count > 0 ? count : 1); ++i) list.emplace_back(items[i] ? items[i] : L"");
    CloseDropDialog();
    if (!board) return;
    if (count > 0)
        ImportKifuFiles(*board, nullptr, MainWindow, &list);
    else
        ImportDroppedText(*board, list[0]);
}

INT_PTR CALLBACK DropDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        // The reference from new belongs to DropTarget until CloseDropDialog. This runs inside
        // CreateDialogParamW, before DropWindow is set.
        DropTarget = new CFileDropTarget(nullptr, OnFilesDropped);
        DropRegistered = RegisterDragDrop(GetDlgItem(dialog, IDC_DROP_AREA), DropTarget) == S_OK;
        SetDlgItemTextW(dialog, IDC_DROP_AREA, LoadStringObject(DropRegistered ? StringDropHere : StringDropRefused).c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) CloseDropDialog();
        return TRUE;
    case WM_CLOSE: CloseDropDialog(); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool ClipboardImportBusy = false;

void ShowDropReceiveDialog(CIgoBoard& board) {
    // Set before the test, so a call with the dialog already open sends the next drop to the new
    // board.
    DropBoard = &board;
    if (DropWindow) {
        SetForegroundWindow(DropWindow);
        return;
    }
    DropWindow = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(IDD_DROP_RECEIVE), nullptr, DropDialogProc, 0);
    // Without a dialog the main window stays visible, as nothing would bring it back.
    if (!DropWindow) return;
    ShowWindow(DropWindow, SW_SHOW);
    if (MainWindow) ShowWindow(MainWindow, SW_HIDE);
}

HWND DropReceiveWindow() { return DropWindow; }

// The caller gets a reference of its own and must release it; null while the dialog is closed.
IDropTarget* DropReceiveTarget() {
    if (!DropTarget) return nullptr;
    DropTarget->AddRef();
    return DropTarget;
}
