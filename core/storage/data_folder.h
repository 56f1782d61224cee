// The per-user data folder that holds the settings and the library: where it is, its
// "Group%03d" sub-folders, emptying a folder tree, and the paths of files inside it.
#pragma once
#include <string>

class LibraryAccess;

// Built by every component that touches data files (on the stack or inside its owner).
struct DataFolder {
    // The library on whose behalf files are read and written, or null (start-up, exit, the
    // help index, lists made without a board). The game-file writer asks it for the game's
    // entry and the player names; the readers and writers of group 106 for that group's folder.
    LibraryAccess* owner = nullptr;
    // The data folder, always ending with a backslash (at most 259 characters).
    std::wstring path;
    // Set by the game-file writer while it writes into the folder of group 106; selects the
    // compact entry form of the move tree.
    bool storyFolder = false;
};

constexpr size_t DataPathChars = 260;

// Sets folder.path to the roaming application-data folder + "\Sorahane Kobo\Moruka\", creating
// the two folders when missing. The owner is left alone. False (path empty) when the
// application-data folder cannot be determined. The environment variable BANREI_TEST_APPDATA,
// when set, replaces the application-data folder (a test hook for tests that start the program).
bool InitDataFolder(DataFolder& folder);
// Opens the data folder in the shell ("open", shown normally, owned by the main window).
void OpenDataFolder(const DataFolder& folder);
// Returns "Group%03d" for the group and creates that folder in the data folder when missing.
std::wstring CreateGroupFolder(const DataFolder& folder, int group);
// Removes the group's folder when it is empty; a failure is not reported.
void RemoveGroupFolder(const DataFolder& folder, int group);
// Deletes every file and sub-folder of folderPath that can be deleted; the folder itself
// stays. Sub-folders with the system attribute or a name beginning with "." are left alone,
// and junctions and symbolic links are never followed or removed.
void PurgeFolder(const DataFolder& folder, const std::wstring& folderPath);
// Deletes the temporary files ("brt*.tmp") that interrupted replacing writes left in the data
// folder and its "Group%03d" folders. Only for the one running instance, at start, when no
// write of its own can be under way. Returns how many were deleted.
int RemoveStaleTempFiles(const DataFolder& folder);
// Path of a file of the data folder: with group >= 0 "<data>Group%03d\<name>", else
// "<data><name>"; with number >= 0 the name is nameOrFormat filled with the number, else
// nameOrFormat as it stands. At most 259 characters (longer results are cut).
std::wstring GroupFilePath(const DataFolder& folder, int number, int group, const wchar_t* nameOrFormat);
