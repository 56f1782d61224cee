#include "shell/board/board_timer.h"

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "shell/board/igo_board.h"

int32_t IdleSeconds = 0;
int32_t SecondsSincePoll = 0, SecondsSinceForcedPoll = 0, PollPause = 0;
int32_t SyncCountdown = 60;
int32_t ReminderCountdown = 0;
int32_t ModalDialogDepth = 0;

namespace {

constexpr int TickMs = 25;
constexpr int IdleWrap = 300;
constexpr int PollEverySeconds = 5;
constexpr int StringReplayDone = 11400;  // "手順表示完了"

void OnceASecond(CIgoBoard* board) {
    if (board->isMainBoard) ++IdleSeconds;
    if (board->pendingSampleImport) {
        board->pendingSampleImport = 0;
        if (MainWindow) PostMessageW(MainWindow, WM_COMMAND, CommandSampleImport, 0);
    }
    if (!board->isMainBoard) return;  // the schedules below belong to the main board
    ++SecondsSincePoll;
    ++SecondsSinceForcedPoll;
    if (PollPause > 0) {
        --PollPause;
    } else if (SecondsSincePoll >= PollEverySeconds) {
        board->RefreshCloudGameCount();
        if (board->cloudGameCount > 0) board->PollCloudFiles(false);
    }
    if (--SyncCountdown < 0) board->SyncNextExternalGroup();
    // The reminder is counted here only: every board's timer counting it would halve the time
    // while the review window is open. It pauses while the user works (idle below 12 s in sum).
    if (ReminderCountdown > 0 && ReminderCountdown + IdleSeconds > 12 && ModalDialogDepth == 0) {
        if (--ReminderCountdown == 0 && MainWindow) PostMessageW(MainWindow, WM_COMMAND, CommandUnsentReminder, 0);
    }
}

// The end of a replay: the status text, the sound a book asks for, the command states.
void ReportReplayEnd(CIgoBoard* board) {
    if (board->traceMode) return;
    board->SetStatusText(L"%s", LoadStringObject(StringReplayDone).c_str());
    if (board->bookAudioFlags[1] == 0 && board->bookAudioFlags[2] != 0) MessageBeep(MB_ICONASTERISK);
}

}  // namespace

void OnBoardTimer(CIgoBoard* board) {
    if (!board) return;
    board->msAccumulator += TickMs;
    if (board->msAccumulator >= 1000) {
        board->msAccumulator = 0;
        OnceASecond(board);
    }
    // What the last tick held back goes to the panel now: the tick after a capture draws nothing.
    board->ShowHeldPanelTexts();
    switch (board->ReplayTick()) {
    case ReplayTickResult::Busy:
        return;
    case ReplayTickResult::Finished:
        ReportReplayEnd(board);
        board->UpdateCommandStates();
        return;
    case ReplayTickResult::Idle:
        if (IdleSeconds >= IdleWrap) IdleSeconds = 0;
        return;
    }
}
