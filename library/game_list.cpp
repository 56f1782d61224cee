/*
 * Works on one group's games through pages of ten entries that are changed in memory and written
 * back later. Open or Load binds the list to a group; after that every lookup goes through the
 * page slots, and a change raises the dirty count of its page, which Close or Save flushes to
 * disk. The entry count is one above the highest id in use, not the number of games, and is
 * mirrored in the group record when it grows. Entry pointers handed out belong to the pages and
 * end with DeleteEntry or Close.
 */
#include "library/game_list.h"

#include <windows.h>

#include "core/common/text_format.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/game_file.h"
#include "core/storage/game_list_file.h"
#include "library/game_limit.h"
#include "library/group_registry.h"

namespace {

constexpr int MaxGameIds = GamePageCount * GamesPerPage;

}  // namespace

CGameList::CGameList(const DataFolder& folder, GroupRegistry* registry) : folder_(folder), registry_(registry) {}

CGameList::~CGameList() {
    FreeLoadedRecord();
    pages_.Clear();
}

void CGameList::FreeLoadedRecord() {
    DisposeSequence(loaded_);
    loaded_ = nullptr;
}

void CGameList::Bind(GroupRecord* group, int count) {
    group_ = group;
    groupNumber_ = group->number;
    count_ = count;
}

bool CGameList::Open(GroupRecord* group) {
    // A null group also returns true, but leaves the binding as it was.
    if (!group || group_ == group) return true;
    if (group_) Close();
    Bind(group, static_cast<int>(group->gameCount));
    // With a count of 0 the extent is unknown, so pages are tried up to id 1999 until one is
    // missing.
    int limit = count_ > 0 ? count_ : MaxGameIds;
    for (int first = 0; first < limit && first < MaxGameIds; first += GamesPerPage) {
        int result = 0;
        pages_.Page(folder_, groupNumber_, first, &result);
        if (result == -1 && first > 0) {
            // A missing page file ends the scan; the list reaches at least to that page.
            if (count_ < first - GamesPerPage) count_ = first;
            break;
        }
    }
    return true;
}

void CGameList::Close() {
    // The flush has to come before the pages are cleared, or the changes would be lost. current_
    // points into those pages and is reset with them.
    pages_.Flush(folder_, groupNumber_);
    pages_.Clear();
    FreeLoadedRecord();
    current_ = nullptr;
}

GameEntry* CGameList::GetEntryForUpdate(int id, bool markDirty) {
    if (id < 0 || id >= count_) return nullptr;
    std::unique_ptr<GameEntry>* slot = pages_.Slot(folder_, groupNumber_, id);
    if (!slot) return nullptr;
    // Ten entries share a page: a change to id 37 marks page 3.
    if (markDirty) ++pages_.dirty[id / GamesPerPage];
    return slot->get();
}

GameEntry* CGameList::GetEntry(int id) { return GetEntryForUpdate(id, false); }

// With a count of 4 and id 2 empty the result is 2; with no gap it is 4. An empty list gives 1, so
// the scratch id 0 is never handed out.
int CGameList::FindFreeId() {
    for (int id = 1; id < count_; ++id)
        if (!GetEntry(id)) return id;
    return std::max(count_, 1);
}

GameEntry* CGameList::FindEntryByName(const std::wstring& name) {
    for (int id = 1; id < count_; ++id) {
        GameEntry* entry = GetEntry(id);
        if (entry && entry->name == name) return entry;
    }
    return nullptr;
}

std::optional<std::wstring> CGameList::MakeUniqueName(const GameEntry& entry) {
    if (!FindEntryByName(entry.name)) return std::nullopt;
    // If "A" and "A(1)" are taken, "A" becomes "A(2)". The loop ends because the group holds a
    // limited number of names and each n gives a different candidate.
    for (int n = 1;; ++n) {
        std::wstring candidate = FormatText(entry.name.size() + 8, L"%s(%d)", entry.name.c_str(), n);
        if (!FindEntryByName(candidate)) return candidate;
    }
}

// The copy must already carry its id. Storing id 12 in a list of count 12 raises the count to 13,
// and only then does GetEntry reach the new entry.
int CGameList::StoreCopy(std::unique_ptr<GameEntry> copy) {
    int id = copy->id;
    std::unique_ptr<GameEntry>* slot = pages_.Slot(folder_, groupNumber_, id);
    if (!slot) return -1;
    *slot = std::move(copy);
    ++pages_.dirty[id / GamesPerPage];
    if (id >= count_) {
        count_ = id + 1;
        if (group_) group_->gameCount = static_cast<uint32_t>(count_);
    }
    return id;
}

