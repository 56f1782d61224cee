// Banrei's entry point: the main board's hooks go into the application shell, which then runs.
#include <windows.h>

#include "library/main_board.h"
#include "library/record_import.h"
#include "shell/app/application.h"
#include "shell/dialogs/settings_dialogs.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
    InstallMainBoard();
    InstallSettingsDialogs();
    InstallRecordImport();
    return RunProgram(instance, commandLine, showCommand);
}
