// Games kept in their groups on the real main board: saving at the save points and opening
// after a restart, the SGF copy with its backup, external records and the paths their notes
// name, the group limit, and the group dialogs driven as a user would.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "core/formats/sgf_game_entry.h"
#include "core/formats/sgf_header.h"
#include "core/storage/settings_record.h"
#include "library/board_game_list.h"
#include "library/game_list.h"
#include "library/group_list_dialog.h"
#include "library/group_registry.h"
#include "library/library_tables.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"
#include "support/temp_folder.h"

// Each test drives the group library and then checks both the state in memory and the files left
// on disk. The tests on the GameLibrary fixture go through a live main window: a group is
// selected, a game is added and opened in it, moves are played, and a save point or restart
// follows. Questions raised on the way are answered from the MessageRecorder queue, so an answer
// must be queued before the call that asks. The import, limit and type name tests need no window
// and build their records or lists directly.
extern uint8_t SaveSgfCopy;

namespace {

// The slot shows up in file names as three digits, so the paths below that start with Group001
// depend on this value.
constexpr int PlaySlot = 1;

class GameLibrary : public RealMainWindow {
protected:
    // These values are set after the base SetUp so that they override whatever it leaves behind.
    // With autoSaveWithoutAsking at 0, closing the window with a changed game raises the question
    // the restart test counts.
    void SetUp() override {
        RealMainWindow::SetUp();
        Settings.autoSaveWithoutAsking = 0;
        Settings.keepScratchGame = 0;
        SaveSgfCopy = 0;
    }
    // The cast is unchecked and holds only while the board's library really is a LibraryTables.
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    // The name is appended without a separator, so dataFolder.path has to end with one.
    std::wstring DataFile(const wchar_t* name) { return board->dataFolder.path + name; }
    // A new game of the group shown, made current on an empty board.
    int NewGame(const wchar_t* name) {
        // The id is read back from the same entry after AddGameEntry. The checks are EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        GameEntry entry;
        entry.name = name;
        EXPECT_TRUE(Library().games->AddGameEntry(entry, false));
        Library().OpenGame(*board, entry.id);
        EXPECT_EQ(board->currentGameId, entry.id);
        return entry.id;
    }
    // Moves are zero-based column and row pairs, and colours alternate from Black. A refused move
    // ends only this helper; the test itself runs on.
    void Play(std::initializer_list<std::pair<int, int>> moves) {
        for (auto [column, row] : moves) ASSERT_TRUE(board->PlayMove(column, row));
    }
    // Closes the main window as the user does and starts the program's window again.
    void Restart() {
        // WM_CLOSE is sent, not posted, so the save question comes up inside this call and its
        // answer must already be queued.
        SendMessageW(window, WM_CLOSE, 0, 0);
        PumpMessages();
        MSG quit;
        // A WM_QUIT left in the queue would end the next message loop that meets it, so it is
        // taken out before the new window starts.
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        BoardHooks().Destroy();
        window = CreateWindowExW(0, L"BANREI", L"Banrei", WS_OVERLAPPEDWINDOW, 10, 10, 1000, 768, nullptr, nullptr,
                                 ProgramInstance, nullptr);
        ASSERT_NE(window, nullptr);
        PumpMessages();
        // Both window and board are replaced here; pointers taken from the old board before a
        // restart must not be used afterwards.
        board = StoryFromWindow(window);
        ASSERT_NE(board, nullptr);
    }
    int Questions(const wchar_t* caption) {
        int n = 0;
        for (const RecordedMessage& m : MessageRecorder::messages) n += m.caption == caption ? 1 : 0;
        return n;
    }
};

TEST_F(GameLibrary, APlayedGameIsSavedInItsGroupAndOpensAfterARestart) {
    board->SelectGroup(PlaySlot, false);
    const int id = NewGame(L"対局");
    EXPECT_EQ(id, 1);
    Play({{3, 3}, {15, 15}, {3, 15}});
    MessageRecorder::answers.push_back(IDYES);
    Restart();
    EXPECT_EQ(Questions(L"棋譜の自動保存"), 1);
    EXPECT_TRUE(FileExists(DataFile(L"Group001\\Game00001.dat")));
    EXPECT_TRUE(FileExists(DataFile(L"Group001\\GameIdList00000.dat")));

    board->SelectGroup(PlaySlot, false);
    ASSERT_TRUE(Library().OpenGame(*board, id));
    EXPECT_EQ(board->gameEntry->name, L"対局");
    EXPECT_EQ(board->lastMoveOfLine, 3);
    EXPECT_EQ(board->pointGrid[GridIndex(3, 3)].stone, StoneBlack);
    EXPECT_EQ(board->pointGrid[GridIndex(15, 15)].stone, StoneWhite);
    // Loading the three moves must not count as a change, or merely opening a game would lead to a
    // save.
    EXPECT_EQ(board->recordChangeCount, 0);
    // Names stay unique, and a deleted id is the next one given.
    EXPECT_EQ(NewGame(L"対局"), 2);
    EXPECT_EQ(NewGame(L"対局"), 3);
    // Ids 1 and 2 already came from the same requested name, so the third game gets the suffix
    // (2).
    EXPECT_EQ(Library().games->GetGameEntry(3, false)->name, L"対局(2)");
    // With ids 1 and 3 still in use, the next game fills the gap at 2 and does not take 4.
    Library().games->DeleteGameEntry(2);
    EXPECT_EQ(NewGame(L"別"), 2);
}

TEST_F(GameLibrary, AProtectedGameIsNeverWrittenAndTheNoKeepsTheFile) {
    board->SelectGroup(PlaySlot, false);
    NewGame(L"保護");
    Play({{3, 3}});
    board->library().SaveCurrentGame(*board, false);
    const std::string saved = ReadFileBytes(DataFile(L"Group001\\Game00001.dat"));
    ASSERT_FALSE(saved.empty());

    Play({{4, 4}});
    board->library().SaveCurrentGame(*board, true);  // the recorder answers No
    EXPECT_EQ(ReadFileBytes(DataFile(L"Group001\\Game00001.dat")), saved);
    // Answering No also resets the change count, although the move at 4,4 was not stored.
    EXPECT_EQ(board->recordChangeCount, 0);

    board->gameProtected = 1;
    EXPECT_FALSE(board->PlayMove(5, 5));
    // The protected board refuses moves, so the count is raised by hand to make the save see a
    // change.
    board->recordChangeCount = 1;
    board->library().SaveCurrentGame(*board, false);
    EXPECT_EQ(ReadFileBytes(DataFile(L"Group001\\Game00001.dat")), saved);
    EXPECT_EQ(board->recordChangeCount, 0);
}

TEST_F(GameLibrary, TheSgfCopyTakesASafeNameAndKeepsThePreviousCopy) {
    SaveSgfCopy = 1;
    board->SelectGroup(PlaySlot, false);
    NewGame(L"a/b?");
    Play({{3, 3}});
    board->library().SaveCurrentGame(*board, false);
    // The characters / and ? cannot stand in a Windows file name; each becomes an underscore,
    // turning "a/b?" into "a_b_".
    const std::wstring copy = DataFile(L"Group001\\SGF\\a_b_.sgf");
    const std::string first = ReadFileBytes(copy);
    // SGF letters count from a, so column 3, row 3 is dd, and 15, 15 below is pp.
    ASSERT_NE(first.find("B[dd]"), std::string::npos);
    EXPECT_FALSE(FileExists(copy + L"$"));

    Play({{15, 15}});
    board->library().SaveCurrentGame(*board, false);
    // The second save keeps the earlier copy byte for byte under the name with "$" added; the
    // first save had nothing to keep.
    EXPECT_EQ(ReadFileBytes(copy + L"$"), first);
    EXPECT_NE(ReadFileBytes(copy).find("W[pp]"), std::string::npos);
}

TEST_F(GameLibrary, AnExternalRecordIsAskedAboutOnlyAfterAChange) {
    TempFolder outside;
    const std::wstring record = outside.write(L"rec.sgf", "(;GM[1]FF[4]SZ[19];B[pd];W[dp])");
    GroupRecord group;
    group.number = 0;
    group.name = L"外部";
    group.typeFlags = GroupViewing | GroupExternal;
    group.folder = outside.path();
    const int slot = Library().registry.AddGroup(board->dataFolder, group);
    ASSERT_GE(slot, 0);
    board->SelectGroup(slot, false);
    GameEntry entry;
    entry.name = L"rec";
    // For an external game the note holds the record's file name, looked up in the group's folder.
    entry.flags = GameExternal;
    entry.note = L"rec.sgf";
    ASSERT_TRUE(Library().games->AddGameEntry(entry, false));

    ASSERT_TRUE(Library().OpenGame(*board, entry.id));
    EXPECT_EQ(board->lastMoveOfLine, 2);
    // Leaving the group is a save point, and an unchanged record must pass it without a question.
    board->SelectGroup(PlaySlot, false);
    EXPECT_TRUE(MessageRecorder::messages.empty());

    board->SelectGroup(slot, false);
    ASSERT_TRUE(Library().OpenGame(*board, entry.id));
    Play({{3, 3}});
    MessageRecorder::answers.push_back(IDYES);
    // Even with false, which wrote the ordinary games above without a Yes, an external record is
    // overwritten only after the question.
    board->library().SaveCurrentGame(*board, false);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"外部棋譜が変更されています。棋譜ファイルに上書き保存して良いですか？");
    EXPECT_NE(ReadFileBytes(record).find("B[dd]"), std::string::npos);
}

