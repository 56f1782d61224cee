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
// The button draws itself again at every paint, as before KeepRestingLooks (an indicator gets
// back the enabled state of the look it showed).
void ForgetRestingLooks(HWND button);

// Enables or disables a button and gives it the image it shows in that state (none: the image
// stays), with one repaint, from its kept looks where it keeps them.
void ShowButtonState(HWND button, bool enabled, HBITMAP image);

// Indicators (the turn buttons) carry no command: they only show one of two looks, lit (as
// enabled) or not (as disabled), and change with almost every step. Changing a button's enabled
// state costs a third of a millisecond under Wine whatever is drawn, so an indicator stays
// disabled and shows the kept look it is told. MakeIndicator keeps the button's looks and lights
// it as it is now enabled; harmless when it is an indicator already.
void MakeIndicator(HWND button);
// Shows the lit or the unlit look; a button that is no indicator is enabled or disabled instead.
void LightIndicator(HWND button, bool lit);
// Whether the indicator is lit; for a button that is no indicator, whether it is enabled.
bool IndicatorLit(HWND button);
