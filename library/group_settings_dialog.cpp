/*
 * Edits the name, types and external folder of one group, either new or existing. The dialog works
 * on a GroupEdit holding a copy of the record, so Cancel leaves the registry untouched. Clicks on
 * the type boxes update the copy's typeFlags at once, while name and folder are read from their
 * fields on OK. OK then adds the copy as a new group or stores it into the existing one, and
 * result carries the slot back to the caller. Changing or removing an external folder also empties
 * the group.
 */
#include "library/group_settings_dialog.h"

#include <commdlg.h>
#include <windowsx.h>

#include <string>

#include "core/common/app_globals.h"
#include "core/common/common_dialogs.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"

namespace {

constexpr int DialogId = 153;
constexpr int NumberText = 1043, NameEdit = 1044, FolderEdit = 1045, FolderLabel = 1179, BrowseButton = 1003;
constexpr int MailBox = 1084, MailFinishedBox = 1085, PlayBox = 1086, ViewingBox = 1087, PlayFinishedBox = 1088,
              ProblemsBox = 1089, ExternalBox = 1090;
constexpr int UserGroupSlots = 100;
constexpr int NameChars = 128;
constexpr int StringCaption = 18303, StringNoRoom = 18304, StringNeedFolder = 18305, StringBrowseTitle = 18306,
              StringBrowseFilter = 18307, StringBrowseName = 18308;

struct TypeBox {
    int id;
    uint32_t flag;
};
constexpr TypeBox TypeBoxes[] = {{MailBox, GroupMail}, {MailFinishedBox, GroupMailFinished}, {PlayBox, GroupPlay},
                                 {PlayFinishedBox, GroupPlayFinished}, {ProblemsBox, GroupProblems},
                                 {ViewingBox, GroupViewing}, {ExternalBox, GroupExternal}};
// The boxes that are disabled while external records are chosen. ViewingBox is left out, because
// the external type builds on the viewing type.
constexpr int ModeBoxes[] = {MailBox, MailFinishedBox, PlayBox, PlayFinishedBox, ProblemsBox};

// What one dialog works on: a copy of the group, and where it goes on OK.
struct GroupEdit {
    LibraryTables* library;
    CIgoBoard* board;
    int slot;            // -1 a new group
    GroupRecord work;
    // Stays -1 until OK has stored the group, so a cancelled dialog returns -1. It is also -1 when
    // AddGroup finds no room.
    int result = -1;
};

std::wstring ItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // The extra character is for the terminator that GetWindowTextW writes; the resize then cuts
    // it off. For "abc" the buffer has 4 characters and the result 3. An empty field gives an
    // empty string.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

void EnableFolder(HWND dialog, bool on) {
    for (int id : {FolderLabel, FolderEdit, BrowseButton}) Enable(dialog, id, on);
}

void ShowType(HWND dialog, uint32_t type) {
    for (const TypeBox& box : TypeBoxes) CheckDlgButton(dialog, box.id, (type & box.flag) ? BST_CHECKED : BST_UNCHECKED);
}

// The first free slot a new group would take, or -1 when there is none.
int NextFreeSlot(GroupRegistry& registry) {
    // Searches in the same order as GroupRegistry::AddGroup, so the number shown for a new group
    // is the one it will get. A change to one search needs the same change in the other.
    for (int slot = 0; slot < registry.slotCount; ++slot)
        if (!registry.slots[slot]) return slot;
    return registry.slotCount < UserGroupSlots ? registry.slotCount : -1;
}

void InitDialog(HWND dialog, GroupEdit& edit) {
    if (edit.board && GetParent(dialog) == edit.board->hostWindow) edit.board->activeDialog = dialog;
    SendDlgItemMessageW(dialog, NameEdit, EM_LIMITTEXT, NameChars, 0);
    // Numbers are shown one higher than the slot: with slots 0 to 6 used, a new group shows 8.
    const int number = edit.slot < 0 ? NextFreeSlot(edit.library->registry) + 1 : edit.work.number + 1;
    SetDlgItemInt(dialog, NumberText, static_cast<UINT>(number), FALSE);
    const uint32_t type = edit.work.typeFlags;
    ShowType(dialog, type);
    if (edit.slot >= 0) SetDlgItemTextW(dialog, NameEdit, edit.work.name.c_str());
    // A new group starts with this box disabled; ticking ViewingBox can enable it later.
    Enable(dialog, ExternalBox, edit.slot >= 0 && (type & GroupViewing));
    const bool external = edit.slot >= 0 && (type & GroupExternal);
    EnableFolder(dialog, external);
    if (external) SetDlgItemTextW(dialog, FolderEdit, edit.work.folder ? edit.work.folder->c_str() : L"");
    if (external)
        for (int id : ModeBoxes) Enable(dialog, id, false);
}

// One click on a type box: the working type follows, with the boxes that exclude each other.
void OnTypeBox(HWND dialog, GroupEdit& edit, int id) {
    uint32_t& type = edit.work.typeFlags;
    const bool on = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    for (const TypeBox& box : TypeBoxes)
        if (box.id == id) type = on ? (type | box.flag) : (type & ~box.flag);
    // Acts only when the clicked box was ticked, so unticking a box does not tick or clear its
    // counterpart. Flag and box are changed together to keep the display equal to the working
    // type.
    const auto clear = [&](int other, uint32_t flag) {
        if (!on) return;
        type &= ~flag;
        CheckDlgButton(dialog, other, BST_UNCHECKED);
    };
    if (id == MailBox) clear(MailFinishedBox, GroupMailFinished);
    if (id == MailFinishedBox) clear(MailBox, GroupMail);
    if (id == PlayBox) clear(PlayFinishedBox, GroupPlayFinished);
    if (id == PlayFinishedBox) clear(PlayBox, GroupPlay);
    if (id == ViewingBox) {
        // External records need the viewing type, so removing viewing removes them as well.
        if (!on) type &= ~GroupExternal;
        CheckDlgButton(dialog, ExternalBox, (type & GroupExternal) ? BST_CHECKED : BST_UNCHECKED);
        // Enabled only when viewing is the sole type: viewing together with mail leaves the box
        // disabled.
        Enable(dialog, ExternalBox, on && type == GroupViewing);
        EnableFolder(dialog, false);
        return;
    }
    if (id == ExternalBox) {
        // The folder fields and the mode boxes are opposites: ticking external enables the first
        // and disables the second.
        EnableFolder(dialog, on);
        for (int box : ModeBoxes) Enable(dialog, box, !on);
        return;
    }
    // A mode type and external records do not go together.
    type &= ~GroupExternal;
    CheckDlgButton(dialog, ExternalBox, BST_UNCHECKED);
    Enable(dialog, ExternalBox, false);
    EnableFolder(dialog, false);
}

// Picks a folder by way of a save dialog: a file name is filled in beforehand, and only the part
// before the last backslash is kept. "D:\sgf\pick.sgf" becomes "D:\sgf".
void BrowseFolder(HWND dialog) {
    const std::wstring title = LoadStringObject(StringBrowseTitle);
    // The filter is a list of strings separated by null characters and ended by an empty one. The
    // nulls are added as single characters, because a C string literal appended here would end at
    // its first null.
    std::wstring filter = LoadStringObject(StringBrowseFilter) + L'\0' + L"*.sgf" + L'\0' + L'\0';
    wchar_t path[MAX_PATH] = {};
    // The array is zeroed and the copy stops one short of its size, so the path stays terminated
    // even for a long default name.
    wcsncpy(path, LoadStringObject(StringBrowseName).c_str(), MAX_PATH - 1);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title.c_str();
    // OFN_NOCHANGEDIR keeps the process's current directory as it was, whatever folder the user
    // visits.
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!ShowSaveFileDialog(ofn)) return;
    std::wstring folder = path;
    const size_t cut = folder.find_last_of(L'\\');
    if (cut != std::wstring::npos) folder.resize(cut);
    else if (folder.size() >= 2 && folder[1] == L':') folder.resize(2);
    SetDlgItemTextW(dialog, FolderEdit, folder.c_str());
}

