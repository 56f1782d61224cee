// Whole-file reads of the small files the program keeps (lists, settings, records).
#pragma once
#include <string>

// Reads the file whole into bytes (shared read, existing file only); false when it cannot be
// opened or read. Files above limitBytes are refused.
bool ReadWholeFile(const wchar_t* path, std::string& bytes, size_t limitBytes = 256u << 20);

// Writes bytes as the whole new content of path without ever leaving a half-written file: the
// bytes go to a temporary file in the same folder, which replaces path (write-through) only
// after every write and the flush succeeded. With backupPath, the file that path held before
// becomes the backup once the new content is complete. On any failure path and backupPath
// keep what they held, the temporary file is removed, and the result is false.
bool WriteFileReplacing(const wchar_t* path, const void* data, size_t size,
                        const wchar_t* backupPath = nullptr);

// Creates the folder at path unless it is there; true when a folder stands at path afterwards.
bool EnsureFolder(const std::wstring& path);
