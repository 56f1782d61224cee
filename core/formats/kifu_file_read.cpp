/*
 * Reads one record in two stages. The text is loaded and its kind and board size are checked
 * first, while board and entry are still untouched, so each refusal comes before the first change.
 * Then the shown game is saved, ChooseEntry picks the entry, the board is cleared, and the text is
 * parsed into both. Steps after the SGF parse, such as naming, numbering and sizing, depend on
 * what it left in the entry and the main sequence, and RecordRead comes last.
 */
#include "core/formats/kifu_file_read.h"

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/formats/sgf_header.h"
#include "core/formats/sgf_lexer.h"
#include "core/formats/sgf_text.h"
#include "core/formats/sgf_tree_read.h"
#include "core/formats/ugf_reader.h"

namespace {

constexpr wchar_t NoName[] = L"No name";

// The entry a read fills, chosen by the mode; the board's entry from now on.
GameEntry* ChooseEntry(KifuReadHost& host, int& mode, const wchar_t* gameName) {
    std::wstring name = gameName ? gameName : NoName;
    GameEntry* entry = nullptr;
    // The stored entry is reused, so values of the old record that the new text may not mention
    // are cleared by hand; the name and the note stay.
    if (mode == KifuReadUpdate) {
        entry = gameName ? host.FindGameEntryByName(gameName) : nullptr;
        if (entry) {
            entry->komi = 0;
            entry->margin = 0;
            entry->lastReceivedMove = 0;
            entry->isProtected = 0;
            entry->winner = 0;
            entry->lastSentMove = 0;
            entry->flags = 0;
            entry->smallBoard = entry->tag = entry->extraByte = entry->runtimeFlags = 0;
            entry->activityTime = {};
            host.SetCurrentGame(entry->id);
        } else {
            // The caller's mode changes too, so FinishName and RecordRead later treat the game as
            // new. The separate if below then adds the entry.
            mode = KifuReadNew;
        }
    }
    if (mode == KifuReadScratch) {
        entry = host.ScratchGameEntry();
        if (entry) {
            *entry = GameEntry{};
            entry->name = name;
            host.SetCurrentGame(0);
        }
    } else if (mode == KifuReadNew) {
        GameEntry fresh;
        fresh.name = name;
        entry = host.AddGameEntry(fresh);
        if (entry) host.SetCurrentGame(entry->id);
    }
    if (!entry) {
        // Mode 3, or a library that could not give an entry: a temporary one, stored nowhere.
        entry = &host.temporaryEntry;
        *entry = GameEntry{};
        entry->name = name;
        // The current game is not switched for a temporary entry; it only borrows that game's id.
        entry->id = host.CurrentGameId();
    }
    host.SetBoardEntry(entry);
    return entry;
}

void FinishName(KifuReadHost& host, GameEntry& entry, int mode, const std::wstring& name) {
    if (name.empty()) return;
    entry.name = name;
    // The name must already be in the entry, because MakeUniqueGameName judges the entry it is
    // given.
    if (mode == KifuReadNew)
        if (std::optional<std::wstring> unique = host.MakeUniqueGameName(entry)) entry.name = *unique;
}

void SetBoardSize(BoardModel& board, KifuReadHost& host, const GameEntry& entry) {
    const bool small = entry.smallBoard == 1;
    if (host.SetBoardSize(small)) return;
    board.SetLineCount(small ? 13 : 19);
    BoardMaxIndex = board.maxIndex;
}

// With moves up to 57 the next is 58; an empty sequence gives its first number.
int NextMoveOf(const CKifuSequence& main) { return main.entryCount ? main.lastMove + 1 : main.firstMove; }

}  // namespace

std::wstring GameNameFromPath(const wchar_t* path) {
    if (!path) return {};
    std::wstring full(path);
    size_t slash = full.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {};
    std::wstring name = full.substr(slash + 1);
    // The extension is cut by length, not by looking for the dot: "a.sgf$" loses 5 characters and
    // "a.sgf" 4, both giving "a". A name no longer than the cut gives an empty result.
    size_t cut = name.ends_with(L"$") ? 5 : 4;
    return name.size() > cut ? name.substr(0, name.size() - cut) : std::wstring();
}

