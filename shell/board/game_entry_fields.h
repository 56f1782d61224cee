// The few fields of the open game's library entry that the board reads: whether the game is
// a problem, how far its moves were sent, and the last move received by mail.
#pragma once
#include <cstdint>

struct GameEntry;

struct GameEntryFields {
    uint8_t tag = 0;              // bits 3-7: the game is a problem
    uint8_t runtimeFlags = 0;     // bit 0: number the moves from lastSentMove on
    int16_t lastSentMove = 0;
    int16_t gameType = 0;         // 1: correspondence game
    int16_t lastReceivedMove = 0;
};

// Reads the fields of entry; all zero for null.
GameEntryFields ReadGameEntryFields(const GameEntry* entry);

// The library entry type is defined by the library files; until the board is linked with
// them, the reader is a function that the library code (or a test) installs. The default
// reads nothing and gives zero fields.
using GameEntryReader = GameEntryFields (*)(const GameEntry* entry);
// Installs reader (null restores the default); returns the previous one.
GameEntryReader SetGameEntryReader(GameEntryReader reader);

// True when the game is a problem (any of bits 3-7 of its tag).
inline bool IsProblemGame(const GameEntryFields& fields) { return (fields.tag & 0xF8) != 0; }
