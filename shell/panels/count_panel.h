// The count panel (dialog 162): the territory count's scores and result, the buttons of the
// count's commands and the choice of what a click on an empty point does. It shows over the
// side panel's area while a board counts. Its buttons and radios reach the board as the
// board's own commands: the panel posts every WM_COMMAND on to its grandparent, the board's
// host window. UI thread only.
#pragma once
#include <windows.h>

#include "core/rules/territory_count.h"

// Creates the panel, hidden, as a child of parent (the board window); null on failure.
HWND CreateCountPanel(HWND parent);
// Empties the score texts (the result too).
void ClearCountTexts(HWND panel);
// Shows the four texts of a count.
void ShowCountTexts(HWND panel, const CountTexts& texts);
// The detection button's text: "clear" while the detection is on, "find" while it is off.
void ShowDetectionState(HWND panel, bool on);
// The radios of the click mode (2 false eye, 3 black, 4 white) and of the two options.
void ShowClickMode(HWND panel, int countMode, bool rightButtonOtherColour, bool alternateColours);
// Sets a control's text only when it differs from what the control holds: the controls
// repaint themselves on every new text, which stepping through a record does at each move.
// False when the text could not be set.
bool SetPanelText(HWND panel, int id, const wchar_t* text);
// The captures of colour (1 black, 2 white) in the panel's capture text.
void ShowPanelCaptures(HWND panel, int colour, int count);
// Enables the turn button of the side to move (nextMove odd: black).
void ShowPanelTurn(HWND panel, int nextMove);
