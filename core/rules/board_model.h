// The core side of a board: its path through the game record and its position. The board
// window classes derive from it and fill in the path's hooks; the rules and the replay take it.
#pragma once
#include "core/record/kifu_path.h"
#include "core/rules/point_grid.h"

class BoardModel : public KifuPath, public BoardGrid {};
