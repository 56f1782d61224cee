// The handlers of the board's commands, one per feature, and the tables that route the ids to
// them. Handlers whose feature is not built yet have empty bodies: the id is still handled, so
// the caller does not act on it a second time.
#include <array>
#include <utility>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/storage/data_folder.h"
#include "core/storage/settings_record.h"
#include "shell/app/single_instance.h"
#include "shell/buttons/button_box.h"
#include "shell/board/command_dispatcher.h"
#include "shell/board/comment_search_hooks.h"
#include "shell/board/igo_board.h"
#include "shell/board/review_link.h"
#include "shell/dialogs/sgf_association.h"
#include "shell/files/open_kifu_dialog.h"
#include "shell/files/record_import_hook.h"
#include "shell/files/sgf_save.h"
#include "shell/help/help_context.h"
#include "shell/panels/count_panel.h"

// Both switches stand outside the unnamed namespace, so other source files can link to them.
// ToggleDebug and ToggleEnableAll flip them with !, which leaves exactly 0 or 1.
uint8_t DebugSwitch = 0;
uint8_t EnableAllCommands = 0;

namespace {

using enum CommandResult;

constexpr int StringRevertCaption = 11206, StringRevertQuestion = 11207;
constexpr int StringClearCaption = 11208, StringClearQuestion = 11209;
constexpr int StringPasteCaption = 11613, StringPasteFailed = 11614;
constexpr int StringSendMoveCaption = 17028, StringSendReviewQuestion = 14042;
constexpr int ModeLabelId = 1036;  // the sub button box's label of the function mode

// A yes/no question whose caption and text are strings of the string table.
bool AskQuestion(int caption, int text) {
    // The loaded text is an argument of "%s" and not the format itself, so a percent sign in it is
    // shown as it stands. The temporary strings live until the end of the statement, which keeps
    // the c_str() pointers valid during the question.
    return AskYesNo(LoadStringObject(caption).c_str(), L"%s", LoadStringObject(text).c_str());
}
// Gives the handlers the one signature that CommandHandler needs, so that they can stand in the
// tables below. The parameters are marked unused because many handlers read only the board. A
// handler shared by several ids tells them apart by LOWORD(wParam).
#define HANDLER(name) CommandResult name([[maybe_unused]] CIgoBoard& board, [[maybe_unused]] HWND window, \
                                         [[maybe_unused]] WPARAM wParam)

// --- Ids passed on unchanged ---

HANDLER(PassToStory) {
    board.OnStoryCommand(window, wParam);
    return Done;
}

// --- Count and side panels ---

HANDLER(ChooseCountMode) {
    const UINT id = LOWORD(wParam);
    // 1070 gives 3, 1071 gives 4 and the remaining row, 1072, gives 2. OnCountClick reads these
    // values: with the left button 3 places black filler stones and 4 white ones, while 2 toggles
    // a false eye.
    board.countMode = id == 1070 ? 3 : id == 1071 ? 4 : 2;
    if (board.countPanel)
        ShowClickMode(board.countPanel, board.countMode, board.rightButtonOtherColour, board.alternateColours);
    return Done;
}
HANDLER(RightButtonOtherColour) {
    board.rightButtonOtherColour = 1;
    board.alternateColours = 0;
    return Done;
}
HANDLER(AlternateColours) {
    board.alternateColours = 1;
    board.rightButtonOtherColour = 0;
    return Done;
}
HANDLER(PanelHelp) {
    if (LOWORD(wParam) == 1162)
        ShowHelpTopic(10, 162);
    else if (board.problemPanelShown)
        board.ShowPanelHelp();
    else
        ShowHelpTopic(10, 135);
    return Done;
}
HANDLER(EndFreeHandicap) {
    board.EndFreeHandicap();
    return Done;
}
HANDLER(GameComboChanged) {
    // The high word carries the combo's notification code. Opening or closing the list sends codes
    // too, and these end here as handled without touching the game.
    if (HIWORD(wParam) != CBN_SELCHANGE || !board.subButtonBox) return Done;
    if (board.problemPanelShown) {
        board.OnProblemCommand(static_cast<int32_t>(wParam));
        return Done;
    }
    HWND combo = GetDlgItem(board.subButtonBox, 1161);
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL returns -1 (CB_ERR) when no entry is selected, and that must not be used as an
    // index. In book mode the choice is ignored.
    if (index < 0 || board.functionMode == ModeBook) return Done;
    const int id = static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, index, 0));
    // The item data holds the game's id, so the order of the list does not matter. Picking the
    // open game again stops here, before anything is saved or reloaded.
    if (id == board.currentGameId) return Done;
    // The save comes before the question about unsent mail, so it has already run when the switch
    // is then called off.
    if (board.recordChangeCount > 0 && board.gameEntry) board.library().SaveCurrentGameOnLeave(board);
    // True means that the command must stop, here and in the other handlers that ask. The combo
    // already shows the new choice at this point, so its selection is set again while
    // currentGameId still names the old game.
    if (board.ConfirmUnsentMail()) {
        board.library().SelectGameInCombo(board);
        return Done;
    }
    board.library().OpenGame(board, id);
    if (board.isMainBoard)
        if (GroupRecord* group = board.GetGroup(board.currentGroup, true)) group->currentGame = id;
    return Done;
}

