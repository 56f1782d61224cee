#include "core/formats/sgf_game_entry.h"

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
        entry.gameType = info.program.gameType;
        entry.flags = info.program.flags;
        entry.tag = info.program.tag;
        entry.firstMoveShown = info.program.firstMoveShown;
        break;
    case SgfPB:
        if (board) entry.blackMember = ResolveSgfMember(*board, info.blackName, external);
        break;
    case SgfPW:
        if (board) entry.whiteMember = ResolveSgfMember(*board, info.whiteName, external);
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
    info.hasBlackName = info.hasWhiteName = true;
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
