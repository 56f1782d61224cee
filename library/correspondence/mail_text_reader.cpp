#include "library/correspondence/mail_text_reader.h"

#include <cwchar>
#include <optional>

#include "core/common/date_time.h"
#include "core/common/message_box.h"
#include "core/common/numbers.h"
#include "core/common/string_table.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/library_records.h"
#include "library/correspondence/mail_text_ids.h"
#include "library/correspondence/mail_tokenizer.h"
#include "library/correspondence/mail_text_writer.h"

namespace {

bool ReaderBusy = false;

// Holds the busy flag for one read and drops it on every way out, so that a read that ends
// early never blocks the reads after it.
class BusyGuard {
public:
    BusyGuard() : taken_(!ReaderBusy) { ReaderBusy = true; }
    ~BusyGuard() {
        if (taken_) ReaderBusy = false;
    }
    bool taken() const { return taken_; }

private:
    bool taken_;
};

void ShowReadMessage(int id, const std::wstring& line) {
    std::wstring caption = LoadStringObject(IDS_MAIL_READ_CAPTION);
    std::wstring format = LoadStringObject(id);
    ShowMessage(caption.c_str(), format.c_str(), line.c_str());
}

bool StartsWith(const wchar_t* text, const wchar_t* prefix) {
    return prefix && *prefix && wcsncmp(text, prefix, wcslen(prefix)) == 0;
}

std::wstring Token(const MailTextReader& r) { return std::wstring(r.text + r.cursor, static_cast<size_t>(r.tokenLength)); }

bool IsTitleBlank(wchar_t c) { return c == L' ' || c == L'\x3000'; }

// The header line's title from offset on: leading blanks skipped, trailing blanks removed.
std::wstring TitleOf(const MailTextReader& r, int offset) {
    MailTextReader at(r.text, r.length);
    at.cursor = r.cursor + offset;
    for (int skipped = 0; skipped < 100 && IsTitleBlank(at.text[at.cursor]); ++skipped) ++at.cursor;
    std::wstring title = MailLineCopy(at);
    while (title.size() > 1 && IsTitleBlank(title.back())) title.pop_back();
    return title;
}

// Longest player name a settings line gives (as long as the member dialog takes).
constexpr size_t SettingsNameChars = 128;

std::wstring NameToken(const MailTextReader& r) { return Token(r).substr(0, SettingsNameChars); }

MailSettingsLine ReadSettingsLine(MailTextReader& r) {
    MailSettingsLine s;
    int keyword = StartsWith(r.text + r.cursor, JapanesePhrases[PhraseSettingsHeader].text)
                      ? static_cast<int>(wcslen(JapanesePhrases[PhraseSettingsHeader].text))
                  : StartsWith(r.text + r.cursor, L"[SETTINGS]") ? 10
                                                                 : -1;
    if (keyword < 0) return s;
    s.present = true;
    r.ResetToken();
    r.cursor += keyword;
    MailTextReader line = r;
    line.length = r.cursor + MailLineLength(r);  // the fields never reach into the next line
    if (NextMailToken(line, true)) s.white = NameToken(line);
    if (NextMailToken(line, true)) s.black = NameToken(line);
    if (NextMailToken(line, false)) s.handicap = std::max(0, ParseMailNumber(Token(line).c_str()));
    if (NextMailToken(line, false)) s.komi = ParseDecimal(Token(line).c_str());
    if (line.lastSeparator == L',' && NextMailToken(line, false))
        s.size = ParseMailNumber(Token(line).c_str()) == 13 ? 13 : 19;
    NextMailLine(r);
    return s;
}

}  // namespace

// One read, from the game found on: the review line, the move lines and the finish.
class MailTextRead {
public:
    MailTextRead(MailTextReader& reader, MailReadHost& host, const MailReadOptions& options, MailReadGame game)
        : r_(reader), host_(host), options_(options), game_(game), target_(game.mainLine) {}

