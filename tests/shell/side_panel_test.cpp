// The side panel on a real board window under Wine: the turn, captures, players, handicap and
// komi texts, the comment view with its header, the elapsed-time dialog, and the board's and
// the record tree's pop-up menu states.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "core/formats/kifu_file_read.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "shell/buttons/resting_looks.h"
#include "shell/files/board_read_host.h"
#include "shell/panels/elapsed_time_dialog.h"
#include "shell/panels/side_panel.h"
#include "shell/panels/status_notices.h"
#include "support/board_host.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

// A library of one game and two players.
class PlayersLibrary : public BoardLibrary {
public:
    GameEntry* entry;
    MemberRecord white, black;
    explicit PlayersLibrary(GameEntry* game) : entry(game) {
        white.name = L"白川";
        black.name = L"黒田";
    }
    GameEntry* GetGameEntry(int, bool) override { return entry; }
    MemberRecord* GetMember(int id, int) override { return id == 2 ? &white : id == 1 ? &black : nullptr; }
};

// Answers the next elapsed-time dialog: the boxes are read into shown, then (unless null)
// hours, minutes and seconds are typed, and OK (or Cancel) is clicked.
struct ElapsedAnswer {
    std::wstring shown[3];
    const wchar_t* typed[3] = {};
    bool ok = true;
    bool thenCancel = false;  // the dialog refuses the total: it is cancelled afterwards
};
ElapsedAnswer* PendingAnswer = nullptr;

void AnswerElapsedDialog(ElapsedAnswer& answer) {
    PendingAnswer = &answer;
    SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) CALLBACK {
        HWND dialog = GetActiveWindow();
        if (!dialog || !GetDlgItem(dialog, IDC_ELAPSED_HOURS)) return;
        KillTimer(nullptr, id);
        const int boxes[3] = {IDC_ELAPSED_HOURS, IDC_ELAPSED_MINUTES, IDC_ELAPSED_SECONDS};
        for (int i = 0; i < 3; ++i) {
            wchar_t text[32] = {};
            GetDlgItemTextW(dialog, boxes[i], text, 32);
            PendingAnswer->shown[i] = text;
            if (PendingAnswer->typed[i]) SetDlgItemTextW(dialog, boxes[i], PendingAnswer->typed[i]);
        }
        SendDlgItemMessageW(dialog, PendingAnswer->ok ? IDOK : IDCANCEL, BM_CLICK, 0, 0);
        if (PendingAnswer->thenCancel) SendDlgItemMessageW(dialog, IDCANCEL, BM_CLICK, 0, 0);
    });
}

class SidePanel : public testing::Test {
protected:
    void SetUp() override {
        Settings = SettingsRecord{};
        JapaneseUi = true;
        ActivationTime = GetTickCount() - 10000;
        host = MakeBoardHost(L"side");
        ASSERT_NE(host, nullptr);
        MainWindow = host;
        game.whiteMember = 2;
        game.blackMember = 1;
        board = std::make_unique<CIgoBoard>(host, true, std::make_unique<PlayersLibrary>(&game));
        board->statusBar = CreateStatusBar(host);
        CreateBoardWindows(board.get(), host);
        ASSERT_NE(board->sidePanel, nullptr);
        board->LayoutWindows(0, 0);
        board->gameEntry = &game;
        board->functionMode = ModePlay;
        board->ClearKifu();
        board->SetupPosition(false);
        board->Render();
    }
    void TearDown() override {
        board.reset();
        DestroyWindow(host);
        MainWindow = nullptr;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    std::wstring Text(int id, HWND panel = nullptr) const {
        wchar_t text[2048] = {};
        GetDlgItemTextW(panel ? panel : board->sidePanel, id, text, 2048);
        return text;
    }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(board->sidePanel, id)) != FALSE; }
    // The turn buttons are lit for the side to move.
    bool Lit(int id) const { return IndicatorLit(GetDlgItem(board->sidePanel, id)); }
    // Moves 1..n at spread points, the record shown at its end.
    void Record(int n) {
        AddMoves(*board->mainSequence, 1, n);
        board->lastMoveOfLine = n;
        board->shownMove = -1;
        board->SetupPosition(false);
    }
    KifuEntry& Entry(int n) { return *board->mainSequence->FindByNumber(n); }
    void Comment(int n, const std::wstring& text) {
        board->mainSequence->ReplaceEntryText(Entry(n), static_cast<int>(text.size()), text.c_str());
    }
    // The record tree's selection on move n of the main line.
    void SelectMove(int n) {
        board->selectedSequence = board->mainSequence;
        board->selectedEntryIndex = Entry(n).position;
        board->selectedKind = Entry(n).kind;
    }

    HWND host = nullptr;
    GameEntry game{};
    std::unique_ptr<CIgoBoard> board;
};

