// "SearchKeyList.dat": the keywords the comment search of the library remembers.
#pragma once
#include <string>
#include <vector>

#include "core/storage/data_folder.h"

constexpr int MaxSearchKeys = 256;

// Reads at most 256 keys (the first ones of a longer file). Empty when the file is missing; a
// file of another version (string 11612) or a damaged one is reported here and gives none.
std::vector<std::wstring> LoadSearchKeyList(const DataFolder& folder);
// Writes the first 256 keys through the replacing write; false when the file could not be
// written (the old file then stays).
bool SaveSearchKeyList(const DataFolder& folder, const std::vector<std::wstring>& keys);
