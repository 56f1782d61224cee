/*
 * Answers a record reader's questions about players from the board's library, fetching the member
 * table anew at each call. A library of another kind has no such table, and then no member is
 * found or added.
 */
#include "library/library_sgf_access.h"

#include "library/library_tables.h"

namespace {

MemberTable* MembersOf(CIgoBoard& board) {
    auto* library = dynamic_cast<LibraryTables*>(&board.library());
    return library ? &library->members : nullptr;
}

}  // namespace

LibrarySgfAccess::LibrarySgfAccess(CIgoBoard& board) : BoardReadHost(board), board_(board) {}

int LibrarySgfAccess::FindMemberByName(std::wstring_view name, bool external) {
    MemberTable* members = MembersOf(board_);
    return members ? members->FindMemberByName(std::wstring(name), external) : -1;
}

int LibrarySgfAccess::AddMember(std::wstring_view name, int16_t type) {
    MemberTable* members = MembersOf(board_);
    // Without a table the answer is 0, not the -1 that FindMemberByName gives.
    return members ? members->AddMemberByName(std::wstring(name), type) : 0;
}

std::wstring LibrarySgfAccess::MemberName(int id) {
    const MemberRecord* member = board_.GetMember(id, 15);
    return member ? member->name : std::wstring();
}
