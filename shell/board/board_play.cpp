// Playing a move on the board: the refusals (protected game, suicide, ko), the move appended to
// the shown line or starting a branch or reference sequence, passing and taking a move back.
#include <cstring>

#include "core/common/app_globals.h"
#include "core/common/date_time.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/rules/go_rules.h"
#include "core/rules/replay.h"
#include "core/storage/settings_record.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "shell/panels/status_notices.h"

namespace {

constexpr int StringProtectedGame = 11401;
constexpr int StringMailGoCaption = 11204;
constexpr int StringUnsentMoveQuestion = 11205;
// RemindOrSend posts this to the main window to have a waiting correspondence move sent.
constexpr UINT CommandSendMove = 32807;

// The colour of move n: black for odd numbers.
uint8_t MoveKind(int n) { return n % 2 ? KindBlack : KindWhite; }

// Stone and pass moves of sequence.
int CountMoves(const CKifuSequence& sequence) {
    // Link entries share the record with the moves and are left out here, so a sequence holding
    // one stone and two links counts as 1. UndoMove relies on that to tell when a branch loses its
    // last move.
    int moves = 0;
    for (int p = 0; p < sequence.entryCount; ++p)
        if (IsStoneMove(sequence.At(p).kind) || sequence.At(p).kind == KindPass) ++moves;
    return moves;
}

}  // namespace

void CIgoBoard::NotifyProtectedGame() { SetStatusText(L"%s", LoadStringObject(StringProtectedGame).c_str()); }

// Sets the elapsed time of a new main-line move from the game's activity time.
void CIgoBoard::StampElapsedTime(KifuEntry& entry) {
    // Moves inside a branch, on a secondary board or without a game entry carry no time. The
    // caller must have set pathDepth for the line the move went to.
    if (!isMainBoard || pathDepth != 0 || !gameEntry) return;
    if (functionMode == ModeProblems || functionMode == ModeViewing || functionMode == ModeBook) return;
    // The elapsed time has to be read before the next line resets activityTime, otherwise every
    // move would measure about zero seconds.
    entry.elapsed = static_cast<int16_t>(SecondsSince(gameEntry->activityTime, true));
    GetUtcStamp(gameEntry->activityTime);
    gameEntry->flags &= ~0x400;
    gameEntry->extraByte &= 0xF0;
}

// Starts a branch or reference sequence of the given kind at shownMove; null when the record
// has no room for it (nothing changed then).
CKifuSequence* CIgoBoard::StartSequenceAtShownMove(const AddSequenceChoice& choice) {
    KifuEntry* departure = GetEntryOnPath(shownMove);
    CKifuSequence* parent = currentSequence;
    // Everything that can be refused up front is refused here, before the record is touched. The
    // parent needs both a free child slot and room for one more entry, because the link is stored
    // among its moves.
    if (!departure || !parent || parent->FreeChildSlot() < 0 || parent->entryCount >= MaxEntries) return nullptr;
    const bool reference = choice.kind == SequenceReference;
    // Copied out now because inserting the link below changes the parent's record, after which
    // departure may no longer point at the same entry.
    const uint8_t departureKind = departure->kind;
    const int departureX = departure->x, departureY = departure->y;
    // With move 10 shown, a reference sequence begins at move 10 and replaces it, while a branch
    // begins at move 11 and follows it.
    CKifuSequence* child = parent->CreateChild(parent->depth + 1, reference ? shownMove : shownMove + 1);
    if (!child) return nullptr;
    const int branchNumber = parent->NextBranchNumber();
    KifuEntry link{};
    link.kind = KindLink;
    link.moveNumber = static_cast<int16_t>(shownMove);
    // The slot is what ties the link to its sequence: RecordMove and UndoMove find the link again
    // through FindLinkBySlot with the child's slotInParent.
    link.childSlot = static_cast<uint8_t>(child->slotInParent);
    link.detail = static_cast<uint8_t>(choice.answerKind);
    link.branchNumber = static_cast<uint8_t>(branchNumber);
    // Only two link kinds are stored. Choice kind 3, the pass, is not a reference and therefore
    // becomes an ordinary branch.
    link.linkFlags = static_cast<uint8_t>(reference ? SequenceReference : SequenceBranch);
    link.textIndex = -1;
    if (!parent->InsertEntry(shownMove, link, false)) {
        // A child without a link could not be reached from the parent's moves, so it is removed
        // again and the record is as it was before the call.
        parent->DeleteChild(child);
        return nullptr;
    }
    parent->changeCount = 0;
    child->handicapCount = handicapCount;
    child->sequenceType = reference ? SequenceReference : SequenceBranch;
    child->answerKind = choice.answerKind;
    child->branchNumber = static_cast<uint8_t>(branchNumber);
    child->displayOffset = handicapCount <= 1 ? 0 : -1;
    if (reference) {
        // The replaced move leaves the board; the new sequence plays in its place.
        if (IsStoneMove(departureKind) && OnBoard(departureX, departureY)) {
            RestorePointBackground(departureX, departureY);
            PointCell& cell = Cell(departureX, departureY);
            // The stone has to go from the grid as well as from the picture, since MayPlayAt and
            // the drawing code judge a point by its cell.
            cell.stone = StoneEmpty;
            cell.moveNumber = 0;
            cell.shownNumber = 0;
            cell.marker = 0;
            InvalidatePoint(departureX, departureY);
        }
        branchNumbering = 1;
        shownSeqFirstMove = 0;
    }
    // The shown move is saved and put back around the path change, so the lines below can rely on
    // it whatever SetPathToSequence leaves there.
    const int keepShown = shownMove;
    SetPathToSequence(child);
    shownMove = keepShown;
    // RecordMove numbers the new stone lastMoveOfLine + 1. With move 10 shown, a reference sets 9
    // here and its stone becomes move 10; a branch sets 10 and its stone becomes move 11.
    lastMoveOfLine = reference ? shownMove - 1 : shownMove;
    return child;
}

