/*
 * Keeps the game lists of external groups in step with the .sgf files in their folders. A sync
 * runs in a fixed order: SnapshotExternalGroup notes the games the list holds, ScanExternalFolder
 * lists the files, and MergeExternalGroup walks both in name order to add, refresh or delete
 * games. The scan passes between the steps in ExternalSyncState and, after a merge with changes,
 * becomes the next snapshot. Both lists must be sorted by CompareSyncItemNames, or the walk would
 * pair them wrongly. SyncNextExternalGroup does this for one group a call once IdleSeconds is high
 * enough.
 */
#include "library/external_sync.h"

#include <windows.h>

#include <algorithm>

#include "core/common/string_table.h"
#include "core/formats/sgf_game_entry.h"
#include "core/storage/game_list_file.h"
#include "library/board_game_list.h"
#include "library/game_combo.h"
#include "library/library_sgf_access.h"
#include "library/library_tables.h"
#include "library/temporary_game_list.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"

int LastSyncedSlot = -1;

namespace {

constexpr int IdleSecondsNeeded = 60;
constexpr uint16_t GameFlagStale = 0x200;  // a game whose record must be read again
constexpr int StringFilesTaken = 18570, StringListUpdated = 18571, StringSyncDone = 18572;

bool SameName(const SyncItem& a, const SyncItem& b) { return CompareSyncItemNames(a, b) == 0; }

// The file time is UTC and stays so. Fractions of a second are dropped, so two writes within one
// second give equal stamps.
UtcStamp StampOf(const FILETIME& time) {
    SYSTEMTIME st{};
    FileTimeToSystemTime(&time, &st);
    UtcStamp stamp;
    stamp.year = st.wYear;
    stamp.month = st.wMonth;
    stamp.day = static_cast<uint8_t>(st.wDay);
    stamp.hour = static_cast<uint8_t>(st.wHour);
    stamp.minute = static_cast<uint8_t>(st.wMinute);
    stamp.second = static_cast<uint8_t>(st.wSecond);
    return stamp;
}

// An empty result also means that the group is null or not external, which callers use as their
// test. Trailing separators go because callers add their own: "C:\" becomes "C:" and then
// "C:\*.sgf".
std::wstring FolderOf(const GroupRecord* group) {
    if (!group || !(group->typeFlags & GroupExternal) || !group->folder || group->folder->empty()) return {};
    std::wstring folder = *group->folder;
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    return folder;
}

bool HasSgfExtension(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot != std::wstring::npos && CompareStringOrdinal(name.c_str() + dot + 1, -1, L"sgf", -1, TRUE) == CSTR_EQUAL;
}

// The games of one group: the board's own list when the group is the current one, else a
// temporary list that writes its changed pages when it goes.
class GroupGames {
public:
    GroupGames(LibraryTables& library, CIgoBoard& board, GroupRecord* group)
        : library_(library), slot_(group->number) {
        if (library.games && library.games->currentSlot == slot_) {
            board_ = library.games.get();
        } else {
            temporary_ = std::make_unique<TemporaryGameList>(library, board);
            temporary_->list().Open(group);
        }
    }
    ~GroupGames() {
        if (temporary_) temporary_->list().Close();
    }
    bool boardList() const { return board_ != nullptr; }
    int Count() { return board_ ? board_->count : temporary_->list().count(); }
    int CountEntries() { return board_ ? board_->CountGameEntries() : temporary_->list().CountEntries(); }
    GameEntry* Entry(int id, bool forUpdate) {
        // Id 0 marks a file that got no game, so callers find nothing to change for it.
        if (id <= 0) return nullptr;
        return board_ ? board_->GetGameEntry(id, forUpdate) : temporary_->list().GetEntryForUpdate(id, forUpdate);
    }
    // Adds entry under a free id and a unique name; the id, or -1 when the group is full.
    int Add(GameEntry& entry) {
        if (!board_) return temporary_->list().AddEntry(entry);
        return board_->AddGameEntry(entry, false) ? entry.id : -1;
    }
    // Drops a game and its cached game file; the external record's own file stays.
    void Delete(int id) {
        if (board_) board_->DeleteGameEntry(id, true);
        else temporary_->list().DeleteEntry(id);
    }
    void Rename(GameEntry& entry, const std::wstring& name) {
        GameEntry wanted;
        wanted.name = name;
        if (board_) {
            const auto unique = board_->MakeUniqueGameName(wanted, entry.id);
            entry.name = unique ? *unique : name;
            board_->RebuildNameIndex();
        } else {
            const auto unique = temporary_->list().MakeUniqueName(wanted);
            entry.name = unique ? *unique : name;
        }
    }
    void DeleteCachedRecord(int id) {
        const std::wstring path = GameFilePath(library_.folder(), slot_, id, L"Game%05d.dat");
        if (!path.empty()) DeleteFileW(path.c_str());
    }

private:
    LibraryTables& library_;
    int slot_;
    BoardGameList* board_ = nullptr;
    std::unique_ptr<TemporaryGameList> temporary_;
};

// The board shows an empty record with no current game.
void ClearShownGame(LibraryTables& library, CIgoBoard& board) {
    board.ClearKifu();
    board.SetupPosition(false);
    board.Render();
    board.UpdateKifuList();
    board.ShowGameInfo(nullptr);
    board.currentGameId = -1;
    board.gameEntry = nullptr;
    board.recordChangeCount = 0;
    // Called only when the deleted game was in the board's own list, so library.games is set here.
    // Board and list both drop their pointers, which would otherwise lead to the deleted entry.
    library.games->currentId = -1;
    library.games->currentEntry = nullptr;
}

class Merge {
public:
    Merge(LibraryTables& library, CIgoBoard& board, ExternalSyncState& state, GroupRecord& group)
        : library_(library), board_(board), state_(state), group_(group), folder_(FolderOf(&group)) {}