    // The review line of a found game (recognise) or nothing; false ends the read.
    bool ReviewLine(MailReadResult& result, bool recognise);
    void MoveLines(MailReadResult& result);
    void Finish(MailReadResult& result);

private:
    bool ReadPoint(KifuEntry& entry, const std::wstring& line);
    bool MoveLine(MailReadResult& result);
    bool Append(KifuEntry& entry, const std::wstring* comment, const std::wstring& line, MailReadResult& result);
    bool SbLineOfKnownStones(const KifuEntry& entry, const std::wstring& line);
    int BoardSize() const { return game_.entry->smallBoard ? 13 : 19; }

    MailTextReader& r_;
    MailReadHost& host_;
    const MailReadOptions& options_;
    MailReadGame game_;
    CKifuSequence* target_;
    KifuEntry* link_ = nullptr;
    int previous_ = 0;
    int boardLast_ = 0;
    bool restart_ = false;
    bool mainLineRead_ = true;
};

bool MailTextRead::ReviewLine(MailReadResult& result, bool recognise) {
    CKifuSequence& main = *game_.mainLine;
    boardLast_ = main.LastNumber();
    const wchar_t* at = r_.text + r_.cursor;
    if (!recognise || (*at != L'【' && *at != L'[')) return true;
    int type = 0, keyword = 0;
    auto test = [&](const wchar_t* word, int kind) {
        if (!type && StartsWith(at, word)) {
            type = kind;
            keyword = static_cast<int>(wcslen(word));
        }
    };
    test(JapanesePhrases[PhraseBranchHeader].text, SequenceBranch);
    test(L"[BRANCH]", SequenceBranch);
    test(JapanesePhrases[PhraseReferenceHeader].text, SequenceReference);
    test(L"[REFERENCE]", SequenceReference);
    if (!type) {
        ShowReadMessage(IDS_MAIL_BAD_REVIEW, L"");
        return false;
    }
    const wchar_t* number = at + keyword;
    while (*number == L' ' || *number == L'\x3000') ++number;
    int n = ParseMailNumber(number);
    if (n < 0) return false;
    if (main.handicapCount > 1) ++n;
    if (!MailMoveEntry(main, n)) return false;
    if (main.FreeChildSlot() < 0) {
        ShowReadMessage(IDS_MAIL_TOO_MANY_BRANCHES, L"");
        return false;
    }
    CKifuSequence* child = main.CreateChild(main.depth + 1, type == SequenceBranch ? n + 1 : n);
    if (!child) return false;
    KifuEntry link = MakeKifuEntry(KindLink, n, 0, 0);
    link.childSlot = static_cast<uint8_t>(child->slotInParent);
    link.linkFlags = static_cast<uint8_t>(type);
    link.branchNumber = static_cast<uint8_t>(main.NextBranchNumber() & 0xFF);
    link_ = main.InsertEntry(n, link, false);
    if (!link_) {
        main.DeleteChild(child);
        return false;
    }
    child->handicapCount = main.handicapCount;
    child->sequenceType = type;
    child->displayOffset = main.handicapCount < 2 ? 0 : -1;
    child->branchNumber = link.branchNumber;
    target_ = child;
    mainLineRead_ = false;
    result.review = true;
    NextMailLine(r_);
    return true;
}

bool MailTextRead::ReadPoint(KifuEntry& entry, const std::wstring& line) {
    if (!NextMailToken(r_, false) || r_.tokenLength == 0) {
        ShowReadMessage(IDS_MAIL_BAD_POINT, line);
        return false;
    }
    const wchar_t* token = r_.text + r_.cursor;
    if (StartsWith(token, JapanesePhrases[PhrasePass].text) || StartsWith(token, L"PASS")) {
        entry.kind = KindPass;
        entry.x = entry.y = PassPoint;
        return true;
    }
    if (r_.TokenEndsLine()) {
        ShowReadMessage(IDS_MAIL_BAD_POINT, line);
        return false;
    }
    // A point off the board must never reach the grid.
    int column = ParseMailNumber(Token(r_).c_str());
    if (column < 1 || column > BoardSize()) {
        ShowReadMessage(IDS_MAIL_BAD_COLUMN, line);
        return false;
    }
    int row = NextMailToken(r_, false) && r_.tokenLength > 0 ? ParseMailNumber(Token(r_).c_str()) : -1;
    if (row < 1 || row > BoardSize()) {
        ShowReadMessage(IDS_MAIL_BAD_ROW, line);
        return false;
    }
    entry.x = static_cast<uint8_t>(column - 1);
    entry.y = static_cast<uint8_t>(row - 1);
    return true;
}

