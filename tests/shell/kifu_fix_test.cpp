// Handicap stones on a real board window and the record-correction dialog, driven by clicks
// and commands as the user gives them: standard points, free placement with its panel, turns
// and mirrors, the handicap combo box, deleting and inserting two moves, cancel and close, one
// dialog at a time, and a game changed while the dialog is open.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "core/common/app_globals.h"
#include "core/formats/sgf_output.h"
#include "core/formats/sgf_writer.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/dialogs/kifu_fix_dialog.h"
#include "shell/panels/status_notices.h"
#include "support/board_host.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"

namespace {

// Runs each test on a visible board with an empty game in play mode. The tests act through window
// messages, as a user would, and compare the record as SGF text before and after. The underscore
// keeps the class name apart from the function KifuFix(), which Dialog() calls to reach the open
// dialog.
class KifuFix_ : public testing::Test {
protected:
    void SetUp() override {
        Settings = SettingsRecord{};
        ActivationTime = GetTickCount() - 10000;
        host = MakeBoardHost(L"kifu fix");
        ASSERT_NE(host, nullptr);
        MainWindow = host;
        board = std::make_unique<CIgoBoard>(host, true);
        board->statusBar = CreateStatusBar(host);
        CreateBoardWindows(board.get(), host);
        board->LayoutWindows(0, 0);
        game.id = 1;
        board->gameEntry = &game;
        board->currentGameId = 1;
        board->functionMode = ModePlay;
        board->ClearKifu();
        board->SetupPosition(false);
        board->Render();
    }
    void TearDown() override { CloseBoardHost(board, host); }
    // Moves 1..count at distinct points, shown at move shown.
    void Record(int count, int shown = -1) {
        // The column follows the number, and odd moves lie two rows lower, so that moves 19 apart,
        // which share a column, do not meet: move 1 is at (1,2) and move 20 at (1,1). For the up
        // to 30 moves used here all points differ and lie in rows 0 to 3.
        for (int n = 1; n <= count; ++n) Add(*board->mainSequence, Move(n, n % 19, (n / 19) % 19 + 2 * (n % 2)));
        board->lastMoveOfLine = board->mainSequence->LastNumber();
        board->shownMove = shown;
        board->SetupPosition(false);
        board->Render();
    }
    // Turns the record into text so that two states can be compared as a whole. Only the moves
    // with their branches and the handicap count go in, so a difference in the text comes from one
    // of these.
    std::wstring Export() const {
        SgfWriteJob job;
        job.mainSequence = board->mainSequence;
        job.handicapCount = board->handicapCount;
        SgfOutput out(SgfEncodingUtf8);
        FormatSgfRecord(out, job);
        return out.Text();
    }
    void Command(int id) { SendMessageW(host, WM_COMMAND, id, 0); }
    HWND Dialog() const { return KifuFix().dialog; }
    void Press(int id) { SendMessageW(GetDlgItem(Dialog(), id), BM_CLICK, 0, 0); }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(Dialog(), id)) != FALSE; }
    // Looks for the row by the value stored with it, so the order of the rows does not matter.
    // Setting the selection by message does not notify the parent, so the change notice is sent by
    // hand; without it the dialog would not react.
    void ChooseHandicap(int value) {
        HWND combo = GetDlgItem(Dialog(), IDC_FIX_HANDICAP);
        for (int row = 0; row < 9; ++row)
            if (SendMessageW(combo, CB_GETITEMDATA, row, 0) == value) SendMessageW(combo, CB_SETCURSEL, row, 0);
        SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_FIX_HANDICAP, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    // PointCenter answers in the coordinates of the drawn picture, which is backWidth wide. The
    // click scales that to the picture window's real size, rounds to the nearest pixel by adding
    // 0.5 and adds the picture's offset inside the board window, which receives the message.
    void Click(int column, int row) {
        RECT boardRect, picture;
        GetWindowRect(board->boardWindow, &boardRect);
        GetWindowRect(board->pictureWindow, &picture);
        const double scale = static_cast<double>(picture.right - picture.left) / board->backWidth;
        const POINT centre = board->PointCenter(column, row);
        const int x = static_cast<int>(centre.x * scale + 0.5) + picture.left - boardRect.left;
        const int y = static_cast<int>(centre.y * scale + 0.5) + picture.top - boardRect.top;
        SendMessageW(board->boardWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }
    const KifuEntry* MoveNumbered(int n) const { return board->mainSequence->FindByNumber(n); }

    HWND host = nullptr;
    std::unique_ptr<CIgoBoard> board;
    GameEntry game;
};

TEST_F(KifuFix_, FiveStandardStonesAreWrittenAsHandicapFive) {
    board->PlaceStandardHandicap(5, false);
    EXPECT_EQ(board->handicapCount, 5);
    EXPECT_EQ(board->mainSequence->displayOffset, -1);
    // All handicap stones carry move number 1, so five stones still end the line at 1 and the next
    // move is 2.
    EXPECT_EQ(board->lastMoveOfLine, 1);
    const std::wstring text = Export();
    EXPECT_NE(text.find(L"HA[5]"), std::wstring::npos) << text;
    // The order matters as well as the points: the centre stone jj comes last, which makes it
    // entry 4 below.
    EXPECT_NE(text.find(L"AB[pd][dp][dd][pp][jj]"), std::wstring::npos) << text;
    game.handicap = 5;
    EXPECT_FALSE(board->IsFreeHandicap(-1));
    EXPECT_FALSE(board->IsFreeHandicap(7));  // another game
    // Moves the centre stone from column 9 to 8, so that the count is still five but the points
    // are no longer the standard ones.
    board->mainSequence->At(4).x = 8;
    EXPECT_TRUE(board->IsFreeHandicap(-1));
}

TEST_F(KifuFix_, FreePlacementTogglesStonesAndEndsWithItsButton) {
    board->BeginFreeHandicap();
    ASSERT_NE(board->freeHandicapPanel, nullptr);
    EXPECT_TRUE(IsWindowVisible(board->freeHandicapPanel));
    EXPECT_FALSE(IsWindowVisible(board->sidePanel));
    const std::wstring before = Export();
    const int changes = board->recordChangeCount;
    wchar_t counter[32] = L"";
    // Three empty points well apart, so each click adds a stone.
    for (auto [x, y] : {std::pair{2, 3}, std::pair{16, 15}, std::pair{9, 9}}) Click(x, y);
    GetDlgItemTextW(board->freeHandicapPanel, IDC_HANDICAP_COUNTER, counter, 32);
    EXPECT_STREQ(counter, L"置石：3子");
    EXPECT_EQ(board->Cell(16, 15).stone, StoneBlack);
    EXPECT_EQ(game.handicap, 3);
    // The same points in reverse order: a click on a placed stone takes it off again, and the
    // record has to end up exactly as it began.
    Click(9, 9);
    Click(16, 15);
    Click(2, 3);
    EXPECT_EQ(Export(), before);
    // Each of the six clicks counts as a change, including those that undo an earlier one.
    EXPECT_EQ(board->recordChangeCount, changes + 6);
    GetDlgItemTextW(board->freeHandicapPanel, IDC_HANDICAP_COUNTER, counter, 32);
    EXPECT_STREQ(counter, L"置石：0子");
    Click(4, 4);
    Click(5, 5);
    SendMessageW(GetDlgItem(board->freeHandicapPanel, IDC_END_FREE_HANDICAP), BM_CLICK, 0, 0);
    PumpBoardMessages();  // the panel posts its command to the host
    EXPECT_FALSE(board->freeHandicapRunning);
    EXPECT_FALSE(IsWindowVisible(board->freeHandicapPanel));
    EXPECT_TRUE(IsWindowVisible(board->sidePanel));
    // Both stones share number 1, as standard handicap stones do, although they were placed one by
    // one.
    EXPECT_EQ(board->lastMoveOfLine, 1);
    EXPECT_EQ(game.handicap, 2);
    EXPECT_TRUE(board->freeHandicapGame);
}

TEST_F(KifuFix_, FourQuarterTurnsAndTwoFlipsGiveBackTheSameRecord) {
    board->PlaceStandardHandicap(3, false);
    // Adds no moves, but brings the end of the line and the drawn position up to date with the
    // handicap stones.
    Record(0);
    for (int n = 2; n <= 12; ++n) Add(*board->mainSequence, Move(n, n, 18 - n));
    board->lastMoveOfLine = board->mainSequence->LastNumber();
    // The branch is there so that the text comparison also fails if a turn misses the variations.
    CKifuSequence* branch = AddChild(*board->mainSequence, 5);
    Add(*branch, Move(6, 0, 0));
    const std::wstring before = Export();
    Command(32964);
    ASSERT_NE(Dialog(), nullptr);
    Press(IDC_FIX_ROTATE90);
    EXPECT_NE(Export(), before);
    // A turn to the right takes (x, y) to (18 - y, x), so the stone at (3,15) lands on (3,3). The
    // three standard stones leave that point empty, so a stone there must come from the turn.
    EXPECT_EQ(board->Cell(18 - 15, 3).stone, StoneBlack);  // the 4-16 stone turned right
    for (int i = 0; i < 3; ++i) Press(IDC_FIX_ROTATE90);
    EXPECT_EQ(Export(), before);
    // Each action is its own inverse, so every pair has to cancel out.
    for (int id : {IDC_FIX_FLIP_VERTICAL, IDC_FIX_FLIP_VERTICAL, IDC_FIX_FLIP_HORIZONTAL, IDC_FIX_FLIP_HORIZONTAL,
                   IDC_FIX_ROTATE180, IDC_FIX_ROTATE180})
        Press(id);
    EXPECT_EQ(Export(), before);
    Press(IDCANCEL);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Export(), before);
}