    // Walks the scan and the snapshot together in name order; the changes made.
    int Run(const std::vector<SyncItem>& snapshot) {
        // Snapshot A, C against scan B, C: A is less than B and has vanished, C is not B, so B is
        // added, then C meets C and is matched. What is left of the snapshot after the last file
        // has vanished too.
        size_t s = 0;
        for (SyncItem& item : state_.scan) {
            while (s < snapshot.size() && CompareSyncItemNames(snapshot[s], item) < 0) Vanished(snapshot[s++]);
            if (s < snapshot.size() && SameName(snapshot[s], item)) Matched(snapshot[s++], item);
            else Added(item);
        }
        while (s < snapshot.size()) Vanished(snapshot[s++]);
        if (shownDeleted_) ClearShownGame(library_, board_);
        if (changes_ > 0 && games_ && games_->boardList()) FillGameCombo(library_, board_);
        games_.reset();  // a temporary list writes its pages here
        return changes_;
    }
    // Snapshot items that an incomplete scan did not see: their games were kept.
    std::vector<SyncItem> unseen;

private:
    std::wstring PathOf(const std::wstring& name) const { return folder_ + L"\\" + name; }

    // The group's games, opened on first need: a turn in which no file changed reads no list.
    GroupGames& Games() {
        if (!games_) games_.emplace(library_, board_, &group_);
        return *games_;
    }

    bool ReadHeader(const std::wstring& name, GameEntry& header, std::wstring& title) {
        LibrarySgfAccess access(board_);
        return ReadKifuHeader(PathOf(name).c_str(), &access, title, &header, true);
    }

    void Matched(const SyncItem& known, SyncItem& item) {
        // Set before any return, because the scan becomes the next snapshot and needs the id even
        // for an unchanged file.
        item.id = known.id;
        const bool touched = !(known.time == item.time);
        // Matching ignores case but this comparison does not, so a file renamed from a.sgf to
        // A.sgf goes on.
        if (!touched && known.name == item.name) return;
        if (!Games().Entry(item.id, false)) return;
        if (touched) {
            Refresh(*Games().Entry(item.id, true), item);
        } else {
            // Renamed in letter case only: the game follows the file's new spelling.
            Games().Entry(item.id, true)->note = item.name;
        }
        ++changes_;
    }

    // The file changed: the game takes the header again; its id, note, protection and the
    // flags that make it an external record stay.
    void Refresh(GameEntry& entry, const SyncItem& item) {
        // Time, flag and note are stored before the header is read: if reading fails, the game
        // keeps its old header and the file is not tried again until its time changes.
        entry.activityTime = item.time;
        entry.flags &= static_cast<uint16_t>(~GameFlagStale);
        entry.note = item.name;
        Games().DeleteCachedRecord(entry.id);
        GameEntry header;
        std::wstring title;
        if (!ReadHeader(item.name, header, title)) return;
        // The move below replaces the whole entry, so what must survive is first copied into
        // header.
        header.id = entry.id;
        header.name = entry.name;
        header.note = item.name;
        header.flags = static_cast<uint16_t>((header.flags & ~ExternalRecordFlags & ~GameFlagStale) |
                                             (entry.flags & ExternalRecordFlags));
        header.isProtected = entry.isProtected;
        header.activityTime = item.time;
        entry = std::move(header);
        if (!title.empty() && title != entry.name) Games().Rename(entry, title);
    }

