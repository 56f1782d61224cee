// Reading a correspondence text into the game it names: the header and settings lines,
// finding (or creating) the game, a review line that opens a new branch, and the numbered
// move lines checked against the record. No windows: what only the board knows (its games,
// the game settings dialog, merging branches) comes through MailReadHost.
#pragma once
#include <string>

#include "core/record/kifu_types.h"

class CKifuSequence;
struct GameEntry;

// The game a text is read into: its entry and its record's main line, owned by the host.
struct MailReadGame {
    GameEntry* entry = nullptr;
    CKifuSequence* mainLine = nullptr;
};

// The settings line of a text.
struct MailSettingsLine {
    bool present = false;
    std::wstring white, black;
    int handicap = 0;
    float komi = 0;
    int size = 19;
};

class MailReadHost {
public:
    virtual ~MailReadHost() = default;
    // Makes the game of exactly this title the current one with its record read. False when
    // there is no such game; loadFailed is set when there is one but it cannot be read.
    virtual bool FindGame(const std::wstring& title, MailReadGame& game, bool& loadFailed) = 0;
    // A new game through the game settings dialog, preset from the text; false when cancelled.
    virtual bool CreateGame(const std::wstring& title, const MailSettingsLine& settings, MailReadGame& game) = 0;
    // True when the game's black player is the user.
    virtual bool UserPlaysBlack(const GameEntry& entry) = 0;
    // Merges the child that link names, just received, into the branches at its move; the
    // entry to show afterwards, or null to keep the new link.
    virtual KifuEntry* MergeSequence(CKifuSequence& mainLine, KifuEntry& link) = 0;
    // The game's entry or record changed (its list page and the board are marked changed).
    virtual void GameChanged(const MailReadGame& game) = 0;
};

// Where a text came from: the clipboard (read by the user or by the clipboard watch) or a file.
enum class MailSource { ClipboardByUser, ClipboardAutomatic, File };

struct MailReadOptions {
    MailSource source = MailSource::ClipboardByUser;
    bool japaneseUi = true;
    const wchar_t* titlePattern = nullptr;  // the user's title pattern, null or empty for none
    bool quietWithoutHeader = false;        // the group has shared-folder games
};

struct MailReadResult {
    bool applied = false;      // the text reached a game
    bool movesAdded = false;
    bool error = false;        // a move line stopped the read (its message was shown)
    bool adjusted = false;     // the last received move was the user's own
    bool review = false;
    int lastRead = 0;          // the last move number read (record numbering)
    int warningId = 0;         // a warning for the board's warning strip, 0 none
    KifuEntry* link = nullptr;      // a review read: the new link entry
    KifuEntry* selected = nullptr;  // a review read: the entry the merge gave, or null
};

// Reads text (one correspondence text, zero-terminated) into its game. One read at a time: a
// second read while one runs gives a result with applied false.
MailReadResult ReadMailText(const wchar_t* text, MailReadHost& host, const MailReadOptions& options);
// True when text (a leading byte-order mark allowed) is a correspondence text: not SGF, with a
// header line followed (after an optional settings line and lines of one word) by a move line
// or a review line. A text that only mentions a game is not one.
bool IsCorrespondenceText(const wchar_t* text, const MailReadOptions& options);
// True while a read runs (the clipboard watch leaves the clipboard alone then).
bool MailReadRunning();
