// The time-driven side of a board: the automatic replay of the shown line, the fade-in of a
// newly shown stone in eight steps, and the deferred placement of a capturing move, so that its
// captures leave the board only once the stone is fully there.
#include "core/rules/go_rules.h"
#include "shell/board/igo_board_base.h"

namespace {

constexpr int ReplayCommand = 32789;
constexpr int ButtonPlay = 11;
constexpr int ButtonPause = 12;
constexpr int FadeSteps = 8;
constexpr int CaptureWaitTicks = 12;
// The settings dialog offers 0.5 s per move at the fastest; a stored value below it would give
// a replay that never advances.
constexpr int MinReplaySpeed = 5;

}  // namespace

int32_t ReplayInterval = 0;

// The cell of the entry's point takes the move, ready for its fade.
void CIgoBoardBase::FillFadeCell(const KifuEntry* entry, const CKifuSequence* sequence) {
    PointCell* cell = CellAt(entry->x, entry->y);
    if (!cell) return;
    cell->moveNumber = entry->moveNumber;
    cell->stone = entry->kind == KindWhite ? StoneWhite : StoneBlack;
    cell->depth = static_cast<uint8_t>(pathDepth);
    cell->shownNumber = static_cast<int16_t>(
        branchFromOne && sequence ? entry->moveNumber - sequence->displayOffset - sequence->firstMove + 1 : -1);
    fadeRunning = 1;
    fadeDelay = 0;
    fadeStep = FadeSteps;
    replayCountdown = ReplayInterval;
    fadeX = entry->x;
    fadeY = entry->y;
    fadeWhite = entry->kind == KindWhite;
}

// Whether a replayed stone carries its number: the numbers switch, or inside a branch numbered
// from one, whether the stone belongs to the shown branch.
bool CIgoBoardBase::ReplayNumberFlag(const PointCell* cell) const {
    if (branchFromOne && pathDepth > 0) return cell->depth == pathDepth;
    return showNumbers != 0;
}

void CIgoBoardBase::StartAnimation(int speed, int toMove, int fromMove) {
    bool resume = false;
    if (replayRunning) {
        if (!replayPaused) {
            replayPaused = 1;
            RefreshCommandButton(ReplayCommand, ButtonPlay);
            return;
        }
        replayPaused = 0;
        replayCountdown = ReplayInterval;
        resume = true;
    }
    if (speed < MinReplaySpeed) speed = MinReplaySpeed;
    ReplayInterval = speed * 100 / 25 - FadeSteps;
    singleFadePending = singleFadeDone = 0;
    // A resumed replay still returns to the move shown before it started.
    if (!resume) replayReturnMove = shownMove <= 1 ? -1 : shownMove;
    CKifuSequence* sequence = GetPathSequence(pathDepth);
    if (!sequence) return;
    const int savedShown = shownMove;
    if (resume) {
        replayMove = shownMove;
    } else {
        replayMove = sequence->firstMove;
        if (replayMove > 1) {
            if (fromMove > 0) replayMove = fromMove;
        } else {
            replayMove = fromMove > 0 ? fromMove : 2;
        }
        shownMove = replayMove - 1;
        if (replayReturnMove > 0)
            replayEnd = replayReturnMove == replayMove ? sequence->LastNumber() : replayReturnMove;
        else if (toMove > 0)
            replayEnd = toMove;
        else
            replayEnd = replayMove + (replayLength = sequence->lastMove - sequence->firstMove);
        if (replayEnd > lastMoveOfLine) replayEnd = lastMoveOfLine;
        replayNumberFrom = sequence->sequenceType == SequenceReference ? shownMove : (displayOffset < 0 ? 1 : 0);
    }
    KifuEntry* entry = FindNextMoveEntry(replayMove);
    if (!entry) {
        shownMove = savedShown;  // nothing to replay: the board stays as it is
        return;
    }
    replayRunning = 1;
    replayPaused = 0;
    stopPending = 0;
    replayMove = entry->moveNumber;
    if (!resume) {
        if (shownMove < fromMove) shownMove = replayMove = fromMove;
        SetupPosition(branchNumbering != 0);
        if (branchNumbering && !bookPlay && lastMoveEntry) {
            if (PointCell* base = CellAt(lastMoveEntry->x, lastMoveEntry->y)) {
                MarkAt(base).kind = 0x83;
                baseMarkX = base->x;
                baseMarkY = base->y;
                baseMarkKind = 0x83;
            }
        }
        Render();
    }
    RefreshCommandButton(ReplayCommand, ButtonPause);
    SetStatusText(L"Move %d", displayOffset + replayMove);
    SelectEntry(entry, true);
    FillFadeCell(entry, sequence);
    // The start is a command, not a tick: the turn and captures of the position it starts from
    // are shown with it, not held for the first tick.
    ShowHeldPanelTexts();
}

