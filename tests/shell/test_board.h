// A board for tests: records what the board reports through its virtual operations, steps
// like the window board does, and renders into its back buffer when drawing is on.
#pragma once
#include <cstdarg>
#include <string>
#include <vector>

#include "core/common/text_format.h"
#include "shell/board/igo_board_base.h"
#include "support/kifu_builders.h"

class TestBoard : public CIgoBoardBase {
public:
    std::vector<std::wstring> warnings;
    int blackCaptures = -1;
    int whiteCaptures = -1;
    int renders = 0;
    bool drawing = false;

    void ShowWarning(const wchar_t* format, ...) override {
        va_list args;
        va_start(args, format);
        warnings.push_back(FormatTextV(511, format, args));
        va_end(args);
    }
    void ShowCaptures(int colour, int count) override { (colour == 1 ? blackCaptures : whiteCaptures) = count; }
    void Render() override {
        ++renders;
        if (drawing) RedrawBackBuffer();
    }
    void StepForward() override {
        const int before = shownMove;
        if (shownMove >= lastMoveOfLine) return;
        ++shownMove;
        ApplyStepForward();
        if (shownMove < before) shownMove = before;
    }
    // One move back, as the window board does it; false at the first move.
    bool StepBack(bool popSequence = true) {
        if (shownMove == -1) shownMove = lastMoveOfLine;
        if (shownMove <= 1) return false;
        --shownMove;
        ApplyStepBack(popSequence);
        return true;
    }

    // Makes the main sequence and shows the empty path at its end.
    CKifuSequence& NewRecord() {
        ClearKifu();
        return *mainSequence;
    }
    // Shows move n (-1: the end of the line) by a full rebuild.
    void ShowMove(int n) {
        SetPathToSequence(GetPathSequence(pathDepth));
        shownMove = n;
        SetupPosition(pathDepth > 0);
        Render();
    }
    uint8_t StoneAt(int x, int y) const { return pointGrid[GridIndex(x, y)].stone; }
    const PointCell& CellOf(int x, int y) const { return pointGrid[GridIndex(x, y)]; }
};
