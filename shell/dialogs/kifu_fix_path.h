// Steps the record correction shares between its dialog and its edits: which line the board
// shows, swapping the main sequence, and showing the record again.
#pragma once

class CIgoBoard;
class CKifuSequence;

// The unique identifier of the innermost sequence of the board's path; 0 on the main line.
int InnermostPathId(const CIgoBoard& board);
// Makes sequence the board's main sequence (linked at the head of its list when link is set);
// the board's searches and record-tree selection start again from it.
void MakeMainSequence(CIgoBoard& board, CKifuSequence* sequence, bool link = true);
// Sets the path to the sequence of identifier id (the main line for 0 or when there is none),
// rebuilds the position (numbered from the line's start for a line of its own) and draws it.
void ShowFixPath(CIgoBoard& board, int id);