void CIgoBoardBase::StartStoneFade(int returnMove) {
    ReplayInterval = CaptureWaitTicks;
    singleFadePending = singleFadeDone = 0;
    KifuEntry* entry = GetEntryOnPath(shownMove);
    if (!entry) return;
    stopPending = 0;
    replayReturnMove = returnMove;
    replayRunning = 1;
    replayPaused = 0;
    replayMove = replayEnd = entry->moveNumber;
    FillFadeCell(entry, currentSequence);
    fadeDelay = 16;
    replayCountdown = CaptureWaitTicks;
}

// Ends the fade now. With placeAtOnce a capturing move is placed with its captures at once
// instead of waiting for the deferred placement.
void CIgoBoardBase::FinishFade(bool placeAtOnce) {
    const bool waiting = singleFadePending != 0;
    PointCell* waitingCell = singleFadeCell;
    singleFadePending = singleFadeDone = 0;
    fadeStep = 0;
    if (waiting && waitingCell) {
        // The fade itself is over; only the placement with the captures was still to come.
        const int saved = shownMove;
        shownMove = waitingCell->moveNumber;
        PlaceStone(waitingCell, ReplayNumberFlag(waitingCell));
        shownMove = saved;
        return;
    }
    if (!fadeRunning) return;
    const uint8_t savedStop = stopPending;
    if (placeAtOnce) stopPending = 1;  // a pending stop is what makes the placement immediate
    DrawFadingStone(fadeX, fadeY, fadeWhite != 0, 0, 1.0f);
    stopPending = savedStop;
}

void CIgoBoardBase::PauseAnimation() {
    if (fadeRunning || singleFadePending) FinishFade(true);
    if (replayRunning && !replayPaused) {
        replayPaused = 1;
        RefreshCommandButton(ReplayCommand, ButtonPlay);
        if (bookPlay && bookPlaybackOn) OnReplayPaused();
    }
}

void CIgoBoardBase::StopAnimation() {
    if (!replayRunning) {
        if (bookPlaybackOn) OnReplayStopped();
        return;
    }
    stopPending = 1;
    replayRunning = 0;
    replayCountdown = 0;
    if (fadeRunning || singleFadePending) FinishFade(true);
    singleFadePending = singleFadeDone = 0;
    if (bookPlaybackOn) OnReplayStopped();
}

void CIgoBoardBase::DrawFadingStone(int column, int row, bool isWhite, int step, float alpha) {
    if (!OnBoard(column, row) || column > maxIndex || row > maxIndex) return;
    if (step > 0) {
        const int left = static_cast<int>(static_cast<float>(column) * spacingX) + originX - stoneHalf;
        const int top = static_cast<int>(static_cast<float>(row) * spacingY) + originY - stoneHalf;
        if (!backDC || left < 0 || top < 0 || left + stoneSize > backWidth || top + stoneSize > backHeight) return;
        if (!fadeDC) fadeDC = CreateCompatibleDC(backDC);
        if (!fadeDC) return;
        HBITMAP image = isWhite ? whiteStoneImage : blackStoneImage;
        // The stone image may sit in the image DC; a bitmap lives in one DC at a time.
        ReleaseImage();
        HGDIOBJ old = SelectObject(fadeDC, image);
        RestorePointBackground(column, row);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha * 255.0f), AC_SRC_ALPHA};
        AlphaBlend(backDC, left, top, stoneSize, stoneSize, fadeDC, 0, 0, stoneSourceSize, stoneSourceSize, blend);
        SelectObject(fadeDC, old);
        InvalidatePoint(column, row);
        return;
    }
    if (fadeDC) DeleteDC(fadeDC);
    fadeDC = nullptr;
    PointCell* cell = CellAt(column, row);
    KifuEntry* entry = GetEntryOnPath(cell->moveNumber);
    if (!entry) {
        fadeRunning = 0;
        return;
    }
    // A capturing move: the captured stones go only with the final placement, a moment later.
    const bool captures = entry->detail > 0 || RemoveCapturedStones(*this, pointGrid, cell, false) > 0;
    if (captures && !stopPending) {
        singleFadePending = 1;
        singleFadeCell = cell;
        fadeStep = FadeSteps;
        replayCountdown = CaptureWaitTicks;
        return;
    }
    PlaceFadedStone(cell, entry);
}

