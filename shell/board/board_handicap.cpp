// Handicap stones of the board's game: the standard points, whether the game's stones lie on
// them, and the free placement by clicks with its panel over the side panel.
#include "core/record/handicap_points.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/panels/free_handicap_panel.h"

void CIgoBoard::PlaceStandardHandicap(int count, bool small) {
    handicapCount = 0;
    if (!mainSequence) return;
    handicapCount = AppendStandardHandicap(*mainSequence, count, small);
    lastMoveOfLine = 1;
    mainSequence->handicapCount = handicapCount;
    // The board numbers the moves as its record does: white's first move shows as 1.
    displayOffset = mainSequence->displayOffset = handicapCount > 1 ? -1 : 0;
}

bool CIgoBoard::IsFreeHandicap(int gameId) {
    if (!gameEntry || !mainSequence) return false;
    if (gameId >= 0 && gameId != gameEntry->id) return false;
    const int count = mainSequence->handicapCount;
    if (count < 2) return false;
    if (count > 9) return true;
    return !HandicapOnStandardPoints(*mainSequence, count, gameEntry->smallBoard == 1);
}

void CIgoBoard::BeginFreeHandicap() {
    freeHandicapRunning = 1;
    if (!freeHandicapPanel && boardWindow) freeHandicapPanel = CreateFreeHandicapPanel(boardWindow);
    HideAllPanelWindows();
    if (freeHandicapPanel) ShowPanelWindow(freeHandicapPanel);
    LayoutWindows(0, 0);
    ShowHandicapCounter(freeHandicapPanel, -1);
    lastMoveOfLine = 0;
}

void CIgoBoard::ToggleHandicapStone(int column, int row) {
    if (!mainSequence || !OnBoard(column, row)) return;
    PointCell& cell = Cell(column, row);
    if (cell.stone != StoneEmpty) {
        // Only a handicap stone of the main sequence goes; any other stone stays.
        KifuEntry* stone = nullptr;
        for (int p = 0; p < mainSequence->entryCount && !stone; ++p) {
            KifuEntry& e = mainSequence->At(p);
            if (e.kind == KindBlack && e.moveNumber == 1 && e.x == column && e.y == row) stone = &e;
        }
        if (!stone) return;
        mainSequence->RemoveEntry(stone);
        RedrawPoint(column, row);
        if (--handicapCount <= 1) displayOffset = mainSequence->displayOffset = 0;
    } else {
        if (!mainSequence->InsertEntry(1, MakeKifuEntry(KindBlack, 1, column, row), false)) return;
        if (++handicapCount > 1) displayOffset = mainSequence->displayOffset = -1;
        cell.moveNumber = 1;
        cell.stone = StoneBlack;
        cell.shownNumber = 0;
        cell.depth = 0;
        PlaceStone(&cell, false);
    }
    mainSequence->handicapCount = handicapCount;
    if (gameEntry) gameEntry->handicap = static_cast<int16_t>(handicapCount);
    lastMoveOfLine = 0;
    ++recordChangeCount;
    ShowHandicapCounter(freeHandicapPanel, handicapCount);
}

void CIgoBoard::EndFreeHandicap() {
    freeHandicapRunning = 0;
    HideAllPanelWindows();
    if (ownSidePanel) ShowPanelWindow(ownSidePanel);
    lastMoveOfLine = handicapCount > 1 ? 1 : 0;
    if (gameEntry && mainSequence) {
        // Every click already wrote its count into the entry; the entry is fetched for update
        // so that the library saves the placement, and the game's kind is told again.
        gameEntry->handicap = static_cast<int16_t>(mainSequence->handicapCount);
        GetGameEntry(gameEntry->id, true);
        freeHandicapGame = IsFreeHandicap(-1) ? 1 : 0;
    }
    ShowGameInfo(gameEntry);
    UpdateCommandStates();
}
