#include "library/correspondence/board_mail.h"
#include "library/correspondence/cloud_exchange.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/date_time.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/formats/file_names.h"
#include "core/formats/sgf_game_entry.h"
#include "core/storage/settings_record.h"
#include "library/correspondence/mail_sender.h"
#include "library/correspondence/mail_text_ids.h"
#include "library/correspondence/mail_text_reader.h"
#include "library/correspondence/mail_text_writer.h"
#include "library/correspondence/mail_tokenizer.h"
#include "core/common/text_scan.h"
#include "library/game_opening.h"
#include "library/game_saving.h"
#include "library/library_sgf_access.h"
#include "library/library_tables.h"
#include "library/member_table.h"
#include "shell/app/app_state.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "shell/panels/status_notices.h"


namespace {

constexpr int StringSgfFailed = 14016, StringSgfDropFailed = 14017, StringFileSendCaption = 14015,
              StringFileSendNotice = 14018;

bool OpenClipboardPatiently() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(MainWindow)) return true;
        Sleep(10);
    }
    return false;
}

// The clipboard's text, or nothing; the clipboard is open while this runs and closed after.
bool ClipboardUnicodeText(std::wstring& text) {
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return false;
    const auto* chars = static_cast<const wchar_t*>(GlobalLock(data));
    if (!chars) return false;
    const size_t limit = GlobalSize(data) / sizeof(wchar_t);
    text.assign(chars, wcsnlen(chars, limit));
    GlobalUnlock(data);
    return true;
}

void EmptyTheClipboard(CIgoBoard& board) {
    if (OpenClipboardPatiently()) {
        EmptyClipboard();
        CloseClipboard();
    }
    board.clipboardHasText = 0;
}

MemberRecord* MemberOf(LibraryTables& library, int id) { return library.GetMember(id, MemberMaskNotExternal); }

bool UserIsBlack(LibraryTables& library, const GameEntry& entry) {
    const MemberRecord* black = MemberOf(library, entry.blackMember);
    return black && black->type == MemberSelf;
}

// The board the text is read on: its library's games, its record and its windows.
class BoardMailHost : public MailReadHost {
public:
    BoardMailHost(LibraryTables& library, CIgoBoard& board, bool fromClipboard)
        : library_(library), board_(board), fromClipboard_(fromClipboard) {}

    bool created = false;  // the text's game was set up by this read

