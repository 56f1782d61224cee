// The settings dialogs: function settings for correspondence play (250), for the other modes
// (251) and display settings (252). They edit a copy of the settings record; only OK copies it
// back.
#pragma once
#include <windows.h>

#include "core/storage/settings_record.h"

class CIgoBoard;

// Runs dialog 250, 251 or 252 owned by owner on a copy of record; on OK the copy replaces
// record and true is returned (fontChanged tells whether a font was chosen), on Cancel record
// is untouched.
bool EditSettings(SettingsRecord& record, int dialogId, HWND owner, bool& fontChanged);
// The board's runner: kind 0 the function settings (250 in correspondence mode, else 251),
// kind 1 the display settings. On OK hands the new values to board and writes "Settings.dat".
bool OpenSettingsDialogs(CIgoBoard* board, int kind);
// Installs the runner and the association's check mark, and checks the association.
void InstallSettingsDialogs();

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Enables the nine origin and label radio buttons when hidden is false, disables them else.
void EnableCoordinateChoices(HWND dialog, bool hidden);
// The font chooser of the display dialog.
void ChooseBookFont(HWND dialog);
