// Record import: records from the open-file dialog, a list of dropped files, the clipboard or a
// second start, each stored where the user chooses in the read-mode dialog (or sorted into a
// group by its game type), and the program's own sample records. UI thread only.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

class CIgoBoard;
struct GameEntry;

// Values of the chosen group besides a group number.
constexpr int ImportCurrentGroup = -1;  // "<現在のグループ>"
constexpr int ImportAutoGroup = -2;     // "<自動振り分け>": sorted by the record's game type

// Read modes the dialog answers.
constexpr int ImportTemporary = 0, ImportOverwrite = 1, ImportNew = 2;

// One import at a time; the last three fields are kept from one import to the next.
struct ImportState {
    int fileCount = 0;
    int startGroup = 0;    // the board's group when the import began
    int targetGroup = 0;   // the group the last record went into
    int lastGameId = -1;   // the game the last record became
    // The dialog's inputs.
    std::wstring fileTitle;     // the path after its last '\'; a single blank for a paste
    std::wstring proposedName;  // the game name the record proposes
    bool overwriteAllowed = false, newAllowed = false;
    // The dialog's outputs.
    int mode = ImportNew;
    bool nameEdited = false;
    std::wstring editedName;
    bool stop = false;
    // A record stored without a dialog waits to be shown until the batch ends.
    bool showPending = false;
    int shownMode = ImportNew, shownNextMove = 1;
    // Kept between imports.
    int chosenGroup = ImportAutoGroup;
    bool applyToAll = false;   // cleared at the start of every import
    bool mergeContinuations = false;
};
extern ImportState Import;

// The import: path (one file), list (several), or neither (the clipboard's text). owner owns
// the read-mode dialogs. False when the header of a single record cannot be read, the user
// skipped or ended, the record could not be stored, or the user ended a list.
bool ImportKifuFiles(CIgoBoard& board, const wchar_t* path, HWND owner, const std::vector<std::wstring>* list);

// The group a record belongs in by its game type and problem level (correspondence, play and
// record, problem collection, record viewing), made the board's current group; returns its slot
// (0 when the library has no such group).
int SelectImportGroup(CIgoBoard& board, const GameEntry& header);

// The extension of path: what follows its last '.', or null when a '\' comes first or the
// only '.' begins the name.
const wchar_t* FindExtension(const wchar_t* path);

// Command 32942: asks, then imports every "*.sgf" of "BundleFiles\" beside the program.
void LoadDemoRecords(CIgoBoard& board);
// The sample import itself (no question) from folder (ending with '\').
void LoadBundleRecords(CIgoBoard& board, const std::wstring& folder);

// Command 32966: the modeless window that receives dropped record files.
void ShowDropReceiveDialog(CIgoBoard& board);
// The drop window, while it is open (else null).
HWND DropReceiveWindow();
// The drop window's drop target with a reference for the caller, or null.
IDropTarget* DropReceiveTarget();
// Set while a dropped text waits on the clipboard for the import: the clipboard's
// correspondence watch leaves it alone.
extern bool ClipboardImportBusy;

// Reads a correspondence file in correspondence mode (the reader of correspondence texts);
// until one is installed such a file goes the normal way.
using MailFileReader = void (*)(CIgoBoard& board, const wchar_t* path);
void SetMailFileReader(MailFileReader reader);

// Installs the import into the board's command hooks.
void InstallRecordImport();
