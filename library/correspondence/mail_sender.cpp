#include "library/correspondence/mail_sender.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/library_records.h"
#include "core/storage/settings_record.h"
#include "library/correspondence/mail_text_ids.h"
#include "library/correspondence/mail_text_writer.h"
#include "shell/mail/mail_compose.h"

namespace {

// Puts text on the clipboard as CF_UNICODETEXT; false when the clipboard stays closed to us.
bool PutTextOnClipboard(const std::wstring& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!block) return false;
    if (void* memory = GlobalLock(block)) {
        memcpy(memory, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(block);
    }
    bool opened = false;
    for (int attempt = 0; attempt < 20 && !(opened = OpenClipboard(MainWindow)); ++attempt) Sleep(10);
    if (!opened) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    bool placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    if (!placed) GlobalFree(block);
    CloseClipboard();
    return placed;
}

int MovesPerMail() { return Settings.movesPerMail > 0 ? Settings.movesPerMail : 10; }

// The questions before a next-move text; the move the text ends at, or 0 when the user declined.
int NextMoveEnd(const MailSendJob& job, MailSendResult& result) {
    if (job.confirmedEnd > 0) return result.end = job.confirmedEnd;
    GameEntry& entry = *job.entry;
    CKifuSequence& main = *job.mainLine;
    const int last = main.LastNumber();
    const int shownOffset = main.handicapCount > 1 ? 1 : 0;
    const std::wstring caption = LoadStringObject(IDS_MAIL_MAKE_CAPTION);
    if (entry.lastSentMove == last) {
        if (!AskYesNo(caption.c_str(), LoadStringObject(IDS_MAIL_ALREADY_SENT).c_str(),
                      last - (entry.handicap > 1 ? 1 : 0)))
            return 0;
        result.repeatSend = true;
    }
    int end = last;
    if ((last % 2 == 0) == job.userPlaysBlack) {
        if (!AskYesNo(caption.c_str(), LoadStringObject(IDS_MAIL_LAST_NOT_OWN).c_str(), last - shownOffset)) return 0;
        end = last - 1;
    }
    if (entry.lastReceivedMove > 0 && end != entry.lastReceivedMove + 1 &&
        !AskYesNo(L"着手送信", L"送ろうとしている手順が、相手が打った手の次の手順よりも進んでいます。\r\nそれでも送信しますか？"))
        return 0;
    // What is stored is the move the text really ends at, so that the next send of the same
    // position is recognised as a repeat.
    entry.lastSentMove = static_cast<int16_t>(end);
    result.entryChanged = true;
    return result.end = end;
}

// Bytes the body takes in a link once percent-encoded, at most.
size_t EncodedBodySize(const std::wstring& linkBody) {
    std::wstring plain = DecodeMailBody(linkBody);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, plain.c_str(), static_cast<int>(plain.size()), nullptr, 0, nullptr,
                                    nullptr);
    return static_cast<size_t>(bytes) * 3;
}

bool OpenMailLink(const MailSendJob& job, const std::wstring& text, bool urlMode) {
    MailParts mail;
    mail.address = job.opponentAddress;
    const bool nextMove = !job.review;
    if (job.entry->note && !job.entry->note->empty()) {
        mail.subject = *job.entry->note;
    } else {
        mail.subject = FormatText(64, LoadStringObject(IDS_MAIL_SUBJECT_FORMAT).c_str(), job.ownFirstName.c_str(),
                                  LoadStringObject(nextMove ? IDS_MAIL_KIND_NEXT_MOVE : IDS_MAIL_KIND_REVIEW).c_str());
    }
    const std::wstring pasteHere = LoadStringObject(IDS_MAIL_PASTE_HERE);
    if (nextMove && (Settings.mailSendStyle == 1 || Settings.mailSendStyle == 2)) mail.body = urlMode ? text : pasteHere;
    // A link too long for the mail program would lose the newest moves: the body then asks
    // for the text, which waits on the clipboard.
    if (urlMode && mail.address.size() + mail.subject.size() * 9 + EncodedBodySize(mail.body) + 32 > MailLinkLimit)
        mail.body = pasteHere;
    mail.hasBody = !mail.body.empty();
    const bool savedGuide = MailPasteGuide;
    MailPasteGuide = false;
    std::wstring link = BuildMailLink(mail);
    MailPasteGuide = savedGuide;
    auto shown = reinterpret_cast<INT_PTR>(ShellExecuteW(MainWindow, L"open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (shown > 32) return true;
    ShowMessage(LoadStringObject(IDS_MAIL_OPEN_CAPTION).c_str(), LoadStringObject(IDS_MAIL_OPEN_FAILED).c_str());
    return false;
}

}  // namespace

std::wstring BuildFileText(const MailSendJob& job, MailSendResult& result) {
    if (!job.entry || !job.mainLine) return L"";
    MailTextStyle style = MailStyleFor(*job.entry);
    MailGameText game{job.entry, job.mainLine, job.whiteName, job.blackName};
    if (job.review) return BuildReviewText(style, game, *job.review, job.reviewMoves);
    const int end = NextMoveEnd(job, result);
    if (end <= 0) return L"";
    return BuildNextMoveText(style, game, end, std::max(MovesPerMail(), 100));
}

MailSendResult SendMailText(const MailSendJob& job) {
    MailSendResult result;
    if (!job.entry || !job.mainLine) return result;
    const int16_t previousSent = job.entry->lastSentMove;
    if (!job.hasOpponent) {
        result.warningId = IDS_MAIL_NO_RECIPIENT;
        return result;
    }
    MailTextStyle style = MailStyleFor(*job.entry);
    MailGameText game{job.entry, job.mainLine, job.whiteName, job.blackName};
    std::wstring text;
    int end = 0;
    if (job.review) {
        text = BuildReviewText(style, game, *job.review, job.reviewMoves);
    } else {
        end = NextMoveEnd(job, result);
        if (end <= 0) return result;
        style.urlMode = Settings.mailSendStyle == 2 && MovesPerMail() <= 20;
        text = BuildNextMoveText(style, game, end, MovesPerMail());
    }
    // A move that reached neither the clipboard nor the mail program was not sent: the entry
    // keeps the number it had, so that the status never says "sent" for it.
    auto notSent = [&] {
        if (result.entryChanged) job.entry->lastSentMove = previousSent;
        result.entryChanged = result.repeatSend = false;
        return result;
    };
    if (!style.urlMode && PutTextOnClipboard(text)) result.clipboardText = text;
    if (!style.urlMode && result.clipboardText.empty()) return notSent();  // no clipboard, no mail
    const bool opened = OpenMailLink(job, text, style.urlMode);
    if (style.urlMode) {
        // The plain text waits on the clipboard as well, for a mail program that drops the
        // link's body; the clipboard watch ignores it sooner than a text of its own.
        style.urlMode = false;
        std::wstring plain = BuildNextMoveText(style, game, end, MovesPerMail());
        if (PutTextOnClipboard(plain)) {
            result.clipboardText = plain;
            result.copyCountdown = 2;
        }
        if (!opened && result.clipboardText.empty()) return notSent();
    } else {
        result.statusText = L"メール本文へ貼り付けして下さい。";
    }
    result.sent = true;
    return result;
}