// A note from an imported record must not become a path out of the group's folder.
TEST_F(GameLibrary, ANoteThatLeavesTheExternalFolderIsNeverDeletedNorWritten) {
    TempFolder outside;
    const std::wstring victim = outside.write(L"victim.sgf", "(;GM[1])");
    const std::wstring inner = outside.path() + L"ext";
    ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
    GroupRecord group;
    group.name = L"外部";
    group.typeFlags = GroupViewing | GroupExternal;
    group.folder = inner;
    const int slot = Library().registry.AddGroup(board->dataFolder, group);
    board->SelectGroup(slot, false);
    // The notes cover the parent folder with either slash, a drive-relative name, which Windows
    // resolves against that drive's current folder, and the bare parent. The victim lies one level
    // above the group's folder, so the first two would reach it.
    for (const wchar_t* note : {L"..\\victim.sgf", L"../victim.sgf", L"C:victim.sgf", L".."}) {
        GameEntry entry;
        entry.name = note;
        entry.flags = GameExternal;
        entry.note = note;
        ASSERT_TRUE(Library().games->AddGameEntry(entry, false));
        EXPECT_FALSE(Library().OpenGame(*board, entry.id)) << note;
        board->library().DeleteGameEntry(entry.id);
        EXPECT_EQ(ReadFileBytes(victim), "(;GM[1])") << note;
    }
}

