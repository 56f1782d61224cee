// The settings dialogs are supplied by the settings code; the board runs them through this
// hook so that it can apply what changed.
#pragma once

class CIgoBoard;

// Runs the function settings (kind 0) or display settings (kind 1) dialog of board; true when
// confirmed. Until the settings code installs its runner, no dialog runs (false).
using SettingsDialogRunner = bool (*)(CIgoBoard* board, int kind);
// Installs runner (null: none); returns the previous one.
SettingsDialogRunner SetSettingsDialogRunner(SettingsDialogRunner runner);
// Runs the installed dialog.
bool OpenSettingsDialog(CIgoBoard* board, int kind);
