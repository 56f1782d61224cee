/*
 * Routes field reads through one replaceable function that is never null; a null entry skips it
 * and gives zero fields.
 */
#include "shell/board/game_entry_fields.h"

namespace {

GameEntryFields ReadNothing(const GameEntry*) { return {}; }

GameEntryReader Reader = ReadNothing;

}  // namespace

GameEntryFields ReadGameEntryFields(const GameEntry* entry) { return entry ? Reader(entry) : GameEntryFields{}; }

GameEntryReader SetGameEntryReader(GameEntryReader reader) {
    GameEntryReader previous = Reader;
    Reader = reader ? reader : ReadNothing;
    return previous;
}
