// Correspondence through a shared folder: the registry of folders, files and their times, and
// two programs with their own data folders playing through one shared folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "library/correspondence/board_mail.h"
#include "library/correspondence/cloud_exchange.h"
#include "library/correspondence/cloud_registry.h"
#include "library/correspondence/cloud_settings_dialog.h"
#include "library/game_opening.h"
#include "library/game_settings_dialog.h"
#include "shell/board/board_timer.h"
#include "shell/panels/status_notices.h"
#include "resources/resource.h"
#include "support/clipboard_lock.h"
#include "support/dialog_driver.h"
#include "support/mail_player.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

void Touch(const std::wstring& path, int daysAgo) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    t.QuadPart -= static_cast<ULONGLONG>(daysAgo) * 86400ULL * 10000000ULL;
    FILETIME then{t.LowPart, t.HighPart};
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &then);
    CloseHandle(file);
}

// Dates the file seconds after time (file times count whole seconds, and quick writes run ahead).
void DateAfter(const std::wstring& path, const CloudTimeSlot& time, int seconds) {
    SYSTEMTIME st{time.year, time.month, 0, time.day, time.hour, time.minute, time.second, 0};
    FILETIME stamp;
    SystemTimeToFileTime(&st, &stamp);
    ULARGE_INTEGER t{{stamp.dwLowDateTime, stamp.dwHighDateTime}};
    t.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
    stamp = {t.LowPart, t.HighPart};
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
}