// --- Window and file commands ---

HANDLER(BringToFront) {
    if (window) BringWindowToFront(window);
    return Done;
}
HANDLER(OpenRequestedFile) { return Done; }
HANDLER(OpenHandedOverFile) {
    // The path is taken out of the shared block at once, so that the next start can hand over
    // its own file.
    const std::wstring path = TakeHandoverPath(InstanceBlock);
    // The path has left the shared block by now, so stopping at the question drops it for good.
    if (board.ConfirmUnsentMail() || path.empty()) return Done;
    ImportRecords(board, path.c_str(), board.hostWindow, nullptr);
    return Done;
}
HANDLER(OpenKifuFile) {
    if (board.ConfirmUnsentMail()) return Done;
    std::vector<std::wstring> paths;
    // 32887 and 32772 share this handler and differ only in the flag given to the dialog. A false
    // result returns before the save below, so the current game stays as it is.
    if (!ShowOpenKifuDialog(board, LOWORD(wParam) == 32887, paths)) return Done;
    if (board.recordChangeCount > 0) board.library().SaveCurrentGame(board, true);
    // One file goes in as a path, several as a list. ImportRecords tells its sources apart by
    // these two arguments: OpenCopiedKifu passes null for both.
    if (paths.size() == 1)
        ImportRecords(board, paths[0].c_str(), board.hostWindow, nullptr);
    else
        ImportRecords(board, nullptr, board.hostWindow, &paths);
    return Done;
}
HANDLER(ShowDropReceiveDialog) {
    // The hook may be unset. The command then does nothing but still counts as handled;
    // loadDemoRecords and ReviewLink().command are treated alike.
    if (RecordImport().showDropReceiveDialog) RecordImport().showDropReceiveDialog(board);
    return Done;
}
HANDLER(OpenCopiedKifu) {
    if (board.ConfirmUnsentMail()) return Done;
    if (!ImportRecords(board, nullptr, board.hostWindow, nullptr))
        ShowMessage(LoadStringObject(StringPasteCaption).c_str(), L"%s", LoadStringObject(StringPasteFailed).c_str());
    return Done;
}
// Ctrl+S: the scratch game is dropped (unless the settings keep it), then the current game
// is saved without a question.
HANDLER(SaveCurrentState) {
    board.DiscardScratchGame();
    board.library().SaveCurrentGame(board, false);
    return Done;
}
HANDLER(SaveAsSgf) {
    if (board.currentGameId >= 0) SaveRecordAsSgf(board);
    return Done;
}
// The question is asked only when the library can read the game back in.
HANDLER(RevertRecord) {
    if (!board.library().CanReopenGame()) return Done;
    // OpenGame gets -1 here, where GameComboChanged passes the id of the game to switch to: the
    // game that is already current is read in again.
    if (AskQuestion(StringRevertCaption, StringRevertQuestion) && board.currentGameId >= 0)
        board.library().OpenGame(board, -1);
    return Done;
}
HANDLER(OpenBoardDataFolder) {
    OpenDataFolder(board.dataFolder);
    return Done;
}
HANDLER(PrintRecord) {
    board.Print();
    return Done;
}
HANDLER(LoadDemoRecords) {
    if (RecordImport().loadDemoRecords) RecordImport().loadDemoRecords(board);
    return Done;
}

