// External-record groups kept in step with their folders on the real main board: the idle
// schedule of the board timer (driven second by second here), new, changed, vanished and
// renamed files, and folders that are empty or gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "library/board_game_list.h"
#include "library/external_sync.h"
#include "library/group_registry.h"
#include "library/library_tables.h"
#include "shell/board/board_timer.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"
#include "support/temp_folder.h"

namespace {

constexpr int PlaySlot = 1;

// Sets a file's last write to the given UTC time.
void SetWriteTime(const std::wstring& path, WORD year, WORD month, WORD day, WORD hour) {
    SYSTEMTIME st{year, month, 0, day, hour, 30, 15, 0};
    FILETIME stamp;
    SystemTimeToFileTime(&st, &stamp);
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
}

class ExternalSync : public RealMainWindow {
protected:
    void SetUp() override {
        RealMainWindow::SetUp();
        IdleSeconds = 0;
        SyncCountdown = 60;
        LastSyncedSlot = -1;
        slot = AddExternalGroup(L"外部", watched.path());
    }
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    int AddExternalGroup(const wchar_t* name, const std::wstring& folder) {
        GroupRecord group;
        group.name = name;
        group.typeFlags = GroupViewing | GroupExternal;
        group.folder = folder;
        const int added = Library().registry.AddGroup(board->dataFolder, group);
        EXPECT_GE(added, 0);
        return added;
    }
    // Seconds of the board timer, each one whole tick that completes a second.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            board->msAccumulator = 975;
            OnBoardTimer(board);
        }
    }
    std::wstring Write(const wchar_t* file, const std::string& gameName) {
        return watched.write(file, "(;GM[1]FF[4]SZ[19]GN[" + gameName + "]PB[Kuro]PW[Shiro];B[pd];W[dp])");
    }
    // The game of the shown group whose note names file, or null.
    GameEntry* GameOf(const std::wstring& file) {
        BoardGameList& games = *Library().games;
        for (int id = 1; id < games.count; ++id)
            if (GameEntry* entry = games.GetGameEntry(id, false); entry && entry->note == file) return entry;
        return nullptr;
    }
    bool Sync() { return SyncExternalGroupNow(Library(), *board, slot); }

    TempFolder watched;
    int slot = -1;
};

// A new file becomes a protected external record once the user has been idle for a minute,
// at the timer's 61-second turn; while the user works the turn passes without a sync.
TEST_F(ExternalSync, ANewFileBecomesAProtectedGameAtTheIdleTurn) {
    board->SelectGroup(slot, false);  // the folder is still empty: nothing to take
    const std::wstring path = Write(L"first.sgf", "First");
    SetWriteTime(path, 2024, 3, 9, 23);
    Seconds(60);
    EXPECT_EQ(GameOf(L"first.sgf"), nullptr);
    Seconds(1);
    const GameEntry* game = GameOf(L"first.sgf");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->name, L"First");
    EXPECT_EQ(game->isProtected, 1);
    EXPECT_EQ(game->gameType, 0);
    EXPECT_EQ(game->flags & ExternalRecordFlags, GameExternal | GameSyncAdded);
    // The file's time as the file system keeps it, in UTC.
    EXPECT_EQ(game->activityTime, (UtcStamp{2024, 3, 9, 23, 30, 15}));
    EXPECT_EQ(SyncCountdown, 60);

    Write(L"second.sgf", "First");  // the same game name
    Seconds(60);
    IdleSeconds = 0;  // the user clicks just before the turn
    Seconds(1);
    EXPECT_EQ(GameOf(L"second.sgf"), nullptr);
    Seconds(61);
    ASSERT_NE(GameOf(L"second.sgf"), nullptr);
    EXPECT_EQ(GameOf(L"second.sgf")->name, L"First(1)");
}

// A group that is not shown is kept in step through its own list files, in turn with the others.
TEST_F(ExternalSync, GroupsNotShownAreSyncedInTurn) {
    TempFolder other;
    const int second = AddExternalGroup(L"別", other.path());
    Write(L"a.sgf", "A");
    other.write(L"b.sgf", "(;GM[1]GN[B])");
    board->SelectGroup(PlaySlot, false);
    IdleSeconds = 100;
    Seconds(61);
    EXPECT_EQ(LastSyncedSlot, slot);
    Seconds(61);
    EXPECT_EQ(LastSyncedSlot, second);
    Seconds(61);
    EXPECT_EQ(LastSyncedSlot, slot);
    board->SelectGroup(second, false);
    ASSERT_NE(GameOf(L"b.sgf"), nullptr);
    EXPECT_EQ(GameOf(L"b.sgf")->name, L"B");
    board->SelectGroup(slot, false);
    EXPECT_EQ(Library().games->CountGameEntries(), 1);  // taken once, not again at its second turn
}

