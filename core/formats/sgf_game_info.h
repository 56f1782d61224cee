// The game information of an SGF record's root: read from the property tokens, named from the
// root texts, and written back as the first lines of a record.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/date_time.h"
#include "core/formats/sgf_lexer.h"
#include "core/formats/sgf_output.h"

// The root texts kept while a record is read: seven slots in one pool of 16384 units.
enum SgfTextSlot { SgfSlotEV, SgfSlotGN, SgfSlotGC, SgfSlotRO, SgfSlotBR, SgfSlotWR, SgfSlotPC, SgfSlotCount };

class SgfTextPool {
public:
    static constexpr size_t Units = 16384;
    // CopySgfValue: stores text (trailing blanks and ideographic spaces removed) in the slot,
    // replacing what it held; false, and the slot unchanged, when the pool has no room for it
    // and a terminator.
    bool CopySgfValue(SgfTextSlot slot, std::wstring_view text);
    // The slot's text; empty when never set.
    std::wstring_view Slot(SgfTextSlot slot) const;
    bool Has(SgfTextSlot slot) const { return slots_[slot].set; }

private:
    struct Place {
        size_t start = 0, length = 0;
        bool set = false;
    };
    std::wstring pool_;
    Place slots_[SgfSlotCount];
};

// The game's own data that the program keeps in AP after "Moruka:".
struct SgfProgramData {
    int16_t gameType = 0;
    uint16_t flags = 0;
    uint8_t tag = 0;
    uint8_t firstMoveShown = 0;
};

// What an SGF root says about the game, as the program's game entry keeps it.
struct SgfGameInfo {
    bool smallBoard = false;       // SZ[13]
    int16_t handicap = 0;
    float komi = 0;
    int16_t winner = 0;            // 0 none, 1 black, 2 white, 3 draw
    float margin = 0;              // points; 1000 resignation, 2000 time
    LocalStamp startDate;
    SgfProgramData program;
    bool programData = false;      // the last AP value was the program's own
    std::wstring blackName, whiteName;
    bool hasBlackName = false, hasWhiteName = false;
    int boardSize = 19;            // SZ as read (any number); the game itself is 19 or 13
    std::wstring blackRank, whiteRank, place;  // BR, WR, PC written back (the reader keeps them in
                                               // the entry's extra items)
};

constexpr float SgfMarginResignation = 1000;
constexpr float SgfMarginTime = 2000;

// Reads an RE value into winner and margin: "0" a draw; "B+" / "W+" then "R" resignation,
// "T" time, else a number of points (0 when none). Anything else leaves both unchanged.
void ReadSgfResult(std::wstring_view value, int16_t& winner, float& margin);
// Reads an AP value; false (data unchanged) when it does not start with "Moruka:". Keys are read
// in their order up to the first one that is not where it should be.
bool ReadSgfProgramData(std::wstring_view value, SgfProgramData& data);
// The name from the root texts: EV (or GC without EV), GN and RO, the non-empty ones joined
// with ","; empty when there is none.
std::wstring BuildSgfGameName(const SgfTextPool& pool);
// The extra items text "[BR],[WR],[PC]" (absent parts empty); empty when none of the three
// was read.
std::wstring BuildSgfExtraItems(const SgfTextPool& pool);

// Takes one game-information token of the reader into info and pool: SZ, HA, KM, RE, AP, DT,
// PB, PW and the seven texts. False for every other token.
bool TakeSgfGameInfo(SgfReader& reader, SgfToken token, SgfGameInfo& info, SgfTextPool& pool);

// The header read over a loaded text: tokens up to the first B, or the first token of 0 or
// less. Returns the number of "(" met (a record needs at least one).
int ReadSgfHeader(std::wstring_view text, SgfGameInfo& info, SgfTextPool& pool);

// The result text of a winner and margin: "RE[0]", "RE[B+R]", "RE[W+T]", "RE[B+3.5]", or "".
std::wstring FormatSgfResult(int16_t winner, float margin);

// The first lines of a record: "(;" with CA, FF, GM, SZ, HA (when withHandicap is set or info
// holds a handicap; info's handicap, else handicapStones), KM, RE and AP, then GN, PB and PW,
// BR, WR and PC (those not empty), GC (note given) and DT (a year above 0); every text value
// escaped.
void WriteSgfRoot(SgfOutput& out, const SgfGameInfo& info, std::wstring_view name, const std::wstring* note,
                  bool withHandicap, int handicapStones = 0);
