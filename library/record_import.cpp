#include "library/record_import.h"

#include <cwchar>

#include "core/common/app_globals.h"
#include "core/common/language_library.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/formats/kifu_file_read.h"
#include "core/formats/sgf_game_entry.h"
#include "core/storage/game_file.h"
#include "core/storage/settings_record.h"
#include "library/group_registry.h"
#include "library/import_dialog.h"
#include "library/library_sgf_access.h"
#include "library/game_saving.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"
#include "shell/files/record_import_hook.h"

ImportState Import;

extern uint8_t SaveSgfCopy;  // the settings' SGF-copy switch, off while a book is shown

namespace {

constexpr int StringReadCaption = 18903, StringExternalGroup = 18904;
constexpr int StringDemoCaption = 18905, StringDemoQuestion = 18906;

MailFileReader MailReader = nullptr;

LibraryTables* TablesOf(CIgoBoard& board) {
    auto* tables = dynamic_cast<LibraryTables*>(&board.library());
    return tables && tables->games ? tables : nullptr;
}

// Reads a whole record into the board's current group and stores it there.
class ImportReadHost : public LibrarySgfAccess {
public:
    // quiet: one record of a batch that runs without dialogs; it is neither shown nor flushed.
    ImportReadHost(CIgoBoard& board, LibraryTables& tables, bool quiet)
        : LibrarySgfAccess(board), board_(board), tables_(tables), quiet_(quiet) {}

    bool stored = false;

