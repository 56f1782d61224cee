// Where an external record's file lies: the group's external folder and the file name the
// game's note holds.
#pragma once
#include <string>

#include "core/storage/library_records.h"

// True when name is a plain file name: not empty, not "." or "..", without a folder
// separator, drive colon or control character, so that it cannot lead out of a folder.
bool IsPlainFileName(const std::wstring& name);
// "<external folder>\<note>" of an external record, or empty when the group has no external
// folder or the note is not a plain file name (a note can come from an imported record, and
// the path is deleted and written through).
std::wstring ExternalRecordPath(const GroupRecord* group, const GameEntry& entry);
