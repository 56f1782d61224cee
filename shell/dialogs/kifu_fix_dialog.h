// The record-correction dialog (288): a modeless dialog that edits a working copy of the main
// record (turns and mirrors, the number of handicap stones, deleting and inserting two moves)
// and on closing keeps the copy, or on "取り消し" brings back the record as it was. One dialog
// at a time; a record replaced while it is open (another game, a file, a cleared record) ends
// it first as a cancel would, so that its original never lands in another game. UI thread only.
#pragma once
#include <windows.h>

#include "core/record/record_transform.h"

class CIgoBoard;
class CKifuSequence;

// The one correction under way (empty while no dialog is open).
struct KifuFixState {
    CIgoBoard* board = nullptr;          // the board whose record is corrected
    HWND dialog = nullptr;
    CKifuSequence* originalMain = nullptr;  // the main sequence as it was when the dialog opened
    bool changed = false;                // a change since the opening or the last cancel
    bool inserting = false;              // insert-two-moves waits for its clicks
    bool firstInserted = false;          // the first of the two stones is in
    bool removing = false;               // delete-two-moves has taken moves out
    int shownBeforeRemoval = 0;          // the shown move before the first deletion
    RemovedMoveList removed;
    RECT savedRect = {};                 // the dialog's last place, kept for the whole run
};

KifuFixState& KifuFix();
// True while a correction dialog is open for board.
bool KifuFixOpenFor(const CIgoBoard* board);
// Ends an open correction of board as "取り消し" and then "閉じる" would, and destroys the
// dialog; nothing when none is open for it.
void AbandonKifuFix(CIgoBoard* board);
// Forgets board's correction without touching its record (the board is going away).
void ForgetKifuFix(const CIgoBoard* board);
// Enables the dialog's controls for the board's state.
void UpdateKifuFixButtons();
// The dialog procedure.
INT_PTR CALLBACK KifuFixDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Sets the hint text (711): "次に%s石を挿入" for the colour of move next (odd: black); 0 empties it.
void ShowInsertHint(int next);
// Selects the handicap combo box's row of the game's handicap.
void SelectHandicapRow();
