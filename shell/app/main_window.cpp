#include "shell/app/main_window.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <windowsx.h>

#include <iterator>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/app/app_dialogs.h"
#include "shell/app/app_state.h"
#include "shell/app/debug_menu.h"
#include "shell/app/main_board_hooks.h"
#include "shell/app/single_instance.h"
#include "shell/app/test_hooks.h"

namespace {

// The command the clipboard watch posts (with itself as notification code) when correspondence
// text waits on the clipboard; the board takes it in without asking.
constexpr WORD CommandReceiveMail = 32805;
constexpr WORD CommandPasteRecord = 32878;

using Handler = LRESULT (*)(HWND, WPARAM, LPARAM);
struct MessageRoute {
    UINT message;
    Handler handler;
};

LRESULT OnCreate(HWND window, WPARAM, LPARAM) {
    MainWindow = window;
    if (!BoardHooks().Create(window)) return -1;
    // The class's menu is the program's own; a language library brings its own main menu.
    if (ResourceInstance && ResourceInstance != ProgramInstance) {
        HMENU translated = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_MAIN));
        HMENU own = GetMenu(window);
        if (translated && SetMenu(window, translated) && own) DestroyMenu(own);
    }
    RemoveDebugMenu(GetMenu(window));
    return 0;
}

// Milliseconds since this process was created (for the start-up figure of the test log).
long long MillisecondsSinceStart() {
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& t) { return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return (ticks(now) - ticks(created)) / 10000;
}

LRESULT OnPaint(HWND window, WPARAM, LPARAM) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    if (FirstPaintDone) return 0;
    FirstPaintDone = true;
    if (TestLogActive()) WriteTestLog(L"paint", std::to_wstring(MillisecondsSinceStart()));
    if (!StartArgument.empty()) BoardHooks().OpenStartFile(StartArgument.c_str());
    return 0;
}

// The board's layout stores the window's rectangle once the size has passed its minimum, so a
// window that is too small is never remembered.
LRESULT OnSize(HWND, WPARAM wParam, LPARAM lParam) {
    if (wParam == SIZE_MINIMIZED) return 0;
    BoardHooks().Layout(static_cast<UINT>(wParam), lParam);
    return 0;
}

LRESULT OnMove(HWND window, WPARAM, LPARAM) {
    if (!IsIconic(window) && !IsZoomed(window)) {
        RECT r;
        GetWindowRect(window, &r);
        Settings.mainWindowRect.x = r.left;
        Settings.mainWindowRect.y = r.top;
    }
    BoardHooks().Moved();
    return 0;
}

LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) != WA_INACTIVE) {
        MessageOwner = window;
        ClipboardCheckCountdown = ClipboardCheckTicks;
        BoardHooks().Activated(ClipboardHoldsText(window));
    }
    ActivationTime = GetTickCount();
    return DefWindowProcW(window, WM_ACTIVATE, wParam, lParam);
}

LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) {
    if (wParam != MainTimerId) return DefWindowProcW(window, WM_TIMER, wParam, lParam);
    if (ClipboardCheckCountdown > 0) {
        // The two ticks after an activation belong to the clipboard check, not to the board.
        if (--ClipboardCheckCountdown == 0 && Settings.autoReceiveMail && BoardHooks().ClipboardHasMail())
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(CommandReceiveMail, CommandReceiveMail), 0);
        return 0;
    }
    BoardHooks().OnTimer();
    return 0;
}

// Commands that reach the main window when the board's dispatcher does not take them.
LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    if (BoardHooks().OnCommand(window, wParam)) return 0;
    switch (LOWORD(wParam)) {
        case IDM_ABOUT: ShowAboutDialog(window); return 0;
        case IDM_EXIT: RunCloseSequence(window); return 0;
        case IDM_WINDOW_SIZE: ShowWindowSizeDialog(window); return 0;
        case CommandBringToFront: BringWindowToFront(window); return 0;
        // Without a board to import it, the handed-over path is still taken, so that the
        // next second start does not wait for it.
        case CommandOpenHandedOver: TakeHandoverPath(InstanceBlock); return 0;
        default: return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
    }
}

