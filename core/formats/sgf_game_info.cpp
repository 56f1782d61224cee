#include "core/formats/sgf_game_info.h"

#include "core/common/text_format.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace {

bool IsTrailingBlank(wchar_t c) { return c == L' ' || c == L'\x3000'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The integer at the front of text (optional sign, digits); at moves behind it.
long ReadInteger(std::wstring_view text, size_t& at) {
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    long n = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at)
        if (n < 100000000) n = n * 10 + (text[at] - L'0');
    return negative ? -n : n;
}

float ReadFloat(std::wstring_view text) {
    std::wstring copy(text.substr(0, 64));
    double value = std::wcstod(copy.c_str(), nullptr);
    if (!(value > -1e9 && value < 1e9)) value = 0;
    return static_cast<float>(value);
}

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
    while (!text.empty() && IsTrailingBlank(text.back())) text.remove_suffix(1);
    if (pool_.size() + text.size() + 1 > Units) return false;
    slots_[slot] = {pool_.size(), text.size(), true};
    pool_.append(text);
    pool_ += L'\0';
    return true;
}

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
    margin = 0;
    if (value.size() < 3) return;
    wchar_t how = value[2];
    if (how == L'R' || how == L'r') margin = SgfMarginResignation;
    else if (how == L'T' || how == L't') margin = SgfMarginTime;
    else margin = ReadFloat(value.substr(2));
}

bool ReadSgfProgramData(std::wstring_view value, SgfProgramData& data) {
    if (!value.starts_with(SgfProgramPrefix)) return false;
    size_t at = std::wstring_view(SgfProgramPrefix).size();
    auto key = [&](std::wstring_view name) {
        if (value.substr(at, name.size()) != name) return false;
        at += name.size();
        return true;
    };
    if (!key(L"Type=")) return true;
    long type = ReadInteger(value, at);
    data.gameType = static_cast<int16_t>(type >= 0 && type <= 2 ? type : 0);
    if (!NextKey(value, at) || !key(L"Flag=")) return true;
    data.flags = static_cast<uint16_t>(ReadInteger(value, at));
    if (!NextKey(value, at) || !key(L"Tag=")) return true;
    data.tag = static_cast<uint8_t>(ReadInteger(value, at) & 0xF0);
    if (!NextKey(value, at) || !key(L"FV=")) return true;
    data.firstMoveShown = static_cast<uint8_t>(ReadInteger(value, at));
    return true;
}

std::wstring BuildSgfGameName(const SgfTextPool& pool) {
    std::wstring name;
    auto add = [&](std::wstring_view part) {
        if (part.empty()) return;
        if (!name.empty()) name += L',';
        name.append(part);
    };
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
        items += L',';
    }
    if (pool.Has(SgfSlotPC)) items += L"[" + std::wstring(pool.Slot(SgfSlotPC)) + L"]";
    return items;
}

