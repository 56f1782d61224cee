/*
 * Keeps one process-wide copy of the import hooks, empty until they are set; ImportRecords reports
 * false while importFiles is null.
 */
#include "shell/files/record_import_hook.h"

namespace {
RecordImportHooks Hooks;
}  // namespace

void SetRecordImportHooks(const RecordImportHooks* hooks) { Hooks = hooks ? *hooks : RecordImportHooks{}; }

const RecordImportHooks& RecordImport() { return Hooks; }

bool ImportRecords(CIgoBoard& board, const wchar_t* path, HWND owner, const std::vector<std::wstring>* list) {
    return Hooks.importFiles && Hooks.importFiles(board, path, owner, list);
}
