/*
 * Turns the root properties of an SGF record into game information and back. ReadSgfHeader walks
 * the tokens and hands each to TakeSgfGameInfo, which puts plain values into SgfGameInfo and the
 * longer texts into the SgfTextPool, from which the game name and the extra items are built
 * afterwards. A repeated property replaces the earlier value. WriteSgfRoot goes the other way, and
 * its result text and AP keys have to stay in the form that ReadSgfResult and ReadSgfProgramData
 * accept.
 */
#include "core/formats/sgf_game_info.h"

#include "core/common/text_format.h"
#include "core/common/text_scan.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace {

// Moves at behind the next "," of text; false when there is none.
bool NextKey(std::wstring_view text, size_t& at) {
    size_t comma = text.find(L',', at);
    if (comma == std::wstring_view::npos) return false;
    at = comma + 1;
    return true;
}

std::wstring Escaped(std::wstring_view text) { return EscapeSgfText(text); }

}  // namespace

bool SgfTextPool::CopySgfValue(SgfTextSlot slot, std::wstring_view text) {
    text = WithoutTrailingBlanks(text);
    // The pool only grows: replacing a slot leaves its old text behind, so repeated values use up
    // room. With 16380 units taken, 3 characters and the terminator still fit, 4 do not.
    if (pool_.size() + text.size() + 1 > Units) return false;
    // Offsets are kept rather than pointers, because appending may move the string's storage.
    slots_[slot] = {pool_.size(), text.size(), true};
    pool_.append(text);
    pool_ += L'\0';
    return true;
}

// The view points into the pool, so copy it before the next CopySgfValue, which may move the
// storage.
std::wstring_view SgfTextPool::Slot(SgfTextSlot slot) const {
    const Place& p = slots_[slot];
    return p.set ? std::wstring_view(pool_).substr(p.start, p.length) : std::wstring_view();
}

void ReadSgfResult(std::wstring_view value, int16_t& winner, float& margin) {
    if (value == L"0") {
        winner = 3;
        margin = 0;
        return;
    }
    if (value.size() < 2 || value[1] != L'+') return;
    wchar_t side = value[0];
    if (side == L'B' || side == L'b') winner = 1;
    else if (side == L'W' || side == L'w') winner = 2;
    else return;
    // Cleared before the length check, so a bare "B+" is a win with margin 0 and no margin of an
    // earlier value remains.
    margin = 0;
    if (value.size() < 3) return;
    wchar_t how = value[2];
    // Only the first letter after the sign counts, so "B+Resign" reads like "B+R". For "W+3.5" the
    // number is read from "3.5".
    if (how == L'R' || how == L'r') margin = SgfMarginResignation;
    else if (how == L'T' || how == L't') margin = SgfMarginTime;
    else margin = static_cast<float>(ReadLeadingDecimal(value.substr(2)));
}

bool ReadSgfProgramData(std::wstring_view value, SgfProgramData& data) {
    if (!value.starts_with(SgfProgramPrefix)) return false;
    size_t at = std::wstring_view(SgfProgramPrefix).size();
    // Moves at past the name only when it matches. NextKey leaves at no further than the end of
    // value, where substr gives an empty text and the match simply fails.
    auto key = [&](std::wstring_view name) {
        if (value.substr(at, name.size()) != name) return false;
        at += name.size();
        return true;
    };
    // From here on every exit returns true: the prefix alone makes the value the program's own,
    // and keys not reached leave their fields as they were.
    if (!key(L"Type=")) return true;
    long type = ReadLeadingInteger(value, at);
    data.gameType = static_cast<int16_t>(type >= 0 && type <= 2 ? type : 0);
    if (!NextKey(value, at) || !key(L"Flag=")) return true;
    data.flags = static_cast<uint16_t>(ReadLeadingInteger(value, at));
    if (!NextKey(value, at) || !key(L"Tag=")) return true;
    // Only the upper four bits are taken, so Tag=67 (0x43) gives 64 (0x40).
    data.tag = static_cast<uint8_t>(ReadLeadingInteger(value, at) & 0xF0);
    if (!NextKey(value, at) || !key(L"FV=")) return true;
    data.firstMoveShown = static_cast<uint8_t>(ReadLeadingInteger(value, at));
    return true;
}

std::wstring BuildSgfGameName(const SgfTextPool& pool) {
    std::wstring name;
    auto add = [&](std::wstring_view part) {
        if (part.empty()) return;
        if (!name.empty()) name += L',';
        name.append(part);
    };
    // The test is for empty text, not for a set slot, so an EV present but blank also gives way to
    // GC.
    add(pool.Slot(SgfSlotEV).empty() ? pool.Slot(SgfSlotGC) : pool.Slot(SgfSlotEV));
    add(pool.Slot(SgfSlotGN));
    add(pool.Slot(SgfSlotRO));
    return name;
}

std::wstring BuildSgfExtraItems(const SgfTextPool& pool) {
    if (!pool.Has(SgfSlotBR) && !pool.Has(SgfSlotWR) && !pool.Has(SgfSlotPC)) return {};
    std::wstring items;
    for (SgfTextSlot slot : {SgfSlotBR, SgfSlotWR}) {
        if (pool.Has(slot)) items += L"[" + std::wstring(pool.Slot(slot)) + L"]";
        // The comma is written even for an absent rank, because the parts are later told apart by
        // position: a place alone gives ",,[Tokyo]", a black rank alone "[3d],,".
        items += L',';
    }
    if (pool.Has(SgfSlotPC)) items += L"[" + std::wstring(pool.Slot(SgfSlotPC)) + L"]";
    return items;
}