// The end of a fade: the stone with its labels, last-move marker, setup stones and marks.
void CIgoBoardBase::PlaceFadedStone(PointCell* cell, const KifuEntry* entry) {
    const int n = cell->moveNumber;
    RestorePointBackground(cell->x, cell->y);
    WriteLabelsOfMove(n, true, cell);
    const bool flag = ReplayNumberFlag(cell);
    if (lastMoveMarkerCell && lastMoveMarkerCell != cell) {
        lastMoveMarkerCell->marker &= MarkerCommentBit;
        RestorePointBackground(lastMoveMarkerCell->x, lastMoveMarkerCell->y);
        PlaceStone(lastMoveMarkerCell, ReplayNumberFlag(lastMoveMarkerCell));
    }
    if (MarkAt(cell).kind == 0) {
        cell->marker = static_cast<uint8_t>((cell->marker & MarkerCommentBit) | LastMoveMarkerKind(entry));
        lastMoveMarkerCell = cell;
        PlaceStone(cell, flag);
    } else {
        lastMoveMarkerCell = nullptr;
        PlaceStone(cell, false);
    }
    LaySetupStonesOf(n, true);
    WriteMarksOfMove(n, true);
    fadeRunning = 0;
    // Each placed stone is settled at once: left as drawn, the points would wait for the next
    // capture's redraw, which would then draw every stone placed since in one tick.
    SettleDrawing();
}

// One replay step after the countdown: the next move fades in, or the replay ends (false).
bool CIgoBoardBase::ReplayStep() {
    singleFadeDone = 0;
    shownMove = ++replayMove;
    if (replayMove > replayEnd) {
        replayRunning = 0;
        RefreshCommandButton(ReplayCommand, ButtonPlay);
        fadeRunning = 0;
        shownMove = replayReturnMove;
        return false;
    }
    if (KifuEntry* entry = FindNextMoveEntry(replayMove)) {
        replayMove = entry->moveNumber;
        FillFadeCell(entry, GetPathSequence(pathDepth));
        SetStatusText(L"Move %d", displayOffset + replayMove);
        SelectEntry(entry, true);
    }
    fadeRunning = 1;
    fadeStep = FadeSteps;
    replayCountdown = ReplayInterval;
    return true;
}

ReplayTickResult CIgoBoardBase::ReplayTick() {
    if (fadeDelay > 0) {
        --fadeDelay;
        return ReplayTickResult::Busy;
    }
    if (fadeStep > 0) {
        --fadeStep;
        if (!singleFadePending && !singleFadeDone) {
            if (stopPending) fadeStep = 0;
            DrawFadingStone(fadeX, fadeY, fadeWhite != 0, fadeStep, 1.0f - static_cast<float>(fadeStep) * 0.125f);
        }
        return ReplayTickResult::Busy;
    }
    if (stopPending) {
        RefreshCommandButton(ReplayCommand, ButtonPlay);
        stopPending = 0;
        shownMove = replayReturnMove;
        return ReplayTickResult::Busy;
    }
    if (replayPaused || replayCountdown <= 0) return ReplayTickResult::Idle;
    if (--replayCountdown > 0) return ReplayTickResult::Idle;
    if (singleFadePending) {
        PointCell* cell = singleFadeCell;
        const int saved = shownMove;
        shownMove = cell->moveNumber;
        PlaceStone(cell, ReplayNumberFlag(cell));
        shownMove = saved;
        singleFadePending = 0;
        singleFadeDone = 1;
        fadeStep = FadeSteps;
        replayCountdown = CaptureWaitTicks;
        return ReplayTickResult::Busy;
    }
    return ReplayStep() ? ReplayTickResult::Idle : ReplayTickResult::Finished;
}
