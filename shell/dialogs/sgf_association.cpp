/*
 * Registers, checks and removes the keys under HKEY_CLASSES_ROOT that make ".sgf" open with a
 * given program. Registration first notes what ".sgf" held, then writes the extension, the class
 * and its sub-keys, and puts the extension back if a step fails. Removal goes by the class's open
 * command, while the check goes by its icon path. The start-up check and the toggle store their
 * outcome in one flag, which later queries read instead of the registry.
 */
#include "shell/dialogs/sgf_association.h"

#include <optional>
#include <vector>

#include "core/common/message_box.h"
#include "core/common/string_table.h"

namespace {

// A copy of the last known state: SgfAssociated returns it without looking at the registry, so a
// change made there by another program shows only after the next start-up check.
bool AssociatedFlag = false;

// Closes the key when it goes out of scope.
struct KeyHolder {
    // Stays null until an open or create call succeeds, so the destructor closes nothing after a
    // failure. Holders are passed by reference, since a copy would close the same handle twice.
    HKEY key = nullptr;
    ~KeyHolder() {
        if (key) RegCloseKey(key);
    }
};

bool OpenForReading(HKEY parent, const wchar_t* name, KeyHolder& out) {
    return RegOpenKeyExW(parent, name, 0, KEY_READ, &out.key) == ERROR_SUCCESS;
}

// The key's default value of type REG_SZ, read whole however long it is.
std::optional<std::wstring> ReadDefaultValue(HKEY key) {
    // The first query asks only for the type and size, the second fetches the text. An expandable
    // string is accepted too, but its variables are not expanded.
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // The extra zeroed character ends the text even if the value was stored without a terminator:
    // 20 bytes give 11 characters. An odd size still fits, 5 bytes giving 3 characters or 6 bytes.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text.data());
}

bool CreateWithValue(HKEY parent, const wchar_t* name, const std::wstring& value, KeyHolder& out) {
    // Opens the key if it exists already and creates it otherwise, so registering twice is no
    // error.
    if (RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, &out.key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // An empty value means that only the key is wanted; a default value it already has stays as it
    // is.
    if (value.empty()) return true;
    // The size counts bytes and includes the terminator: a value of 4 characters takes 10 bytes.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(out.key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
           ERROR_SUCCESS;
}

// The quotes keep a path with spaces together as one program name. RemoveSgfAssociation compares
// the stored command with this exact text, so after a change of format it would no longer
// recognise keys written earlier.
std::wstring OpenCommand(const std::wstring& programPath) { return L"\"" + programPath + L"\" %1"; }

// Puts ".sgf" back as it was before a registration that failed part-way, so that a failure
// never leaves the extension pointing at a class without its open command.
void RestoreExtension(const std::optional<std::wstring>& previousClass, bool existed) {
    if (!existed) {
        DeleteRegistryTree(HKEY_CLASSES_ROOT, L".sgf");
        return;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".sgf", 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    if (previousClass) {
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(previousClass->c_str()),
                       static_cast<DWORD>((previousClass->size() + 1) * sizeof(wchar_t)));
    } else {
        // The key existed but no default value was read from it, so the one written by the
        // registration is taken out again.
        RegDeleteValueW(key, nullptr);
    }
    RegCloseKey(key);
}

bool RegisterKeys(const std::wstring& programPath) {
    std::optional<std::wstring> previousClass;
    bool existed = false;
    {
        // The old state has to be read before the first write below replaces it. The block closes
        // the key again before anything is written.
        KeyHolder key;
        existed = OpenForReading(HKEY_CLASSES_ROOT, L".sgf", key);
        if (existed) previousClass = ReadDefaultValue(key.key);
    }
    bool written = false;
    {
        KeyHolder extension, sgfClass, icon, shell, open, command;
        // The order matters: sgfClass, shell and open serve as parents of the keys after them. The
        // chain stops at the first failure, so a null handle is never used as a parent. The
        // handles are closed at the end of the block, before RestoreExtension may delete ".sgf".
        written = CreateWithValue(HKEY_CLASSES_ROOT, L".sgf", SgfClassName, extension) &&
                  CreateWithValue(HKEY_CLASSES_ROOT, SgfClassName, SgfClassName, sgfClass) &&
                  CreateWithValue(sgfClass.key, L"DefaultIcon", programPath + L",1", icon) &&
                  CreateWithValue(sgfClass.key, L"shell", L"", shell) &&
                  CreateWithValue(shell.key, L"open", L"", open) &&
                  CreateWithValue(open.key, L"command", OpenCommand(programPath), command);
    }
    if (!written) RestoreExtension(previousClass, existed);
    return written;
}

int CheckKeys(const std::wstring& programPath) {
    KeyHolder extension, sgfClass, icon;
    if (!OpenForReading(HKEY_CLASSES_ROOT, L".sgf", extension)) return 0;
    std::optional<std::wstring> name = ReadDefaultValue(extension.key);
    if (!name || *name != SgfClassName) return -1;
    if (!OpenForReading(HKEY_CLASSES_ROOT, SgfClassName, sgfClass)) return 0;
    if (!OpenForReading(sgfClass.key, L"DefaultIcon", icon)) return 0;
    std::optional<std::wstring> iconPath = ReadDefaultValue(icon.key);
    if (!iconPath) return 1;
    // Only the start is compared, because the stored value goes on with the icon index: for
    // C:\a\b.exe the first 10 characters of "C:\a\b.exe,1" match and the result is 2. The
    // comparison is case-sensitive.
    return iconPath->compare(0, programPath.size(), programPath) == 0 ? 2 : 1;
}

}  // namespace

int SgfAssociation(const std::wstring& programPath, bool registerKeys) {
    if (!registerKeys) return CheckKeys(programPath);
    // Success gives the same 2 as a complete association in check mode, so callers can test for 2
    // in both modes.
    return RegisterKeys(programPath) ? 2 : 0;
}

bool RemoveSgfAssociation(const std::wstring& programPath) {
    // Another program may have taken ".sgf", or may use a class of the same name: only keys
    // whose open command points back at this program are removed.
    const std::wstring commandKey = std::wstring(SgfClassName) + L"\\shell\\open\\command";
    std::optional<std::wstring> command, extensionClass;
    {
        KeyHolder key;
        if (OpenForReading(HKEY_CLASSES_ROOT, commandKey.c_str(), key)) command = ReadDefaultValue(key.key);
    }
    // A missing command counts as not ours, and the function leaves before anything has been
    // deleted.
    if (!command || *command != OpenCommand(programPath)) return false;
    {
        KeyHolder key;
        if (OpenForReading(HKEY_CLASSES_ROOT, L".sgf", key)) extensionClass = ReadDefaultValue(key.key);
    }
    // If ".sgf" names another class by now, it is left alone and only this program's class goes.
    if (extensionClass && *extensionClass == SgfClassName) DeleteRegistryTree(HKEY_CLASSES_ROOT, L".sgf");
    DeleteRegistryTree(HKEY_CLASSES_ROOT, SgfClassName);
    return true;
}

void DeleteRegistryTree(HKEY root, const wchar_t* name) {
    HKEY key = nullptr;
    // Works depth first, because RegDeleteKeyW refuses a key that still has sub-keys: children go
    // first, then the values, then the key itself.
    if (RegOpenKeyExW(root, name, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    DWORD subKeys = 0, values = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return;
    }
    wchar_t child[261];
    // Counts down because each deletion moves the later entries up: with 3 children the indexes 2,
    // 1, 0 reach them all, while counting up would skip some.
    for (DWORD i = subKeys; i-- > 0;) {
        // Set anew on each turn, since the call replaces the buffer size with the length of the
        // name found.
        DWORD chars = 261;
        if (RegEnumKeyExW(key, i, child, &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            DeleteRegistryTree(key, child);
    }
    std::vector<wchar_t> valueName(16384);
    for (DWORD i = values; i-- > 0;) {
        DWORD chars = static_cast<DWORD>(valueName.size());
        if (RegEnumValueW(key, i, valueName.data(), &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            RegDeleteValueW(key, valueName.data());
    }
    // The handle is closed first, as a deleted key stays around until its last open handle is
    // closed.
    RegCloseKey(key);
    RegDeleteKeyW(root, name);
}

bool SgfAssociated() { return AssociatedFlag; }
void SetSgfAssociated(bool associated) { AssociatedFlag = associated; }

std::wstring OwnProgramPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A result equal to the buffer size means the path was cut, so the buffer doubles (260,
        // 520, 1040) until the length is smaller. If the call fails it returns 0, which ends the
        // loop with an empty path.
        if (length < path.size()) return std::wstring(path.data(), length);
        path.resize(path.size() * 2);
    }
}

// Only the full match 2 sets the flag; 1, 0 and -1 all count as not associated.
void CheckSgfAssociationAtStartup() { AssociatedFlag = SgfAssociation(OwnProgramPath(), false) == 2; }

bool ToggleSgfAssociation(CIgoBoard*) {
    const std::wstring path = OwnProgramPath();
    if (AssociatedFlag) {
        RemoveSgfAssociation(path);
        AssociatedFlag = false;
        return AssociatedFlag;
    }
    if (SgfAssociation(path, true) == 2) {
        AssociatedFlag = true;
    } else {
        // The loaded text is passed as an argument and not as the format, so a percent sign in it
        // does no harm. The flag is still false here.
        ShowMessage(L"SGF", L"%s", LoadStringObject(12503).c_str());
    }
    return AssociatedFlag;
}
