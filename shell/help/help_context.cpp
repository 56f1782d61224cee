/*
 * Tracks which dialog and state the user is in and turns a help request into a page. A push saves
 * the stack's current state in a new entry and the pop puts it back, so state and subCode describe
 * the innermost context. A request first makes sure the viewer exists, then passes it the state,
 * dialogId and subCode of the stack that belongs to HelpOwnerBoard. SetHelpBoard must have named a
 * board before that; without one the functions that hand out a viewer return null.
 */
#include "shell/help/help_context.h"

#include <iterator>

#include "core/common/message_box.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_viewer.h"

HelpContextStack MainHelpContext, OtherHelpContext;
CIgoBoard* HelpOwnerBoard = nullptr;
CHelpViewer* HelpViewer = nullptr;
bool HelpVisible = false;
bool HelpResumePending = false;
DWORD LastHelpKeyTick = 0;

namespace {

// The entries array has five slots and slot 0 stays the sentinel, so depth can go no higher than
// 4.
constexpr int MaxDepth = 4;
std::wstring FilesFolder;
constexpr DWORD HelpKeyPause = 100;

HelpContextStack& StackOf(bool isMainBoard) { return isMainBoard ? MainHelpContext : OtherHelpContext; }
HelpContextStack& OwnerStack() { return StackOf(HelpOwnerBoard->isMainBoard != 0); }

struct TopicCommand {
    int command;
    int32_t state, dialogId;
};
// A -1 leaves that part out of the search: 32950 asks for the chapter keyed 40000, 32957 for a
// record keyed 12345 under any chapter, and 32958, with -1 twice, for the first record.
constexpr TopicCommand TopicCommands[] = {
    {32959, 20, -1},    {32958, -1, -1},    {32950, 40000, -1}, {32960, 40110, -1}, {32961, 40111, -1},
    {32962, 40120, -1}, {32951, 40001, -1}, {32952, 40003, -1}, {32953, 40005, -1}, {32954, 40006, -1},
    {32955, 40008, -1}, {32956, 40007, -1}, {32957, -1, 12345},
};

// Asks for the page of the context on top of the owner's stack.
void ShowTopOfStack() {
    // Callers must have checked HelpOwnerBoard and HelpViewer. At depth 0 the sentinel supplies
    // dialogId -1, so only the state is searched for.
    const HelpContextStack& stack = OwnerStack();
    HelpViewer->ShowHelpAt(stack.state, stack.entries[stack.depth].dialogId, stack.subCode);
}

}  // namespace

void PushHelpContext(bool isMainBoard, int32_t dialogId, int32_t stateCode) {
    HelpContextStack& stack = StackOf(isMainBoard);
    if (stack.depth >= MaxDepth) {
        ShowMessage(L"動作状態", L"動作状態(%d)の保管制限を超過しました。", isMainBoard ? 1 : 0);
        return;
    }
    stack.depth += 1;
    stack.entries[stack.depth] = {dialogId, stack.state, stack.subCode, HelpVisible ? 1 : 0};
    stack.state = stateCode;
    stack.subCode = 0;
    if (isMainBoard) ModalDialogDepth = stack.depth;
}

void PopHelpContext(bool isMainBoard, int32_t dialogId) {
    HelpContextStack& stack = StackOf(isMainBoard);
    // A pop for a dialog that is not on top changes nothing; this is what happens after a push
    // refused at MaxDepth, provided the two ids differ.
    if (stack.depth == 0 || stack.entries[stack.depth].dialogId != dialogId) return;
    const HelpContextEntry& entry = stack.entries[stack.depth];
    // Help opened from inside the dialog closes with it.
    if (HelpVisible && !entry.helpWasVisible && HelpViewer && HelpViewer->window)
        PostMessageW(HelpViewer->window, WM_CLOSE, 0, 0);
    // entry refers to the slot that is reset just below, so the saved values have to be taken out
    // first.
    stack.state = entry.savedState;
    stack.subCode = entry.savedSubCode;
    stack.entries[stack.depth] = {};
    stack.depth -= 1;
    if (isMainBoard) ModalDialogDepth = stack.depth;
}

INT_PTR RunHelpedDialog(bool isMainBoard, HINSTANCE instance, int dialogId, HWND owner, DLGPROC procedure,
                        LPARAM parameter) {
    PushHelpContext(isMainBoard, dialogId, HelpStateDialog);
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(dialogId), owner, procedure, parameter);
    PopHelpContext(isMainBoard, dialogId);
    return result;
}

void SetHelpBoard(CIgoBoard* board) {
    if (HelpViewer && HelpOwnerBoard != board && board) HelpViewer->ReparentHelpWindow(board->ownerWindow ? board->ownerWindow : board->hostWindow);
    HelpOwnerBoard = board;
}

void ForgetHelpBoard(CIgoBoard* board) {
    if (board->isMainBoard && HelpViewer) {
        delete HelpViewer;
        HelpViewer = nullptr;
        HelpVisible = false;
        HelpResumePending = false;
    }
    if (HelpOwnerBoard == board) HelpOwnerBoard = nullptr;
}

void SetHelpFilesFolder(const std::wstring& folder) { FilesFolder = folder; }

CHelpViewer* GetHelpViewer() {
    if (!HelpOwnerBoard) return nullptr;
    if (!HelpViewer) {
        HelpViewer = new CHelpViewer();
        // The folder must be set before the next two calls: one loads from it, the other builds
        // the picture file's path from it.
        if (!FilesFolder.empty()) HelpViewer->contents.contentsFolder = FilesFolder;
        HelpViewer->contents.LoadHelpContents();
        HelpViewer->CreateHelpWindow(HelpOwnerBoard->hostWindow);
    }
    return HelpViewer;
}

CHelpViewer* ShowContextHelp() {
    if (!GetHelpViewer()) return nullptr;
    HelpResumePending = false;
    ShowTopOfStack();
    return HelpViewer;
}

CHelpViewer* OnHelpKey() {
    if (!HelpOwnerBoard) return nullptr;
    const DWORD now = GetTickCount();
    // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 it is 32,
    // still inside the pause.
    if (HelpViewer && now - LastHelpKeyTick < HelpKeyPause) return HelpViewer;
    LastHelpKeyTick = now;
    GetHelpViewer();
    // ShowHelpAt sees the flag itself, clears it and returns to the history page; the zeros matter
    // only when the history is empty.
    if (HelpResumePending)
        HelpViewer->ShowHelpAt(0, 0, 0);
    else
        ShowTopOfStack();
    return HelpViewer;
}

CHelpViewer* ShowHelpTopic(int32_t stateCode, int32_t dialogId) {
    if (!GetHelpViewer()) return nullptr;
    HelpResumePending = false;
    HelpViewer->ShowHelpAt(stateCode, dialogId, 0);
    return HelpViewer;
}

bool ShowHelpForCommand(int commandId) {
    if (commandId == 32947) {
        OnHelpKey();
        return true;
    }
    for (const TopicCommand& topic : TopicCommands) {
        if (topic.command != commandId) continue;
        ShowHelpTopic(topic.state, topic.dialogId);
        return true;
    }
    return false;
}