    bool FindGame(const std::wstring& title, MailReadGame& game, bool& loadFailed) override {
        if (!library_.games) return false;
        GameEntry* entry = library_.games->FindGameEntryByName(title, -1);
        if (!entry) return false;
        if (entry->id != board_.currentGameId || !board_.gameEntry) {
            if (board_.countingMode) board_.LeaveCountMode(false);
            if (board_.recordChangeCount) library_.SaveCurrentGameOnLeave(board_);
            // A game never saved has no file yet: its record is simply empty.
            if (!LoadGame(library_, board_, entry->id) &&
                (!board_.gameEntry || GetFileAttributesW(GameFile(entry->id).c_str()) != INVALID_FILE_ATTRIBUTES)) {
                loadFailed = true;
                return false;
            }
        }
        Adopt(game);
        return true;
    }
    // The game settings dialog is not there yet: the game is made from the text's title and
    // settings line, with players found by name or added as opponents.
    bool CreateGame(const std::wstring& title, const MailSettingsLine& settings, MailReadGame& game) override {
        created = true;
        if (fromClipboard_) EmptyTheClipboard(board_);
        if (!library_.games) return false;
        if (board_.recordChangeCount) library_.SaveCurrentGameOnLeave(board_);
        GameEntry entry;
        entry.name = title;
        entry.gameType = 1;
        entry.smallBoard = settings.size == 13 ? 1 : 0;
        if (settings.present) {
            entry.handicap = static_cast<int16_t>(settings.handicap);
            entry.komi = settings.komi;
            // A name not known yet is added as the game settings add it: in an even game the
            // text comes from black, so the user is white; with handicap stones the other way.
            const bool userBlack = settings.handicap > 1;
            entry.whiteMember = Member(settings.white, userBlack ? MemberOpponent : MemberSelf);
            entry.blackMember = Member(settings.black, userBlack ? MemberSelf : MemberOpponent);
        }
        GetLocalStamp(entry.startDate);
        GetUtcStamp(entry.activityTime);
        if (!library_.games->AddGameEntry(entry, false)) return false;
        if (!LoadGame(library_, board_, entry.id) && !board_.gameEntry) return false;
        CKifuSequence& main = *board_.mainSequence;
        if (settings.handicap > 1) {
            // The stones come with the text's "SB" lines; until then the game counts them.
            main.handicapCount = settings.handicap;
            main.displayOffset = -1;
        }
        board_.SetBoardSize(entry.smallBoard == 1);
        Adopt(game);
        return true;
    }
    bool UserPlaysBlack(const GameEntry& entry) override { return UserIsBlack(library_, entry); }
    // A review line received again, or one that repeats or extends a branch already there, joins
    // that branch instead of standing beside it. Only the shown game's record can be merged.
    KifuEntry* MergeSequence(CKifuSequence& mainLine, KifuEntry& link) override {
        if (&mainLine != board_.mainSequence) return nullptr;
        CKifuSequence* child = mainLine.ChildOfLink(link);
        if (!child || child == MissingChild || !child->IsAlive()) return nullptr;
        return board_.MergeSequence(child);
    }
    void GameChanged(const MailReadGame& game) override {
        if (game.entry) library_.GetGameEntry(game.entry->id, true);
        ++board_.recordChangeCount;
    }

private:
    std::wstring GameFile(int id) {
        return GroupFilePath(library_.folder(), id, library_.games->currentSlot, L"Game%05d.dat");
    }
    int Member(const std::wstring& name, int16_t type) {
        if (name.empty()) return 0;
        int id = library_.members.FindMemberByName(name, false);
        return id >= 0 ? id : library_.members.AddMemberByName(name, type);
    }
    // The game just found or made is the board's current game and the group's last one; the
    // board's counters follow its main line.
    void Adopt(MailReadGame& game) {
        GameEntry* entry = board_.gameEntry;
        game = {entry, board_.mainSequence};
        if (GroupRecord* group = library_.GetGroup(-1, true)) group->currentGame = entry->id;
        CKifuSequence& main = *board_.mainSequence;
        if (board_.pathDepth > 0) board_.SetPathToSequence(&main);
        board_.lastMoveOfLine = main.LastNumber();
        board_.handicapCount = main.handicapCount;
        board_.displayOffset = main.displayOffset;
        board_.shownMove = -1;
    }

    LibraryTables& library_;
    CIgoBoard& board_;
    bool fromClipboard_;
};

// The review's moves from its first move on, each from the sequence that holds it on the
// board's path: a review that branches again further in is sent as the board shows it.
std::vector<MailReviewMove> ReviewMovesOnPath(CIgoBoard& board, const CKifuSequence& review) {
    std::vector<MailReviewMove> moves;
    CKifuSequence* const savedSequence = board.currentSequence;
    const auto savedBranches = board.currentHasBranches;
    for (int m = review.firstMove;; ++m) {
        if (!board.GetEntryOnPath(m) || !board.currentSequence) break;
        const KifuEntry* entry = MailMoveEntry(*board.currentSequence, m);
        if (!entry) break;
        moves.push_back({entry, board.currentSequence});
    }
    board.currentSequence = savedSequence;
    board.currentHasBranches = savedBranches;
    return moves;
}

