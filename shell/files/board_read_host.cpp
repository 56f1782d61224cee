#include "shell/files/board_read_host.h"

void BoardReadHost::ShowWarning(const wchar_t* text) { board_.ShowWarning(L"%s", text); }

void BoardReadHost::RecordRead(GameEntry&, int, int nextMove, bool) {
    board_.shownMove = -1;
    board_.SetupPosition(true);
    board_.Render();
    board_.ShowTurn(nextMove);
}