int CGameList::AddEntry(GameEntry& entry) {
    entry.id = FindFreeId();
    // The limit is tested before anything is stored, so a refused game leaves the pages and the
    // count as they were.
    if (entry.id >= MaxGameIds) {
        ShowGroupFullMessage();
        return -1;
    }
    if (auto unique = MakeUniqueName(entry)) entry.name = *unique;
    int before = count_;
    int id = StoreCopy(std::make_unique<GameEntry>(std::move(entry)));
    current_ = GetEntry(id);
    entry.id = id;
    // The move took the strings out of entry, so the name is read back from the stored game.
    entry.name = current_ ? current_->name : std::wstring();
    // Filling a gap left by a deleted game does not raise the count and so does not mark the
    // registry.
    if (count_ > before && registry_ && groupNumber_ < GroupSlots) ++registry_->changeCount;
    return id;
}

void CGameList::DeleteEntry(int id) {
    GameEntry* entry = GetEntry(id);
    if (!entry) return;
    // The scratch slot keeps a blank entry; other slots become empty, and FindFreeId can give
    // their id out again. The count is not lowered.
    if (id == 0) {
        *entry = GameEntry();
    } else {
        if (current_ == entry) current_ = nullptr;
        pages_.Slot(folder_, groupNumber_, id)->reset();
    }
    ++pages_.dirty[id / GamesPerPage];
    std::wstring path = GameFilePath(folder_, groupNumber_, id, L"Game%05d.dat");
    if (!path.empty()) DeleteFileW(path.c_str());
}

int CGameList::CountEntries() {
    int entries = 0;
    for (int id = 1; id < count_; ++id) entries += GetEntry(id) ? 1 : 0;
    return entries;
}

bool CGameList::LoadGameRecord(int id) {
    FreeLoadedRecord();
    loaded_ = CreateSequence(0, 0, 1, nullptr);
    // The entry becomes the current one even if its file then fails to load.
    current_ = GetEntry(id);
    if (!loaded_ || !current_) return false;
    if (current_->flags & GameStartsWithPass) {
        loaded_->keepOneMore = 1;
        loaded_->displayOffset = -1;
    }
    return LoadGameFile(loaded_, folder_, groupNumber_, id, nullptr) > 0;
}

bool CGameList::Load(GroupRecord* group) {
    if (!group) return false;
    Bind(group, group->gameCount > 0 ? static_cast<int>(group->gameCount) : 1);
    for (int first = 0; first < count_ && first < MaxGameIds; first += GamesPerPage)
        pages_.Page(folder_, groupNumber_, first);
    return true;
}

bool CGameList::AddCopy(const GameEntry& source, const std::wstring* newName) {
    auto copy = std::make_unique<GameEntry>(source);
    copy->cloudFlags = 0;
    copy->cloudFileId = 0;
    if (newName) copy->name = *newName;
    // The source's own id belongs to another place and is replaced by a free one here.
    copy->id = FindFreeId();
    if (copy->id >= MaxGameIds) {
        ShowGroupFullMessage();
        return false;
    }
    if (auto unique = MakeUniqueName(*copy)) copy->name = *unique;
    int id = StoreCopy(std::move(copy));
    if (group_) ++group_->numberOfGames;
    current_ = GetEntryForUpdate(id, true);
    return true;
}

bool CGameList::Save(const CKifuSequence& record) {
    if (!current_ || SaveGameFile(folder_, record, current_->id, groupNumber_) == 0) return false;
    // A result above 0 means that pages could not be written, so the game file just saved is
    // removed again.
    if (pages_.Flush(folder_, groupNumber_) > 0) {
        // A game file that no list names would only be found again by the next game of that id.
        const std::wstring path = GameFilePath(folder_, groupNumber_, current_->id, L"Game%05d.dat");
        if (!path.empty()) DeleteFileW(path.c_str());
        return false;
    }
    if (group_) group_->currentGame = current_->id;
    return true;
}

void DeleteGameList(CGameList* list) {
    if (!list) return;
    // The destructor writes nothing, so changed pages have to be flushed here first.
    list->Close();
    delete list;
}
