/*
 * Brings a stored game onto a board in three layers. ReadGameRecord fetches the moves, from the
 * game file or from an external record; LoadGame empties the board, makes the entry current and
 * brings the board's fields in line with what was read; OpenGame adds the drawing, titles, combo
 * and command states. The current ids and entry pointers are kept twice, in the board and in the
 * group's list, and LoadGame sets both before reading.
 */
#include "library/game_opening.h"

#include "core/formats/kifu_file_read.h"
#include "core/storage/game_file.h"
#include "library/copy_move.h"
#include "library/external_record_path.h"
#include "library/game_combo.h"
#include "library/library_sgf_access.h"
#include "library/library_tables.h"
#include "shell/app/app_state.h"
#include "shell/review/review_window.h"

namespace {

// Reads an external record again into its game: the library's entry stays the board's.
class ExternalReadHost : public LibrarySgfAccess {
public:
    // Holds references to the board and the entry, so it must not outlive the read it is made for.
    ExternalReadHost(CIgoBoard& board, GameEntry& entry) : LibrarySgfAccess(board), board_(board), entry_(entry) {}
    int CurrentGameId() override { return entry_.id; }
    // The entry offered by the reader is ignored: the board is pointed at the library's own entry,
    // so later changes reach the stored game.
    void SetBoardEntry(GameEntry*) override { board_.gameEntry = &entry_; }
    void RecordRead(GameEntry&, int, int, bool) override {}

private:
    CIgoBoard& board_;
    GameEntry& entry_;
};

}  // namespace

bool ReadGameRecord(LibraryTables& library, CIgoBoard& board, GameEntry& entry) {
    // These two fields are set before either kind of read starts, and LoadGame later copies the
    // sequence's display offset to the board. The caller must have a games list, because it is
    // used below without a test.
    if (entry.flags & GameStartsWithPass) {
        board.mainSequence->keepOneMore = 1;
        board.mainSequence->displayOffset = -1;
    }
    if (entry.flags & GameExternal) {
        const std::wstring path = ExternalRecordPath(library.games->currentGroup, entry);
        if (path.empty()) return false;
        ExternalReadHost host(board, entry);
        return ReadKifuFile(board, host, path.c_str(), KifuReadExternal, entry.name.c_str());
    }
    return LoadGameFile(board.mainSequence, library.folder(), library.games->currentSlot, entry.id, nullptr) > 0;
}

namespace {

// The user has played the move after the opponent's reply but not sent it yet.
bool MoveUnsent(const GameEntry& entry, int lastMove) {
    // With move 10 as the last one sent, the reply is 11 and the user's own next move 12, so a
    // record ending at 12 holds an unsent move.
    return entry.gameType == 1 && entry.winner == 0 && entry.lastSentMove > 0 && lastMove == entry.lastSentMove + 2;
}

void ShowEmptyRecord(CIgoBoard& board) {
    board.ClearKifu();
    board.SetupPosition(false);
    board.Render();
    board.ShowGameInfo(nullptr);
    board.UpdateCommandStates();
}

}  // namespace

bool LoadGame(LibraryTables& library, CIgoBoard& board, int id) {
    board.LeaveFlashMode(0);
    // The old moves go before the entry is looked up, so a game without an entry also leaves an
    // empty record.
    board.ClearKifu();
    GameEntry* entry = library.games ? library.games->GetGameEntry(id, false) : nullptr;
    if (!entry) {
        board.currentGameId = -1;
        board.gameEntry = nullptr;
        if (library.games) library.games->currentId = -1, library.games->currentEntry = nullptr;
        return false;
    }
    board.currentGameId = library.games->currentId = entry->id;
    board.gameEntry = library.games->currentEntry = entry;
    const bool read = ReadGameRecord(library, board, *entry);
    if (read) {
        board.SetBoardSize(entry->smallBoard == 1);
        // What reading changed is not the user's change: nothing is saved or asked here.
        board.handicapCount = board.mainSequence->handicapCount;
        // The record decides the handicap. When the entry disagrees, it is requested with true
        // before being written, as the saving code does before it writes a game.
        if (board.handicapCount != entry->handicap) {
            library.games->GetGameEntry(entry->id, true);
            entry->handicap = static_cast<int16_t>(board.handicapCount);
        }
        board.displayOffset = board.mainSequence->displayOffset;
        if (board.isMainBoard) board.gameProtected = entry->isProtected != 0;
        board.mailMovePending = MoveUnsent(*entry, board.mainSequence->LastNumber()) ? 1 : 0;
        if (!board.bookPlaybackOn) board.ShowGameStatusNote();
    } else {
        if (!board.bookPlaybackOn) board.SetStatusNote(nullptr);
        // Drops whatever a failed read may have left behind, so no partial record stays on the
        // board.
        board.ClearKifu();
    }
    board.recordChangeCount = 0;
    library.justRead = false;
    return read;
}

bool OpenGame(LibraryTables& library, CIgoBoard& board, int id) {
    if (board.countingMode) board.LeaveCountMode(false);
    if (id >= 0) board.currentGameId = id;
    // Without an id, a list or an entry the call ends here, before the moves on the board are
    // touched.
    if (board.currentGameId < 0 || !library.games || !library.games->GetGameEntry(board.currentGameId, false))
        return false;
    board.mailMovePending = 0;
    const bool read = LoadGame(library, board, board.currentGameId);
    UpdateMoveToFinishedFlag(library, board);
    if (!read) {
        ShowEmptyRecord(board);
        return false;
    }
    GameEntry* entry = board.gameEntry;
    CKifuSequence& main = *board.mainSequence;
    board.lastMoveOfLine = main.LastNumber();
    board.shownMove = -1;
    if (board.functionMode == ModeProblems && (entry->tag >> 4) != 0) board.shownMove = 0;
    // A stored first move overrides the choices above. A value of 30 gives 29 with display offset
    // 0, and 30 with offset -1.
    if (entry->firstMoveShown) board.shownMove = entry->firstMoveShown - main.displayOffset - 1;
    board.SetupPosition(false);
    board.Render();
    board.ShowTurn(board.lastMoveOfLine + 1);
    if (board.isMainBoard) {
        SetMainTitle(entry->name.c_str());
    } else {
        // The review board now shows a stored game of its own, no longer the main board's copy.
        board.copiedGameId = -1;
        SetReviewTitle(entry->name.c_str());
    }
    board.ShowGameInfo(entry);
    board.mailMovePending = MoveUnsent(*entry, board.lastMoveOfLine) ? 1 : 0;
    SelectGameInCombo(board);
    board.UpdateCommandStates();
    return true;
}