// Stores the edit into the existing group: a changed folder (or none any more) empties the
// group first, since its games were copies of the old folder's records.
void StoreExisting(HWND dialog, GroupEdit& edit, const std::wstring& name) {
    // Fetched for update, which raises the change counter, so the next Save writes the list even
    // if no field differs.
    GroupRecord* group = edit.library->registry.GetGroup(edit.slot, true);
    if (!group) return;
    group->typeFlags = edit.work.typeFlags;
    if (name != group->name) {
        group->name = name;
        group->nameLength = static_cast<uint16_t>(name.size());
    }
    if (edit.work.typeFlags & GroupExternal) {
        const std::wstring folder = ItemText(dialog, FolderEdit);
        if (!group->folder || *group->folder != folder) {
            // Emptied before the new folder is stored. A group that had no folder until now skips
            // this step.
            if (group->folder) edit.library->EmptyGroup(*edit.board, edit.slot);
            group->folder = folder;
        }
    } else if (group->folder) {
        // The group is no longer external but still has a folder, so its games go first and then
        // the folder, which marks it as an ordinary group.
        edit.library->EmptyGroup(*edit.board, edit.slot);
        group->folder.reset();
    }
}

bool OnOk(HWND dialog, GroupEdit& edit) {
    const bool external = (edit.work.typeFlags & GroupExternal) != 0;
    if (external && ItemText(dialog, FolderEdit).empty()) {
        SetDlgItemTextW(dialog, FolderEdit, LoadStringObject(StringNeedFolder).c_str());
        return false;
    }
    const std::wstring name = ItemText(dialog, NameEdit);
    // Returning false keeps the dialog open, so a group cannot be stored without a name.
    if (name.empty()) return false;
    if (edit.slot < 0) {
        edit.work.name = name;
        edit.work.nameLength = static_cast<uint16_t>(name.size());
        edit.work.numberOfGames = 0;
        if (external) edit.work.folder = ItemText(dialog, FolderEdit);
        // AddGroup moves the strings out of the working copy, so nothing may read them from it
        // after this call.
        edit.result = edit.library->registry.AddGroup(edit.library->folder(), edit.work);
    } else {
        StoreExisting(dialog, edit, name);
        edit.result = edit.slot;
    }
    // Needed for an edited group, whose flags were written directly into the record; AddGroup has
    // already done this for a new one.
    edit.library->registry.UpdateTypeFlags();
    return true;
}

