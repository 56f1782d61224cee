// Playing on a real board window under Wine, driven by mouse, key and command messages:
// stones by clicks, suicide and ko refused (also in a new branch and a reference sequence),
// branches and reference sequences at an earlier move, take-back, the protected game, stepping
// with the arrow keys and the wheel, setup stones, and the command table's common tail.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/common/app_globals.h"
#include "shell/app/single_instance.h"
#include "core/storage/settings_record.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "shell/panels/status_notices.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"

namespace {

const std::wstring SuicideText = L"禁じ手です。";
const std::wstring KoText = L"劫取りの禁じ手です。";
const std::wstring ProtectedText = L"開いている対局は保護されています。検討するには「検討ウインドウ」を開いて下さい。";

// A library that only counts the saves.
class CountingLibrary : public BoardLibrary {
public:
    int* saves;
    explicit CountingLibrary(int* counter) : saves(counter) {}
    bool SaveCurrentGame(CIgoBoard&, bool) override {
        ++*saves;
        return true;
    }
};

// A board whose add-sequence choice answers from a queue (cancel when it is empty).
class PlayBoard : public CIgoBoard {
public:
    using CIgoBoard::CIgoBoard;
    std::deque<int> choices;
    int asked = 0;
    AddSequenceChoice ChooseAddSequence() override {
        ++asked;
        AddSequenceChoice choice;
        if (!choices.empty()) {
            choice.kind = choices.front();
            choices.pop_front();
        }
        return choice;
    }
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CIgoBoard* board = BoardFromWindow(window);
    if (message == WM_SIZE && board && !LayoutBusy && wParam != SIZE_MINIMIZED) board->LayoutWindows(wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeHost() {
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BoardPlayHostTest";
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowW(L"BoardPlayHostTest", L"play", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1040, 780, nullptr,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

class Play : public testing::Test {
public:  // the edit table below reaches the fixture through plain lambdas
    void SetUp() override {
        Settings = SettingsRecord{};
        IdleSeconds = 0;
        ReminderCountdown = 0;
        ActivationTime = GetTickCount() - 10000;
        host = MakeHost();
        ASSERT_NE(host, nullptr);
        MainWindow = host;
        board = std::make_unique<PlayBoard>(host, true, std::make_unique<CountingLibrary>(&saves));
        board->statusBar = CreateStatusBar(host);
        CreateBoardWindows(board.get(), host);
        ASSERT_NE(board->boardWindow, nullptr);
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

    // A left click on the point (column, row) of the board window.
    void Click(int column, int row) {
        const POINT at = Pixel(column, row);
        SendMessageW(board->boardWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
    // Board-window pixel of the centre of point (column, row).
    POINT Pixel(int column, int row) const {
        RECT board_, picture;
        GetWindowRect(board->boardWindow, &board_);
        GetWindowRect(board->pictureWindow, &picture);
        const double scale = static_cast<double>(picture.right - picture.left) / board->backWidth;
        const POINT centre = board->PointCenter(column, row);
        return {static_cast<int>(centre.x * scale + 0.5) + picture.left - board_.left,
                static_cast<int>(centre.y * scale + 0.5) + picture.top - board_.top};
    }
    void Key(WPARAM key) { SendMessageW(board->boardWindow, WM_KEYDOWN, key, 0); }
    bool Command(UINT id) { return board->OnCommand(host, id); }
    std::wstring Status() const {
        wchar_t text[StatusTextChars] = {};
        SendMessageW(board->statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }
    uint8_t StoneAt(int x, int y) const { return board->pointGrid[GridIndex(x, y)].stone; }
    // The moves given as points (move 1 first) as the record, shown at move shown (-1: end).
    void Record(const std::vector<std::pair<int, int>>& points, int shown = -1) {
        board->ClearKifu();
        for (size_t i = 0; i < points.size(); ++i)
            Add(*board->mainSequence, Move(static_cast<int>(i) + 1, points[i].first, points[i].second));
        board->SetPathToSequence(board->mainSequence);
        board->shownMove = shown;
        board->SetupPosition(false);
        board->Render();
    }
    // A single-stone ko: white's stone at (3, 3) has just been taken by black's move 9 at (4, 3).
    static std::vector<std::pair<int, int>> KoShape() {
        return {{2, 3}, {4, 2}, {3, 2}, {5, 3}, {3, 4}, {4, 4}, {10, 10}, {3, 3}, {4, 3}};
    }

    HWND host = nullptr;
    int saves = 0;
    GameEntry game{};
    std::unique_ptr<PlayBoard> board;
};

TEST_F(Play, TwoClicksPlaceABlackThenAWhiteStone) {
    Click(3, 3);
    Click(15, 15);
    EXPECT_EQ(StoneAt(3, 3), StoneBlack);
    EXPECT_EQ(StoneAt(15, 15), StoneWhite);
    EXPECT_EQ(board->lastMoveOfLine, 2);
    ASSERT_EQ(board->mainSequence->entryCount, 2);
    EXPECT_EQ(board->mainSequence->At(1).kind, KindWhite);
    EXPECT_EQ(board->recordChangeCount, 2);
    // A click on a stone plays nothing.
    Click(3, 3);
    EXPECT_EQ(board->lastMoveOfLine, 2);
}

TEST_F(Play, SuicideIsRefusedWithItsStatusTextAndPlacesNothing) {
    Record({{10, 10}, {1, 0}, {10, 12}, {0, 1}});
    Click(0, 0);
    EXPECT_EQ(Status(), SuicideText);
    EXPECT_EQ(StoneAt(0, 0), StoneEmpty);
    EXPECT_EQ(board->lastMoveOfLine, 4);
    EXPECT_EQ(board->mainSequence->entryCount, 4);
    EXPECT_EQ(board->recordChangeCount, 0);
}

TEST_F(Play, AnImmediateKoRetakeIsRefusedButAllowedAfterAnExchange) {
    std::vector<std::pair<int, int>> moves = KoShape();
    moves.pop_back();
    Record(moves);
    Click(4, 3);  // black takes the white stone
    ASSERT_EQ(StoneAt(3, 3), StoneEmpty);
    Click(3, 3);
    EXPECT_EQ(Status(), KoText);
    EXPECT_EQ(StoneAt(3, 3), StoneEmpty);
    EXPECT_EQ(board->lastMoveOfLine, 9);
    Click(15, 15);
    Click(15, 3);
    Click(3, 3);  // after an exchange elsewhere white may take back
    EXPECT_EQ(board->lastMoveOfLine, 12);
    EXPECT_EQ(StoneAt(3, 3), StoneWhite);
    EXPECT_EQ(StoneAt(4, 3), StoneEmpty);
}

TEST_F(Play, AKoRetakeIsRefusedInANewBranchAndInAReferenceSequence) {
    std::vector<std::pair<int, int>> moves = KoShape();
    moves.push_back({15, 15});
    moves.push_back({15, 3});
    // A branch after move 9: white's move 10 would retake at once, although the line goes on.
    Record(moves, 9);
    board->choices = {SequenceBranch};
    Click(3, 3);
    EXPECT_EQ(Status(), KoText);
    EXPECT_EQ(board->pathDepth, 0);
    EXPECT_EQ(board->lastMoveOfLine, 11);
    // A reference sequence in place of move 10 plays white's move 10 on the position of move 9.
    Record(moves, 10);
    board->choices = {SequenceReference};
    Click(3, 3);
    EXPECT_EQ(Status(), KoText);
    EXPECT_EQ(board->pathDepth, 0);
    EXPECT_EQ(board->mainSequence->entryCount, 11);
}

TEST_F(Play, AReferenceSequenceIsTriedWithTheStoneItPlays) {
    // Black's move 7 at (0, 0) would be suicide; white's move 6 there in its place is not.
    const std::vector<std::pair<int, int>> moves = {{10, 10}, {1, 0}, {10, 12}, {0, 1}, {12, 12}, {15, 15}, {16, 16}};
    Record(moves, 6);
    board->choices = {SequenceBranch};
    Click(0, 0);
    EXPECT_EQ(board->asked, 1);
    EXPECT_EQ(Status(), SuicideText);
    EXPECT_EQ(board->pathDepth, 0);
    Record(moves, 6);
    board->choices = {SequenceReference};
    Click(0, 0);
    ASSERT_EQ(board->pathDepth, 1);
    EXPECT_EQ(board->GetPathSequence(1)->At(0).kind, KindWhite);
    EXPECT_EQ(StoneAt(0, 0), StoneWhite);
    EXPECT_EQ(StoneAt(15, 15), StoneEmpty);
}

TEST_F(Play, AClickAtAnEarlierMoveBuildsABranchOrAReferenceSequence) {
    struct Case {
        int kind;
        int firstMove;
        uint8_t stoneKind;
    };
    for (const Case& c : {Case{SequenceBranch, 11, KindBlack}, Case{SequenceReference, 10, KindWhite}}) {
        board->ClearKifu();
        AddMoves(*board->mainSequence, 1, 20);
        board->SetPathToSequence(board->mainSequence);
        board->shownMove = 10;
        board->SetupPosition(false);
        board->choices = {c.kind};
        Click(5, 5);
        EXPECT_EQ(board->asked, 1);
        board->asked = 0;
        ASSERT_EQ(board->pathDepth, 1) << c.kind;
        CKifuSequence* child = board->GetPathSequence(1);
        EXPECT_EQ(child->sequenceType, c.kind);
        EXPECT_EQ(child->firstMove, c.firstMove);
        ASSERT_EQ(child->entryCount, 1);
        EXPECT_EQ(child->At(0).moveNumber, c.firstMove);
        EXPECT_EQ(child->At(0).kind, c.stoneKind);
        EXPECT_EQ(board->lastMoveOfLine, c.firstMove);
        EXPECT_EQ(StoneAt(5, 5), c.stoneKind);
        EXPECT_EQ(board->mainSequence->LastNumber(), 20);
        EXPECT_NE(board->mainSequence->FindLinkBySlot(child->slotInParent), nullptr);
        // A reference sequence takes the place of move 10; a branch follows it.
        EXPECT_EQ(StoneAt(10, 0), c.kind == SequenceReference ? StoneEmpty : StoneWhite) << c.kind;
    }
    // Cancelling the question records nothing.
    board->ClearKifu();
    AddMoves(*board->mainSequence, 1, 20);
    board->SetPathToSequence(board->mainSequence);
    board->shownMove = 10;
    board->SetupPosition(false);
    Click(5, 5);
    EXPECT_EQ(board->pathDepth, 0);
    EXPECT_EQ(board->mainSequence->entryCount, 20);
    EXPECT_EQ(board->recordChangeCount, 0);
}

TEST_F(Play, AFullSequenceRefusesTheMoveAndChangesNothing) {
    Record({{3, 3}, {15, 15}});
    while (board->mainSequence->entryCount < MaxEntries) board->mainSequence->AppendRaw(Mark(2, MarkCommentOnly));
    Click(5, 5);  // appending
    EXPECT_EQ(board->lastMoveOfLine, 2);
    EXPECT_EQ(StoneAt(5, 5), StoneEmpty);
    board->shownMove = 1;  // a branch needs a link entry in the full sequence
    board->SetupPosition(false);
    board->choices = {SequenceBranch};
    Click(5, 5);
    EXPECT_EQ(board->pathDepth, 0);
    EXPECT_EQ(board->mainSequence->highestSlot, 0);
    EXPECT_EQ(board->lastMoveOfLine, 2);
    EXPECT_EQ(board->recordChangeCount, 0);
    EXPECT_EQ(StoneAt(5, 5), StoneEmpty);
}

TEST_F(Play, AClickOnAVariationHintShowsTheVariation) {
    Settings.branchMarksOnBoard = 1;
    board->ClearKifu();
    AddMoves(*board->mainSequence, 1, 3);
    CKifuSequence* branch = AddChild(*board->mainSequence, 2);
    Add(*branch, Move(3, 5, 5));
    board->mainSequence->FindByNumber(2)->linkFlags = SequenceBranch;  // move 2 has a branch after it
    board->SetPathToSequence(board->mainSequence);
    board->shownMove = -1;
    board->SetupPosition(false);
    board->Render();
    ASSERT_EQ(board->pointGrid[GridIndex(5, 5)].marker, MarkKindHintBranchBlack);
    Click(5, 5);
    EXPECT_EQ(board->pathDepth, 1);
    EXPECT_EQ(board->GetPathSequence(1), branch);
    EXPECT_EQ(StoneAt(5, 5), StoneBlack);
    EXPECT_EQ(StoneAt(3, 0), StoneEmpty);
    EXPECT_EQ(board->mainSequence->LastNumber(), 3);
    EXPECT_EQ(branch->entryCount, 1);  // the click played nothing
}

TEST_F(Play, TakeBackRemovesTheLastStoneAndAnEmptiedBranch) {
    Click(3, 3);
    Click(15, 15);
    EXPECT_TRUE(Command(32777));
    EXPECT_EQ(StoneAt(15, 15), StoneEmpty);
    EXPECT_EQ(StoneAt(3, 3), StoneBlack);
    EXPECT_EQ(board->lastMoveOfLine, 1);
    EXPECT_EQ(board->mainSequence->entryCount, 1);
    // The only move of a new branch takes the branch with it.
    Click(15, 15);
    Click(16, 16);
    board->shownMove = 2;
    board->SetupPosition(false);
    board->choices = {SequenceBranch};
    Click(4, 4);
    ASSERT_EQ(board->pathDepth, 1);
    EXPECT_TRUE(Command(32777));
    EXPECT_EQ(board->pathDepth, 0);
    EXPECT_EQ(board->mainSequence->entryCount, 3);
    EXPECT_EQ(board->mainSequence->FindLinkAfterMove(2), nullptr);
    EXPECT_EQ(StoneAt(4, 4), StoneEmpty);
}

TEST_F(Play, AProtectedGameRefusesEveryEdit) {
    Record({{3, 3}, {15, 15}});
    board->gameProtected = 1;
    const std::vector<std::pair<const char*, void (*)(Play&)>> edits = {
        {"click", [](Play& t) { t.Click(5, 5); }},
        {"take back", [](Play& t) { t.Command(32777); }},
        {"play from menu", [](Play& t) {
             t.board->contextPoint = {5, 5};
             t.Command(32883);
         }},
        {"out-of-order stone", [](Play& t) {
             t.board->contextPoint = {5, 5};
             t.Command(32910);
         }},
        {"setup stone", [](Play& t) { t.board->ToggleSetupStone(5, 5, KindSetupBlack); }},
        {"setup stone off", [](Play& t) { t.board->ToggleSetupStone(3, 3, KindSetupBlack); }},
        {"clear", [](Play& t) { t.board->InitializeGame(); }},
    };
    for (const auto& [name, edit] : edits) {
        SetStatusPart(board->statusBar, 0, nullptr);
        edit(*this);
        EXPECT_EQ(Status(), ProtectedText) << name;
        EXPECT_EQ(board->mainSequence->entryCount, 2) << name;
        EXPECT_EQ(board->recordChangeCount, 0) << name;
        EXPECT_EQ(StoneAt(5, 5), StoneEmpty) << name;
    }
}

TEST_F(Play, ArrowKeysAndTheWheelStepThroughTheRecord) {
    Record({{3, 3}, {15, 15}, {4, 4}});
    Key(VK_LEFT);
    EXPECT_EQ(board->shownMove, 2);
    EXPECT_EQ(StoneAt(4, 4), StoneEmpty);
    board->StepByWheel(120);  // away from the user: back
    EXPECT_EQ(board->shownMove, 1);
    EXPECT_EQ(StoneAt(15, 15), StoneEmpty);
    board->StepByWheel(120);  // move 1 is as far back as a step goes
    EXPECT_EQ(board->shownMove, 1);
    board->StepByWheel(-120);  // towards the user: forward
    EXPECT_EQ(board->shownMove, 2);
    Key(VK_RIGHT);
    EXPECT_EQ(board->shownMove, 3);
    EXPECT_EQ(StoneAt(4, 4), StoneBlack);
    Key(VK_RIGHT);
    EXPECT_EQ(board->shownMove, 3);
}

TEST_F(Play, TogglingASetupStoneRemovesOnlyThatStone) {
    board->ToggleSetupStone(5, 5, KindSetupBlack);
    board->ToggleSetupStone(6, 6, KindSetupWhite);
    ASSERT_EQ(board->mainSequence->entryCount, 2);
    EXPECT_EQ(StoneAt(6, 6), StoneWhite);
    board->ToggleSetupStone(5, 5, KindSetupBlack);
    ASSERT_EQ(board->mainSequence->entryCount, 1);
    EXPECT_EQ(board->mainSequence->At(0).x, 6);
    EXPECT_EQ(StoneAt(5, 5), StoneEmpty);
    EXPECT_EQ(StoneAt(6, 6), StoneWhite);
    EXPECT_EQ(board->recordChangeCount, 3);
}

TEST_F(Play, ACorrespondenceMoveIsSentAtOnceOrReminded) {
    struct Case {
        int16_t sendAtOnce, noWarning;
        bool posted;
        int reminder;
    };
    for (const Case& c : {Case{1, 0, true, 0}, Case{0, 0, false, 20}, Case{0, 1, false, 0}}) {
        Settings.sendMoveAtOnce = c.sendAtOnce;
        Settings.noUnsentWarning = c.noWarning;
        ReminderCountdown = 0;
        board->mailMovePending = 0;
        board->functionMode = ModeMail;
        game.gameType = 1;
        game.lastSentMove = 1;
        game.lastReceivedMove = 2;  // the opponent's move 2 came in by mail
        Record({{3, 3}, {15, 15}});
        Click(4, 4);
        MSG msg;
        bool posted = false;
        while (PeekMessageW(&msg, host, WM_COMMAND, WM_COMMAND, PM_REMOVE)) posted |= msg.wParam == 32807;
        EXPECT_EQ(posted, c.posted) << c.sendAtOnce << c.noWarning;
        EXPECT_EQ(ReminderCountdown, c.reminder) << c.sendAtOnce << c.noWarning;
        EXPECT_EQ(board->mailMovePending, 1);
    }
    // Taking back the unsent move asks nothing and ends the reminder; a received move asks.
    ReminderCountdown = 20;
    Command(32777);
    EXPECT_EQ(board->mailMovePending, 0);
    EXPECT_EQ(ReminderCountdown, 0);
    EXPECT_TRUE(MessageRecorder::messages.empty());
    MessageRecorder::answers = {IDNO};
    Command(32777);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, L"メールで送受信した手を待ったしようとしています。続けますか？");
    EXPECT_EQ(board->lastMoveOfLine, 2);
}

TEST_F(Play, CommandsEndWithTheCommonTailUnlessTheyAreUnhandled) {
    IdleSeconds = 7;
    EXPECT_FALSE(Command(32775));  // a table id without a handler
    EXPECT_FALSE(Command(40000));
    EXPECT_EQ(IdleSeconds, 7);
    EXPECT_TRUE(Command(32843));  // the recount keeps the idle count
    EXPECT_EQ(IdleSeconds, 7);
    board->contextMenuSource = 1;
    EXPECT_TRUE(Command(32851));
    EXPECT_EQ(IdleSeconds, 0);
    EXPECT_EQ(board->contextMenuSource, 0);
    // Ctrl+S saves the open game.
    EXPECT_TRUE(Command(32826));
    EXPECT_EQ(saves, 1);
    // "パス" appends a pass; the stepping commands reach the board.
    Record({{3, 3}, {15, 15}});
    EXPECT_TRUE(Command(32875));
    EXPECT_EQ(board->lastMoveOfLine, 3);
    EXPECT_EQ(board->mainSequence->At(2).kind, KindPass);
    EXPECT_TRUE(Command(32783));
    EXPECT_EQ(board->shownMove, 2);
    EXPECT_TRUE(Command(32785));
    EXPECT_EQ(board->shownMove, 1);
}

}  // namespace

TEST_F(Play, TheCursorShowsTheColourToPlayWhereAMoveCanGo) {
    auto cursorAt = [&](int column, int row) {
        const POINT at = Pixel(column, row);
        return board->CursorAtPoint(at.x, at.y);
    };
    // The board is shown at more than 40 % of its picture: the large cursors.
    HCURSOR largeBlack = LoadCursorW(ProgramInstance, MAKEINTRESOURCEW(207));
    HCURSOR largeWhite = LoadCursorW(ProgramInstance, MAKEINTRESOURCEW(208));
    ASSERT_NE(largeBlack, nullptr);
    EXPECT_EQ(cursorAt(3, 3), largeBlack);
    Click(3, 3);
    EXPECT_EQ(cursorAt(4, 4), largeWhite);
    EXPECT_EQ(cursorAt(3, 3), nullptr);  // over a stone
    Record({{3, 3}, {4, 4}, {5, 5}}, 1);
    EXPECT_EQ(cursorAt(10, 10), nullptr);  // a move inside the line is shown
    board->gameEntry = nullptr;
    Record({{3, 3}});
    EXPECT_EQ(cursorAt(10, 10), nullptr);  // no game
}

TEST_F(Play, TheBoardMenuOffersWhatMakesSenseAtThePoint) {
    Record({{3, 3}, {4, 4}, {5, 5}}, 2);
    HMENU menus = LoadMenuW(ResourceInstance, MAKEINTRESOURCEW(150));
    HMENU menu = GetSubMenu(menus, 0);
    ASSERT_NE(menu, nullptr);
    auto enabled = [&](UINT id) { return !(GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)); };
    board->SetBoardMenuStates(menu, 10, 10);  // an empty point while move 2 of 3 is shown
    EXPECT_TRUE(enabled(32816));
    EXPECT_FALSE(enabled(32817));
    EXPECT_TRUE(enabled(32883));
    EXPECT_FALSE(enabled(32793));
    EXPECT_FALSE(enabled(32912));
    board->SetBoardMenuStates(menu, 3, 3);  // black's stone
    EXPECT_TRUE(enabled(32793));
    EXPECT_FALSE(enabled(32816));
    EXPECT_FALSE(enabled(32825));
    EXPECT_TRUE(enabled(32830));
    board->SetBoardMenuStates(menu, -1, -1);  // beside the grid
    EXPECT_FALSE(enabled(32830));
    board->gameProtected = 1;
    board->SetBoardMenuStates(menu, 10, 10);
    for (UINT id : {32793u, 32816u, 32817u, 32877u, 32883u, 32910u, 32911u, 32912u, 32825u, 32830u})
        EXPECT_FALSE(enabled(id)) << id;
    DestroyMenu(menus);

    // A right click opens the menu at the point (Escape closes it) and remembers the point.
    board->gameProtected = 0;
    const POINT at = Pixel(10, 10);
    PostMessageW(host, WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageW(board->boardWindow, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(board->contextMenuSource, 1);
    EXPECT_EQ(board->contextPoint.x, 10);
    EXPECT_EQ(board->contextPoint.y, 10);
    EXPECT_EQ(board->popupMenuOpen, 0);
}

TEST_F(Play, AHandedOverFileIsTakenOutOfTheSharedBlock) {
    SetInstanceObjectSuffix(L"-play-test-" + std::to_wstring(GetCurrentProcessId()));
    IpcBlock block;
    ASSERT_TRUE(OpenIpcBlock(block, 0, host, CommandOpenHandedOver, 0));
    IpcBlock* saved = InstanceBlock;
    InstanceBlock = &block;
    IpcBlock second;
    ASSERT_TRUE(OpenIpcBlock(second, 0, nullptr, CommandOpenHandedOver, 0));
    ASSERT_TRUE(ForwardFileToRunningInstance(second, L"C:\\records\\one.sgf", 100));
    EXPECT_TRUE(Command(CommandOpenHandedOver));
    EXPECT_EQ(TakeHandoverPath(&block), L"");  // taken by the command, so the next start can hand over
    EXPECT_TRUE(ForwardFileToRunningInstance(second, L"C:\\records\\two.sgf", 100));
    EXPECT_EQ(TakeHandoverPath(&block), L"C:\\records\\two.sgf");
    InstanceBlock = saved;
    CloseIpcBlock(second, nullptr);
    CloseIpcBlock(block, host);
    SetInstanceObjectSuffix(L"");
}
