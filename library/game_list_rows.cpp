/*
 * Turns a game entry into the cell texts of the game list and ranks two entries by a column. The
 * text side picks a helper by column number and draws on the string table, the member table and
 * the board. The sorting side compares names as text but other columns by raw fields or computed
 * ranks, so numbers sort by value rather than by their digits. Texts, comparison and titles share
 * the same column numbers, so a change of column order has to be made in each of them.
 */
#include "library/game_list_rows.h"

#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "library/choice_tables.h"
#include "library/game_status.h"
#include "library/member_table.h"

namespace {

constexpr int StringProtected = 12100, StringScratch = 12101, StringMailGame = 12102, StringInPlay = 12103,
              StringPlayAndRecord = 12104, StringRecording = 12105, StringRecord = 12106, StringJigo = 10008,
              StringExternal = 18562, StringReadAt = 18563;
constexpr int ResultChars = 32;

// A reference is returned, so an id without a member needs a string that outlives the call; the
// static empty one serves for that.
const std::wstring& MemberName(MemberTable& members, int id) {
    static const std::wstring none;
    const MemberRecord* member = members.GetMember(id, MemberMaskAll);
    return member ? member->name : none;
}

std::wstring DateText(const LocalStamp& date) {
    // Month and day are padded with spaces, not zeros: 5 March 2024 gives "2024/ 3/ 5".
    return FormatText(16, L"%4d/%2d/%2d", date.year, date.month, date.day);
}

std::wstring TypeText(const GameEntry& entry) {
    // Types 1 and 2 decide the text before the external flag is looked at, so an external record
    // of type 2 shows the type 2 text.
    if (entry.gameType == 1) return LoadStringObject(StringMailGame);
    if (entry.gameType == 2) return LoadStringObject(StringPlayAndRecord);
    return LoadStringObject(entry.flags & GameExternal ? StringExternal : StringRecord);
}

std::wstring ResultText(CIgoBoard& board, const GameEntry& entry) {
    if (entry.winner == 3) return LoadStringObject(StringJigo);
    // The status text is cut to at most 31 characters for the cell.
    if (entry.winner == 1 || entry.winner == 2) return FormatGameStatus(board, &entry).substr(0, ResultChars - 1);
    if (entry.gameType == 1) return LoadStringObject(StringInPlay);
    if (entry.gameType == 2 || (entry.flags & GameExternal)) return LoadStringObject(StringRecording);
    return {};
}

// Games without handicap stones rank by their komi, every handicap game above them by stones.
int HandicapRank(const GameEntry& entry) {
    // Two stones rank 100002, while an even game with komi 6.5 ranks 65.
    if (entry.handicap > 0) return 100000 + entry.handicap;
    return static_cast<int>(static_cast<double>(entry.komi) * 10.0);
}


long long DateRank(const GameEntry& entry) {
    const LocalStamp& d = entry.secondDate.year != 0 ? entry.secondDate : entry.startDate;
    // Each lower field gets two decimal digits, so comparing the numbers compares the dates: 5
    // March 2024, 14 h, becomes 2024030514.
    return ((static_cast<long long>(d.year) * 100 + d.month) * 100 + d.day) * 100 + d.hour;
}

template <typename T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Undecided, jigo, black wins by margin, white wins by margin: resignation and time come last
// of each colour.
int ResultRank(const GameEntry& entry) {
    // Tenths keep half points apart: a margin of 3.5 gives 35, so black ranks 100035 and white
    // 200035.
    const int margin = static_cast<int>(static_cast<double>(entry.margin) * 10.0);
    switch (entry.winner) {
    case 3: return 1;
    case 1: return 100000 + margin;
    case 2: return 200000 + margin;
    default: return 0;
    }
}

std::wstring GameListCellText(CIgoBoard& board, MemberTable& members, const GameEntry& entry, int column) {
    switch (column) {
    case 0: return entry.name;
    case 1: return FormatText(16, L"%5d", entry.id);
    case 2:
        // Protection is tested first, so a protected game with id 0 shows the protected text.
        if (entry.isProtected) return LoadStringObject(StringProtected);
        return entry.id == 0 ? LoadStringObject(StringScratch) : std::wstring();
    case 3: return MemberName(members, entry.whiteMember);
    case 4: return MemberName(members, entry.blackMember);
    case 5: return entry.handicap > 0 ? HandicapText(entry.handicap) : KomiValueText(entry.komi);
    case 6: return TypeText(entry);
    case 7: return ResultText(board, entry);
    // The second date is shown just for an undecided game that has one; otherwise the start date
    // is.
    case 8: return DateText(entry.secondDate.year != 0 && entry.winner == 0 ? entry.secondDate : entry.startDate);
    case 9:
        if (!(entry.flags & GameImportMark)) return {};
        return FormatText(32, L"%4d/%2d/%2d %d:%02d", entry.activityTime.year, entry.activityTime.month,
                          entry.activityTime.day, entry.activityTime.hour, entry.activityTime.minute);
    default: return {};
    }
}

int CompareGameListRows(MemberTable& members, const GameEntry& a, const GameEntry& b, int column) {
    switch (column) {
    case 0: return a.name.compare(b.name);
    case 1: return Order(a.id, b.id);
    case 2: return Order(a.isProtected, b.isProtected);
    case 3: return MemberName(members, a.whiteMember).compare(MemberName(members, b.whiteMember));
    case 4: return MemberName(members, a.blackMember).compare(MemberName(members, b.blackMember));
    case 5: return Order(HandicapRank(a), HandicapRank(b));
    case 6: return Order(a.gameType, b.gameType);
    case 7: return Order(ResultRank(a), ResultRank(b));
    case 8: return Order(DateRank(a), DateRank(b));
    default: return 0;
    }
}

int GameListColumnTitle(int column) { return column >= 0 && column < 9 ? 12000 + column : StringReadAt; }
