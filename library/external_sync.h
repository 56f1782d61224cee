// Keeping external-record groups in step with their folders: a snapshot of each group's games
// (file name, game id, file time), a scan of the folder's "*.sgf" files, and a merge of the two
// in name order that adds new files as protected games, refreshes changed ones and drops the
// games of vanished files. The main board runs one group per turn from its timer while the user
// is idle; the game list dialog runs one group on request. UI thread only.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/common/date_time.h"
#include "core/storage/library_records.h"

class CIgoBoard;
class LibraryTables;

// One file of a folder, or one game of a group with the file its note names.
struct SyncItem {
    int32_t id = 0;  // 0: a file without a game
    std::wstring name;
    UtcStamp time;   // the file's last write, UTC
};

// The sync state of one main board's library. Snapshots live for the whole run; the scan only
// between a scan and its merge.
struct ExternalSyncState {
    static constexpr int MaxGroups = 10;
    static constexpr int MaxFiles = 1999;
    static constexpr size_t NameStoreChars = 8 * 16384;  // names with their terminating zeros

    std::array<int16_t, GroupSlots> syncIndex;  // per group slot, -1 none
    int indexCount = 0;
    std::array<std::optional<std::vector<SyncItem>>, MaxGroups> snapshots;
    std::vector<SyncItem> scan;
    bool scanComplete = true;  // false when the scan stopped at its limits: nothing counts as vanished
    bool scanning = false, merging = false;

    ExternalSyncState() { syncIndex.fill(-1); }
    // The sync index of slot, given out on first use; -1 when all ten are taken.
    int IndexOf(int slot);
};

// The slot synchronised last by the timer's turn (-1 at start).
extern int LastSyncedSlot;

// Orders items by file name without regard to letter case (the file system's own rule, so a
// file renamed only in case is still the same file).
int CompareSyncItemNames(const SyncItem& a, const SyncItem& b);

// Builds the slot's snapshot from its games unless one exists with as many items as the group
// has games.
void SnapshotExternalGroup(LibraryTables& library, CIgoBoard& board, int slot);
// Lists the group's folder: the number of "*.sgf" files found (0 without a folder).
int ScanExternalFolder(LibraryTables& library, int slot);
// Merges the scan into the group's games; true when anything changed.
bool MergeExternalGroup(LibraryTables& library, CIgoBoard& board, int slot);
// Snapshot, scan and merge of one group; true when its games changed.
bool SyncExternalGroupNow(LibraryTables& library, CIgoBoard& board, int slot);
// The timer's turn: the next external-record group after the last one, when the user has been
// idle for a minute and no sync is running.
void SyncNextExternalGroup(LibraryTables& library, CIgoBoard& board);
