// The library's answers to the board's correspondence commands.
#include "library/correspondence/board_mail.h"
#include "library/correspondence/cloud_exchange.h"
#include "library/library_tables.h"
#include "library/record_import.h"
#include "shell/board/igo_board.h"

// Gives the mail file reader a route into the library that belongs to the board passed in. The
// read counts as not automatic, and its success value is dropped because the callback reports
// nothing.
void InstallCorrespondence() {
    SetMailFileReader([](CIgoBoard& board, const wchar_t* path) { board.library().ReceiveMail(board, path, false); });
}

// The leading :: selects the free function of the same name; without it the name would resolve to
// this member. The forwards below that share a name with their target need it for the same reason.
bool LibraryTables::ReceiveMail(CIgoBoard& board, const wchar_t* path, bool automatic) {
    return ::ReceiveMail(*this, board, path, automatic);
}
bool LibraryTables::ClipboardHasMail(CIgoBoard& board) { return CheckClipboardForMail(*this, board); }
void LibraryTables::SendMove(CIgoBoard& board, bool nextMove) { ::SendMove(*this, board, nextMove); }
bool LibraryTables::SendSgfByClipboard(CIgoBoard& board) { return ::SendSgfByClipboard(*this, board); }
bool LibraryTables::CheckMailOverdue(CIgoBoard& board) { return CheckMailGoOverdue(*this, board); }
bool LibraryTables::PollCloudFiles(CIgoBoard& board, bool forced) { return ::PollCloudFiles(*this, board, forced); }
bool LibraryTables::WriteCloudSgf(CIgoBoard& board) { return ::WriteCloudSgf(*this, board); }
void LibraryTables::OpenCloudNextMoveFile(CIgoBoard& board) { ::OpenCloudNextMoveFile(*this, board); }
