/*
 * Gives the game list its own copy of the library's folder with this object as owner, so group and
 * member lookups made through that owner are answered from the board.
 */
#include "library/temporary_game_list.h"

#include "library/library_tables.h"
#include "shell/board/igo_board.h"

namespace {

DataFolder FolderOwnedBy(LibraryTables& library, LibraryAccess* owner) {
    DataFolder folder = library.folder();
    folder.owner = owner;
    return folder;
}

}  // namespace

TemporaryGameList::TemporaryGameList(LibraryTables& library, CIgoBoard& board)
    : board_(board), list_(FolderOwnedBy(library, this), &library.registry) {}

const GroupRecord* TemporaryGameList::FindGroup(int slot) { return board_.FindGroup(slot); }

const MemberRecord* TemporaryGameList::FindMember(int32_t id) { return board_.FindMember(id); }
