#include "library/game_saving.h"

#include <windows.h>

#include "core/common/file_io.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/formats/file_names.h"
#include "core/formats/sgf_game_entry.h"
#include "core/storage/game_file.h"
#include "core/storage/settings_record.h"
#include "library/external_record_path.h"
#include "library/library_sgf_access.h"
#include "library/library_tables.h"
#include "shell/board/go_story.h"

extern uint8_t SaveSgfCopy;  // the settings' SGF-copy switch, off while a book is shown

namespace {

constexpr int StringSaveCaption = 11200, StringSaveQuestion = 11201, StringExternalQuestion = 18302;

bool SavesNothing(CIgoBoard& board) {
    if (!board.isMainBoard || board.functionMode == ModeBook || board.functionMode == ModeBookFromSearch) return true;
    auto* story = dynamic_cast<CGoStory*>(&board);
    return story && story->bookOpen;
}

bool Ask(int text) {
    return AskYesNo(LoadStringObject(StringSaveCaption).c_str(), L"%s", LoadStringObject(text).c_str());
}

// The save question: always for an external record (its own file is overwritten), else only
// when asked for, the settings want it and the record was not just read from a file.
bool AgreeToSave(LibraryTables& library, const GameEntry& entry, bool ask) {
    if (entry.flags & GameExternal) return Ask(StringExternalQuestion);
    if (ask && !Settings.autoSaveWithoutAsking && !library.justRead) return Ask(StringSaveQuestion);
    return true;
}

// Writes the current game: an external record to its own file, any other game to its game
// file and, when the settings ask for it, the SGF copy.
bool WriteGame(LibraryTables& library, CIgoBoard& board, const GameEntry& entry) {
    if (entry.flags & GameExternal) return WriteBackExternalRecord(library, board);
    if (!board.mainSequence || SaveGameFile(library.folder(), *board.mainSequence, entry.id, library.games->currentSlot) == 0)
        return false;
    if (SaveSgfCopy) WriteSgfCopy(library, board);
    return true;
}

GameEntry* CurrentEntry(LibraryTables& library, CIgoBoard& board) {
    if (!library.games || board.currentGameId < 0) return nullptr;
    return library.games->GetGameEntry(board.currentGameId, false);
}

}  // namespace

bool SaveCurrentGame(LibraryTables& library, CIgoBoard& board, bool ask) {
    if (SavesNothing(board) || !library.games) return false;
    bool written = false;
    GameEntry* entry = CurrentEntry(library, board);
    if (entry && board.recordChangeCount > 0) {
        if (board.gameProtected) {
            board.NotifyProtectedGame();
        } else {
            library.games->GetGameEntry(entry->id, true);
            if (AgreeToSave(library, *entry, ask)) written = WriteGame(library, board, *entry);
        }
        board.recordChangeCount = 0;
        library.justRead = false;
    }
    library.games->FlushPages();
    library.registry.Save(library.folder());
    library.members.Save(library.folder());
    return written;
}

bool SaveCurrentGameOnLeave(LibraryTables& library, CIgoBoard& board) {
    board.recordChangeCount = 0;
    if (!board.isMainBoard) return true;
    if (board.gameProtected) {
        board.NotifyProtectedGame();
        return false;
    }
    GameEntry* entry = CurrentEntry(library, board);
    if (!entry || !library.games) return false;
    bool answer = AgreeToSave(library, *entry, true);
    library.justRead = false;
    if (answer) {
        library.games->GetGameEntry(entry->id, true);
        answer = WriteGame(library, board, *entry);
    }
    library.games->FlushPages();
    GroupRecord* group = library.games->currentGroup;
    if (group && group->currentGame != entry->id) {
        group->currentGame = entry->id;
        ++library.registry.changeCount;
    }
    return answer;
}

bool WriteSgfCopy(LibraryTables& library, CIgoBoard& board) {
    GameEntry* entry = CurrentEntry(library, board);
    if (!entry || !library.games) return false;
    std::wstring stem;
    SanitizeFileName(entry->name, stem);
    const std::wstring folder = GroupFilePath(library.folder(), -1, library.games->currentSlot, L"SGF");
    EnsureFolder(folder);
    const std::wstring target = folder + L"\\" + stem + L".sgf";
    // The previous copy becomes the backup; it is copied rather than moved, so that a failed
    // write still leaves the copy in place.
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        CopyFileW(target.c_str(), (target + L"$").c_str(), FALSE);
    LibrarySgfAccess access(board);
    return WriteSgf(board, access, entry, target.c_str(), false);
}

bool WriteBackExternalRecord(LibraryTables& library, CIgoBoard& board) {
    GameEntry* entry = CurrentEntry(library, board);
    if (!entry || !library.games) return false;
    const std::wstring path = ExternalRecordPath(library.games->currentGroup, *entry);
    if (path.empty()) return false;
    LibrarySgfAccess access(board);
    return WriteSgf(board, access, entry, path.c_str(), false);
}
