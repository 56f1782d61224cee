/*
 * Reads UGF / UGI text into a board's main sequence and game entry, or only as far as its title. A
 * lexer hands out the meaningful lines one at a time, placed on their value field or, for a move,
 * with point and number already parsed. The readers loop on it until it returns 0 and pull further
 * comma fields themselves. Header keys count only before the data section, so the orientation they
 * set is settled before the first point is read. Moves are numbered afresh as they arrive, and the
 * handicap stones counted on the way decide the display offset at the end.
 */
#include "core/formats/ugf_reader.h"

#include <cwchar>

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_scan.h"
#include "core/formats/sgf_game_entry.h"

namespace {

// UgfEnd must stay 0: HeaderLine and DataLine also return it for a line with nothing to report,
// and Next tests their results as conditions.
enum UgfToken {
    UgfEnd = 0, UgfTitle = 3, UgfDate = 4, UgfRule = 5, UgfSize = 6, UgfHandicap = 7, UgfBlack = 8,
    UgfWhite = 9, UgfWinner = 10, UgfPlace = 11, UgfCoordinates = 12, UgfWhiteMove = 13, UgfBlackMove = 14,
};

// How a field ended.
enum FieldEnd { EndOfLine = 0, AtEquals = 1, AtComma = 2 };

constexpr size_t MaxTitleChars = 255;

std::wstring Trimmed(std::wstring_view text) { return std::wstring(WithoutTrailingBlanks(text)); }

int ReadInt(std::wstring_view text) {
    size_t at = 0;
    return static_cast<int>(ReadLeadingDigits(text, at));
}

// Keeps views into the caller's text, so that text must outlive the lexer. Field() has to be used
// or copied before the next call of Next or NextField replaces it.
class UgfLexer {
public:
    explicit UgfLexer(std::wstring_view text) : text_(text) {}

