// The rules of the command states: the facts about a board that they read, computed once per
// update, and one rule row per command with its menu rule and, where the buttons differ, its
// button rule.
#pragma once
#include <windows.h>

#include <cstdint>

class CIgoBoard;

// The board's state as the rules read it.
struct StateFacts {
    bool mainBoard = false;
    bool counting = false, replaying = false, placing = false, busy = false;
    bool bookPlay = false, bookAutoPlay = false, tracing = false, bookAcceptsInput = false;
    bool locked = false;
    bool searchMode = false, searchPreview = false, reviewLocked = false;
    bool gameOpen = false, protectedGame = false, editable = false, hasMoves = false;
    bool answerEditing = false;
    int N = 0;   // the last move number of the shown line
    int S = -1;  // the shown move: -1 the end of the line, 0 the empty board
    int M = 0;   // the displayed move number (N at the end of the line)
    int D = 0;   // the path depth, 0 = the main line
    int curSeqFirstMove = 0;
    bool curSeqIsBranch = false;
    bool shownHasBranches = false;
    bool mainKeepsOneMore = false;
    int firstNumberedMove = 0;
    int mode = 0;
    int recordChangeCount = 0;
    int currentGameId = 0;
    bool mainHasEntries = false;
    bool mailGameInGroup = false, clipboardHasText = false, cloudGames = false;
    bool multipleHandicapStones = false, freeHandicap = false, correspondenceGame = false;
    bool cloudFileId = false;
    bool groupMail = false, groupPlay = false, groupViewing = false;
    int partnerMode = 0;
    bool canMoveToFinished = false;
    bool orientationAllowed = false;
    int orientationValue = 0;
    bool answerLogAvailable = false, answerStateShown = false;
    bool reviewWindowExists = false, reviewWindowShown = false;
    bool sgfAssociated = false;
    bool searchIndexExists = false, searchSourceSet = false, mainBoardBookOrProblem = false;
    bool flashOn = false;
};

// Gathers the facts of board. On the main board without a main sequence, the path depth is
// taken as 0 and the shown move as the end of the line (and set so on the board).
StateFacts GatherStateFacts(CIgoBoard& board);

// The result of a rule: each value 1 or 0, or -1 to leave it as it is.
struct Verdict {
    int8_t enabled = -1;
    int8_t ticked = -1;
};
using StateRule = Verdict (*)(const StateFacts& f);

// One command's rules: menu (null: no menu rule), button (null: no button rule; the menu rule
// itself when sameForButtons).
struct CommandRule {
    UINT command;
    StateRule menu;
    StateRule button;
    bool sameForButtons;
};

// The rule row of command, or null when it has none.
const CommandRule* FindCommandRule(UINT command);
