// "MemberIdList.dat" (page 0) and its page files "MemberIdList%03d.dat" (pages 1-127): one
// record per member, page p holding ids p*256 .. p*256+255.
#pragma once
#include <cstdint>

#include "core/storage/data_folder.h"
#include "core/storage/library_records.h"

// Reads page after page until a page file is missing. Pages are allocated when null. A record
// whose id does not match its place is dropped (its slot stays null) but still counted.
// recordCount receives the records read over all pages (empty ones included) and nextId the
// last valid id + 1 (untouched while no valid record was read). Another version or damage is
// reported here; records read before it stay in the pages.
ListFileStatus LoadMemberList(const DataFolder& folder, MemberPages& pages, int& recordCount, int& nextId);
// Writes every page whose change counter is above 0, pages from 0 up to the first null page;
// a page's counter goes to 0 once its file is written. Returns the non-empty records written,
// or -1 when a page file could not be written: the save stops there, and that page and the
// pages after it keep their counters and old files.
// With nextId, every id below it gets a record (an empty one where its member was deleted),
// so that the reader's record count tells the next id that was never given.
int SaveMemberList(const DataFolder& folder, const MemberPages& pages, uint16_t (&pageChanges)[MemberPageCount],
                   int nextId = 0);
// Path of a member page file.
std::wstring MemberPagePath(const DataFolder& folder, int page);
