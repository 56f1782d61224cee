// The association of the ".sgf" file extension with this program under HKEY_CLASSES_ROOT.
#pragma once
#include <windows.h>

#include <string>

class CIgoBoard;

// The class name ".sgf" points to while it belongs to this program.
inline constexpr wchar_t SgfClassName[] = L"sgf_Moruka";

// Check mode (registerKeys false): 2 when .sgf is associated with programPath, 1 when the icon
// key does not name programPath, 0 when a key is missing, -1 when ".sgf" names another class or
// has no value. Register mode: writes the keys; 2 on success, 0 on a failure.
int SgfAssociation(const std::wstring& programPath, bool registerKeys);
// Removes the association when it is this program's (the class's open command names
// programPath): the class, and ".sgf" when it names the class. False when nothing was removed.
bool RemoveSgfAssociation(const std::wstring& programPath);
// Deletes root\name with every sub-key and value; nothing happens when it cannot be opened.
void DeleteRegistryTree(HKEY root, const wchar_t* name);

// The main board's association flag: whether .sgf opens with this program.
bool SgfAssociated();
void SetSgfAssociated(bool associated);
// The program's own path.
std::wstring OwnProgramPath();
// Sets the flag from the registry in check mode (at start-up).
void CheckSgfAssociationAtStartup();
// Flips the association: registers it or removes this program's keys. A failure is reported
// and the flag is left as it was; returns the flag afterwards.
bool ToggleSgfAssociation(CIgoBoard* board);
