// What the correspondence exchange of one board's library keeps between reads, sends and polls.
#pragma once
#include <memory>
#include <set>
#include <string>

#include "library/correspondence/cloud_registry.h"

class LibraryTables;

struct MailExchangeState {
    std::wstring lastTextCopy;  // the last plain text this program put on the clipboard
    int copyCountdown = 0;      // watches of that text left before it is taken off the clipboard
    int repliesPending = 0;     // texts read that added moves, less first sends
};

struct CorrespondenceState {
    MailExchangeState exchange;
    std::unique_ptr<CloudRegistry> cloud;  // loaded from the data folder on first use
    bool cloudNoticeShown = false;         // "クラウドのファイルが更新されました。" was shown
    int cleanedSlot = -1;                  // the group whose shared-folder games were last tidied
    std::set<std::wstring> askedReviewFiles;  // review files offered while a move was unsent
};

// The state of library (made on first use).
CorrespondenceState& CorrespondenceOf(LibraryTables& library);
inline MailExchangeState& ExchangeOf(LibraryTables& library) { return CorrespondenceOf(library).exchange; }