TEST(ImportedRecord, TheExternalRecordFlagsAreNeverTakenFromAFile) {
    SgfGameInfo info;
    info.programData = true;
    info.program.flags = GameExternal | GameImportMark | GameSyncAdded | GameWriteNote | GameStartsWithPass;
    GameEntry fresh;
    CopySgfGameInfo(info, fresh, nullptr, false);
    // Of the five flags in the imported data only these two get through. The second half checks
    // the other direction: an import with no flags does not clear the external marks already on an
    // entry.
    EXPECT_EQ(fresh.flags, GameWriteNote | GameStartsWithPass);
    GameEntry external;
    external.flags = GameExternal | GameSyncAdded;
    info.program.flags = 0;
    CopySgfGameInfo(info, external, nullptr, true);
    EXPECT_EQ(external.flags, GameExternal | GameSyncAdded);
}

TEST(GroupLimit, TheTwoThousandthGameIsRefusedWithAMessageAndNothingWritten) {
    TempFolder temp;
    DataFolder folder;
    folder.path = temp.path();
    GroupRegistry registry;
    registry.Load(folder);
    BoardGameList list(folder, registry);
    list.LoadGroupList(1);
    list.currentGroup = registry.GetGroup(1, false);
    // The loop adds 1999 games, after which count is 2000, one more than the number of games.
    for (int i = 1; i < 2000; ++i) {
        GameEntry entry;
        entry.name = L"局" + std::to_wstring(i);
        ASSERT_TRUE(list.AddGameEntry(entry, false)) << i;
    }
    // Flushing clears the dirty marks, so any mark found after the refused add would come from
    // that add. It also puts the games on disk for the second list to load.
    ASSERT_EQ(list.FlushPages(), 0);
    MessageRecorder::Clear();
    GameEntry more;
    more.name = L"もう一局";
    EXPECT_FALSE(list.AddGameEntry(more, false));
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_NE(MessageRecorder::messages[0].text.find(L"1999"), std::wstring::npos);
    EXPECT_EQ(list.count, 2000);
    for (uint16_t dirty : list.pages.dirty) EXPECT_EQ(dirty, 0);
    EXPECT_FALSE(list.FindGameEntryByName(L"もう一局", -1));

    CGameList other(folder, &registry);
    ASSERT_TRUE(other.Load(registry.GetGroup(1, false)));
    GameEntry copy;
    copy.name = L"写し";
    EXPECT_EQ(other.AddEntry(copy), -1);
    EXPECT_FALSE(other.AddCopy(copy, nullptr));
    // One message from the first list, plus one each from AddEntry and AddCopy.
    EXPECT_EQ(MessageRecorder::messages.size(), 3u);
}