// A user in front of the file dialog that dialog 290 or a command opens (from a second thread):
// types answer and confirms.
void AnswerFileDialog(DWORD thread, const std::wstring& answer) {
    HWND found = nullptr;
    for (int i = 0; i < 200 && !found; ++i) {
        Sleep(50);
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM param) CALLBACK -> BOOL {
                wchar_t name[32] = L"", caption[64] = L"";
                GetClassNameW(window, name, 32);
                GetWindowTextW(window, caption, 64);
                if (std::wstring(name) != L"#32770" || !IsWindowVisible(window) ||
                    std::wstring(caption) == L"クラウド設定" || std::wstring(caption) == L"対局設定")
                    return TRUE;
                *reinterpret_cast<HWND*>(param) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
    }
    if (!found) return;
    Sleep(200);
    HWND box = GetDlgItem(found, 0x47C);
    if (!box) box = GetDlgItem(found, 0x480);
    if (box) SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
    PostMessageW(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST(CloudRegistry, AWeekBackCrossesMonthsYearsAndLeapDays) {
    struct Case {
        CloudTimeSlot from, to;
    } cases[] = {
        {{2023, 3, 3, 10, 0, 0}, {2023, 2, 24, 10, 0, 0}}, {{2024, 3, 3}, {2024, 2, 25}},
        {{2024, 1, 5}, {2023, 12, 29}},                   {{2000, 3, 4}, {2000, 2, 26}},
        {{2023, 5, 8}, {2023, 5, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(SubtractWeek(c.from), c.to) << c.from.year << "-" << int(c.from.month);
}

// Folders and files are found again in any letter case; a name that would leave the folder or
// break the file pattern is never registered, and a game's name becomes a plain file name.
TEST(CloudRegistry, NamesStayInsideTheirFolder) {
    TempFolder shared;
    CloudRegistry registry;
    const int32_t id = registry.NewFileId(shared.path() + L"第1局.nextmove");
    ASSERT_NE(id, 0);
    EXPECT_EQ(registry.NewFileId(shared.path() + L"第1局.NEXTMOVE"), id);
    EXPECT_EQ(registry.AddFolder(shared.path()), id >> 16);
    EXPECT_EQ(*registry.FilePath(id, false), shared.path() + L"第1局");
    for (const wchar_t* bad : {L"..", L"..\\x.nextmove", L"a:b.nextmove", L"*.nextmove", L"c/d.nextmove", L"NUL"})
        EXPECT_EQ(registry.AddFile(id >> 16, bad), 0) << bad;
    EXPECT_EQ(CloudGameFileName(L"..\\第2局:*"), L".._第2局__.nextmove");

    // A damaged data file's name is checked again before any path is made from it.
    registry.Record(id)->fileName = L"..\\..\\outside.nextmove";
    EXPECT_FALSE(registry.FilePath(id, true));
    // A released binding frees its time slot for the next file.
    registry.Record(id)->fileName = L"第1局.nextmove";
    registry.RecordFileTime(id);
    shared.write(L"第1局.nextmove", "x");
    registry.RecordFileTime(id);
    const int slot = registry.Record(id)->timeSlot;
    ASSERT_GE(slot, 0);
    registry.Release(id);
    EXPECT_EQ(registry.Record(id), nullptr);
    EXPECT_EQ(registry.AllocSlot(), slot);
}

// A file seen for the first time is changed until a clean read records it; its own write is
// not; a finished game's file a week old is unbound and deleted, a game's file the user chose
// keeps its name.
TEST(CloudRegistry, ChangesStalenessAndTheUsersChoice) {
    TempFolder shared;
    CloudRegistry registry;
    const std::wstring path = shared.write(L"mine.nextmove", "x");
    const int32_t id = registry.NewFileId(path);
    EXPECT_TRUE(registry.IsFileChanged(id));
    EXPECT_TRUE(registry.IsFileChanged(id)) << "not read yet";
    EXPECT_FALSE(registry.IsStale(id)) << "seen but never read: no age to be stale by";
    registry.RecordFileTime(id);
    EXPECT_FALSE(registry.IsFileChanged(id));
    ASSERT_TRUE(WriteCloudMoveFile(registry, id, 0, 0, "again"));
    EXPECT_TRUE(registry.IsFileChanged(id)) << "a rewrite within the same second";
    registry.RecordFileTime(id);
    EXPECT_FALSE(registry.IsStale(id));
    Touch(path, 6);
    registry.RecordFileTime(id);
    EXPECT_FALSE(registry.IsStale(id));
    Touch(path, 8);
    registry.RecordFileTime(id);
    EXPECT_TRUE(registry.IsStale(id));

    EXPECT_EQ(registry.SyncFileName(id, L"第1局"), 0);
    EXPECT_EQ(*registry.Record(id)->fileName, L"mine.nextmove") << "the chosen file exists";
    DeleteFileW(path.c_str());
    registry.SyncFileName(id, L"第1局");
    EXPECT_EQ(*registry.Record(id)->fileName, L"第1局.nextmove");
}

namespace {

class CloudPlay : public testing::Test {
protected:
    void SetUp() override {
        static bool loaded = false;
        if (!loaded) PreloadStrings();
        loaded = true;
        saved_ = Settings;
        Settings = SettingsRecord{};
        Settings.lastModeAndGroup = (ModeMail << 16) | 0;
        Settings.noUnsentWarning = 1;
        Settings.autoSaveWithoutAsking = 1;  // every third send saves the game
        MessageRecorder::Clear();
    }
    void TearDown() override {
        Settings = saved_;
        PollPause = 0;
    }
    // Binds a new game of player to the shared file; the user plays black on blackSide.
    void Bind(Player& player, bool blackSide) {
        GameEntry entry;
        entry.name = L"第1局";
        entry.gameType = 1;
        entry.komi = 6.5f;
        entry.blackMember = player.Member(blackSide ? L"Kuro" : L"Kuro");
        entry.whiteMember = player.Member(L"Shiro");
        entry.cloudFlags = CloudSetUp | CloudUseFolder;
        entry.cloudFileId = CloudOf(player.Library()).NewFileId(shared.path() + L"第1局.nextmove");
        ASSERT_NE(entry.cloudFileId, 0);
        ASSERT_TRUE(player.Library().games->AddGameEntry(entry, false));
        OpenGame(player.Library(), *player.board, entry.id);
        player.Library().games->CountMailAndCloudGames();
        player.board->cloudGameCount = static_cast<int16_t>(player.Library().CloudGameCount());
        ASSERT_EQ(player.board->cloudGameCount, 1);
    }
    // One poll of the board timer after a while without input.
    bool Poll(Player& player) {
        IdleSeconds = 10;
        SecondsSincePoll = 5;
        PollPause = 0;
        return player.board->PollCloudFiles(false);
    }

    SettingsRecord saved_;
    TempFolder shared;
    ClipboardLock clipboard;
};

}  // namespace

// Ten moves with a capture and a review line: after each move the other side's record
// matches, nothing is read twice, no side reads its own write back, and a half-written file
// is never taken.
TEST_F(CloudPlay, TwoProgramsPlayThroughOneSharedFolder) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    Player white(L"Shiro", L"Kuro", L"kuro@example.com");
    Bind(black, true);
    Bind(white, false);
    const std::pair<int, int> moves[] = {{3, 3}, {3, 4}, {2, 4}, {15, 15}, {4, 4},
                                         {15, 3}, {3, 5}, {16, 16}, {10, 10}, {5, 5}};
    for (int n = 1; n <= 10; ++n) {
        Player& mover = n % 2 ? black : white;
        Player& reader = n % 2 ? white : black;
        ASSERT_TRUE(mover.board->PlayMove(moves[n - 1].first, moves[n - 1].second)) << n;
        mover.Command(32807);
        ASSERT_TRUE(MessageRecorder::messages.empty()) << n << " " << MessageRecorder::messages[0].text.c_str();
        EXPECT_FALSE(Poll(mover)) << n << ": its own write is not read back";
        EXPECT_TRUE(Poll(reader)) << n;
        ASSERT_EQ(reader.Moves(), mover.Moves()) << n;
        EXPECT_EQ(reader.board->gameEntry->lastReceivedMove, n);
        EXPECT_FALSE(Poll(reader)) << n << ": nothing is read twice";
        ASSERT_TRUE(MessageRecorder::messages.empty()) << n << " " << MessageRecorder::messages[0].text.c_str();
    }
    EXPECT_EQ(white.board->pointGrid[GridIndex(3, 4)].stone, StoneEmpty) << "captured by move 7";
    EXPECT_EQ(black.board->pointGrid[GridIndex(3, 4)].stone, StoneEmpty);

    // A review line: black tries another move 8 and sends it; white's program reads the review
    // file into a branch and deletes it.
    for (int i = 0; i < 3; ++i) black.board->StepBack(false);
    black.board->addFromClick = 1;  // as a click on the board sets it
    OnDialog(L"検討手順の追加・挿入", [](HWND dialog) {  // a branch
        const bool allowed = IsWindowEnabled(GetDlgItem(dialog, IDC_ADD_DEFAULT));
        EXPECT_TRUE(allowed);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(allowed ? IDC_ADD_DEFAULT : IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(black.board->PlayMove(9, 9));
    ASSERT_EQ(black.board->pathDepth, 1);
    MessageRecorder::Clear();
    black.Command(32846);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((shared.path() + L"第1局-B*.nextmove").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_FALSE(Poll(black)) << "the own colour's review file is left alone";
    const std::wstring mainLine = white.Moves();
    Poll(white);
    EXPECT_EQ(white.Moves(), mainLine);
    EXPECT_EQ(FindFirstFileW((shared.path() + L"第1局-B*.nextmove").c_str(), &found), INVALID_HANDLE_VALUE);
    CKifuSequence* child = white.board->mainSequence->childSlots[1];
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->firstMove, 8);
    ASSERT_GE(child->entryCount, 1);
    EXPECT_EQ(child->At(0).x, 9);
    EXPECT_TRUE(MessageRecorder::messages.empty());
    // The same review sent again joins that branch instead of standing beside it.
    black.Command(32846);
    Poll(white);
    EXPECT_EQ(FindFirstFileW((shared.path() + L"第1局-B*.nextmove").c_str(), &found), INVALID_HANDLE_VALUE);
    int branches = 0;
    for (int s = 1; s <= MaxChildSlot; ++s) branches += white.board->mainSequence->ChildInSlot(s) != nullptr;
    EXPECT_EQ(branches, 1);
    EXPECT_EQ(white.Moves(), mainLine);
    EXPECT_TRUE(MessageRecorder::messages.empty());

    // A writer stopped half-way leaves its temporary file, or a file cut short: neither is taken.
    const std::wstring gameFile = shared.path() + L"第1局.nextmove";
    std::string whole = ReadFileBytes(gameFile);
    CloudTimeSlot last;
    ASSERT_TRUE(CloudFileTime(gameFile, last));
    shared.write(L"~第1局.nextmove.tmp", whole.substr(0, whole.size() / 2));
    shared.write(L"第1局.nextmove", whole.substr(0, whole.size() - 6));
    DateAfter(gameFile, last, 2);
    EXPECT_TRUE(Poll(black));
    EXPECT_EQ(black.board->mainSequence->LastNumber(), 10);
    EXPECT_TRUE(MessageRecorder::messages.empty());
    EXPECT_EQ(PollPause, 120);
    // Once whole, it is read (it adds nothing new here) and then left alone.
    shared.write(L"第1局.nextmove", whole);
    DateAfter(gameFile, last, 4);
    EXPECT_TRUE(Poll(black));
    EXPECT_FALSE(Poll(black));
    EXPECT_EQ(black.board->mainSequence->LastNumber(), 10);

    // The time-slot files hold their 1000 slots.
    for (Player* p : {&black, &white})
        EXPECT_EQ(ReadFileBytes(p->folder.path() + L"CloudTime00.dat").size(), 16020u);
}

// Dialog 290 driven as a user: an existing file is chosen and kept through the name sync; a
// new file is named after the game, and the user is told so; "クラウド利用を停止" ends the binding.
TEST_F(CloudPlay, TheSettingsDialogKeepsTheUsersFile) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    const std::wstring chosen = shared.write(L"相手から.nextmove", "");
    GameEntry copy;
    copy.name = L"第1局";
    const DWORD thread = GetCurrentThreadId();
    auto run = [&](WORD button, const std::wstring& answer, WORD end, std::wstring* shownName) {
        std::thread user([&] { AnswerFileDialog(thread, answer); });
        OnDialog(L"クラウド設定", [&](HWND dialog) {
            SendMessageW(dialog, WM_COMMAND, button, 0);
            wchar_t text[MAX_PATH] = L"";
            GetDlgItemTextW(dialog, 1014, text, MAX_PATH);
            if (shownName) *shownName = text;
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            PostMessageW(dialog, WM_COMMAND, end, 0);
        });
        const bool changed = ShowCloudSettingsDialog(copy, black.Library(), black.board.get(), black.host, copy.name);
        user.join();
        return changed;
    };
    std::wstring shown;
    ASSERT_TRUE(run(1004, chosen, IDOK, &shown));
    EXPECT_EQ(shown, L"相手から.nextmove");
    ASSERT_NE(copy.cloudFileId, 0);
    EXPECT_EQ(*CloudOf(black.Library()).FilePath(copy.cloudFileId, true), chosen);
    // The group's games are brought in step with their names: the chosen file stays.
    copy.cloudFlags = CloudSetUp | CloudUseFolder;
    ASSERT_TRUE(black.Library().games->AddGameEntry(copy, false));
    CleanUpCloudGames(black.Library());
    EXPECT_EQ(*CloudOf(black.Library()).FilePath(copy.cloudFileId, true), chosen);

    // A new file under another name: the game's name is taken, and said.
    ASSERT_TRUE(run(1003, shared.path() + L"別名.nextmove", IDOK, &shown));
    EXPECT_EQ(shown, L"第1局.nextmove");
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"新しいファイルは対局名に合わせて「第1局.nextmove」とします。");

    ASSERT_TRUE(run(1004, chosen, 1179, nullptr));
    EXPECT_EQ(copy.cloudFileId, 0);
}

namespace {

std::wstring Text(HWND dialog, int id) {
    wchar_t text[MAX_PATH] = L"";
    GetDlgItemTextW(dialog, id, text, MAX_PATH);
    return text;
}

// The state of "クラウドを利用" (1079) and "クラウド..." (8) in the game settings.
std::wstring CloudControls(HWND settings) {
    return std::wstring(IsDlgButtonChecked(settings, 1079) ? L"checked" : L"unchecked") +
           (IsWindowEnabled(GetDlgItem(settings, 8)) ? L", button on" : L", button off");
}

// Steps of one visit to the game settings and dialog 290, each run once its dialog is the
// one in front. Steps only post or end dialogs, so none runs inside another's modal loop.
using Step = std::function<bool()>;

Step InSettings(std::function<void(HWND)> body) {
    return [body] {
        HWND settings = FindThreadDialog(L"対局設定");
        if (!settings || !IsWindowEnabled(settings) || FindThreadDialog(L"クラウド設定")) return false;
        body(settings);
        return true;
    };
}

Step InCloudDialog(std::function<void(HWND)> body) {
    return [body] {
        HWND cloud = FindThreadDialog(L"クラウド設定");
        if (!cloud || !IsWindowEnabled(cloud)) return false;
        body(cloud);
        return true;
    };
}

void Press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// OK in the game settings; a refusal fails the test and cancels, so the test never hangs.
void Confirm(HWND settings) {
    SendMessageW(settings, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (!IsWindowVisible(settings)) return;
    ADD_FAILURE() << "refused: " << testing::PrintToString(Text(settings, 1024));
    SendMessageW(settings, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void Tick(HWND dialog, int id) {
    CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) ? BST_UNCHECKED : BST_CHECKED);
    Press(dialog, id);
}

}  // namespace

// "クラウドを利用" in the game settings goes straight on to dialog 290 for a game without its
// file. A file bound there and then given up (290 or the settings cancelled) is released; the
// settings confirmed bind the game; "クラウド利用を停止" confirmed releases the stored file.
TEST_F(CloudPlay, TheGameSettingsBindAndReleaseTheSharedFile) {
    Settings.autoSaveWithoutAsking = 1;  // the changed game is saved before each visit
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    GameEntry game;
    game.name = L"第1局";
    game.gameType = 1;
    game.blackMember = black.Member(L"Kuro");
    game.whiteMember = black.Member(L"Shiro");
    ASSERT_TRUE(black.Library().games->AddGameEntry(game, false));
    OpenGame(black.Library(), *black.board, game.id);
    CloudRegistry& cloud = CloudOf(black.Library());
    const std::wstring file = shared.write(L"相手から.nextmove", "");
    const DWORD thread = GetCurrentThreadId();
    auto visit = [&](std::vector<Step> steps, const std::wstring& answer = L"") {
        std::thread user;
        if (!answer.empty()) user = std::thread([&] { AnswerFileDialog(thread, answer); });
        DialogScript::Start(std::move(steps));
        black.Command(32903);
        if (user.joinable()) user.join();
    };
    std::wstring before, after, shown;
    auto stored = [&] { return *black.Library().GetGameEntry(game.id, false); };

    // Ticked without a file: dialog 290 comes up; cancelled there, the tick goes again.
    bool cloudShown = false;
    visit({InSettings([&](HWND s) { before = CloudControls(s); Tick(s, 1079); }),
           InCloudDialog([&](HWND c) { cloudShown = true; Press(c, IDCANCEL); }),
           InSettings([&](HWND s) { after = CloudControls(s); Confirm(s); })});
    EXPECT_TRUE(cloudShown);
    EXPECT_EQ(before, L"unchecked, button off");
    EXPECT_EQ(after, L"unchecked, button off");
    EXPECT_EQ(stored().cloudFlags, 0);

    // A file chosen in 290, then the settings cancelled: the new binding is given up.
    std::vector<Step> choose = {
        InSettings([&](HWND s) { Tick(s, 1079); }),
        InCloudDialog([&](HWND c) { Press(c, 1004); }),
        [&] {  // once the file dialog has been answered
            HWND cloud = FindThreadDialog(L"クラウド設定");
            if (!cloud || !IsWindowEnabled(cloud) || Text(cloud, 1014).empty()) return false;
            shown = Text(cloud, 1014);
            Press(cloud, IDOK);
            return true;
        },
    };
    auto then = [&](std::vector<Step> steps, Step last) {
        steps.push_back(std::move(last));
        return steps;
    };
    visit(then(choose, InSettings([&](HWND s) { after = CloudControls(s); Press(s, IDCANCEL); })), file);
    EXPECT_EQ(shown, L"相手から.nextmove");
    EXPECT_EQ(after, L"checked, button on");
    EXPECT_EQ(stored().cloudFileId, 0);
    EXPECT_EQ(cloud.FindFileByName(cloud.FindFolder(shared.path()), L"相手から.nextmove"), -1) << "released";

    // Chosen again and confirmed: the game uses the file.
    visit(then(choose, InSettings([&](HWND s) { Confirm(s); })), file);
    const int32_t bound = stored().cloudFileId;
    ASSERT_NE(cloud.Record(bound), nullptr);
    EXPECT_EQ(*cloud.FilePath(bound, true), file);
    EXPECT_EQ(stored().cloudFlags, CloudSetUp | CloudUseFolder);
    // The board's next timer poll looks at the game just bound, without a group reload.
    IdleSeconds = 10;
    SecondsSincePoll = 5;
    PollPause = 0;
    for (int tick = 0; tick < 40; ++tick) OnBoardTimer(black.board.get());
    EXPECT_EQ(black.board->cloudGameCount, 1);
    EXPECT_EQ(SecondsSincePoll, 0) << "the poll ran";

    // "クラウド..." on the bound game, sharing stopped and confirmed: the file is released.
    visit({InSettings([&](HWND s) { before = CloudControls(s); Press(s, 8); }),
           InCloudDialog([&](HWND c) { shown = Text(c, 1014); Press(c, 1179); }),
           InSettings([&](HWND s) { after = CloudControls(s); Confirm(s); })});
    EXPECT_EQ(before, L"checked, button on");
    EXPECT_EQ(shown, L"相手から.nextmove");
    EXPECT_EQ(after, L"unchecked, button off");
    EXPECT_EQ(stored().cloudFileId, 0);
    EXPECT_EQ(stored().cloudFlags, 0);
    EXPECT_EQ(cloud.Record(bound), nullptr);
    EXPECT_TRUE(FileExists(file)) << "the file itself stays";
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

// Deleting a game gives its shared file up (the record and its time slot); the file stays.
TEST_F(CloudPlay, DeletingAGameReleasesItsSharedFile) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    CloudRegistry& cloud = CloudOf(black.Library());
    const std::wstring file = shared.write(L"第1局.nextmove", "x");
    GameEntry game;
    game.name = L"第1局";
    game.gameType = 1;
    game.cloudFlags = CloudSetUp | CloudUseFolder;
    game.cloudFileId = cloud.NewFileId(file);
    ASSERT_TRUE(black.Library().games->AddGameEntry(game, false));
    const int32_t id = game.cloudFileId;
    cloud.RecordFileTime(id);
    const int slot = cloud.Record(id)->timeSlot;
    ASSERT_GE(slot, 0);
    black.Library().DeleteGameEntry(game.id);
    EXPECT_EQ(cloud.Record(id), nullptr);
    EXPECT_EQ(cloud.AllocSlot(), slot);
    EXPECT_TRUE(FileExists(file));
}

// Command 32968 reads a shared file the user picks into the game; what it read is recorded,
// so the poll does not read it again.
TEST_F(CloudPlay, OpeningASharedFileReadsItOnce) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    Player white(L"Shiro", L"Kuro", L"kuro@example.com");
    Bind(black, true);
    Bind(white, false);
    ASSERT_TRUE(black.board->PlayMove(3, 3));
    black.Command(32807);
    ASSERT_TRUE(MessageRecorder::messages.empty());
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] { AnswerFileDialog(thread, shared.path() + L"第1局.nextmove"); });
    white.Command(32968);
    user.join();
    EXPECT_EQ(white.Moves(), black.Moves());
    EXPECT_EQ(white.board->gameEntry->lastReceivedMove, 1);
    EXPECT_FALSE(Poll(white)) << "already read";
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

namespace {

// The user's visit to the game settings of the shown game (32903), the steps run as the
// dialogs come up; answer (when given) goes into the file dialog that a step opens.
void VisitSettings(Player& player, std::vector<Step> steps, const std::wstring& answer = L"") {
    const DWORD thread = GetCurrentThreadId();
    std::thread user;
    if (!answer.empty()) user = std::thread([thread, answer] { AnswerFileDialog(thread, answer); });
    DialogScript::Start(std::move(steps));
    player.Command(32903);
    if (user.joinable()) user.join();
}

// A correspondence text as a file holds it: UTF-16 after a byte-order mark.
std::string FileText(const std::wstring& text) {
    std::string bytes("\xFF\xFE", 2);
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

}  // namespace

// A file that one game uses is refused for another, with a message; cancelling that dialog
// leaves the first game's binding as it was.
TEST_F(CloudPlay, OneFileIsNeverBoundToTwoGames) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    Bind(black, true);
    const int32_t first = black.board->gameEntry->cloudFileId;
    const std::wstring file = shared.write(L"第1局.nextmove", "");
    GameEntry second;
    second.name = L"第2局";
    second.gameType = 1;
    second.blackMember = black.Member(L"Kuro");
    second.whiteMember = black.Member(L"Shiro");
    ASSERT_TRUE(black.Library().games->AddGameEntry(second, false));
    OpenGame(black.Library(), *black.board, second.id);
    std::wstring shown = L"?";
    VisitSettings(black,
                  {InSettings([](HWND s) { Tick(s, 1079); }), InCloudDialog([](HWND c) { Press(c, 1004); }),
                   [&] {  // once the file dialog has been answered and the refusal said
                       HWND cloud = FindThreadDialog(L"クラウド設定");
                       if (!cloud || !IsWindowEnabled(cloud) || MessageRecorder::messages.empty()) return false;
                       shown = Text(cloud, 1014);
                       Press(cloud, IDCANCEL);
                       return true;
                   },
                   InSettings([](HWND s) { Press(s, IDCANCEL); })},
                  file);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"このファイルは対局「第1局」で使われています。一つのファイルは一つの対局にだけ使えます。");
    EXPECT_EQ(shown, L"") << "nothing bound in the dialog";
    EXPECT_EQ(black.Library().GetGameEntry(second.id, false)->cloudFileId, 0);
    CloudRegistry& cloud = CloudOf(black.Library());
    ASSERT_NE(cloud.Record(first), nullptr) << "the first game's binding stays";
    EXPECT_EQ(*cloud.FilePath(first, true), file);
}

// A review file found while a move is unsent asks once: not again while the question is up
// (the timer runs on in the box's own loop), nor at the next polls; once the move is sent it is
// read without a question.
TEST_F(CloudPlay, ThePollAsksAboutAFileOnceAndNeverUnderAnOpenBox) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    Bind(black, true);
    ASSERT_TRUE(black.board->PlayMove(3, 3));
    const std::wstring review =
        shared.write(L"第1局-W005.nextmove", FileText(L"[GAME] 第1局\r\n[BRANCH] 1\r\nMOVE 2 5,5\r\n\r\n"));
    black.board->mailMovePending = 1;
    static int questions = 0;
    static CIgoBoard* board = nullptr;
    questions = 0;
    board = black.board.get();
    const MessageBoxFunction previous = SetMessageBoxFunction([](HWND, const wchar_t*, const wchar_t*, UINT) {
        ++questions;
        // A second of the board's timer while the box is up, long after the last poll.
        IdleSeconds = 10;
        SecondsSincePoll = 5;
        PollPause = 0;
        for (int tick = 0; tick < 40; ++tick) OnBoardTimer(board);
        return IDNO;
    });
    Poll(black);
    EXPECT_EQ(questions, 1);
    Poll(black);
    Poll(black);
    EXPECT_EQ(questions, 1) << "asked once per file";
    EXPECT_TRUE(FileExists(review));
    black.board->mailMovePending = 0;
    Poll(black);
    SetMessageBoxFunction(previous);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(FileExists(review)) << "read and deleted";
}

// A file with CR LF line ends reads as one with LF, a comment holding "(;" included; a file that
// does not end as a text does is refused with a word on the warning strip.
TEST_F(CloudPlay, CrLfFilesReadAndCutFilesAreRefusedWithAWord) {
    Player white(L"Shiro", L"Kuro", L"kuro@example.com");
    Bind(white, false);
    const std::wstring gameFile = shared.file(L"第1局.nextmove");
    shared.write(L"第1局.nextmove",
                 FileText(L"[GAME] 第1局\r\n[SETTINGS] Shiro,Kuro,0,6.5,19\r\nMOVE 1 4,4   よろしく (;_;)\r\n\r\n"));
    EXPECT_TRUE(Poll(white));
    EXPECT_EQ(white.Moves(), L"1:3,3 ");
    const KifuEntry& move = white.board->mainSequence->At(0);
    ASSERT_GE(move.textIndex, 0);
    EXPECT_STREQ(white.board->mainSequence->GetText(move.textIndex), L"よろしく (;_;)");
    EXPECT_TRUE(MessageRecorder::messages.empty());

    CloudTimeSlot last;
    ASSERT_TRUE(CloudFileTime(gameFile, last));
    shared.write(L"第1局.nextmove", FileText(L"[GAME] 第1局\r\nMOVE 1 4,4\r\nMOVE 3 5,5"));
    DateAfter(gameFile, last, 2);
    ExchangeOf(white.Library()).repliesPending = 0;  // as after white's reply
    EXPECT_TRUE(Poll(white));
    EXPECT_EQ(white.Moves(), L"1:3,3 ");
    ASSERT_NE(WarningText, nullptr);
    EXPECT_EQ(std::wstring(WarningText), L"クラウドのファイルが最後まで書かれていないので、読み込みませんでした。「第1局.nextmove」");
}

// Command 32807 at a review sequence sends the review while "confirm review send" is off;
// with it on it asks, and No sends the next move of the main line.
TEST_F(CloudPlay, SendAtABranchSendsTheReviewOrAsksFirst) {
    Player black(L"Kuro", L"Shiro", L"shiro@example.com");
    Bind(black, true);
    for (const auto& [x, y] : {std::pair{3, 3}, {15, 15}, {3, 15}}) ASSERT_TRUE(black.board->PlayMove(x, y));
    black.board->StepBack(false);
    black.board->addFromClick = 1;
    OnDialog(L"検討手順の追加・挿入", [](HWND dialog) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_ADD_DEFAULT, BN_CLICKED), 0);
    });
    ASSERT_TRUE(black.board->PlayMove(9, 9));
    ASSERT_EQ(black.board->pathDepth, 1);
    const std::wstring gameFile = shared.file(L"第1局.nextmove");
    auto reviewFiles = [&] {
        int found = 0;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW((shared.path() + L"第1局-B*.nextmove").c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) return 0;
        do ++found; while (FindNextFileW(search, &data));
        FindClose(search);
        return found;
    };

    Settings.confirmReviewSend = 0;
    black.Command(32807);
    EXPECT_EQ(reviewFiles(), 1);
    EXPECT_FALSE(FileExists(gameFile));
    EXPECT_TRUE(MessageRecorder::messages.empty());

    Settings.confirmReviewSend = 1;
    MessageRecorder::answers = {IDNO};
    black.Command(32807);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text,
              L"現在表示中の検討手順を送りますか？\r\n通常の「次の一手」を送る場合は「いいえ」を押して下さい。");
    EXPECT_TRUE(FileExists(gameFile)) << "the next move went to the game's file";
    EXPECT_EQ(reviewFiles(), 1);
    EXPECT_EQ(black.board->gameEntry->lastSentMove, 3);
}
