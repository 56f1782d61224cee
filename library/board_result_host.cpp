/*
 * Answers the result log's requests by passing them to the board and the library it was built
 * with. Simple requests are forwarded as they are; ShowGame switches the board to the record's
 * group and opens the game there, and CanShowGame tells beforehand whether that can be tried. The
 * host holds both objects by reference, so they must outlive it.
 */
#include "library/board_result_host.h"

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "library/game_list_dialog.h"
#include "library/library_tables.h"
#include "library/result_log.h"
#include "shell/board/igo_board.h"

namespace {

constexpr int StringNotFoundCaption = 18523, StringNotFound = 18522;

}  // namespace

bool BoardResultHost::IsMainBoard() { return board_.isMainBoard != 0; }

HWND BoardResultHost::HostWindow() { return board_.hostWindow; }

void BoardResultHost::SetActiveDialog(HWND dialog) { board_.activeDialog = dialog; }

MemberRecord* BoardResultHost::GetMember(int id, int mask) { return library_.GetMember(id, mask); }

GroupRecord* BoardResultHost::CurrentLibraryGroup() { return library_.GetGroup(-1, false); }

GameEntry* BoardResultHost::LibraryGame(int id) { return library_.GetGameEntry(id, false); }

bool BoardResultHost::CanShowGame(const ResultRecord& record) {
    const GroupRecord* current = library_.GetGroup(-1, false);
    if (current && current->number == record.libraryGroup)
        return library_.games && library_.games->FindGameEntryByName(record.gameName.value_or(L""), -1);
    // Another group's games are not in library_.games, so here an existing group is enough, and a
    // missing game comes to light later through ShowGame's message.
    return record.libraryGroup >= 0 && record.libraryGroup < GroupSlots && library_.GetGroup(record.libraryGroup, false);
}

void BoardResultHost::ShowGame(const ResultRecord& record) {
    // Saves a changed game, stops replay and counting and leaves the special modes.
    board_.SwitchFunctionMode(0);
    board_.UpdateCommandStates();
    // Must come before the lookup: library_.games lists the games of the current group, and an id
    // found there has meaning in that group alone.
    board_.SelectGroup(record.libraryGroup, false);
    const std::wstring name = record.gameName.value_or(L"");
    const GameEntry* game = library_.games ? library_.games->FindGameEntryByName(name, -1) : nullptr;
    if (game) {
        board_.library().OpenGame(board_, game->id);
        return;
    }
    ShowMessage(LoadStringObject(StringNotFoundCaption).c_str(), LoadStringObject(StringNotFound).c_str(),
                name.c_str());
}

bool BoardResultHost::CanChooseGames() { return library_.games != nullptr; }

// The game list in its choose-only form over every group: the decided games the user picks.
std::vector<int> BoardResultHost::ChooseGames(HWND owner) {
    std::vector<int> chosen;
    GameListOptions options;
    options.output = &chosen;
    options.modeGroupsOnly = false;
    options.chooseOnly = true;
    ShowGameListDialog(library_, board_, owner, options);
    return chosen;
}

// The "%s" keeps percent signs in text from being read as format codes.
void BoardResultHost::SetStatusText(const wchar_t* text) { board_.SetStatusText(L"%s", text); }
