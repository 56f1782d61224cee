// Liberties, captures, suicide and the single-stone ko.
#include "core/rules/go_rules.h"

#include <cstring>

#include "core/common/string_table.h"

// Applies captures, suicide and ko to a grid of stones. A capture check clears the board's visited
// map, searches the opponent groups beside the new stone for a liberty and settles each group's
// points before the next search. It overwrites the capture list and the capture record, while the
// ko record changes only when a stone is really played, so a trial move can be compared with it.
// The stone must stand on the grid before a search, so a trial places it and then restores the
// cell.
CaptureList CapturedStones = {};
uint8_t RecordDiagramView = 0;

namespace {

// NothingNew answers for a point already seen without a known liberty; it is no verdict on the
// whole group.
enum class Search { NothingNew, HasLiberty, NoLiberty };

enum Visit : uint8_t { Unvisited = 0, Searching = 1, GroupWithLiberty = 2, Handled = 4 };

constexpr int StringSuicide = 11600;
constexpr int StringKoRecapture = 11601;

// The neighbours of (x, y) on the board, in the order every search uses.
struct Neighbours {
    int index[4];
    int count = 0;
    Neighbours(int x, int y, int maxIndex) {
        if (x > 0) index[count++] = GridIndex(x - 1, y);
        if (y < maxIndex) index[count++] = GridIndex(x, y + 1);
        if (x < maxIndex) index[count++] = GridIndex(x + 1, y);
        if (y > 0) index[count++] = GridIndex(x, y - 1);
    }
};

// One capture check's view of a grid and the board's visited map.
class GroupScan {
public:
    // The visited map belongs to the board and must be cleared before a new check. The board's
    // limits apply even when grid is a copy.
    GroupScan(BoardGrid& board, PointCell* grid) : grid_(grid), visited_(board.captureScratch), max_(board.maxIndex) {}

    // Depth-first search from the stone at index for a liberty of colour's group; stops at
    // the first liberty.
    Search FindLiberty(int index, uint8_t colour) {
        // Returning at once on seen points ends the recursion on rings of stones. Since a search
        // stops at its first liberty, part of a group may stay unvisited; a later search from
        // there still succeeds by finding a liberty or a point remembered as having one.
        if (visited_[index] != Unvisited) return visited_[index] == GroupWithLiberty ? Search::HasLiberty : Search::NothingNew;
        visited_[index] = Searching;
        const Neighbours around(index / GridStride, index % GridStride, max_);
        for (int k = 0; k < around.count; ++k) {
            const int n = around.index[k];
            const uint8_t stone = grid_[n].stone;
            if (!IsPlayedStone(stone)) return Search::HasLiberty;
            if (stone == colour && FindLiberty(n, colour) == Search::HasLiberty) return Search::HasLiberty;
        }
        return Search::NoLiberty;
    }

    // Marks the points of the last search from index as handled: a group with a liberty is
    // remembered as such, a group without one is captured by the stone on capturer.
    void Settle(int index, bool captured, const PointCell& capturer, bool apply) {
        visited_[index] = Handled;
        PointCell& cell = grid_[index];
        if (captured) Capture(index, cell, capturer, apply);
        else if (IsPlayedStone(cell.stone)) visited_[index] = GroupWithLiberty;
        const Neighbours around(index / GridStride, index % GridStride, max_);
        // Following only points still marked as searching keeps the walk inside this group,
        // because earlier searches have already been settled.
        for (int k = 0; k < around.count; ++k)
            if (visited_[around.index[k]] == Searching) Settle(around.index[k], captured, capturer, apply);
    }

private:
    void Capture(int index, PointCell& cell, const PointCell& capturer, bool apply) {
        CaptureList& list = CapturedStones;
        ++list.captured;
        list.lastX = index / GridStride;
        list.lastY = index % GridStride;
        // Stones beyond the 100 rows are still counted and, with apply, still removed; only their
        // listing stops.
        if (list.rowCount < CapturedStoneRows) {
            list.rows[list.rowCount++] = {2, cell.moveNumber, static_cast<uint8_t>(list.lastX),
                                          static_cast<uint8_t>(list.lastY), capturer.moveNumber};
        }
        if (apply && !RecordDiagramView) {
            cell.stone = StoneEmpty;
            cell.marker = 0;
        }
    }

    PointCell* grid_;
    uint8_t* visited_;
    int max_;
};

// Index of cell in grid, or -1 when it is not one of grid's cells on the board.
int CellIndex(const BoardGrid& board, const PointCell* grid, const PointCell* cell) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(grid);
    const uintptr_t address = reinterpret_cast<uintptr_t>(cell);
    // Rejecting lower addresses first keeps the unsigned subtraction below from wrapping. The
    // remainder test then rejects a pointer into the middle of a cell.
    if (!grid || address < start || address >= start + sizeof(PointCell) * GridCells) return -1;
    if ((address - start) % sizeof(PointCell)) return -1;
    const int index = static_cast<int>((address - start) / sizeof(PointCell));
    return board.OnBoard(index / GridStride, index % GridStride) ? index : -1;
}

}  // namespace

