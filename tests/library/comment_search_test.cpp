// The comment keyword search: the search on small records of its own, and dialog 170 beside a
// second board of the running program, driven with the messages a user's clicks and keys make.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/storage/game_file.h"
#include "core/storage/settings_record.h"
#include "core/storage/search_key_file.h"
#include "library/comment_search.h"
#include "library/comment_search_dialog.h"
#include "library/comment_search_source.h"
#include "library/library_tables.h"
#include "shell/board/review_link.h"
#include "shell/buttons/button_box.h"
#include "shell/review/review_window.h"
#include "support/board_host.h"
#include "support/dialog_driver.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"

namespace {

// Appends move n with a comment.
void AddCommented(CKifuSequence& s, int n, const std::wstring& comment) {
    KifuEntry e = Move(n, n % 19, (n / 19) % 19);
    e.textIndex = static_cast<int16_t>(s.AddText(static_cast<int32_t>(comment.size()), comment.c_str()));
    ASSERT_NE(s.AppendEntry(e), nullptr);
}

// A record of moves 1..n whose comments are given by move number.
SequencePtr Record(int moves, const std::map<int, std::wstring>& comments) {
    SequencePtr s = NewRoot();
    for (int n = 1; n <= moves; ++n) {
        const auto at = comments.find(n);
        if (at != comments.end()) AddCommented(*s, n, at->second);
        else Add(*s, Move(n, n % 19, (n / 19) % 19));
    }
    return s;
}

class FakeGames : public CommentSearchSource {
public:
    struct Game {
        GameEntry entry;
        SequencePtr record;
        CommentRecord comments;
    };
    void AddGame(int id, const std::wstring& name, SequencePtr record, int black = 1, int white = 2) {
        Game& g = games[id];
        g.entry.id = id;
        g.entry.name = name;
        g.entry.blackMember = black;
        g.entry.whiteMember = white;
        g.record = std::move(record);
        count = std::max(count, id + 1);
    }
    int EntryCount() override { return count; }
    const GameEntry* Entry(int id) override {
        const auto at = games.find(id);
        return at == games.end() ? nullptr : &at->second.entry;
    }
    const CommentRecord* ReadRecord(int id) override {
        Game& g = games.at(id);
        g.comments = TakeComments(*g.record);
        return &g.comments;
    }
    void PlayerNames(int id, std::vector<std::wstring>& names) override {
        const auto at = players.find(id);
        if (at != players.end()) names.insert(names.end(), at->second.begin(), at->second.end());
    }

