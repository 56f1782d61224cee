// The games of a library's current group as the comment search reads them. What a game record
// holds for the search is kept for the run and read again only when its file changed (its
// last-write time or size), so that searching the same group again reads no unchanged file.
#pragma once
#include <string>
#include <vector>

#include "library/comment_search.h"

class CIgoBoard;
class LibraryTables;

class LibraryCommentSource : public CommentSearchSource {
public:
    // board reads the external records (their files are read as the board reads a record); its
    // record is emptied once the source goes, when it was used.
    LibraryCommentSource(LibraryTables& library, CIgoBoard& board);
    ~LibraryCommentSource() override;
    LibraryCommentSource(const LibraryCommentSource&) = delete;
    LibraryCommentSource& operator=(const LibraryCommentSource&) = delete;

    int EntryCount() override;
    const GameEntry* Entry(int id) override;
    const CommentRecord* ReadRecord(int id) override;
    void PlayerNames(int memberId, std::vector<std::wstring>& names) override;

    // Game records read from their files by this source (the rest came from the kept ones).
    int filesRead() const { return filesRead_; }
    // Forgets every kept record (tests, and a data folder that is left).
    static void ForgetKept();

private:
    void ListGameFiles();

    LibraryTables& library_;
    CIgoBoard& board_;
    bool listed_ = false;
    bool boardUsed_ = false;
    int filesRead_ = 0;
};