// The clipboard's text for a read; false (with the warning when the user has no other way)
// when there is none.
bool TakeClipboardText(LibraryTables& library, CIgoBoard& board, bool automatic, std::wstring& text) {
    if (!OpenClipboardPatiently()) return false;
    const bool found = ClipboardUnicodeText(text);
    CloseClipboard();
    if (!found) {
        if (library.CloudGameCount() == 0) board.ShowWarning(L"%s", LoadStringObject(IDS_MAIL_NO_CLIPBOARD_TEXT).c_str());
        return false;
    }
    if (automatic) {
        ExchangeOf(library).lastTextCopy = text;
        ExchangeOf(library).copyCountdown = 5;
    }
    return true;
}

// What the board shows after a read that reached a game.
void ShowReadOutcome(LibraryTables& library, CIgoBoard& board, const MailReadResult& result, MailSource source,
                     bool created) {
    GameEntry* entry = board.gameEntry;
    if (!result.review && board.pathDepth > 0) board.SetPathToSequence(board.mainSequence);
    board.lastMoveOfLine = board.mainSequence->LastNumber();
    board.shownMove = -1;
    board.SetupPosition(false);
    board.Render();
    if (board.isMainBoard && entry) SetMainTitle(entry->name.c_str());
    board.ShowGameInfo(entry);
    board.ShowTurn(board.mainSequence->LastNumber() + 1);
    // The game combo lists a game the text set up, and shows the game read.
    if (Settings.gameComboEnabled) {
        if (created)
            library.FillGameCombo(board);
        else
            library.SelectGameInCombo(board);
    }
    // The tree selects the newest move, so that the board stays at the end of the line.
    board.selectedMove = board.lastMoveOfLine;
    board.selectedNode = 0;
    board.UpdateKifuList();
    board.shownMove = -1;
    if (result.link) board.SelectEntry(result.selected ? result.selected : result.link, false);
    if (result.warningId) board.ShowWarning(L"%s", LoadStringObject(result.warningId).c_str());
    if (result.adjusted && source == MailSource::File)
        board.SetStatusText(L"%s", L"クラウドの「次の一手」は自分が送信したものです。");
    board.ShowGameStatusNote();
    if (source != MailSource::File && (result.movesAdded || result.error)) EmptyTheClipboard(board);
    board.freeHandicapGame = board.IsFreeHandicap(-1) ? 1 : 0;
    if (source == MailSource::ClipboardAutomatic && result.movesAdded)
        board.SetStatusText(L"%s", L"「メール取得」を自動的に実行しました。");
    if (source == MailSource::File && !result.adjusted) {
        board.SetStatusText(L"%s", L"クラウドファイルを取得しました。");
        MessageBeep(MB_ICONASTERISK);
    }
    if (result.review) {
        board.SetStatusNote(L"%s", L"検討手順を受取");
        MessageBeep(MB_ICONASTERISK);
    }
    if (!result.adjusted) {
        PollPause = 120;
        if (result.movesAdded) ++ExchangeOf(library).repliesPending;
    }
    board.UpdateCommandStates();
}

}  // namespace

bool ReadMailTextFile(const wchar_t* path, std::wstring& text) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= static_cast<LONGLONG>(MailFileByteLimit);
    if (ok) {
        text.assign(static_cast<size_t>(size.QuadPart / 2), L'\0');
        DWORD read = 0;
        ok = text.empty() || (ReadFile(file, text.data(), static_cast<DWORD>(text.size() * 2), &read, nullptr) &&
                              read == text.size() * 2);
    }
    CloseHandle(file);
    if (!ok) text.clear();
    return ok;
}

namespace {

constexpr int IDS_MAIL_FILE_UNENDED = 14040;

// The title pattern of the settings, "第*局" when the settings have none.
const wchar_t* TitlePattern() { return Settings.mailTitlePattern ? Settings.mailTitlePattern->c_str() : L"第*局"; }

// True when the text's last line is blank (CR LF or LF line ends alike): a text the program
// wrote ends so, a file cut short or still being written does not.
bool EndsWithBlankLine(const std::wstring& text) {
    size_t i = text.size();
    auto skipBlanks = [&] {
        while (i > 0 && (text[i - 1] == L'\r' || IsBlankInLine(text[i - 1]))) --i;
    };
    skipBlanks();
    if (i == 0 || text[i - 1] != L'\n') return false;
    --i;
    skipBlanks();
    return i > 0 && text[i - 1] == L'\n';
}

}  // namespace

