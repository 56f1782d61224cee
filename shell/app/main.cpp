// Banrei's entry point: the main board's hooks go into the application shell, which then runs.
#include <windows.h>

#include "library/main_board.h"
#include "shell/app/application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
    InstallMainBoard();
    return RunProgram(instance, commandLine, showCommand);
}
