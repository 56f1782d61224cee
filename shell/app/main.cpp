// Banrei's entry point: the main board's hooks go into the application shell, the review window
// gets the game library its board carries, the record import hands correspondence files to the
// correspondence reader, and the shell then runs.
#include <windows.h>

#include "library/correspondence/board_mail.h"
#include "library/library_tables.h"
#include "library/main_board.h"
#include "library/record_import.h"
#include "shell/app/application.h"
#include "shell/dialogs/settings_dialogs.h"
#include "shell/review/review_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
    InstallMainBoard();
    InstallReviewWindow(MakeLibraryTables);
    InstallSettingsDialogs();
    InstallRecordImport();
    InstallCorrespondence();
    return RunProgram(instance, commandLine, showCommand);
}
