// The flat layout's records, read into staging arrays first and then converted into the
// document's pools. A link field a record lacks reads -1 (none): 0 would name record 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CGoBookNewFunctions;

struct FlatIndexInfo {
    bool present = false;
    int32_t number = 0;
    uint8_t kind = 0, level = 0;
    std::wstring title;
    uint16_t descCount = 0;
    int32_t descText = -1, firstDesc = -1, audio = -1;
    uint16_t audioLength = 0;
    int32_t image = -1;
};

struct FlatDescInfo {
    bool present = false;
    int32_t number = 0;
    int32_t next = -1;
    std::wstring title;
    int32_t descText = -1;
    uint32_t kifuLink = 0xFFFFFFFF;   // low 16 bits (signed) the kifu record, high 16 the sequence number
    uint8_t byte13 = 0, displayFlags = 0;
    uint16_t word14 = 0, word16 = 0;
    int32_t audio = -1;
    uint16_t audioLength = 0;
    int32_t firstChild = -1;          // followed only when above 0
};

// A descText, image or audio record: an item's size and offset.
struct FlatItemInfo {
    bool present = false;
    int32_t number = 0;
    uint32_t size = 0, offset = 0;
};

struct FlatKifuInfo {
    bool present = false;
    int32_t number = 0;
    uint32_t size = 0, offset = 0;
    uint8_t diagramKind = 0;
};

// The six staging arrays of a flat-layout book, sized from the header's counts.
struct FlatStaging {
    std::vector<FlatIndexInfo> index;
    std::vector<FlatDescInfo> desc;
    std::vector<FlatItemInfo> descText, image, audio;
    std::vector<FlatKifuInfo> kifu;

    void Free() { *this = FlatStaging{}; }
};

// Converts the staging arrays into document's pools (cleared first): index records become
// entries whose levels build the contents, desc records their children (nested ones become
// reference entries), with their pages, audio, pictures and diagrams. Links that name no
// record of their array are taken as none; a desc chain that comes back to a record, or
// nests deeper than a level can count, ends there and gives false.
bool ConvertFlatToPools(CGoBookNewFunctions& document, const FlatStaging& staging);
