// The command-state tables, their merge into a board's table, and the update that applies the
// rules to the main menu, the button boxes and the state images of the buttons.
#include "shell/commands/command_states.h"

#include "core/common/app_globals.h"
#include "shell/board/igo_board.h"
#include "shell/buttons/button_box.h"
#include "shell/commands/command_state_rules.h"

CommandStateSources StateSources;

namespace {

constexpr CommandStateRow MenuRow(uint32_t command, uint32_t places = PlaceMenu) {
    return {PlaceMenu, command, places};
}
constexpr CommandStateRow ButtonRow(uint32_t command, uint32_t box) {
    return {PlaceButtons, command, box | PlaceButtons};
}
constexpr CommandStateRow MainBoardRow(uint32_t command, uint32_t box) {
    return {PlaceMainBoardButtons, command, box | PlaceMainBoardButtons};
}

// Every button of both boxes on every board; places tells which box shows it (none: a command
// whose button some layouts show under another control).
const CommandStateRow ButtonCommandTable[] = {
    ButtonRow(32772, PlaceMainBox), ButtonRow(32878, PlaceMainBox), ButtonRow(32797, PlaceMainBox),
    ButtonRow(32776, 0), ButtonRow(32867, 0), ButtonRow(32777, PlaceSubBox), ButtonRow(32875, PlaceSubBox),
    ButtonRow(32785, PlaceSubBox), ButtonRow(32862, 0), ButtonRow(32864, 0), ButtonRow(32783, PlaceSubBox),
    ButtonRow(32793, PlaceSubBox), ButtonRow(32891, 0),
    ButtonRow(32784, PlaceSubBox), ButtonRow(32787, 0), ButtonRow(32786, PlaceSubBox),
    ButtonRow(32789, PlaceSubBox), ButtonRow(32871, PlaceSubBox), ButtonRow(32903, PlaceMainBox),
    ButtonRow(32842, PlaceSubBox), ButtonRow(32788, PlaceSubBox), ButtonRow(32790, PlaceSubBox),
    ButtonRow(32900, PlaceMainBox), ButtonRow(32901, PlaceMainBox), ButtonRow(32902, PlaceMainBox),
    ButtonRow(32899, PlaceSubBox),
    ButtonRow(32805, PlaceMainBox), ButtonRow(32807, PlaceMainBox), ButtonRow(32935, PlaceMainBox),
    ButtonRow(32936, PlaceMainBox), ButtonRow(32937, PlaceMainBox), ButtonRow(32838, PlaceMainBox),
    ButtonRow(32939, PlaceMainBox), ButtonRow(32835, PlaceMainBox), ButtonRow(32914, PlaceMainBox),
    ButtonRow(32942, PlaceMainBox), ButtonRow(32926, PlaceMainBox), ButtonRow(32890, PlaceMainBox),
    ButtonRow(32933, PlaceMainBox),
};
static_assert(std::size(ButtonCommandTable) == 39);

// Buttons of the main board only; the correspondence buttons are left out of the other boards.
const CommandStateRow MainBoardButtonCommandTable[] = {
    MainBoardRow(32803, PlaceSubBox), MainBoardRow(32810, PlaceSubBox), MainBoardRow(32793, PlaceSubBox),
    MainBoardRow(32805, PlaceMainBox), MainBoardRow(32807, PlaceMainBox), MainBoardRow(32818, 0),
    MainBoardRow(32819, 0),
};
bool MainBoardOnly(uint32_t command) { return command == 32805 || command == 32807; }

HWND MainWindowFor(const CIgoBoard& board) { return board.isMainBoard ? board.hostWindow : nullptr; }
HMENU MainMenu() {
    if (!MainBoard || !MainBoard->hostWindow) return nullptr;
    return GetMenu(MainBoard->hostWindow);
}
// The state bits (MF_GRAYED, MF_CHECKED, ...) of the menu's item of command; -1 without one.
UINT MenuItemState(UINT command) {
    HMENU menu = MainMenu();
    return menu ? GetMenuState(menu, command, MF_BYCOMMAND) : static_cast<UINT>(-1);
}

// The images of the buttons that show a state: the mode buttons, the sub box's numbering
// switches and the review board's search and flash buttons.
void ApplyStateImages(CIgoBoard& board, const StateFacts& f) {
    if (CButtonBox* box = board.mainButtons.get()) {
        const int mode = board.functionMode;
        ReloadButtonImage(*box, 32900, mode == ModeMail ? 210 : 245);
        ReloadButtonImage(*box, 32901, mode == ModePlay ? 211 : 244);
        ReloadButtonImage(*box, 32902, mode == ModeViewing ? 212 : 243);
        ReloadButtonImage(*box, 32926, mode == ModeProblems ? 253 : 251);
        ReloadButtonImage(*box, 32890, mode == ModeBook ? 252 : 250);
        if (!f.mainBoard && IsCommandEnabled(board, 32899)) ReloadButtonImage(*box, 32899, f.searchMode ? 258 : 259);
        if (!f.mainBoard && IsCommandEnabled(board, 32933)) ReloadButtonImage(*box, 32933, f.flashOn ? 262 : 263);
    }
    if (CButtonBox* box = board.subButtons.get()) {
        ReloadButtonImage(*box, 32788, board.showNumbers ? 247 : 246);
        ReloadButtonImage(*box, 32790, board.branchFromOne ? 249 : 248);
    }
}

}  // namespace

