// The real main board (the one wWinMain installs) inside the real main window, driven by the
// commands and messages a user's menus, keys and clicks send: the shell's window-size dialog,
// the unsent-move question on closing (also in English), position correction, saving as SGF,
// clearing a record shown deep in its branches, the hooks the shell calls, and the routing of
// every command id to its handler.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "core/common/app_globals.h"
#include "core/common/language_library.h"
#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "library/main_board.h"
#include "resources/resource.h"
#include "shell/app/app_dialogs.h"
#include "shell/app/app_state.h"
#include "shell/app/main_board_hooks.h"
#include "shell/app/main_window.h"
#include "shell/board/command_dispatcher.h"
#include "shell/board/go_story.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"
#include "support/temp_folder.h"

namespace {

// True as soon as one character lies in the blocks for CJK punctuation and kana, common
// ideographs, or half- and full-width forms. Plain English text has no characters there.
bool HasJapanese(const std::wstring& text) {
    for (wchar_t c : text)
        if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
    return false;
}

// SGF letters count from a = 0 at the top left, column first. The moves are Black (15,3), White
// (3,15), Black (15,16) and White (3,3), and the tests below rely on these points.
const char* Sgf = "(;GM[1]FF[4]SZ[19]PB[Kuro]PW[Shiro];B[pd];W[dp];B[pq];W[dd])";

// The real main window with the main board.
class MainWindowBoard : public RealMainWindow {
protected:
    // A failed ASSERT in the base class only returns from its own SetUp, so the failure has to be
    // checked here before board is used.
    void SetUp() override {
        RealMainWindow::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(board, MainBoard);
    }
    // Shows the record of sgf as a record named on the command line would be.
    void Open(const char* sgf) {
        // A failed ASSERT in this helper ends only the helper, not the test that called it.
        BoardHooks().OpenStartFile(data.write(L"game.sgf", sgf).c_str());
        ASSERT_NE(board->gameEntry, nullptr);
    }
    // SendMessageW returns after the handler has finished, so a test can check the result on the
    // next line. It also means that a command with a modal dialog does not return until that
    // dialog is closed.
    void Command(WPARAM id) { SendMessageW(window, WM_COMMAND, id, 0); }
    uint8_t StoneAt(int x, int y) const { return board->pointGrid[GridIndex(x, y)].stone; }
};

TEST_F(MainWindowBoard, CtrlShiftF5OpensTheWindowSizeDialog) {
    bool shown = false;
    // The answer must be set up before the command is sent, because the command blocks while the
    // dialog is open. The flag shows that the dialog really appeared; without it the test would
    // also pass if no dialog opened.
    OnDialog(L"Window Size", [&](HWND dialog) {
        shown = true;
        SendDlgItemMessageW(dialog, IDCANCEL, BM_CLICK, 0, 0);
    });
    Command(IDM_WINDOW_SIZE);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(MainWindowBoard, ClosingWithAnUnsentMoveAsksAndNoKeepsTheProgram) {
    Open(Sgf);
    // Set by hand, so the question can be tested without preparing a real mail game.
    board->mailMovePending = 1;
    // The answers are used up by the message boxes that follow, so they must be in place before
    // the message that triggers the question.
    MessageRecorder::answers = {IDNO};
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"メール碁");
    EXPECT_EQ(MessageRecorder::messages[0].text, LoadStringObject(11205));
    // Answering No must leave the pending state alone, or the next attempt to close would no
    // longer ask.
    EXPECT_EQ(board->mailMovePending, 1);

    MessageRecorder::answers = {IDYES};
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // The recorder still holds the first question, so 2 means that the second attempt asked
    // exactly once more.
    EXPECT_EQ(MessageRecorder::messages.size(), 2u);
}

TEST_F(MainWindowBoard, TheEnglishInterfaceAsksItsQuestionsInEnglish) {
    // The path is relative to the program's folder, so the test needs the English library to be
    // built in the neighbouring bin folder.
    HMODULE english = LoadLibraryW((GetProgramFolder() + L"..\\bin\\BanreiEnglish.dll").c_str());
    ASSERT_NE(english, nullptr);
    // Strings and dialogs loaded from here on come from the English library. The window itself was
    // already created by SetUp.
    ResourceInstance = english;
    Open(Sgf);
    board->mailMovePending = 1;
    SendMessageW(window, WM_CLOSE, 0, 0);  // answered No: the window stays
    Command(32776);                         // "clear": No
    Command(32867);                         // "revert": no question while the game cannot be read again
    // Must come before FreeLibrary, or the global would still refer to a module that is no longer
    // loaded, and later tests would load their strings through it.
    ResourceInstance = ProgramInstance;
    FreeLibrary(english);
    // Three commands but two messages, because reverting asks nothing here.
    ASSERT_EQ(MessageRecorder::messages.size(), 2u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"Mail Go");
    EXPECT_EQ(MessageRecorder::messages[1].caption, L"Clear Game Record");
    for (const RecordedMessage& m : MessageRecorder::messages) {
        EXPECT_FALSE(HasJapanese(m.caption));
        EXPECT_FALSE(HasJapanese(m.text));
    }
    // Both questions were answered No, so the four moves of the record must still be there.
    EXPECT_EQ(board->lastMoveOfLine, 4);
}

TEST_F(MainWindowBoard, PositionCorrectionMovesTheMarkedMoveToThePointOfTheMenu) {
    Open(Sgf);
    Command(32786);  // the last move, which is then the marked move
    ASSERT_EQ(board->markedMove, 4);
    // The count before the corrections. The checks compare with it, since the steps above may
    // already have changed it.
    const int changes = board->recordChangeCount;
    struct Case {
        POINT point;
        bool moves;
    };
    // The refused points come first, so (10,10) must stay empty for two rounds and gets the white
    // stone in the third. In the other order the refusals could not be seen there.
    const Case cases[] = {
        {{15, 16}, false},  // a black stone
        {{3, 15}, false},   // a white stone
        {{10, 10}, true},   // an empty point
    };
    for (const Case& c : cases) {
        board->contextPoint = c.point;
        Command(32825);
        EXPECT_EQ(StoneAt(10, 10), c.moves ? StoneWhite : StoneEmpty) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(StoneAt(3, 3), StoneEmpty);
    // Three commands add one change, so a refused correction does not mark the record as changed.
    EXPECT_EQ(board->recordChangeCount, changes + 1);
    // The marker points into the grid itself, so it has to follow the stone to its new cell;
    // otherwise it would mark the empty point (3,3).
    EXPECT_EQ(board->lastMoveMarkerCell, &board->pointGrid[GridIndex(10, 10)]);

    // During a replay the command only stops it.
    board->contextPoint = {12, 12};
    // (12,12) is empty, so the correction would succeed if the replay were not running. The
    // unchanged count below shows that it was skipped and not refused because of the point.
    board->StartAnimation(15, 0, 0);
    ASSERT_TRUE(board->replayRunning);
    Command(32825);
    EXPECT_FALSE(board->replayRunning);
    EXPECT_EQ(board->recordChangeCount, changes + 1);
}

TEST_F(MainWindowBoard, SaveAsSgfWritesTheRecordAndTheFileReadsBack) {
    Open(Sgf);
    Command(32786);
    board->contextPoint = {10, 10};
    Command(32825);  // the saved record carries the corrected move
    const std::wstring saved = data.file(L"saved.sgf");
    // The save dialog is modal and holds this thread inside Command, so a second thread has to
    // answer it and must be started first. It gets this thread's id to work with.
    std::thread user(AnswerSaveDialog, GetCurrentThreadId(), saved, nullptr);
    Command(32791);
    // The thread has to be joined before its object is destroyed, since a std::thread that is
    // still joinable ends the program.
    user.join();
    EXPECT_EQ(board->lastFilePath, saved);
    const std::string text = ReadFileBytes(saved);
    ASSERT_FALSE(text.empty());
    // Column 10 and row 10 are both the letter k, so the corrected move must be written as W[kk]
    // in place of the original W[dd].
    EXPECT_NE(text.find("W[kk]"), std::string::npos) << text;

    MessageRecorder::answers = {IDYES};
    // Clearing first makes sure that the moves checked afterwards come from the file and not from
    // the record still on the board.
    Command(32776);
    ASSERT_EQ(board->lastMoveOfLine, 0);
    BoardHooks().OpenStartFile(saved.c_str());
    EXPECT_EQ(board->lastMoveOfLine, 4);
    EXPECT_EQ(StoneAt(15, 3), StoneBlack);
    EXPECT_EQ(StoneAt(10, 10), StoneWhite);
    EXPECT_EQ(StoneAt(3, 3), StoneEmpty);
}

TEST_F(MainWindowBoard, ClearingARecordShownTwoBranchesDeepKeepsItsSetupStones) {
    // The main line is pd, dp, pq. A second variation starts with dq after the first move and
    // splits again, which gives a branch inside a branch. AB and AW place stones that are not
    // moves.
    Open("(;GM[1]FF[4]SZ[19]AB[aa]AW[ba];B[pd](;W[dp];B[pq])(;W[dq](;B[qq];W[cc])(;B[cd];W[ce])))");
    CKifuSequence* branch = board->mainSequence->ChildInSlot(1);
    ASSERT_NE(branch, nullptr);
    CKifuSequence* inner = branch->ChildInSlot(1);
    ASSERT_NE(inner, nullptr);
    ASSERT_TRUE(board->SetPathToSequence(inner));
    // Confirms the starting point: the path leads through two branches, so clearing has to come
    // back from both levels and not just one.
    ASSERT_EQ(board->pathDepth, 2);
    board->shownMove = -1;
    board->SetupPosition(true);
    MessageRecorder::answers = {IDYES};
    Command(32776);
    // The path named sequences that clearing removes, so it has to return to the main sequence as
    // well.
    EXPECT_EQ(board->pathDepth, 0);
    EXPECT_EQ(board->lastMoveOfLine, 0);
    EXPECT_EQ(board->mainSequence->highestSlot, 0);
    // The setup stones aa and ba are (0,0) and (1,0) and survive the clearing, while the first
    // move at (15,3) is gone.
    EXPECT_EQ(StoneAt(0, 0), StoneBlack);
    EXPECT_EQ(StoneAt(1, 0), StoneWhite);
    EXPECT_EQ(StoneAt(15, 3), StoneEmpty);
}

TEST_F(MainWindowBoard, TheShellsHooksReachTheBoard) {
    // Activation passes the clipboard's state on.
    board->clipboardHasText = 0;
    BoardHooks().Activated(true);
    EXPECT_EQ(board->clipboardHasText, 1);
    // The About dialog is the board's active dialog while it is open.
    HWND active = nullptr;
    // The handle is read while the dialog is open, because the board resets it on closing. It can
    // only be checked after the command has returned.
    OnDialog(L"バージョン情報 Banrei", [&](HWND dialog) {
        active = board->activeDialog;
        SendDlgItemMessageW(dialog, IDOK, BM_CLICK, 0, 0);
    });
    Command(IDM_ABOUT);
    EXPECT_NE(active, nullptr);
    EXPECT_EQ(board->activeDialog, nullptr);
    // A board without a group is stored as the hidden group and read back as none.
    board->currentGroup = -1;
    board->functionMode = ModePlay;
    board->StoreStateInSettings();
    // The mode is in the upper 16 bits and the group in the lower 16. Adding -1 directly would
    // borrow from the upper half and change the mode, so the hidden group 106 stands for no group.
    EXPECT_EQ(Settings.lastModeAndGroup, ModePlay * 65536 + 106);
    // A different value first, so that the -1 found afterwards must have been set by
    // LoadDisplayState and not left over.
    board->currentGroup = 3;
    board->LoadDisplayState();
    EXPECT_EQ(board->currentGroup, -1);
    EXPECT_EQ(board->functionMode, ModePlay);
}

TEST_F(MainWindowBoard, ATooSmallWindowIsNeverStoredAsTheWindowsPlace) {
    RECT before;
    GetWindowRect(window, &before);
    // The settings hold a width and a height where a RECT has right and bottom, hence the
    // subtractions.
    Settings.mainWindowRect = {before.left, before.top, before.right - before.left, before.bottom - before.top};
    // The size messages are handled before SetWindowPos returns, so the settings can be compared
    // at once. The 400 by 300 window must leave the stored size as it was.
    SetWindowPos(window, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Settings.mainWindowRect.width, before.right - before.left);
    EXPECT_EQ(Settings.mainWindowRect.height, before.bottom - before.top);
    // The counterpart to the small size: a large enough window is stored, so the check above does
    // not pass merely because storing never happens.
    SetWindowPos(window, nullptr, 0, 0, 1100, 800, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Settings.mainWindowRect.width, 1100);
    EXPECT_EQ(Settings.mainWindowRect.height, 800);
}

TEST_F(MainWindowBoard, ARecordOfAnotherSizeRedrawsTheWholeWindow) {
    Open(Sgf);
    UpdateWindow(window);
    // Empties the update region, so whatever is found in it later was caused by the new record.
    // The board window has a region of its own and needs the same on the next line.
    ValidateRect(window, nullptr);
    ValidateRect(board->boardWindow, nullptr);
    BoardHooks().OpenStartFile(data.write(L"small.sgf", "(;GM[1]FF[4]SZ[13];B[gg])").c_str());
    // The highest index on a board of 13 lines, counted from 0.
    EXPECT_EQ(board->maxIndex, 12);
    EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
    // The coordinate strips above the picture are painted again too.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // GetUpdateRgn fills a region that already exists, which is why an empty one is created first.
    // The caller owns it and deletes it at the end.
    GetUpdateRgn(board->boardWindow, region, FALSE);
    // Two pixels in from the strip's top left corner, so the tested point lies inside it and not
    // on its edge.
    EXPECT_TRUE(PtInRegion(region, board->columnLabelRect[0] + 2, board->columnLabelRect[1] + 2));
    DeleteObject(region);
}

TEST_F(MainWindowBoard, AShownPassKeepsTheMoveBeforeItMarkedAndGivesTheTurn) {
    Open("(;GM[1]FF[4]SZ[19];B[pd];W[dp];B[tt];W[dd])");
    // Move 3 is B[tt], which means a pass on a 19-line board. It has no stone to mark, so the
    // entry for move 2 stays the last move, and White's move 4 at (3,3) is not shown yet.
    board->shownMove = 3;
    board->SetupPosition(false);
    ASSERT_NE(board->lastMoveEntry, nullptr);
    EXPECT_EQ(board->lastMoveEntry->moveNumber, 2);
    EXPECT_EQ(StoneAt(3, 3), StoneEmpty);
}

TEST_F(MainWindowBoard, AnyClickOnThePictureStopsAReplay) {
    Open(Sgf);
    board->StartAnimation(15, 0, 0);
    ASSERT_TRUE(board->replayRunning);
    // Between two lines, a third of a spacing from the first point: on no point.
    const RECT picture = [&] {
        // The rectangle comes back in screen coordinates. It is mapped to the board window as two
        // points, because that window receives the click and expects its own client coordinates.
        RECT r;
        GetWindowRect(board->pictureWindow, &r);
        MapWindowPoints(nullptr, board->boardWindow, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }();
    // Origin and spacing are measured in the back image, which may be shown at another size, so
    // the shown width divided by the image's width converts them.
    const float scale = static_cast<float>(picture.right - picture.left) / static_cast<float>(board->backWidth);
    // Half a spacing in both directions is the middle of the square between four points, as far
    // from each of them as possible.
    const int x = picture.left + static_cast<int>((board->originX + board->spacingX * 0.5f) * scale);
    const int y = picture.top + static_cast<int>((board->originY + board->spacingY * 0.5f) * scale);
    POINT point;
    // Checks the test's own premise. If the click did hit a point, a stopped replay would not show
    // that a click beside the points is enough.
    ASSERT_FALSE(board->PointFromMouse(x, y, &point));
    // GetTickCount counts milliseconds, so the window counts as activated a full second before the
    // click.
    ActivationTime = GetTickCount() - 1000;
    SendMessageW(board->boardWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_FALSE(board->replayRunning);
}

TEST_F(MainWindowBoard, SaveDropsTheScratchGameUnlessTheSettingsKeepIt) {
    Open(Sgf);
    ASSERT_EQ(board->currentGameId, 0);
    board->gameEntry->name = L"scratch";
    board->recordChangeCount = 3;
    // The setting that keeps the game is tried first, because after the other one there would be
    // no name left to lose.
    Settings.keepScratchGame = 1;
    Command(32826);
    EXPECT_EQ(board->gameEntry->name, L"scratch");
    Settings.keepScratchGame = 0;
    Command(32826);
    // The scratch game's entry remains and is only emptied. The change count goes back to 0, so
    // the dropped moves no longer count as unsaved.
    EXPECT_EQ(board->gameEntry->name, L"");
    EXPECT_EQ(board->recordChangeCount, 0);
}

TEST_F(MainWindowBoard, TheStatusNoteIsTheSecondPartOfTheStatusBar) {
    // Reads the text back from the status bar control itself, so the checks cover what is shown
    // and not just what the board remembers.
    auto part = [&](int index) {
        wchar_t text[128] = {};
        SendMessageW(board->statusBar, SB_GETTEXTW, index, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    board->SetStatusText(L"left");
    board->SetStatusNote(L"Move %d", 12);
    EXPECT_EQ(part(0), L"left");
    EXPECT_EQ(part(1), L"Move 12");
    // Null clears the note, so the second part ends up empty.
    board->SetStatusNote(nullptr);
    EXPECT_EQ(part(1), L"");
}

TEST_F(MainWindowBoard, GoBookModeSwitchesTheModeTheMenuAndTheStoredState) {
    Open(Sgf);
    // Pretends that there are unsaved changes, so that the 0 below shows that entering the mode
    // resets the count.
    board->recordChangeCount = 2;
    Command(32890);
    EXPECT_EQ(board->functionMode, ModeBook);
    EXPECT_EQ(board->bookPlay, 1);
    EXPECT_EQ(board->recordChangeCount, 0);
    // The shift drops the group in the lower 16 bits and leaves the mode, which must be stored as
    // soon as the mode changes.
    EXPECT_EQ(Settings.lastModeAndGroup >> 16, ModeBook);
    wchar_t label[64] = {};
    GetDlgItemTextW(board->subButtonBox, 1036, label, 64);
    EXPECT_STREQ(label, L"碁ブックモード");
    wchar_t item[64] = {};
    // GetMenuStringW returns the length of the text, or 0 when the id is not in the menu.
    // MF_BYCOMMAND searches the submenus too, so the item may be at any depth.
    EXPECT_GT(GetMenuStringW(GetMenu(window), 32982, item, 64, MF_BYCOMMAND), 0) << "the Go-book menu";
}

// Every id of the board's command table with the handler that takes it; 717 belongs to the
// main window, which opens its window-size dialog itself.
TEST(CommandRouting, EveryIdReachesTheHandlerOfItsCommand) {
    // Several ids may share one handler, as with the help pages. The routing is checked by handler
    // name, so no window is needed and no command is run.
    const std::map<UINT, std::string> expected = {
        {1070, "ChooseCountMode"}, {1071, "ChooseCountMode"}, {1072, "ChooseCountMode"},
        {1073, "RightButtonOtherColour"}, {1079, "AlternateColours"}, {1148, "EndFreeHandicap"},
        {1161, "GameComboChanged"}, {1162, "PanelHelp"}, {1173, "PanelHelp"},
        {32769, "PassToStory"}, {1003, "PassToStory"}, {1004, "PassToStory"}, {1005, "PassToStory"},
        {1006, "PassToStory"}, {32891, "PassToStory"}, {32919, "PassToStory"}, {32926, "PassToStory"},
        {32929, "PassToStory"}, {32933, "PassToStory"}, {32974, "PassToStory"}, {32978, "PassToStory"},
        {32979, "PassToStory"}, {32982, "PassToStory"},
        // Window and file commands.
        {32770, "BringToFront"}, {32771, "OpenRequestedFile"}, {32773, "OpenHandedOverFile"},
        {32772, "OpenKifuFile"}, {32887, "OpenKifuFile"}, {32966, "ShowDropReceiveDialog"},
        {32878, "OpenCopiedKifu"}, {32826, "SaveCurrentState"}, {32791, "SaveAsSgf"}, {32867, "RevertRecord"},
        {32821, "OpenBoardDataFolder"}, {32838, "PrintRecord"}, {32942, "LoadDemoRecords"},
        // Function modes and windows.
        {32900, "SwitchFunctionMode"}, {32901, "SwitchFunctionMode"}, {32902, "SwitchFunctionMode"},
        {32890, "EnterBookMode"}, {32899, "EnterSearch"}, {32818, "ToggleFinishedGroupView"},
        {32913, "ToggleFinishedGroupView"}, {32819, "MoveGameToFinishedGroup"}, {32823, "ToggleReviewWindow"},
        {32810, "OpenOrCloseReview"},
        // Record editing.
        {32797, "NewGame"}, {32903, "EditGameInfo"}, {32776, "ClearRecord"}, {32777, "TakeBack"}, {32875, "Pass"},
        {32793, "EditComment"}, {32830, "SetMarkAtClick"}, {32854, "EditSelectedMark"},
        {32857, "DeleteSelectedEntry"}, {32816, "CreateBranchAtClick"}, {32817, "CreateBranchAtClick"},
        {32877, "CreateBranchAtClick"}, {32832, "CopyStonesToNewBranch"}, {32834, "DeleteBranch"},
        {32837, "ApplyReviewAsBranch"}, {32964, "OpenKifuFixDialog"}, {32965, "EditElapsedTime"},
        {32883, "PlayAtContextPoint"}, {32825, "CorrectPosition"}, {32910, "PlaceOutOfSequenceStone"},
        {32911, "PlaceOutOfSequenceStone"}, {32912, "RemoveOutOfSequenceStone"}, {32851, "Cancel"},
        // Stepping and display.
        {32785, "GoToFirst"}, {32862, "GoToFirst"}, {32786, "GoToLast"}, {32787, "GoToLast"},
        {32783, "StepBack"}, {32864, "StepBack"}, {32784, "StepForward"}, {32882, "StepIntoBranch"},
        {32788, "ToggleNumbers"}, {32790, "ToggleNumbers"}, {32789, "StartAnimation"}, {32871, "StopAnimation"},
        // Territory counting.
        {32842, "ToggleCountMode"}, {32843, "Recount"}, {32844, "StoreCountResult"},
        {32845, "ToggleCountDetection"},
        // Correspondence.
        {32805, "ReceiveMail"}, {32807, "SendMove"}, {32846, "SendReviewSequence"}, {32808, "SendSgfByClipboard"},
        {32809, "WriteCloudSgf"}, {32968, "OpenCloudNextMoveFile"}, {32969, "RemindUnsentMove"},
        // Lists and settings.
        {32803, "ShowGameList"}, {32963, "ShowRecordSelectDialog"}, {32828, "ShowGroupList"},
        {32801, "ShowMemberList"}, {32907, "ShowResultLog"}, {32835, "RunSettings"}, {32914, "RunSettings"},
        {32909, "ToggleSgfAssociation"}, {32928, "ShowAnswerPanel"},
        // Help and debug.
        {32947, "HelpForSituation"}, {32959, "ShowHelp"}, {32958, "ShowHelp"}, {32950, "ShowHelp"},
        {32951, "ShowHelp"}, {32952, "ShowHelp"}, {32953, "ShowHelp"}, {32954, "ShowHelp"}, {32956, "ShowHelp"},
        {32955, "ShowHelp"}, {32960, "ShowHelp"}, {32961, "ShowHelp"}, {32962, "ShowHelp"}, {32957, "ShowHelp"},
        {32813, "ToggleDebug"}, {32905, "ToggleEnableAll"},
    };
    for (const auto& [id, name] : expected) {
        // An id without a handler gives null, and a std::string must not be built from null, so a
        // readable text takes its place in the failure message.
        const char* routed = CommandHandlerName(id);
        EXPECT_EQ(std::string(routed ? routed : "(none)"), name) << "id " << id;
    }
    // Nothing else is handled: the table's other ids, the shell's 717 and the shell's own ids.
    for (UINT id = FirstTableCommand; id <= LastTableCommand; ++id) {
        // Listed ids were checked above. The rest of the range must give null, so adding a command
        // to the table without adding it to the map makes this test fail.
        if (expected.count(id)) continue;
        EXPECT_EQ(CommandHandlerName(id), nullptr) << "id " << id;
    }
    for (UINT id : {IDM_WINDOW_SIZE, IDM_ABOUT, IDM_EXIT}) EXPECT_EQ(CommandHandlerName(id), nullptr) << "id " << id;
}

}  // namespace