// The group list and the group settings, driven by clicks: a group is added (an empty name
// keeps the settings open), and deleted again after a question.
TEST_F(GameLibrary, TheGroupListAddsAndDeletesAGroup) {
    bool settingsStayedOpen = false;
    int rowsAfterAdd = 0, rowsAfterDelete = 0;
    // The dialog's handler is registered before the command that opens it, and its results go into
    // locals that are checked once the dialog has closed.
    OnDialog(L"グループリスト", [&](HWND list) {
        HWND view = GetDlgItem(list, 1027);
        EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 6);
        OnDialog(L"グループ設定", [&](HWND settings) {
            ShowWindow(settings, SW_SHOW);  // ending the dialog would hide it
            SendMessageW(settings, WM_COMMAND, IDOK, 0);
            settingsStayedOpen = IsWindow(settings) && IsWindowVisible(settings);
            SetDlgItemTextW(settings, 1044, L"研究会");
            CheckDlgButton(settings, 1089, BST_CHECKED);
            // CheckDlgButton changes the box without notifying the dialog, so the click is sent
            // separately.
            SendMessageW(settings, WM_COMMAND, MAKEWPARAM(1089, BN_CLICKED), 0);
            SendMessageW(settings, WM_COMMAND, IDOK, 0);
        });
        SendMessageW(list, WM_COMMAND, 1, 0);
        rowsAfterAdd = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
        LVITEMW state = {};
        state.stateMask = state.state = LVIS_SELECTED;
        // Rows count from zero: after six existing rows, the new group is row 6.
        SendMessageW(view, LVM_SETITEMSTATE, 6, reinterpret_cast<LPARAM>(&state));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(list, 1028)));
        MessageRecorder::answers.push_back(IDYES);
        SendMessageW(list, WM_COMMAND, 1028, 0);
        rowsAfterDelete = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
        // The list has to be closed here, since the command that opened it returns only after the
        // dialog ends.
        SendMessageW(list, WM_COMMAND, 2, 0);
    });
    SendMessageW(window, WM_COMMAND, 32828, 0);
    EXPECT_TRUE(settingsStayedOpen);
    EXPECT_EQ(rowsAfterAdd, 7);
    EXPECT_EQ(rowsAfterDelete, 6);
    EXPECT_EQ(Library().registry.slots[6], nullptr);
    EXPECT_FALSE(FileExists(DataFile(L"Group006")));
}

TEST(GroupList, TypesAreNamedInTheListOrder) {
    GroupRecord group;
    // The flags are combined in a different order from the expected text, which shows that the
    // names follow a fixed order of their own.
    group.typeFlags = GroupExternal | GroupViewing | GroupMail | GroupPlayFinished;
    EXPECT_EQ(GroupTypeNames(group), L"メール碁, 対局・記録終局, 棋譜鑑賞, 外部棋譜");
}

}  // namespace