bool ReceiveMail(LibraryTables& library, CIgoBoard& board, const wchar_t* path, bool automatic, bool* clean) {
    if (clean) *clean = false;
    if (MailReadRunning()) return false;
    if (board.ConfirmUnsentMail()) {
        if (!path) EmptyTheClipboard(board);
        return false;
    }
    board.ClearStatusText();
    std::wstring text;
    if (path ? !ReadMailTextFile(path, text) : !TakeClipboardText(library, board, automatic, text)) return false;
    // Every text ends with a blank line: a file without it is still being written or was cut,
    // or is no correspondence text at all. The warning strip says so without stopping the user.
    if (path && !EndsWithBlankLine(text)) {
        const wchar_t* name = wcsrchr(path, L'\\');
        board.ShowWarning(LoadStringObject(IDS_MAIL_FILE_UNENDED).c_str(), name ? name + 1 : path);
        return false;
    }
    const MailSource source = path ? MailSource::File : automatic ? MailSource::ClipboardAutomatic
                                                                   : MailSource::ClipboardByUser;
    MailReadOptions options;
    options.source = source;
    options.japaneseUi = JapaneseUi != 0;
    options.titlePattern = TitlePattern();
    options.quietWithoutHeader = library.CloudGameCount() > 0;
    BoardMailHost host(library, board, !path);
    const MailReadResult result = ReadMailText(text.c_str(), host, options);
    if (!result.applied) {
        board.UpdateCommandStates();
        return false;
    }
    ShowReadOutcome(library, board, result, source, host.created);
    if (clean) *clean = !result.error;
    return true;
}

bool CheckClipboardForMail(LibraryTables& library, CIgoBoard& board) {
    MailExchangeState& exchange = ExchangeOf(library);
    if (MailReadRunning() || !Settings.autoReceiveMail || board.functionMode != ModeMail) return false;
    if (!OpenClipboardPatiently()) return false;
    std::wstring text;
    bool mail = false;
    if (ClipboardUnicodeText(text)) {
        if (text == exchange.lastTextCopy) {
            // The program's own text: after a few looks it is taken off the clipboard.
            if (exchange.copyCountdown > 0 && --exchange.copyCountdown == 0) EmptyClipboard();
        } else {
            MailReadOptions options;
            options.japaneseUi = JapaneseUi != 0;
            options.titlePattern = TitlePattern();
            mail = IsCorrespondenceText(text.c_str(), options);
        }
    }
    CloseClipboard();
    return mail;
}