// --- Function modes and windows ---

HANDLER(SwitchFunctionMode) {
    const UINT id = LOWORD(wParam);
    board.SwitchFunctionMode(id == 32900 ? ModeMail : id == 32901 ? ModePlay : ModeViewing);
    return Done;  // the overdue check of correspondence games comes with the game library
}
HANDLER(EnterBookMode) {
    // Must run before recordChangeCount is cleared below, or the changes would no longer be
    // noticed and the game would not be saved. Book play and boards other than the main one skip
    // the save.
    if (board.recordChangeCount > 0 && !board.bookPlay && board.isMainBoard)
        board.library().SaveCurrentGameOnLeave(board);
    board.recordChangeCount = 0;
    board.StopAnimation();
    board.LeaveCountMode(false);
    board.LeaveFlashMode(0);
    board.functionMode = ModeBook;
    board.EndStonePlacement();
    board.OnFunctionModeChange(ModeBook);
    // Set a second time, so that the label, the stored settings and the button layouts go with
    // book mode even if one of the calls above has changed the field.
    board.functionMode = ModeBook;
    if (board.subButtonBox) SetDlgItemTextW(board.subButtonBox, ModeLabelId, L"碁ブックモード");
    board.StoreStateInSettings();
    SyncButtonLayouts(board);
    return Done;
}
HANDLER(EnterSearch) { return Done; }
HANDLER(ToggleFinishedGroupView) {
    board.ToggleFinishedGroupView();
    return Done;
}
HANDLER(MoveGameToFinishedGroup) {
    board.library().MoveGameToFinishedGroup(board);
    return Done;
}
// 32823 and 32810 belong to the review window's code.
HANDLER(ToggleReviewWindow) {
    if (ReviewLink().command) ReviewLink().command(board, window, wParam);
    return Done;
}
HANDLER(OpenOrCloseReview) {
    if (ReviewLink().command) ReviewLink().command(board, window, wParam);
    return Done;
}

// --- Record editing ---

HANDLER(NewGame) {
    if (board.library().ShowGameSettingsDialog(board, MainWindow ? MainWindow : board.hostWindow, nullptr) &&
        Settings.gameComboEnabled)
        board.library().FillGameCombo(board);
    return Done;
}
// The dialog leaves its mark on a stored game it changed: the game then counts as changed.
HANDLER(EditGameInfo) {
    GameEntry* entry = board.gameEntry;
    if (!entry || !board.library().ShowGameSettingsDialog(board, window ? window : board.hostWindow, entry))
        return Done;
    if (!(entry->runtimeFlags2 & GameEntryChangedMark)) return Done;
    board.GetGameEntry(board.currentGameId, true);
    // A count above 0 is what makes EnterBookMode, OpenKifuFile and GameComboChanged save the game
    // before they leave it.
    ++board.recordChangeCount;
    if (Settings.gameComboEnabled) board.library().FillGameCombo(board);
    board.ShowGameInfo(board.gameEntry);
    return Done;
}
HANDLER(ClearRecord) {
    if (AskQuestion(StringClearCaption, StringClearQuestion)) board.InitializeGame();
    return Done;
}
HANDLER(TakeBack) {
    board.UndoMove();
    return Done;
}
HANDLER(Pass) {
    board.PlayPass();
    return Done;
}
HANDLER(EditComment) {
    board.EditComment();
    return Done;
}
HANDLER(SetMarkAtClick) {
    board.SetMarkAtClick();
    return Done;
}
HANDLER(EditSelectedMark) {
    board.EditSelectedMark();
    return Done;
}
HANDLER(DeleteSelectedEntry) {
    board.DeleteSelectedEntry();
    return Done;
}
HANDLER(CreateBranchAtClick) {
    const int id = LOWORD(wParam);
    // 32816 gives 0, 32817 gives 1 and 32877 gives 2. SetBoardMenuStates offers the first inside a
    // line and the other two at its end.
    board.CreateBranchAtClick(id == 32816 ? 0 : id == 32817 ? 1 : 2);
    return Done;
}
HANDLER(CopyStonesToNewBranch) {
    board.CopyStonesToNewBranch();
    return Done;
}
HANDLER(DeleteBranch) {
    board.DeleteBranchCommand();
    return Done;
}
HANDLER(ApplyReviewAsBranch) {
    board.ApplyReviewAsBranch(nullptr);
    return Done;
}
HANDLER(OpenKifuFixDialog) {
    board.OpenKifuFixDialog();
    return Done;
}
HANDLER(EditElapsedTime) {
    if (board.EditElapsedTime()) board.ShowElapsedTime(board.mainSequence);
    return Done;
}
HANDLER(PlayAtContextPoint) {
    board.PlayAtContextPoint();
    return Done;
}
HANDLER(CorrectPosition) {
    board.CorrectPosition();
    return Done;
}
HANDLER(PlaceOutOfSequenceStone) {
    board.PlaceOutOfSequenceStone(LOWORD(wParam) == 32910 ? KindSetupBlack : KindSetupWhite);
    return Done;
}
HANDLER(RemoveOutOfSequenceStone) {
    board.RemoveOutOfSequenceStone();
    return Done;
}
HANDLER(Cancel) { return Done; }