bool MailTextRead::SbLineOfKnownStones(const KifuEntry& entry, const std::wstring& line) {
    // The first text of a handicap game read again once play has begun: its stones must be
    // the record's stones, and they are left as they are.
    CKifuSequence& main = *game_.mainLine;
    for (int i = 0; i < main.entryCount && main.At(i).moveNumber <= 1; ++i) {
        const KifuEntry& stone = main.At(i);
        if (IsStoneMove(stone.kind) && stone.x == entry.x && stone.y == entry.y) return true;
    }
    ShowReadMessage(IDS_MAIL_POINT_DIFFERS, line);
    return false;
}

bool MailTextRead::Append(KifuEntry& entry, const std::wstring* comment, const std::wstring& line, MailReadResult& result) {
    GameEntry& game = *game_.entry;
    if (comment && !comment->empty())
        entry.textIndex = static_cast<int16_t>(target_->AddRawText(static_cast<int32_t>(comment->size()), comment->c_str()));
    entry.elapsed = static_cast<int16_t>(SecondsSince(game.activityTime, true));
    GetUtcStamp(game.activityTime);
    game.flags = static_cast<uint16_t>(game.flags & ~GameImportMark);
    game.extraByte = static_cast<uint8_t>(game.extraByte & 0xF0);  // the overdue reminders start again
    const int number = entry.moveNumber;
    if (!target_->AppendEntry(entry)) {
        ShowReadMessage(IDS_MAIL_BAD_ORDER, line);
        return false;
    }
    boardLast_ = number;
    if (mainLineRead_) game.lastReceivedMove = static_cast<int16_t>(number);
    result.movesAdded = true;
    host_.GameChanged(game_);
    return true;
}

bool MailTextRead::MoveLine(MailReadResult& result) {
    const std::wstring line = MailLineCopy(r_);
    const int raw = ParseMailMoveNumber(r_, options_.japaneseUi);
    if (raw < 0) {
        ShowReadMessage(IDS_MAIL_BAD_NUMBER, line);
        return false;
    }
    if (r_.TokenEndsLine()) {
        ShowReadMessage(IDS_MAIL_BAD_POINT, line);
        return false;
    }
    CKifuSequence& main = *game_.mainLine;
    // A restart rebuilds the stones from the "SB" lines and ends with the first move line.
    if (restart_ && raw != 0) restart_ = false;
    int number = raw + ((restart_ || main.handicapCount > 1) ? 1 : 0);
    bool knownStones = false;
    if (restart_) {
        ++main.handicapCount;
        target_->handicapCount = main.handicapCount;
        game_.entry->handicap = static_cast<int16_t>(main.handicapCount);
    } else if (main.handicapCount > 1 && number == 1 && mainLineRead_) {
        // Clearing is only safe while the record holds nothing but the stones.
        if (main.LastNumber() <= 1) {
            main.Clear();
            main.handicapCount = 1;
            main.displayOffset = -1;
            game_.entry->handicap = 1;
            target_ = &main;
            restart_ = true;
            boardLast_ = 0;
        } else {
            knownStones = true;
        }
    } else if (number > boardLast_ + 1 || number <= previous_) {
        ShowReadMessage(IDS_MAIL_BAD_ORDER, line);
        return false;
    }
    if (!knownStones) previous_ = number;
    KifuEntry entry = MakeKifuEntry(number % 2 ? KindBlack : KindWhite, number, 0, 0);
    if (!ReadPoint(entry, line)) return false;
    if (knownStones) {
        if (!SbLineOfKnownStones(entry, line)) return false;
        if (!r_.TokenEndsLine()) NextMailLine(r_);
        return true;
    }
    KifuEntry* existing = restart_ ? nullptr : MailMoveEntry(*target_, number);
    auto samePoint = [&] { return existing->x == entry.x && existing->y == entry.y && (existing->kind == KindPass) == (entry.kind == KindPass); };
    if (r_.TokenEndsLine()) {
        if (!existing) return Append(entry, nullptr, line, result);
        if (samePoint()) return true;
        ShowReadMessage(IDS_MAIL_POINT_DIFFERS, line);
        return false;
    }
    r_.cursor += r_.tokenLength + r_.separatorCount;
    r_.ResetToken();
    std::optional<std::wstring> joined = ReadMailComment(r_);
    std::wstring comment;
    if (joined) {
        comment = *joined;
    } else {
        int n = MailLineLength(r_);
        comment.assign(r_.text + r_.cursor, static_cast<size_t>(n < MailCommentChars ? n : MailCommentChars));
        NextMailLine(r_);
    }
    if (!existing) return Append(entry, &comment, line, result);
    // The point is compared before the comment is touched, so that a line that names another
    // point never changes this move's comment.
    if (!samePoint()) {
        ShowReadMessage(IDS_MAIL_POINT_DIFFERS, line);
        return false;
    }
    const wchar_t* stored = existing->textIndex >= 0 ? target_->GetText(existing->textIndex) : nullptr;
    if (!comment.empty() && (!stored || comment != stored)) {
        target_->ReplaceEntryText(*existing, static_cast<int32_t>(comment.size()), comment.c_str());
        host_.GameChanged(game_);
    }
    return true;
}