    void Added(SyncItem& item) {
        ++changes_;
        GameEntry header;
        std::wstring title;
        if (!ReadHeader(item.name, header, title)) return;
        header.id = 0;
        header.name = title;
        header.flags = static_cast<uint16_t>((header.flags | GameExternal | GameSyncAdded) & ~GameImportMark);
        header.gameType = 0;
        // A new game starts protected; Refresh later carries over whatever the entry has then.
        header.isProtected = 1;
        header.note = item.name;
        header.activityTime = item.time;
        const int id = Games().Add(header);
        if (id > 0) item.id = id;
        board_.SetStatusText(LoadStringObject(StringFilesTaken).c_str(), changes_);
    }

    void Vanished(const SyncItem& known) {
        // A scan cut short at its limits has not seen every file: nothing counts as gone.
        if (!state_.scanComplete) {
            // MergeExternalGroup puts these back into the snapshot, so that a later complete scan
            // can still judge them.
            unseen.push_back(known);
            return;
        }
        if (!Games().Entry(known.id, false)) return;
        // Ids count within one group, so an id equal to currentGameId means the shown game only in
        // the board's own list.
        if (Games().boardList() && known.id == board_.currentGameId) shownDeleted_ = true;
        Games().Delete(known.id);
        ++changes_;
    }

    LibraryTables& library_;
    CIgoBoard& board_;
    ExternalSyncState& state_;
    GroupRecord& group_;
    std::wstring folder_;
    std::optional<GroupGames> games_;
    int changes_ = 0;
    bool shownDeleted_ = false;
};

bool LessByName(const SyncItem& a, const SyncItem& b) { return CompareSyncItemNames(a, b) < 0; }

bool IsExternalGroup(LibraryTables& library, int slot) {
    const GroupRecord* group = library.registry.GetGroup(slot, false);
    return group && (group->typeFlags & GroupExternal);
}

}  // namespace

// A slot gets its index on first use and keeps it; -1 means the slot is out of range or all
// MaxGroups indexes are taken.
int ExternalSyncState::IndexOf(int slot) {
    if (slot < 0 || slot >= GroupSlots) return -1;
    if (syncIndex[slot] < 0) {
        if (indexCount >= MaxGroups) return -1;
        syncIndex[slot] = static_cast<int16_t>(indexCount++);
    }
    return syncIndex[slot];
}

int CompareSyncItemNames(const SyncItem& a, const SyncItem& b) {
    // Ordinal comparison without case, as Windows treats file names, and independent of the user's
    // language: A.sgf equals a.sgf, and B.sgf comes after both.
    const int order = CompareStringOrdinal(a.name.c_str(), static_cast<int>(a.name.size()), b.name.c_str(),
                                           static_cast<int>(b.name.size()), TRUE);
    return order == CSTR_LESS_THAN ? -1 : order == CSTR_GREATER_THAN ? 1 : 0;
}

void SnapshotExternalGroup(LibraryTables& library, CIgoBoard& board, int slot) {
    GroupRecord* group = library.registry.GetGroup(slot, false);
    if (FolderOf(group).empty()) return;
    ExternalSyncState& state = library.ExternalSync();
    const int index = state.IndexOf(slot);
    if (index < 0) return;
    GroupGames games(library, board, group);
    auto& snapshot = state.snapshots[index];
    // A snapshot as long as the list is kept. A file that got no game leaves an item without an
    // entry, say 10 against 9, so the snapshot is built again and that file counts as new next
    // time.
    if (snapshot && static_cast<int>(snapshot->size()) == games.CountEntries()) return;
    std::vector<SyncItem> items;
    for (int id = 1; id < games.Count(); ++id)
        if (const GameEntry* entry = games.Entry(id, false))
            items.push_back({id, entry->note.value_or(L""), entry->activityTime});
    std::sort(items.begin(), items.end(), LessByName);
    snapshot = std::move(items);
}