// --- Stepping and display ---

HANDLER(GoToFirst) {
    // 32862 passes true and 32785 false. GoToLast and StepBack separate their two ids in the same
    // way, with 32787 and 32864 passing true.
    board.GoToFirstMove(LOWORD(wParam) == 32862);
    return Done;
}
HANDLER(GoToLast) {
    board.GoToLastMove(LOWORD(wParam) == 32787);
    return Done;
}
HANDLER(StepBack) {
    board.StepBack(LOWORD(wParam) == 32864);
    return Done;
}
HANDLER(StepForward) {
    board.StepForward();
    return Done;
}
HANDLER(StepIntoBranch) {
    board.StepIntoBranch();
    return Done;
}
HANDLER(ToggleNumbers) {
    if (LOWORD(wParam) == 32788) board.showNumbers = !board.showNumbers;
    else board.branchFromOne = !board.branchFromOne;
    // Derived from both flags, so it is worked out again after either flip. With both flags on,
    // command 32788 turns showNumbers off, yet numbersOn stays on through branchFromOne.
    board.numbersOn = board.showNumbers || board.branchFromOne;
    // The command id is also the id of the menu item, so the check mark goes to the item just
    // chosen. Other boards leave the menu alone.
    if (board.isMainBoard) SetMenuCheck(LOWORD(wParam), LOWORD(wParam) == 32788 ? board.showNumbers : board.branchFromOne);
    board.RefreshView();
    return Done;
}
HANDLER(StartAnimation) {
    board.StartAnimation(Settings.animationSpeed, 0, 0);
    return Done;
}
HANDLER(StopAnimation) {
    board.StopAnimation();
    return Done;
}

// --- Territory counting ---

HANDLER(ToggleCountMode) {
    board.ToggleCountMode();
    return Done;
}
HANDLER(Recount) {
    // The count needs the position that EnterCountMode loads, so outside count mode this command,
    // like the two after it, does nothing and still counts as handled.
    if (board.countingMode) board.ShowCount();
    return DoneWithoutTail;
}
HANDLER(StoreCountResult) {
    if (board.countingMode) board.StoreCountResult();
    return Done;
}
HANDLER(ToggleCountDetection) {
    if (board.countingMode) board.ToggleCountDetection();
    return Done;
}

// --- Correspondence ---

