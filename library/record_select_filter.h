// The filters of the game-record selection: a part of the game name, a player with his colour
// and a result, and the six columns the hits are listed and sorted by. The filters outlive the
// dialog for the rest of the run; nothing here is stored in a file.
#pragma once
#include <string>

#include "core/storage/library_records.h"

class CIgoBoard;
class MemberTable;

// Colour filter values (item data of combo 1164).
enum RecordColour { RecordColourBoth = 0, RecordColourBlack = 1, RecordColourWhite = 2 };
// Result filter values (item data of combo 1165).
enum RecordResult { RecordResultAll = 0, RecordResultJigo = 1, RecordResultWin = 2, RecordResultLoss = 3 };

struct RecordSelectFilters {
    std::wstring namePart;  // empty: every name
    int player = -1;        // member id; -1 every player
    int colour = RecordColourBoth;
    int result = RecordResultAll;
    int sortColumn = 0;
    bool ascending = true;
};

constexpr int RecordSelectColumnCount = 6;

// True when entry passes every filter: the name part (exact code units, anywhere in the name),
// then the player with his colour and the result, or, for every player, the result with the
// colour that won or lost.
bool RecordPassesFilters(const GameEntry& entry, const RecordSelectFilters& filters);
// The text of column (0-5) for entry: name, white, black, handicap or komi, state or result,
// start date. board gives the result text of a decided game.
std::wstring RecordSelectCellText(CIgoBoard& board, MemberTable& members, const GameEntry& entry, int column);
// Negative, 0 or positive as a ranks before, with or after b by column, in ascending order.
int CompareRecordSelectRows(MemberTable& members, const GameEntry& a, const GameEntry& b, int column);