TEST_F(KifuFix_, CancelRestoresExactlyAgainAndAgainAndCloseKeepsOrDropsTheCopy) {
    Record(30, 20);
    // Kept as a pointer because the test later asks for the same object back, not just for an
    // equal record.
    CKifuSequence* original = board->mainSequence;
    const std::wstring before = Export();
    Command(32964);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_NE(board->mainSequence, original);  // the dialog works on a copy
    EXPECT_FALSE(Enabled(IDC_FIX_UNDO));
    // Three different kinds of change before one undo: the points, the number of moves and the
    // handicap.
    Press(IDC_FIX_ROTATE180);
    Press(IDC_FIX_DELETE_TWO);
    ChooseHandicap(3);
    EXPECT_TRUE(Enabled(IDC_FIX_UNDO));
    Press(IDC_FIX_UNDO);
    EXPECT_EQ(Export(), before);
    EXPECT_EQ(board->handicapCount, 0);
    EXPECT_FALSE(board->correctionOverlay);
    // A second round of changes is undone just as well.
    board->shownMove = 20;
    Press(IDC_FIX_FLIP_HORIZONTAL);
    Press(IDC_FIX_DELETE_TWO);
    Press(IDC_FIX_UNDO);
    EXPECT_EQ(Export(), before);
    // The deletion had moved the shown position back by two, so the undo has to restore the place
    // in the game as well as the moves.
    EXPECT_EQ(board->shownMove, 20);
    // Closing without a change goes back to the very record shown before.
    Press(IDCANCEL);
    // The last undo left nothing changed, so closing drops the dialog's copy and puts the original
    // object back.
    EXPECT_EQ(board->mainSequence, original);
    const int changes = board->recordChangeCount;
    // Closing after a change keeps the corrected copy as the record.
    Command(32964);
    Press(IDC_FIX_ROTATE90);
    const std::wstring turned = Export();
    Press(IDCANCEL);
    EXPECT_EQ(Export(), turned);
    EXPECT_NE(turned, before);
    // The counter was read after the first closing, so the single step belongs to this second
    // round.
    EXPECT_EQ(board->recordChangeCount, changes + 1);
    EXPECT_EQ(board->baseSequence, board->mainSequence);  // the board's own record is the corrected one
}

