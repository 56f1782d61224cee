/*
 * Finds keywords in game names, player names and move comments, and leads from a hit back to its
 * place in the record. TakeComments flattens the tree of sequences into a CommentRecord, whose
 * lines refer by offset to one common text. RunCommentSearch splits the search text and takes each
 * game's record through one KeywordMatcher, which carries the keywords found in a game's names
 * over to that game's comments. The search ends early when MaxCommentHits is reached.
 * FindHitSequence later follows a hit's slotPath to its sequence.
 */
#include "library/comment_search.h"

#include <algorithm>
#include <cwchar>

#include "core/record/kifu_path.h"
#include "core/record/kifu_sequence.h"

namespace {

// Code units compared one to one: letter case, width and kana are all distinct.
bool Contains(const wchar_t* text, size_t length, const std::wstring& keyword) {
    const size_t n = keyword.size();
    if (n == 0) return true;
    if (n > length) return false;
    const wchar_t first = keyword[0];
    // One past the last start where the keyword still fits: length 5 and n = 2 give the starts 0
    // to 3.
    const wchar_t* end = text + (length - n) + 1;
    for (const wchar_t* at = text; at < end; ++at) {
        at = std::wmemchr(at, first, static_cast<size_t>(end - at));
        if (!at) return false;
        if (std::wmemcmp(at, keyword.data(), n) == 0) return true;
    }
    return false;
}

bool IsSeparator(wchar_t c) { return c == L' ' || c == L'\x3000'; }

// Works depth first: a sequence's own line is added before those of its children, so the main line
// is lines[0], which RecordWalk::Walk relies on. path names the child slots from the main line
// down and is back in its old state on return.
void TakeLines(CKifuSequence& sequence, std::vector<uint8_t>& path, CommentRecord& out) {
    CommentLine line;
    line.uniqueId = sequence.uniqueId;
    line.displayOffset = sequence.displayOffset;
    line.lastNumber = sequence.LastNumber();
    line.slotPath = path;
    if (sequence.entryCount > 0)
        for (int m = sequence.firstMove; m <= line.lastNumber; ++m) {
            const KifuEntry* e = sequence.FindByNumber(m);
            // A gap in the move numbers ends the line; moves behind it are not read.
            if (!e) break;
            if (e->textIndex < 0 || e->textIndex >= sequence.textCount) continue;
            const wchar_t* text = sequence.GetText(e->textIndex);
            if (!text) continue;
            const int length = std::max(sequence.TextLength(e->textIndex), 0);
            // Stores an offset, not a pointer, since texts may reallocate as it grows. It is taken
            // before the append, so it is where this comment will start.
            line.comments.push_back({e->moveNumber, static_cast<uint32_t>(out.texts.size()), static_cast<uint32_t>(length),
                                     CharMask::Of(text, static_cast<size_t>(length))});
            out.texts.append(text, static_cast<size_t>(length));
        }
    out.lines.push_back(std::move(line));
    for (int slot = 1; slot <= sequence.highestSlot && slot < ChildSlotCount; ++slot) {
        CKifuSequence* child = sequence.ChildInSlot(slot);
        if (!child) continue;
        path.push_back(static_cast<uint8_t>(slot));
        TakeLines(*child, path, out);
        path.pop_back();
    }
}

// Searches one game and adds to the hit list shared by the whole search. It refers to the entry,
// matcher and options without copying them, so it must not outlive the loop turn that made it.
class RecordWalk {
public:
    RecordWalk(int gameId, const GameEntry& entry, CommentSearchSource& source, KeywordMatcher& matcher,
               const CommentSearchOptions& options, std::vector<CommentSearchHit>& hits)
        : gameId_(gameId), entry_(entry), source_(source), matcher_(matcher), options_(options), hits_(hits) {}

    // False once the hit list is full.
    bool Walk(const CommentRecord& record) {
        if (record.lines.empty()) return true;
        // A hit on the names stands for the whole game, and its comments are then not searched.
        const GameLevelResult level = GameLevel(record.lines[0]);
        if (level != GameLevelResult::NoHit) return level == GameLevelResult::HitRoomLeft;
        const size_t lines = options_.inBranches ? record.lines.size() : 1;
        for (size_t i = 0; i < lines; ++i)
            if (!Comments(record, record.lines[i])) return false;
        return true;
    }

private:
    enum class GameLevelResult { NoHit, HitRoomLeft, HitFull };

    // The game's name and players: in the any-keyword mode one keyword there, in the
    // all-keywords mode every keyword there, makes one hit for the whole game.
    GameLevelResult GameLevel(const CommentLine& main) {
        // The matcher serves every game, so the previous game's marks must go first. Marks set
        // here stay for Comments: with all keywords required, a name holding "final" lets a
        // comment holding just "ko" match the search "final ko".
        matcher_.ClearFound();
        if (options_.gameNames) matcher_.Match(entry_.name, true);
        if (options_.playerNames)
            for (int member : {entry_.blackMember, entry_.whiteMember}) {
                names_.clear();
                source_.PlayerNames(member, names_);
                for (const std::wstring& name : names_) matcher_.Match(name, true);
            }
        const int found = matcher_.FoundCount();
        const bool hit = options_.anyKeyword ? found >= 1 : found == matcher_.KeywordCount();
        if (!hit) return GameLevelResult::NoHit;
        CommentSearchHit game;
        game.gameId = gameId_;
        game.moveNumber = main.lastNumber;
        game.shownMoveNumber = main.lastNumber + main.displayOffset;
        game.text = L" ";
        hits_.push_back(std::move(game));
        return static_cast<int>(hits_.size()) < MaxCommentHits ? GameLevelResult::HitRoomLeft
                                                                : GameLevelResult::HitFull;
    }

