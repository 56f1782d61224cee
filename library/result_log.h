// The game-result log: the user's own book of played games, kept apart from the library in
// result groups of records, with the name lists the record dialog offers, the duplicate test
// and the texts every list and the export show for a record.
#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/date_time.h"
#include "core/storage/library_records.h"

constexpr int ResultGroupSlots = 50;
constexpr int ResultPlayerNames = 256;
constexpr int ResultPlaceNames = 50;
// Records at or past this slot stay stored but are never listed, tallied or exported.
constexpr int ResultListedSlots = 2000;

// One played game.
struct ResultRecord {
    LocalStamp startDate;
    LocalStamp endDate;
    std::optional<std::wstring> place;
    std::optional<std::wstring> playerA;  // White when colourOfB is 1, else Black
    std::optional<std::wstring> playerB;  // Black when colourOfB is 1, else White
    int16_t colourOfB = 0;                // 1 black, 2 white
    int16_t handicap = 0;                 // 0: the komi applies
    float komi = 0;
    int16_t slot = 0;
    int16_t winner = 0;                   // 0 in play, 1 black, 2 white, 3 jigo
    float margin = 0;                     // 1000 resignation, 2000 on time
    int16_t libraryGroup = 0;
    int16_t gameId = 0;
    std::optional<std::wstring> gameName;  // the link to the library's game
    std::optional<std::wstring> impressions;
};

// One result group and, once read, its records (a null element is an empty record slot).
struct ResultGroup {
    uint16_t number = 0;       // its slot, also the number of its list file
    int16_t recordCount = 0;   // one more than the highest record slot used
    std::wstring name;
    bool recordsLoaded = false;
    std::vector<std::unique_ptr<ResultRecord>> records;
    int16_t changes = 0;
    // The last write of the list file failed: its records are kept in memory (never read over
    // from the older file) until a write succeeds.
    bool unsaved = false;
};

class ResultLogHost;

class CGameResultLog {
public:
    // An empty log on the data folder dataFolder (ending with a backslash), read from its group
    // list file. host (may be null) is the board and library the dialogs work with.
    CGameResultLog(ResultLogHost* host, std::wstring dataFolder);
    // Writes what changed, then frees everything.
    ~CGameResultLog();
    CGameResultLog(const CGameResultLog&) = delete;
    CGameResultLog& operator=(const CGameResultLog&) = delete;

    // --- files (result_log_files.cpp) ---
    // Reads the group list; true when at least one slot was read. Damage and another version
    // are reported; what was read before the damage stays.
    bool LoadGroupList();
    // Writes the group list; true when at least one group was written. A failed write is
    // reported and leaves the old file.
    bool SaveGroupList();
    // Reads the records of the group in slot with spare empty slots after them; false for an
    // empty slot or a missing file.
    bool LoadRecords(int slot, int spare);
    // Writes the records of the group in slot; false for an empty slot, a group without its
    // records or a failed write (reported; the old file stays).
    bool SaveRecords(int slot);
    // Writes (when changed) and frees the records of slot, or of every group for -1. A group
    // whose write failed keeps its records.
    void FreeRecords(int slot);
    std::wstring GroupListPath() const;
    std::wstring RecordListPath(int slot) const;

    // --- groups and records ---
    // A new empty group in the first empty slot, else past the last; the caller keeps the
    // number of groups below 50.
    ResultGroup* AddGroup();
    void DeleteGroup(int slot);
    int GroupCount() const;
    // A new zeroed record in the group of slot (its records read first); null for an empty slot.
    ResultRecord* AddRecord(int slot);
    // Removes the record in recordSlot of the current group.
    void DeleteRecord(int recordSlot);
    // The record of the current group in recordSlot, or null.
    ResultRecord* CurrentGroupRecord(int recordSlot) const;
    // True when a record of the current group has the candidate's game name, start day and
    // both players.
    bool IsDuplicate(const ResultRecord& candidate) const;
    // The sorted player and place names of the current group.
    void BuildNameLists();
    void FreeNameLists();
    // Makes the group in slot current (-1 or an empty slot: none).
    void SetCurrentGroup(int slot);

    // --- export (result_csv.cpp) ---
    // Asks for a file and writes the records listed (in their order) as tab-separated UTF-16
    // text; a failed write is reported. The board's status shows the file on success.
    void ExportCsv(HWND owner, const std::vector<int>& listedSlots);

    // --- dialogs (result_list_dialog.cpp, result_record_dialog.cpp) ---
    // The result list (185), modal over the main window; the changed files are written after.
    void ShowListDialog();
    // The record dialog (186) over owner, adding a record (isNew) or editing the current one;
    // the record's slot, or -1 when cancelled.
    int EditRecord(bool isNew, HWND owner);

    uint8_t sortAscending = 1;
    int32_t sortColumn = 0;
    ResultLogHost* host;
    std::wstring dataFolder;
    std::array<std::unique_ptr<ResultGroup>, ResultGroupSlots> groups;
    int32_t slotCount = 0;
    int32_t groupListChanges = 0;
    int32_t currentSlot = -1;
    ResultGroup* currentGroup = nullptr;
    int32_t currentRecordSlot = -1;
    ResultRecord* currentRecord = nullptr;
    uint8_t newGroupMode = 0;
    uint8_t recordDialogIsNew = 0;
    ResultRecord workingRecord;           // the record dialog's copy
    GroupRecord* libraryGroup = nullptr;  // the library group and game the dialog fills from
    GameEntry* libraryGame = nullptr;
    std::vector<std::wstring> playerNames;  // at most 256
    std::vector<std::wstring> placeNames;   // at most 50
};

// The name of the first self member (ids 1-255), kept for the whole run; none until the
// result list dialog first looks it up.
extern std::optional<std::wstring> SelfMemberName;

// Black's and White's names of a record (empty when absent).
std::wstring BlackNameOf(const ResultRecord& record);
std::wstring WhiteNameOf(const ResultRecord& record);
// The result ("対局中", "持碁", "黒3目勝ち", ...), at most 31 characters.
std::wstring ResultTextOf(const ResultRecord& record);
// The handicap text, or the komi's when there is no handicap.
std::wstring HandicapTextOf(const ResultRecord& record);
// A date as the lists and the export show it ("%4d/%2d/%2d"; the day read as a signed byte).
std::wstring ResultDateText(const LocalStamp& date);
// The sort comparison of two records by a list column (0 date, 1 game name, 2 black,
// 3 white, 4 handicap, 5 result); negative puts a first when ascending.
int CompareResultRecords(const ResultRecord& a, const ResultRecord& b, int column, bool ascending);