    // NextUgfToken: the next line that means something; 0 at the end of the text or the data.
    UgfToken Next();
    // NextUgfField: the next field of the line; how it ended.
    FieldEnd NextField();
    std::wstring_view Field() const { return field_; }
    FieldEnd FieldEnded() const { return ended_; }
    // ReadUgfPoint: a two-letter field as column and row in the orientation in force.
    bool ReadPoint(int& x, int& y) const;
    int MoveNumber() const { return moveNumber_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    bool jpnOrientation = true;

private:
    bool NextLine();
    UgfToken HeaderLine(const std::wstring& key);
    UgfToken DataLine();

    std::wstring_view text_;
    size_t next_ = 0;
    std::wstring_view line_;
    // Equal to the line's size, one empty field is still due; one past it, the line is used up.
    size_t linePos_ = 0;
    std::wstring_view field_;
    FieldEnd ended_ = EndOfLine;
    bool data_ = false;
    int moveNumber_ = 0, x_ = 0, y_ = 0;
};

// Cuts the next line without its LF and a CR before it. A last line with no LF leaves next_ one
// past the text, which the >= test covers.
bool UgfLexer::NextLine() {
    if (next_ >= text_.size()) return false;
    size_t end = text_.find(L'\n', next_);
    if (end == std::wstring_view::npos) end = text_.size();
    line_ = text_.substr(next_, end - next_);
    if (!line_.empty() && line_.back() == L'\r') line_.remove_suffix(1);
    next_ = end + 1;
    linePos_ = 0;
    ended_ = EndOfLine;
    return true;
}

// Splits at "=" and "," alike. "A," gives "A" (AtComma), then an empty field (EndOfLine); further
// calls keep giving an empty field with EndOfLine, so reading past the end of a line does no harm.
FieldEnd UgfLexer::NextField() {
    if (linePos_ > line_.size()) {
        field_ = {};
        return ended_ = EndOfLine;
    }
    size_t end = line_.find_first_of(L"=,", linePos_);
    if (end == std::wstring_view::npos) {
        field_ = line_.substr(linePos_);
        linePos_ = line_.size() + 1;
        return ended_ = EndOfLine;
    }
    field_ = line_.substr(linePos_, end - linePos_);
    linePos_ = end + 1;
    return ended_ = line_[end] == L'=' ? AtEquals : AtComma;
}

// Takes letters A to S in either case as 0-18: "QD" is column 16, row 3, and with jpnOrientation
// off the row becomes 18 - 3 = 15. On false, x and y may already hold -1.
bool UgfLexer::ReadPoint(int& x, int& y) const {
    if (field_.size() != 2) return false;
    auto index = [](wchar_t c) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
        return c >= L'A' && c <= L'S' ? c - L'A' : -1;
    };
    x = index(field_[0]);
    y = index(field_[1]);
    if (x < 0 || y < 0) return false;
    if (!jpnOrientation) y = 18 - y;
    return true;
}

// Expects the upper-case key and leaves the lexer on the value field. An unknown key returns
// UgfEnd, which Next takes as a line to skip.
UgfToken UgfLexer::HeaderLine(const std::wstring& key) {
    static const struct {
        const wchar_t* key;
        UgfToken token;
    } keys[] = {{L"TITLE", UgfTitle},   {L"DATE", UgfDate},       {L"RULE", UgfRule},     {L"SIZE", UgfSize},
                {L"HDCP", UgfHandicap}, {L"PLAYERB", UgfBlack},   {L"BMEMB1", UgfBlack},  {L"PLAYERW", UgfWhite},
                {L"WMEMB1", UgfWhite},  {L"WINNER", UgfWinner},   {L"PLACE", UgfPlace},
                {L"COORDINATETYPE", UgfCoordinates}};
    for (const auto& k : keys) {
        if (key != k.key) continue;
        NextField();
        // With "TITLE=,Name" the first value is empty, so the title begins at the field after it.
        if (k.token == UgfTitle && field_.empty() && ended_ != EndOfLine) NextField();
        return k.token;
    }
    return UgfEnd;
}

// Next has already read the point field, so this goes on with colour and number: "QD,B1,1,0" gives
// black, move 1. A point outside A-S returns UgfEnd with data_ still set, and only that line is
// skipped.
UgfToken UgfLexer::DataLine() {
    if (!ReadPoint(x_, y_)) return UgfEnd;
    NextField();
    std::wstring colour = AsciiUpper(field_);
    NextField();
    moveNumber_ = ReadInt(field_);
    if (colour.starts_with(L"B")) return UgfBlackMove;
    if (colour.starts_with(L"W")) return UgfWhiteMove;
    data_ = false;
    next_ = text_.size();  // any other colour ends the record
    return UgfEnd;
}

// Before the data, a bracketed line other than [DATA] is passed over and key lines count under
// whatever section they stand. Within the data, a bracketed line ends the read. Lines whose first
// field does not end in "=" (header) or "," (data) are ignored.
UgfToken UgfLexer::Next() {
    while (NextLine()) {
        if (line_.empty()) continue;
        FieldEnd end = NextField();
        std::wstring first = AsciiUpper(field_);
        if (first.starts_with(L"[")) {
            if (data_) break;  // a further section ends the data
            if (first == L"[DATA]") data_ = true;
            continue;
        }
        if (!data_) {
            if (end != AtEquals) continue;
            if (UgfToken t = HeaderLine(first)) return t;
        } else {
            if (end != AtComma) continue;
            if (UgfToken t = DataLine()) return t;
            if (next_ >= text_.size() && !data_) break;
        }
    }
    // Also reached by the break at a further section; moving to the end makes later calls return
    // UgfEnd instead of reading on.
    next_ = text_.size();
    return UgfEnd;
}

// The title parts of a TITLE line: the first value, then up to two more comma fields.
void ReadTitleParts(UgfLexer& lexer, std::wstring parts[3]) {
    parts[0] = Trimmed(lexer.Field());
    for (int i = 1; i < 3 && lexer.FieldEnded() == AtComma; ++i) {
        lexer.NextField();
        // An empty field leaves the part as it was, so with two TITLE lines a part of the first
        // can remain.
        if (!lexer.Field().empty()) parts[i] = Trimmed(lexer.Field());
    }
}

// Only the third part gets a comma: "A", "B", "C" become "AB,C".
std::wstring JoinTitle(const std::wstring parts[3]) {
    std::wstring title = parts[0] + parts[1];
    if (!parts[2].empty()) title += L"," + parts[2];
    return title;
}

// "B,3.5" sets winner 1 and margin 3.5; "W" alone sets winner 2 and margin 0. The codes T and C
// store fixed margins in place of a score. A side starting with neither B nor W leaves the entry
// untouched.
void ReadWinner(UgfLexer& lexer, GameEntry& entry) {
    std::wstring side = AsciiUpper(lexer.Field());
    if (side.starts_with(L"B")) entry.winner = 1;
    else if (side.starts_with(L"W")) entry.winner = 2;
    else return;
    if (lexer.FieldEnded() == EndOfLine) {
        entry.margin = 0;
        return;
    }
    lexer.NextField();
    std::wstring how = AsciiUpper(lexer.Field());
    if (how == L"T") entry.margin = 2000;
    else if (how == L"C") entry.margin = 1000;
    else entry.margin = static_cast<float>(ReadLeadingDecimal(lexer.Field()));
}

void AppendMove(KifuPath& board, uint8_t kind, int number, int x, int y) {
    KifuEntry e = MakeKifuEntry(kind, number, x, y);
    board.mainSequence->AppendEntry(e);
}

// The data lines of one read: handicap stones (numbered 0) come before the first move; a line
// numbered 0 after it (or cut before its number) is passed over and counted, and the count is
// reported once at the end of the read.
struct UgfMoves {
    bool movesStarted = false;
    int strayLines = 0;