LRESULT OnClose(HWND window, WPARAM, LPARAM) {
    RunCloseSequence(window);
    return 0;
}

LRESULT OnQueryEndSession(HWND window, WPARAM, LPARAM) {
    // Windows is ending: the game is saved without the correspondence questions.
    BoardHooks().SaveGameBeforeExit();
    DestroyWindow(window);
    return TRUE;
}

LRESULT OnNothing(HWND, WPARAM, LPARAM) { return 0; }

LRESULT OnDestroy(HWND, WPARAM, LPARAM) {
    BoardHooks().DestroyReviewWindow();
    PostQuitMessage(0);
    return 0;
}

LRESULT OnNotify(HWND window, WPARAM wParam, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code != TTN_GETDISPINFOW) return DefWindowProcW(window, WM_NOTIFY, wParam, lParam);
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (const wchar_t* text = BoardHooks().TooltipText(header->idFrom)) info->lpszText = const_cast<wchar_t*>(text);
    return 0;
}

LRESULT OnHelp(HWND, WPARAM, LPARAM) {
    BoardHooks().HelpKey();
    return TRUE;
}

LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM) {
    if (wParam == VK_LEFT) BoardHooks().Step(-1);
    else if (wParam == VK_RIGHT) BoardHooks().Step(1);
    // The real state of Ctrl: it may have been released while another window had the focus.
    else if (wParam == 'V' && GetKeyState(VK_CONTROL) < 0) PostMessageW(window, WM_COMMAND, CommandPasteRecord, 0);
    return 0;
}

LRESULT OnMouseWheel(HWND, WPARAM wParam, LPARAM lParam) {
    HWND board = BoardHooks().BoardWindow();
    if (!board) return 0;
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HWND under = WindowFromPoint(point);
    if (under == board) BoardHooks().StepByWheel(GET_WHEEL_DELTA_WPARAM(wParam));
    else if (under) SetFocus(under);
    return 0;
}

constexpr MessageRoute Routes[] = {
    {WM_CREATE, OnCreate},   {WM_PAINT, OnPaint},         {WM_SIZE, OnSize},
    {WM_MOVE, OnMove},       {WM_ACTIVATE, OnActivate},   {WM_TIMER, OnTimer},
    {WM_COMMAND, OnCommand}, {WM_CLOSE, OnClose},         {WM_QUERYENDSESSION, OnQueryEndSession},
    {WM_ENDSESSION, OnNothing}, {MM_MCINOTIFY, OnNothing}, {WM_DESTROY, OnDestroy},
    {WM_NOTIFY, OnNotify},   {WM_HELP, OnHelp},           {WM_KEYDOWN, OnKeyDown},
    {WM_MOUSEWHEEL, OnMouseWheel},
};

}  // namespace

bool ClipboardHoldsText(HWND window) {
    if (!OpenClipboard(window)) return false;
    bool text = GetClipboardData(CF_UNICODETEXT) != nullptr;
    CloseClipboard();
    return text;
}

bool RunCloseSequence(HWND window) {
    MainBoardHooks& board = BoardHooks();
    if (board.KeepUnsentMail()) return false;
    if (board.HasOverdueGame() &&
        !AskYesNo(L"メール碁の時間超過",
                  L"メール碁で前の着手から制限時間を超過している対局があります。このまま終了しますか？"))
        return false;
    board.SaveGameBeforeExit();
    board.DestroyReviewWindow();
    DestroyWindow(window);
    return true;
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (const MessageRoute& route : Routes)
        if (route.message == message) return route.handler(window, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClasses(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PROGRAM));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM_SMALL), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = MAKEINTRESOURCEW(IDM_MAIN);
    wc.lpszClassName = MainWindowClassName.c_str();
    bool registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    BoardHooks().RegisterClasses(instance);
    return registered;
}
