// The member dialogs: one member's settings (145), the name choice of an existing member
// (148) and the member list with its add, edit, delete and sort (147, command 32801).
#pragma once
#include <windows.h>

#include "library/member_table.h"

class CIgoBoard;

// Edits member, or adds a new member when member is null (a new member's type follows the
// function mode: an opponent in the correspondence and play modes, else a general player).
// The member's id, or -1 when cancelled. board (may be null) gets the dialog as its active
// dialog while it is open over the board's host window.
int ShowMemberDialog(MemberTable& table, MemberRecord* member, HWND parent, CIgoBoard* board, int functionMode);
// Lets the user pick one of the members other than excludedId (no aliases, no external-record
// players); its id, or -1. pickExisting titles the dialog for editing an existing member.
int ChooseMemberName(MemberTable& table, HWND parent, bool pickExisting, int excludedId);
// The member list over parent.
void ShowMemberListDialog(MemberTable& table, HWND parent, CIgoBoard* board, int functionMode);