TEST_F(KifuFix_, DeletingAndInsertingTwoMovesKeepTheNumbering) {
    Record(30, 20);
    // Copied by value, since the dialog replaces the sequence and the deletion shifts its entries.
    const KifuEntry move21 = *MoveNumbered(21);
    Command(32964);
    ASSERT_TRUE(Enabled(IDC_FIX_DELETE_TWO));
    Press(IDC_FIX_DELETE_TWO);
    // Moves 19 and 20 go, the shown one and the one before it. Taking two at a time keeps black on
    // the odd numbers and white on the even ones, so the later moves need only new numbers.
    EXPECT_EQ(board->shownMove, 18);
    EXPECT_EQ(board->mainSequence->LastNumber(), 28);
    EXPECT_EQ(MoveNumbered(19)->x, move21.x);  // the old 21 is now 19
    EXPECT_EQ(MoveNumbered(19)->kind, move21.kind);
    // The two deleted stones are remembered so that the board can show them as an overlay.
    ASSERT_EQ(board->correctionStones.size(), 2u);
    EXPECT_TRUE(board->correctionOverlay);

    board->shownMove = 10;
    // The shown move was set by hand, so the position on the board has to be brought to move 10
    // before stones are inserted behind it.
    board->SetupPosition(false);
    const KifuEntry move11 = *MoveNumbered(11);
    Press(IDC_FIX_INSERT_TWO);
    // The other corrections are locked until both stones are in, because after only one the
    // colours would no longer match the numbers.
    EXPECT_FALSE(Enabled(IDC_FIX_ROTATE180));
    wchar_t hint[32] = L"";
    GetDlgItemTextW(Dialog(), IDC_FIX_HINT, hint, 32);
    EXPECT_STREQ(hint, L"次に黒石を挿入");
    // The recorded moves stay in the top four rows, so both clicked points are free.
    Click(18, 18);
    GetDlgItemTextW(Dialog(), IDC_FIX_HINT, hint, 32);
    EXPECT_STREQ(hint, L"次に白石を挿入");
    Click(18, 16);
    EXPECT_FALSE(board->correctionInsert);
    EXPECT_TRUE(Enabled(IDC_FIX_ROTATE180));
    // The two stones became moves 11 and 12, the shown position moved on behind them, and the old
    // move 11 is now 13.
    EXPECT_EQ(board->shownMove, 12);
    EXPECT_EQ(board->mainSequence->LastNumber(), 30);
    EXPECT_EQ(MoveNumbered(11)->kind, KindBlack);
    EXPECT_EQ(MoveNumbered(11)->x, 18);
    EXPECT_EQ(MoveNumbered(12)->kind, KindWhite);
    EXPECT_EQ(MoveNumbered(12)->y, 16);
    EXPECT_EQ(MoveNumbered(13)->x, move11.x);
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(MoveNumbered(n)->kind, n % 2 ? KindBlack : KindWhite) << n;
}

