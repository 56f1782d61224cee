/*
 * Holds one group's games in pages that are read when an id on them is first asked for. The pages
 * own the entries; sorted_, recent_ and currentEntry are bare pointers into them, so code that
 * frees an entry must also clear or rebuild these. LoadGroupList starts a group, lookups by id go
 * through Slot, and lookups by name search both index lists. Adding or removing a game raises its
 * page's dirty counter, and FlushPages writes such pages out.
 */
#include "library/board_game_list.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "core/common/text_format.h"
#include "core/storage/game_list_file.h"
#include "library/external_record_path.h"
#include "library/game_limit.h"
#include "library/group_registry.h"

namespace {

constexpr int MaxGameIds = GamePageCount * GamesPerPage;

bool NameLess(const GameEntry* a, const GameEntry* b) { return a->name < b->name; }

}  // namespace

GameEntry* BoardGameList::GetGameEntry(int id, bool forUpdate) {
    if (id == -2) return currentEntry;
    if (id == -1) id = currentId;
    if (id < 0 || id >= count) return nullptr;
    std::unique_ptr<GameEntry>* slot = Slot(id);
    if (!slot) return nullptr;
    if (forUpdate) ++pages.dirty[id / GamesPerPage];
    return slot->get();
}

GameEntry* BoardGameList::GetScratchGameEntry() {
    std::unique_ptr<GameEntry>* slot = Slot(0);
    if (!*slot) {
        *slot = std::make_unique<GameEntry>();
        // GetGameEntry refuses ids from count up, so count must be at least 1 for id 0 to be
        // reachable.
        if (count < 1) count = 1;
    }
    return slot->get();
}

int BoardGameList::FindFreeGameId() {
    for (int id = 1; id < count; ++id)
        if (!GetGameEntry(id, false)) return id;
    // With no gap this is the id after the last game, which can reach MaxGameIds, so the caller
    // has to check it.
    return std::max(count, 1);
}

void BoardGameList::SortIndex() { std::sort(sorted_.begin(), sorted_.end(), NameLess); }

void BoardGameList::RebuildNameIndex() {
    sorted_.clear();
    recent_.clear();
    for (int id = 1; id < count; ++id)
        if (GameEntry* entry = GetGameEntry(id, false)) sorted_.push_back(entry);
    SortIndex();
}

GameEntry* BoardGameList::FindGameEntryByName(const std::wstring& name, int excludedId) {
    // The index is built on first use: two empty lists mean that it has not been built since
    // loading or that the group has no games.
    if (sorted_.empty() && recent_.empty()) RebuildNameIndex();
    GameEntry key;
    key.name = name;
    auto range = std::equal_range(sorted_.begin(), sorted_.end(), &key, NameLess);
    for (auto it = range.first; it != range.second; ++it)
        if ((*it)->id != excludedId) return *it;
    for (GameEntry* entry : recent_)
        if (entry->name == name && entry->id != excludedId) return entry;
    return nullptr;
}

std::optional<std::wstring> BoardGameList::MakeUniqueGameName(const GameEntry& entry, int excludedId) {
    if (!FindGameEntryByName(entry.name, excludedId)) return std::nullopt;
    const std::wstring& name = entry.name;
    std::wstring stem = name;
    int n = 1;
    if (name.size() >= 3 && name.back() == L')') {
        // Walks back over the ASCII digits before the closing bracket. "Game(3)" gives the stem
        // "Game" and n = 4, so the first try is "Game(4)"; plain "Game" starts at "Game(1)", and
        // "(3)", with no stem before its bracket, becomes "(3)(1)".
        size_t p = name.size() - 2;
        while (p >= 1 && iswdigit(name[p]) && name[p] < 0x80) --p;
        if (p >= 1 && name[p] == L'(') {
            stem = name.substr(0, p);
            n = _wtoi(name.substr(p + 1, name.size() - p - 2).c_str()) + 1;
        }
    }
    for (;; ++n) {
        std::wstring candidate = FormatText(name.size() + 8, L"%s(%d)", stem.c_str(), n);
        if (!FindGameEntryByName(candidate, -1)) return candidate;
    }
}