bool TakeSgfGameInfo(SgfReader& reader, SgfToken token, SgfGameInfo& info, SgfTextPool& pool) {
    switch (token) {
    case SgfSZ:
        // The number is kept as read so that ReadKifuFile can refuse sizes the board cannot show;
        // smallBoard alone would hide them.
        info.boardSize = reader.Number();
        info.smallBoard = info.boardSize == 13;
        return true;
    // Limited to the 361 points of a 19 x 19 board before narrowing, so a huge number cannot wrap
    // round in 16 bits.
    case SgfHA: info.handicap = static_cast<int16_t>(std::clamp(reader.Number(), 0, 361)); return true;
    case SgfKM: info.komi = static_cast<float>(ReadLeadingDecimal(reader.Value())); return true;
    case SgfRE: ReadSgfResult(reader.Value(), info.winner, info.margin); return true;
    // A later AP of another program turns programData off again, though info.program keeps the
    // values already read.
    case SgfAP: info.programData = ReadSgfProgramData(reader.Value(), info.program); return true;
    case SgfDT: reader.ReadSgfDate(info.startDate); return true;
    case SgfPB:
        info.blackName = reader.ValueText(false);
        // Kept apart from the text so that an empty PB still counts as read; CopySgfGameInfo
        // copies a player only when this is set.
        info.hasBlackName = true;
        return true;
    case SgfPW:
        info.whiteName = reader.ValueText(false);
        info.hasWhiteName = true;
        return true;
    case SgfEV: case SgfGN: case SgfGC: case SgfRO: case SgfBR: case SgfWR: case SgfPC: {
        SgfTextSlot slot = token == SgfEV ? SgfSlotEV : token == SgfGN ? SgfSlotGN : token == SgfGC ? SgfSlotGC
                         : token == SgfRO ? SgfSlotRO : token == SgfBR ? SgfSlotBR : token == SgfWR ? SgfSlotWR
                         : SgfSlotPC;
        pool.CopySgfValue(slot, reader.ValueText(token == SgfGC));
        return true;
    }
    default:
        return false;
    }
}

int ReadSgfHeader(std::wstring_view text, SgfGameInfo& info, SgfTextPool& pool) {
    SgfReader reader(text);
    int opened = 0;
    for (SgfToken t = reader.NextSgfToken(); t > 0 && t != SgfB; t = reader.NextSgfToken()) {
        if (t == SgfOpen) ++opened;
        else TakeSgfGameInfo(reader, t, info, pool);
    }
    return opened;
}

std::wstring FormatSgfResult(int16_t winner, float margin) {
    if (winner <= 0) return {};
    if (winner == 3) return L"RE[0]";
    std::wstring side = winner == 1 ? L"B+" : L"W+";
    // Time (2000) must be tested before resignation (1000), since it lies above both limits. A
    // margin of 3.5 falls through to "B+3.5".
    if (margin >= SgfMarginTime) return L"RE[" + side + L"T]";
    if (margin >= SgfMarginResignation) return L"RE[" + side + L"R]";
    wchar_t points[32];
    _snwprintf(points, 32, L"%0.1f", static_cast<double>(margin));
    // _snwprintf writes no terminator when the text fills the buffer.
    points[31] = L'\0';
    return L"RE[" + side + points + L"]";
}

void WriteSgfRoot(SgfOutput& out, const SgfGameInfo& info, std::wstring_view name, const std::wstring* note,
                  bool withHandicap, int handicapStones) {
    const SgfProgramData& p = info.program;
    // The keys must keep this order and spelling, as ReadSgfProgramData stops at the first one out
    // of place.
    std::wstring program = FormatText(200, L"Type=%d,Flag=%d,Tag=%d,FV=%d%s", p.gameType, p.flags, p.tag,
                                      p.firstMoveShown, SgfEscapeKey);
    std::wstring result = FormatSgfResult(info.winner, info.margin);
    int size = info.smallBoard ? 13 : 19;
    double komi = info.komi;
    // The entry's own handicap wins over the stones counted: 0 with 4 stones writes HA[4], 2 with
    // 4 stones writes HA[2].
    if (withHandicap || info.handicap != 0)
        out.Format(L"(;%sFF[4]GM[1]SZ[%d]HA[%d]KM[%1.1f]%sAP[Moruka:%s]\r\n", SgfCaProperty(out.Encoding()), size,
                   info.handicap != 0 ? info.handicap : handicapStones, komi, result.c_str(), program.c_str());
    else
        out.Format(L"(;%sFF[4]GM[1]SZ[%d]KM[%1.1f]%sAP[Moruka:%s]\r\n", SgfCaProperty(out.Encoding()), size, komi,
                   result.c_str(), program.c_str());
    out.WriteSgfText(L"GN[" + Escaped(name) + L"]\r\nPB[" + Escaped(info.blackName) + L"]PW[" +
                     Escaped(info.whiteName) + L"]\r\n");
    std::wstring ranks;
    if (!info.blackRank.empty()) ranks += L"BR[" + Escaped(info.blackRank) + L"]";
    if (!info.whiteRank.empty()) ranks += L"WR[" + Escaped(info.whiteRank) + L"]";
    if (!info.place.empty()) ranks += L"PC[" + Escaped(info.place) + L"]";
    if (!ranks.empty()) out.WriteSgfText(ranks + L"\r\n");
    // A note alone is not enough: bit 0x10 of the flags must also be set.
    if ((p.flags & 0x10) && note && !note->empty()) out.WriteSgfText(L"GC[" + Escaped(*note) + L"]\r\n");
    if (info.startDate.year > 0)
        out.Format(L"DT[%04d-%02d-%02d]\r\n", info.startDate.year, info.startDate.month, info.startDate.day);
}
