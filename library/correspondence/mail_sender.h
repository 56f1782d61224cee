// Sending a correspondence move or review sequence by mail: the questions before a next-move
// text, the text itself, the clipboard and the mailto: link handed to the user's mail program.
#pragma once
#include <string>
#include <vector>

#include "library/correspondence/mail_text_writer.h"

class CKifuSequence;
struct GameEntry;

// What one send works on; the pointers belong to the caller.
struct MailSendJob {
    GameEntry* entry = nullptr;
    CKifuSequence* mainLine = nullptr;
    CKifuSequence* review = nullptr;  // the sequence leaving the main line; null for the next move
    std::vector<MailReviewMove> reviewMoves;  // the review's moves along the board's path
    int reviewId = 0;                 // the innermost path sequence's id (the review file's name)
    std::wstring whiteName, blackName;
    bool userPlaysBlack = true;
    bool hasOpponent = false;
    std::wstring opponentAddress;
    std::wstring ownFirstName;
    // The questions were answered for an earlier build of the same send (the shared-folder
    // file): the text ends at this move without asking again. 0: ask.
    int confirmedEnd = 0;
};

struct MailSendResult {
    bool sent = false;
    bool repeatSend = false;     // the same position was sent before (replies pending stay)
    bool entryChanged = false;   // the entry's last sent move number was written
    int warningId = 0;           // for the board's warning strip, 0 none
    std::wstring statusText;     // for the status bar, empty none
    std::wstring clipboardText;  // the plain text put on the clipboard, empty none
    int copyCountdown = 5;       // watches before the clipboard watch takes that text off
    int end = 0;                 // a next-move text: the last move it holds
};

// Builds the text of job and hands it over: the plain text to the clipboard and, unless the
// user declines a question, a mailto: link to the mail program.
MailSendResult SendMailText(const MailSendJob& job);
// The text of job for the game's shared-folder file (at least 100 moves, never in the link
// form), after the same questions; empty when the user declined one.
std::wstring BuildFileText(const MailSendJob& job, MailSendResult& result);
