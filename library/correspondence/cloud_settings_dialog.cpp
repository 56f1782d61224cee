/*
 * Runs a modal dialog that edits one game's shared-folder binding through a CloudEdit on the
 * caller's stack, which the dialog procedure finds again through DWLP_USER. Choosing a file
 * registers it at once but only puts its id in working; the entry's cloudFileId changes on OK or
 * Stop. A registration that is then given up has to be undone by ReleaseWorking before the dialog
 * ends. OK, Cancel and Stop leave through End, which saves the registry and sets the result the
 * caller receives.
 */
#include "library/correspondence/cloud_settings_dialog.h"

#include <commdlg.h>
#include <shlobj.h>

#include "core/common/app_globals.h"
#include "core/common/common_dialogs.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/formats/file_names.h"
#include "core/storage/library_records.h"
#include "library/correspondence/cloud_exchange.h"
#include "library/correspondence/cloud_registry.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"

namespace {

constexpr int DialogId = 290, HelpState = 40010;
constexpr int IDS_CLOUD_FILE_IN_USE = 14041;
constexpr int FolderEdit = 1036, NameEdit = 1014, NewFileButton = 1003, ExistingFileButton = 1004, MailTooBox = 1079,
              StopButton = 1179, HelpButton = 1002;

// Borrowed pointers and dialog state; valid for the whole dialog because the modal call does not
// return before it closes.
struct CloudEdit {
    GameEntry* copy;
    LibraryTables* library;
    CIgoBoard* board;
    std::wstring safeName;  // the game's file name without its extension
    // The file id on show, which OK stores; 0 means no file is chosen.
    int32_t working = 0;
    // Stays false until End sets it, so a dialog that could not be opened counts as cancelled.
    bool result = false;
};

// Where the file dialogs start: the folder of the current file, else the folder that holds
// the user's documents folder.
std::wstring StartFolder(CloudRegistry& cloud, int32_t current) {
    if (const auto path = current ? cloud.FilePath(current, true) : std::nullopt)
        return path->substr(0, path->find_last_of(L'\\'));
    wchar_t documents[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents))) return L"";
    std::wstring folder = documents;
    // "D:\Data\Documents" gives "D:\Data".
    const size_t cut = folder.find_last_of(L'\\');
    return cut == std::wstring::npos ? folder : folder.substr(0, cut);
}

// An existing file (open dialog) or a new one (save dialog) registered in the shared folder's
// registry; 0 when cancelled.
int32_t ChooseCloudFile(HWND owner, CloudEdit& edit, bool newFile) {
    CloudRegistry& cloud = CloudOf(*edit.library);
    const std::wstring start = StartFolder(cloud, newFile ? 0 : edit.working);
    wchar_t file[MAX_PATH] = L"";
    wchar_t title[MAX_PATH] = L"";
    if (newFile) lstrcpynW(file, (edit.safeName + L".nextmove").c_str(), MAX_PATH);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    // Label and pattern pairs separated by nulls; the literal's own terminator supplies the second
    // null that ends the list.
    dialog.lpstrFilter = newFile ? L"Mail files {*.nextmove}\0*.nextmove\0All files\0*.*\0"
                                 : L"次の手ファイル {*.nextmove}\0*.nextmove\0All files\0*.*\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = MAX_PATH;
    dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    dialog.lpstrDefExt = newFile ? L"nextmove" : nullptr;
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | (newFile ? 0 : OFN_EXPLORER);
    if (!(newFile ? ShowSaveFileDialog(dialog) : ShowOpenFileDialog(dialog))) return 0;
    // A new file takes the game's name, which the game's file follows from then on; a file
    // that already exists keeps the name it has.
    std::wstring path = file;
    const std::wstring wanted = edit.safeName + L".nextmove";
    if (newFile && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
        lstrcmpiW(title, wanted.c_str()) != 0) {
        // The + 1 keeps the backslash: "D:\Go\x.nextmove" becomes "D:\Go\" plus the wanted name.
        path = path.substr(0, path.find_last_of(L'\\') + 1) + wanted;
        ShowMessage(L"クラウド設定", L"新しいファイルは対局名に合わせて「%s」とします。", wanted.c_str());
    }
    return cloud.NewFileId(path);
}

void ShowFile(HWND dialog, CloudEdit& edit) {
    CloudRegistry& cloud = CloudOf(*edit.library);
    const CloudFileRecord* record = cloud.Record(edit.working);
    // The upper 16 bits of a file id are the folder id: 0x00030004 lies in folder 3.
    const std::wstring* folder = record ? cloud.FolderPath(edit.working >> 16) : nullptr;
    SetDlgItemTextW(dialog, FolderEdit, folder ? folder->c_str() : L"");
    SetDlgItemTextW(dialog, NameEdit, record && record->fileName ? record->fileName->c_str() : L"");
    // With no file chosen OK is disabled, so an existing binding is ended through the Stop button
    // instead.
    EnableWindow(GetDlgItem(dialog, IDOK), edit.working != 0);
}

