// The shell's own dialogs: About (103) and the window-size choice (291), both from the
// program's module.
#pragma once
#include <windows.h>

// The sizes dialog 291 offers, by radio button 1205-1210.
struct WindowSizeChoice {
    int control;
    int width, height;
};
constexpr WindowSizeChoice WindowSizeChoices[] = {
    {1205, 640, 480}, {1206, 704, 528}, {1207, 768, 576}, {1208, 832, 624}, {1209, 896, 672}, {1210, 960, 720},
};

// The smallest client size of the main window. The window-size dialog sets both; the board's
// layout reads them (and sets its own width through LayoutMinimumClientWidth).
extern int MinimumClientWidth;
extern int MinimumClientHeight;
// The client width a layout with its own minimum must keep: that minimum, or the width chosen
// in the window-size dialog when that is larger, so that the next layout does not undo it.
int LayoutMinimumClientWidth(int layoutMinimum);
// Forgets the window-size dialog's choice (tests).
void ResetWindowSizeChoice();

// Modal About dialog owned by owner.
INT_PTR ShowAboutDialog(HWND owner);
// Modal window-size dialog owned by owner; resizes MainWindow at each choice.
INT_PTR ShowWindowSizeDialog(HWND owner);
// Procedures of dialogs 103 and 291.
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WindowSizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
