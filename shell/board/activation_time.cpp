// The activation time is written by the main window procedure and read by the board window.
#include <windows.h>

DWORD ActivationTime = 0;
