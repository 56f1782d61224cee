// Banrei's entry point. The board's code installs its MainBoardHooks here, before RunProgram.
#include <windows.h>

#include "shell/app/application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
    return RunProgram(instance, commandLine, showCommand);
}