    std::map<int, Game> games;
    std::map<int, std::vector<std::wstring>> players = {{1, {L"黒田"}}, {2, {L"白石"}}};
    int count = 0;
};

std::vector<std::wstring> HitTexts(const CommentSearchResult& result) {
    std::vector<std::wstring> texts;
    for (const CommentSearchHit& hit : result.hits) texts.push_back(hit.text);
    return texts;
}

TEST(CommentSearch, KeywordsAreCutAtBothBlanksAndTenAreKept) {
    bool cut = true;
    EXPECT_EQ(SplitSearchKeywords(L"  定石　布石 ", &cut), (std::vector<std::wstring>{L"定石", L"布石"}));
    EXPECT_FALSE(cut);
    EXPECT_TRUE(SplitSearchKeywords(L" 　 ", &cut).empty());
    const auto twelve = SplitSearchKeywords(L"a b c d e f g h i j k l", &cut);
    EXPECT_EQ(twelve.size(), 10u);
    EXPECT_EQ(twelve.back(), L"j");
    EXPECT_TRUE(cut);
    SplitSearchKeywords(L"a b c d e f g h i j  ", &cut);
    EXPECT_FALSE(cut) << "ten words and trailing blanks are not more than ten";
}

// Code units compared one to one: neither letter case nor width is folded.
TEST(CommentSearch, CaseAndWidthMatter) {
    FakeGames games;
    games.AddGame(1, L"g", Record(4, {{1, L"ABC"}, {2, L"ａｂｃ"}, {3, L"xabcx"}, {4, L"ab c"}}));
    CommentSearchOptions options;
    const CommentSearchResult result = RunCommentSearch(games, L"abc", options);
    EXPECT_EQ(HitTexts(result), std::vector<std::wstring>{L"xabcx"});
    ASSERT_EQ(result.hits.size(), 1u);
    EXPECT_EQ(result.hits[0].moveNumber, 3);
}

TEST(CommentSearch, AKeywordInTheNameMakesOneGameHitInTheAnyMode) {
    FakeGames games;
    games.AddGame(0, L"名人戦", Record(7, {{2, L"名人の一手"}, {5, L"名人"}}));
    games.AddGame(3, L"本因坊戦", Record(3, {{2, L"名人の手"}}));
    CommentSearchOptions options;
    const CommentSearchResult result = RunCommentSearch(games, L"名人", options);
    ASSERT_EQ(result.hits.size(), 2u);
    EXPECT_EQ(result.hits[0].gameId, 0);
    EXPECT_EQ(result.hits[0].sequenceId, 0);
    EXPECT_EQ(result.hits[0].moveNumber, 7);
    EXPECT_EQ(result.hits[0].text, L" ");
    EXPECT_EQ(result.hits[1].gameId, 3);
    EXPECT_EQ(result.hits[1].moveNumber, 2);
    options.gameNames = false;
    EXPECT_EQ(RunCommentSearch(games, L"名人", options).hits.size(), 3u);
}

// In the all-keywords mode the words may be spread over a player's name and one comment, but
// two comments do not make a match.
TEST(CommentSearch, AllKeywordsMaySpreadOverPlayersAndOneComment) {
    FakeGames games;
    games.AddGame(1, L"対局", Record(3, {{1, L"厚み"}, {2, L"実利"}, {3, L"厚みと実利"}}));
    games.players[1] = {L"黒別名", L"黒田"};  // another name of a member, and the member's own
    CommentSearchOptions options;
    options.anyKeyword = false;
    EXPECT_EQ(HitTexts(RunCommentSearch(games, L"厚み 実利", options)), std::vector<std::wstring>{L"厚みと実利"});
    EXPECT_EQ(HitTexts(RunCommentSearch(games, L"黒田 実利", options)),
              (std::vector<std::wstring>{L"実利", L"厚みと実利"}));
    options.playerNames = false;
    EXPECT_TRUE(RunCommentSearch(games, L"黒田 実利", options).hits.empty());
    options.playerNames = true;
    const CommentSearchResult both = RunCommentSearch(games, L"黒田 対局", options);
    ASSERT_EQ(both.hits.size(), 1u);
    EXPECT_EQ(both.hits[0].text, L" ");
}

// No keywords: every game is a game hit when all are wanted, every comment when any is.
TEST(CommentSearch, ABlankTextMatchesEverything) {
    FakeGames games;
    games.AddGame(1, L"a", Record(3, {{1, L"x"}, {3, L"y"}}));
    games.AddGame(2, L"b", Record(2, {}));
    CommentSearchOptions options;
    EXPECT_EQ(HitTexts(RunCommentSearch(games, L"　", options)), (std::vector<std::wstring>{L"x", L"y"}));
    options.anyKeyword = false;
    EXPECT_EQ(HitTexts(RunCommentSearch(games, L"", options)), (std::vector<std::wstring>{L" ", L" "}));
}

// Comments of a branch and of a reference sequence are found with the line that holds them;
// with the option off they are not looked at.
TEST(CommentSearch, BranchCommentsAreFoundWithTheirLine) {
    SequencePtr record = Record(4, {{2, L"本手"}});
    CKifuSequence* branch = AddChild(*record, 2);
    ASSERT_NE(branch, nullptr);
    AddCommented(*branch, 3, L"変化の本手");
    CKifuSequence* reference = AddChild(*branch, 3, SequenceReference);
    ASSERT_NE(reference, nullptr);
    AddCommented(*reference, 3, L"参考の本手");
    CKifuSequence& main = *record;
    FakeGames games;
    games.AddGame(1, L"g", std::move(record));
    CommentSearchOptions options;
    const CommentSearchResult result = RunCommentSearch(games, L"本手", options);
    ASSERT_EQ(HitTexts(result), (std::vector<std::wstring>{L"本手", L"変化の本手", L"参考の本手"}));
    EXPECT_EQ(FindHitSequence(main, result.hits[0]), &main);
    EXPECT_EQ(FindHitSequence(main, result.hits[1]), branch);
    EXPECT_EQ(FindHitSequence(main, result.hits[2]), reference);
    options.inBranches = false;
    EXPECT_EQ(HitTexts(RunCommentSearch(games, L"本手", options)), std::vector<std::wstring>{L"本手"});
}

// The search stops at 1,024 hits and says so; the hits found stay.
TEST(CommentSearch, TheHitListStopsAt1024) {
    FakeGames games;
    std::map<int, std::wstring> comments;
    for (int n = 1; n <= 500; ++n) comments[n] = L"手" + std::to_wstring(n);
    for (int id = 1; id <= 3; ++id) games.AddGame(id, L"g" + std::to_wstring(id), Record(500, comments));
    CommentSearchOptions options;
    CommentSearchResult result = RunCommentSearch(games, L"手", options);
    EXPECT_EQ(result.hits.size(), 1024u);
    EXPECT_TRUE(result.full);
    EXPECT_EQ(result.hits.back().gameId, 3);
    EXPECT_EQ(result.hits.back().moveNumber, 24);
    // Exactly full with the last comment of the last game is full too; one fewer is not.
    games.games.erase(3);
    games.count = 3;
    EXPECT_FALSE(RunCommentSearch(games, L"手", options).full);
}

// --- Dialog 170 beside a second board ---

constexpr int DialogSearch = IDOK, DialogClose = IDCANCEL, DialogClear = 3;

class CommentSearchDialog : public RealMainWindow {
protected:
    void SetUp() override {
        RealMainWindow::SetUp();
        Settings.autoSaveWithoutAsking = 1;
        LibraryCommentSource::ForgetKept();
        slot = board->currentGroup;
        reviewHost = MakeBoardHost(L"検討");
        ASSERT_NE(reviewHost, nullptr);
        review = std::make_unique<CGoStory>(reviewHost, false);
        CreateBoardWindows(review.get(), reviewHost);
    }
    void TearDown() override {
        if (CommentSearchWindow()) CloseCommentSearchDialog(*review);
        review.reset();
        DestroyWindow(reviewHost);
        RealMainWindow::TearDown();
    }
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    int AddGame(const wchar_t* name, const SequencePtr& record) {
        GameEntry entry;
        entry.name = name;
        EXPECT_TRUE(Library().games->AddGameEntry(entry, false));
        SaveGameFile(Library().folder(), *record, entry.id, slot);
        return entry.id;
    }
    // The review board's "コメントを検索".
    void Toggle() { SendMessageW(reviewHost, WM_COMMAND, 32805, 0); }
    HWND Dialog() { return CommentSearchWindow(); }
    void Search(const std::wstring& text) {
        SetDlgItemTextW(Dialog(), 1076, text.c_str());
        SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(DialogSearch, BN_CLICKED), 0);
    }
    std::vector<std::wstring> Column(int column) { return ListColumn(GetDlgItem(Dialog(), 1005), column); }
    std::wstring Message() {
        wchar_t text[256] = L"";
        GetDlgItemTextW(Dialog(), 1036, text, 256);
        return text;
    }
    std::vector<std::wstring> Stored() { return LoadSearchKeyList(Library().folder()); }

