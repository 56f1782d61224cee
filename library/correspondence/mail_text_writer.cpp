/*
 * Builds the correspondence text of a game, either its latest moves or a review sequence, in the
 * line format that the mail reader parses back. A MailTextStyle settles keywords, digit forms and
 * line ends, and the two Build functions then append lines to one MailTextWriter buffer: header,
 * settings or review line where needed, moves, closing line. Comments that are long or span
 * several lines are folded into marked lines, which the reader joins again. Separators, markers
 * and move numbering therefore have to change on both sides together.
 */
#include "library/correspondence/mail_text_writer.h"

#include <algorithm>

#include "core/common/app_globals.h"
#include "core/common/text_format.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/library_records.h"
#include "core/storage/settings_record.h"
#include "library/correspondence/mail_tokenizer.h"

// Negative values are written as 0, and a value with more than maxDigits digits gives an empty
// string rather than a cut number.
std::wstring FormatMailNumber(int value, int maxDigits, MailNumberForm form) {
    std::wstring digits = std::to_wstring(value < 0 ? 0 : value);
    if (static_cast<int>(digits.size()) > maxDigits) return L"";
    // Kanji covers 0 to 19, enough for a board row: 7 gives 七, 10 gives 十 and 15 gives 十五. A
    // larger value falls through to full-width digits.
    if (form == MailNumberForm::Kanji && value <= 19) {
        static const wchar_t kanji[] = L"〇一二三四五六七八九";
        if (value < 10) return std::wstring(1, kanji[value]);
        return value == 10 ? L"十" : std::wstring(L"十") + kanji[value - 10];
    }
    if (form == MailNumberForm::Ascii) return digits;
    for (wchar_t& c : digits) c = static_cast<wchar_t>(L'\xFF10' + (c - L'0'));
    return digits;
}

namespace {

bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

// A line the reader would take for one that goes on: it ends with "\" or with "\r".
bool EndsLikeMarker(const std::wstring& line) {
    const size_t n = line.size();
    return (n >= 1 && line[n - 1] == L'\\') || (n >= 2 && line[n - 2] == L'\\' && line[n - 1] == L'r');
}

}  // namespace

FoldedComment FoldMailComment(const std::wstring& comment) {
    const bool hasBreak = comment.find_first_of(L"\r\n") != std::wstring::npos;
    // Even a short comment is folded when it ends like a marker; left as it is, the reader would
    // join the next move line to it.
    if (static_cast<int>(comment.size()) <= MailCommentLineChars && !hasBreak && !EndsLikeMarker(comment))
        return {comment, L"", false};
    FoldedComment folded;
    folded.folded = true;
    size_t i = 0;
    for (; i < comment.size() && static_cast<int>(i) < MailCommentLineChars && !IsBreak(comment[i]); ++i)
        folded.first += comment[i];
    bool afterCr = false;
    // For "ab", CR LF, "cd" the first part becomes "ab\r" with the marker spelled out, the LF is
    // skipped through afterCr, and "cd" is the continuation. A break exactly at the length limit
    // also lands here, so it costs no extra line.
    if (i < comment.size() && IsBreak(comment[i])) {
        folded.first += L"\\r";
        afterCr = comment[i] == L'\r';
        ++i;
    } else {
        // More follows, or the whole comment ends like a marker: either way the line goes on.
        folded.first += L"\\";
    }
    std::wstring line;
    for (; i < comment.size(); ++i) {
        const wchar_t c = comment[i];
        if (c == L'\n' && afterCr) {  // the second half of a CR LF
            afterCr = false;
            continue;
        }
        afterCr = c == L'\r';
        // A blank line inside the comment still gets its marker, so it is not mistaken for the
        // empty line that ends the comment.
        if (IsBreak(c)) {
            folded.continuation += line + L"\\r\r\n";
            line.clear();
            continue;
        }
        // Tested before the character is added, so a break that follows an exactly full line is
        // written as that line's break and not as a split plus a blank line.
        if (static_cast<int>(line.size()) >= MailContinuationChars) {
            folded.continuation += line + L"\\\r\n";
            line.clear();
        }
        line += c;
    }
    // The last line has no marker, so it must not look as if it had one: such a line is
    // marked as going on, and the empty line after it ends the comment.
    if (EndsLikeMarker(line)) line += L"\\\r\n";
    folded.continuation += line;
    return folded;
}

