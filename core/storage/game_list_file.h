// "GameIdList%05d.dat": one page of ten game entries in a group's folder, and the game-entry
// record that game files share.
#pragma once
#include <string>

#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"

class TaggedFile;

// Folder of group 106's lists and games (the name of that group, as the folder's owner knows
// it), without a trailing backslash; empty when there is no owner or no such group.
std::wstring StoryGroupFolder(const DataFolder& folder);
// Path of a numbered file of a group: for group 106 "<its folder>\<name>", otherwise
// GroupFilePath; empty when group 106's folder is unknown.
std::wstring GameFilePath(const DataFolder& folder, int group, int number, const wchar_t* format);

// Reads a page into entries (each non-empty record into a new zeroed entry). Returns -1 when
// the file is missing, 0 on another version or damage (both reported, and the entries read
// before the damage stay), otherwise the index + 1 of the last non-empty record.
// status, when given, receives how the read ended.
int LoadGameIdList(const DataFolder& folder, int group, int page, GamePage& entries,
                   ListFileStatus* status = nullptr);
// Writes a page through the replacing write. Returns the entries written; 0 for group 106,
// whose lists are never written; -1 when the file could not be written (the old one stays).
int SaveGameIdList(const DataFolder& folder, int group, int page, const GamePage& entries);
// Reads exactly fieldCount items into entry. Items 21 and 22 (the player names of a game
// file) go to the outputs when given and are skipped otherwise. False when the items run past
// the end of the data.
bool ReadGameEntry(TaggedFile& file, GameEntry& entry, int fieldCount, std::wstring* blackName,
                   std::wstring* whiteName);
// Writes the record item of an entry (id = index's low 8 bits, 0xFF for -1) and its items;
// an absent entry is an empty record. A negative index (a game file) adds the two player
// names, asked of the folder's owner. Returns 1 when an entry was written, 0 otherwise.
int WriteGameEntry(TaggedFile& file, const DataFolder& folder, const GameEntry* entry, int index);
