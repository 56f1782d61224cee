// What reading a whole record into a board needs from the layers above the record: the
// library's game entries and members, the branch numbering, and the board's showing of the
// record. The board (or a test) implements it; the defaults do nothing, so that a record can be
// read before the library and the record views exist.
#pragma once
#include <optional>
#include <string>

#include "core/formats/sgf_board_access.h"
#include "core/storage/library_records.h"

class CKifuSequence;

// Read modes of ReadKifuFile.
enum KifuReadMode {
    KifuReadScratch = 0,   // into the scratch game 0
    KifuReadUpdate = 1,    // into the stored game of the given name (else as KifuReadNew)
    KifuReadNew = 2,       // into a new stored game
    KifuReadExternal = 3,  // into a temporary entry; nothing stored, external members
};

class KifuReadHost : public SgfBoardAccess {
public:
    // The entry of a read that stores nothing (mode 3), and of any read the library refuses.
    GameEntry temporaryEntry;

    // Saves the game the board shows when it is a stored game (its record changed).
    virtual void SaveChangedGame() {}
    // The scratch game's entry (id 0), or null.
    virtual GameEntry* ScratchGameEntry() { return nullptr; }
    // The stored game of that name, for update; null when none has it.
    virtual GameEntry* FindGameEntryByName(const std::wstring&) { return nullptr; }
    // Stores a copy of entry under the next free id; the stored entry, or null when refused.
    virtual GameEntry* AddGameEntry(GameEntry&) { return nullptr; }
    // A unique form of the entry's name, or nothing when it is unique already.
    virtual std::optional<std::wstring> MakeUniqueGameName(const GameEntry&) { return std::nullopt; }
    // The current game id, and making a game current.
    virtual int CurrentGameId() { return 0; }
    virtual void SetCurrentGame(int) {}
    // The board's entry is now entry (owned by the library or by this host).
    virtual void SetBoardEntry(GameEntry*) {}
    // The record is 13 x 13 (else 19 x 19): true when the host sized its board itself (a board
    // in a window also resizes its coordinate strips); false leaves the sizing to the reader.
    virtual bool SetBoardSize(bool /*is13x13*/) { return false; }
    // The import option that merges branches continuing their line.
    virtual bool MergeContinuationOption() { return false; }
    // The board is in the problem-collection mode and the library has a problem group.
    virtual bool ProblemCollectionMode() { return false; }
    // Branch numbering and answer tags over the record (the record's own numbering is done).
    virtual void NumberBranches(CKifuSequence&) {}
    virtual void ApplyAnswerTags(CKifuSequence&) {}
    // The record is in the board: show it (title, game information, turn with nextMove,
    // position, record tree, status) and, with store, store it in the library.
    virtual void RecordRead(GameEntry&, int /*mode*/, int /*nextMove*/, bool /*store*/) {}
};
