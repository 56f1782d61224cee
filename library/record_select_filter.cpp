/*
 * Decides which games the record selection lists, what its six cells say and how two rows rank. A
 * name part is tested first, then one of two filter helpers runs, depending on whether a player is
 * chosen. Cell text and sort order are separate paths: text is formatted for the reader, while
 * ranks are taken from the raw values, so a change to one column may need both switches adjusted.
 * Nothing is kept between calls.
 */
#include "library/record_select_filter.h"

#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "library/choice_tables.h"
#include "library/game_list_rows.h"
#include "library/game_status.h"
#include "library/member_table.h"

namespace {

constexpr int StringInPlay = 12103, StringRecording = 12105, StringJigo = 10008;
constexpr int ResultChars = 32;

// The player must have played in the game, on the chosen side if a colour is set. Win and loss are
// then seen from his side: a player holding White with winner 1 passes Loss and fails Win.
bool PlayerFilterPasses(const GameEntry& entry, const RecordSelectFilters& f) {
    const int p = f.player;
    const bool black = entry.blackMember == p, white = entry.whiteMember == p;
    if (!black && !white) return false;
    if (f.colour == RecordColourBlack && !black) return false;
    if (f.colour == RecordColourWhite && !white) return false;
    switch (f.result) {
    case RecordResultJigo: return entry.winner == 3;
    case RecordResultWin: return (entry.winner == 1 && black) || (entry.winner == 2 && white);
    case RecordResultLoss: return (entry.winner == 1 && !black) || (entry.winner == 2 && !white);
    default: return true;
    }
}

// Without a player the colour names the side whose result is asked for: White with Loss passes
// games with winner 1. With both colours, Win and Loss each pass every decided game, and Jigo
// ignores the colour.
bool AllPlayersFilterPasses(const GameEntry& entry, const RecordSelectFilters& f) {
    switch (f.result) {
    case RecordResultJigo: return entry.winner == 3;
    case RecordResultWin:
    case RecordResultLoss: {
        if (entry.winner != 1 && entry.winner != 2) return false;
        if (f.colour == RecordColourBoth) return true;
        const bool chosenWon = entry.winner == f.colour;  // colour 1 black, 2 white, like the winner
        return f.result == RecordResultWin ? chosenWon : !chosenWon;
    }
    default: return true;
    }
}

// Returns a reference, so the fallback for an unknown id is static and outlives the call.
const std::wstring& MemberName(MemberTable& members, int id) {
    static const std::wstring none;
    const MemberRecord* member = members.GetMember(id, MemberMaskAll);
    return member ? member->name : none;
}

std::wstring ResultText(CIgoBoard& board, const GameEntry& entry) {
    switch (entry.winner) {
    case 0:
        if (entry.gameType == 1) return LoadStringObject(StringInPlay);
        if (entry.gameType == 2) return LoadStringObject(StringRecording);
        return {};
    case 3: return LoadStringObject(StringJigo);
    default: return FormatGameStatus(board, &entry).substr(0, ResultChars - 1);
    }
}

// Games without handicap stones by their komi, every handicap game above them by its stones.
long long HandicapRank(const GameEntry& entry) {
    // Komi counts in tenths, so 6.5 ranks as 65, while two stones rank as 1000002.
    if (entry.handicap > 0) return 1000000LL + entry.handicap;
    return static_cast<long long>(static_cast<double>(entry.komi) * 10.0);
}

// Packs the date into one number, hour last: 2004/3/15 at 9 gives 2004031509. Starts within the
// same hour tie.
long long DateRank(const LocalStamp& d) {
    return ((static_cast<long long>(d.year) * 100 + d.month) * 100 + d.day) * 100 + d.hour;
}

template <typename T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

bool RecordPassesFilters(const GameEntry& entry, const RecordSelectFilters& filters) {
    if (!filters.namePart.empty() && entry.name.find(filters.namePart) == std::wstring::npos) return false;
    // Any negative player means everybody; 0 is already taken as a member id.
    return filters.player >= 0 ? PlayerFilterPasses(entry, filters) : AllPlayersFilterPasses(entry, filters);
}

std::wstring RecordSelectCellText(CIgoBoard& board, MemberTable& members, const GameEntry& entry, int column) {
    switch (column) {
    case 0: return entry.name;
    case 1: return MemberName(members, entry.whiteMember);
    case 2: return MemberName(members, entry.blackMember);
    case 3: return entry.handicap > 0 ? HandicapText(entry.handicap) : KomiValueText(entry.komi);
    case 4: return ResultText(board, entry);
    case 5: return FormatText(16, L"%4d/%2d/%2d", entry.startDate.year, entry.startDate.month, entry.startDate.day);
    default: return {};
    }
}

// Names compare by code unit, not by locale, and an unknown member sorts as an empty name, ahead
// of the named ones. A column outside 0-5 makes all rows equal.
int CompareRecordSelectRows(MemberTable& members, const GameEntry& a, const GameEntry& b, int column) {
    switch (column) {
    case 0: return a.name.compare(b.name);
    case 1: return MemberName(members, a.whiteMember).compare(MemberName(members, b.whiteMember));
    case 2: return MemberName(members, a.blackMember).compare(MemberName(members, b.blackMember));
    case 3: return Order(HandicapRank(a), HandicapRank(b));
    case 4: return Order(ResultRank(a), ResultRank(b));
    case 5: return Order(DateRank(a.startDate), DateRank(b.startDate));
    default: return 0;
    }
}
