// Puts the main board into the application: the hooks through which the main window builds,
// drives and closes its board.
#pragma once

// Installs the main board's hooks into the application shell (call before RunProgram).
void InstallMainBoard();
