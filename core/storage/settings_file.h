// "Settings.dat": reading and writing the settings record, with its one-generation backup
// "Settings_$.dat", and the two sets of defaults.
#pragma once
#include "core/storage/data_folder.h"
#include "core/storage/settings_record.h"

// Reads "Settings.dat" into record, falling back to "Settings_$.dat" when the main file cannot
// be read to its end item for any reason (missing, short header, other version, cut short).
// True when one of them was read completely; the record then holds the reading defaults
// overlaid by the file's items. On false a record is touched only when a file was cut short
// inside its items (the fields read so far stay); the version message is shown when a file of
// another version stood in the way.
bool LoadSettings(const DataFolder& folder, SettingsRecord& record);
// Writes record as a new "Settings.dat". Once the new file is complete, the previous
// "Settings.dat" (when it read back whole) becomes "Settings_$.dat"; a previous file that did
// not read whole (damaged, another version) is first copied to "Settings_kept.dat" (or
// "Settings_kept2.dat" ... "Settings_kept9.dat", the first free name) with a message naming it,
// and never rotated over a good backup. False when the file could not be written or the unread
// file could not be kept; nothing changes then.
bool SaveSettings(const DataFolder& folder, const SettingsRecord& record);
// The defaults start-up applies over the record when LoadSettings returned false.
void ApplyStartupDefaults(SettingsRecord& record);
// The corrections start-up applies after either path (no zero mail size or replay speed).
void CorrectStartupSettings(SettingsRecord& record);
