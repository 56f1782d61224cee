// Correspondence through a shared (cloud-synchronised) folder on the main board: the move
// written into the game's file, the poll that reads the opponent's files, review files, the
// game as an SGF file beside its file, and the clean-up of finished games' files.
#pragma once
#include <cstdint>
#include <string>

class CIgoBoard;
class CloudRegistry;
class LibraryTables;
struct MailSendJob;
struct GameEntry;

// GameEntry::cloudFlags bits.
constexpr unsigned CloudSetUp = 0x01, CloudUseFolder = 0x02, CloudMailToo = 0x04;

// The registry of library's data folder, loaded on first use.
CloudRegistry& CloudOf(LibraryTables& library);
// Writes what changed in the registry into the data folder.
void SaveCloud(LibraryTables& library);
// Gives up a game's shared-folder file (its record and time slot; the file itself stays) and
// saves the registry.
void ReleaseCloudBinding(LibraryTables& library, int32_t id);

// The game of the current group, other than game exceptId, bound to the shared file fileId,
// or null. A file serves one game: its binding is never made twice nor released by another.
const GameEntry* GameBoundTo(LibraryTables& library, int32_t fileId, int exceptId);

enum class CloudSend { Declined, Sent, ByMailToo };
// The shared-folder route of a send: the text into the game's file (or a review file). Sent:
// done; ByMailToo: the mail route follows (the game asks for it too, or the file could not be
// written), with job's questions already answered; Declined: nothing more. repeat: the same
// position was written before.
CloudSend SendMoveToCloud(LibraryTables& library, CIgoBoard& board, MailSendJob& job, bool& repeat);
// One poll of the current group's shared-folder games (see the board timer); true when a
// changed file was handled.
bool PollCloudFiles(LibraryTables& library, CIgoBoard& board, bool forced);
// Writes the game as SGF beside its shared-folder file.
bool WriteCloudSgf(LibraryTables& library, CIgoBoard& board);
// Command 32968: reads a shared-folder file the user chooses.
void OpenCloudNextMoveFile(LibraryTables& library, CIgoBoard& board);
// Unbinds the current group's finished games whose file is a week old (deleting the file) and
// brings the file names of games in progress in line with their names.
void CleanUpCloudGames(LibraryTables& library);