// Takes the last-move marker off the previous last move.
void CIgoBoard::ClearLastMoveMarker() {
    if (stepLimitOn || !lastMoveMarkerCell) return;
    PointCell* cell = lastMoveMarkerCell;
    lastMoveMarkerCell = nullptr;
    // Only the comment bit survives; the rest of the marker described the last move. If the
    // comment bit is set, the mark is drawn again below over the renewed stone.
    cell->marker &= MarkerCommentBit;
    if (!IsPlayedStone(cell->stone)) return;
    RestorePointBackground(cell->x, cell->y);
    DrawStone(cell, numbersOn != 0);
    if (cell->marker) DrawPointMark(cell, false);
    InvalidatePoint(cell->x, cell->y);
}

// The refusals that come before any trial: true when the move may be tried.
bool CIgoBoard::MayPlayAt(int column, int row) {
    if (traceMode) return false;
    // A protected game is the one refusal here that tells the user why; the others return
    // silently.
    if (gameProtected) {
        NotifyProtectedGame();
        return false;
    }
    // At the empty start of a line that already has moves there is no shown move to branch from or
    // replace.
    if (lastMoveOfLine > 0 && shownMove == 0) return false;
    return OnBoard(column, row) && !IsPlayedStone(Cell(column, row).stone);
}

// Warns with the refusal's text of verdict; always false (the move is refused).
bool CIgoBoard::RefuseMove(MoveVerdict verdict) {
    const std::wstring text = MoveRefusalText(verdict);
    // A verdict without a text refuses the move silently.
    if (!text.empty()) ShowWarning(L"%s", text.c_str());
    return false;
}

