// The most games a group holds, and the message that refuses one more.
#pragma once
#include "core/storage/library_records.h"

// Stored games have ids 1 to 1999: 200 pages of ten, page 0 beginning with the scratch game.
constexpr int GameIdLimit = GamePageCount * GamesPerPage;

// Tells the user that the group holds as many games as it can.
void ShowGroupFullMessage();
