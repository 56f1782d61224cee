// "CloudData.dat": the shared folders of the correspondence through a shared folder, each with
// the game files the program knows in it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/data_folder.h"

// One game file in a shared folder. A game names it by its CloudFileId: the folder number in
// the high 16 bits, indexBits | generation in the low 16 bits.
struct CloudFileRecord {
    int16_t folderId = 0;      // the folder that holds the file
    int16_t indexBits = 0;     // the file's index in its folder, shifted left by 2
    int16_t generation = 0;    // 0-3
    int16_t state = -1;        // 2 in use, -1 a free slot
    int16_t spareValue = 0;    // 1 for a slot the program made
    int32_t timeSlot = -1;     // its last-write time's slot, -1 none
    std::optional<std::wstring> fileName;
};

// One shared folder; its file slots are files (empty slots null), as many as fileCount says.
struct CloudFolder {
    int16_t folderId = 0;      // from 1
    std::wstring path;
    std::vector<std::unique_ptr<CloudFileRecord>> files;
    int16_t FileCount() const { return static_cast<int16_t>(files.size()); }
};

using CloudFolderTable = std::vector<std::unique_ptr<CloudFolder>>;

// A folder's file slots are at most this many (the count is a 16-bit value).
constexpr size_t MaxCloudFileSlots = 0x7FFF;

// Reads the file into folders (one entry per folder slot of the file, empty slots null) and
// returns the number of folder slots. 0 when the file is missing; a file of another version
// or a damaged one is reported here and gives 0, with what was read before the damage left in
// folders. Items other than the known ones inside a folder or file record make the file
// damaged: their size cannot be told from these records.
int LoadCloudData(const DataFolder& folder, CloudFolderTable& folders);
// Writes every folder slot of folders through the replacing write (at most 65535 slots and
// 32767 file slots a folder); false when the file could not be written (the old file stays).
bool SaveCloudData(const DataFolder& folder, const CloudFolderTable& folders);

// The version message of both shared-folder files (caption string 11606).
void ShowCloudVersionMessage();