// A changed file refreshes its game in place; a deleted file takes its game along, and the
// board shows an empty record when that game was open.
TEST_F(ExternalSync, AChangedFileRefreshesItsGameAndADeletedOneRemovesIt) {
    const std::wstring path = Write(L"game.sgf", "Before");
    SetWriteTime(path, 2020, 1, 1, 0);
    board->SelectGroup(slot, false);  // an empty external group takes its files at once
    GameEntry* game = GameOf(L"game.sgf");
    ASSERT_NE(game, nullptr);
    const int id = game->id;
    ASSERT_TRUE(Library().OpenGame(*board, id));

    watched.write(L"game.sgf", "(;GM[1]FF[4]SZ[19]GN[After]PB[Kuro]PW[Shiro]HA[2];B[pd])");
    SetWriteTime(path, 2021, 6, 1, 12);
    EXPECT_TRUE(Sync());
    game = GameOf(L"game.sgf");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->id, id);
    EXPECT_EQ(game->name, L"After");
    EXPECT_EQ(game->handicap, 2);
    EXPECT_EQ(game->isProtected, 1);
    EXPECT_EQ(game->flags & ExternalRecordFlags, GameExternal | GameSyncAdded);
    EXPECT_FALSE(Sync());  // nothing changed since

    ASSERT_TRUE(DeleteFileW(path.c_str()));
    Write(L"other.sgf", "Other");  // an empty folder would change nothing
    EXPECT_TRUE(Sync());
    EXPECT_EQ(GameOf(L"game.sgf"), nullptr);
    EXPECT_EQ(board->currentGameId, -1);
    EXPECT_EQ(board->gameEntry, nullptr);
}

// Renaming a file only in letter case is the same file to the file system: the game stays and
// follows the new spelling, and the user's file is never deleted.
TEST_F(ExternalSync, ACaseOnlyRenameKeepsTheFileAndTheGame) {
    Write(L"kifu.sgf", "Kifu");
    board->SelectGroup(slot, false);
    ASSERT_NE(GameOf(L"kifu.sgf"), nullptr);
    const int id = GameOf(L"kifu.sgf")->id;
    // Through another name, so that the folder surely lists the new spelling.
    ASSERT_TRUE(MoveFileW(watched.file(L"kifu.sgf").c_str(), watched.file(L"kifu.tmp").c_str()));
    ASSERT_TRUE(MoveFileW(watched.file(L"kifu.tmp").c_str(), watched.file(L"KIFU.sgf").c_str()));
    Sync();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(watched.file(L"*.sgf").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_STREQ(found.cFileName, L"KIFU.sgf");
    ASSERT_NE(GameOf(L"KIFU.sgf"), nullptr);
    EXPECT_EQ(GameOf(L"KIFU.sgf")->id, id);
    EXPECT_EQ(Library().games->CountGameEntries(), 1);
}

// An emptied folder, or one taken away, leaves every game in place; a file whose header cannot
// be read makes no game.
TEST_F(ExternalSync, AnEmptyOrMissingFolderKeepsTheGames) {
    Write(L"one.sgf", "One");
    watched.write(L"broken.sgf", "not a record");
    watched.write(L"notes.sgfx", "(;GM[1]GN[X])");
    board->SelectGroup(slot, false);
    EXPECT_EQ(Library().games->CountGameEntries(), 1);
    ASSERT_TRUE(DeleteFileW(watched.file(L"one.sgf").c_str()));
    ASSERT_TRUE(DeleteFileW(watched.file(L"broken.sgf").c_str()));
    ASSERT_TRUE(DeleteFileW(watched.file(L"notes.sgfx").c_str()));
    EXPECT_FALSE(Sync());
    EXPECT_NE(GameOf(L"one.sgf"), nullptr);
    Library().registry.GetGroup(slot, false)->folder = watched.path() + L"gone";
    EXPECT_FALSE(Sync());
    EXPECT_NE(GameOf(L"one.sgf"), nullptr);
}

// The game list's 同期 button brings the shown group in step at once and lists the result.
TEST_F(ExternalSync, TheListDialogsSyncButtonListsNewFilesAtOnce) {
    Write(L"old.sgf", "Old");
    board->SelectGroup(slot, false);
    std::vector<std::wstring> before, after;
    OnDialog(L"対局リスト", [&](HWND dialog) {
        wchar_t label[32] = L"";
        GetDlgItemTextW(dialog, 1030, label, 32);
        EXPECT_STREQ(label, L"同期");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1031)));  // no copies out of a folder's group
        before = ListColumn(GetDlgItem(dialog, 1005), 0);
        Write(L"new.sgf", "New");
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1030, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1030)));
        after = ListColumn(GetDlgItem(dialog, 1005), 0);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageW(window, WM_COMMAND, 32803, 0);
    EXPECT_EQ(before, std::vector<std::wstring>{L"Old"});
    EXPECT_EQ(after, (std::vector<std::wstring>{L"Old", L"New"}));
}

// A folder of more files than one scan takes cannot tell which games' files are gone: none of
// them is dropped.
TEST_F(ExternalSync, AScanCutShortAtItsLimitDropsNoGame) {
    Write(L"kept.sgf", "Kept");
    board->SelectGroup(slot, false);
    ASSERT_NE(GameOf(L"kept.sgf"), nullptr);
    ASSERT_TRUE(DeleteFileW(watched.file(L"kept.sgf").c_str()));
    for (int i = 0; i <= ExternalSyncState::MaxFiles; ++i) watched.write(L"x" + std::to_wstring(i) + L".sgf", "x");
    Sync();
    EXPECT_FALSE(Library().ExternalSync().scanComplete);
    EXPECT_NE(GameOf(L"kept.sgf"), nullptr);
}

}  // namespace