    bool Comments(const CommentRecord& record, const CommentLine& line) {
        for (const CommentLine::Comment& c : line.comments) {
            const wchar_t* text = record.texts.data() + c.offset;
            if (!matcher_.Match(text, c.length, false, &c.mask)) continue;
            CommentSearchHit hit;
            hit.gameId = gameId_;
            hit.sequenceId = line.uniqueId;
            hit.moveNumber = c.moveNumber;
            hit.shownMoveNumber = c.moveNumber + line.displayOffset;
            hit.text.assign(text, c.length);
            hit.slotPath = line.slotPath;
            hits_.push_back(std::move(hit));
            if (static_cast<int>(hits_.size()) >= MaxCommentHits) return false;
        }
        return true;
    }

    int gameId_;
    const GameEntry& entry_;
    CommentSearchSource& source_;
    KeywordMatcher& matcher_;
    const CommentSearchOptions& options_;
    std::vector<CommentSearchHit>& hits_;
    std::vector<std::wstring> names_;
};

}  // namespace

CommentRecord TakeComments(CKifuSequence& main) {
    CommentRecord record;
    std::vector<uint8_t> path;
    TakeLines(main, path, record);
    return record;
}

std::vector<std::wstring> SplitSearchKeywords(const std::wstring& text, bool* cut) {
    std::vector<std::wstring> keywords;
    if (cut) *cut = false;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        if (i >= text.size()) break;
        size_t end = i;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        // Reached when a further keyword exists, so spaces after the last allowed keyword do not
        // set cut.
        if (static_cast<int>(keywords.size()) == MaxSearchKeywords) {
            if (cut) *cut = true;
            break;
        }
        keywords.push_back(text.substr(i, end - i));
        i = end;
    }
    return keywords;
}

KeywordMatcher::KeywordMatcher(std::vector<std::wstring> keywords, bool anyKeyword)
    : keywords_(std::move(keywords)), anyKeyword_(anyKeyword) {
    if (keywords_.size() > MaxSearchKeywords) keywords_.resize(MaxSearchKeywords);
    // Built after the cut, so that masks_[k] belongs to keywords_[k].
    for (const std::wstring& k : keywords_) masks_.push_back(CharMask::Of(k.data(), k.size()));
}

bool KeywordMatcher::Match(const std::wstring& text, bool accumulate) {
    return Match(text.data(), text.size(), accumulate);
}

// Tells whether text, together with the keywords already marked in found_, satisfies the search.
// accumulate marks those found here; without it found_ is read but not changed. With no keywords
// every text matches.
bool KeywordMatcher::Match(const wchar_t* text, size_t length, bool accumulate, const CharMask* mask) {
    bool every = true;
    for (size_t k = 0; k < keywords_.size(); ++k) {
        const bool found = (!mask || mask->Covers(masks_[k])) && Contains(text, length, keywords_[k]);
        if (accumulate && found) found_[k] = true;
        if (anyKeyword_) {
            // In this mode one keyword decides and later ones stay unmarked. FoundCount is then a
            // lower bound, which is enough for GameLevel's test for at least one.
            if (found || found_[k]) return true;
        } else if (!accumulate && !found && !found_[k]) {
            // This early exit is barred while accumulating, or keywords later in the list would go
            // unmarked although this text holds them.
            return false;
        }
        every = every && (found || found_[k]);
    }
    return every;
}

void KeywordMatcher::ClearFound() {
    for (bool& f : found_) f = false;
}

int KeywordMatcher::FoundCount() const {
    int n = 0;
    for (size_t k = 0; k < keywords_.size(); ++k) n += found_[k] ? 1 : 0;
    return n;
}

CommentSearchResult RunCommentSearch(CommentSearchSource& source, const std::wstring& text,
                                     const CommentSearchOptions& options) {
    CommentSearchResult result;
    std::vector<std::wstring> keywords = SplitSearchKeywords(text, &result.keywordsCut);
    result.keywordCount = static_cast<int>(keywords.size());
    KeywordMatcher matcher(std::move(keywords), options.anyKeyword);
    const int count = source.EntryCount();
    for (int id = 0; id < count; ++id) {
        const GameEntry* entry = source.Entry(id);
        if (!entry) continue;
        const CommentRecord* record = source.ReadRecord(id);
        if (!record) continue;
        RecordWalk walk(id, *entry, source, matcher, options, result.hits);
        // This also happens when the very last hit just fills the list, so full means that the
        // limit was reached, not that further hits are known to exist.
        if (!walk.Walk(*record)) {
            result.full = true;
            break;
        }
    }
    return result;
}

CKifuSequence* FindHitSequence(CKifuSequence& record, const CommentSearchHit& hit) {
    CKifuSequence* sequence = &record;
    for (uint8_t slot : hit.slotPath) {
        CKifuSequence* child = sequence->ChildInSlot(slot);
        if (!child) {
            sequence = nullptr;
            break;
        }
        sequence = child;
    }
    // The sequence at the end of the path counts if its id agrees; a hit without an id takes it as
    // it is.
    if (sequence && (hit.sequenceId <= 0 || sequence->uniqueId == hit.sequenceId)) return sequence;
    if (hit.sequenceId > 0)
        if (CKifuSequence* found = FindSequenceById(&record, hit.sequenceId)) return found;
    // Last resorts: the sequence the path led to although its id differs, else the record's main
    // sequence, so the result is never null.
    return sequence ? sequence : &record;
}