bool TakeSgfGameInfo(SgfReader& reader, SgfToken token, SgfGameInfo& info, SgfTextPool& pool) {
    switch (token) {
    case SgfSZ:
        info.boardSize = reader.Number();
        info.smallBoard = info.boardSize == 13;
        return true;
    case SgfHA: info.handicap = static_cast<int16_t>(std::clamp(reader.Number(), 0, 361)); return true;
    case SgfKM: info.komi = ReadFloat(reader.Value()); return true;
    case SgfRE: ReadSgfResult(reader.Value(), info.winner, info.margin); return true;
    case SgfAP: info.programData = ReadSgfProgramData(reader.Value(), info.program); return true;
    case SgfDT: reader.ReadSgfDate(info.startDate); return true;
    case SgfPB:
        info.blackName = reader.ValueText(false);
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

bool AppendSgfPoint(std::wstring& text, int x, int y) {
    if (x == 0xFF && y == 0xFF) {
        text += L"tt";
        return true;
    }
    if (x < 0 || x > 18 || y < 0 || y > 18) return false;
    text += static_cast<wchar_t>(L'a' + x);
    text += static_cast<wchar_t>(L'a' + y);
    return true;
}

bool WriteSgfMoveNode(SgfOutput& out, int moveNumber, int x, int y, int16_t elapsed, const wchar_t* comment) {
    std::wstring node = (moveNumber % 2) ? L";B[" : L";W[";
    if (!AppendSgfPoint(node, x, y)) return false;
    node += L']';
    bool hasComment = comment && *comment;
    if (elapsed != 0 || hasComment) {
        node += L"C[";
        // The elapsed time rides in front of the comment; negative values hold minutes.
        if (elapsed != 0) node += L"<" + std::to_wstring(elapsed < 0 ? -elapsed * 60 : elapsed) + L">";
        if (hasComment) node += EscapeSgfText(comment);
        node += L']';
    }
    out.WriteSgfText(node);
    return true;
}

bool WriteSgfMarkNode(SgfOutput& out, int markType, int x, int y, int labelChar, const wchar_t* comment) {
    static const wchar_t* const shapes[] = {nullptr, L";CR[", L";SQ[", L";TR[", L";MA["};
    std::wstring node;
    std::wstring point;
    bool onBoard = x >= 0 && x <= 18 && y >= 0 && y <= 18 && AppendSgfPoint(point, x, y);
    if (onBoard && markType >= 1 && markType <= 4) {
        node = shapes[markType] + point + L"]";
    } else if (onBoard && (markType == 5 || markType == 6) && labelChar >= 0 && labelChar < 26) {
        node = L";LB[" + point + L":" + static_cast<wchar_t>((markType == 5 ? L'A' : L'a') + labelChar) + L"]";
    } else if (onBoard && (markType == 20 || markType == 21)) {
        node = L";LB[" + point + (markType == 20 ? L":+]" : L":-]");
    }
    // Without a node of its own the comment belongs to the node written before.
    if (comment && *comment) node += L"C[" + EscapeSgfText(comment) + L"]";
    out.WriteSgfText(node);
    return node.starts_with(L";");
}

bool WriteSgfSetupNode(SgfOutput& out, bool black, int x, int y) {
    std::wstring node = black ? L";AB[" : L";AW[";
    if (x == 0xFF || !AppendSgfPoint(node, x, y)) return false;
    out.WriteSgfText(node + L"]");
    return true;
}

std::wstring FormatSgfResult(int16_t winner, float margin) {
    if (winner <= 0) return {};
    if (winner == 3) return L"RE[0]";
    std::wstring side = winner == 1 ? L"B+" : L"W+";
    if (margin >= SgfMarginTime) return L"RE[" + side + L"T]";
    if (margin >= SgfMarginResignation) return L"RE[" + side + L"R]";
    wchar_t points[32];
    _snwprintf(points, 32, L"%0.1f", static_cast<double>(margin));
    points[31] = L'\0';
    return L"RE[" + side + points + L"]";
}

void WriteSgfRoot(SgfOutput& out, const SgfGameInfo& info, std::wstring_view name, const std::wstring* note,
                  bool withHandicap, int handicapStones) {
    const SgfProgramData& p = info.program;
    std::wstring program = FormatText(200, L"Type=%d,Flag=%d,Tag=%d,FV=%d%s", p.gameType, p.flags, p.tag,
                                      p.firstMoveShown, SgfEscapeKey);
    std::wstring result = FormatSgfResult(info.winner, info.margin);
    int size = info.smallBoard ? 13 : 19;
    double komi = info.komi;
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
    if ((p.flags & 0x10) && note && !note->empty()) out.WriteSgfText(L"GC[" + Escaped(*note) + L"]\r\n");
    if (info.startDate.year > 0)
        out.Format(L"DT[%04d-%02d-%02d]\r\n", info.startDate.year, info.startDate.month, info.startDate.day);
}
