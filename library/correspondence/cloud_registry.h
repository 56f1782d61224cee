// The shared (cloud-synchronised) folders that correspondence games are exchanged through: the
// folders and game files the program knows, the ids games name them by, and the last-write
// time of each file as the program last accepted it, so that its own writes and files already
// read are not taken again. Paths are always built inside a registered folder from plain file
// names. No windows.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/storage/cloud_data_file.h"
#include "core/storage/cloud_time_file.h"
#include "core/storage/data_folder.h"

class CloudRegistry {
public:
    CloudFolderTable folders;  // [i] is folder id i + 1 (null: a slot of a damaged file)
    int changeCount = 0;       // folders or records changed since the last save
    CloudTimeTable blocks;
    int slotCount = 0;
    uint16_t dirty[CloudTimeBlocks] = {};

    // Reads "CloudData.dat" and the time files of folder.
    void Load(const DataFolder& folder);
    // Writes what changed: the folder file when changeCount is not 0, every dirty time block.
    void Save(const DataFolder& folder);

    // The id of the folder with path (any letter case, trailing backslashes ignored), or 0.
    int FindFolder(const std::wstring& path) const;
    // FindFolder, or a new folder; 0 for an empty path.
    int AddFolder(const std::wstring& path);
    const std::wstring* FolderPath(int folderId) const;
    // The id of the file record in use named name (any letter case), or a new one; 0 when the
    // folder does not exist or the name is not a plain file name.
    int32_t AddFile(int folderId, const std::wstring& name);
    // index * 4 + generation of the record in use named name, or -1.
    int FindFileByName(int folderId, const std::wstring& name) const;
    // The record of a valid id, or null.
    CloudFileRecord* Record(int32_t id) const;
    // Registers the file at path (folder and name) and gives its id; 0 when path has no folder.
    int32_t NewFileId(const std::wstring& path);
    // The file's path (withName) or its path without the extension; nothing for an invalid id
    // or a stored name that is not a plain file name.
    std::optional<std::wstring> FilePath(int32_t id, bool withName) const;
    // Frees the record's name and time slot; the file itself stays.
    void Release(int32_t id);
    // Brings the record's name to the game's file name while the registered file is not on
    // disk (a game renamed before its first send); a file the user chose and that exists keeps
    // its name. -1 for an invalid id, else 0.
    int SyncFileName(int32_t id, const std::wstring& gameName);
    // True when the file was last accepted more than a week ago, or the id is invalid.
    bool IsStale(int32_t id) const;

    // Time slots.
    int AllocSlot();  // -1 when every block is full
    void StoreSlot(int slot, const CloudTimeSlot& time);
    bool IsNewerThanSlot(int slot, const CloudTimeSlot& time) const;
    // Stores the file's last-write time as accepted (after a write or a clean read).
    void RecordFileTime(int32_t id);
    // True when the file is newer than the time accepted, or seen for the first time.
    bool IsFileChanged(int32_t id);

private:
    CloudFolder* Folder(int folderId) const;
};

// "<game name made file-safe>.nextmove".
std::wstring CloudGameFileName(const std::wstring& gameName);
// The date a week before year-month-day (time of day unchanged).
CloudTimeSlot SubtractWeek(const CloudTimeSlot& time);
// The last-write time of the file at path in UTC, to the second; false when it cannot be read.
bool CloudFileTime(const std::wstring& path, CloudTimeSlot& time);
// Writes bytes as the file of the game (colourCode 0) or a review file ("-B%03d" for 1,
// "-W%03d" for 2, with reviewId) through a temporary file renamed over it, so that a reader
// never sees half a file. The path written, or nothing.
std::optional<std::wstring> WriteCloudMoveFile(const CloudRegistry& registry, int32_t id, int colourCode,
                                               int reviewId, const std::string& bytes);
// The first review file "<stem>-B*.nextmove" (colourCode 1) or "-W*" (2), or nothing.
std::optional<std::wstring> FindIncomingMoveFile(const CloudRegistry& registry, int32_t id, int colourCode);