MailTextStyle MailStyleFor(const GameEntry& entry) {
    MailTextStyle style;
    style.englishKeywords = (entry.flags & GameEnglishMail) != 0;
    // A game with Japanese keywords still gets ASCII digits and separators when the interface is
    // not Japanese.
    style.japaneseForm = JapaneseUi && !style.englishKeywords;
    style.keywords = style.englishKeywords ? EnglishPhrases : JapanesePhrases;
    style.omitComments = Settings.omitCommentsInMail != 0;
    // The pattern is borrowed from Settings, not copied, so the style must not be used after that
    // string is replaced.
    style.titlePattern = Settings.mailTitlePattern ? Settings.mailTitlePattern->c_str() : nullptr;
    return style;
}

void MailTextWriter::LineEnd() { text_ += style_.urlMode ? L"%0d%0a" : L"\n"; }

void MailTextWriter::HeaderLine(const std::wstring& title) {
    // A title that already reads as a header line is written alone; otherwise the keyword goes in
    // front. With English keywords the keyword is put there in every case.
    bool titleIsHeader = !style_.englishKeywords &&
                         MatchMailHeader(title.c_str(), Keyword(PhraseGameHeader), style_.titlePattern) >= 0;
    text_ += titleIsHeader ? title : std::wstring(Keyword(PhraseGameHeader)) + L" " + title;
    LineEnd();
}

void MailTextWriter::SettingsLine(const std::wstring& white, const std::wstring& black, int handicap, float komi,
                                  bool small) {
    // The field order is the one ReadSettingsLine expects: white, black, handicap, komi, size.
    text_ += FormatText(1024, L"%s %s,%s,%d,%0.1f,%d", Keyword(PhraseSettingsHeader), white.c_str(), black.c_str(),
                        handicap, static_cast<double>(komi), small ? 13 : 19);
    LineEnd();
}

void MailTextWriter::HandicapStones(const CKifuSequence& mainLine) {
    for (int i = 0; i < mainLine.entryCount; ++i) {
        const KifuEntry& e = mainLine.At(i);
        // Handicap stones all carry move number 1 at the start of the record, so the first higher
        // number ends them.
        if (e.moveNumber > 1) break;
        if (!IsStoneMove(e.kind)) continue;
        int width = 0;
        text_ += L"SB " + PointText(e, width);
        LineEnd();
    }
}

void MailTextWriter::ReviewLine(int sequenceType, int n) {
    const wchar_t* keyword = sequenceType == SequenceBranch      ? Keyword(PhraseBranchHeader)
                             : sequenceType == SequenceReference ? Keyword(PhraseReferenceHeader)
                                                                 : L"【挿入】";
    // Writes a plain line end whatever the style says; BuildReviewText turns urlMode off
    // beforehand.
    text_ += FormatText(256, L"%s %d\n", keyword, n);
}

// The record counts points from 0 and the text from 1. width receives the digit count without the
// separator, which MoveLine uses for alignment.
std::wstring MailTextWriter::PointText(const KifuEntry& e, int& width) const {
    if (e.kind == KindPass || e.x == PassPoint) {
        width = 2;
        return Keyword(PhrasePass);
    }
    MailNumberForm digits = style_.japaneseForm ? MailNumberForm::FullWidth : MailNumberForm::Ascii;
    std::wstring column = FormatMailNumber(e.x + 1, 2, digits);
    std::wstring row = FormatMailNumber(e.y + 1, 2, style_.japaneseForm ? MailNumberForm::Kanji : digits);
    width = static_cast<int>(column.size() + row.size());
    return column + (style_.japaneseForm ? L"、" : L",") + row;
}

void MailTextWriter::MoveLine(const KifuEntry& entry, const CKifuSequence& holder, int gameHandicap) {
    // In a handicap game the stones take number 1, so the first move after them is 2 in the record
    // and 1 in the text. The reader adds the one back.
    int shown = entry.moveNumber - (gameHandicap > 1 ? 1 : 0);
    std::wstring number = FormatMailNumber(shown, 3, style_.japaneseForm ? MailNumberForm::FullWidth : MailNumberForm::Ascii);
    int width = 0;
    std::wstring point = PointText(entry, width);
    // Shorter points get more padding: width 2 gives three blanks, 3 gives two and 4 gives one.
    std::wstring spacer(static_cast<size_t>(std::clamp(5 - width, 1, 3)), style_.japaneseForm ? L'\x3000' : L' ');
    FoldedComment comment;
    if (entry.textIndex >= 0 && !style_.omitComments) {
        if (const wchar_t* text = holder.GetText(entry.textIndex)) comment = FoldMailComment(text);
    }
    text_ += FormatText(4096, Keyword(PhraseMoveLine), number.c_str(), point.c_str(), spacer.c_str(),
                        comment.first.c_str());
    LineEnd();
    // A folded comment always has its continuation, even an empty one: the reader joins
    // lines until one without a marker or an empty one, and the next move must not be it.
    if (!comment.folded) return;
    // In a mailto body every line end is the encoded CR LF.
    std::wstring continuation = comment.continuation;
    if (style_.urlMode) {
        // Steps over the six characters just inserted before searching on.
        for (size_t at = 0; (at = continuation.find(L"\r\n", at)) != std::wstring::npos; at += 6)
            continuation.replace(at, 2, L"%0d%0a");
    }
    text_ += continuation;
    LineEnd();
}