bool BoardGameList::AddGameEntry(GameEntry& entry, bool keepId) {
    int id;
    if (keepId && entry.id > 0) {
        if (entry.id >= MaxGameIds || GetGameEntry(entry.id, false)) return false;
        id = entry.id;
        if (id >= count) count = id + 1;
    } else {
        id = FindFreeGameId();
        if (id >= MaxGameIds) {
            ShowGroupFullMessage();
            return false;
        }
    }
    entry.id = id;
    // Done before the slot is filled, so the new game cannot clash with itself.
    if (auto unique = MakeUniqueGameName(entry, -1)) entry.name = *unique;
    std::unique_ptr<GameEntry>* slot = Slot(id);
    *slot = std::make_unique<GameEntry>(entry);
    ++pages.dirty[id / GamesPerPage];
    if (sorted_.empty() && recent_.empty()) RebuildNameIndex();
    else recent_.push_back(slot->get());
    // Eight additions share one sort; until then FindGameEntryByName scans recent_ from front to
    // back.
    if (recent_.size() >= RecentCapacity) {
        sorted_.insert(sorted_.end(), recent_.begin(), recent_.end());
        recent_.clear();
        SortIndex();
    }
    if (id >= count) count = id + 1;
    if (currentGroup) {
        // With games 1, 2 and 5 count is 6: gameCount is an id bound that includes gaps and the
        // scratch game, while numberOfGames tallies the games themselves.
        currentGroup->gameCount = static_cast<uint32_t>(count);
        ++currentGroup->numberOfGames;
    }
    ++registry_.changeCount;
    return true;
}

void BoardGameList::DeleteGameEntry(int id, bool keepExternalFile) {
    // An id on a page that has not been read yet is left alone, so the page must be loaded first,
    // for example through GetGameEntry.
    if (id < 0 || id >= MaxGameIds || !pages.Loaded(id / GamesPerPage)) return;
    std::unique_ptr<GameEntry>& slot = (*pages.pages[id / GamesPerPage])[id % GamesPerPage];
    if (!slot) return;
    if (id == 0) {
        *slot = GameEntry();
    } else {
        if ((slot->flags & GameExternal) && !keepExternalFile) {
            const std::wstring external = ExternalRecordPath(currentGroup, *slot);
            if (!external.empty()) DeleteFileW(external.c_str());
        }
        if (slot->cloudFileId != 0 && releaseCloudFile) releaseCloudFile(slot->cloudFileId);
        if (currentEntry == slot.get()) currentEntry = nullptr;
        slot.reset();
        if (currentGroup) --currentGroup->numberOfGames;
        ++registry_.changeCount;
        // After the reset the index still holds the freed pointer; the rebuild empties both lists
        // before any name is compared. count stays as it is, and FindFreeGameId can give the id
        // out again.
        RebuildNameIndex();
        ++pages.dirty[id / GamesPerPage];
    }
    std::wstring path = GameFilePath(folder_, currentSlot, id, L"Game%05d.dat");
    if (!path.empty()) DeleteFileW(path.c_str());
}

int BoardGameList::CountGameEntries() {
    int entries = 0;
    for (int id = 1; id < count; ++id) entries += GetGameEntry(id, false) ? 1 : 0;
    return entries;
}

void BoardGameList::CountMailAndCloudGames() {
    hasMailGame = false;
    cloudGameCount = 0;
    for (int id = 1; id < count; ++id) {
        GameEntry* entry = GetGameEntry(id, false);
        if (!entry) continue;
        if (entry->gameType == 1) hasMailGame = true;
        if (entry->cloudFlags & 2) ++cloudGameCount;
    }
}

void BoardGameList::FreeGameList() {
    pages.Clear();
    sorted_.clear();
    recent_.clear();
    count = 0;
    currentId = -1;
    currentEntry = nullptr;
}

void BoardGameList::LoadGroupList(int slot) {
    // The old pages must go before currentSlot changes, because Slot reads and FlushPages writes
    // by currentSlot alone.
    FreeGameList();
    currentSlot = slot;
    currentGroup = registry_.GetGroup(slot, false);
    int highest = 0;
    for (int page = 0; page < GamePageCount; ++page) {
        GamePage* entries = pages.Page(folder_, slot, page * GamesPerPage);
        for (int i = 0; i < GamesPerPage; ++i)
            if ((*entries)[i]) highest = page * GamesPerPage + i;
    }
    // A group without games gives highest 0 and count 1, which covers just the scratch game.
    count = highest + 1;
    DeleteGameEntry(0);
    GetScratchGameEntry();
    CountMailAndCloudGames();
}
