// Reading an SGF text's game tree into a board's record: moves, passes, handicap and setup
// stones, marks, labels, comments and elapsed times, variations in the standard nesting and in
// the program's older nesting form, and the game information into the entry.
//
// The properties of one node are taken together when the node ends, whatever their order:
// setup stones first, then the move, then the marks; the node's first comment belongs to its
// move (or, without one, to its last mark), and any other comment of the node, the root's
// included, is kept as a comment-only mark of the node's move number.
#pragma once
#include <string_view>

#include "core/formats/sgf_game_info.h"
#include "core/formats/sgf_board_access.h"
#include "core/record/kifu_path.h"
#include "core/storage/library_records.h"

// What one read may build: sequences (the main line included) and an estimate of the bytes
// their entries, texts and objects take. A record that would pass either is cut at the node
// where it would: a review with a few thousand variations stays far inside both, while a
// hostile file of tens of thousands of tiny branches cannot exhaust a 32-bit program.
constexpr int MaxReadSequences = 10000;
constexpr size_t MaxReadBytes = size_t{96} * 1024 * 1024;

// What the tree read found besides the record.
struct SgfTreeReadResult {
    int deepestNesting = 0;   // deepest "(" nesting reached
    bool cutAtLimit = false;  // the record was cut where it would have passed a read limit
    int sequences = 1;        // sequences built, the main line included
    size_t bytes = 0;         // estimate of the memory the record took
    SgfTextPool pool;         // EV, GN, GC, RO, BR, WR, PC
};

// Reads text's first game tree into board (whose record the caller has emptied: one empty main
// sequence) and the game information into entry; players are resolved through members (may be
// null) among external members with external. Never fails: what does not fit is passed over.
void ReadSgfTree(std::wstring_view text, KifuPath& board, GameEntry& entry, SgfBoardAccess* members,
                 bool external, SgfTreeReadResult& result);

// The record's own finishing over a sequence and its descendants: label rows rebuilt and each
// move's link bits (the OR of the types of the links that follow it) recomputed.
void FinishReadSequence(CKifuSequence& sequence);

// MergeContinuations: merges into their line the branches that begin right after the line's
// last move, through the whole tree below sequence. True when at least one was merged.
bool MergeContinuations(CKifuSequence* sequence);
