/*
 * Builds the one-line status text of a game from its entry and the board. Winner 0 leads to the
 * state of play, read from the board's main sequence; another value leads to a result worded from
 * winner and margin. Both paths fill formats from the string table with a colour word in the
 * interface language. A null entry gives an empty string.
 */
#include "library/game_status.h"

#include <cstdarg>

#include "core/common/app_globals.h"
#include "core/common/coordinate_labels.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "shell/board/igo_board.h"

namespace {

constexpr int StringJigo = 10008, StringWinResign = 10009, StringWinWhole = 10010, StringWinHalf = 10011,
              StringWinOnTime = 10023, StringLastPass = 11214, StringLastMove = 11215, StringUnsent = 11216,
              StringAwaitingReply = 11217, StringSent = 11218, StringInPlay = 12204;

const wchar_t* ColourWord(bool black) {
    const PreloadedString* table = JapaneseUi ? JapanesePhrases : EnglishPhrases;
    const wchar_t* text = table[black ? PhraseBlack : PhraseWhite].text;
    return text ? text : L"";
}

// The arguments must match the stored format in number, order and type, since the compiler cannot
// check them here.
std::wstring Format(int stringId, ...) {
    const std::wstring format = LoadStringObject(stringId);
    va_list args;
    va_start(args, stringId);
    std::wstring text = FormatTextV(GameStatusChars - 1, format.c_str(), args);
    va_end(args);
    return text;
}

std::wstring InPlayStatus(CIgoBoard& board, const GameEntry& entry) {
    std::wstring text;
    CKifuSequence* main = board.mainSequence;
    const int n = main ? main->LastNumber() : 0;
    const KifuEntry* last = main ? main->FindByNumber(n) : nullptr;
    const int shown = n + board.displayOffset;
    // Colour follows the real move number, odd for black, and not the shifted one: n 5 with offset
    // -2 shows move 3, still black.
    const wchar_t* colour = ColourWord(n % 2 != 0);
    if (!last || shown <= 0)
        text = LoadStringObject(StringInPlay);
    else if (last->kind == KindPass)
        text = Format(StringLastPass, colour, shown);
    else
        text = Format(StringLastMove, colour, shown, CoordinateLabel(last->x), GetRowLabel(last->y));
    if (entry.gameType == 1) {
        // A pending move takes precedence over the counters; otherwise sent 4 and received 5
        // selects StringAwaitingReply.
        const int word = board.mailMovePending                              ? StringUnsent
                         : entry.lastSentMove + 1 == entry.lastReceivedMove ? StringAwaitingReply
                                                                             : StringSent;
        text += L" " + LoadStringObject(word);
    }
    return text;
}

std::wstring ResultStatus(const GameEntry& entry) {
    if (entry.winner == 3) return LoadStringObject(StringJigo);
    const wchar_t* colour = ColourWord(entry.winner == 1);
    const float margin = entry.margin;
    // Large margins are codes, not points; 2000 must be tested first because it also passes the
    // 1000 test.
    if (margin >= 2000) return Format(StringWinOnTime, colour);
    if (margin >= 1000) return Format(StringWinResign, colour);
    // Tenths pick the wording: 5.5 gives 55, remainder 5, so the fractional format; 7.0 gives 70,
    // so the whole one.
    const int tenths = static_cast<int>(static_cast<double>(margin) * 10.0);
    if (tenths % 10 == 0) return Format(StringWinWhole, colour, static_cast<int>(margin));
    return Format(StringWinHalf, colour, static_cast<double>(margin));
}

}  // namespace

std::wstring FormatGameStatus(CIgoBoard& board, const GameEntry* entry) {
    if (!entry) return {};
    std::wstring text = entry->winner == 0 ? InPlayStatus(board, *entry) : ResultStatus(*entry);
    if (text.size() > GameStatusChars - 1) text.resize(GameStatusChars - 1);
    return text;
}