    int slot = -1;
    HWND reviewHost = nullptr;
    std::unique_ptr<CGoStory> review;
};

// "abc" finds neither "ABC" nor "ａｂｃ"; three distinct searches leave three keys in the
// history file ("ABC" is the combo's "abc" in other letters, no new key); the same button of the
// review board opens the dialog and closes it again, writing the history.
TEST_F(CommentSearchDialog, ThreeDistinctSearchesLeaveThreeKeys) {
    AddGame(L"一局目", Record(3, {{1, L"ABC"}, {2, L"ａｂｃ"}, {3, L"xyz abc"}}));
    Toggle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Dialog()));
    EXPECT_EQ(CommentSearchBoard(), review.get());
    Search(L"abc");
    EXPECT_EQ(Column(2), std::vector<std::wstring>{L"xyz abc"});
    EXPECT_EQ(Column(0), std::vector<std::wstring>{L"一局目"});
    EXPECT_EQ(Column(1), std::vector<std::wstring>{L"  3"});
    EXPECT_EQ(Message(), L"1 件見付かりました。");
    Search(L"ABC");
    EXPECT_EQ(Column(1), std::vector<std::wstring>{L"  1"});
    Search(L"xyz");
    Search(L"ａｂｃ");
    EXPECT_EQ(CommentSearchHistory(), (std::vector<std::wstring>{L"abc", L"xyz", L"ａｂｃ"}));
    Toggle();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"abc", L"xyz", L"ａｂｃ"}));
}

