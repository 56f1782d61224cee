// The rows of the game list: what each of its ten columns shows for a game, and how two games
// rank by a column when the user sorts the list.
#pragma once
#include <string>

#include "core/storage/library_records.h"

class CIgoBoard;
class MemberTable;

constexpr int GameListColumnCount = 10;

// The text of column (0-9) for entry. board gives the result text of a decided game.
std::wstring GameListCellText(CIgoBoard& board, MemberTable& members, const GameEntry& entry, int column);
// Negative, 0 or positive as a ranks before, with or after b by column, in ascending order.
int CompareGameListRows(MemberTable& members, const GameEntry& a, const GameEntry& b, int column);
// The rank of a game's result when rows are sorted by it: undecided, jigo, black wins by
// margin, white wins by margin.
int ResultRank(const GameEntry& entry);
// The string id of column's title (column 9: "読み込み日時").
int GameListColumnTitle(int column);
