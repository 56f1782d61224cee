/*
 * Feeds the comment search from one group's game records and keeps the extracted comments, so that
 * a later search reads again only records whose file time, size or reading flags changed. The kept
 * data outlives each source object and is dropped when a source is built for another folder or
 * slot. ReadRecord stamps the file first, returns the kept comments on a match, and otherwise
 * loads the record: an ordinary game into a temporary sequence, an external one into the board's
 * own record.
 */
#include "library/comment_search_source.h"

#include <windows.h>

#include <cwctype>

#include "core/record/kifu_sequence.h"
#include "core/storage/game_file.h"
#include "core/storage/game_list_file.h"
#include "library/external_record_path.h"
#include "library/game_opening.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"

namespace {

// Games are addressed below this id in every group.
constexpr int IdLimit = 2000;

// A default stamp stands for a file that was not found. Equality compares all three fields, so a
// change of time or size alone makes the kept comments stale.
struct Stamp {
    uint64_t time = 0;
    uint64_t size = 0;
    bool present = false;
    bool operator==(const Stamp&) const = default;
};

struct KeptRecord {
    bool valid = false;
    Stamp stamp;
    uint16_t flags = 0;  // the entry's flags that change how its record is read
    CommentRecord record;
};

// The records of one group of one data folder; another group starts afresh.
struct KeptGroup {
    std::wstring folder;
    int slot = -1;
    std::vector<KeptRecord> records;
    std::vector<Stamp> files;  // the game files found by the current search, by id
};
KeptGroup Kept;

Stamp StampOf(const FILETIME& time, DWORD sizeHigh, DWORD sizeLow) {
    Stamp s;
    // The two 32-bit halves form one number: high 1 and low 5 give 4294967301. The cast must come
    // before the shift, which would otherwise be done in 32 bits.
    s.time = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    s.size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    s.present = true;
    return s;
}

// The id of a file named "Game%05d.dat", or -1.
int GameIdOfName(const wchar_t* name) {
    const std::wstring n = name;
    // "Game00120.dat" has 13 characters: the prefix at 0 to 3, the digits at 4 to 8 and the
    // extension from 9, which gives id 120. The listing pattern also lets through names of other
    // lengths, which end here.
    if (n.size() != 13 || _wcsnicmp(n.c_str(), L"Game", 4) != 0 || _wcsicmp(n.c_str() + 9, L".dat") != 0) return -1;
    int id = 0;
    for (int i = 4; i < 9; ++i) {
        if (!std::iswdigit(n[i])) return -1;
        id = id * 10 + (n[i] - L'0');
    }
    return id;
}

}  // namespace

LibraryCommentSource::LibraryCommentSource(LibraryTables& library, CIgoBoard& board) : library_(library), board_(board) {
    const int slot = library_.games ? library_.games->currentSlot : -1;
    if (Kept.folder != library_.folder().path || Kept.slot != slot) {
        Kept = KeptGroup();
        Kept.folder = library_.folder().path;
        Kept.slot = slot;
    }
    // Gives every id below the limit its slot before any read; for an unchanged group this leaves
    // the kept records as they are.
    Kept.records.resize(IdLimit);
}

LibraryCommentSource::~LibraryCommentSource() {
    // An external record was read into the board's own record, so the last one must not stay there
    // after the search.
    if (boardUsed_) board_.ClearKifu();
}

void LibraryCommentSource::ForgetKept() { Kept = KeptGroup(); }

int LibraryCommentSource::EntryCount() {
    return library_.games ? std::min(library_.games->count, IdLimit) : 0;
}

const GameEntry* LibraryCommentSource::Entry(int id) {
    return library_.games ? library_.games->GetGameEntry(id, false) : nullptr;
}

// One listing of the group's folder gives every game file's time and size.
void LibraryCommentSource::ListGameFiles() {
    listed_ = true;
    // Starting from absent stamps keeps a file deleted since the previous search from still
    // counting as present.
    Kept.files.assign(IdLimit, Stamp());
    // The path of game 0 is built only for its folder part; the cut keeps the trailing backslash
    // so that the pattern can be appended.
    std::wstring folder = GameFilePath(library_.folder(), Kept.slot, 0, L"Game%05d.dat");
    const size_t cut = folder.rfind(L'\\');
    if (cut == std::wstring::npos) return;
    folder.resize(cut + 1);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((folder + L"Game*.dat").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const int id = GameIdOfName(data.cFileName);
        if (id >= 0 && id < IdLimit) Kept.files[id] = StampOf(data.ftLastWriteTime, data.nFileSizeHigh, data.nFileSizeLow);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

const CommentRecord* LibraryCommentSource::ReadRecord(int id) {
    GameEntry* entry = library_.games ? library_.games->GetGameEntry(id, false) : nullptr;
    if (!entry || id < 0 || id >= IdLimit) return nullptr;
    const bool external = (entry->flags & GameExternal) != 0;
    Stamp stamp;
    if (external) {
        // A missing external file is passed over without the reader's message.
        const std::wstring path = ExternalRecordPath(library_.games->currentGroup, *entry);
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return nullptr;
        stamp = StampOf(data.ftLastWriteTime, data.nFileSizeHigh, data.nFileSizeLow);
    } else {
        if (!listed_) ListGameFiles();
        stamp = Kept.files[id];
        if (!stamp.present) return nullptr;
    }
    KeptRecord& kept = Kept.records[id];
    const uint16_t flags = entry->flags & (GameStartsWithPass | GameExternal);
    if (kept.valid && kept.stamp == stamp && kept.flags == flags) return &kept.record;
    // Cleared before the read and set again only after success, so a failed read cannot leave old
    // comments to be matched next time.
    kept.valid = false;
    ++filesRead_;
    if (external) {
        boardUsed_ = true;
        board_.ClearKifu();
        if (!ReadGameRecord(library_, board_, *entry)) return nullptr;
        kept.record = TakeComments(*board_.mainSequence);
    } else {
        // This temporary sequence is disposed of whether or not the load succeeds; the comments
        // are taken before that, as the record holds its own texts.
        CKifuSequence* record = CreateSequence(0, 0, 1, nullptr);
        if (!record) return nullptr;
        if (flags & GameStartsWithPass) {
            record->keepOneMore = 1;
            record->displayOffset = -1;
        }
        const bool read = LoadGameFile(record, library_.folder(), Kept.slot, id, nullptr) > 0;
        if (read) kept.record = TakeComments(*record);
        DisposeSequence(record);
        if (!read) return nullptr;
    }
    kept.valid = true;
    kept.stamp = stamp;
    kept.flags = flags;
    return &kept.record;
}

void LibraryCommentSource::PlayerNames(int memberId, std::vector<std::wstring>& names) {
    const MemberRecord* own = library_.members.GetMemberForUpdate(memberId, false, MemberMaskAll);
    if (!own) return;
    names.push_back(own->name);
    // Without an alias the one name is enough; otherwise the second lookup, with the same id,
    // supplies the name of the member behind it.
    if (own->aliasOf == 0) return;
    if (const MemberRecord* other = library_.members.GetMember(memberId, MemberMaskAll)) names.push_back(other->name);
}