void MailTextRead::MoveLines(MailReadResult& result) {
    r_.ResetToken();
    bool more = NextMailToken(r_, false);
    while (more) {
        // A line of one word (a greeting, a blank line) is passed over.
        if (!r_.TokenEndsLine() && !MoveLine(result)) {
            result.error = true;
            break;
        }
        more = NextMailToken(r_, false);
    }
}

void MailTextRead::Finish(MailReadResult& result) {
    GameEntry& game = *game_.entry;
    result.lastRead = previous_;
    if (mainLineRead_ && previous_ > 0) {
        if (game.lastReceivedMove != previous_) {
            game.lastReceivedMove = static_cast<int16_t>(previous_);
            host_.GameChanged(game_);
        }
        if (game.lastSentMove > 2 && game.lastSentMove < previous_ - 1) {
            ShowMessage(L"着手受取", L"複数の手（%d手）を受け取りました。\r\n必要なら相手に連絡して、手を戻して貰って下さい。",
                        previous_ - game.lastSentMove);
            game.lastSentMove = static_cast<int16_t>(previous_ - 1);
            host_.GameChanged(game_);
        }
    }
    if (!restart_ && game.lastReceivedMove > 0) {
        bool ownBlack = host_.UserPlaysBlack(game);
        if ((game.lastReceivedMove % 2 == 1) == ownBlack) {
            if (options_.source == MailSource::ClipboardByUser) result.warningId = IDS_MAIL_OWN_LAST_MOVE;
            --game.lastReceivedMove;
            result.adjusted = true;
            host_.GameChanged(game_);
        }
    }
    if (link_) {
        result.link = link_;
        result.selected = host_.MergeSequence(*game_.mainLine, *link_);
    }
}

