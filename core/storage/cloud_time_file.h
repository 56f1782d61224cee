// "CloudTime00.dat", "CloudTime01.dat", ...: the last-write time of every shared-folder file as
// the program last saw it, in blocks of 1000 slots, one file per block, so that a file that
// changed can be told from one that did not.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "core/storage/data_folder.h"

// A last-write time in UTC as the file system reports it; 8 bytes on file.
struct CloudTimeSlot {
    uint16_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0, zero = 0;
    bool operator==(const CloudTimeSlot&) const = default;
};

constexpr int CloudSlotsPerBlock = 1000;
constexpr int CloudTimeBlocks = 100;
// Every file's header carries the count of slots in use in 16 bits.
constexpr int MaxCloudTimeSlots = 0xFFFF;

using CloudTimeBlock = std::array<CloudTimeSlot, CloudSlotsPerBlock>;
// Slot n lives in block n / 1000 at position n % 1000; blocks not read or made are null.
using CloudTimeTable = std::array<std::unique_ptr<CloudTimeBlock>, CloudTimeBlocks>;

// Reads the files into blocks (a block for each file read) and returns the number of slots in
// use: the count of the first file; k * 1000 when file k (k >= 1) is missing. 0 when the first
// file is missing, short or of another version (the version is reported here), or when any
// record of any file is damaged.
int LoadCloudTimes(const DataFolder& folder, CloudTimeTable& blocks);
// Writes block k (a null block as empty slots) as its file through the replacing write, with
// totalSlots in the header. False when k or totalSlots is out of range or the file could not
// be written (the old file then stays).
bool SaveCloudTimeBlock(const DataFolder& folder, const CloudTimeTable& blocks, int k, int totalSlots);
