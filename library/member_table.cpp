/*
 * Keeps the members in pages indexed by id, creating a page when its first id is given out.
 * Lookups that find no fitting member fall back to member 0, so callers normally get a record to
 * show. Changes are counted in total and per page: the total decides whether Save writes at all,
 * and the page counts go to the file writer. Load sets the next id and may block saving for the
 * whole run; new ids only count upwards from there.
 */
#include "library/member_table.h"

#include <algorithm>

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/storage/member_list_file.h"

namespace {

// Ids are stored as int16_t, so 32767 is the highest one possible.
constexpr int MaxMemberId = 32768;
constexpr int StringMembersFull = 12410;

// The general type is 0 and would match no mask, so it borrows bit 8. With mask 11 (8 + 2 + 1) a
// general member passes, while type 4 gives 0 and fails.
int TypeBits(int16_t type) { return type == MemberGeneral ? 8 : type; }

std::wstring WithoutBlanks(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text)
        if (c != L' ' && c != L'\u3000') out.push_back(c);
    return out;
}

}  // namespace

// Page 0 must exist from the start, because AddDefaultMember writes into it unchecked.
MemberTable::MemberTable() { pages[0] = std::make_unique<MemberPage>(); }

// The only place that turns an id into a record: id 300 is entry 44 of page 1. Null for an id out
// of range, a page not created yet or an empty entry.
MemberRecord* MemberTable::Slot(int id) const {
    if (id < 0 || id >= MaxMemberId) return nullptr;
    const auto& page = pages[id / MembersPerPage];
    return page ? (*page)[id % MembersPerPage].get() : nullptr;
}

// Uses the count as the id, which is right only while the table is empty and filled from 0
// upwards. The first call thus creates member 0, the fallback of the lookups.
void MemberTable::AddDefaultMember(const std::wstring& name) {
    auto member = std::make_unique<MemberRecord>();
    member->id = static_cast<int16_t>(count);
    member->name = name;
    member->mail = L"";
    GetLocalStamp(member->registered);
    (*pages[0])[count] = std::move(member);
    ++count;
    ++pageChanges[0];
    ++changeCount;
}

void MemberTable::Load(const DataFolder& folder) {
    int records = 0;
    ListFileStatus status = LoadMemberList(folder, pages, records, nextId);
    // The files hold a record (empty ones too) for every id ever given, so that a deleted
    // highest id is not given again after a restart.
    if (records > nextId) nextId = records;
    storeBlocked = status == ListFileStatus::WrongVersion || status == ListFileStatus::Damaged;
    if (!pages[0]) pages[0] = std::make_unique<MemberPage>();
    // Counted from the entries themselves, because the record number from the files includes empty
    // ones.
    count = 0;
    for (const auto& page : pages)
        if (page)
            for (const auto& member : *page) count += member ? 1 : 0;
    if (storeBlocked) {
        if (!(*pages[0])[0]) {
            auto unknown = std::make_unique<MemberRecord>();
            unknown->name = LoadStringObject(12400);
            unknown->mail = L"";
            (*pages[0])[0] = std::move(unknown);
            ++count;
        }
        return;
    }
    if (count > 0) return;
    count = 0;
    AddDefaultMember(LoadStringObject(12400));
    AddDefaultMember(L"白石さん");
    AddDefaultMember(L"黒石さん");
    nextId = count + 1;
}

bool MemberTable::Save(const DataFolder& folder) {
    if (changeCount <= 0 || storeBlocked) return true;
    if (SaveMemberList(folder, pages, pageChanges, nextId) < 0) return false;
    // Reset only after a successful write, so a failed save is tried again by the next call.
    changeCount = 0;
    return true;
}

MemberRecord* MemberTable::GetMemberForUpdate(int id, bool forUpdate, int mask) {
    if (id >= MaxMemberId) return nullptr;
    // A negative id (a game whose player was never set, a damaged file) names no member.
    if (id < 0) return Slot(0);
    // Counted at the lookup because the table does not see what the caller later writes through
    // the pointer.
    if (forUpdate) {
        ++changeCount;
        ++pageChanges[id / MembersPerPage];
    }
    MemberRecord* member = Slot(id);
    if (!member || !(TypeBits(member->type) & mask)) return Slot(0);
    return member;
}