void SendMove(LibraryTables& library, CIgoBoard& board, bool nextMove) {
    GameEntry* entry = board.gameEntry;
    if (!entry || board.currentGameId < 0 || !board.mainSequence || board.mainSequence->entryCount == 0) return;
    PollPause = 0;
    ReminderCountdown = 0;
    MailSendJob job;
    job.entry = entry;
    job.mainLine = board.mainSequence;
    if (!nextMove) {
        job.review = board.GetPathSequence(1);
        if (!job.review || board.pathDepth < 1) return;
        job.reviewMoves = ReviewMovesOnPath(board, *job.review);
        job.reviewId = board.GetPathSequence(-1)->uniqueId;
    }
    const MemberRecord* black = MemberOf(library, entry->blackMember);
    const MemberRecord* white = MemberOf(library, entry->whiteMember);
    job.userPlaysBlack = black && black->type == MemberSelf;
    const MemberRecord* self = job.userPlaysBlack ? black : white;
    const MemberRecord* opponent = job.userPlaysBlack ? white : black;
    job.blackName = black && black->id ? black->name : entry->blackName;
    job.whiteName = white && white->id ? white->name : entry->whiteName;
    job.hasOpponent = opponent && opponent->id != 0;
    if (opponent && opponent->mail) job.opponentAddress = *opponent->mail;
    if (self) job.ownFirstName = FirstWordOfName(self->name);
    if (job.hasOpponent || (entry->cloudFlags & CloudUseFolder)) board.mailMovePending = 0;
    bool repeat = false;
    if ((entry->cloudFlags & CloudUseFolder) && entry->cloudFileId != 0 &&
        SendMoveToCloud(library, board, job, repeat) != CloudSend::ByMailToo)
        return;
    const MailSendResult result = SendMailText(job);
    if (result.entryChanged) library.GetGameEntry(entry->id, true);
    if (result.warningId) board.ShowWarning(L"%s", LoadStringObject(result.warningId).c_str());
    if (!result.statusText.empty()) board.SetStatusText(L"%s", result.statusText.c_str());
    if (!result.clipboardText.empty()) {
        ExchangeOf(library).lastTextCopy = result.clipboardText;
        ExchangeOf(library).copyCountdown = result.copyCountdown;
    }
    int& pending = ExchangeOf(library).repliesPending;
    if (result.sent && !result.repeatSend && !repeat && pending > 0) --pending;
    if (result.sent && nextMove) board.ShowGameStatusNote();
}

bool SendSgfByClipboard(LibraryTables& library, CIgoBoard& board) {
    GameEntry* entry = board.gameEntry;
    if (!entry) return false;
    std::wstring name;
    SanitizeFileName(entry->name, name, MaxFileNameChars - 9);
    name += L"-MAIL.sgf";
    const std::wstring path = GroupFilePath(library.folder(), -1, board.currentGroup, name.c_str());
    LibrarySgfAccess access(board);
    if (!WriteSgf(board, access, entry, path.c_str(), true)) {
        board.ShowWarning(L"%s", LoadStringObject(StringSgfFailed).c_str());
        return false;
    }
    // A file drop: the header, the path and the two terminating zeros.
    const size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    bool placed = false;
    if (block) {
        if (auto* drop = static_cast<DROPFILES*>(GlobalLock(block))) {
            drop->pFiles = sizeof(DROPFILES);
            drop->fWide = TRUE;
            memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
            GlobalUnlock(block);
        }
        if (OpenClipboardPatiently()) {
            EmptyClipboard();
            placed = SetClipboardData(CF_HDROP, block) != nullptr;
            CloseClipboard();
        }
        if (!placed) GlobalFree(block);
    }
    if (!placed) {
        board.ShowWarning(L"%s", LoadStringObject(StringSgfDropFailed).c_str());
        return false;
    }
    ShowNotice(5, LoadStringObject(StringFileSendCaption).c_str(), L"%s", LoadStringObject(StringFileSendNotice).c_str());
    return true;
}

bool CheckMailGoOverdue(LibraryTables& library, CIgoBoard& board) {
    if (!board.isMainBoard || board.functionMode != ModeMail || Settings.overdueWarningHours == 0 || !library.games)
        return false;
    const int32_t limit = Settings.overdueWarningHours * 3600;
    bool warned = false;
    for (int id = 0; id < library.games->count; ++id) {
        GameEntry* entry = library.GetGameEntry(id, false);
        if (!entry || entry->gameType != 1 || entry->winner != 0) continue;
        const int reminders = entry->extraByte & 0x0F;
        if (reminders >= 6) continue;
        int32_t idle = SecondsSince(entry->activityTime, false);
        if (idle > 604800) continue;
        // Each reminder moves the next one a day later.
        if (idle - reminders * 86400 < limit) continue;
        library.GetGameEntry(id, true);
        entry->extraByte = static_cast<uint8_t>((entry->extraByte & 0xF0) | (reminders + 1));
        ShowMessage(L"メール碁の時間超過", L"次のメール碁の前の着手から経過した時間が超過しています。\r\n%s", entry->name.c_str());
        warned = true;
    }
    return warned;
}