bool CIgoBoard::PlayMove(int column, int row) {
    if (!MayPlayAt(column, row)) return false;
    // The consent to take back a mailed move lasts only until the next move is tried; after that
    // MayTakeBackMailMove asks again.
    undoMailConfirmed = 0;
    // A negative shownMove stands for the end of the line and leads to appending. Standing on the
    // last move counts as the end too, unless the move comes from a context menu, which starts a
    // sequence even there.
    if (shownMove >= lastMoveOfLine && contextMenuSource == 0) shownMove = -1;
    if (shownMove < 0) {
        // Appended to the shown line.
        const MoveVerdict verdict = CheckMoveOnPath(*this, column, row, lastMoveOfLine + 1, -1);
        if (verdict != MoveVerdict::Legal) return RefuseMove(verdict);
        CKifuSequence* target = GetPathSequence(pathDepth);
        if (!target || target->entryCount >= MaxEntries) return false;
        // The untouched choice tells RecordMove that this is an append; a nonzero kind would make
        // it treat the target as a new sequence.
        return RecordMove(*target, column, row, AddSequenceChoice{});
    }
    // A move at the shown move n starts a new sequence. The stone tried is the one the sequence
    // plays: move n + 1 on the position of move n for a branch, move n itself on the position
    // before it for a reference sequence.
    const MoveVerdict asBranch = CheckMoveOnPath(*this, column, row, shownMove + 1, shownMove);
    // Both trials are needed because colour and position differ. With move 10 shown, the branch
    // tries black 11 and the reference tries white 10, so one may be suicide or ko while the other
    // is legal.
    const MoveVerdict asReference = CheckMoveOnPath(*this, column, row, shownMove, shownMove - 1);
    // Refused before the user is asked only if no offered choice could work. When branches are
    // made without asking, a legal reference does not help, as it would never be offered.
    if (asBranch != MoveVerdict::Legal && (branchWithoutAsking || asReference != MoveVerdict::Legal))
        return RefuseMove(asBranch);
    AddSequenceChoice choice;
    if (branchWithoutAsking) choice.kind = SequenceBranch;
    else choice = ChooseAddSequence();
    // A kind outside the range ends the attempt with nothing changed. Kind 3 has no legality check
    // below because RecordMove turns it into a pass.
    if (choice.kind < SequenceBranch || choice.kind > 3) return false;
    if (choice.kind == SequenceBranch && asBranch != MoveVerdict::Legal) return RefuseMove(asBranch);
    if (choice.kind == SequenceReference && asReference != MoveVerdict::Legal) return RefuseMove(asReference);
    // From here on the record changes, so every refusal has to come before this call.
    CKifuSequence* target = StartSequenceAtShownMove(choice);
    if (!target) return false;
    // Here only the empty sequence and its link are made and listed. No stone is recorded, and the
    // turn shown is that of the sequence's first move.
    if (contextMenuSource == 2) {
        AddBranchToList(nullptr, target, target->parent ? target->parent->FindLinkBySlot(target->slotInParent) : nullptr);
        NumberBranches(mainSequence);
        shownMove = -1;
        ShowTurn(lastMoveOfLine + 1);
        return true;
    }
    return RecordMove(*target, column, row, choice);
}

// Records the checked move at the end of target (the shown line or the sequence just started).
bool CIgoBoard::RecordMove(CKifuSequence& target, int column, int row, const AddSequenceChoice& choice) {
    const bool newSequence = choice.kind != 0;
    const bool pass = choice.kind == 3;
    if (!stepLimitOn) RedrawMarkedPoints();
    // Depends on lastMoveOfLine, which StartSequenceAtShownMove has already set to the move before
    // a new sequence.
    const int number = lastMoveOfLine + 1;
    KifuEntry entry = {};
    entry.kind = pass ? static_cast<uint8_t>(KindPass) : MoveKind(number);
    entry.moveNumber = static_cast<int16_t>(number);
    entry.x = static_cast<uint8_t>(pass ? PassPoint : column);
    entry.y = static_cast<uint8_t>(pass ? PassPoint : row);
    entry.linkFlags = stepLimitOn ? LinkFlagsSmallStone : 0;
    entry.textIndex = -1;
    // The mover's capture count, read before this stone is laid, so its own captures are not yet
    // included.
    entry.labelChar = static_cast<uint8_t>(number % 2 ? capturesByBlack : capturesByWhite);
    if (newSequence && !choice.comment.empty())
        entry.textIndex = static_cast<int16_t>(
            target.AddText(static_cast<int32_t>(choice.comment.size()), choice.comment.c_str()));
    KifuEntry* stored = target.AppendEntry(entry);
    // The line's length and the change count move on only after the entry is really stored.
    if (!stored) return false;
    lastMoveOfLine = number;
    ++recordChangeCount;
    StampElapsedTime(*stored);
    ClearLastMoveMarker();
    if (stepLimitOn) flashReachedMove = number;
    // A new sequence can differ from the board by more than one stone, so the position is set up
    // as a whole instead of laying the stone through LayPlayedStone.
    if (newSequence) {
        shownMove = -1;
        if (!flashHidden) {
            SetupPosition(branchFromOne != 0 || branchNumbering != 0);
            Render();
        }
        KifuEntry* link = target.parent ? target.parent->FindLinkBySlot(target.slotInParent) : nullptr;
        // The first entry of a sequence brings its branch into the list; without a link, or with
        // further entries, the entry is just selected.
        if (link && target.entryCount == 1) AddBranchToList(stored, &target, link);
        else SelectListEntry(&target, stored);
        NumberBranches(mainSequence);
        ApplyAnswerTags(mainSequence, nullptr);
        ShowTurn(lastMoveOfLine + 1);
        return true;
    }
    if (stepLimitOn && flashHidden) return true;
    // DecideSendAtOnce compares against lastMoveOfLine, so it must run after that was raised to
    // the new move. RemindOrSend comes last because LayPlayedStone may first set mailMovePending.
    const bool sendAtOnce = DecideSendAtOnce();
    SelectListEntry(&target, stored);
    if (flashMode) PlayFlashSequence(0);
    else LayPlayedStone(*stored, target);
    ShowTurn(lastMoveOfLine + 1);
    if (pathDepth == 0) ShowGameStatusNote();
    if (!flashMode) RebuildPosition(*this);
    RemindOrSend(sendAtOnce);
    return true;
}

