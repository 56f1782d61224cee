// What the user is doing, for the help: one small stack of help contexts for each kind of board
// (every modal dialog pushes its own while it runs), and the requests that open the help window
// at a page: the "？" buttons, the F1 key of every window and dialog and the help menu commands.
// UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

class CIgoBoard;
class CHelpViewer;

// The state code of every modal dialog, and of the search-construction dialog.
constexpr int32_t HelpStateDialog = 40010;
constexpr int32_t HelpStateSearchDialog = 40011;

struct HelpContextEntry {
    int32_t dialogId = -1;
    int32_t savedState = 0;
    int32_t savedSubCode = 0;
    int32_t helpWasVisible = 0;
};

struct HelpContextStack {
    int32_t state = -1;
    HelpContextEntry entries[5];  // entry 0 is the fixed "no dialog" sentinel
    int32_t depth = 0;
    int32_t subCode = 0;
};

// The stacks of the main board and of the other (review) board.
extern HelpContextStack MainHelpContext, OtherHelpContext;
extern CIgoBoard* HelpOwnerBoard;
extern CHelpViewer* HelpViewer;
extern bool HelpVisible;
extern bool HelpResumePending;
extern DWORD LastHelpKeyTick;

// Brackets a modal dialog: call before it runs and after it ended.
void PushHelpContext(bool isMainBoard, int32_t dialogId, int32_t stateCode);
void PopHelpContext(bool isMainBoard, int32_t dialogId);

// Runs DialogBoxParamW between PushHelpContext and PopHelpContext (state HelpStateDialog).
INT_PTR RunHelpedDialog(bool isMainBoard, HINSTANCE instance, int dialogId, HWND owner, DLGPROC procedure,
                        LPARAM parameter = 0);

// The board whose window was activated (or made) last serves the requests.
void SetHelpBoard(CIgoBoard* board);
// A board going away: the help leaves it; the main board takes the viewer with it.
void ForgetHelpBoard(CIgoBoard* board);
CHelpViewer* GetHelpViewer();
// Where the next help viewer looks for its files (empty: the help folder of the language).
void SetHelpFilesFolder(const std::wstring& folder);
// The page of the current context (the "？" buttons of the dialogs).
CHelpViewer* ShowContextHelp();
// F1: the page of the current context, or the page that was shown when the window was hidden;
// at most one request per 100 ms.
CHelpViewer* OnHelpKey();
CHelpViewer* ShowHelpTopic(int32_t stateCode, int32_t dialogId);
// The help menu commands (32950-32962); false for any other id.
bool ShowHelpForCommand(int commandId);
