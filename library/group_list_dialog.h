// Dialog 152 ("グループリスト"): the groups with their number, games, name and types; adding,
// editing and deleting groups.
#pragma once
#include <string>

class CIgoBoard;
class LibraryTables;
struct GroupRecord;

// The type names of a group's flags joined with ", " (at most 128 characters).
std::wstring GroupTypeNames(const GroupRecord& group);
// Runs the dialog over the main window.
void RunGroupListDialog(LibraryTables& library, CIgoBoard& board);