TEST_F(KifuFix_, TheHandicapBoxLaysTheStandardStones) {
    board->PlaceStandardHandicap(4, false);
    game.handicap = 4;
    for (int n = 2; n <= 5; ++n) Add(*board->mainSequence, Move(n, n, 10));
    Command(32964);
    ChooseHandicap(2);
    ASSERT_GE(board->mainSequence->entryCount, 2);
    // The two stones take entries 0 and 1 in place of the former four, and the game's own moves
    // follow from entry 2, still starting at number 2.
    EXPECT_EQ(board->mainSequence->At(0).x, 15);
    EXPECT_EQ(board->mainSequence->At(0).y, 3);
    EXPECT_EQ(board->mainSequence->At(1).x, 3);
    EXPECT_EQ(board->mainSequence->At(1).y, 15);
    EXPECT_EQ(board->mainSequence->At(2).moveNumber, 2);
    EXPECT_EQ(board->handicapCount, 2);
    ChooseHandicap(0);
    // Without a handicap the first stone stays on its point as black's ordinary move 1. White's
    // move 2 therefore keeps its number, and the display offset goes back to 0.
    EXPECT_EQ(board->mainSequence->At(0).kind, KindBlack);
    EXPECT_EQ(board->mainSequence->At(0).moveNumber, 1);
    EXPECT_EQ(board->mainSequence->At(0).x, 15);
    EXPECT_EQ(board->mainSequence->At(1).moveNumber, 2);
    EXPECT_EQ(board->handicapCount, 0);
    EXPECT_EQ(board->displayOffset, 0);
    Press(IDCANCEL);
    EXPECT_EQ(game.handicap, 0);
}