// A binding made in this dialog and then given up again is released; a record another game
// uses is never this dialog's to release.
void ReleaseWorking(CloudEdit& edit) {
    // The copy's own id is spared because Cancel leaves the copy pointing at it. With 65537 bound
    // and 65538 chosen, giving up releases 65538 and keeps 65537.
    if (edit.working != 0 && edit.working != edit.copy->cloudFileId &&
        !GameBoundTo(*edit.library, edit.working, edit.copy->id))
        CloudOf(*edit.library).Release(edit.working);
}

// True when chosen may be bound to this game; a file another game uses is refused, with a
// message naming that game.
bool MayBind(HWND dialog, CloudEdit& edit, int32_t chosen) {
    // Choosing the file this game already has skips the search and is accepted.
    const GameEntry* other = chosen != edit.copy->cloudFileId ? GameBoundTo(*edit.library, chosen, edit.copy->id) : nullptr;
    if (!other) return true;
    wchar_t caption[64] = L"";
    GetWindowTextW(dialog, caption, 64);
    ShowMessage(caption, LoadStringObject(IDS_CLOUD_FILE_IN_USE).c_str(), other->name.c_str());
    return false;
}

void End(HWND dialog, CloudEdit& edit, bool result) {
    edit.result = result;
    if (edit.board && edit.board->activeDialog == dialog) edit.board->activeDialog = nullptr;
    // Needed after Cancel too, since files registered or released while the dialog was open have
    // already changed the registry.
    SaveCloud(*edit.library);
    EndDialog(dialog, result ? IDOK : IDCANCEL);
}

INT_PTR CALLBACK CloudDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT; the test for edit
    // below turns those away.
    auto* edit = reinterpret_cast<CloudEdit*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        edit = reinterpret_cast<CloudEdit*>(lParam);
        // The board tracks this dialog only when its host window is the direct parent; End clears
        // the field under a matching check.
        if (edit->board && GetParent(dialog) == edit->board->hostWindow) edit->board->activeDialog = dialog;
        // LR_SHARED leaves the icon to the system, so it must not be destroyed here.
        if (HICON icon = static_cast<HICON>(LoadImageW(ProgramInstance, MAKEINTRESOURCEW(283), IMAGE_ICON, 16, 16, LR_SHARED)))
            SendDlgItemMessageW(dialog, HelpButton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        CheckDlgButton(dialog, MailTooBox, (edit->copy->cloudFlags & CloudMailToo) ? BST_CHECKED : BST_UNCHECKED);
        ShowFile(dialog, *edit);
        return TRUE;
    }
    if (message != WM_COMMAND || !edit) return FALSE;
    switch (LOWORD(wParam)) {
    case NewFileButton:
    case ExistingFileButton: {
        const int32_t chosen = ChooseCloudFile(dialog, *edit, LOWORD(wParam) == NewFileButton);
        // A refusal leaves working and the shown names as they were.
        if (chosen != 0 && !MayBind(dialog, *edit, chosen)) return TRUE;
        // Getting the same id back must not release the record that is about to stay in use.
        if (chosen != edit->working) ReleaseWorking(*edit);
        edit->working = chosen;
        ShowFile(dialog, *edit);
        return TRUE;
    }
    case MailTooBox:
        if (IsDlgButtonChecked(dialog, MailTooBox))
            edit->copy->cloudFlags = static_cast<uint8_t>(edit->copy->cloudFlags | CloudMailToo);
        else
            edit->copy->cloudFlags = static_cast<uint8_t>(edit->copy->cloudFlags & ~CloudMailToo);
        return TRUE;
    case IDOK:
        edit->copy->cloudFileId = edit->working;
        End(dialog, *edit, true);
        return TRUE;
    // Escape and the close box arrive here as well.
    case IDCANCEL:
        ReleaseWorking(*edit);
        End(dialog, *edit, false);
        return TRUE;
    case StopButton:
        // Must come before cloudFileId is cleared: ReleaseWorking compares against it, and with 0
        // there the game's existing record would look like one made in this dialog.
        ReleaseWorking(*edit);
        edit->copy->cloudFileId = 0;
        End(dialog, *edit, true);
        return TRUE;
    case HelpButton:
        ShowContextHelp();
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool ShowCloudSettingsDialog(GameEntry& copy, LibraryTables& library, CIgoBoard* board, HWND owner,
                             const std::wstring& gameName) {
    CloudEdit edit{&copy, &library, board, L""};
    // Leaves room for ".nextmove" and the terminating null: 250 + 9 + 1 = 260.
    SanitizeFileName(gameName, edit.safeName, MAX_PATH - 10);
    // An id whose record no longer exists starts the dialog with no file.
    edit.working = CloudOf(library).Record(copy.cloudFileId) ? copy.cloudFileId : 0;
    RunHelpedDialog(board ? board->isMainBoard != 0 : true, ResourceInstance, DialogId, owner, CloudDialogProc,
                    reinterpret_cast<LPARAM>(&edit));
    return edit.result;
}