MemberRecord* MemberTable::GetMember(int id, int mask) {
    MemberRecord* member = GetMemberForUpdate(id, false, mask);
    // Member 0 is left out so that a fallback is not followed as an alias. The original must pass
    // the same mask, else member 0 is returned; an alias of an alias is not followed further.
    if (member && member != Slot(0) && member->aliasOf != 0) return GetMemberForUpdate(member->aliasOf, false, mask);
    return member;
}

// Has no fallback, so it is the way to tell a real member from the member 0 that a lookup would
// return.
bool MemberTable::MemberHasType(int id, int mask) const {
    const MemberRecord* member = Slot(id);
    return member && (TypeBits(member->type) & mask);
}

int MemberTable::FindMemberByName(const std::wstring& name, bool external) const {
    std::wstring key = WithoutBlanks(name);
    for (int id = 0; id < nextId && id < MaxMemberId; ++id) {
        const MemberRecord* member = Slot(id);
        if (!member || (member->type == MemberExternal) != external) continue;
        // Skips much longer names before the costlier comparison: for a name of 4 characters,
        // stored names of more than 18 are passed over.
        if (member->name.size() > name.size() * 2 + 10) continue;
        if (WithoutBlanks(member->name) == key) return id;
    }
    return -1;
}

int MemberTable::AddMember(MemberRecord& member) {
    // Ids are never given again once used: games keep the ids of their players, so a deleted
    // member's id handed to a new member would show that member's name in old games.
    const int id = nextId;
    // Both refusals come before any counter or entry changes, so a refused member leaves the table
    // as it was. The 0 they return is no new id, since new ids start at 1.
    if (!member.mail) {
        ShowMessage(L"対局者追加", L"メンバー「%s」のメールアドレスが異常です。", member.name.c_str());
        return 0;
    }
    if (id >= MaxMemberId) {
        ShowMessage(L"対局者追加", LoadStringObject(StringMembersFull).c_str(), member.name.c_str());
        return 0;
    }
    GetLocalStamp(member.registered);
    // The first id of a new range creates its page, as id 256 does for page 1.
    auto& page = pages[id / MembersPerPage];
    if (!page) page = std::make_unique<MemberPage>();
    member.id = static_cast<int16_t>(id);
    (*page)[id % MembersPerPage] = std::make_unique<MemberRecord>(std::move(member));
    ++count;
    ++nextId;
    ++changeCount;
    ++pageChanges[id / MembersPerPage];
    return id;
}

int MemberTable::AddMemberByName(const std::wstring& name, int16_t type) {
    MemberRecord member;
    member.name = name;
    member.type = type;
    // Empty but present, because AddMember refuses a member without a mail string.
    member.mail = L"";
    return AddMember(member);
}

// Frees the record, so pointers from earlier lookups must not be used afterwards. nextId stays,
// and aliases of this member now resolve to member 0.
void MemberTable::DeleteMember(int id) {
    if (!Slot(id)) return;
    (*pages[id / MembersPerPage])[id % MembersPerPage].reset();
    --count;
    ++changeCount;
    ++pageChanges[id / MembersPerPage];
}

std::vector<MemberRecord*> MemberTable::ListMembersForGame(int blackId, int whiteId, bool externalGroup,
                                                           int functionMode) {
    const int mask = externalGroup ? MemberMaskAll : MemberMaskNotExternal;
    const bool playModes = functionMode <= 32;
    std::vector<MemberRecord*> list;
    for (int id = 1; id < nextId && id < MaxMemberId; ++id) {
        MemberRecord* member = GetMemberForUpdate(id, false, mask);
        // Empty entries and types outside the mask come back as member 0 and have to be dropped,
        // or it would be listed once for each of them.
        if (!member || member == Slot(0) || member->aliasOf != 0) continue;
        const bool player = id == blackId || id == whiteId;
        // In mode 32 or below the members that are not general pass, above it only the general
        // ones. The game's two players pass either way, but only after the mask and alias checks
        // above.
        if (player || (member->type == MemberGeneral) != playModes) list.push_back(member);
    }
    std::sort(list.begin(), list.end(),
              [](const MemberRecord* a, const MemberRecord* b) { return a->name < b->name; });
    return list;
}

// A name that begins with a blank gives an empty string.
std::wstring FirstWordOfName(const std::wstring& name) {
    size_t cut = name.find_first_of(L" \u3000");
    return cut == std::wstring::npos ? name : name.substr(0, cut);
}
