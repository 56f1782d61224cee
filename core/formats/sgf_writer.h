// Writing a game record as SGF FF[4]: the root's game information, the handicap and setup
// stones, and the record tree with its branches as variations.
#pragma once
#include <optional>
#include <string>

#include "core/formats/sgf_game_info.h"
#include "core/formats/sgf_output.h"

class CKifuSequence;

// One record to write.
struct SgfWriteJob {
    const CKifuSequence* mainSequence = nullptr;
    int handicapCount = 0;                  // the board's handicap stones
    SgfGameInfo info;                       // from the game's entry, with the players' names
    std::wstring name;                      // the game's name (GN)
    std::optional<std::wstring> note;       // the game's note (GC when its flag is set)
    bool mailMode = false;                  // no branches; comments by omitComments
    bool omitComments = false;              // in mail mode: write no comments
};

// The whole record as SGF text into out. The first variation at each branch point continues the
// line and the branches follow as its siblings (in the order of their links); a reference sequence is a
// variation beside the move it replaces. Parentheses always balance.
void FormatSgfRecord(SgfOutput& out, const SgfWriteJob& job);
// Writes the record to path in the encoding (sgfEncoding), or in UTF-8 when the system code page
// cannot hold every character of it. False, with no partial file left,
// when there is no main sequence, the file cannot be created, or a write or conversion fails.
bool WriteSgfFile(const wchar_t* path, const SgfWriteJob& job, int encoding);

// WriteSgfSequence: one sequence from position start, then, recursively, its children.
void WriteSgfSequence(SgfOutput& out, const CKifuSequence& sequence, int start, bool isRoot, bool mailMode,
                      bool withComments);