// Posted by the clipboard watch with the id as its notification code too; from the menu the
// shared folder is looked at first when the clipboard holds no new text. On any other board
// than the main board the same button opens and closes the comment search.
HANDLER(ReceiveMail) {
    if (!board.isMainBoard) {
        if (ToggleCommentSearch) ToggleCommentSearch(board);
        return Done;
    }
    // A menu item sends 0 in the high word and an accelerator 1, so only the watch's own post,
    // with 32805 there, counts as automatic.
    const bool automatic = HIWORD(wParam) == 32805;
    board.RefreshCloudGameCount();
    // The order matters: cloudGameCount has just been refreshed, and the folder is polled only
    // when the request came from the user, there are cloud games and the clipboard has no mail. If
    // the poll reports true the command ends; otherwise the normal receiving follows.
    if (!automatic && board.cloudGameCount > 0 && !board.library().ClipboardHasMail(board) &&
        board.PollCloudFiles(true))
        return Done;
    board.library().ReceiveMail(board, nullptr, automatic);
    return Done;
}
// At a review sequence the user says which is meant (or the setting says the review is);
// on the main line every third send also saves the game. After a send the overdue games are
// looked at and the game combo shows the game's new state.
HANDLER(SendMove) {
    // On the main line, where pathDepth is 0, the next move is meant and no question comes up. In
    // a branch the review is meant unless the setting asks.
    bool nextMove = board.pathDepth == 0;
    // The question is whether the review sequence is meant, so the answer is negated: with
    // pathDepth 2, yes leaves nextMove false and no makes it true.
    if (!nextMove && Settings.confirmReviewSend)
        nextMove = !AskYesNo(LoadStringObject(StringSendMoveCaption).c_str(), L"%s",
                             LoadStringObject(StringSendReviewQuestion).c_str());
    board.library().SendMove(board, nextMove);
    // pathDepth is tested first, so sends from a branch do not raise mainLineSends. The counter
    // goes up before the remainder is taken: from 2 it becomes 3, 3 % 3 is 0 and the game is
    // saved; at 4 and 5 it is not.
    if (board.pathDepth == 0 && ++board.mainLineSends % 3 == 0) board.library().SaveCurrentGameOnLeave(board);
    board.mailMovePending = 0;
    board.library().CheckMailOverdue(board);
    if (Settings.gameComboEnabled) board.library().FillGameCombo(board);
    return Done;
}
HANDLER(SendReviewSequence) {
    board.library().SendMove(board, false);
    board.library().CheckMailOverdue(board);
    return Done;
}
HANDLER(SendSgfByClipboard) {
    board.library().SendSgfByClipboard(board);
    return Done;
}
HANDLER(WriteCloudSgf) {
    board.library().WriteCloudSgf(board);
    return Done;
}
HANDLER(OpenCloudNextMoveFile) {
    board.library().OpenCloudNextMoveFile(board);
    return Done;
}
HANDLER(RemindUnsentMove) {
    ShowMessage(L"メール碁", L"着手が送信されていません。");
    return Done;
}

// --- Lists and settings ---

HANDLER(ShowGameList) {
    if (!board.ConfirmUnsentMail()) board.library().ShowGameListDialog(board, window ? window : board.hostWindow);
    return Done;
}
HANDLER(ShowRecordSelectDialog) {
    board.library().ShowRecordSelectDialog(board, board.hostWindow);
    return Done;
}
HANDLER(ShowGroupList) {
    board.library().ShowGroupListDialog(board);
    return Done;
}
HANDLER(ShowMemberList) {
    board.library().ShowMemberList(board);
    return Done;
}
HANDLER(ShowResultLog) {
    board.library().ShowResultLog(board);
    return Done;
}
HANDLER(RunSettings) {
    board.RunSettingsDialog(LOWORD(wParam) == 32835 ? 0 : 1);
    return Done;
}
// The handler has the same name as the global function it calls. The :: names the global one, so
// that the call cannot be taken for the handler itself.
HANDLER(ToggleSgfAssociation) {
    ::ToggleSgfAssociation(&board);
    return Done;
}
HANDLER(ShowAnswerPanel) {
    board.ShowAnswerPanel();
    return Done;
}

// --- Help and debug ---

HANDLER(HelpForSituation) {
    OnHelpKey();
    return Done;
}
HANDLER(ShowHelp) {
    ShowHelpForCommand(LOWORD(wParam));
    return Done;
}
HANDLER(ToggleDebug) {
    DebugSwitch = !DebugSwitch;
    return Done;
}
HANDLER(ToggleEnableAll) {
    EnableAllCommands = !EnableAllCommands;
    return EnableAllCommands ? DoneWithoutTail : Done;
}

#undef HANDLER

