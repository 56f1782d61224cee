#include "core/formats/sgf_game_entry.h"

#include <vector>

#include "core/formats/sgf_header.h"
#include "core/formats/sgf_writer.h"
#include "core/record/kifu_path.h"
#include "core/storage/settings_record.h"

int ResolveSgfMember(SgfBoardAccess& board, std::wstring_view name, bool external) {
    int id = board.FindMemberByName(name, external);
    if (id >= 0) return id;
    return board.AddMember(name, external ? MemberExternal : MemberGeneral);
}

void ApplySgfGameInfoToken(SgfToken token, const SgfGameInfo& info, GameEntry& entry, SgfBoardAccess* board,
                           bool external) {
    switch (token) {
    case SgfSZ: entry.smallBoard = info.smallBoard ? 1 : 0; break;
    case SgfHA: entry.handicap = info.handicap; break;
    case SgfKM: entry.komi = info.komi; break;
    case SgfRE:
        entry.winner = info.winner;
        entry.margin = info.margin;
        break;
    case SgfDT: entry.startDate = info.startDate; break;
    case SgfAP:
        // Another program's AP says nothing about this program's own data: flags the reader
        // set (white set-up stones before the moves) stay.
        if (!info.programData) break;
        entry.gameType = info.program.gameType;
        // The external-record bits make the note a path that is deleted and written through;
        // only the library sets them, never a file.
        entry.flags = static_cast<uint16_t>((info.program.flags & ~ExternalRecordFlags) |
                                            (entry.flags & ExternalRecordFlags));
        entry.tag = info.program.tag;
        entry.firstMoveShown = info.program.firstMoveShown;
        break;
    case SgfPB:
        if (board) entry.blackMember = ResolveSgfMember(*board, info.blackName, external);
        entry.blackName = entry.blackMember > 0 ? std::wstring() : info.blackName;
        break;
    case SgfPW:
        if (board) entry.whiteMember = ResolveSgfMember(*board, info.whiteName, external);
        entry.whiteName = entry.whiteMember > 0 ? std::wstring() : info.whiteName;
        break;
    default: break;
    }
}

void CopySgfGameInfo(const SgfGameInfo& info, GameEntry& entry, SgfBoardAccess* board, bool external) {
    for (SgfToken token : {SgfSZ, SgfHA, SgfKM, SgfRE, SgfDT, SgfAP})
        ApplySgfGameInfoToken(token, info, entry, board, external);
    if (info.hasBlackName) ApplySgfGameInfoToken(SgfPB, info, entry, board, external);
    if (info.hasWhiteName) ApplySgfGameInfoToken(SgfPW, info, entry, board, external);
}

namespace {

// The items of an extra text "[a],[b],[c]": commas inside brackets do not separate, and an
// item's brackets are taken off.
std::vector<std::wstring> ExtraTextItems(std::wstring_view text) {
    std::vector<std::wstring> items(1);
    bool inside = false;
    for (wchar_t c : text) {
        if (c == L'[' && !inside) inside = true;
        else if (c == L']' && inside) inside = false;
        else if (c == L',' && !inside) items.emplace_back();
        else items.back() += c;
    }
    return items;
}

// A stored level as SGF writes ranks: dan positive ("3d"), kyu negative ("5k"); empty for 0.
std::wstring RankText(int16_t level) {
    if (level > 0) return std::to_wstring(level) + L"d";
    if (level < 0) return std::to_wstring(-level) + L"k";
    return {};
}

}  // namespace

SgfGameInfo SgfGameInfoFromEntry(const GameEntry& entry, SgfBoardAccess* board) {
    SgfGameInfo info;
    info.smallBoard = entry.smallBoard == 1;
    info.handicap = entry.handicap;
    info.komi = entry.komi;
    info.winner = entry.winner;
    info.margin = entry.margin;
    info.startDate = entry.startDate;
    info.program = {entry.gameType, entry.flags, entry.tag, entry.firstMoveShown};
    if (board) {
        info.blackName = board->MemberName(entry.blackMember);
        info.whiteName = board->MemberName(entry.whiteMember);
    }
    if (info.blackName.empty()) info.blackName = entry.blackName;
    if (info.whiteName.empty()) info.whiteName = entry.whiteName;
    info.hasBlackName = info.hasWhiteName = true;
    // Levels come from the stored values, else from the extra text, where the reader keeps the
    // record's own BR and WR; the place is its third item.
    std::vector<std::wstring> items = ExtraTextItems(entry.extraItems.value_or(L""));
    items.resize(3);
    info.blackRank = entry.blackLevel ? RankText(entry.blackLevel) : items[0];
    info.whiteRank = entry.whiteLevel ? RankText(entry.whiteLevel) : items[1];
    info.place = items[2];
    return info;
}

bool ReadKifuHeader(const wchar_t* path, SgfBoardAccess* board, std::wstring& name, GameEntry* entry,
                    bool external) {
    SgfGameInfo info;
    if (entry) *entry = GameEntry{};
    bool read = ReadSgfHeaderFile(path, board, info, name);
    if (read && entry) CopySgfGameInfo(info, *entry, board, external);
    return read;
}

bool WriteSgf(const KifuPath& board, SgfBoardAccess& access, const GameEntry* entry, const wchar_t* path,
              bool mailMode) {
    if (!entry) entry = access.CurrentGameEntry();
    if (!entry || !board.mainSequence) return false;
    SgfWriteJob job;
    job.mainSequence = board.mainSequence;
    job.handicapCount = board.handicapCount;
    job.info = SgfGameInfoFromEntry(*entry, &access);
    job.name = entry->name;
    job.note = entry->note;
    job.mailMode = mailMode;
    job.omitComments = Settings.omitCommentsInMail != 0;
    return WriteSgfFile(path, job, Settings.sgfEncoding);
}
