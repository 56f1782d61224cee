// Whole-file reads of the small files the program keeps (lists, settings, records).
#pragma once
#include <string>

// Reads the file whole into bytes (shared read, existing file only); false when it cannot be
// opened or read. Files above limitBytes are refused.
bool ReadWholeFile(const wchar_t* path, std::string& bytes, size_t limitBytes = 256u << 20);
