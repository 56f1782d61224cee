// Telling the user something without a message box: the two-part status bar of a board's host
// window, the blinking red warning strip over it, the blinking marker that points at a spot of
// a window, and small self-closing notices.
#pragma once
#include <windows.h>

#include <cstdarg>

constexpr int StatusBarId = 101;
constexpr int StatusTextChars = 512;  // status and warning texts, with the terminator
constexpr int NoticeTextChars = 400;  // notice texts, with the terminator
constexpr int NoticeSlots = 10;
constexpr UINT_PTR WarningTimerId = 1;
constexpr UINT_PTR AlarmMarkTimerId = 8;
constexpr UINT_PTR NoticeTimerId = 123;
constexpr int WarningStripDialogId = 260;
constexpr int NoticeDialogId = 104;

// Height of the last status bar created, and that plus the (absent) toolbar: the boards lay
// themselves out above this area.
extern int StatusBarHeight;
extern int StatusAreaHeight;
// The one warning strip, its text (null when none) and its blink count.
extern HWND WarningStripWindow;
extern wchar_t* WarningText;
extern int WarningBlinkCount;
// The blinking markers: entry 0 for the main board, 1 for the other board.
extern HWND AlarmMarkWindows[2];
// The notices, their timers and their remaining seconds.
extern HWND NoticeWindows[NoticeSlots];
extern UINT_PTR NoticeTimers[NoticeSlots];
extern int NoticeSeconds[NoticeSlots];

// What the status bar does with the left and right arrow keys: step the board that owns the
// status bar's parent. Filled by the board; null ignores the keys.
using StatusBarStepFunction = void (*)(HWND statusBar, bool forward);
extern StatusBarStepFunction StatusBarStep;

// Creates the status bar (id 101) at the bottom of host, subclassed for the arrow keys, with
// part 0 ending at 75 % of the host's width. Returns it, or null.
HWND CreateStatusBar(HWND host);
// Formats into status part 0 or 1 (512 characters); a null format empties the part.
void SetStatusPartV(HWND statusBar, int part, const wchar_t* format, va_list args);
void SetStatusPart(HWND statusBar, int part, const wchar_t* format, ...);
// Puts the text into status part 0, beeps and shows the blinking warning strip over the status
// bar (a child of owner), 20 pixels above the status area on the main board, 2 below otherwise.
// A warning during the blinking replaces the text and keeps the running count.
void ShowWarningText(HWND statusBar, HWND owner, bool mainBoard, const wchar_t* text);

// Registers the "AlarmMarkWindow" class (once; later calls do nothing).
bool RegisterAlarmMarkClass();
// Shows the blinking marker over target: the image (size × size, 32-bit with alpha) blended onto
// the square of side 2 × half centred on (x, y) in target's coordinates. Returns the popup or null.
HWND ShowAlarmMark(HWND host, HWND target, bool mainBoard, int x, int y, int half, HBITMAP image, int size);
// Destroys the marker of entry 0 (main board) or 1, when there is one.
void DestroyAlarmMark(bool mainBoard);

// Shows a notice (dialog 104, owned by MainWindow) with the formatted text; with seconds > 0
// it closes itself after that many one-second ticks and says so. Earlier notices are asked to
// close. Returns the dialog, or null when all ten slots are taken or the text is empty.
HWND ShowNotice(int seconds, const wchar_t* caption, const wchar_t* format, ...);