// --- Game texts ---

TEST_F(SidePanel, HandicapAndKomiTexts) {
    struct Case {
        int handicap;
        float komi;
        const wchar_t* japanese;
    } cases[] = {
        {0, 0.0f, L"ハンディ無し"},
        {1, 0.0f, L""},
        {3, 6.5f, L"置碁 3子、 コミ 6目半"},
        {0, 6.5f, L"コミ 6目半"},
        {4, 0.0f, L"置碁 4子"},
        {2, -0.5f, L"置碁 2子コミ -0目半"},  // no separator before a reverse komi
    };
    for (const Case& c : cases) {
        game.handicap = static_cast<int16_t>(c.handicap);
        game.komi = c.komi;
        board->ShowGameInfo(&game);
        EXPECT_EQ(Text(IDC_HANDICAP_TEXT), c.japanese) << c.handicap << " " << c.komi;
        // Outside the Japanese interface the separator is a comma.
        JapaneseUi = false;
        const std::wstring english = HandicapKomiText(c.handicap, c.komi);
        JapaneseUi = true;
        if (c.handicap > 1 && c.komi > 0) {
            EXPECT_NE(english.find(L", "), std::wstring::npos);
        }
    }
    Settings.komiAsInteger = 1;
    EXPECT_EQ(HandicapKomiText(0, 6.5f), L"コミ 6目");
}

TEST_F(SidePanel, PlayersCapturesAndTurnFollowThePlay) {
    board->ShowGameInfo(&game);
    EXPECT_EQ(Text(IDC_WHITE_NAME), L"白川");
    EXPECT_EQ(Text(IDC_BLACK_NAME), L"黒田");
    EXPECT_EQ(Text(IDC_BLACK_CAPTURES), L"アゲハマ　  0");
    // Black to move first.
    board->ShowTurn(1);
    EXPECT_TRUE(Lit(IDC_TURN_BLACK));
    EXPECT_FALSE(Lit(IDC_TURN_WHITE));
    // Black takes the white stone in the corner.
    ASSERT_TRUE(board->PlayMove(0, 1));
    ASSERT_TRUE(board->PlayMove(0, 0));
    ASSERT_TRUE(board->PlayMove(1, 0));
    EXPECT_EQ(Text(IDC_BLACK_CAPTURES), L"アゲハマ　  1");
    EXPECT_EQ(Text(IDC_WHITE_CAPTURES), L"アゲハマ　  0");
    EXPECT_TRUE(Lit(IDC_TURN_WHITE));
    EXPECT_FALSE(Lit(IDC_TURN_BLACK));
    // Closing the game empties the texts.
    board->ShowGameInfo(nullptr);
    for (int id : {IDC_WHITE_NAME, IDC_BLACK_NAME, IDC_BLACK_CAPTURES, IDC_HANDICAP_TEXT}) EXPECT_EQ(Text(id), L"");
}

// Stepping through a record shows whose turn the next move is, over plain moves and captures,
// forward, back and by the stepping commands.
TEST_F(SidePanel, TurnFollowsTheSteps) {
    // Black takes the white stone in the corner with move 3; the other moves take nothing.
    Add(*board->mainSequence, Move(1, 0, 1));
    Add(*board->mainSequence, Move(2, 0, 0));
    Add(*board->mainSequence, Move(3, 1, 0));
    AddMoves(*board->mainSequence, 4, 8);
    board->lastMoveOfLine = 8;
    board->shownMove = 1;
    board->SetupPosition(false);
    board->Render();
    auto blackToMove = [&] {
        const int next = board->shownMove + 1;
        EXPECT_EQ(Lit(IDC_TURN_BLACK), next % 2 == 1) << "shown " << board->shownMove;
        EXPECT_EQ(Lit(IDC_TURN_WHITE), next % 2 == 0) << "shown " << board->shownMove;
    };
    blackToMove();
    for (int i = 0; i < 6; ++i) {
        board->StepForward();
        blackToMove();
    }
    for (int i = 0; i < 6; ++i) {
        board->StepBack(false);
        blackToMove();
    }
    // Forward three times, back, to the last move, to the first.
    for (int command : {32784, 32784, 32784, 32783, 32786, 32785}) {
        board->OnCommand(host, command);
        blackToMove();
    }
}