// Puts the recorded stone of entry on its cell with its captures and last-move marker.
void CIgoBoard::LayPlayedStone(KifuEntry& entry, const CKifuSequence& target) {
    PointCell* cell = CellAt(entry.x, entry.y);
    if (!cell) return;
    const int number = entry.moveNumber;
    cell->moveNumber = static_cast<int16_t>(number);
    cell->shownNumber = 0;
    // In a branch starting at move 11, move 13 shows 13 - 11 + 1 = 3. It keeps 13 when
    // shownSeqFirstMove is positive and branchFromOne is off.
    if (branchNumbering)
        cell->shownNumber = static_cast<int16_t>(shownSeqFirstMove > 0 && !branchFromOne ? number
                                                                                          : number - target.firstMove + 1);
    else if (isMainBoard && gameEntry && gameEntry->gameType == 1 && gameEntry->winner == 0 && mainSequence &&
             mainSequence->lastMove == gameEntry->lastSentMove + 2)
        mailMovePending = 1;
    const int index = GridIndex(cell->x, cell->y);
    // Keeps the earliest move on the point; a stone played there later, after a capture, does not
    // overwrite it.
    if (firstMoveAt[index] == 0) firstMoveAt[index] = static_cast<uint16_t>(number);
    cell->stone = entry.kind;
    cell->depth = static_cast<uint8_t>(target.depth);
    cell->marker = entry.linkFlags == LinkFlagsSmallStone ? static_cast<uint8_t>(MarkKindSmallStone) : LastMoveMarkerKind(&entry);
    lastMoveMarkerCell = cell;
    PlaceStone(cell, true);
    ShowLastReceivedMove();
    ShowRecentNumbers(false);
    // Must follow PlaceStone, which takes the captures off. DrawFadingStone later reads a detail
    // above 0 as a capturing move and delays its final placement.
    entry.detail = cell->captured;
}

// The move answers the opponent's last correspondence move and goes out at once.
bool CIgoBoard::DecideSendAtOnce() const {
    // If move 20 was the last received and 19 the last sent, a new move 21 qualifies: 21 - 1 is
    // 20, and 19 is below 21.
    return functionMode == ModeMail && Settings.sendMoveAtOnce && gameEntry && gameEntry->gameType == 1 &&
           gameEntry->winner == 0 && gameEntry->lastReceivedMove == lastMoveOfLine - 1 &&
           gameEntry->lastSentMove < lastMoveOfLine;
}

void CIgoBoard::RemindOrSend(bool sendAtOnce) {
    if (functionMode != ModeMail || !gameEntry || gameEntry->winner != 0 || !mailMovePending) return;
    if (sendAtOnce && isMainBoard && pathDepth == 0) {
        // Posted rather than sent, so the command is handled by the message loop after the current
        // move has been finished.
        if (MainWindow) PostMessageW(MainWindow, WM_COMMAND, CommandSendMove, 0);
    } else if (!Settings.noUnsentWarning) {
        ReminderCountdown = 20;
    }
}

void CIgoBoard::PlayPass() {
    CKifuSequence* sequence = GetPathSequence(pathDepth);
    if (!sequence || sequence->entryCount >= MaxEntries) return;
    KifuEntry entry = {};
    entry.kind = KindPass;
    // Numbered from the sequence's own last move, and lastMoveOfLine then follows the stored
    // entry.
    entry.moveNumber = static_cast<int16_t>(sequence->LastNumber() + 1);
    entry.x = entry.y = PassPoint;
    entry.textIndex = -1;
    KifuEntry* stored = sequence->AppendEntry(entry);
    if (!stored) return;
    lastMoveOfLine = stored->moveNumber;
    ++recordChangeCount;
    StampElapsedTime(*stored);
    SelectListEntry(sequence, stored);
    if (flashMode) PlayFlashSequence(0);
    ShowTurn(lastMoveOfLine + 1);
    ShowGameStatusNote();
}

