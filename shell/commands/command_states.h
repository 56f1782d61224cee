// Which commands can run and which are ticked, decided in one place for the state of a board.
// Three static tables name the commands and where they stand (the main menu, every board's
// buttons, the main board's buttons); each board merges the button tables into its own table
// when it is built. UpdateCommandStates recomputes every state by the rules of
// command_state_rules.cpp and touches only the menu items and buttons whose state changes.
// UI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

class CIgoBoard;

// Where a row comes from, and the places a command stands (bits of CommandStateRow::places).
enum CommandPlace : uint32_t {
    PlaceMenu = 1, PlaceButtons = 2, PlaceMainBoardButtons = 4, PlaceMainBox = 8, PlaceSubBox = 16,
};

// One row of a command-state table; a table ends with a row whose where is 0. The state bytes
// mirror what was last applied.
struct CommandStateRow {
    uint32_t where = 0;     // the table of the row: 1 menu, 2 buttons, 4 main-board buttons
    uint32_t command = 0;   // the WM_COMMAND id
    uint32_t places = 0;    // CommandPlace bits
    uint8_t ticked = 0;
    uint8_t enabled = 1;
    uint8_t shown = 1;
    uint8_t spare = 0;
};

// The main menu's table (60 rows and the end row); global, shared by the main window's menus.
// The main board's merge links its rows to the button rows (places gain their where).
extern CommandStateRow MenuCommandTable[];

// What the board-independent parts of the state come from, for the code that owns them (the
// Go book, the problem collection, the pattern search, the file association). Each may be
// null, which reads as false.
struct CommandStateSources {
    bool (*bookAcceptsInput)(const CIgoBoard& board) = nullptr;   // Go-book play takes moves
    bool (*answerLogAvailable)(const CIgoBoard& board) = nullptr; // the book's answer log exists
    bool (*answerStateShown)(const CIgoBoard& board) = nullptr;   // the answer state is displayed
    bool (*searchIndexExists)() = nullptr;                        // a pattern-search index exists
    bool (*searchSourceSet)(const CIgoBoard& board) = nullptr;    // the board is the search's source
    bool (*sgfAssociated)() = nullptr;                            // .sgf files open with this program
};
extern CommandStateSources StateSources;

// Builds a board's merged table: every button row, and the main-board rows that the board
// takes (the correspondence buttons only on the main board), then the end row. On the main
// board each copied row is linked both ways with the first menu row of its command.
std::vector<CommandStateRow> MergeCommandTables(bool isMainBoard);

// Recomputes the enabled and ticked state of every command for board and applies the changes:
// the main window's menu on the main board, the button boxes on every board, and the images
// of the buttons that show a state.
void UpdateCommandStates(CIgoBoard& board);

// Applies one menu row to the main window's menu: the item's own state is compared with the
// wanted one (a menu just swapped in starts from its resource's states), and changed where it
// differs. A command missing from the menu changes nothing.
void SyncMenuItem(CommandStateRow& row, bool ticked, bool enabled);

// Applies one row of the board's merged table to its button box (main box for PlaceMainBox,
// else the sub box for PlaceSubBox); nothing before the board window exists or when the row
// already holds both values.
void ApplyCommandRowState(CIgoBoard& board, CommandStateRow& row, bool enabled, bool ticked);

// Ticks or unticks command in the main window's menu (the toggles of the dispatcher).
void SetMenuCheck(UINT command, bool ticked);

// The enabled byte of command's row in board's merged table; true when it has no row.
bool IsCommandEnabled(const CIgoBoard& board, UINT command);
