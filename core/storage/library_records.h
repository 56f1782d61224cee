// The records of the user's library as the library files hold them: groups, members and game
// entries, the tables the list readers fill, and the interface through which the file code
// asks the library (a higher layer) for what only it knows.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/common/date_time.h"

// Slots of the group table: 0-99 user groups, 100-103 pattern-search groups, 106 the group
// whose name is the folder of the open book's games.
constexpr int GroupSlots = 107;
constexpr int StoryGroup = 106;
constexpr int MemberPageCount = 128;
constexpr int MembersPerPage = 256;
constexpr int GamesPerPage = 10;
constexpr int GamePageCount = 200;

// GroupType flags of GroupRecord::typeFlags.
enum GroupType : uint32_t {
    GroupMail = 0x1, GroupMailFinished = 0x2, GroupPlay = 0x10, GroupPlayFinished = 0x20,
    GroupProblems = 0x40, GroupViewing = 0x100, GroupExternal = 0x200,
};

struct GroupRecord {
    int16_t number = 0;            // the group's slot
    uint16_t nameLength = 0;       // characters of name
    std::wstring name;             // for group 106 the full path of its folder
    uint32_t gameCount = 0;        // game ids in use: highest id + 1 (the list's entry count)
    int32_t numberOfGames = -1;    // stored games, shown in the group list; -1 when not on file
    int32_t currentGame = 0;       // the game last opened in the group
    uint32_t typeFlags = 0;        // GroupType flags
    std::optional<std::wstring> folder;  // the folder an external-record group mirrors
};

// MemberType values of MemberRecord::type.
enum MemberType : int16_t { MemberGeneral = 0, MemberSelf = 1, MemberOpponent = 2, MemberExternal = 4 };

struct MemberRecord {
    int16_t id = 0;                // page * 256 + slot
    int16_t type = MemberGeneral;
    std::wstring name;
    std::optional<std::wstring> mail;  // absent only for records made without an address
    LocalStamp registered;
    LocalStamp secondDate;
    int16_t aliasOf = 0;           // the member this one is another name of; 0 none
    int16_t reserved = 0;
};

// GameEntry::flags bits.
enum GameEntryFlag : uint16_t {
    GameEnglishMail = 0x1, GameWriteNote = 0x10, GameStartsWithPass = 0x20,
    GameExternal = 0x100, GameImportMark = 0x400, GameSyncAdded = 0x800,
};
// The run-time mark (in GameEntry::runtimeFlags2, never stored) of a stored game whose settings
// the game settings dialog changed.
constexpr uint8_t GameEntryChangedMark = 0x10;
// The flags only the library's external-folder code gives a game.
constexpr uint16_t ExternalRecordFlags = GameExternal | GameImportMark | GameSyncAdded;

// One game of a group: the element of the game lists and the first record of a game file.
struct GameEntry {
    int32_t id = 0;                // 1-1999; 0 the scratch game
    std::wstring name;
    int32_t blackMember = 0, whiteMember = 0;
    int16_t blackLevel = 0, whiteLevel = 0;
    int16_t handicap = 0;
    float komi = 0;
    LocalStamp startDate;
    LocalStamp secondDate;
    int16_t lastReceivedMove = 0;
    int16_t gameType = 0;          // 1 correspondence game
    int16_t isProtected = 0;
    int16_t winner = 0;            // 0 none, 1 black, 2 white, 3 jigo
    float margin = 0;              // 1000 resignation, 2000 on time
    std::optional<std::wstring> note;
    int16_t lastSentMove = 0;
    uint16_t flags = 0;            // GameEntryFlag bits
    uint8_t smallBoard = 0, tag = 0, extraByte = 0, runtimeFlags = 0;
    UtcStamp activityTime;
    uint8_t firstMoveShown = 0, cloudFlags = 0, extraByte2 = 0, runtimeFlags2 = 0;
    int32_t cloudFileId = 0;
    std::optional<std::wstring> extraItems;
    // Players' names read from a record that did not become members (no library to hold them
    // yet); kept in memory only, so that saving the record again keeps them.
    std::wstring blackName, whiteName;
};

using GroupTable = std::array<std::unique_ptr<GroupRecord>, GroupSlots>;
using MemberPage = std::array<std::unique_ptr<MemberRecord>, MembersPerPage>;
using MemberPages = std::array<std::unique_ptr<MemberPage>, MemberPageCount>;
using GamePage = std::array<std::unique_ptr<GameEntry>, GamesPerPage>;

// How reading a list file ended.
enum class ListFileStatus {
    Missing,       // no file: the caller keeps or builds its defaults, nothing is reported
    Read,          // read to its end (or to an early end item)
    WrongVersion,  // another version: reported, nothing taken from the file
    Damaged,       // reported; the records read before the damage stay in the table
};

// What the file code asks the library that owns it. The board (or whatever holds the library
// tables) implements it and sets itself as a DataFolder's owner.
class LibraryAccess {
public:
    virtual ~LibraryAccess() = default;
    // The entry of a game of the list being saved, or null (the board's GetGameEntry without
    // update).
    virtual const GameEntry* FindGameEntry(int32_t id) = 0;
    // A group of the main registry, or null (GetGroup without update).
    virtual const GroupRecord* FindGroup(int slot) = 0;
    // A member by id over all member types, following an alias; null when there is none.
    virtual const MemberRecord* FindMember(int32_t id) = 0;
};
