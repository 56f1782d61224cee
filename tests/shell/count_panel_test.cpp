// Territory counting on a real board window under Wine: count mode with its panel through the
// board's commands, clicks on stones and empty points, the detection that finds no endgame,
// and storing the result into the game's entry.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/panels/status_notices.h"
#include "support/board_diagram.h"
#include "support/board_host.h"

namespace {

// A library whose only game is the test's entry.
class OneGameLibrary : public BoardLibrary {
public:
    GameEntry* entry;
    explicit OneGameLibrary(GameEntry* game) : entry(game) {}
    GameEntry* GetGameEntry(int, bool) override { return entry; }
};

// Black's area of 9 columns and white's of 8; five dead black stones inside a white ring.
const char* DeadInWhitesArea = R"(
    .........XO........
    .........XO........
    .........XO........
    .........XO........
    .........XO........
    .........XO...O....
    .........XO..OXO...
    .........XO..OXO...
    .........XO..OXO...
    .........XO..OXO...
    .........XO..OXO...
    .........XO...O....
    .........XO........
    .........XO........
    .........XO........
    .........XO........
    .........XO........
    .........XO........
    .........XO........)";

class Count : public testing::Test {
protected:
    void SetUp() override {
        Settings = SettingsRecord{};
        ActivationTime = GetTickCount() - 10000;
        host = MakeBoardHost(L"count");
        ASSERT_NE(host, nullptr);
        game.komi = 6.5f;
        board = std::make_unique<CIgoBoard>(host, true, std::make_unique<OneGameLibrary>(&game));
        board->statusBar = CreateStatusBar(host);
        CreateBoardWindows(board.get(), host);
        board->LayoutWindows(0, 0);
        board->gameEntry = &game;
        board->ClearKifu();
        board->SetupPosition(false);
    }
    void TearDown() override {
        board.reset();
        DestroyWindow(host);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    // Lays diagram on the board as the position at move `moves`.
    void Position(const char* diagram, int moves) {
        LoadDiagram(board->pointGrid, diagram);
        board->lastMoveOfLine = moves;
        board->Render();
    }
    bool Command(UINT id) { return board->OnCommand(host, id); }
    std::wstring Text(int id) const {
        wchar_t text[128] = {};
        GetDlgItemTextW(board->countPanel, id, text, 128);
        return text;
    }
    std::wstring Status() const {
        wchar_t text[StatusTextChars] = {};
        SendMessageW(board->statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }
    // A click with the left (or right) button on point (column, row) of the board window.
    void Click(int column, int row, bool left = true, WPARAM keys = 0) {
        RECT window, picture;
        GetWindowRect(board->boardWindow, &window);
        GetWindowRect(board->pictureWindow, &picture);
        const double scale = static_cast<double>(picture.right - picture.left) / board->backWidth;
        const POINT c = board->PointCenter(column, row);
        const int x = static_cast<int>(c.x * scale + 0.5) + picture.left - window.left;
        const int y = static_cast<int>(c.y * scale + 0.5) + picture.top - window.top;
        SendMessageW(board->boardWindow, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, keys | (left ? MK_LBUTTON : MK_RBUTTON),
                     MAKELPARAM(x, y));
    }
    uint8_t MarkAt(int x, int y) const { return board->markLayer[GridIndex(x, y)].kind; }

    HWND host = nullptr;
    GameEntry game{};
    std::unique_ptr<CIgoBoard> board;
};

}  // namespace

TEST_F(Count, CountModeShowsThePanelAndTheScoresAndEndsWithThePositionBack) {
    Position(DeadInWhitesArea, 200);
    EXPECT_TRUE(Command(32842));
    EXPECT_TRUE(board->countingMode);
    EXPECT_TRUE(IsWindowVisible(board->countPanel));
    EXPECT_FALSE(IsWindowVisible(board->ownSidePanel));
    // Made by the first count, the panel stands where the side panel stood, with the stones on
    // its turn buttons.
    RECT count = {}, side = {};
    GetWindowRect(board->countPanel, &count);
    GetWindowRect(board->ownSidePanel, &side);
    EXPECT_EQ(count.left, side.left);
    EXPECT_EQ(count.top, side.top);
    EXPECT_NE(SendDlgItemMessageW(board->countPanel, IDC_TURN_WHITE, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    // 135 points of white's area and the 5 dead stones; black lost them: 171 - 5.
    EXPECT_EQ(Text(IDC_COUNT_WHITE_SCORE), L"白：140目");
    EXPECT_EQ(Text(IDC_COUNT_BLACK_SCORE), L"黒：166目");
    EXPECT_EQ(Text(IDC_COUNT_BOARD_DIFF), L"盤面：黒の 26目勝ち");
    EXPECT_EQ(Text(IDC_COUNT_RESULT), L"勝敗：黒の19.5目勝ち");
    EXPECT_EQ(Text(IDC_WHITE_CAPTURES), L"アゲハマ　  5");
    EXPECT_EQ(Text(32845), L"死石と欠け目を解除");
    EXPECT_EQ(MarkAt(14, 8), CountMarkDead);
    EXPECT_EQ(MarkAt(0, 0), CountMarkBlackTerritory);
    EXPECT_EQ(IsDlgButtonChecked(board->countPanel, IDC_COUNT_BLACK_STONE), BST_CHECKED);

    // The detection switched off puts back what it took off; on again, it takes it off again.
    EXPECT_TRUE(Command(32845));
    EXPECT_EQ(Text(32845), L"死石と欠け目を検出");
    EXPECT_EQ(board->capturesByWhite, 0);
    EXPECT_EQ(Text(IDC_COUNT_WHITE_SCORE), L"白：135目");
    EXPECT_TRUE(Command(32845));
    EXPECT_EQ(Text(32845), L"死石と欠け目を解除");
    EXPECT_EQ(board->capturesByWhite, 5);
    EXPECT_EQ(Text(IDC_COUNT_WHITE_SCORE), L"白：140目");

    // A click puts the group back; the scores shown stay until the recount.
    Click(14, 8);
    EXPECT_EQ(board->capturesByWhite, 0);
    EXPECT_EQ(Text(IDC_WHITE_CAPTURES), L"アゲハマ　  0");
    EXPECT_EQ(Text(IDC_COUNT_WHITE_SCORE), L"白：140目");
    EXPECT_TRUE(Command(32843));
    EXPECT_EQ(Text(IDC_COUNT_WHITE_SCORE), L"白：135目");
    EXPECT_EQ(Text(IDC_COUNT_BLACK_SCORE), L"黒：171目");
    // A shift click takes off the stone's own region (here the whole line) again.
    Click(14, 8, true, MK_SHIFT);
    EXPECT_EQ(board->capturesByWhite, 5);

    EXPECT_TRUE(Command(32842));
    EXPECT_FALSE(board->countingMode);
    EXPECT_FALSE(IsWindowVisible(board->countPanel));
    EXPECT_TRUE(IsWindowVisible(board->ownSidePanel));
    EXPECT_EQ(MarkAt(14, 8), 0);
    EXPECT_EQ(board->capturesByWhite, 0);
}

TEST_F(Count, ClicksOnEmptyPointsPlaceFillerStonesAndFalseEyes) {
    Position(DeadInWhitesArea, 200);
    Command(32842);
    // The right button places the other colour; with alternating colours each stone switches.
    Click(2, 2, false);
    EXPECT_EQ(MarkAt(2, 2), CountMarkWhiteFiller);
    Click(2, 2);
    EXPECT_EQ(MarkAt(2, 2), 0);  // a second click clears it
    Command(1079);
    Click(3, 3);
    Click(4, 4);
    EXPECT_EQ(MarkAt(3, 3), CountMarkBlackFiller);
    EXPECT_EQ(MarkAt(4, 4), CountMarkWhiteFiller);
    EXPECT_EQ(board->countMode, 3);
    EXPECT_EQ(IsDlgButtonChecked(board->countPanel, IDC_COUNT_BLACK_STONE), BST_CHECKED);
    // The false-eye radio, pressed on the panel, reaches the board through the host.
    SendMessageW(board->countPanel, WM_COMMAND, MAKEWPARAM(IDC_COUNT_FALSE_EYE, BN_CLICKED), 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(board->countMode, 2);
    Click(5, 5);
    EXPECT_EQ(MarkAt(5, 5), CountMarkFalseEye);
    Command(32843);
    // Black's area touches the white filler stone: only the 5 prisoners are left.
    EXPECT_EQ(Text(IDC_COUNT_BLACK_SCORE), L"黒： -5目");
}

TEST_F(Count, WithoutAnEndgameNothingIsTakenOffAndTheDetectionTurnsOff) {
    // After 60 moves, 19 would-be dead stones are too many (60 / 21 < 3).
    Position(R"(
        ...................
        ...................
        ...................
        XXXXXXXXXXXXXXXXXXX
        OOOOOOOOOOOOOOOOOOO
        ...................
        ...................
        .X..X..X..X..X..X..
        ...................
        ...................
        .X..X..X..X..X..X..
        ...................
        ...................
        .X..X..X..X..X..X..
        ...................
        ...................
        .X.................)", 60);
    Command(32842);
    EXPECT_EQ(Status(), L"終盤状態でないため、死に石等の解析が出来ませんでした。");
    EXPECT_EQ(Text(32845), L"死石と欠け目を検出");
    EXPECT_FALSE(board->countDetection);
    EXPECT_EQ(board->capturesByWhite, 0);
    EXPECT_EQ(MarkAt(1, 7), 0);
    EXPECT_EQ(Text(IDC_COUNT_BLACK_SCORE), L"黒： 57目");
}

TEST_F(Count, StoringATieWritesJigoButNotIntoAProtectedGame) {
    game.komi = 0;
    Position(R"(
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........
        ........X.O........)", 200);
    Command(32842);
    EXPECT_EQ(Text(IDC_COUNT_RESULT), L"勝敗：持碁白勝ち");
    board->gameProtected = 1;
    Command(32844);
    EXPECT_EQ(game.winner, 0);
    EXPECT_EQ(Status(), L"開いている対局は保護されています。検討するには「検討ウインドウ」を開いて下さい。");
    board->gameProtected = 0;
    Command(32844);
    EXPECT_EQ(game.winner, 3);
    EXPECT_EQ(game.margin, 0.0f);
    EXPECT_GE(game.secondDate.year, 2000);
    EXPECT_TRUE(board->canMoveToFinished);
}