// A replay shows a capture's count and the turn after it one timer tick later (the board's
// redraw and the buttons' repaint then fall in different ticks), and they stay shown.
TEST_F(SidePanel, ReplayShowsCapturesAndTurnInTheTickAfterTheCapture) {
    Add(*board->mainSequence, Move(1, 0, 1));
    Add(*board->mainSequence, Move(2, 0, 0));
    Add(*board->mainSequence, Move(3, 1, 0));  // takes the white stone in the corner
    board->lastMoveOfLine = 3;
    board->shownMove = -1;
    board->SetupPosition(false);
    ASSERT_EQ(Text(IDC_BLACK_CAPTURES), L"アゲハマ　  1");
    SyncCountdown = 1 << 30;
    board->StartAnimation(5, 0, 0);
    ASSERT_TRUE(board->replayRunning);
    // The start shows the position it starts from at once, not in the first tick.
    EXPECT_EQ(Text(IDC_BLACK_CAPTURES), L"アゲハマ　  0");
    EXPECT_TRUE(Lit(IDC_TURN_WHITE));
    bool seenAtCapture = false;
    for (int tick = 0; tick < 4000 && board->replayRunning; ++tick) {
        const bool captured = board->capturesByBlack > 0;
        OnBoardTimer(board.get());
        if (!captured && board->capturesByBlack > 0) {
            seenAtCapture = Text(IDC_BLACK_CAPTURES) == L"アゲハマ　  1";
            OnBoardTimer(board.get());
            EXPECT_EQ(Text(IDC_BLACK_CAPTURES), L"アゲハマ　  1");
            EXPECT_TRUE(Lit(IDC_TURN_WHITE));
            EXPECT_FALSE(Lit(IDC_TURN_BLACK));
        }
    }
    EXPECT_FALSE(board->replayRunning);
    EXPECT_FALSE(seenAtCapture);
    OnBoardTimer(board.get());
    EXPECT_EQ(Text(IDC_BLACK_CAPTURES), L"アゲハマ　  1");
    EXPECT_EQ(Text(IDC_WHITE_CAPTURES), L"アゲハマ　  0");
    EXPECT_TRUE(Lit(IDC_TURN_WHITE));
}

TEST_F(SidePanel, WhileCountingTheCountPanelTakesTheTexts) {
    board->MakeCountPanel();
    game.handicap = 0;
    game.komi = 0;
    board->ShowGameInfo(&game);
    board->countingMode = 1;
    game.handicap = 3;
    game.komi = 0.5f;
    board->ShowGameInfo(&game);
    board->countingMode = 0;
    EXPECT_EQ(Text(IDC_HANDICAP_TEXT), L"ハンディ無し");
    EXPECT_EQ(Text(IDC_HANDICAP_TEXT, board->countPanel), L"置碁 3子、 コミ 0目半");
}

// --- Comment view ---

TEST_F(SidePanel, CommentViewShowsHeaderAndCommentOfTheShownMove) {
    Record(4);
    Comment(2, L"ここが急所");
    Entry(2).elapsed = -5;
    Entry(3).elapsed = 75;
    board->GoToFirstMove(false);
    EXPECT_EQ(Text(IDC_COMMENT_VIEW), L"");  // move 1: no comment, no time
    board->StepForward();
    EXPECT_EQ(Text(IDC_COMMENT_VIEW), L"白2手　 0:05:00\r\nここが急所");
    board->StepForward();
    EXPECT_EQ(Text(IDC_COMMENT_VIEW), L"黒3手　 0:01:15\r\n");  // the header alone
    board->StepForward();
    EXPECT_EQ(Text(IDC_COMMENT_VIEW), L"");
    board->ShowEntryComment(nullptr);
    EXPECT_EQ(Text(IDC_COMMENT_VIEW), L"");
}

