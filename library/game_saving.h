// Writing the open game of the main board into its group: its game file, the SGF copy with one
// backup, the write-back of an external record to its own file, and the flush of the changed
// list pages, the group list and the member table at the save points.
#pragma once
#include <string>

class CIgoBoard;
class LibraryTables;

// Saves a changed current game (asking first when ask is set and the settings want it) and
// writes every changed library file. True when the game file was written.
bool SaveCurrentGame(LibraryTables& library, CIgoBoard& board, bool ask);
// Saves the current game before it is left or replaced; the group remembers it as its last
// game. The answer to the question (true when none was asked and the write succeeded).
bool SaveCurrentGameOnLeave(LibraryTables& library, CIgoBoard& board);
// Writes "<data>Group%03d\SGF\<safe name>.sgf", keeping the previous file as "<name>.sgf$".
bool WriteSgfCopy(LibraryTables& library, CIgoBoard& board);
// Writes the board's record back over the external record's own file.
bool WriteBackExternalRecord(LibraryTables& library, CIgoBoard& board);