// The correspondence guard of "待った": false when the user keeps the move.
bool CIgoBoard::MayTakeBackMailMove() {
    // Only the main line of a correspondence game is guarded. Once confirmed, further take-backs
    // pass unasked until PlayMove clears the consent.
    if (!isMainBoard || pathDepth != 0 || !gameEntry || gameEntry->gameType != 1 || undoMailConfirmed) return true;
    const int last = lastMoveOfLine;
    if (last > gameEntry->lastReceivedMove && last > gameEntry->lastSentMove) {
        // Last sent 19 and last move 21 means 21 is the reply still waiting to go out; taking it
        // back also ends the reminder.
        if (mailMovePending && gameEntry->lastSentMove + 2 == last) {
            mailMovePending = 0;
            ReminderCountdown = 0;
        }
        return true;
    }
    if (!AskYesNo(L"待った", L"メールで送受信した手を待ったしようとしています。続けますか？")) return false;
    undoMailConfirmed = 1;
    // Own moves are two apart: taking back sent move 21 makes 19 the last sent. Taking back
    // received move 22 leaves 21 as it is.
    if (gameEntry->lastSentMove >= last) gameEntry->lastSentMove = static_cast<int16_t>(gameEntry->lastSentMove - 2);
    return true;
}

void CIgoBoard::UndoMove() {
    if (gameProtected) {
        NotifyProtectedGame();
        return;
    }
    if (lastMoveOfLine <= 0 || lastMoveOfLine < numberFromMove) return;
    if (!MayTakeBackMailMove()) return;
    CKifuSequence* sequence = GetPathSequence(pathDepth);
    if (!sequence || !sequence->EntryAt(-1)) return;
    if (!stepLimitOn) RedrawMarkedPoints();
    // Counted before the removal, as one move left now means none afterwards. The branch then
    // disappears along with its link.
    const bool sequenceGoes = pathDepth > 0 && CountMoves(*sequence) <= 1;
    lastMoveOfLine = sequence->RemoveLastMove();
    shownMove = -1;
    if (sequenceGoes) {
        CKifuSequence* parent = sequence->parent;
        if (KifuEntry* link = parent->FindLinkBySlot(sequence->slotInParent)) {
            // Read before RemoveEntry takes the link out of the record.
            const int linkMove = link->moveNumber;
            parent->RemoveEntry(link);
            parent->DeleteChild(sequence);
            // The path must leave the deleted child before anything below follows it; sequence is
            // not to be used after DeleteChild.
            SetPathToSequence(parent);
            // With a link at move 10 in a line of 30, the board returns to move 10. A link at the
            // last move gives -1, the end of the line.
            shownMove = linkMove < lastMoveOfLine ? linkMove : -1;
            branchNumbering = 0;
            if (gameEntry && (gameEntry->runtimeFlags & 3) == 1) {
                numberFromBase = 1;
                numberBaseMove = gameEntry->lastSentMove;
                // Setting bit 2 makes the test above fail next time, so the numbering base is set
                // once for as long as the bit stays.
                gameEntry->runtimeFlags |= 2;
            }
        }
    } else if (sequence->entryCount == 0 && pathDepth > 0) {
        PopPathSequence();
    }
    ++recordChangeCount;
    // A full rebuild also restores the ko state of the new last move.
    SetupPosition(branchNumbering != 0);
    Render();
    if (flashMode) PlayFlashSequence(0);
    // The taken-back rows go with a new listing; the selection follows the shown move.
    selectedMove = shownMove > 0 ? shownMove : 0;
    selectedNode = 0;
    UpdateKifuList();
    SelectEntry(GetLastMoveUpTo(shownMove > 0 ? shownMove : lastMoveOfLine), true);
    if (!flashMode) RebuildPosition(*this);
    // With move 20 received and 21 taken back, the line ends at 20 and no reply is waiting any
    // more.
    if (gameEntry && gameEntry->gameType == 1 && pathDepth == 0 && mainSequence &&
        mainSequence->LastNumber() <= gameEntry->lastReceivedMove)
        mailMovePending = 0;
    ShowGameStatusNote();
    ShowTurn(lastMoveOfLine + 1);
}

bool CIgoBoard::ConfirmUnsentMail() {
    // True tells the caller that the user chose to stay with the unsent move; false lets it go on.
    if (!mailMovePending) return false;
    const std::wstring question = LoadStringObject(StringUnsentMoveQuestion);
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    if (!AskYesNo(LoadStringObject(StringMailGoCaption).c_str(), L"%s", question.c_str())) return true;
    // Cleared on a yes, so the same move does not raise the question or the reminder again.
    mailMovePending = 0;
    return false;
}
