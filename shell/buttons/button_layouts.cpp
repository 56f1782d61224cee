// The layout tables of the main box (dialogs 213 and 706) and the sub box (dialog 210).
#include "shell/buttons/button_layouts.h"

namespace {

// The arguments do not follow the field order of ButtonRow: the tooltip comes before the disabled
// image and the command, so that these two can default to 0. With the defaults the button has no
// disabled image and sends its own control id, as 32900 does in MailMode.
constexpr ButtonRow Image(uint16_t control, uint16_t image, uint16_t tooltip, uint16_t disabled = 0,
                          uint16_t command = 0) {
    return {ButtonImage, 0, control, command, image, disabled, tooltip};
}
// The row carries no image or caption id, only the control and its tooltip, and the control id
// serves as the command.
constexpr ButtonRow Plain(uint16_t control, uint16_t tooltip) { return {ButtonPlain, 0, control, 0, 0, 0, tooltip}; }
// Works on a copy, so the shared row stays visible in the other tables. Only the kind changes: the
// row keeps its place and ids, and the rows after it keep their index.
constexpr ButtonRow Hide(ButtonRow row) {
    row.kind = ButtonHidden;
    return row;
}
// The tables are handed out as bare pointers without a length, so this row is the only mark of
// their end. Each table must close with it, or a reader would run past the array.
constexpr ButtonRow End{ButtonLayoutEnd, 0, 0, 0, 0, 0, 0};

// --- Main box: the rows in their order ---

constexpr ButtonRow MailMode = Image(32900, 245, 10020);
constexpr ButtonRow PlayMode = Image(32901, 244, 10021);
constexpr ButtonRow ViewMode = Image(32902, 243, 10022);
constexpr ButtonRow ProblemMode = Image(32926, 251, 17054);
constexpr ButtonRow BookMode = Image(32890, 250, 17055);
// Control and command differ here: control 32931 sends 32772, shows image 209 and, while disabled,
// 275. The control has to be remapped because ReceiveMove uses the same one for another command.
constexpr ButtonRow OpenFile = Image(32931, 209, 17062, 275, 32772);
constexpr ButtonRow OpenClipboard = Image(32932, 228, 17063, 281, 32878);
// Names a disabled image but no command, so 32797 is both the control and what it sends.
constexpr ButtonRow NewGame = Image(32797, 217, 17029, 280);
constexpr ButtonRow GameInfo = Image(32903, 222, 17030, 277);
constexpr ButtonRow Others = Image(32935, 215, 17031, 273);
constexpr ButtonRow Finished = Image(32936, 214, 17032, 272);
constexpr ButtonRow FileOperations = Image(32937, 254, 17033);
constexpr ButtonRow Print = Image(32838, 218, 17034);
constexpr ButtonRow GroupsAndMembers = Image(32939, 221, 17035);
constexpr ButtonRow FunctionSettings = Image(32835, 224, 17036);
constexpr ButtonRow DisplaySettings = Image(32914, 225, 17037);
constexpr ButtonRow Help = Image(32942, 223, 17038);

// The correspondence mode's rows 6 and 7, the record viewing's row 11 and the review board's.
constexpr ButtonRow ReceiveMove = Image(32931, 216, 17027, 278, 32805);
// Takes over control 32932, which OpenClipboard uses in other layouts, so one table can hold only
// one of the two.
constexpr ButtonRow SendMove = Image(32932, 220, 17028, 279, 32807);
// The 0 stands for "no disabled image" and is needed to reach the command argument. Control 32936
// is the one of Finished, but here it sends 32963.
constexpr ButtonRow SelectRecord = Image(32936, 287, 17066, 0, 32963);
// The sub box's SearchMode has the same control id and tooltip; the two sit in different dialogs.
constexpr ButtonRow PatternSearch = Image(32899, 259, 17056);
// Sends 32805, the same number as ReceiveMove, from the control that is GameInfo's elsewhere. The
// command alone therefore does not tell which of the two buttons was clicked.
constexpr ButtonRow CommentSearch = Image(32903, 227, 17064, 286, 32805);
constexpr ButtonRow Flash = Image(32933, 263, 17065, 276);

// This table and those of the other function modes have 17 rows before End and the same control at
// each index: index 5 is control 32931, whether it holds ReceiveMove or OpenFile. Keep that order
// when changing a row.
const ButtonRow MainMail[] = {
    MailMode, PlayMode, ViewMode, ProblemMode, BookMode, ReceiveMove, SendMove, NewGame, GameInfo,
    Others, Finished, FileOperations, Print, GroupsAndMembers, FunctionSettings, DisplaySettings, Help, End,
};
// The finished correspondence and play groups: no new game, no clipboard record, no extras.
const ButtonRow MainFinished[] = {
    MailMode, PlayMode, ViewMode, ProblemMode, BookMode, OpenFile, Hide(OpenClipboard), Hide(NewGame), GameInfo,
    Hide(Others), Finished, FileOperations, Print, GroupsAndMembers, FunctionSettings, DisplaySettings, Help, End,
};
const ButtonRow MainPlay[] = {
    MailMode, PlayMode, ViewMode, ProblemMode, BookMode, OpenFile, Hide(OpenClipboard), NewGame, GameInfo,
    Others, Finished, FileOperations, Print, GroupsAndMembers, FunctionSettings, DisplaySettings, Help, End,
};
const ButtonRow MainProblems[] = {
    MailMode, PlayMode, ViewMode, ProblemMode, BookMode, OpenFile, OpenClipboard, Hide(NewGame), GameInfo,
    Hide(Others), Hide(Finished), FileOperations, Print, GroupsAndMembers, FunctionSettings, DisplaySettings, Help,
    End,
};
// Nothing is hidden here; index 10, where MainPlay has Finished, holds SelectRecord on the same
// control.
const ButtonRow MainViewing[] = {
    MailMode, PlayMode, ViewMode, ProblemMode, BookMode, OpenFile, OpenClipboard, NewGame, GameInfo,
    Others, SelectRecord, FileOperations, Print, GroupsAndMembers, FunctionSettings, DisplaySettings, Help, End,
};
// Go-book mode keeps the modes, the display settings and help.
const ButtonRow MainBook[] = {
    MailMode, PlayMode, ViewMode, ProblemMode, BookMode,
    Hide(Image(32931, 209, 17062, 0, 32772)), Hide(Image(32932, 228, 17063, 0, 32878)), Hide(Image(32797, 217, 17029)),
    Hide(Image(32903, 222, 17030)), Hide(Image(32935, 215, 17031)), Hide(Image(32936, 214, 17032)),
    Hide(FileOperations), Hide(Print), Hide(GroupsAndMembers), Hide(FunctionSettings),
    DisplaySettings, Help, End,
};
// Shorter than the mode tables, with 10 rows, and ordered differently: PatternSearch takes index 5
// and moves OpenFile to 6.
const ButtonRow MainReview[] = {
    MailMode, PlayMode, ViewMode, ProblemMode, BookMode, PatternSearch, OpenFile, OpenClipboard, CommentSearch,
    Flash, End,
};

// --- Sub box ---

constexpr ButtonRow GameList = Image(32803, 239, 17040);
// Shares control 32810 with CloseReview, so a sub table holds one or the other.
constexpr ButtonRow ReviewWindowButton = Plain(32810, 17041);
constexpr ButtonRow Count = Plain(32842, 17042);
constexpr ButtonRow Numbers = Image(32788, 246, 17043);
constexpr ButtonRow BranchFromOne = Image(32790, 248, 17044);
constexpr ButtonRow Pass = Plain(32875, 17045);
constexpr ButtonRow Comment = Plain(32793, 17046);
constexpr ButtonRow TakeBack = Plain(32777, 17047);
constexpr ButtonRow First = Image(32785, 233, 17048);
constexpr ButtonRow Back = Image(32783, 232, 17049);
constexpr ButtonRow Forward = Image(32784, 235, 17050);
constexpr ButtonRow Last = Image(32786, 234, 17051);
// Image 230 is only the starting look; ShowReplayButtonState changes it between 230 and 229 as the
// state changes.
constexpr ButtonRow Replay = Image(32789, 230, 17052);
constexpr ButtonRow StopReplay = Image(32871, 231, 17053);
constexpr ButtonRow SearchMode = Plain(32899, 17056);
// The review board's "終り" closes the review window in place of opening it.
constexpr ButtonRow CloseReview{ButtonCaption, 0, 32810, 0, 11019, 0, 11019};

// The three sub tables list the same 15 controls in the same order and differ only in the rows at
// index 1 and 14.
const ButtonRow SubCommon[] = {
    GameList, ReviewWindowButton, Count, Numbers, BranchFromOne, Pass, Comment, TakeBack,
    First, Back, Forward, Last, Replay, StopReplay, SearchMode, End,
};
const ButtonRow SubBook[] = {
    GameList, ReviewWindowButton, Count, Numbers, BranchFromOne, Pass, Comment, TakeBack,
    First, Back, Forward, Last, Replay, StopReplay, Hide(SearchMode), End,
};
// CloseReview sends 32810 just as ReviewWindowButton does, so whoever handles the command must
// tell the boards apart.
const ButtonRow SubReview[] = {
    GameList, CloseReview, Count, Numbers, BranchFromOne, Pass, Comment, TakeBack,
    First, Back, Forward, Last, Replay, StopReplay, Hide(SearchMode), End,
};

}  // namespace

// The result points into a static table and must not be freed. Modes 2 and 32 share one table, so
// going from one to the other brings no new layout.
const ButtonRow* MainButtonLayout(int mode) {
    switch (mode) {
    case 1: return MainMail;
    case 2: case 32: return MainFinished;
    case 16: return MainPlay;
    case 64: return MainProblems;
    case 256: return MainViewing;
    case 4096: return MainBook;
    case ReviewMainLayout: return MainReview;
    default: return nullptr;
    }
}

// The review board has a separate number for each box: 513 is known here, while 512, the main
// box's, falls to the default and gives null.
const ButtonRow* SubButtonLayout(int mode) {
    switch (mode) {
    case 1: case 2: case 16: case 32: case 64: case 256: return SubCommon;
    case 4096: return SubBook;
    case ReviewSubLayout: return SubReview;
    default: return nullptr;
    }
}