void MailTextWriter::ClosingLine() { text_ += style_.urlMode ? L" %0d%0a" : L"\n"; }

// Several entries can share one number, for example a move and the link to a branch, so the scan
// passes over those that are neither stone nor pass. Null means that the line has no move n.
KifuEntry* MailMoveEntry(CKifuSequence& line, int n) {
    int position = line.PositionOfNumber(n);
    if (position < 0) return nullptr;
    for (int i = position; i < line.entryCount && line.At(i).moveNumber == n; ++i) {
        KifuEntry& e = line.At(i);
        if (IsStoneMove(e.kind) || e.kind == KindPass) return &e;
    }
    return nullptr;
}

namespace {

void SettingsOf(MailTextWriter& writer, const MailGameText& game) {
    writer.SettingsLine(game.whiteName, game.blackName, game.entry->handicap, game.entry->komi,
                        game.entry->smallBoard != 0);
}

}  // namespace

std::wstring BuildNextMoveText(const MailTextStyle& style, const MailGameText& game, int end, int movesPerMail) {
    MailTextWriter writer(style);
    writer.HeaderLine(game.entry->name);
    CKifuSequence& main = *game.mainLine;
    // Before the first move of a handicap game there are only stones to send, so end and
    // movesPerMail play no part.
    if (main.handicapCount >= 2 && main.LastNumber() < 2) {
        SettingsOf(writer, game);
        writer.HandicapStones(main);
    } else {
        const int handicap = game.entry->handicap;
        // The settings go along only with the opening move, which is number 2 in the record of a
        // handicap game and 1 otherwise.
        if ((handicap > 1 && end == 2) || (handicap <= 1 && end == 1)) SettingsOf(writer, game);
        // With end 10 and movesPerMail 3 the range is 8 to 10. A count below 1 is taken as 1, and
        // in a handicap game the range starts no earlier than 2, after the stones.
        int first = std::max(1, end - std::max(movesPerMail, 1) + 1);
        if (handicap > 1 && first == 1) first = 2;
        // The text holds every move of the range: the buffer grows with it, so no move is
        // ever dropped for room.
        for (int n = first; n <= end; ++n) {
            const KifuEntry* e = MailMoveEntry(main, n);
            if (!e) break;
            writer.MoveLine(*e, main, handicap);
        }
    }
    writer.ClosingLine();
    return writer.text();
}

std::wstring BuildReviewText(const MailTextStyle& style, const MailGameText& game, CKifuSequence& sequence,
                             const std::vector<MailReviewMove>& moves) {
    // Works on a copy of the style: a review carries its comments even when the settings omit them
    // from mail.
    MailTextStyle reviewStyle = style;
    reviewStyle.omitComments = false;
    reviewStyle.urlMode = false;
    MailTextWriter writer(reviewStyle);
    writer.HeaderLine(game.entry->name);
    const int handicap = game.entry->handicap;
    // A branch names the move before its first one, a reference the first move itself. A branch
    // starting at record number 10 in a handicap game gives 10 - 1 - 1 = 8; the reader goes from 8
    // to 9 for the handicap and opens the child at 10.
    int n = sequence.firstMove - (sequence.sequenceType == SequenceBranch ? 1 : 0) - (handicap > 1 ? 1 : 0);
    writer.ReviewLine(sequence.sequenceType, n);
    // Each move brings its own holder, because its comment index is looked up in that sequence.
    for (const MailReviewMove& move : moves) writer.MoveLine(*move.entry, *move.holder, handicap);
    // Runs only when no move list was given, and then follows the sequence until a number has no
    // move; the condition itself does not change, so the break ends the loop.
    for (int m = sequence.firstMove; moves.empty(); ++m) {
        const KifuEntry* e = MailMoveEntry(sequence, m);
        if (!e) break;
        writer.MoveLine(*e, sequence, handicap);
    }
    writer.ClosingLine();
    return writer.text();
}
