// What a story board keeps of its Go book: the header of the open book as read from its file,
// whether it is loaded, the current index position and the state kept between sessions. The
// book itself (its document and files) lives in the book layer (book/gobook/), which the board
// reaches only through what the composition root gives it; the board resets this state when it
// is built and clears it when book mode is left.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// The 512-byte header of a Go book as read from the book file; the book's 16-character
// identifier starts at byte 4.
struct BoardBookHeader {
    uint8_t bytes[512] = {};
    static constexpr int IdentifierOffset = 4;
    static constexpr int IdentifierLength = 16;
    // The identifier (up to 16 UTF-16 characters, ends at the first zero).
    std::wstring Identifier() const {
        wchar_t text[IdentifierLength + 1] = {};
        std::memcpy(text, bytes + IdentifierOffset, IdentifierLength * sizeof(wchar_t));
        return text;
    }
    void SetIdentifier(const std::wstring& id) {
        std::memset(bytes + IdentifierOffset, 0, IdentifierLength * sizeof(wchar_t));
        std::memcpy(bytes + IdentifierOffset, id.c_str(), std::min<size_t>(id.size(), IdentifierLength) * sizeof(wchar_t));
    }
};

class BoardBookState {
public:
    BoardBookHeader bookHeader;
    uint8_t headerLoaded = 0;
    int32_t indexPosition = -1;   // the current index entry, -1 for none
    int32_t stateDate = 0;        // (year << 16) | (month << 8) | day of the last session
    int32_t nodeCount = 0;

    // Empties the document (header-loaded flag, pools, counts, state).
    static void Reset(BoardBookState& document) { document = BoardBookState{}; }
    // Frees the document's nodes and zeroes the counts.
    static void Clear(BoardBookState& document) { document.nodeCount = 0; }
};
