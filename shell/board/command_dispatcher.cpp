// CIgoBoard::OnCommand: the common start and tail around one handler per id.
#include "shell/board/command_dispatcher.h"

#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"

bool CIgoBoard::OnCommand(HWND window, WPARAM wParam) {
    // The status text goes even when no handler is found for the id.
    ClearStatusText();
    const UINT id = LOWORD(wParam);
    CommandHandler handler = id >= FirstTableCommand && id <= LastTableCommand ? TableCommandHandler(id)
                                                                                 : SpecialCommandHandler(id);
    // False tells the caller that the id is not the board's; the idle count and command states are
    // then untouched, just as after DoneWithoutTail.
    if (!handler) return false;
    if (handler(*this, window, wParam) == CommandResult::DoneWithoutTail) return true;
    UpdateCommandStates();
    contextMenuSource = 0;
    IdleSeconds = 0;
    return true;
}
