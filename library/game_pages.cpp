/*
 * Keeps a group's game entries in pages that are read on first use and written back when dirty. An
 * id gives page and slot by division: with 10 entries to a page, id 1234 is slot 4 of page 123.
 * Flush has to run before Clear, which drops unsaved changes.
 */
#include "library/game_pages.h"

#include "core/storage/game_list_file.h"

GamePage* GamePages::Page(const DataFolder& folder, int group, int id, int* fileResult) {
    if (id < 0 || id >= GamePageCount * GamesPerPage) return nullptr;
    int page = id / GamesPerPage;
    if (!pages[page]) {
        // The page stays in memory even when its file could not be read, so the file is not tried
        // again until Clear.
        pages[page] = std::make_unique<GamePage>();
        ListFileStatus status;
        int result = LoadGameIdList(folder, group, page, *pages[page], &status);
        unreadable[page] = status == ListFileStatus::WrongVersion || status == ListFileStatus::Damaged;
        if (fileResult) *fileResult = result;
    }
    return pages[page].get();
}

std::unique_ptr<GameEntry>* GamePages::Slot(const DataFolder& folder, int group, int id) {
    GamePage* page = Page(folder, group, id);
    return page ? &(*page)[id % GamesPerPage] : nullptr;
}

int GamePages::Flush(const DataFolder& folder, int group) {
    int failed = 0;
    for (int page = 0; page < GamePageCount; ++page) {
        if (!pages[page] || dirty[page] == 0 || unreadable[page]) continue;
        // A page that fails to save stays dirty, so the next Flush tries it again.
        if (SaveGameIdList(folder, group, page, *pages[page]) < 0) ++failed;
        else dirty[page] = 0;
    }
    return failed;
}

void GamePages::Clear() {
    for (auto& page : pages) page.reset();
    for (uint16_t& d : dirty) d = 0;
    for (bool& u : unreadable) u = false;
}