int RemoveCapturedStones(BoardGrid& board, PointCell* grid, PointCell* cell, bool apply) {
    const int index = CellIndex(board, grid, cell);
    if (index < 0) return 0;
    board.captureRecord[CapturedX] = -1;
    board.captureRecord[CapturingX] = -1;
    CapturedStones.rowCount = 0;
    CapturedStones.captured = 0;
    std::memset(board.captureScratch, 0, sizeof(board.captureScratch));

    const uint8_t opponent = cell->stone == StoneWhite ? StoneBlack : StoneWhite;
    GroupScan scan(board, grid);
    const int x = index / GridStride, y = index % GridStride;
    const Neighbours around(x, y, board.maxIndex);
    for (int k = 0; k < around.count; ++k) {
        const int n = around.index[k];
        if (grid[n].stone != opponent || board.captureScratch[n] != Unvisited) continue;
        const bool captured = scan.FindLiberty(n, opponent) != Search::HasLiberty;
        // Two opponent groups never touch, or they would be one group, so taking the first off the
        // grid opens no liberty for the next.
        scan.Settle(n, captured, *cell, apply);
    }
    const int count = CapturedStones.captured;
    if (apply) cell->captured = static_cast<uint8_t>(count & 0xFF);
    if (count == 1) {
        board.captureRecord[CapturedX] = CapturedStones.lastX;
        board.captureRecord[CapturedY] = CapturedStones.lastY;
        board.captureRecord[CapturingX] = x;
        board.captureRecord[CapturingY] = y;
        board.captureRecord[CapturingMove] = cell->moveNumber;
    }
    return count;
}

bool IsSuicideMove(BoardGrid& board, PointCell* grid, const PointCell* cell) {
    const int index = CellIndex(board, grid, cell);
    if (index < 0) return false;
    std::memset(board.captureScratch, 0, sizeof(board.captureScratch));
    CapturedStones.captured = 0;
    GroupScan scan(board, grid);
    return scan.FindLiberty(index, cell->stone) != Search::HasLiberty;
}

MoveVerdict CheckMove(BoardGrid& board, int x, int y, int moveNumber) {
    if (!board.OnBoard(x, y)) return MoveVerdict::OffBoard;
    PointCell& cell = board.Cell(x, y);
    if (cell.stone != StoneEmpty) return MoveVerdict::Occupied;
    const PointCell saved = cell;
    cell.stone = moveNumber % 2 ? StoneBlack : StoneWhite;
    cell.moveNumber = static_cast<int16_t>(moveNumber);
    MoveVerdict verdict = MoveVerdict::Legal;
    const int count = RemoveCapturedStones(board, board.pointGrid, &cell, false);
    // If move 40 at (5, 5) took the single stone at (5, 6), move 41 at (5, 6) is refused when the
    // one stone it would take stands at (5, 5). Taking two stones there, or returning after moves
    // elsewhere, is legal.
    const int32_t* ko = board.koRecord;
    // The trial leaves captured stones on the grid, so a capturing stone could seem to have no
    // liberty. That is why only a move that captures nothing is tested for suicide.
    if (count == 0 && IsSuicideMove(board, board.pointGrid, &cell)) {
        verdict = MoveVerdict::Suicide;
    } else if (count == 1 && ko[CapturingMove] == moveNumber - 1 && ko[CapturedX] == x && ko[CapturedY] == y &&
               ko[CapturingX] == board.captureRecord[CapturedX] && ko[CapturingY] == board.captureRecord[CapturedY]) {
        verdict = MoveVerdict::KoRecapture;
    }
    cell = saved;
    return verdict;
}

int PlayStone(BoardGrid& board, int x, int y, int moveNumber) {
    // The -1 tells a refused placement from a move that captures nothing. Suicide and ko are not
    // tested here.
    if (!board.OnBoard(x, y) || board.Cell(x, y).stone != StoneEmpty) return -1;
    PointCell& cell = board.Cell(x, y);
    cell.stone = moveNumber % 2 ? StoneBlack : StoneWhite;
    cell.moveNumber = static_cast<int16_t>(moveNumber);
    const int count = RemoveCapturedStones(board, board.pointGrid, &cell, true);
    (moveNumber % 2 ? board.capturesByBlack : board.capturesByWhite) += count;
    if (count == 1) {
        std::memcpy(board.koRecord, board.captureRecord, sizeof(board.koRecord));
    } else {
        // No column on the board is -1, so the ko test cannot match until the next single capture
        // is stored.
        board.koRecord[CapturedX] = -1;
        board.koRecord[CapturingMove] = -1;
    }
    return count;
}

int MoveRefusalTextId(MoveVerdict verdict) {
    if (verdict == MoveVerdict::Suicide) return StringSuicide;
    if (verdict == MoveVerdict::KoRecapture) return StringKoRecapture;
    return 0;
}

std::wstring MoveRefusalText(MoveVerdict verdict) {
    // Off-board and occupied points have id 0, so the string table is not asked for them.
    const int id = MoveRefusalTextId(verdict);
    return id ? LoadStringObject(id) : std::wstring();
}
