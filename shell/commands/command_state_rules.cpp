// The rules of the command states, one row per command. Read a row as: the command, when its
// menu item is enabled (and ticked), and how its button differs. "same" gives the buttons the
// menu's rule; "menu only" leaves the buttons alone; "button only" leaves the menu alone.
#include "shell/commands/command_state_rules.h"

#include <algorithm>
#include <iterator>

#include "core/record/kifu_sequence.h"
#include "shell/board/igo_board.h"
#include "shell/commands/command_states.h"

namespace {

// Returning int8_t rather than int lets the result stand in a braced Verdict, where a non-constant
// int would be a narrowing error. It yields 1 or 0, so a rule that leaves a value alone has to
// give -1 itself.
constexpr int8_t B(bool value) { return value ? 1 : 0; }

// The rule helpers: enabled only, enabled with a tick, and a tick only.
#define ENABLED(expr) [](const StateFacts& f) -> Verdict { (void)f; return {B(expr), -1}; }
// The lambda captures nothing, so it converts to the plain function pointer StateRule. Its
// expressions can therefore read only f and names visible at file level. The (void)f keeps rows
// that pass just "true" free of unused-parameter warnings.
#define ENABLED_TICKED(expr, tick) [](const StateFacts& f) -> Verdict { (void)f; return {B(expr), B(tick)}; }

// Conditions several rows share.
bool OpenCommands(const StateFacts& f) { return !f.locked && !f.bookPlay; }
// The end has two forms: S = -1, or S naming the last move. With N = 30, both -1 and 30 pass and
// 29 does not.
bool MoveAtLineEnd(const StateFacts& f) { return f.S < 0 || f.S == f.N; }
// More than 40 moves must be on the board, taken from N when S is -1: with N = 120, S = -1 or 41
// passes and S = 40 does not. f.counting is deliberately absent from the test, so the command
// stays enabled while its own mode is ticked.
bool CountingRange(const StateFacts& f) { return !f.replaying && !f.bookPlay && (f.S < 0 ? f.N > 40 : f.S > 40); }
// A branch stops one move earlier than other sequences: with a first move of 15, a branch passes
// up to S = 14 and the others up to S = 15. Without a current sequence the first move is 0, so the
// S >= 2 in the rule of 32864 then makes that rule false.
bool InsideFirstMoves(const StateFacts& f) {
    return f.S <= (f.curSeqIsBranch ? f.curSeqFirstMove - 1 : f.curSeqFirstMove);
}
// Fails only inside a path and at a numbered move: with D = 1 and a first move of 15, S = 14 fails
// and S = 15 passes. S = -1, S = 0 and the main line always pass.
bool NotBeforeShownSequence(const StateFacts& f) { return !(f.S > 0 && f.D > 0 && f.S < f.curSeqFirstMove); }
// A single move is enough only with several handicap stones. A free handicap is enough by itself,
// even at N = 0.
bool MailMovesToSend(const StateFacts& f) {
    return f.N > 1 || (f.N == 1 && f.multipleHandicapStones) || f.freeHandicap;
}
// Works only on the last move of an editable line. Where the main sequence keeps one more move, N
// = 1 is refused and N = 2 is still allowed. Tracing blocks it unless an answer is being edited,
// and the line may not become shorter than the first numbered move allows.
bool TakeBack(const StateFacts& f) {
    return !f.busy && f.N > 0 && MoveAtLineEnd(f) && f.editable && (!f.tracing || f.answerEditing) &&
           (!f.locked || f.bookAcceptsInput) && !f.reviewLocked && f.hasMoves && !(f.mainKeepsOneMore && f.N <= 1) &&
           f.N >= f.firstNumberedMove;
}
// The caller passes its own idea of stopped: not counting for the menu, not busy for the button.
// Since replaying makes the board busy, the separate replaying term is what keeps the button
// enabled during a replay. Otherwise the shown move must be at least 2, or be the end of a line of
// more than one move.
bool StepBackWhen(const StateFacts& f, bool stopped) {
    return ((stopped && f.N > 1 && f.hasMoves && (f.S < 0 || f.S >= 2)) || f.replaying) && NotBeforeShownSequence(f);
}
// S = -1 is already the end, so only an explicit position before N can go forward: with N = 10, S
// = 0 to 9 pass. A running replay passes whatever the position or tracing says.
bool StepForwardWhen(const StateFacts& f, bool stopped) {
    return (stopped && f.hasMoves && 0 <= f.S && f.S < f.N && !f.tracing) || f.replaying;
}
// The search source matters only to the main board in search mode; other boards need just the
// index and a main board showing neither book nor problem.
bool PatternSearch(const StateFacts& f) {
    return f.searchIndexExists && !f.mainBoardBookOrProblem && (!f.mainBoard || !f.searchMode || f.searchSourceSet);
}

// The review window's item is ticked while the window is shown; without a window it is left.
Verdict ReviewWindowTick(const StateFacts& f) {
    // The cast keeps both arms int8_t. A bare -1 would make the conditional an int, which the
    // braces refuse to narrow.
    return {-1, f.reviewWindowExists ? B(f.reviewWindowShown) : static_cast<int8_t>(-1)};
}
// The flash display belongs to the review board; the main board leaves its button alone.
Verdict FlashButton(const StateFacts& f) {
    // An empty Verdict holds -1 twice, so UpdateCommandStates hands the row its own values back
    // and nothing is repainted.
    return f.mainBoard ? Verdict{} : Verdict{B(!f.bookPlay && !f.searchMode), -1};
}

constexpr StateRule None = nullptr;

// The button field stays null here; the true flag makes UpdateCommandStates use the menu rule for
// the buttons too.
#define SAME(id, rule) {id, rule, nullptr, true}
// Differs from SAME only in the flag: with false, the null button rule makes the update skip the
// button rows.
#define MENU_ONLY(id, rule) {id, rule, nullptr, false}
#define BOTH(id, menu, button) {id, menu, button, false}
#define BUTTON_ONLY(id, button) {id, None, button, false}

// FindCommandRule takes the first row that matches, so a second row for the same command would
// have no effect. A command without a row, such as 32788, is skipped by the update and keeps its
// state.
const CommandRule Rules[] = {
    // Opening records.
    SAME(32772, ENABLED(OpenCommands(f))),
    SAME(32887, ENABLED(OpenCommands(f))),
    SAME(32966, ENABLED(OpenCommands(f))),
    BOTH(32797, ENABLED(OpenCommands(f)), ENABLED(OpenCommands(f) && f.mainBoard)),
    SAME(32878, ENABLED(!f.locked && f.mode == ModeViewing)),
    // Saving and printing.
    MENU_ONLY(32826, ENABLED(!f.counting)),
    SAME(32791, ENABLED(!f.bookPlay)),
    MENU_ONLY(32838, ENABLED(!f.locked && f.currentGameId >= 0 && f.mainHasEntries)),
    // Record changes.
    BOTH(32776, ENABLED(!f.locked && f.editable && !f.bookPlay), ENABLED(!f.locked && f.N > 0 && f.editable)),
    BOTH(32867, ENABLED(!f.locked && f.recordChangeCount > 0 && !f.bookPlay),
         ENABLED(!f.locked && f.mainBoard && f.recordChangeCount > 0)),
    SAME(32903, ENABLED(f.gameOpen && !f.locked)),
    SAME(32777, ENABLED(TakeBack(f))),
    SAME(32875, ENABLED(!f.busy && f.N > 0 && f.editable && MoveAtLineEnd(f) && !f.tracing && !f.locked &&
                        !f.reviewLocked && f.hasMoves)),
    SAME(32793, ENABLED(!f.locked && f.M > 0 && f.editable && !f.reviewLocked && f.hasMoves)),
    MENU_ONLY(32816, ENABLED(!f.locked && f.S < f.N && f.editable)),
    MENU_ONLY(32817, ENABLED(!f.locked && f.N >= 1 && f.editable)),
    MENU_ONLY(32832, ENABLED(!f.locked && 1 < f.M && f.M < f.N && f.editable)),
    MENU_ONLY(32834, ENABLED(!f.locked && f.D > 0 && f.editable)),
    MENU_ONLY(32964, ENABLED(!f.locked && f.editable && (f.mode == ModePlay || f.mode == ModeViewing))),
    // Replay.
    SAME(32789, ENABLED(!f.counting && !f.tracing && !f.bookPlay)),
    SAME(32871, ENABLED(f.replaying || (f.bookPlay && f.bookAutoPlay))),
    // Stepping. The buttons wait for every busy state, the menu only for counting.
    BOTH(32785, ENABLED(!f.locked && f.hasMoves && f.N > 0 && f.S != 0 && !f.tracing),
         ENABLED(!f.busy && f.hasMoves && f.N > 0 && f.S != 0 && !f.tracing)),
    SAME(32862, ENABLED(!f.busy && f.D > 0 && !f.tracing)),
    SAME(32864, ENABLED(!f.counting && f.D > 0 && f.S >= 2 && !f.tracing && InsideFirstMoves(f))),
    BOTH(32783, ENABLED(StepBackWhen(f, !f.counting)), ENABLED(StepBackWhen(f, !f.busy))),
    BOTH(32784, ENABLED(StepForwardWhen(f, !f.counting)), ENABLED(StepForwardWhen(f, !f.busy))),
    MENU_ONLY(32882, ENABLED(!f.counting && ((0 < f.S && f.S < f.N && !f.tracing) || f.shownHasBranches))),
    BOTH(32787, ENABLED(!f.busy && f.S >= 0 && f.D > 0 && !f.tracing), ENABLED(!f.busy && f.S > 0 && f.D > 0 && !f.tracing)),
    // The empty board (S = 0) counts as before the end, for the menu as for the button.
    SAME(32786, ENABLED(!f.busy && !f.tracing && ((0 <= f.S && f.S < f.N) || f.D > 0))),
    // Counting.
    BOTH(32842, ENABLED_TICKED(CountingRange(f), f.counting),
         ENABLED_TICKED(CountingRange(f) && f.mode != ModeSearch, f.counting)),
    // Correspondence.
    BOTH(32805, ENABLED(!f.busy && f.mailGameInGroup && f.mode == ModeMail && (f.clipboardHasText || f.cloudGames)),
         ENABLED(!f.busy && (f.clipboardHasText || f.cloudGames))),
    BOTH(32807, ENABLED(!f.busy && MailMovesToSend(f) && f.gameOpen && f.mode == ModeMail),
         ENABLED(!f.locked && MailMovesToSend(f) && f.gameOpen && f.correspondenceGame)),
    MENU_ONLY(32846, ENABLED(!f.locked && f.D > 0 && f.gameOpen && f.mode == ModeMail)),
    MENU_ONLY(32808, ENABLED(!f.locked && (f.N > 1 || f.freeHandicap) && f.gameOpen && f.mode == ModeMail)),
    MENU_ONLY(32809, ENABLED(!f.locked && (f.N > 1 || f.freeHandicap) && f.gameOpen && f.mode == ModeMail &&
                             f.cloudFileId)),
    MENU_ONLY(32968, ENABLED(!f.locked && f.mode == ModeMail)),
    // Function modes: the menu ticks the mode; a mode button needs a group of its kind.
    BOTH(32900, ENABLED_TICKED(true, f.mode == ModeMail), ENABLED_TICKED(f.groupMail, f.mode == ModeMail)),
    BOTH(32901, ENABLED_TICKED(true, f.mode == ModePlay), ENABLED_TICKED(f.groupPlay, f.mode == ModePlay)),
    BOTH(32902, ENABLED_TICKED(true, f.mode == ModeViewing), ENABLED_TICKED(f.groupViewing, f.mode == ModeViewing)),
    SAME(32926, ENABLED_TICKED(true, f.mode == ModeProblems)),
    BOTH(32890, ENABLED_TICKED(true, f.mode == ModeBook), ENABLED_TICKED(true, f.bookPlay)),
    // Go book.
    SAME(32891, ENABLED(f.mainBoard && f.bookPlay)),
    MENU_ONLY(32978, ENABLED_TICKED(f.mainBoard && f.bookPlay && f.answerLogAvailable, f.answerStateShown)),
    MENU_ONLY(32979, ENABLED(f.mainBoard && f.bookPlay && f.answerLogAvailable)),
    MENU_ONLY(1003, ENABLED_TICKED(f.orientationAllowed, f.orientationValue == 1)),
    MENU_ONLY(1006, ENABLED_TICKED(f.orientationAllowed, f.orientationValue == 2)),
    MENU_ONLY(1004, ENABLED_TICKED(f.orientationAllowed, f.orientationValue == 3)),
    MENU_ONLY(1005, ENABLED_TICKED(f.orientationAllowed, f.orientationValue == 4)),
    MENU_ONLY(32982, ENABLED_TICKED(f.orientationAllowed, f.orientationValue == 0)),
    // Search.
    MENU_ONLY(32919, ENABLED(true)),
    MENU_ONLY(32963, ENABLED(f.mode == ModeViewing)),
    BUTTON_ONLY(32899, ENABLED(PatternSearch(f))),
    // Finished games.
    BOTH(32818,
         ENABLED_TICKED(!f.bookPlay && f.partnerMode != 0 && f.mode != ModeViewing && f.mode != ModeBook,
                        f.partnerMode == ModeMail || f.partnerMode == ModePlay),
         ENABLED_TICKED(!f.locked && f.partnerMode != 0, f.partnerMode == ModeMail || f.partnerMode == ModePlay)),
    SAME(32819, ENABLED(!f.locked && f.canMoveToFinished)),
    // Windows, lists and settings.
    SAME(32823, ReviewWindowTick),
    SAME(32803, ENABLED(!f.busy && !f.bookPlay && !f.searchMode)),
    MENU_ONLY(32835, ENABLED(!f.busy)),
    SAME(32909, ENABLED_TICKED(true, f.sgfAssociated)),
    // The review board's flash display.
    BUTTON_ONLY(32933, FlashButton),
};

#undef ENABLED
#undef ENABLED_TICKED
#undef SAME
#undef MENU_ONLY
#undef BOTH
#undef BUTTON_ONLY

// A source that is not set counts as false, so its facts need no null test of their own.
bool Call(bool (*source)(const CIgoBoard&), const CIgoBoard& board) { return source && source(board); }

}  // namespace