TEST_F(SidePanel, LongCommentsAreCutAndLinksShowTheirKind) {
    Record(3);
    std::wstring longText(1200, L'あ');
    longText[999] = L'尾';
    Comment(1, longText);
    board->ShowEntryComment(&Entry(1));
    const std::wstring shown = Text(IDC_COMMENT_VIEW);
    const std::wstring header = L"黒1手　\r\n";
    ASSERT_EQ(shown.size(), header.size() + 1000);
    EXPECT_EQ(shown.substr(0, header.size()), header);
    EXPECT_EQ(shown.back(), L'尾');
    EXPECT_EQ(board->mainSequence->TextLength(Entry(1).textIndex), 1200);  // the record keeps it all
    // A branch and a reference sequence after move 2.
    CKifuSequence* branch = AddChild(*board->mainSequence, 2, SequenceBranch);
    ASSERT_NE(branch, nullptr);
    Add(*branch, Move(3, 5, 5));
    KifuEntry* link = board->mainSequence->FindLinkAfterMove(2);
    ASSERT_NE(link, nullptr);
    board->mainSequence->ReplaceEntryText(*link, 2, L"別案");
    board->ShowEntryComment(link);
    EXPECT_EQ(Text(IDC_COMMENT_VIEW), L"分岐\r\n別案");
    branch->sequenceType = SequenceReference;
    board->ShowEntryComment(link);
    EXPECT_EQ(Text(IDC_COMMENT_VIEW), L"参考手順\r\n別案");
}

TEST_F(SidePanel, CommentHeaderInEnglish) {
    Record(2);
    Entry(2).elapsed = 3600 * 2 + 61;
    JapaneseUi = false;
    board->ShowEntryComment(&Entry(2));
    JapaneseUi = true;
    // The colour word is the English phrase table's; the format is the language's string.
    EXPECT_EQ(Text(IDC_COMMENT_VIEW).find(L"White"), 0u);
    EXPECT_NE(Text(IDC_COMMENT_VIEW).find(L" 2:01:01"), std::wstring::npos);
}


TEST_F(SidePanel, AReadRecordShowsItsLastMovesComment) {
    TempFolder folder;
    const std::wstring path = folder.write(L"game.sgf", "(;GM[1]FF[4]SZ[19]KM[6.5];B[pd];W[dd]C[star])");
    BoardReadHost reader(*board);
    ASSERT_TRUE(ReadKifuFile(*board, reader, path.c_str(), KifuReadScratch, nullptr));
    EXPECT_EQ(Text(IDC_COMMENT_VIEW), L"白2手　\r\nstar");
}

// --- Elapsed-time dialog ---

TEST_F(SidePanel, ElapsedTimeRoundTripsEveryStoredValue) {
    Record(3);
    struct Case {
        int16_t stored;
        const wchar_t* hours;
        const wchar_t* minutes;
        const wchar_t* seconds;
    } cases[] = {
        {0, L"0", L"0", L"0"},
        {59, L"0", L"0", L"59"},
        {-1500, L"25", L"0", L"0"},        // 25 hours, kept in minutes
        {32767, L"9", L"6", L"7"},         // the largest count of seconds
        {-32768, L"546", L"8", L"0"},      // the largest count of minutes
    };
    for (const Case& c : cases) {
        Entry(2).elapsed = c.stored;
        SelectMove(2);
        board->recordChangeCount = 0;
        ElapsedAnswer answer;
        AnswerElapsedDialog(answer);
        EXPECT_TRUE(board->EditElapsedTime());
        EXPECT_EQ(answer.shown[0], c.hours) << c.stored;
        EXPECT_EQ(answer.shown[1], c.minutes) << c.stored;
        EXPECT_EQ(answer.shown[2], c.seconds) << c.stored;
        EXPECT_EQ(Entry(2).elapsed, c.stored);
        EXPECT_EQ(board->recordChangeCount, 0);
    }
}