bool ReadKifuFile(BoardModel& board, KifuReadHost& host, const wchar_t* path, int mode, const wchar_t* gameName) {
    SgfSource source;
    switch (LoadSgfText(path, source)) {
    case SgfLoad::OtherKind:
        WarnUnreadableSgfKind(&host, path);
        return false;
    case SgfLoad::CannotOpen:
        return false;
    case SgfLoad::Loaded:
        break;
    }
    if (!source.ugf) {
        // Only 19 x 19 and 13 x 13 boards are shown; any other size would be a wrong position
        // on them, and saving it again would change the game.
        SgfGameInfo root;
        // This trial read fills throwaway objects only; the tree read below parses the same text
        // again. Size 0 is let through and counts as the large board, since only 13 sets
        // smallBoard.
        SgfTextPool texts;
        ReadSgfHeader(source.text, root, texts);
        if (root.boardSize != 19 && root.boardSize != 13 && root.boardSize != 0) {
            WarnUnshownBoardSize(&host, root.boardSize, path ? path : L"");
            return false;
        }
    }
    // Must come before ChooseEntry and ClearKifu, which replace the board's entry and drop its
    // record.
    if (board.recordChangeCount > 0) host.SaveChangedGame();
    GameEntry& entry = *ChooseEntry(host, mode, gameName);
    board.lastMoveOfLine = 0;
    board.ClearKifu();
    if (!gameName && path && mode != KifuReadExternal) {
        std::wstring fileName = GameNameFromPath(path);
        if (!fileName.empty()) entry.name = fileName;
    }
    bool external = mode == KifuReadExternal;
    if (source.ugf) {
        std::wstring before = entry.name;
        ReadUgfRecord(source.text, board, entry, &host, gameName);
        // FinishName runs only when the UGF read changed the name, so an untouched one is not made
        // unique again.
        if (entry.name != before) FinishName(host, entry, mode, entry.name);
        ++board.recordChangeCount;
        host.RecordRead(entry, mode, NextMoveOf(*board.mainSequence), false);
        return true;
    }
    // Set before the tree is read: ApplySgfGameInfoToken keeps this bit for another program's AP,
    // but replaces it with the flags of the program's own.
    if (HasWhiteSetupBeforeMoves(source.text)) entry.flags |= 0x08;
    board.handicapCount = 0;
    board.displayOffset = 0;
    SgfTreeReadResult read;
    ReadSgfTree(source.text, board, entry, &host, external, read);
    if (read.cutAtLimit)
        ShowMessage(LoadStringObject(11606).c_str(), LoadStringObject(11690).c_str(), MaxReadSequences,
                    static_cast<int>(MaxReadBytes / (1024 * 1024)));
    if (!gameName) FinishName(host, entry, mode, BuildSgfGameName(read.pool));
    // GC becomes the note only when the flags ask for it and the entry has none, so an updated
    // game keeps its note.
    if ((entry.flags & GameWriteNote) && read.pool.Has(SgfSlotGC) && !entry.note)
        entry.note = std::wstring(read.pool.Slot(SgfSlotGC));
    std::wstring extra = BuildSgfExtraItems(read.pool);
    if (!extra.empty()) entry.extraItems = extra;
    // Only a record without a tag is marked. ReadSgfProgramData admits types 0 to 2, so type 3
    // cannot come from an AP value.
    if (host.ProblemCollectionMode() && entry.tag == 0) {
        entry.gameType = 3;
        entry.tag = 0x40;
    }
    if (!external) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        entry.activityTime = {now.wYear, now.wMonth, static_cast<uint8_t>(now.wDay), static_cast<uint8_t>(now.wHour),
                              static_cast<uint8_t>(now.wMinute), static_cast<uint8_t>(now.wSecond)};
        entry.flags |= GameImportMark;
    }
    CKifuSequence& main = *board.mainSequence;
    FinishReadSequence(main);
    host.NumberBranches(main);
    // Merging changes the branches, so they are numbered again before the answer tags are applied.
    if (read.deepestNesting > 4 && host.MergeContinuationOption() && MergeContinuations(&main))
        host.NumberBranches(main);
    host.ApplyAnswerTags(main);
    main.handicapCount = board.handicapCount;
    if (board.handicapCount > 1) main.displayOffset = -1;
    board.displayOffset = main.displayOffset;
    // The size is known only now, from the entry the read filled, and must be set before
    // RecordRead shows the position.
    SetBoardSize(board, host, entry);
    if (!external) ++board.recordChangeCount;
    host.RecordRead(entry, mode, NextMoveOf(main), !external);
    return true;
}