CommandStateRow MenuCommandTable[] = {
    MenuRow(32772), MenuRow(32966), MenuRow(32878), MenuRow(32887), MenuRow(32797), MenuRow(32891),
    MenuRow(32978), MenuRow(32979), MenuRow(32982), MenuRow(1003), MenuRow(1006), MenuRow(1004), MenuRow(1005),
    MenuRow(32826), MenuRow(32791), MenuRow(32838), MenuRow(32776), MenuRow(32867), MenuRow(32789),
    MenuRow(32871), MenuRow(32903), MenuRow(32777), MenuRow(32875), MenuRow(32785), MenuRow(32862),
    MenuRow(32864), MenuRow(32783), MenuRow(32784), MenuRow(32882), MenuRow(32787), MenuRow(32842),
    MenuRow(32786), MenuRow(32793, PlaceMainBoardButtons), MenuRow(32816), MenuRow(32817), MenuRow(32832),
    MenuRow(32834), MenuRow(32964), MenuRow(32805), MenuRow(32807), MenuRow(32846), MenuRow(32808),
    MenuRow(32809), MenuRow(32968), MenuRow(32900), MenuRow(32901), MenuRow(32902), MenuRow(32926),
    MenuRow(32890), MenuRow(32919), MenuRow(32818), MenuRow(32819), MenuRow(32788), MenuRow(32790),
    MenuRow(32823), MenuRow(32797), MenuRow(32803), MenuRow(32835), MenuRow(32909), MenuRow(32963),
    CommandStateRow{},
};
static_assert(std::size(MenuCommandTable) == 61);

std::vector<CommandStateRow> MergeCommandTables(bool isMainBoard) {
    std::vector<CommandStateRow> table;
    table.reserve(std::size(ButtonCommandTable) + std::size(MainBoardButtonCommandTable) + 1);
    auto take = [&](const CommandStateRow& row) {
        CommandStateRow copy = row;
        if (isMainBoard) {
            for (CommandStateRow* menu = MenuCommandTable; menu->where; ++menu) {
                if (menu->command != copy.command) continue;
                menu->places |= copy.where;
                copy.places |= menu->where;
                break;
            }
        }
        table.push_back(copy);
    };
    // Another board's main box shows other commands under the correspondence buttons' places
    // (the review board's comment search), which keep their own state there.
    for (const CommandStateRow& row : ButtonCommandTable)
        if (isMainBoard || !MainBoardOnly(row.command)) take(row);
    for (const CommandStateRow& row : MainBoardButtonCommandTable)
        if (isMainBoard || !MainBoardOnly(row.command)) take(row);
    table.push_back(CommandStateRow{});
    return table;
}