TEST_F(SidePanel, ElapsedTimeEditsStoreSecondsOrRoundedMinutes) {
    Record(3);
    struct Case {
        const wchar_t* typed[3];
        int16_t stored;
    } cases[] = {
        {{L"9", L"6", L"0"}, 32760},           // the last time kept in seconds
        {{L"9", L"6", L"1"}, -546},            // 32761 s: minutes, rounded
        {{L"25", L"0", L"0"}, -1500},
        {{L"0", L"90", L"30"}, 5430},          // minutes beyond 59 count on
    };
    for (const Case& c : cases) {
        Entry(2).elapsed = 10;
        SelectMove(2);
        board->recordChangeCount = 0;
        ElapsedAnswer answer;
        for (int i = 0; i < 3; ++i) answer.typed[i] = c.typed[i];
        AnswerElapsedDialog(answer);
        EXPECT_TRUE(board->EditElapsedTime());
        EXPECT_EQ(Entry(2).elapsed, c.stored) << c.typed[0] << ":" << c.typed[1] << ":" << c.typed[2];
        EXPECT_EQ(board->recordChangeCount, 1);
    }
    // The comment view shows the new time of the selected move.
    EXPECT_NE(Text(IDC_COMMENT_VIEW).find(L" 1:30:30"), std::wstring::npos);
}

TEST_F(SidePanel, ElapsedTimeRefusalsChangeNothing) {
    Record(3);
    Entry(2).elapsed = 10;
    // No selection, a selected mark: no dialog.
    EXPECT_FALSE(board->EditElapsedTime());
    KifuEntry* mark = Add(*board->mainSequence, Mark(3, 1, 4, 4));
    ASSERT_NE(mark, nullptr);
    board->selectedSequence = board->mainSequence;
    board->selectedEntryIndex = mark->position;
    board->selectedKind = KindMark;
    EXPECT_FALSE(board->EditElapsedTime());
    // Cancel.
    SelectMove(2);
    ElapsedAnswer cancel;
    cancel.typed[0] = L"3";
    cancel.ok = false;
    AnswerElapsedDialog(cancel);
    EXPECT_FALSE(board->EditElapsedTime());
    EXPECT_EQ(Entry(2).elapsed, 10);
    // A time beyond what a move can store is refused with a message, and the dialog stays.
    MessageRecorder::Clear();
    ElapsedAnswer tooLong;
    tooLong.typed[0] = L"547";
    tooLong.thenCancel = true;
    AnswerElapsedDialog(tooLong);
    EXPECT_FALSE(board->EditElapsedTime());
    EXPECT_EQ(Entry(2).elapsed, 10);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"経過時間修正");
}

// --- Pop-up menus ---

// The enabled state of each item of submenu of menu 150.
bool ItemEnabled(HMENU menu, UINT id) { return !(GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)); }

TEST_F(SidePanel, BoardMenuFollowsThePoint) {
    Record(2);
    board->ToggleSetupStone(10, 10, KindSetupBlack);
    board->SetupPosition(false);
    HMENU menus = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_POPUPS));
    HMENU sub = GetSubMenu(menus, 0);
    struct Case {
        const char* name;
        int x, y;
        bool comment, place, removeSetup, correct;
    } cases[] = {
        {"played stone", 1, 0, true, false, false, false},
        {"empty point", 15, 15, false, true, false, true},
        {"setup stone", 10, 10, true, false, true, false},
        {"off the board", -1, -1, false, false, false, false},
    };
    for (const Case& c : cases) {
        board->SetBoardMenuStates(sub, c.x, c.y);
        EXPECT_EQ(ItemEnabled(sub, 32793), c.comment) << c.name;
        EXPECT_EQ(ItemEnabled(sub, 32883), c.place) << c.name;
        EXPECT_EQ(ItemEnabled(sub, 32910), c.place) << c.name;
        EXPECT_EQ(ItemEnabled(sub, 32912), c.removeSetup) << c.name;
        EXPECT_EQ(ItemEnabled(sub, 32825), c.correct) << c.name;
        EXPECT_TRUE(ItemEnabled(sub, 32851)) << c.name;
    }
    board->gameProtected = 1;
    board->SetBoardMenuStates(sub, 15, 15);
    EXPECT_FALSE(ItemEnabled(sub, 32883));
    EXPECT_FALSE(ItemEnabled(sub, 32830));
    DestroyMenu(menus);
}

