// "Game%05d.dat": one stored game, its entry followed by its whole record tree, one node per
// sequence with the sequence's entries and then its child slots.
#pragma once
#include <cstddef>

#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"

class CKifuSequence;
class TaggedFile;

// Writes the game's file through the replacing write. With an owner on the folder the entry
// of the game (asked of the owner) leads the file, with the player names; without an owner the
// file has no entry. Sets folder.storyFolder for group 106, whose games use the compact entry
// form. Returns the file's size in bytes, or 0 when it could not be written (the previous file
// then stays).
size_t SaveGameFile(DataFolder& folder, const CKifuSequence& main, int gameId, int group);
// Reads the game's file. The entry goes to entry when given (its strings then belong to the
// caller). With a sequence (an empty main sequence prepared by the caller) the record tree is
// read into it. Every value is checked against its range; a damaged file is reported and
// leaves the sequence empty, as it was handed in. Returns 1 on success, 0 on failure (a missing
// file or short header without a message, another version with the version message).
int LoadGameFile(CKifuSequence* sequence, const DataFolder& folder, int group, int gameId, GameEntry* entry);
// Writes one node (the empty node for null) and, recursively, its children.
void WriteSequenceItems(const DataFolder& folder, TaggedFile& file, const CKifuSequence* sequence);
// Reads one node into sequence (whose parent is parent, or null for the main sequence). True
// when a node or an empty node was read; false on a malformed or out-of-range node, in which
// case children made here have been freed (entries already appended to sequence stay).
bool ReadSequenceItems(TaggedFile& file, CKifuSequence& sequence, CKifuSequence* parent);
