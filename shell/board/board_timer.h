// The work of the 25 ms board timer: replay and fade steps every tick and, once a second, the
// schedules of the main board (idle count, sample-import offer, shared-folder poll,
// external-folder sync, unsent-move reminder). UI thread only.
#pragma once
#include <cstdint>

class CIgoBoard;

// Seconds without a click on a board or a handled command (0 .. 299, then 0 again).
extern int32_t IdleSeconds;
// The shared-folder poll schedule and its pause after a failed read.
extern int32_t SecondsSincePoll, SecondsSinceForcedPoll, PollPause;
// Seconds until the next external-folder sync (60 at start).
extern int32_t SyncCountdown;
// Seconds until the unsent-move reminder; 0 off (the play code arms it to 20).
extern int32_t ReminderCountdown;
// Modal dialogs open over the main board (their help contexts are stacked); the reminder waits.
extern int32_t ModalDialogDepth;

// WM_COMMAND ids the timer posts to the main window.
constexpr int CommandSampleImport = 32942;
constexpr int CommandUnsentReminder = 32969;

// One 25 ms tick of board.
void OnBoardTimer(CIgoBoard* board);
