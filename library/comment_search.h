// The comment keyword search: up to ten keywords looked for, as exact UTF-16 text, in the
// comments of every game of a group (optionally inside branches and reference sequences) and
// optionally in the games' names and players' names. No windows: the games come through a
// CommentSearchSource, and the hits are returned.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/storage/library_records.h"

class CKifuSequence;

constexpr int MaxSearchKeywords = 10;
constexpr int MaxCommentHits = 1024;
// Characters of the search text taken from the dialog.
constexpr int MaxSearchTextChars = 127;

struct CommentSearchOptions {
    bool inBranches = true;   // comments of branches and reference sequences too
    bool anyKeyword = true;   // false: every keyword must be found
    bool gameNames = true;    // a keyword in the game's name makes a game hit
    bool playerNames = true;  // a keyword in a player's name makes a game hit
};

// One place found. A game hit (name or players) has sequence id 0, the main line's last move
// and the text " ".
struct CommentSearchHit {
    int32_t gameId = 0;
    int32_t sequenceId = 0;       // unique id of the sequence holding the comment
    int32_t moveNumber = 0;
    int32_t shownMoveNumber = 0;  // with the sequence's display offset
    std::wstring text;
    // Child slots from the main line down to the sequence (empty: the main line), which find
    // the sequence again also in records whose sequences carry no unique ids.
    std::vector<uint8_t> slotPath;
};

// Which characters a text may hold, each code unit hashed to one of 256 bits: a keyword with a
// character whose bit the text lacks cannot occur in it, and the text need not be scanned.
struct CharMask {
    uint64_t bits[4] = {};
    static int Bit(wchar_t c) { return (c ^ (c >> 8)) & 255; }
    void Add(wchar_t c) { bits[Bit(c) >> 6] |= uint64_t{1} << (Bit(c) & 63); }
    static CharMask Of(const wchar_t* text, size_t length) {
        CharMask mask;
        for (size_t i = 0; i < length; ++i) mask.Add(text[i]);
        return mask;
    }
    // True when every bit of part is set here.
    bool Covers(const CharMask& part) const {
        return ((part.bits[0] & ~bits[0]) | (part.bits[1] & ~bits[1]) | (part.bits[2] & ~bits[2]) |
                (part.bits[3] & ~bits[3])) == 0;
    }
};

// The keywords of text: cut at U+0020 and U+3000, empty pieces skipped, the first ten kept.
// cut (when given) is set when more pieces were left out.
std::vector<std::wstring> SplitSearchKeywords(const std::wstring& text, bool* cut = nullptr);

// The keyword test of one text, with the found flags that carry a keyword found in a game's
// name or players over to its comments.
class KeywordMatcher {
public:
    KeywordMatcher(std::vector<std::wstring> keywords, bool anyKeyword);
    // Any-keyword mode: true when a keyword occurs in text (or was flagged). All-keywords mode:
    // true when each keyword occurs in text or was flagged. With accumulate a keyword found
    // sets its flag (the result then does not matter).
    bool Match(const std::wstring& text, bool accumulate);
    // mask (when given) is the text's CharMask: keywords it cannot hold are not looked for.
    bool Match(const wchar_t* text, size_t length, bool accumulate, const CharMask* mask = nullptr);
    void ClearFound();
    int FoundCount() const;
    int KeywordCount() const { return static_cast<int>(keywords_.size()); }

private:
    std::vector<std::wstring> keywords_;
    std::vector<CharMask> masks_;
    bool found_[MaxSearchKeywords] = {};
    bool anyKeyword_;
};

// The comments of one game record as the search reads them: its lines (the main line first,
// then branches and reference sequences depth first in slot order), each with the comment of
// the first entry of each move number, up to the first number that has no entry.
struct CommentLine {
    struct Comment {
        int32_t moveNumber;
        uint32_t offset;  // in CommentRecord::texts
        uint32_t length;
        CharMask mask;
    };
    int32_t uniqueId = 0;
    int32_t displayOffset = 0;
    int32_t lastNumber = 0;
    std::vector<uint8_t> slotPath;  // child slots from the main line (empty: the main line)
    std::vector<Comment> comments;
};
struct CommentRecord {
    std::vector<CommentLine> lines;  // never empty once taken from a record
    std::wstring texts;              // every comment, one after another
};

// The comments of main and its children.
CommentRecord TakeComments(CKifuSequence& main);

// What the search asks of the group it looks through.
class CommentSearchSource {
public:
    virtual ~CommentSearchSource() = default;
    // Ids 0 to EntryCount() - 1 are looked at.
    virtual int EntryCount() = 0;
    virtual const GameEntry* Entry(int id) = 0;
    // The comments of the game's record, or null when it cannot be read (the game is then
    // passed over). They stay valid until the next call.
    virtual const CommentRecord* ReadRecord(int id) = 0;
    // The names a player is found by: his own name and, for another name of a member, the
    // name of that member too.
    virtual void PlayerNames(int memberId, std::vector<std::wstring>& names) = 0;
};

struct CommentSearchResult {
    std::vector<CommentSearchHit> hits;
    int keywordCount = 0;
    bool keywordsCut = false;  // more than ten keywords were typed
    bool full = false;         // the search stopped at 1,024 hits
};

// Searches every game of source for the keywords of text.
CommentSearchResult RunCommentSearch(CommentSearchSource& source, const std::wstring& text,
                                     const CommentSearchOptions& options);

// The sequence of record that hit names (the main line when it cannot be found).
CKifuSequence* FindHitSequence(CKifuSequence& record, const CommentSearchHit& hit);
