// The seam between the application shell and the main board. The shell owns start-up, the main
// window, the message loop and exit; everything that needs the board goes through this
// interface. The board's code derives from MainBoardHooks, overrides what it provides and
// installs one instance with SetMainBoardHooks in wWinMain (shell/app/main.cpp), before
// RunProgram. Every default does what the program does without a board: nothing, "not
// handled" or "no objection".
#pragma once
#include <windows.h>

struct SettingsRecord;

class MainBoardHooks {
public:
    virtual ~MainBoardHooks() = default;

    // WM_CREATE of the main window: build the main board with its status bar and child
    // windows inside window. False makes the window creation fail.
    virtual bool Create(HWND window) { (void)window; return true; }
    // Exit processing: delete the main board (after StoreState and the settings were written).
    virtual void Destroy() {}
    // Registers the window classes the board's windows use (called once, before Create).
    virtual void RegisterClasses(HINSTANCE instance) { (void)instance; }
    // The settings are read and the main window is about to be made: the board may start,
    // in the background, work it will need for its first paint.
    virtual void SettingsRead() {}

    // Offers a WM_COMMAND of the main window to the board's dispatcher; true when handled.
    virtual bool OnCommand(HWND window, WPARAM wParam) { (void)window; (void)wParam; return false; }
    // The main timer's tick (25 ms) when it is not one of the two ticks after an activation.
    virtual void OnTimer() {}
    // True when the clipboard holds new correspondence text (asked on the second tick after an
    // activation, only while the setting autoReceiveMail is on).
    virtual bool ClipboardHasMail() { return false; }
    // WM_SIZE (not minimized): lay the board's windows out in the new client size.
    virtual void Layout(UINT sizeType, LPARAM packedSize) { (void)sizeType; (void)packedSize; }
    // WM_MOVE: the window moved (the board closes its blinking marker).
    virtual void Moved() {}
    // WM_ACTIVATE, active: help owner, the clipboard flag read by the command states,
    // command-state refresh, the review board's search re-run request.
    virtual void Activated(bool clipboardHasText) { (void)clipboardHasText; }
    // First paint with a record file on the command line: open it for record viewing.
    virtual void OpenStartFile(const wchar_t* path) { (void)path; }
    // Left and Right arrow keys on the main window: step back (-1) or forward (+1).
    virtual void Step(int direction) { (void)direction; }
    // The mouse wheel over the board window (signed wheel delta).
    virtual void StepByWheel(int delta) { (void)delta; }
    // The board window (the wheel steps the record over it), or null.
    virtual HWND BoardWindow() { return nullptr; }
    // F1 / WM_HELP on the main window.
    virtual void HelpKey() {}
    // Tooltip text of a control id (TTN_GETDISPINFOW), or null.
    virtual const wchar_t* TooltipText(UINT_PTR id) { (void)id; return nullptr; }
    // A dialog of the shell opened (dialog) or closed (null) over the board: the board's active
    // dialog, when the dialog's parent is the board's host window.
    virtual void SetActiveDialog(HWND dialog) { (void)dialog; }

    // Close sequence, in this order; nothing is discarded or saved before both questions.
    // True when the user wants to keep the unsent correspondence move (closing stops).
    virtual bool KeepUnsentMail() { return false; }
    // True when a correspondence game is over its time limit (the shell asks whether to end).
    virtual bool HasOverdueGame() { return false; }
    // Discard the scratch game and save the current game (asking the user when it changed).
    virtual void SaveGameBeforeExit() {}
    // Destroy the review window when one was made.
    virtual void DestroyReviewWindow() {}
    // Exit processing: lastModeAndGroup, boardStateFlag and autoCreateMail into the record.
    virtual void StoreState(SettingsRecord& settings) { (void)settings; }
};

// The installed hooks (never null: a do-nothing instance while no board is installed).
MainBoardHooks& BoardHooks();
// Installs hooks (not owned; null restores the do-nothing instance).
void SetMainBoardHooks(MainBoardHooks* hooks);
