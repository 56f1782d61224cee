/*
 * Joins a group's folder and a game's note into a path, adding a backslash only where the folder
 * lacks one, and gives an empty string if either part is missing.
 */
#include "library/external_record_path.h"

bool IsPlainFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?') return false;
    return true;
}

std::wstring ExternalRecordPath(const GroupRecord* group, const GameEntry& entry) {
    if (!group || !group->folder || group->folder->empty() || !entry.note || !IsPlainFileName(*entry.note))
        return {};
    std::wstring path = *group->folder;
    if (path.back() != L'\\') path += L'\\';
    return path + *entry.note;
}