// With 256 keys stored, a new text takes the place of the oldest, in this session and in the
// next; "検索文字列を全てクリア" and "閉じる" leave an empty history file.
TEST_F(CommentSearchDialog, TheNewestKeyReplacesTheOldest) {
    std::vector<std::wstring> keys;
    for (int i = 0; i < 256; ++i) keys.push_back(L"key" + std::to_wstring(i));
    ASSERT_TRUE(SaveSearchKeyList(Library().folder(), keys));
    Toggle();
    ASSERT_NE(Dialog(), nullptr);
    Search(L"new1");
    EXPECT_EQ(SendDlgItemMessageW(Dialog(), 1076, CB_GETCOUNT, 0, 0), 256);
    EXPECT_NE(Message().find(L"256"), std::wstring::npos) << "the replacement is reported";
    Search(L"new2");
    EXPECT_EQ(CommentSearchHistory()[0], L"new1");
    EXPECT_EQ(CommentSearchHistory()[1], L"new2");
    Toggle();
    std::vector<std::wstring> stored = Stored();
    ASSERT_EQ(stored.size(), 256u);
    EXPECT_EQ(stored.front(), L"key2");
    EXPECT_EQ(stored.back(), L"new2");
    Toggle();
    Search(L"new3");  // the next session goes on with the oldest
    EXPECT_EQ(CommentSearchHistory()[0], L"new3");
    MessageRecorder::answers = {IDYES};
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(DialogClear, BN_CLICKED), 0);
    EXPECT_EQ(SendDlgItemMessageW(Dialog(), 1076, CB_GETCOUNT, 0, 0), 0);
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(DialogClose, BN_CLICKED), 0);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(GetFileAttributesW((Library().folder().path + L"SearchKeyList.dat").c_str()) != INVALID_FILE_ATTRIBUTES);
}