// Each id must lie between FirstTableCommand and LastTableCommand, because CommandTable turns it
// into an index without a check; other ids belong in SpecialRows. If an id stood here twice, the
// later row would win. Before giving a shared handler a new id, look at its id tests:
// CreateBranchAtClick, for one, would treat an id it does not know as 32877.
const std::pair<UINT, CommandHandler> TableRows[] = {
    {32770, BringToFront}, {32771, OpenRequestedFile}, {32773, OpenHandedOverFile},
    {32772, OpenKifuFile}, {32887, OpenKifuFile}, {32966, ShowDropReceiveDialog},
    {32878, OpenCopiedKifu}, {32826, SaveCurrentState}, {32791, SaveAsSgf}, {32867, RevertRecord},
    {32821, OpenBoardDataFolder}, {32838, PrintRecord}, {32942, LoadDemoRecords},
    {32900, SwitchFunctionMode}, {32901, SwitchFunctionMode}, {32902, SwitchFunctionMode},
    {32890, EnterBookMode}, {32899, EnterSearch}, {32818, ToggleFinishedGroupView},
    {32913, ToggleFinishedGroupView}, {32819, MoveGameToFinishedGroup}, {32823, ToggleReviewWindow},
    {32810, OpenOrCloseReview},
    {32797, NewGame}, {32903, EditGameInfo}, {32776, ClearRecord}, {32777, TakeBack}, {32875, Pass},
    {32793, EditComment}, {32830, SetMarkAtClick}, {32854, EditSelectedMark}, {32857, DeleteSelectedEntry},
    {32816, CreateBranchAtClick}, {32817, CreateBranchAtClick}, {32877, CreateBranchAtClick},
    {32832, CopyStonesToNewBranch}, {32834, DeleteBranch}, {32837, ApplyReviewAsBranch},
    {32964, OpenKifuFixDialog}, {32965, EditElapsedTime}, {32883, PlayAtContextPoint},
    {32825, CorrectPosition}, {32910, PlaceOutOfSequenceStone}, {32911, PlaceOutOfSequenceStone},
    {32912, RemoveOutOfSequenceStone}, {32851, Cancel},
    {32785, GoToFirst}, {32862, GoToFirst}, {32786, GoToLast}, {32787, GoToLast}, {32783, StepBack},
    {32864, StepBack}, {32784, StepForward}, {32882, StepIntoBranch}, {32788, ToggleNumbers},
    {32790, ToggleNumbers}, {32789, StartAnimation}, {32871, StopAnimation},
    {32842, ToggleCountMode}, {32843, Recount}, {32844, StoreCountResult}, {32845, ToggleCountDetection},
    {32805, ReceiveMail}, {32807, SendMove}, {32846, SendReviewSequence}, {32808, SendSgfByClipboard},
    {32809, WriteCloudSgf}, {32968, OpenCloudNextMoveFile}, {32969, RemindUnsentMove},
    {32803, ShowGameList}, {32963, ShowRecordSelectDialog}, {32828, ShowGroupList}, {32801, ShowMemberList},
    {32907, ShowResultLog}, {32835, RunSettings}, {32914, RunSettings}, {32909, ToggleSgfAssociation},
    {32928, ShowAnswerPanel},
    {32947, HelpForSituation}, {32959, ShowHelp}, {32958, ShowHelp}, {32950, ShowHelp}, {32951, ShowHelp},
    {32952, ShowHelp}, {32953, ShowHelp}, {32954, ShowHelp}, {32956, ShowHelp}, {32955, ShowHelp},
    {32960, ShowHelp}, {32961, ShowHelp}, {32962, ShowHelp}, {32957, ShowHelp},
    {32813, ToggleDebug}, {32905, ToggleEnableAll},
    // Passed on to the story board.
    {32891, PassToStory}, {32919, PassToStory}, {32926, PassToStory}, {32929, PassToStory},
    {32933, PassToStory}, {32974, PassToStory}, {32978, PassToStory}, {32979, PassToStory},
    {32982, PassToStory},
};

// 717 (Ctrl+Shift+F5) is not here: the main window opens its window-size dialog itself.
const std::pair<UINT, CommandHandler> SpecialRows[] = {
    {1070, ChooseCountMode}, {1071, ChooseCountMode}, {1072, ChooseCountMode},
    {1073, RightButtonOtherColour}, {1079, AlternateColours}, {1148, EndFreeHandicap},
    {1161, GameComboChanged}, {1162, PanelHelp}, {1173, PanelHelp},
    {32769, PassToStory}, {1003, PassToStory}, {1004, PassToStory}, {1005, PassToStory}, {1006, PassToStory},
};