// The pointer leads into the constant table, so it stays valid and the caller must not free it.
// The scan is linear and runs once per table row at each update.
const CommandRule* FindCommandRule(UINT command) {
    const auto found = std::find_if(std::begin(Rules), std::end(Rules),
                                    [command](const CommandRule& rule) { return rule.command == command; });
    return found == std::end(Rules) ? nullptr : &*found;
}

// The order of the steps matters: busy feeds locked, and the search, answer and placing flags feed
// reviewLocked and editable. Moving a derived fact above its inputs would make it read their
// defaults.
StateFacts GatherStateFacts(CIgoBoard& board) {
    StateFacts f;
    f.mainBoard = board.isMainBoard != 0;
    // Has to come before S, D and the current sequence are read below, or the rules would see a
    // position left from an earlier sequence.
    if (f.mainBoard && !board.mainSequence) {
        board.pathDepth = 0;
        board.shownMove = -1;
    }
    f.counting = board.countingMode != 0;
    f.replaying = board.replayRunning != 0;
    f.placing = board.stonePanelMode != 0;
    f.busy = f.counting || f.replaying || f.placing;
    f.bookPlay = board.bookPlay != 0;
    f.bookAutoPlay = board.bookPlaybackOn != 0;
    f.tracing = board.traceMode != 0;
    f.bookAcceptsInput = Call(StateSources.bookAcceptsInput, board);
    // Book play locks only while the book takes no input; counting, replaying or placing locks in
    // either case.
    f.locked = f.busy || (f.bookPlay && !f.bookAcceptsInput);
    f.searchMode = board.searchMode != 0;
    f.searchPreview = board.previewShown != 0;
    f.answerEditing = board.problemEditing != 0;
    // Never set on the main board. A problem panel locks the review board until its answer is
    // being edited, and search mode locks it only together with the preview.
    f.reviewLocked = !f.mainBoard && ((f.searchMode && f.searchPreview) || (board.problemPanelShown && !f.answerEditing));
    f.gameOpen = board.gameEntry != nullptr;
    f.protectedGame = board.gameProtected != 0;
    // A shown problem panel blocks changes, except while its answer is edited or stones are
    // placed.
    f.editable = f.gameOpen && !f.protectedGame && (!board.problemPanelShown || f.answerEditing || f.placing);
    f.N = board.lastMoveOfLine;
    f.S = board.shownMove;
    // With N = 80, S = -1 gives 80, S = 25 gives 25 and the empty board gives 0.
    f.M = f.S < 0 ? f.N : f.S;
    f.D = board.pathDepth;
    // The display offset counts as moves, so an open game with N = 0 and an offset of 5 has moves.
    // A shown move above 0 is enough without an open game.
    f.hasMoves = (f.gameOpen && f.N + board.displayOffset > 0) || f.S > 0;
    // When there is no sequence at this depth, the defaults stay: first move 0 and no branch.
    if (const CKifuSequence* current = board.GetPathSequence(board.pathDepth)) {
        f.curSeqFirstMove = current->firstMove;
        f.curSeqIsBranch = current->sequenceType == SequenceBranch;
    }
    f.shownHasBranches = board.currentHasBranches != 0;
    f.mainKeepsOneMore = board.mainSequence && board.mainSequence->keepOneMore;
    f.firstNumberedMove = board.numberFromMove;
    f.mode = board.functionMode;
    f.recordChangeCount = board.recordChangeCount;
    f.currentGameId = board.currentGameId;
    f.mainHasEntries = board.mainSequence && board.mainSequence->entryCount > 0;
    f.correspondenceGame = board.gameEntry && board.gameEntry->gameType == 1;
    // Cloud games count as well as the open game's own type, which must already be read above.
    f.mailGameInGroup = f.correspondenceGame || board.cloudGameCount > 0;
    f.clipboardHasText = board.clipboardHasText != 0;
    f.cloudGames = board.cloudGameCount > 0;
    f.multipleHandicapStones = board.handicapCount > 1;
    f.freeHandicap = board.freeHandicapGame != 0;
    f.cloudFileId = board.gameEntry && board.gameEntry->cloudFileId != 0;
    f.groupMail = board.groupTypesPresent[0] != 0;
    f.groupPlay = board.groupTypesPresent[1] != 0;
    // Index 2 is passed over, as no mode button's rule asks for it.
    f.groupViewing = board.groupTypesPresent[3] != 0;
    f.partnerMode = board.partnerMode;
    f.canMoveToFinished = board.canMoveToFinished != 0;
    f.orientationAllowed = board.orientationAllowed != 0;
    f.orientationValue = board.orientationValue;
    f.answerLogAvailable = Call(StateSources.answerLogAvailable, board);
    f.answerStateShown = Call(StateSources.answerStateShown, board);
    f.reviewWindowExists = ReviewWindow != nullptr;
    // IsWindowVisible also answers false when a parent window is hidden, so the tick goes then
    // too.
    f.reviewWindowShown = ReviewWindow && IsWindowVisible(ReviewWindow);
    f.sgfAssociated = StateSources.sgfAssociated && StateSources.sgfAssociated();
    f.searchIndexExists = StateSources.searchIndexExists && StateSources.searchIndexExists();
    f.searchSourceSet = Call(StateSources.searchSourceSet, board);
    // Reads the global main board, not the board passed in, so a review board's pattern search is
    // also disabled while the main board shows a book or a problem.
    f.mainBoardBookOrProblem = MainBoard && (MainBoard->bookPlay || MainBoard->problemPanelShown);
    // No rule row reads this; ApplyStateImages picks the flash button's image by it.
    f.flashOn = board.flashMode != 0;
    return f;
}
