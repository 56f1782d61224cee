// Correspondence play on the main board: reading a text from the clipboard or a file into the
// game it names, watching the clipboard for such texts, sending the next move or the shown
// review sequence, the game as an SGF file on the clipboard, and the reminder of games whose
// opponent has not answered. UI thread only.
#pragma once
#include <string>

#include "library/correspondence/correspondence_state.h"

class CIgoBoard;
class LibraryTables;

// Largest correspondence text file that is read, in bytes: a text of 500 moves with comments
// is far below it, and anything larger is not a text the program wrote.
constexpr unsigned MailFileByteLimit = 1u << 20;

// Reads a correspondence text (path null: the clipboard) into its game. automatic: posted by
// the clipboard watch. True when the text reached a game.
// clean (when given) is set when the text was applied without a faulty line; a file must also
// end with the text's closing blank line, so that a file cut short is never taken.
bool ReceiveMail(LibraryTables& library, CIgoBoard& board, const wchar_t* path, bool automatic,
                 bool* clean = nullptr);
// The text of a UTF-16 file of at most MailFileByteLimit bytes (a leading byte-order mark kept);
// false when it cannot be read or is larger.
bool ReadMailTextFile(const wchar_t* path, std::wstring& text);
// True when the clipboard holds a correspondence text other than the program's own.
bool CheckClipboardForMail(LibraryTables& library, CIgoBoard& board);
// Sends the next move (nextMove) or the review sequence shown at path depth 1.
void SendMove(LibraryTables& library, CIgoBoard& board, bool nextMove);
// Writes the game as an SGF file in mail form and puts it on the clipboard as a file drop.
bool SendSgfByClipboard(LibraryTables& library, CIgoBoard& board);
// Hands the record import the correspondence files it is given in correspondence mode (a
// ".nextmove" file opened, dropped or handed over by a second start). The composition root
// calls it.
void InstallCorrespondence();
// Warns of the current group's correspondence games whose opponent is overdue; true when a
// warning was shown.
bool CheckMailGoOverdue(LibraryTables& library, CIgoBoard& board);
