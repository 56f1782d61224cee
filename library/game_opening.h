// Opening a game of the current group on the main board: reading its record (its game file, or
// an external record's own file) and showing it with its information.
#pragma once

class CIgoBoard;
class LibraryTables;
struct GameEntry;

// Reads entry's record (its game file, or an external record's own file) into the board's
// emptied record; the current game ids of the board and of the list stay. False when it
// cannot be read.
bool ReadGameRecord(LibraryTables& library, CIgoBoard& board, GameEntry& entry);

// Reads game id's record into the board. False (record cleared) when the game has no entry or
// its record cannot be read. The board's change count is 0 afterwards either way.
bool LoadGame(LibraryTables& library, CIgoBoard& board, int id);
// Makes id (-1: the current id) the current game, reads and shows it. False when it could not
// be read (the board then shows an empty record).
bool OpenGame(LibraryTables& library, CIgoBoard& board, int id);
