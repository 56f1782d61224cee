// The pop-up menus of the main box's buttons, taken from the board's pop-up menu (menu 150):
// each opener sets its items' states and tracks the submenu below the clicked button, with
// owner receiving the chosen command. Nothing opens while a board pop-up is open; a running
// replay stops first.
#pragma once
#include <windows.h>

class CIgoBoard;

// Submenu positions of menu 150 for the main buttons.
enum ButtonPopup : int {
    PopupHelp = 2, PopupMailMode = 3, PopupPlayMode = 4, PopupViewMode = 5, PopupFinished = 6, PopupFile = 7,
    PopupGroup = 8,
};

void ShowHelpPopup(CIgoBoard& board, HWND button, HWND owner);
void ShowMailModePopup(CIgoBoard& board, HWND button, HWND owner);
void ShowPlayModePopup(CIgoBoard& board, HWND button, HWND owner);
void ShowViewModePopup(CIgoBoard& board, HWND button, HWND owner);
void ShowFinishedPopup(CIgoBoard& board, HWND button, HWND owner);
void ShowFilePopup(CIgoBoard& board, HWND button, HWND owner);
void ShowGroupPopup(CIgoBoard& board, HWND button, HWND owner);

// Tracks a pop-up menu (TrackPopupMenu's arguments); replaceable so that a test can read the
// menu that would open instead of entering the menu loop.
using TrackButtonPopupFunction = BOOL (*)(HMENU menu, UINT flags, int x, int y, HWND owner);
extern TrackButtonPopupFunction TrackButtonPopup;