INT_PTR CALLBACK GroupSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, which the command branch checks before
    // using it.
    auto* edit = reinterpret_cast<GroupEdit*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitDialog(dialog, *reinterpret_cast<GroupEdit*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (!edit) return FALSE;
        switch (LOWORD(wParam)) {
        case MailBox: case MailFinishedBox: case PlayBox: case PlayFinishedBox: case ProblemsBox:
        case ViewingBox: case ExternalBox:
            OnTypeBox(dialog, *edit, LOWORD(wParam));
            return TRUE;
        case BrowseButton:
            BrowseFolder(dialog);
            return TRUE;
        case IDOK:
            if (!OnOk(dialog, *edit)) {
                // Leaves without EndDialog, so the user can correct the input and press OK again.
                MessageBeep(MB_ICONEXCLAMATION);
                return TRUE;
            }
            // A successful OK closes the dialog in the same way as Cancel; the caller tells them
            // apart by result, not by the value given to EndDialog.
            [[fallthrough]];
        case IDCANCEL:
            if (edit->board && edit->board->activeDialog == dialog) edit->board->activeDialog = nullptr;
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

int ShowGroupSettingsDialog(LibraryTables& library, CIgoBoard& board, int editSlot, HWND parent) {
    // Checked before the dialog opens, so the user does not fill in a group that has no slot to go
    // to.
    if (editSlot < 0 && library.registry.CountGroups() >= UserGroupSlots) {
        ShowMessage(LoadStringObject(StringCaption).c_str(), L"%s", LoadStringObject(StringNoRoom).c_str());
        return -1;
    }
    GroupEdit edit{&library, &board, editSlot, {}};
    if (editSlot >= 0) {
        const GroupRecord* group = library.registry.GetGroup(editSlot, false);
        if (!group) return -1;
        // Copied from a lookup without forUpdate, so merely opening the dialog does not mark the
        // list as changed.
        edit.work = *group;
    } else {
        edit.work.numberOfGames = 0;
    }
    // The call returns only after the dialog has closed, so the local edit outlives every use of
    // the pointer passed here.
    DialogBoxParamW(ResourceInstance, MAKEINTRESOURCEW(DialogId), parent, GroupSettingsProc,
                    reinterpret_cast<LPARAM>(&edit));
    return edit.result;
}