int ScanExternalFolder(LibraryTables& library, int slot) {
    ExternalSyncState& state = library.ExternalSync();
    // Emptied before any return, so that a merge never meets the scan of another group.
    state.scan.clear();
    state.scanComplete = true;
    const std::wstring folder = FolderOf(library.registry.GetGroup(slot, false));
    if (folder.empty()) return 0;
    state.scanning = true;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.sgf").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        size_t chars = 0;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::wstring name = found.cFileName;
            // The search pattern is also tested against short 8.3 names, so *.sgf can find a name
            // such as a.sgfx.
            if (!HasSgfExtension(name)) continue;
            // Each name is charged one extra character: a.sgf takes 6 of NameStoreChars.
            if (static_cast<int>(state.scan.size()) >= ExternalSyncState::MaxFiles ||
                chars + name.size() + 1 > ExternalSyncState::NameStoreChars) {
                state.scanComplete = false;
                break;
            }
            chars += name.size() + 1;
            state.scan.push_back({0, name, StampOf(found.ftLastWriteTime)});
        } while (FindNextFileW(search, &found));
        // FindNextFileW returns false at the end and on failure alike; only the error code tells
        // them apart, and it must be read before FindClose can change it. After a failure the scan
        // counts as incomplete, so no game is deleted.
        if (state.scanComplete && GetLastError() != ERROR_NO_MORE_FILES) state.scanComplete = false;
        FindClose(search);
    }
    std::sort(state.scan.begin(), state.scan.end(), LessByName);
    state.scanning = false;
    return static_cast<int>(state.scan.size());
}

bool MergeExternalGroup(LibraryTables& library, CIgoBoard& board, int slot) {
    ExternalSyncState& state = library.ExternalSync();
    GroupRecord* group = library.registry.GetGroup(slot, false);
    // An empty scan changes nothing: a folder that cannot be reached looks the same as an empty
    // one, and the games stay.
    if (state.scan.empty() || FolderOf(group).empty()) return false;
    const int index = state.IndexOf(slot);
    if (index < 0) return false;
    state.merging = true;
    int changes = 0;
    std::vector<SyncItem> unseen;
    {
        Merge merge(library, board, state, *group);
        // Without a snapshot all files would count as new, so SnapshotExternalGroup has to run
        // first.
        changes = merge.Run(state.snapshots[index].value_or(std::vector<SyncItem>()));
        unseen = std::move(merge.unseen);
    }
    // The scan now holds the ids and takes over as snapshot, together with the unseen items,
    // sorted again because they are appended at the end.
    if (changes > 0) {
        state.scan.insert(state.scan.end(), unseen.begin(), unseen.end());
        std::sort(state.scan.begin(), state.scan.end(), LessByName);
        state.snapshots[index] = std::move(state.scan);
    }
    state.scan.clear();
    state.merging = false;
    return changes > 0;
}

bool SyncExternalGroupNow(LibraryTables& library, CIgoBoard& board, int slot) {
    SnapshotExternalGroup(library, board, slot);
    if (ScanExternalFolder(library, slot) == 0) return false;
    return MergeExternalGroup(library, board, slot);
}

void SyncNextExternalGroup(LibraryTables& library, CIgoBoard& board) {
    if (!board.isMainBoard) return;
    ExternalSyncState& state = library.ExternalSync();
    // The two flags keep a call that arrives during a scan or merge from starting another over the
    // same state.
    if (IdleSeconds < IdleSecondsNeeded || state.scanning || state.merging) return;
    const int count = library.registry.slotCount;
    int slot = -1;
    // Goes round the external groups: with slots 2 and 5 and 2 done last, this loop finds 5; after
    // 5 it finds none, and the second starts at 0 and finds 2.
    for (int s = LastSyncedSlot + 1; s < count && slot < 0; ++s)
        if (IsExternalGroup(library, s)) slot = s;
    for (int s = 0; s < count && slot < 0; ++s)
        if (IsExternalGroup(library, s)) slot = s;
    if (slot < 0) return;
    // Set before the sync, so a group whose folder is missing does not hold up the others.
    LastSyncedSlot = slot;
    if (SyncExternalGroupNow(library, board, slot)) {
        const GroupRecord* group = library.registry.GetGroup(slot, false);
        board.SetStatusText(LoadStringObject(StringListUpdated).c_str(), group ? group->name.c_str() : L"");
    } else if (slot == board.currentGroup) {
        board.SetStatusText(L"%s", LoadStringObject(StringSyncDone).c_str());
    }
}