void SyncMenuItem(CommandStateRow& row, bool ticked, bool enabled) {
    HMENU menu = MainMenu();
    if (!menu) return;
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    if (!GetMenuItemInfoW(menu, row.command, FALSE, &info)) return;
    // The item's own state is what counts: after a menu swap the rows still hold the values
    // applied to the old menu.
    const bool isEnabled = !(info.fState & (MFS_GRAYED | MFS_DISABLED));
    if (isEnabled != enabled) EnableMenuItem(menu, row.command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
    row.enabled = enabled ? 1 : 0;
    const bool isTicked = (info.fState & MFS_CHECKED) != 0;
    if (isTicked != ticked) CheckMenuItem(menu, row.command, MF_BYCOMMAND | (ticked ? MF_CHECKED : MF_UNCHECKED));
    row.ticked = ticked ? 1 : 0;
}

void ApplyCommandRowState(CIgoBoard& board, CommandStateRow& row, bool enabled, bool ticked) {
    if (!board.boardWindow) return;
    if (row.enabled == (enabled ? 1 : 0) && row.ticked == (ticked ? 1 : 0)) return;
    if (board.mainButtons && board.subButtons) {
        CButtonBox* mainBox = board.mainButtons.get();
        CButtonBox* subBox = board.subButtons.get();
        CButtonBox* named = row.places & PlaceMainBox ? mainBox : row.places & PlaceSubBox ? subBox : nullptr;
        // A layout may show the button in the other box (the review board's pattern search).
        CButtonBox* other = named == mainBox ? subBox : mainBox;
        if (named && !named->ShowsCommand(row.command) && other->ShowsCommand(row.command)) named = other;
        if (named) named->SetButtonState(row.command, ticked, enabled);
    }
    row.enabled = enabled ? 1 : 0;
    row.ticked = ticked ? 1 : 0;
}

void SetMenuCheck(UINT command, bool ticked) {
    for (CommandStateRow* row = MenuCommandTable; row->where; ++row) {
        if (row->command != command) continue;
        row->ticked = ticked ? 1 : 0;
        break;
    }
    if (HMENU menu = MainMenu()) CheckMenuItem(menu, command, MF_BYCOMMAND | (ticked ? MF_CHECKED : MF_UNCHECKED));
}

bool IsCommandEnabled(const CIgoBoard& board, UINT command) {
    for (const CommandStateRow& row : board.commandTable) {
        if (!row.where) break;
        if (row.command == command) return row.enabled != 0;
    }
    return true;
}

void UpdateCommandStates(CIgoBoard& board) {
    const StateFacts facts = GatherStateFacts(board);
    if (board.isMainBoard && MainWindowFor(board)) {
        for (CommandStateRow* row = MenuCommandTable; row->where; ++row) {
            const CommandRule* rule = FindCommandRule(row->command);
            if (!rule || !rule->menu) continue;
            const Verdict v = rule->menu(facts);
            // A value the rule leaves alone stays as the item shows it.
            const UINT state = MenuItemState(row->command);
            if (state == static_cast<UINT>(-1)) continue;
            SyncMenuItem(*row, v.ticked < 0 ? (state & MF_CHECKED) != 0 : v.ticked != 0,
                         v.enabled < 0 ? !(state & (MF_GRAYED | MF_DISABLED)) : v.enabled != 0);
        }
    }
    for (CommandStateRow& row : board.commandTable) {
        if (!row.where) break;
        const CommandRule* rule = FindCommandRule(row.command);
        const StateRule apply = !rule ? nullptr : rule->sameForButtons ? rule->menu : rule->button;
        if (!apply) continue;
        const Verdict v = apply(facts);
        ApplyCommandRowState(board, row, v.enabled < 0 ? row.enabled != 0 : v.enabled != 0,
                             v.ticked < 0 ? row.ticked != 0 : v.ticked != 0);
    }
    ApplyStateImages(board, facts);
}
