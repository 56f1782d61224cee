// The side panel beside a board (dialog 135): whose turn it is, the players and their captures,
// handicap and komi, the record tree's two view switches, the record tree and the comment view.
// The main board and the review board each have one, with procedures of their own so that the
// two keep their own margins. UI thread only.
#pragma once
#include <windows.h>

#include <string>

// Creates the side panel as a child of parent (the board window): with the main board's
// procedure when mainBoard, else with the review board's. Null on failure.
HWND CreateSidePanel(HWND parent, bool mainBoard);
// The dialog procedures of the two panels.
INT_PTR CALLBACK KifuPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ReviewKifuPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// The handicap and komi line (at most 40 characters): "置碁 %d子" for two or more stones,
// "コミ %s" for a komi other than 0, joined by "、 " (", " outside the Japanese interface) when
// both show; "ハンディ無し" for an even game without komi; empty for one stone without komi.
std::wstring HandicapKomiText(int handicap, float komi);
// The komi as the game texts show it: whole and half points, following the setting that shows
// komi in whole points.
std::wstring KomiDisplayText(float komi);
// Seconds of a stored elapsed time (a negative value counts minutes).
int ElapsedSeconds(int stored);
// "%2d:%02d:%02d" of seconds.
std::wstring ElapsedClockText(int seconds);