TEST_F(SidePanel, RecordMenuFollowsTheSelectedRow) {
    Record(3);
    KifuEntry* mark = Add(*board->mainSequence, Mark(3, 1, 4, 4));
    ASSERT_NE(mark, nullptr);
    HMENU menus = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(IDM_POPUPS));
    HMENU sub = GetSubMenu(menus, 1);
    Settings.showElapsedTimeInList = 1;
    // A move row: the elapsed time in a timed mode; no mark commands.
    SelectMove(2);
    board->SetRecordMenuStates(sub);
    EXPECT_TRUE(ItemEnabled(sub, 32965));
    EXPECT_FALSE(ItemEnabled(sub, 32854));
    EXPECT_FALSE(ItemEnabled(sub, 32857));
    EXPECT_FALSE(ItemEnabled(sub, 32834));  // on the main line
    EXPECT_TRUE(ItemEnabled(sub, 32793));
    board->functionMode = ModeViewing;
    board->SetRecordMenuStates(sub);
    EXPECT_FALSE(ItemEnabled(sub, 32965));
    board->functionMode = ModePlay;
    Settings.showElapsedTimeInList = 0;
    board->SetRecordMenuStates(sub);
    EXPECT_FALSE(ItemEnabled(sub, 32965));
    // A mark row.
    board->selectedEntryIndex = mark->position;
    board->selectedKind = KindMark;
    board->SetRecordMenuStates(sub);
    EXPECT_TRUE(ItemEnabled(sub, 32854));
    EXPECT_TRUE(ItemEnabled(sub, 32857));
    board->gameProtected = 1;
    board->SetRecordMenuStates(sub);
    EXPECT_FALSE(ItemEnabled(sub, 32854));
    DestroyMenu(menus);
}

// --- Layout ---

TEST_F(SidePanel, ResizingStretchesTheTreeAndKeepsTheCommentViewAtTheBottom) {
    auto rect = [&](int id) {
        RECT r = {};
        GetWindowRect(GetDlgItem(board->sidePanel, id), &r);
        MapWindowPoints(nullptr, board->sidePanel, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    SetWindowPos(board->sidePanel, nullptr, 0, 0, 300, 500, SWP_NOMOVE | SWP_NOZORDER);
    const RECT tree1 = rect(IDC_RECORD_TREE), view1 = rect(IDC_COMMENT_VIEW);
    SetWindowPos(board->sidePanel, nullptr, 0, 0, 340, 640, SWP_NOMOVE | SWP_NOZORDER);
    const RECT tree2 = rect(IDC_RECORD_TREE), view2 = rect(IDC_COMMENT_VIEW);
    EXPECT_EQ(tree2.bottom - tree1.bottom, 140);
    EXPECT_EQ(tree2.right - tree1.right, 40);
    EXPECT_EQ(view2.top - view1.top, 140);
    EXPECT_EQ(view2.bottom - view2.top, view1.bottom - view1.top);
}

// --- Panel windows ---

TEST_F(SidePanel, PanelWindowsKeepTheirOrderAndTheDesktop) {
    board->HideAllPanelWindows();
    HWND panels[5] = {};
    for (HWND& panel : panels)
        panel = CreateWindowW(L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, board->boardWindow, nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) board->ShowPanelWindow(panels[i]);
    // A listed window is left alone, not even shown again.
    ShowWindow(panels[1], SW_HIDE);
    board->ShowPanelWindow(panels[1]);
    EXPECT_FALSE(IsWindowVisible(panels[1]));
    board->HidePanelWindow(panels[0]);
    ASSERT_EQ(board->panelWindowCount, 2);
    EXPECT_EQ(board->panelWindows[0], panels[1]);
    EXPECT_EQ(board->panelWindows[1], panels[2]);
    EXPECT_FALSE(IsWindowVisible(panels[0]));
    // A fifth window is refused with the program-error message.
    MessageRecorder::Clear();
    board->ShowPanelWindow(panels[0]);
    board->ShowPanelWindow(panels[3]);
    board->ShowPanelWindow(panels[4]);
    EXPECT_EQ(board->panelWindowCount, 4);
    EXPECT_FALSE(IsWindowVisible(panels[4]));
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"プログラムエラー");
    board->HideAllPanelWindows();
    EXPECT_EQ(board->panelWindowCount, 0);
    EXPECT_FALSE(IsWindowVisible(panels[2]));
    // A panel of its own with a stored place off the desktop comes back onto it.
    HWND floating = CreateWindowW(L"STATIC", L"", WS_POPUP | WS_BORDER, -5000, -3000, 200, 100, host, nullptr,
                                  nullptr, nullptr);
    board->ShowPanelWindow(floating);
    RECT r = {};
    GetWindowRect(floating, &r);
    EXPECT_GE(r.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_GE(r.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_EQ(r.right - r.left, 200);
    board->HideAllPanelWindows();
    DestroyWindow(floating);
}

}  // namespace
