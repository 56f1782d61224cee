// The record import is the library's; the board's commands and its window reach it through
// these hooks, which the library installs. Until then nothing is imported.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class CIgoBoard;

struct RecordImportHooks {
    // Imports the record at path, the records of list, or (both null) the clipboard's text;
    // owner owns the dialogs. False when nothing was imported or the user ended the import.
    bool (*importFiles)(CIgoBoard& board, const wchar_t* path, HWND owner, const std::vector<std::wstring>* list) = nullptr;
    // Command 32966: the window that receives dropped record files.
    void (*showDropReceiveDialog)(CIgoBoard& board) = nullptr;
    // Command 32942: the program's own sample records, after a question.
    void (*loadDemoRecords)(CIgoBoard& board) = nullptr;
};

// Installs hooks (null: none); the hooks are copied.
void SetRecordImportHooks(const RecordImportHooks* hooks);
// The installed hooks (every pointer null when none are installed).
const RecordImportHooks& RecordImport();
// The import through the hooks; false when none are installed.
bool ImportRecords(CIgoBoard& board, const wchar_t* path, HWND owner, const std::vector<std::wstring>* list);
