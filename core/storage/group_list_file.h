// "GroupIdList.dat": one record per group slot.
#pragma once
#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"

// Reads the group file into table (slot i from record i; empty records leave their slot
// null; slots already filled are replaced only by records of the file). slotCount receives the
// file's slot count (at most 107) on Read and the positions read so far on Damaged; 0 otherwise.
// A file of another version or a damaged one is reported here.
ListFileStatus LoadGroupList(const DataFolder& folder, GroupTable& table, int& slotCount);
// Writes slots 0 .. slotCount-1 as "GroupIdList.dat" through the replacing write. Returns the
// number of non-empty records written, or -1 when the file could not be written (the old file
// then stays).
int SaveGroupList(const DataFolder& folder, const GroupTable& table, int slotCount);
