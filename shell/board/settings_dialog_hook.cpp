/*
 * Forwards dialog requests to one shared, replaceable function pointer.
 */
#include "shell/board/settings_dialog_hook.h"

namespace {
SettingsDialogRunner Runner = nullptr;
}  // namespace

SettingsDialogRunner SetSettingsDialogRunner(SettingsDialogRunner runner) {
    SettingsDialogRunner previous = Runner;
    Runner = runner;
    return previous;
}

// Short-circuiting keeps a null Runner from being called.
bool OpenSettingsDialog(CIgoBoard* board, int kind) { return Runner && Runner(board, kind); }
