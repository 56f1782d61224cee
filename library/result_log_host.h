// What the game-result log's dialogs ask of the board and the game library they belong to:
// members, the current library group and its games, showing a record's game, the choice of
// games from the game list and the status text.
#pragma once
#include <windows.h>

#include <vector>

#include "core/storage/library_records.h"

struct ResultRecord;

class ResultLogHost {
public:
    virtual ~ResultLogHost() = default;
    // Whether the log belongs to the main board (its help contexts).
    virtual bool IsMainBoard() { return true; }
    // The board's host window: a dialog over it becomes the board's active dialog.
    virtual HWND HostWindow() { return nullptr; }
    // Registers (or with null forgets) the board's active dialog.
    virtual void SetActiveDialog(HWND dialog) { (void)dialog; }
    // The member of id among the types of mask (one level of alias), member 0 for an unknown
    // id, or null (no library).
    virtual MemberRecord* GetMember(int id, int mask) { (void)id; (void)mask; return nullptr; }
    // The main board's current library group, or null.
    virtual GroupRecord* CurrentLibraryGroup() { return nullptr; }
    // The game id (-1: the current game) of the current library group, or null.
    virtual GameEntry* LibraryGame(int id) { (void)id; return nullptr; }
    // Whether the record's game can be shown: found by name in the current library group, or
    // the record's library group exists.
    virtual bool CanShowGame(const ResultRecord& record) { (void)record; return false; }
    // Shows the record's game on the board (found by its name in its library group).
    virtual void ShowGame(const ResultRecord& record) { (void)record; }
    // Whether games can be chosen from the game list.
    virtual bool CanChooseGames() { return false; }
    // The decided games the user chooses from the game list over owner (ids of the current
    // library group); empty when nothing was chosen.
    virtual std::vector<int> ChooseGames(HWND owner) { (void)owner; return {}; }
    // The board's status text.
    virtual void SetStatusText(const wchar_t* text) { (void)text; }
};