// A double click on a hit in a branch shows that game on the review board at that move of the
// branch; the main board keeps its own game.
TEST_F(CommentSearchDialog, ADoubleClickShowsTheHitOnTheBoard) {
    SequencePtr record = Record(6, {{2, L"本筋"}});
    CKifuSequence* branch = AddChild(*record, 3);
    ASSERT_NE(branch, nullptr);
    Add(*branch, Move(4, 10, 10));
    AddCommented(*branch, 5, L"変化は本筋より厳しい");
    AddGame(L"第一局", Record(2, {}));
    const int id = AddGame(L"第二局", record);
    const int mainGame = board->currentGameId;
    Toggle();
    Search(L"厳しい");
    ASSERT_EQ(Column(2), std::vector<std::wstring>{L"変化は本筋より厳しい"});
    EXPECT_EQ(review->gameEntry, nullptr) << "the board is empty until a hit is opened";
    HWND list = GetDlgItem(Dialog(), 1005);
    RECT box = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&box));
    const LPARAM at = MAKELPARAM(box.left + 4, (box.top + box.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(review->currentGameId, id);
    EXPECT_EQ(review->shownMove, 5);
    EXPECT_EQ(review->pathDepth, 1);
    EXPECT_EQ(review->GetPathSequence(-1)->LastNumber(), 5);
    EXPECT_EQ(board->currentGameId, mainGame);
}

// What a game holds for the search is kept between searches; a game saved again since is read
// again, and the next search finds what it holds now.
TEST_F(CommentSearchDialog, OnlyGamesChangedSinceTheLastSearchAreReadAgain) {
    AddGame(L"一", Record(2, {{1, L"古い手"}}));
    const int second = AddGame(L"二", Record(2, {{1, L"古い手"}}));
    const auto search = [&](const wchar_t* text, int* read) {
        LibraryCommentSource source(Library(), *review);
        const CommentSearchResult result = RunCommentSearch(source, text, CommentSearchOptions());
        *read = source.filesRead();
        return HitTexts(result);
    };
    int read = 0;
    EXPECT_EQ(search(L"手", &read), (std::vector<std::wstring>{L"古い手", L"古い手"}));
    EXPECT_EQ(read, 2);
    EXPECT_EQ(search(L"手", &read).size(), 2u);
    EXPECT_EQ(read, 0);
    SaveGameFile(Library().folder(), *Record(3, {{3, L"新しい手"}}), second, slot);
    EXPECT_EQ(search(L"手", &read), (std::vector<std::wstring>{L"古い手", L"新しい手"}));
    EXPECT_EQ(read, 1);
    Toggle();
    Search(L"新しい");
    EXPECT_EQ(Column(2), std::vector<std::wstring>{L"新しい手"});
}

// On the real review window: its "コメントを検索" button opens the dialog owned by that window
// over the main board's group; a hit shown there gets the review board's own entry and leaves
// the main game alone; hiding the review window closes the dialog.
class ReviewCommentSearch : public RealMainWindow {
protected:
    void SetUp() override {
        InstallReviewWindow(MakeLibraryTables);
        RealMainWindow::SetUp();
        Settings.autoSaveWithoutAsking = 1;
        Settings.reviewWindowRect.width = 0;
        Settings.separateReviewWindow = 1;
        LibraryCommentSource::ForgetKept();
    }
    void TearDown() override {
        RealMainWindow::TearDown();
        SetReviewWindowHooks(nullptr);
    }
    void Command(WPARAM id) {
        SendMessageW(window, WM_COMMAND, id, 0);
        PumpMessages();
    }
};

TEST_F(ReviewCommentSearch, TheReviewBoardsButtonOpensTheSearchOverTheMainGroup) {
    auto& library = static_cast<LibraryTables&>(board->library());
    GameEntry entry;
    entry.name = L"鑑賞局";
    ASSERT_TRUE(library.games->AddGameEntry(entry, false));
    SaveGameFile(library.folder(), *Record(4, {{3, L"ここが妙手"}}), entry.id, board->currentGroup);
    const int mainGame = board->currentGameId;
    Command(32823);
    ASSERT_NE(ReviewRecord, nullptr);
    CGoStory* review = ReviewRecord->board;
    ASSERT_NE(review, nullptr);
    HWND button = GetDlgItem(review->mainButtons->window, 32903);
    ASSERT_NE(button, nullptr);
    SendMessageW(review->mainButtons->window, WM_COMMAND, MAKEWPARAM(32903, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    HWND dialog = CommentSearchWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), ReviewWindow);
    SetDlgItemTextW(dialog, 1076, L"妙手");
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_EQ(ListColumn(GetDlgItem(dialog, 1005), 2), std::vector<std::wstring>{L"ここが妙手"});
    HWND list = GetDlgItem(dialog, 1005);
    RECT box = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&box));
    const LPARAM at = MAKELPARAM(box.left + 4, (box.top + box.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(review->currentGameId, entry.id);
    EXPECT_EQ(review->shownMove, 3);
    EXPECT_EQ(review->gameEntry, &ReviewRecord->entryCopy);
    EXPECT_EQ(review->copiedGameId, -1);
    EXPECT_EQ(board->currentGameId, mainGame);
    Command(32823);
    EXPECT_EQ(CommentSearchWindow(), nullptr);
}

}  // namespace