TEST_F(KifuFix_, OneDialogAtATimeAndAnotherGameEndsItAsACancel) {
    Record(12, 8);
    const std::wstring before = Export();
    Command(32964);
    HWND first = Dialog();
    Press(IDC_FIX_ROTATE90);
    Command(32964);  // a second opening shows the same correction, original kept aside
    EXPECT_EQ(Dialog(), first);
    Press(IDC_FIX_UNDO);
    // Had the second opening taken the turned record as its starting point, this undo would lead
    // back to that instead of the untouched record.
    EXPECT_EQ(Export(), before);

    Press(IDC_FIX_ROTATE90);
    // The dialog is open with an undone-able turn in it, and clearing the record has to end it
    // before the next game is filled in.
    board->ClearKifu();  // another game comes in
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(IsWindow(first));
    Record(4);
    const std::wstring other = Export();
    // Lets messages still waiting in the queue run, so that a late one from the closed dialog
    // would show up in the comparison.
    PumpBoardMessages();
    EXPECT_EQ(Export(), other);  // nothing of the old record reaches the new game
}

TEST_F(KifuFix_, DeletionsStopAt400WithAMessageAndPassesStayApart) {
    // Points repeat in so long a record, which does no harm because the test looks only at numbers
    // and counts. The pass at 425 lies in the range that is deleted.
    for (int n = 1; n <= 430; ++n) {
        if (n == 425) Add(*board->mainSequence, Pass(n));
        else Add(*board->mainSequence, Move(n, (n * 7) % 19, (n * 11) % 19));
    }
    board->lastMoveOfLine = 430;
    board->shownMove = 428;
    Command(32964);
    MessageRecorder::Clear();
    // 200 calls take off 400 moves, from 428 down to 29. This is the most allowed, so no message
    // may have appeared yet.
    for (int i = 0; i < 200; ++i) board->DeleteTwoMoves();
    EXPECT_TRUE(MessageRecorder::messages.empty());
    EXPECT_EQ(board->shownMove, 28);
    EXPECT_EQ(board->correctionStones.size(), 399u);  // one of the 400 was the pass
    // The top four bits of a code tell what it stands for, and values up to 2 leave room for
    // stones but not for a pass.
    for (uint16_t code : board->correctionStones) EXPECT_LE(code >> 12, 2) << code;
    board->DeleteTwoMoves();
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"棋譜修正");
    EXPECT_EQ(board->shownMove, 28);
    // 430 less 400 leaves 30, so the refused call removed nothing: the old moves 429 and 430 are
    // still there as 29 and 30.
    EXPECT_EQ(board->mainSequence->LastNumber(), 30);
}

TEST_F(KifuFix_, ClearingAGameOfFreeStonesMayKeepThem) {
    game.handicap = 3;
    for (auto [x, y] : {std::pair{2, 2}, std::pair{5, 5}, std::pair{9, 2}}) {
        KifuEntry stone = MakeKifuEntry(KindBlack, 1, x, y);
        board->mainSequence->AppendEntry(stone);
    }
    // Board and sequence each hold the count, and both have to agree with the three stones added
    // by hand.
    board->handicapCount = board->mainSequence->handicapCount = 3;
    Add(*board->mainSequence, Move(2, 10, 10));
    // The answer is laid ready before the call, because the question is asked and answered inside
    // InitializeGame.
    MessageRecorder::answers = {IDNO};
    board->InitializeGame();
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(board->mainSequence->entryCount, 3);
    // Column 9 belongs to the third free stone, so No kept the stones where they were and removed
    // only move 2.
    EXPECT_EQ(board->mainSequence->At(2).x, 9);
    EXPECT_EQ(board->handicapCount, 3);
    EXPECT_EQ(board->displayOffset, -1);
    // Asked again and answered yes: the standard stones of the count.
    MessageRecorder::Clear();
    MessageRecorder::answers = {IDYES};
    board->InitializeGame();
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(board->mainSequence->entryCount, 3);
    // The third standard stone is at (15,15), so Yes replaced the free stones while their number
    // stayed three.
    EXPECT_EQ(board->mainSequence->At(2).x, 15);
    EXPECT_EQ(board->mainSequence->At(2).y, 15);
    EXPECT_EQ(board->displayOffset, -1);
}

}  // namespace