    void SaveChangedGame() override { tables_.SaveCurrentGame(board_, true); }
    GameEntry* ScratchGameEntry() override {
        tables_.games->GetScratchGameEntry();
        return tables_.games->GetGameEntry(0, true);
    }
    GameEntry* FindGameEntryByName(const std::wstring& name) override {
        GameEntry* entry = tables_.games->FindGameEntryByName(name, -1);
        return entry ? tables_.games->GetGameEntry(entry->id, true) : nullptr;
    }
    GameEntry* AddGameEntry(GameEntry& entry) override {
        if (!tables_.games->AddGameEntry(entry, false)) return nullptr;
        return tables_.games->GetGameEntry(entry.id, true);
    }
    std::optional<std::wstring> MakeUniqueGameName(const GameEntry& entry) override {
        return tables_.games->MakeUniqueGameName(entry, entry.id);
    }
    int CurrentGameId() override { return board_.currentGameId; }
    void SetCurrentGame(int id) override {
        board_.currentGameId = tables_.games->currentId = id;
        tables_.games->currentEntry = tables_.games->GetGameEntry(id, false);
    }
    bool MergeContinuationOption() override { return Import.mergeContinuations; }
    bool ProblemCollectionMode() override {
        return board_.functionMode == ModeProblems && tables_.FindGroupByType(GroupProblems) >= 0;
    }
    void RecordRead(GameEntry& entry, int mode, int nextMove, bool store) override {
        if (quiet_) {
            // Shown once the batch is done (the last record); the user sees no dialog meanwhile.
            Import.shownMode = mode;
            Import.shownNextMove = nextMove;
            Import.showPending = true;
        } else {
            BoardReadHost::RecordRead(entry, mode, nextMove, store);
        }
        board_.gameProtected = entry.isProtected != 0;
        if (!store || mode == ImportTemporary) {
            stored = true;  // the scratch game holds it
            return;
        }
        if (&entry == &temporaryEntry) return;  // the library had no room for it
        if (quiet_) {
            // Only the game's own file now; the list pages, the group list and the members are
            // written once when the batch ends.
            stored = SaveGameFile(tables_.folder(), *board_.mainSequence, entry.id, tables_.games->currentSlot) > 0;
            if (stored && SaveSgfCopy) WriteSgfCopy(tables_, board_);
            board_.recordChangeCount = 0;
            return;
        }
        // Just read from a file: saved without the save question.
        tables_.justRead = true;
        stored = tables_.SaveCurrentGame(board_, false);
    }

private:
    CIgoBoard& board_;
    LibraryTables& tables_;
    bool quiet_;
};

int StartingGroup(CIgoBoard& board) {
    if (board.currentGroup >= 0) return board.currentGroup;
    const int viewing = board.library().FindGroupByType(GroupViewing);
    return viewing < 0 ? 0 : viewing;
}

void SelectIfOther(CIgoBoard& board, int slot) {
    if (slot != board.currentGroup) board.SelectGroup(slot, false);
}

std::wstring FileTitleOf(const wchar_t* path) {
    if (!path) return L" ";
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

// The dialog's inputs for one record. A protected game is never offered for overwriting: the
// read would clear its protection along with its record.
void PrepareDialog(CIgoBoard& board, LibraryTables& tables, const wchar_t* path, const std::wstring& name) {
    Import.fileTitle = FileTitleOf(path);
    Import.proposedName = name;
    Import.nameEdited = false;
    Import.editedName.clear();
    const GameEntry* existing = tables.games->FindGameEntryByName(name, -1);
    Import.overwriteAllowed = board.isMainBoard && existing && !existing->isProtected;
    Import.newAllowed = board.isMainBoard != 0;
}

bool ReadHeader(CIgoBoard& board, const wchar_t* path, std::wstring& name, GameEntry& header) {
    LibrarySgfAccess access(board);
    return ReadKifuHeader(path, &access, name, &header, false);
}

// After a batch without dialogs: the lists are written and the last record read is shown.
void ShowPendingRecord(CIgoBoard& board, LibraryTables& tables) {
    if (!Import.showPending) return;
    Import.showPending = false;
    tables.SaveCurrentGame(board, false);
    if (!board.gameEntry) return;
    LibrarySgfAccess display(board);
    display.RecordRead(*board.gameEntry, Import.shownMode, Import.shownNextMove, false);
}

// Reads the whole record into the group the user chose (currentGroup: what "<現在のグループ>"
// means) and stores it. False when it could not be read or stored.
bool StoreRecord(CIgoBoard& board, LibraryTables& tables, const wchar_t* path, const GameEntry& header,
                 const std::wstring& headerName, int currentGroup, bool checkExternal, bool quiet = false) {
    const std::wstring name = Import.nameEdited ? Import.editedName : headerName;
    if (Import.chosenGroup == ImportAutoGroup)
        SelectImportGroup(board, header);
    else
        SelectIfOther(board, Import.chosenGroup == ImportCurrentGroup ? currentGroup : Import.chosenGroup);
    Import.targetGroup = board.currentGroup;
    const GroupRecord* group = tables.registry.GetGroup(board.currentGroup, false);
    if (!group) return false;
    if (checkExternal && (group->typeFlags & GroupExternal)) {
        ShowMessage(LoadStringObject(StringReadCaption).c_str(), L"%s", LoadStringObject(StringExternalGroup).c_str());
        return false;
    }
    int mode = Import.mode;
    // "Apply to all" repeats an overwrite without asking: a protected game of the same name
    // keeps its record and the new one becomes a game of its own.
    if (mode == ImportOverwrite)
        if (const GameEntry* existing = tables.games->FindGameEntryByName(name, -1); existing && existing->isProtected)
            mode = ImportNew;
    if (!quiet) ShowPendingRecord(board, tables);
    ImportReadHost host(board, tables, quiet);
    const bool read = ReadKifuFile(board, host, path, mode, name.empty() ? nullptr : name.c_str());
    if (board.gameEntry == &host.temporaryEntry) board.gameEntry = nullptr;  // never left dangling
    if (!read || !host.stored) return false;
    Import.lastGameId = board.currentGameId;
    return true;
}

int ModeOfGroupType(uint32_t type) {
    if (type & GroupMail) return ModeMail;
    if (type & GroupMailFinished) return ModeMailFinished;
    if (type & GroupPlay) return ModePlay;
    if (type & GroupPlayFinished) return ModePlayFinished;
    if (type & GroupProblems) return ModeProblems;
    return ModeViewing;
}

// After the last record: a record that went into another group takes the board there, as that
// group's last game and in the function mode of its type.
void FinishImport(CIgoBoard& board, LibraryTables& tables) {
    ShowPendingRecord(board, tables);
    if (Import.lastGameId < 0 || Import.targetGroup == Import.startGroup) return;
    GroupRecord* group = tables.registry.GetGroup(Import.targetGroup, true);
    if (!group) return;
    group->currentGame = Import.lastGameId;
    const int mode = ModeOfGroupType(group->typeFlags);
    if (const int index = GroupModeIndex(mode); index >= 0) Settings.groupPerMode[index] = Import.targetGroup;
    board.SwitchFunctionMode(mode);
    board.UpdateKifuList();
    if (board.functionMode == ModeProblems) board.UpdateProblemButtons();
}

// A correspondence text handed over as a file goes to the correspondence reader.
bool IsMailFile(const wchar_t* path) {
    const wchar_t* extension = FindExtension(path);
    return extension && _wcsicmp(extension, L"nextmove") == 0;
}

void BeginImport(CIgoBoard& board, int fileCount) {
    Import.fileCount = fileCount;
    Import.startGroup = StartingGroup(board);
    Import.targetGroup = Import.startGroup;
    Import.lastGameId = -1;
    Import.showPending = false;
    Import.applyToAll = false;
    Import.stop = false;
    Import.mode = ImportNew;
}

bool ImportOne(CIgoBoard& board, LibraryTables& tables, const wchar_t* path, HWND owner) {
    std::wstring name;
    GameEntry header;
    if (!ReadHeader(board, path, name, header)) return false;
    PrepareDialog(board, tables, path, name);
    // The clipboard's dialog runs without a help context of its own.
    if (!RunImportDialog(board, owner, path != nullptr)) return false;
    return StoreRecord(board, tables, path, header, name, Import.startGroup, true);
}

// False when the user ended the import.
bool ImportList(CIgoBoard& board, LibraryTables& tables, const std::vector<std::wstring>& list, HWND owner) {
    for (const std::wstring& path : list) {
        std::wstring name;
        GameEntry header;
        if (!ReadHeader(board, path.c_str(), name, header)) continue;
        PrepareDialog(board, tables, path.c_str(), name);
        const bool asked = !Import.applyToAll;
        if (asked && !RunImportDialog(board, owner, false)) {
            if (Import.stop) return false;
            continue;
        }
        StoreRecord(board, tables, path.c_str(), header, name, Import.startGroup, true, !asked);
    }
    return true;
}

}  // namespace

const wchar_t* FindExtension(const wchar_t* path) {
    if (!path) return nullptr;
    for (size_t i = wcslen(path); i-- > 1;) {
        if (path[i] == L'\\') return nullptr;
        if (path[i] == L'.') return path[i - 1] == L'\\' ? nullptr : path + i + 1;
    }
    return nullptr;
}

int SelectImportGroup(CIgoBoard& board, const GameEntry& header) {
    uint32_t type = GroupViewing;
    if (header.gameType == 1)
        type = GroupMail;
    else if (header.gameType == 2)
        type = GroupPlay;
    else if (header.gameType == 3 || (header.tag & 0xF0) != 0)
        type = GroupProblems;
    const int slot = board.library().FindGroupByType(type);
    Import.targetGroup = slot < 0 ? 0 : slot;
    SelectIfOther(board, Import.targetGroup);
    return Import.targetGroup;
}

bool ImportKifuFiles(CIgoBoard& board, const wchar_t* path, HWND owner, const std::vector<std::wstring>* list) {
    LibraryTables* tables = TablesOf(board);
    if (!tables) return false;
    if (board.functionMode == ModeMail && MailReader) {
        const wchar_t* single = path ? path : list && list->size() == 1 ? (*list)[0].c_str() : nullptr;
        if (single && IsMailFile(single)) {
            MailReader(board, single);
            return true;
        }
    }
    BeginImport(board, list ? static_cast<int>(list->size()) : 1);
    const bool result = list ? ImportList(board, *tables, *list, owner) : ImportOne(board, *tables, path, owner);
    FinishImport(board, *tables);
    return result;
}

void LoadBundleRecords(CIgoBoard& board, const std::wstring& folder) {
    LibraryTables* tables = TablesOf(board);
    if (!tables) return;
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*.sgf").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    BeginImport(board, static_cast<int>(files.size()));
    for (const std::wstring& path : files) {
        std::wstring name;
        GameEntry header;
        if (!ReadHeader(board, path.c_str(), name, header)) continue;
        // "Name(n)": the record belongs in the group of type n, and is stored as "Name".
        int current = Import.startGroup;
        if (const size_t open = name.find(L'('); open != std::wstring::npos) {
            const long type = wcstol(name.c_str() + open + 1, nullptr, 10);
            name.resize(open);
            if (type > 0) {
                const int slot = board.library().FindGroupByType(static_cast<uint32_t>(type));
                if (slot >= 0) {
                    SelectIfOther(board, slot);
                    current = slot;
                }
            }
        }
        PrepareDialog(board, *tables, path.c_str(), name);
        const bool asked = !Import.applyToAll;
        if (asked && !RunImportDialog(board, MainWindow, false)) {
            Import.stop = false;
            continue;
        }
        StoreRecord(board, *tables, path.c_str(), header, name, current, false, !asked);
    }
    ShowPendingRecord(board, *tables);
    tables->SaveCurrentGame(board, false);
    board.ManageBooks();
}

void LoadDemoRecords(CIgoBoard& board) {
    if (!AskYesNo(LoadStringObject(StringDemoCaption).c_str(), L"%s", LoadStringObject(StringDemoQuestion).c_str()))
        return;
    LoadBundleRecords(board, GetProgramFolder() + L"BundleFiles\\");
}

void SetMailFileReader(MailFileReader reader) { MailReader = reader; }

void InstallRecordImport() {
    RecordImportHooks hooks;
    hooks.importFiles = ImportKifuFiles;
    hooks.showDropReceiveDialog = ShowDropReceiveDialog;
    hooks.loadDemoRecords = LoadDemoRecords;
    SetRecordImportHooks(&hooks);
}
