// The review window beside the real main window: the menu command that shows, hides and shows
// it again, the copy of a game shown two branches deep, moves tried on the review board that
// never reach the main game or its file, and the main window closing while it is open.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "library/library_tables.h"
#include "shell/board/review_link.h"
#include "shell/review/review_window.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"
#include "support/temp_folder.h"

extern uint8_t SaveSgfCopy;

namespace {

constexpr int PlaySlot = 1;
constexpr WPARAM ToggleReview = 32823, CloseReview = 32810;

class ReviewWindowTest : public RealMainWindow {
protected:
    void SetUp() override {
        InstallReviewWindow(MakeLibraryTables);
        RealMainWindow::SetUp();
        Settings.autoSaveWithoutAsking = 1;
        Settings.keepScratchGame = 0;
        Settings.reviewWindowRect.width = 0;  // the dialog's own size
        Settings.separateReviewWindow = 1;
        SaveSgfCopy = 0;
    }
    void TearDown() override {
        RealMainWindow::TearDown();
        SetReviewWindowHooks(nullptr);
    }
    LibraryTables& Library() { return static_cast<LibraryTables&>(board->library()); }
    std::wstring GameFile() { return board->dataFolder.path + L"Group001\\Game00001.dat"; }
    void Command(WPARAM id) {
        SendMessageW(window, WM_COMMAND, id, 0);
        PumpMessages();
    }
    bool Ticked(UINT id) const { return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    CGoStory* Review() const { return ReviewRecord ? ReviewRecord->board : nullptr; }
    std::wstring Title() const {
        wchar_t text[256] = {};
        GetWindowTextW(ReviewWindow, text, 256);
        return text;
    }
    // A saved six-move game of the play group, then a branch from move 5 and, inside it, a
    // second branch from move 7: the main board shows the end of the depth-2 branch.
    void SavedGameTwoBranchesDeep() {
        board->SelectGroup(PlaySlot, false);
        GameEntry entry;
        entry.name = L"検討局";
        ASSERT_TRUE(Library().games->AddGameEntry(entry, false));
        Library().OpenGame(*board, entry.id);  // a new game has no file yet
        ASSERT_EQ(board->currentGameId, entry.id);
        for (auto [c, r] : {std::pair{3, 3}, {15, 15}, {3, 15}, {15, 3}, {9, 9}, {10, 10}})
            ASSERT_TRUE(board->PlayMove(c, r));
        ASSERT_TRUE(board->library().SaveCurrentGame(*board, false));
        board->branchWithoutAsking = 1;
        board->StepBack(false);
        board->StepBack(false);
        for (auto [c, r] : {std::pair{2, 2}, {16, 16}, {4, 4}}) ASSERT_TRUE(board->PlayMove(c, r));
        board->StepBack(false);
        ASSERT_TRUE(board->PlayMove(5, 5));
        ASSERT_EQ(board->pathDepth, 2);
        ASSERT_TRUE(board->library().SaveCurrentGame(*board, false));
    }
    void ExpectSamePosition(const CIgoBoard& a, const CIgoBoard& b) {
        for (int row = 0; row < 19; ++row)
            for (int column = 0; column < 19; ++column)
                ASSERT_EQ(a.pointGrid[GridIndex(column, row)].stone, b.pointGrid[GridIndex(column, row)].stone)
                    << "point " << column << "," << row;
    }
    // A left click on point (column, row) of the review board, as the user gives it.
    void ClickReview(int column, int row) {
        CGoStory* review = Review();
        RECT frame, picture;
        GetWindowRect(review->boardWindow, &frame);
        GetWindowRect(review->pictureWindow, &picture);
        const double scale = static_cast<double>(picture.right - picture.left) / review->backWidth;
        const POINT centre = review->PointCenter(column, row);
        const int x = static_cast<int>(centre.x * scale + 0.5) + picture.left - frame.left;
        const int y = static_cast<int>(centre.y * scale + 0.5) + picture.top - frame.top;
        ActivationTime = GetTickCount() - 1000;
        SendMessageW(review->boardWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(review->boardWindow, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        PumpMessages();
    }
};

TEST_F(ReviewWindowTest, TheMenuCommandShowsHidesAndShowsTheWindowAgain) {
    SavedGameTwoBranchesDeep();
    Command(ToggleReview);
    ASSERT_NE(ReviewRecord, nullptr);
    HWND review = ReviewWindow;
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(IsWindowVisible(review));
    EXPECT_EQ(Title(), L"検討・参考図 - 検討局");
    EXPECT_EQ(ReviewRecord->sourceBoard, board);
    EXPECT_TRUE(Ticked(ToggleReview));
    EXPECT_EQ(GetParent(Review()->boardWindow), review);
    EXPECT_EQ(GetWindow(review, GW_OWNER), nullptr) << "a window of its own by default";

    // Hidden by the toggle as by the close box: the window stays, its timer and replay stop.
    Review()->StartAnimation(15, 0, 0);
    Command(ToggleReview);
    EXPECT_TRUE(IsWindow(review));
    EXPECT_FALSE(IsWindowVisible(review));
    EXPECT_FALSE(ReviewRecord->shown);
    EXPECT_FALSE(KillTimer(review, ReviewTimerId)) << "the review timer still runs";
    EXPECT_EQ(Review()->replayRunning, 0);
    EXPECT_FALSE(Ticked(ToggleReview));

    Command(ToggleReview);
    EXPECT_EQ(ReviewWindow, review) << "shown again, not made again";
    EXPECT_TRUE(IsWindowVisible(review));
    EXPECT_TRUE(KillTimer(review, ReviewTimerId));
    EXPECT_TRUE(Ticked(ToggleReview));

    // The close box and the review board's own "終り" only hide it.
    SendMessageW(review, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(review));
    EXPECT_FALSE(IsWindowVisible(review));
    Command(CloseReview);  // from the main board: shown with the game
    EXPECT_TRUE(IsWindowVisible(review));
    SendMessageW(review, WM_COMMAND, CloseReview, 0);
    EXPECT_FALSE(IsWindowVisible(review));
    EXPECT_FALSE(Ticked(ToggleReview));
}

TEST_F(ReviewWindowTest, TheReviewBoardShowsTheMainBoardsBranchInACopyOfItsOwn) {
    SavedGameTwoBranchesDeep();
    Command(ToggleReview);
    CGoStory* review = Review();
    ASSERT_NE(review, nullptr);
    ASSERT_EQ(review->pathDepth, 2);
    for (int d = 0; d < 2; ++d) {
        EXPECT_NE(review->pathSequences[d], board->pathSequences[d]) << "depth " << d + 1;
        EXPECT_EQ(review->pathSequences[d]->slotInParent, board->pathSequences[d]->slotInParent);
        EXPECT_EQ(review->pathSequences[d]->firstMove, board->pathSequences[d]->firstMove);
    }
    EXPECT_NE(review->mainSequence, board->mainSequence);
    EXPECT_EQ(review->lastMoveOfLine, board->lastMoveOfLine);
    EXPECT_EQ(review->shownMove, -1);
    ExpectSamePosition(*review, *board);

    // An earlier move shown on the main board is the move the review board shows, also where
    // it is the last move of the main line (move 6) and the branch goes on from it.
    board->StepBack(false);
    ASSERT_EQ(board->shownMove, 6);
    ASSERT_EQ(board->pathDepth, 2);
    Command(ToggleReview);
    Command(ToggleReview);
    EXPECT_EQ(review->shownMove, board->shownMove);
    ExpectSamePosition(*review, *board);
}

TEST_F(ReviewWindowTest, MovesTriedOnTheReviewBoardLeaveTheMainGameAndItsFileAlone) {
    SavedGameTwoBranchesDeep();
    const std::string saved = ReadFileBytes(GameFile());
    ASSERT_FALSE(saved.empty());
    const int mainLast = board->lastMoveOfLine, mainEntries = board->GetPathSequence(-1)->entryCount;
    Command(ToggleReview);
    CGoStory* review = Review();
    ASSERT_NE(review, nullptr);

    ClickReview(12, 12);
    ClickReview(13, 13);
    EXPECT_EQ(review->lastMoveOfLine, mainLast + 2);
    EXPECT_EQ(review->pointGrid[GridIndex(12, 12)].stone, StoneWhite);  // move 8
    EXPECT_EQ(review->pointGrid[GridIndex(13, 13)].stone, StoneBlack);
    EXPECT_EQ(board->lastMoveOfLine, mainLast);
    EXPECT_EQ(board->GetPathSequence(-1)->entryCount, mainEntries);
    EXPECT_EQ(board->pointGrid[GridIndex(12, 12)].stone, StoneEmpty);

    // Neither hiding the window nor closing the program writes the tries.
    Command(ToggleReview);
    EXPECT_EQ(ReadFileBytes(GameFile()), saved);
    // The next opening copies the main game afresh, without the tries.
    Command(ToggleReview);
    EXPECT_EQ(review->lastMoveOfLine, mainLast);
    EXPECT_EQ(review->pointGrid[GridIndex(12, 12)].stone, StoneEmpty);
    SendMessageW(window, WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_EQ(ReadFileBytes(GameFile()), saved);
}

// The tried line goes into the main game only when the user hands it over (32837), and only
// while the review board still holds a copy of the main board's current game.
TEST_F(ReviewWindowTest, ATriedLineBecomesABranchOfTheMainGameOnlyWhenHandedOver) {
    board->SelectGroup(PlaySlot, false);
    GameEntry entry;
    entry.name = L"本譜";
    ASSERT_TRUE(Library().games->AddGameEntry(entry, false));
    Library().OpenGame(*board, entry.id);
    for (auto [c, r] : {std::pair{3, 3}, {15, 15}, {3, 15}, {15, 3}}) ASSERT_TRUE(board->PlayMove(c, r));
    Command(ToggleReview);
    CGoStory* review = Review();
    ASSERT_NE(review, nullptr);
    EXPECT_FALSE(review->MayApplyReviewLine()) << "nothing tried yet";
    review->StepBack(false);
    review->StepBack(false);
    review->branchWithoutAsking = 1;
    ClickReview(9, 9);   // move 3 elsewhere: a branch of the copy
    ClickReview(10, 10);
    EXPECT_TRUE(review->MayApplyReviewLine());
    EXPECT_EQ(board->mainSequence->highestSlot, 0);
    SendMessageW(ReviewWindow, WM_COMMAND, 32837, 0);
    PumpMessages();
    EXPECT_GT(board->mainSequence->highestSlot, 0) << "the line is a branch of the main game now";
    EXPECT_EQ(board->mainSequence->LastNumber(), 4);

    // Another game on the main board: the copy is no longer its game.
    board->SelectGroup(3, true);
    EXPECT_FALSE(review->MayApplyReviewLine());
}

TEST_F(ReviewWindowTest, TheReviewBoardKeepsItsGameEntryWhenTheMainBoardChangesGroup) {
    SavedGameTwoBranchesDeep();
    Command(ToggleReview);
    CGoStory* review = Review();
    ASSERT_NE(review, nullptr);
    ASSERT_NE(review->gameEntry, nullptr);
    EXPECT_NE(review->gameEntry, board->gameEntry) << "an entry of its own";
    // The main board's game list goes with its group; the review board's entry stays readable.
    board->SelectGroup(3, true);
    EXPECT_EQ(review->gameEntry->name, L"検討局");
    review->ShowGameInfo(review->gameEntry);
    EXPECT_FALSE(review->gameEntry->note.has_value());
}

TEST_F(ReviewWindowTest, ClosingTheMainWindowWithTheReviewWindowOpenLeavesNothingBehind) {
    SavedGameTwoBranchesDeep();
    Command(ToggleReview);
    HWND review = ReviewWindow;
    ASSERT_TRUE(IsWindowVisible(review));
    SendMessageW(window, WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(review));
    EXPECT_EQ(ReviewRecord, nullptr);
    EXPECT_EQ(ReviewWindow, nullptr);
    EXPECT_EQ(StoryRegistry[1].board, nullptr);
    EXPECT_EQ(BoardFromWindow(review), nullptr);
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

}  // namespace
