// The flash display: the board keeps the position from which it started, every new move is
// shown for a moment and disappears again, so that the user plays from memory. A 15 ms thread
// timer drives it; at most two boards run one, each in a slot of FlashTimerSlots.
#include <algorithm>
#include <cstring>

#include "core/storage/settings_record.h"
#include "shell/board/go_story.h"

FlashTimerSlot FlashTimerSlots[2];

namespace {
constexpr int FlashTimerMs = 15;
constexpr int AfterimageFallbackTicks = 66;  // about a second when stones are drawn without an afterimage
}  // namespace

void CALLBACK FlashTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    for (const FlashTimerSlot& slot : FlashTimerSlots)
        if (slot.id == id && slot.board) {
            slot.board->FlashTick();
            return;
        }
    KillTimer(nullptr, id);
}

void CGoStory::EnterFlashMode(int32_t newSession) {
    flashMode = 1;
    if (newSession) {
        flashStartMove = (shownMove == -1 ? lastMoveOfLine : shownMove) + 1;
        flashSpeedCopy = static_cast<uint16_t>(Settings.flashSpeed);
        flashAfterimageCopy = static_cast<uint16_t>(Settings.flashAfterimage);
        if (!stepLimitOn) SetStatusText(L"フラッシュモード　オン：着手はフラッシュ表示になります。");
    }
    if (!flashSnapshot) flashSnapshot = new PointCell[GridCells];
    std::memcpy(flashSnapshot, pointGrid, sizeof(pointGrid));
}

void CGoStory::LeaveFlashMode(int32_t restore) {
    if (!flashMode || traceMode) return;
    if (flashRunning) {
        StopFlashTimer();
        flashRunning = 0;
        UpdateCommandStates();
    }
    if (restore) {
        shownMove = problemPanelShown ? problemMove - 1 : -1;
        SetupPosition(branchNumbering != 0);
        Render();
    }
    if (!stepLimitOn) {
        delete[] flashSnapshot;
        flashSnapshot = nullptr;
    }
    flashMode = 0;
}

void CGoStory::StopFlashTimer() {
    for (FlashTimerSlot& slot : FlashTimerSlots)
        if (slot.board == this) slot = {};
    if (flashTimerId) KillTimer(nullptr, flashTimerId);
    flashTimerId = 0;
}

void CGoStory::LayFlashStone(int32_t n) {
    const KifuEntry* entry = GetEntryOnPath(n);
    if (!entry || (entry->kind != KindBlack && entry->kind != KindWhite)) return;
    PointCell* cell = CellAt(entry->x, entry->y);
    if (!cell) return;
    cell->stone = entry->kind == KindBlack ? StoneBlack : StoneWhite;
    cell->moveNumber = entry->moveNumber;
    cell->shownNumber = 0;
    cell->depth = 0;
    if (entry->linkFlags == 0x40) cell->marker = MarkKindSmallStone;
    shownMove = entry->moveNumber;
    PlaceStone(cell, false);  // takes the captures off, rebuilding the position when there are any
}

void CGoStory::PlayFlashSequence(int32_t showStones) {
    flashLastMove = traceMode ? shownMove : lastMoveOfLine;
    if (stepLimitOn) flashLastMove = flashReachedMove;
    flashMove = flashStartMove;
    if (flashMove > flashLastMove || !GetEntryOnPath(flashMove)) return;
    if (!flashTimerId) {
        flashTimerId = SetTimer(nullptr, 0, FlashTimerMs, FlashTimerProc);
        FlashTimerSlot& slot = FlashTimerSlots[0].id ? FlashTimerSlots[1] : FlashTimerSlots[0];
        slot = {flashTimerId, this};
    }
    flashCountdown = FlashTicks(flashSpeedCopy);
    flashRunning = 1;
    flashPhase = 1;
    flashDrawStones = showStones || flashAfterimageCopy > 0;
    const int32_t last = flashCountdown == 0 ? flashLastMove : flashMove;
    for (; flashMove <= last; ++flashMove)
        if (flashDrawStones) LayFlashStone(flashMove);
}

void CGoStory::FlashTick() {
    if (--flashCountdown > 0) return;
    if (flashPhase == 1) {
        if (flashMove <= flashLastMove) {
            shownMove = flashMove;
            if (flashDrawStones) LayFlashStone(flashMove);
            ++flashMove;
            flashCountdown = FlashTicks(flashSpeedCopy);
            return;
        }
        flashCountdown = FlashTicks(flashAfterimageCopy);
        if (flashDrawStones && flashCountdown == 0) flashCountdown = AfterimageFallbackTicks;
        flashPhase = 2;
        // The flashed stones now count as placed: a click on them is refused.
        if (flashSnapshot) std::memcpy(flashSnapshot, pointGrid, sizeof(pointGrid));
        return;
    }
    // Holding the right button keeps the stones on the board.
    if (GetAsyncKeyState(VK_RBUTTON) < 0) {
        flashCountdown = FlashTicks(flashSpeedCopy);
        return;
    }
    StopFlashTimer();
    flashRunning = 0;
    shownMove = std::max(flashStartMove - 1, 0);
    if (flashDrawStones) {
        SetupPosition(branchNumbering != 0);
        Render();
    }
    shownMove = traceMode ? flashLastMove : -1;
    UpdateCommandStates();
}
