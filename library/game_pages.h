// The paged form of a group's game list: 200 pages of 10 entries, each page read from its
// "GameIdList%05d.dat" on first use and written back when it has changes.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"

class GamePages {
public:
    std::array<std::unique_ptr<GamePage>, GamePageCount> pages;
    uint16_t dirty[GamePageCount] = {};
    // Pages whose file was damaged or of another version: never written back, so that the
    // entries after the damage stay in the file.
    bool unreadable[GamePageCount] = {};

    // The page holding id, loaded from the group's file when not in memory; null for an id
    // outside 0-1999. fileResult receives LoadGameIdList's result when the page was read now.
    GamePage* Page(const DataFolder& folder, int group, int id, int* fileResult = nullptr);
    // The slot of id (page loaded on demand), or null for an id outside 0-1999.
    std::unique_ptr<GameEntry>* Slot(const DataFolder& folder, int group, int id);
    bool Loaded(int page) const { return page >= 0 && page < GamePageCount && pages[page] != nullptr; }
    // Writes every loaded page with changes; the number of pages that could not be written.
    int Flush(const DataFolder& folder, int group);
    // Frees every entry and page and forgets all changes.
    void Clear();
};
