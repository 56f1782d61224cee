/*
 * Carries correspondence moves through a shared folder: a send turns the job into text, writes it
 * into the file bound to the game and records the file's time, and the poll compares recorded
 * times with the folder to find what the opponent wrote. Files to be read go through ReceiveMail,
 * and a move file's time is recorded after a clean read. The registry hangs on the library's
 * CorrespondenceState and is loaded on first use; code that changes it must call SaveCloud
 * afterwards. The poll also starts the clean-up of finished games when another group has become
 * current.
 */
#include "library/correspondence/cloud_exchange.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include "core/common/app_globals.h"
#include "core/common/common_dialogs.h"
#include "core/common/message_box.h"
#include "core/formats/sgf_game_entry.h"
#include "library/correspondence/board_mail.h"
#include "library/correspondence/cloud_registry.h"
#include "library/correspondence/mail_sender.h"
#include "library/library_sgf_access.h"
#include "library/library_tables.h"
#include "library/member_table.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"

namespace {

// A game without a black member record gives false, so the poll treats the user as White and looks
// for Black's review files.
bool UserIsBlack(LibraryTables& library, const GameEntry& entry) {
    const MemberRecord* black = library.GetMember(entry.blackMember, MemberMaskNotExternal);
    return black && black->type == MemberSelf;
}

bool IsBound(const GameEntry& entry) { return (entry.cloudFlags & CloudUseFolder) && entry.cloudFileId != 0; }

// The text as the file holds it: UTF-16 little-endian after a byte-order mark.
std::string FileBytes(const std::wstring& text) {
    std::string bytes("\xFF\xFE", 2);
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// Reads a shared-folder file; true only for a clean read (the time may then be recorded).
bool ReadCloudFile(LibraryTables& library, CIgoBoard& board, const std::wstring& path) {
    // ReceiveMail can return true for a text that reached its game with a faulty line, so both
    // results must hold before a caller records the time or deletes the file.
    bool clean = false;
    return ReceiveMail(library, board, path.c_str(), false, &clean) && clean;
}

}  // namespace

CorrespondenceState& CorrespondenceOf(LibraryTables& library) {
    if (!library.correspondence) library.correspondence = std::make_shared<CorrespondenceState>();
    return *library.correspondence;
}

CloudRegistry& CloudOf(LibraryTables& library) {
    CorrespondenceState& state = CorrespondenceOf(library);
    if (!state.cloud) {
        state.cloud = std::make_unique<CloudRegistry>();
        state.cloud->Load(library.folder());
    }
    return *state.cloud;
}

void SaveCloud(LibraryTables& library) {
    // Tests the pointers instead of calling CloudOf, so that a save with no registry in use does
    // not load one.
    if (library.correspondence && library.correspondence->cloud) library.correspondence->cloud->Save(library.folder());
}

void ReleaseCloudBinding(LibraryTables& library, int32_t id) {
    if (id == 0) return;
    CloudOf(library).Release(id);
    SaveCloud(library);
}

const GameEntry* GameBoundTo(LibraryTables& library, int32_t fileId, int exceptId) {
    // Without this test fileId 0 would match the first game that has no shared file.
    if (fileId == 0 || !library.games) return nullptr;
    for (int id = 1; id < library.games->count; ++id) {
        const GameEntry* entry = library.GetGameEntry(id, false);
        if (entry && id != exceptId && entry->cloudFileId == fileId) return entry;
    }
    return nullptr;
}

CloudSend SendMoveToCloud(LibraryTables& library, CIgoBoard& board, MailSendJob& job, bool& repeat) {
    MailSendResult result;
    const std::wstring text = BuildFileText(job, result);
    if (result.entryChanged) library.GetGameEntry(job.entry->id, true);
    if (text.empty()) return CloudSend::Declined;
    // Both are set before the write, so that the mail route has them even after a failed write.
    repeat = result.repeatSend;
    job.confirmedEnd = result.end;
    CloudRegistry& cloud = CloudOf(library);
    // Review files carry the sender's colour, 1 for Black and 2 for White, and the other side
    // searches for it; 0 selects the game's move file.
    const int colour = job.review ? (job.userPlaysBlack ? 1 : 2) : 0;
    const int reviewId = job.review ? job.reviewId : 0;
    if (!WriteCloudMoveFile(cloud, job.entry->cloudFileId, colour, reviewId, FileBytes(text))) {
        board.SetStatusText(L"%s", L"クラウドへの出力が失敗したので、メールを作成します。");
        return CloudSend::ByMailToo;
    }
    // The own write is accepted at once, so that the poll never reads it back.
    if (colour == 0) cloud.RecordFileTime(job.entry->cloudFileId);
    // After a review write the recorded time stays as it was: RecordFileTime reads the move file's
    // time, and taking it here could mark an opponent's unread move as read.
    SaveCloud(library);
    if (job.review) {
        board.SetStatusText(L"%s", L"クラウドへ「検討手順」データを保存しました。");
        board.SetStatusNote(L"%s", L"検討手順を送信済み");
    } else {
        board.SetStatusText(L"%s", L"クラウドへ「次の一手」データを保存しました。");
        board.ShowGameStatusNote();
    }
    MessageBeep(MB_ICONASTERISK);
    // Returns before the count of pending replies is lowered, because the mail route still
    // follows.
    if (job.entry->cloudFlags & CloudMailToo) return CloudSend::ByMailToo;
    if (!repeat && ExchangeOf(library).repliesPending > 0) --ExchangeOf(library).repliesPending;
    return CloudSend::Sent;
}

// Goes through the games in id order and stops at the first changed move file, so one call reads
// at most one of them; review files of the games before it are read on the way. The result is also
// true when the change was merely announced.
bool PollCloudFiles(LibraryTables& library, CIgoBoard& board, bool forced) {
    // A box or dialog of the program runs its own message loop, in which the timer goes on:
    // a poll then would stack questions on the one the user has not answered yet.
    static bool polling = false;
    if (polling || OpenMessageBoxes() > 0 || ModalDialogDepth > 0 || board.activeDialog) return false;
    struct Running {
        Running() { polling = true; }
        ~Running() { polling = false; }
    } running;
    // After a minute of idling, and a minute since this last happened, a poll outside mail mode
    // becomes forced and so passes the spacing, idle and mode tests below. In mail mode just the
    // counter restarts.
    if (SecondsSinceForcedPoll >= 60 && IdleSeconds >= 60) {
        SecondsSinceForcedPoll = 0;
        if (board.functionMode != ModeMail) forced = true;
    }
    if (!forced && SecondsSincePoll < 5) return false;
    SecondsSincePoll = 0;
    if (!forced && (IdleSeconds < 5 || board.functionMode != ModeMail)) return false;
    if (!library.games) return false;
    if (CorrespondenceOf(library).cleanedSlot != library.games->currentSlot) CleanUpCloudGames(library);
    // A positive repliesPending holds back the reading of a changed move file, which is then
    // announced instead; a forced poll ignores the count.
    const bool pending = ExchangeOf(library).repliesPending > 0 && !forced;
    CloudRegistry& cloud = CloudOf(library);
    int32_t changed = 0;
    for (int id = 1; id < library.games->count && !changed; ++id) {
        GameEntry* entry = library.GetGameEntry(id, false);
        if (!entry || !IsBound(*entry) || board.activeDialog) continue;
        if (cloud.IsFileChanged(entry->cloudFileId)) {
            changed = entry->cloudFileId;
            break;
        }
        // Review files come from the opponent's colour; the own ones are never read. While a
        // move is unsent, reading one asks first, and each file is asked about once.
        const int32_t fileId = entry->cloudFileId;
        const auto incoming = FindIncomingMoveFile(cloud, fileId, UserIsBlack(library, *entry) ? 2 : 1);
        if (!incoming) continue;
        std::set<std::wstring>& asked = CorrespondenceOf(library).askedReviewFiles;
        // insert reports false for a path already in the set, so the file is passed over until no
        // move is pending and the set is cleared below.
        if (board.mailMovePending && !asked.insert(*incoming).second) continue;
        // Deleting is what marks a review file as done, since no time is kept for it; one not read
        // cleanly stays in the folder.
        if (ReadCloudFile(library, board, *incoming)) DeleteFileW(incoming->c_str());
    }
    if (!board.mailMovePending) CorrespondenceOf(library).askedReviewFiles.clear();
    if (!changed) {
        SaveCloud(library);
        CorrespondenceOf(library).cloudNoticeShown = false;
        SecondsSincePoll = SecondsSinceForcedPoll = 0;
        return false;
    }
    // While a move is unsent, mail mode is off or replies are pending, the file is not read. Its
    // recorded time then stays behind, and later polls find the change again.
    if (!board.mailMovePending && board.functionMode == ModeMail && !pending) {
        const auto path = cloud.FilePath(changed, true);
        if (path) {
            if (ReadCloudFile(library, board, *path)) {
                cloud.RecordFileTime(changed);
                if (forced && ExchangeOf(library).repliesPending > 1) ExchangeOf(library).repliesPending = 1;
            } else {
                // Offered again after a pause, not every five seconds.
                PollPause = 120;
            }
        }
        SaveCloud(library);
        SecondsSincePoll = 0;
        return true;
    }
    if (!CorrespondenceOf(library).cloudNoticeShown) {
        board.SetStatusText(L"%s", L"クラウドのファイルが更新されました。");
        MessageBeep(MB_ICONASTERISK);
        CorrespondenceOf(library).cloudNoticeShown = true;
    }
    SaveCloud(library);
    SecondsSincePoll = 0;
    return true;
}

bool WriteCloudSgf(LibraryTables& library, CIgoBoard& board) {
    GameEntry* entry = board.gameEntry;
    if (!entry || entry->cloudFlags == 0 || entry->cloudFileId == 0) return false;
    auto path = CloudOf(library).FilePath(entry->cloudFileId, false);
    if (!path) return false;
    *path += L".sgf";
    LibrarySgfAccess access(board);
    if (!WriteSgf(board, access, entry, path->c_str(), true)) return false;
    board.SetStatusText(L"%s", L"クラウドへ棋譜のSGFファイルを作成しました。");
    return true;
}

void OpenCloudNextMoveFile(LibraryTables& library, CIgoBoard& board) {
    CloudRegistry& cloud = CloudOf(library);
    const int32_t current = board.gameEntry ? board.gameEntry->cloudFileId : 0;
    std::wstring start;
    if (const auto folder = current ? cloud.FilePath(current, true) : std::nullopt)
        start = folder->substr(0, folder->find_last_of(L'\\'));
    wchar_t file[MAX_PATH] = L"";
    wchar_t title[MAX_PATH] = L"";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = MainWindow;
    dialog.lpstrFilter = L"次の手ファイル {*.nextmove}\0*.nextmove\0All files\0*.*\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = MAX_PATH;
    dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (!ShowOpenFileDialog(dialog)) return;
    // The registration is kept even if the read fails. With id 0, for a path the registry refuses,
    // the text is still read but no time is recorded.
    const int32_t id = cloud.NewFileId(file);
    bool clean = false;
    if (ReceiveMail(library, board, file, false, &clean) && clean && id) cloud.RecordFileTime(id);
    SaveCloud(library);
}

void CleanUpCloudGames(LibraryTables& library) {
    if (!library.games) return;
    CorrespondenceOf(library).cleanedSlot = library.games->currentSlot;
    CloudRegistry& cloud = CloudOf(library);
    for (int id = 1; id < library.games->count; ++id) {
        GameEntry* entry = library.GetGameEntry(id, false);
        if (!entry || entry->cloudFileId == 0) continue;
        if (entry->winner == 0) {
            cloud.SyncFileName(entry->cloudFileId, entry->name);
            continue;
        }
        // IsStale is also true for an id without a live record; such a game is unbound below with
        // no file to delete. A finished game whose file has no recorded time stays bound.
        if (!cloud.IsStale(entry->cloudFileId)) continue;
        // The path comes from the registry and never leaves its shared folder.
        if (const auto path = cloud.FilePath(entry->cloudFileId, true)) DeleteFileW(path->c_str());
        // Released after the delete, because Release clears the name that FilePath needs.
        cloud.Release(entry->cloudFileId);
        library.GetGameEntry(id, true);
        entry->cloudFileId = 0;
        entry->cloudFlags = 0;
    }
    SaveCloud(library);
}
