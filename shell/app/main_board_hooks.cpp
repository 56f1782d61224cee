/*
 * Keeps one pointer that is never null, so callers need no check.
 */
#include "shell/app/main_board_hooks.h"

namespace {
MainBoardHooks NoBoard;
MainBoardHooks* Installed = &NoBoard;
}  // namespace

MainBoardHooks& BoardHooks() { return *Installed; }
void SetMainBoardHooks(MainBoardHooks* hooks) { Installed = hooks ? hooks : &NoBoard; }