    // Every handicap stone is stored as move 1, so after three of them lastMoveOfLine is 1 and the
    // next move gets 2. Moves are counted in line order; the number in the text only tells a black
    // handicap stone (0) from a move.
    void Take(KifuPath& board, bool black, const UgfLexer& lexer) {
        if (black && lexer.MoveNumber() == 0) {
            if (movesStarted || board.handicapCount >= MaxHandicap) {
                ++strayLines;
                return;
            }
            AppendMove(board, KindBlack, 1, lexer.X(), lexer.Y());
            ++board.handicapCount;
            board.lastMoveOfLine = 1;
            return;
        }
        movesStarted = true;
        // Moves past the limit are dropped without being counted as stray lines.
        if (board.lastMoveOfLine + 1 > MaxMoveNumber) return;  // stored records end there
        ++board.lastMoveOfLine;
        AppendMove(board, black ? KindBlack : KindWhite, board.lastMoveOfLine, lexer.X(), lexer.Y());
    }

    void Report() const {
        if (strayLines > 0) ShowMessage(LoadStringObject(11606).c_str(), LoadStringObject(11691).c_str(), strayLines);
    }
};

}  // namespace

// Stops at the first TITLE line and leaves title unchanged when it returns false.
bool ReadUgfTitle(std::wstring_view text, std::wstring& title) {
    UgfLexer lexer(text);
    for (UgfToken t = lexer.Next(); t != UgfEnd; t = lexer.Next()) {
        if (t != UgfTitle) continue;
        std::wstring parts[3];
        ReadTitleParts(lexer, parts);
        title = JoinTitle(parts).substr(0, MaxTitleChars);
        return true;
    }
    return false;
}

// Resets the handicap count and display offset but not lastMoveOfLine, so the caller must pass it
// as 0 for numbering to start at 1. Repeated header lines overwrite earlier values.
bool ReadUgfRecord(std::wstring_view text, KifuPath& board, GameEntry& entry, SgfBoardAccess* members,
                   const wchar_t* gameName) {
    if (!board.mainSequence) return true;
    UgfLexer lexer(text);
    board.handicapCount = 0;
    board.displayOffset = 0;
    std::wstring title[3], blackRank, whiteRank, place;
    bool extra = false;
    UgfMoves moves;
    for (UgfToken t = lexer.Next(); t != UgfEnd; t = lexer.Next()) {
        switch (t) {
        case UgfTitle: ReadTitleParts(lexer, title); break;
        case UgfDate: ReadDateText(lexer.Field(), entry.startDate); break;
        case UgfHandicap:
            entry.handicap = static_cast<int16_t>(ReadInt(lexer.Field()));
            // "HDCP=2,0.5" gives handicap 2 and komi 0.5; without the second field komi is set to
            // 0. This value is separate from board.handicapCount, which counts the stones found in
            // the data.
            entry.komi = 0;
            if (lexer.FieldEnded() == AtComma) {
                lexer.NextField();
                entry.komi = static_cast<float>(ReadLeadingDecimal(lexer.Field()));
            }
            break;
        case UgfBlack:
        case UgfWhite: {
            std::wstring name = Trimmed(lexer.Field());
            int id = members ? ResolveSgfMember(*members, name, false) : 0;
            (t == UgfBlack ? entry.blackMember : entry.whiteMember) = id;
            if (lexer.FieldEnded() == AtComma) {
                lexer.NextField();
                if (!lexer.Field().empty()) {
                    (t == UgfBlack ? blackRank : whiteRank) = Trimmed(lexer.Field());
                    extra = true;
                }
            }
            break;
        }
        case UgfWinner: ReadWinner(lexer, entry); break;
        case UgfPlace:
            place = Trimmed(lexer.Field());
            extra = true;
            break;
        case UgfCoordinates: {
            // Any other value keeps the orientation already in force.
            std::wstring kind = AsciiUpper(lexer.Field());
            if (kind == L"JPN") lexer.jpnOrientation = true;
            else if (kind == L"IGS") lexer.jpnOrientation = false;
            break;
        }
        case UgfBlackMove:
        case UgfWhiteMove: moves.Take(board, t == UgfBlackMove, lexer); break;
        default: break;
        }
    }
    moves.Report();
    if (!gameName) {
        std::wstring name = JoinTitle(title).substr(0, MaxTitleChars);
        if (!name.empty()) entry.name = name;
    }
    if (extra) {
        // The two commas are kept even for empty ranks so that each item holds its position: a
        // black rank "9d" alone gives "[9d],,".
        std::wstring items = blackRank.empty() ? L"," : L"[" + blackRank + L"],";
        items += whiteRank.empty() ? L"," : L"[" + whiteRank + L"],";
        if (!place.empty()) items += L"[" + place + L"]";
        entry.extraItems = items;
    }
    CKifuSequence* main = board.mainSequence;
    main->handicapCount = board.handicapCount;
    // With two or more handicap stones the first move after them is stored as 2, and the offset of
    // -1 brings it back to 1.
    main->displayOffset = board.handicapCount > 1 ? -1 : 0;
    board.displayOffset = main->displayOffset;
    return true;
}