// The handlers by name, for the routing test and for debugging.
#define NAMED(handler) std::pair<CommandHandler, const char*>{handler, #handler}
// A handler that is absent here still runs; CommandHandlerName then returns "(unnamed)" for its
// ids. A new handler therefore needs a row here as well as in one of the id tables.
const std::pair<CommandHandler, const char*> HandlerNames[] = {
    NAMED(PassToStory), NAMED(ChooseCountMode), NAMED(RightButtonOtherColour), NAMED(AlternateColours),
    NAMED(PanelHelp), NAMED(EndFreeHandicap), NAMED(GameComboChanged), NAMED(BringToFront),
    NAMED(OpenRequestedFile), NAMED(OpenHandedOverFile), NAMED(OpenKifuFile), NAMED(ShowDropReceiveDialog),
    NAMED(OpenCopiedKifu), NAMED(SaveCurrentState), NAMED(SaveAsSgf), NAMED(RevertRecord),
    NAMED(OpenBoardDataFolder), NAMED(PrintRecord), NAMED(LoadDemoRecords), NAMED(SwitchFunctionMode),
    NAMED(EnterBookMode), NAMED(EnterSearch), NAMED(ToggleFinishedGroupView), NAMED(MoveGameToFinishedGroup),
    NAMED(ToggleReviewWindow), NAMED(OpenOrCloseReview), NAMED(NewGame), NAMED(EditGameInfo), NAMED(ClearRecord),
    NAMED(TakeBack), NAMED(Pass), NAMED(EditComment), NAMED(SetMarkAtClick), NAMED(EditSelectedMark),
    NAMED(DeleteSelectedEntry), NAMED(CreateBranchAtClick), NAMED(CopyStonesToNewBranch), NAMED(DeleteBranch),
    NAMED(ApplyReviewAsBranch), NAMED(OpenKifuFixDialog), NAMED(EditElapsedTime), NAMED(PlayAtContextPoint),
    NAMED(CorrectPosition), NAMED(PlaceOutOfSequenceStone), NAMED(RemoveOutOfSequenceStone), NAMED(Cancel),
    NAMED(GoToFirst), NAMED(GoToLast), NAMED(StepBack), NAMED(StepForward), NAMED(StepIntoBranch),
    NAMED(ToggleNumbers), NAMED(StartAnimation), NAMED(StopAnimation), NAMED(ToggleCountMode), NAMED(Recount),
    NAMED(StoreCountResult), NAMED(ToggleCountDetection), NAMED(ReceiveMail), NAMED(SendMove),
    NAMED(SendReviewSequence), NAMED(SendSgfByClipboard), NAMED(WriteCloudSgf), NAMED(OpenCloudNextMoveFile),
    NAMED(RemindUnsentMove), NAMED(ShowGameList), NAMED(ShowRecordSelectDialog), NAMED(ShowGroupList),
    NAMED(ShowMemberList), NAMED(ShowResultLog), NAMED(RunSettings), NAMED(ToggleSgfAssociation),
    NAMED(ShowAnswerPanel), NAMED(HelpForSituation), NAMED(ShowHelp), NAMED(ToggleDebug), NAMED(ToggleEnableAll),
};
#undef NAMED

using Table = std::array<CommandHandler, LastTableCommand - FirstTableCommand + 1>;

// The table is built on the first call and kept for the rest of the run, so later lookups cost one
// index.
const Table& CommandTable() {
    static const Table table = [] {
        // The empty braces set every slot to null, and ids without a row keep that value, which is
        // how callers recognise them.
        Table t{};
        for (const auto& [id, handler] : TableRows) t[id - FirstTableCommand] = handler;
        return t;
    }();
    return table;
}

}  // namespace

CommandHandler TableCommandHandler(UINT id) {
    // The range is tested before the subtraction, because UINT is unsigned: an id just below
    // FirstTableCommand would wrap round to a huge index.
    if (id < FirstTableCommand || id > LastTableCommand) return nullptr;
    return CommandTable()[id - FirstTableCommand];
}

CommandHandler SpecialCommandHandler(UINT id) {
    for (const auto& [rowId, handler] : SpecialRows)
        if (rowId == id) return handler;
    return nullptr;
}

// Names go by handler, not by id: 32785 and 32862 both give "GoToFirst". An id that neither table
// knows gives null, so a caller must test the result before printing it.
const char* CommandHandlerName(UINT id) {
    CommandHandler handler = TableCommandHandler(id);
    if (!handler) handler = SpecialCommandHandler(id);
    for (const auto& [named, name] : HandlerNames)
        if (handler && named == handler) return name;
    return handler ? "(unnamed)" : nullptr;
}
