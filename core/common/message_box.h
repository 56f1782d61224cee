// Message boxes: every warning and yes/no question of the program goes through here, so that
// a test can replace the box with a recorder that notes the texts and gives the answers.
#pragma once
#include <windows.h>

// Characters a message text is formatted into (511 and the terminator).
constexpr size_t MessageTextChars = 512;

// Shows a formatted warning with OK and the exclamation icon, owned by MessageOwner.
void ShowMessage(const wchar_t* caption, const wchar_t* format, ...);
// Asks a formatted yes/no question owned by MessageOwner; true only when the user chose Yes.
bool AskYesNo(const wchar_t* caption, const wchar_t* format, ...);
// As AskYesNo with an explicit owner window.
bool AskYesNoOwned(HWND owner, const wchar_t* caption, const wchar_t* format, ...);

// Boxes of this service open at the moment (the timer's schedules wait while one is up: its
// modal loop keeps the timer running).
int OpenMessageBoxes();

// The function that shows a box: MessageBoxW's signature and result. Null restores MessageBoxW.
using MessageBoxFunction = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// Replaces the box function; returns the previous one.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);
