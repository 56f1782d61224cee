// Sending a correspondence move or review sequence by mail: the questions before a next-move
// text, the text itself, the clipboard and the mailto: link handed to the user's mail program.
#pragma once
#include <string>

class CKifuSequence;
struct GameEntry;

// What one send works on; the pointers belong to the caller.
struct MailSendJob {
    GameEntry* entry = nullptr;
    CKifuSequence* mainLine = nullptr;
    CKifuSequence* review = nullptr;  // the sequence leaving the main line; null for the next move
    std::wstring whiteName, blackName;
    bool userPlaysBlack = true;
    bool hasOpponent = false;
    std::wstring opponentAddress;
    std::wstring ownFirstName;
};

struct MailSendResult {
    bool sent = false;
    bool repeatSend = false;     // the same position was sent before (replies pending stay)
    bool entryChanged = false;   // the entry's last sent move number was written
    int warningId = 0;           // for the board's warning strip, 0 none
    std::wstring statusText;     // for the status bar, empty none
    std::wstring clipboardText;  // the plain text put on the clipboard, empty none
};

// Builds the text of job and hands it over: the plain text to the clipboard and, unless the
// user declines a question, a mailto: link to the mail program.
MailSendResult SendMailText(const MailSendJob& job);