namespace {

bool IsReviewKeyword(const wchar_t* at) {
    for (const wchar_t* word : {JapanesePhrases[PhraseBranchHeader].text, JapanesePhrases[PhraseReferenceHeader].text,
                                L"[BRANCH]", L"[REFERENCE]", L"【挿入】"})
        if (StartsWith(at, word)) return true;
    return false;
}

// True when the first line of two words or more from r on is a move line (number and point
// or pass) or a review line: the text goes on as a correspondence text does.
bool HasMoveLine(MailTextReader r, bool japaneseUi) {
    r.ResetToken();
    for (bool more = NextMailToken(r, false); more; more = NextMailToken(r, false)) {
        if (r.TokenEndsLine()) continue;  // a line of one word
        if (IsReviewKeyword(r.text + r.cursor)) return true;
        if (ParseMailMoveNumber(r, japaneseUi) < 0 || !NextMailToken(r, false) || r.tokenLength == 0) return false;
        const wchar_t* point = r.text + r.cursor;
        if (StartsWith(point, JapanesePhrases[PhrasePass].text) || StartsWith(point, L"PASS")) return true;
        if (r.TokenEndsLine()) return false;
        const int column = ParseMailNumber(Token(r).c_str());
        if (column < 1 || column > 19 || !NextMailToken(r, false) || r.tokenLength == 0) return false;
        const int row = ParseMailNumber(Token(r).c_str());
        return row >= 1 && row <= 19;
    }
    return false;
}

bool IsHeaderLine(const MailTextReader& r, const MailReadOptions& options, int& offset) {
    offset = MatchMailHeader(r.text + r.cursor, JapanesePhrases[PhraseGameHeader].text, options.titlePattern);
    return offset >= 0;
}

bool BodyFollows(const MailTextReader& header, const MailReadOptions& options) {
    MailTextReader body = header;
    if (!NextMailLine(body)) return false;
    ReadSettingsLine(body);
    return HasMoveLine(body, options.japaneseUi);
}

// The first header line that a correspondence text follows (hasBody set), else the first
// header line at all: a line that only mentions a game ("…第3局…") in a greeting or some other
// text never hides the real header after it. False when no line is a header.
bool FindHeader(MailTextReader& r, const MailReadOptions& options, int& offset, bool& hasBody) {
    hasBody = false;
    std::optional<MailTextReader> first;
    int firstOffset = -1;
    do {
        if (!IsHeaderLine(r, options, offset)) continue;
        if (BodyFollows(r, options)) return hasBody = true;
        if (!first) {
            first = r;
            firstOffset = offset;
        }
    } while (NextMailLine(r));
    if (!first) return false;
    r = *first;
    offset = firstOffset;
    return true;
}

}  // namespace

bool IsCorrespondenceText(const wchar_t* text, const MailReadOptions& options) {
    if (!text) return false;
    if (text[0] == L'\xFEFF') ++text;
    if (IsSgfText(text)) return false;
    MailTextReader r(text, static_cast<int>(wcslen(text)));
    int offset = -1;
    bool hasBody = false;
    return FindHeader(r, options, offset, hasBody) && hasBody;
}

bool MailReadRunning() { return ReaderBusy; }

MailReadResult ReadMailText(const wchar_t* text, MailReadHost& host, const MailReadOptions& options) {
    MailReadResult result;
    BusyGuard busy;
    if (!busy.taken() || !text) return result;
    // The read works on its own copy, released with it on every way out.
    std::wstring copy(text[0] == L'\xFEFF' ? text + 1 : text);
    if (IsSgfText(copy.c_str())) return result;
    MailTextReader r(copy.c_str(), static_cast<int>(copy.size()));
    int offset = -1;
    bool hasBody = false;
    std::wstring title;
    if (FindHeader(r, options, offset, hasBody)) title = TitleOf(r, offset);
    if (title.empty() || (title.size() == 1 && IsTitleBlank(title[0]))) {
        if (!options.quietWithoutHeader) ShowReadMessage(IDS_MAIL_NO_HEADER, L"");
        return result;
    }
    NextMailLine(r);
    MailSettingsLine settings = ReadSettingsLine(r);
    MailReadGame game;
    bool loadFailed = false;
    bool found = host.FindGame(title, game, loadFailed);
    if (!found && loadFailed) {
        ShowReadMessage(IDS_MAIL_LOAD_FAILED, L"");
        return result;
    }
    // Only a correspondence text sets a game up: a text that merely names one (a line
    // "…第3局…" in some other text) is not one, and the clipboard and the library stay as they are.
    if (!found && !hasBody) {
        if (!options.quietWithoutHeader) ShowReadMessage(IDS_MAIL_NO_HEADER, L"");
        return result;
    }
    if (!found && !host.CreateGame(title, settings, game)) return result;
    if (!game.entry || !game.mainLine) return result;
    MailTextRead read(r, host, options, game);
    // A review line only makes sense for a game that already has the moves it branches from.
    if (!read.ReviewLine(result, found)) return result;
    result.applied = true;
    read.MoveLines(result);
    read.Finish(result);
    return result;
}
