// Territory counting on a board: count mode with its panel, the analysis of dead stones and
// false eyes, the user's corrections by click, the count and the storing of its result. The
// counting itself is the position's (CountPosition); the board shows it and redraws.
#include "core/common/date_time.h"
#include "core/common/string_table.h"
#include "shell/board/igo_board.h"
#include "shell/panels/count_panel.h"

namespace {

constexpr int StringNotEndgame = 11404;
constexpr UINT CommandCount = 32842;

}  // namespace

void CIgoBoard::EnterCountMode() {
    MakeCountPanel();
    countingMode = 1;
    HideAllPanelWindows();
    if (countPanel) ShowPanelWindow(countPanel);
    countMode = 3;
    countDetection = 1;
    if (countPanel) {
        ClearCountTexts(countPanel);
        ShowDetectionState(countPanel, true);
        ShowClickMode(countPanel, countMode, rightButtonOtherColour, alternateColours);
        EnableWindow(GetDlgItem(countPanel, 32844), isMainBoard);
        // A negative shownMove stands for the end of the line: with last move 120 the panel gets
        // 121.
        ShowPanelTurn(countPanel, (shownMove >= 0 ? shownMove : lastMoveOfLine) + 1);
    }
    countPosition.Load();
    // Set before the analysis so that an endgame verdict returns from AnalyseCount at once; the
    // ShowCount after it then does the marking and the count in one pass.
    detectedMarksPending = 1;
    AnalyseCount();
    ShowCount();
}

void CIgoBoard::LeaveCountMode(bool redraw) {
    if (!countingMode) return;
    FreeCountRegions();
    HideAllPanelWindows();
    if (ownSidePanel) ShowPanelWindow(ownSidePanel);
    sidePanel = ownSidePanel;
    countingMode = 0;
    if (!redraw) return;
    SetupPosition(false);
    Render();
}

void CIgoBoard::AnalyseCount() {
    const AnalysisVerdict verdict = countPosition.AnalyseCount(lastMoveOfLine);
    if (verdict == AnalysisVerdict::Endgame) {
        // Once ShowCount has used the marks they are no longer pending, so an analysis started by
        // ToggleCountDetection requests them again and counts here.
        if (!detectedMarksPending) {
            detectedMarksPending = 1;
            ShowCount();
        }
        return;
    }
    if (verdict == AnalysisVerdict::NotEndgame) SetStatusText(L"%s", LoadStringObject(StringNotEndgame).c_str());
    // Both other outcomes end with detection off, but only NotEndgame tells the user why.
    countDetection = 0;
    if (countPanel) ShowDetectionState(countPanel, false);
}

void CIgoBoard::ShowCount() {
    countPosition.RemoveTerritoryMarks();
    // The pending flag lets dead groups and false eyes be taken over once per analysis; without it
    // each recount would apply them again over the user's corrections by click.
    if (detectedMarksPending && DetectionValid) {
        detectedMarksPending = 0;
        countPosition.RemoveDeadGroups();
        countPosition.MarkFalseEyes();
    }
    countPosition.CountTerritory(gameEntry ? gameEntry->komi : 0.0f);
    if (countPanel) ShowCountTexts(countPanel, FormatCountTexts(WhiteScore, BlackScore, CountMargin));
    ShowCaptures(2, capturesByWhite);
    ShowCaptures(1, capturesByBlack);
    Render();
}

void CIgoBoard::StoreCountResult() {
    if (!gameEntry || !isMainBoard) return;
    if (gameProtected) return NotifyProtectedGame();
    // Counts afresh, because the result below is taken from CountMargin, which must match the
    // latest corrections.
    ShowCount();
    GameEntry* entry = GetGameEntry(currentGameId, true);
    if (!entry) return;
    const CountResult result = ResultOfMargin(CountMargin);
    entry->winner = result.winner;
    entry->margin = result.margin;
    GetLocalStamp(entry->secondDate);
    canMoveToFinished = 1;
}

void CIgoBoard::ToggleCountDetection() {
    countDetection = !countDetection;
    if (countPanel) ShowDetectionState(countPanel, countDetection != 0);
    if (countDetection) AnalyseCount();
    else ReleaseDetection();
}

void CIgoBoard::ReleaseDetection() {
    countPosition.ReleaseDetection();
    ShowCount();
}

void CIgoBoard::ToggleDeadGroup(PointCell* cell, bool takeOff, bool byAnalysis, bool regionOnly) {
    const int colour = countPosition.ToggleDeadGroup(cell->x, cell->y, takeOff, byAnalysis, regionOnly);
    // Captures belong to the other side: toggling a black group changes White's number, and the
    // reverse.
    if (colour == StoneBlack) ShowCaptures(2, capturesByWhite);
    else if (colour == StoneWhite) ShowCaptures(1, capturesByBlack);
    if (colour) Render();
}

void CIgoBoard::OnCountClick(PointCell* cell, UINT keys, bool leftButton) {
    if (!cell) return;
    if (IsPlayedStone(cell->stone)) {
        // A stone still in the count map is to be taken off; one already gone from it is put back,
        // so a second click undoes the first.
        const bool onBoard = countPosition.countMap[CountMapIndex(cell->x, cell->y)] != CountEmpty;
        return ToggleDeadGroup(cell, onBoard, false, (keys & MK_SHIFT) != 0);
    }
    if (countMode == 2) {
        countPosition.ToggleFalseEye(cell->x, cell->y);
    } else if (countMode == 3 || countMode == 4) {
        int colour = countMode == 3 ? StoneBlack : StoneWhite;
        // Any button but the left takes the opposite colour: in mode 3 it places white, in mode 4
        // black.
        if (!leftButton) colour = colour == StoneBlack ? StoneWhite : StoneBlack;
        // The modes change places only when the click really toggled a stone: a left click in mode
        // 3 sets black, and the next one, now in mode 4, sets white.
        if (countPosition.ToggleFillerStone(cell->x, cell->y, colour) && alternateColours) {
            countMode = countMode == 3 ? 4 : 3;
            if (countPanel) ShowClickMode(countPanel, countMode, rightButtonOtherColour, alternateColours);
        }
    } else {
        return;
    }
    Render();
}

void CIgoBoard::ToggleCountMode() {
    if (countingMode) LeaveCountMode(true);
    else EnterCountMode();
    // The command's check mark in the host's menu follows the count mode.
    if (HMENU menu = hostWindow ? GetMenu(hostWindow) : nullptr)
        CheckMenuItem(menu, CommandCount, MF_BYCOMMAND | (countingMode ? MF_CHECKED : MF_UNCHECKED));
}
