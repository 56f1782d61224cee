// Buttons whose enabled state changes with almost every step (the turn buttons, the board's
// command buttons) repaint slowly when themed and showing an image: several milliseconds for a
// pair under Wine, most of a step's time. Such a button keeps the looks it has at rest, enabled
// and disabled, as drawn by the button itself, and shows them again from memory when its state
// changes. Any other state (pressed, hot, focused) is drawn by the button as before.
#pragma once
#include <windows.h>

// Lets the button keep its resting looks; harmless when it already does.
void KeepRestingLooks(HWND button);
// The kept looks go: to be called before an image the button showed is deleted, as a new image
// may later come with the deleted one's handle.
void DropRestingLooks(HWND button);
// The button draws itself again at every paint, as before KeepRestingLooks.
void ForgetRestingLooks(HWND button);
