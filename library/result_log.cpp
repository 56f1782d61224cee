/*
 * Keeps the user's played games in memory as a fixed array of groups, each owning a vector of
 * records that stays unread until it is needed. The constructor reads the group list, AddRecord
 * pulls in a group's records through LoadRecords, and edits raise change counters that the
 * destructor and FreeRecords use to decide what to write. currentGroup and currentRecord are plain
 * pointers into what the groups own, so code that removes a group or a record has to clear them
 * first. The free functions at the end turn a record into display text and compare two records for
 * sorting.
 */
#include "library/result_log.h"

#include <algorithm>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "library/choice_tables.h"

std::optional<std::wstring> SelfMemberName;

namespace {

constexpr int StringInPlay = 12204, StringJigo = 10008, StringWinResign = 10009, StringWinWhole = 10010,
              StringWinHalf = 10011, StringWinOnTime = 10023;
constexpr size_t ResultTextChars = 31;

const wchar_t* ColourWord(bool black) {
    // A phrase without text becomes an empty string, so the format calls in ResultTextOf get a
    // valid pointer for the colour.
    const PreloadedString* table = JapaneseUi ? JapanesePhrases : EnglishPhrases;
    const wchar_t* text = table[black ? PhraseBlack : PhraseWhite].text;
    return text ? text : L"";
}

// Cuts toward zero after widening to double. Half points are exact in a float, so 6.5 gives 65,
// while 6.7 is held slightly too low and gives 66.
int Tenths(float value) { return static_cast<int>(static_cast<double>(value) * 10.0); }

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

int CompareNames(const std::wstring& a, const std::wstring& b) { return Sign(a.compare(b)); }

// Folds winner and margin into one sortable number. Black by 3.5 is 100035, Black by resignation
// (1000) is 110000 and White by 0.5 is 200005, so margins sort within a winner. In play (0) and
// jigo (3) keep their small codes and come before the wins.
int ResultKey(const ResultRecord& r) {
    if (r.winner == 1 || r.winner == 2) return r.winner * 100000 + Tenths(r.margin);
    return r.winner;
}

bool Listed(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

CGameResultLog::CGameResultLog(ResultLogHost* host, std::wstring dataFolder)
    : host(host), dataFolder(std::move(dataFolder)) {
    // The result is ignored because a missing list file just means that the log starts empty.
    LoadGroupList();
}

CGameResultLog::~CGameResultLog() {
    if (slotCount > 0) {
        if (groupListChanges != 0) SaveGroupList();
        // Has to run before the groups are reset, since changed records are written from the group
        // objects.
        FreeRecords(-1);
        for (auto& group : groups) group.reset();
    }
    FreeNameLists();
}

ResultGroup* CGameResultLog::AddGroup() {
    // Reuses the first hole before growing: with slots 0 and 2 used and slotCount 3, the new group
    // takes slot 1 and slotCount stays 3. With 50 slots in use the loop stops at 50 and the result
    // is null.
    int slot = 0;
    while (slot < slotCount && groups[slot]) ++slot;
    if (slot >= ResultGroupSlots) return nullptr;
    if (slot == slotCount) ++slotCount;
    groups[slot] = std::make_unique<ResultGroup>();
    groups[slot]->number = static_cast<uint16_t>(slot);
    ++groupListChanges;
    return groups[slot].get();
}

void CGameResultLog::DeleteGroup(int slot) {
    if (slot < 0 || slot >= ResultGroupSlots || !groups[slot]) return;
    // Changed records are still written to the group's list file here, before the group goes.
    FreeRecords(slot);
    // The comparison needs the group to be alive; after the reset currentGroup would point to
    // freed memory.
    if (currentGroup == groups[slot].get()) {
        currentGroup = nullptr;
        currentRecord = nullptr;
    }
    groups[slot].reset();
    // The count drops by one at most, so an empty slot may become the last one counted. That is
    // harmless, as AddGroup fills holes and SaveGroupList writes them as empty slots.
    if (slot == slotCount - 1) --slotCount;
    ++groupListChanges;
}

int CGameResultLog::GroupCount() const {
    // Counts the occupied slots, which can be fewer than slotCount when groups in the middle were
    // deleted.
    return static_cast<int>(std::count_if(groups.begin(), groups.end(), [](const auto& g) { return g != nullptr; }));
}

ResultRecord* CGameResultLog::AddRecord(int slot) {
    if (slot < 0 || slot >= ResultGroupSlots || !groups[slot]) return nullptr;
    ResultGroup& group = *groups[slot];
    bool justLoaded = false;
    if (!group.recordsLoaded) {
        // Asks for one spare slot so that a record added at the end fits without a resize. A group
        // that has no list file yet, such as a new one, is set up by hand with one empty slot.
        if (!LoadRecords(slot, 1)) {
            group.records.clear();
            group.records.resize(1);
            group.recordCount = 0;
            group.recordsLoaded = true;
        }
        justLoaded = true;
    }
    // A hole left by DeleteRecord is filled first, so the new record is not necessarily the last
    // one.
    int at = 0;
    while (at < group.recordCount && group.records[at]) ++at;
    if (at == group.recordCount) {
        // recordCount and the record's slot are 16-bit signed, which sets this upper limit.
        if (group.recordCount >= INT16_MAX) return nullptr;
        // Right after a load the spare slot is already there. Otherwise the vector is set to
        // exactly at + 1 elements, which can cut off empty slots at its end. Records are held by
        // unique_ptr, so pointers to existing records stay valid when the vector moves.
        if (!justLoaded || static_cast<int>(group.records.size()) <= at) group.records.resize(at + 1);
        ++group.recordCount;
    }
    group.records[at] = std::make_unique<ResultRecord>();
    group.records[at]->slot = static_cast<int16_t>(at);
    // Both counters go up because the record goes into the group's list file and recordCount into
    // the group list.
    ++group.changes;
    ++groupListChanges;
    return group.records[at].get();
}

void CGameResultLog::DeleteRecord(int recordSlot) {
    if (!currentGroup || !currentGroup->recordsLoaded || recordSlot < 0 || recordSlot >= currentGroup->recordCount ||
        !currentGroup->records[recordSlot])
        return;
    ResultGroup& group = *currentGroup;
    if (currentRecord == group.records[recordSlot].get()) currentRecord = nullptr;
    group.records[recordSlot].reset();
    // Later records are not moved down, so their slots stay valid and a deletion in the middle
    // leaves a hole. Deleting the last one also drops the holes before it: with slots 0, 1 and 3
    // used, deleting 3 takes recordCount from 4 to 2.
    if (recordSlot == group.recordCount - 1)
        while (group.recordCount > 0 && !group.records[group.recordCount - 1]) --group.recordCount;
    ++group.changes;
    ++groupListChanges;
}

ResultRecord* CGameResultLog::CurrentGroupRecord(int recordSlot) const {
    if (!currentGroup || !currentGroup->recordsLoaded || recordSlot < 0 || recordSlot >= currentGroup->recordCount)
        return nullptr;
    // Gives null for a hole as well, so callers that walk the slots must test each result.
    return currentGroup->records[recordSlot].get();
}

void CGameResultLog::SetCurrentGroup(int slot) {
    // The slot is stored as given, even when no group is there; currentGroup is what tells whether
    // a group is current. currentRecord is not touched here.
    currentSlot = slot;
    currentGroup = slot >= 0 && slot < ResultGroupSlots ? groups[slot].get() : nullptr;
}

bool CGameResultLog::IsDuplicate(const ResultRecord& candidate) const {
    if (!currentGroup || !currentGroup->recordsLoaded) return false;
    // A candidate that lacks the game name or a player never counts as a duplicate.
    if (!candidate.gameName || !candidate.playerA || !candidate.playerB) return false;
    for (int slot = 0; slot < currentGroup->recordCount; ++slot) {
        const ResultRecord* r = currentGroup->records[slot].get();
        // Names are compared exactly, including case, and player A is matched with A and player B
        // with B.
        if (!r || !r->gameName || *r->gameName != *candidate.gameName) continue;
        // The hour is left out: the same game entered twice on one day.
        if (r->startDate.year != candidate.startDate.year || r->startDate.month != candidate.startDate.month ||
            r->startDate.day != candidate.startDate.day)
            continue;
        if (r->playerA && *r->playerA == *candidate.playerA && r->playerB && *r->playerB == *candidate.playerB)
            return true;
    }
    return false;
}

void CGameResultLog::BuildNameLists() {
    FreeNameLists();
    if (!currentGroup || !currentGroup->recordsLoaded) return;
    for (int slot = 0; slot < currentGroup->recordCount; ++slot) {
        ResultRecord* r = currentGroup->records[slot].get();
        if (!r) continue;
        // The limit is tested before the search, so once 256 names are held this whole block is
        // skipped for the remaining records.
        if (r->playerA && playerNames.size() < ResultPlayerNames) {
            if (!Listed(playerNames, *r->playerA)) playerNames.push_back(*r->playerA);
            // Records entered before the self member was known name the user as player B.
            if (!r->playerB && SelfMemberName) r->playerB = *SelfMemberName;
            // The size is tested again because player A may just have taken the last place: with
            // 255 names before, A makes 256 and B is left out.
            if (r->playerB && playerNames.size() < ResultPlayerNames && !Listed(playerNames, *r->playerB))
                playerNames.push_back(*r->playerB);
        }
        if (r->place && placeNames.size() < ResultPlaceNames && !Listed(placeNames, *r->place))
            placeNames.push_back(*r->place);
    }
    // Sorting comes last, so the limits keep the names met first in slot order, not the first in
    // the alphabet.
    std::sort(playerNames.begin(), playerNames.end());
    std::sort(placeNames.begin(), placeNames.end());
}

void CGameResultLog::FreeNameLists() {
    playerNames.clear();
    placeNames.clear();
}

std::wstring BlackNameOf(const ResultRecord& record) {
    // With colourOfB at its default 0, player A counts as Black. The record dialog stores 1 and
    // puts Black in player B.
    return (record.colourOfB == 1 ? record.playerB : record.playerA).value_or(L"");
}

std::wstring WhiteNameOf(const ResultRecord& record) {
    return (record.colourOfB == 1 ? record.playerA : record.playerB).value_or(L"");
}

std::wstring ResultTextOf(const ResultRecord& record) {
    std::wstring text;
    // A winner code outside 0 to 3 matches no branch and gives an empty text.
    if (record.winner == 0) {
        text = LoadStringObject(StringInPlay);
    } else if (record.winner == 3) {
        text = LoadStringObject(StringJigo);
    } else if (record.winner == 1 || record.winner == 2) {
        const wchar_t* colour = ColourWord(record.winner == 1);
        const float margin = record.margin;
        // The margin doubles as a code, so the higher threshold has to be tested first: 2000 would
        // also pass the test for 1000. Below that, 3.0 gives 30 tenths and takes the whole-number
        // format with an int, while 3.5 gives 35 and takes the one that expects a double.
        if (margin >= 2000)
            text = FormatText(ResultTextChars, LoadStringObject(StringWinOnTime).c_str(), colour);
        else if (margin >= 1000)
            text = FormatText(ResultTextChars, LoadStringObject(StringWinResign).c_str(), colour);
        else if (Tenths(margin) % 10 == 0)
            text = FormatText(ResultTextChars, LoadStringObject(StringWinWhole).c_str(), colour, static_cast<int>(margin));
        else
            text = FormatText(ResultTextChars, LoadStringObject(StringWinHalf).c_str(), colour,
                              static_cast<double>(margin));
    }
    // The in-play and jigo texts come straight from the string table without a length limit, so
    // the cut is made here for each branch.
    if (text.size() > ResultTextChars) text.resize(ResultTextChars);
    return text;
}

std::wstring HandicapTextOf(const ResultRecord& record) {
    // Either lookup may give null for a value it has no text for, which is shown as an empty
    // string.
    const wchar_t* text = record.handicap > 0 ? HandicapText(record.handicap) : KomiValueText(record.komi);
    return text ? text : L"";
}

std::wstring ResultDateText(const LocalStamp& date) {
    // The widths pad with spaces, not zeros. A stored day byte of 200 would show as -56.
    return FormatText(32, L"%4d/%2d/%2d", date.year, date.month, static_cast<int>(static_cast<int8_t>(date.day)));
}

int CompareResultRecords(const ResultRecord& a, const ResultRecord& b, int column, bool ascending) {
    int result = 0;
    switch (column) {
    case 0:
        result = Sign(a.startDate.year - b.startDate.year);
        if (!result) result = Sign(a.startDate.month - b.startDate.month);
        // Reads the day as a signed byte, as ResultDateText does, so the order agrees with the
        // dates shown.
        if (!result) result = Sign(static_cast<int8_t>(a.startDate.day) - static_cast<int8_t>(b.startDate.day));
        if (!result) result = Sign(a.startDate.hour - b.startDate.hour);
        break;
    case 1: result = CompareNames(a.gameName.value_or(L""), b.gameName.value_or(L"")); break;
    case 2: result = CompareNames(BlackNameOf(a), BlackNameOf(b)); break;
    case 3: result = CompareNames(WhiteNameOf(a), WhiteNameOf(b)); break;
    case 4:
        // Komi counts only when neither game has a handicap: 6.5 against 5.5 compares 65 with 55
        // tenths. Otherwise the handicaps decide, a game without one (0) comes before one with 2
        // stones, and equal handicaps tie whatever the komi.
        result = a.handicap == 0 && b.handicap == 0 ? Sign(Tenths(a.komi) - Tenths(b.komi))
                                                    : Sign(a.handicap - b.handicap);
        break;
    case 5: result = Sign(ResultKey(a) - ResultKey(b)); break;
    default: break;
    }
    // The result is -1, 0 or 1, so negating it reverses the order and leaves ties at 0. An unknown
    // column makes records tie.
    return ascending ? result : -result;
}
