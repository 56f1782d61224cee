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
// line and the branches follow as its siblings in link order; a reference sequence is a
// variation beside the move it replaces. Every property stands in a node (a variation whose
// children come before its first node begins with an empty one); parentheses always balance.
void FormatSgfRecord(SgfOutput& out, const SgfWriteJob& job);
// Writes the record to path in the encoding (sgfEncoding), or in UTF-8 when the system code page
// cannot hold every character of it. False, with no partial file left,
// when there is no main sequence, the file cannot be created, or a write or conversion fails.
bool WriteSgfFile(const wchar_t* path, const SgfWriteJob& job, int encoding);

// Writes the node of a move (kind 1 or 2) or pass (x 0xFF): the colour by the move number (odd
// black), the elapsed prefix "<seconds>" (negative elapsed holds minutes) and the comment, whole
// and escaped, in one C value. A point off the board writes nothing; returns true for a node.
bool WriteSgfMoveNode(SgfOutput& out, int moveNumber, int x, int y, int16_t elapsed, const wchar_t* comment);
// Writes the node of a mark by its MarkType (circle, square, triangle, cross, letters, "+" and
// "-" labels; other types write no node) and then its comment whole as C: with no node of the
// mark's own, in the open node, or in a node of its own when nodeOpen is false. True for a node.
bool WriteSgfMarkNode(SgfOutput& out, int markType, int x, int y, int labelChar, const wchar_t* comment,
                      bool nodeOpen);
// Writes ";AB[..]" or ";AW[..]" for a setup stone; nothing for a point off the board.
bool WriteSgfSetupNode(SgfOutput& out, bool black, int x, int y);
// Appends the two letters of a point (0-18 each) or "tt" for a pass; false (nothing appended)
// for anything else.
bool AppendSgfPoint(std::wstring& text, int x, int y);

// WriteSgfSequence: one sequence from position start, then, recursively, its children.
void WriteSgfSequence(SgfOutput& out, const CKifuSequence& sequence, int start, bool isRoot, bool mailMode,
                      bool withComments);
