/*
 * Turns a mail's three texts into a percent-encoded "mailto:" link, clipboard text or a UTF-16
 * file, and runs the dialog that offers these. Bodies travel in link form, with "%0d%0a" for line
 * breaks, and go through DecodeMailBody on the way to each of the three outputs. RunMailDialog
 * publishes the mail in CurrentMail, the dialog procedure acts on that pointer, and both it and
 * MailDialog are cleared when the dialog ends. AutoCreateMail decides whether the link is opened
 * without a further click and which buttons are enabled. MailSavePath carries the chosen file from
 * the save dialog to the writer, and its folder to the next save.
 */
#include "shell/mail/mail_compose.h"

#include <shlobj.h>

#include "core/common/app_globals.h"
#include "core/common/text_format.h"
#include "resources/resource.h"
#include "shell/app/app_state.h"
#include "shell/app/test_hooks.h"
#include "shell/files/save_file_dialog.h"
#include "shell/help/help_context.h"

uint8_t AutoCreateMail = 0;
MailParts* CurrentMail = nullptr;
HWND MailDialog = nullptr;
bool MailPasteGuide = false;
std::wstring MailSavePath;
const wchar_t* const SupportMailAddress = L"support@banrei.example.org";
const wchar_t* const MailPasteGuideLine =
    L"<<この行を削除してから、貼り付け操作をして下さい。メール本文が組み込まれます。>>";


namespace {

// Budget in characters for the inquiry body, counted in link form, where one line break takes six
// characters.
constexpr size_t InquiryBodyChars = 1024;

bool IsUnreserved(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' ||
           c == L'.' || c == L'_' || c == L'~';
}

// Percent-encodes text as UTF-8, every byte but the unreserved characters. Stops before a
// character whose encoding would pass limit characters in all; sets cut then.
std::wstring PercentEncode(const std::wstring& text, size_t limit, bool& cut) {
    static const wchar_t hex[] = L"0123456789ABCDEF";
    std::wstring out;
    cut = false;
    for (size_t i = 0; i < text.size();) {
        // One whole character: a surrogate pair stays together.
        size_t units = (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) ? 2 : 1;
        std::wstring piece;
        if (units == 1 && IsUnreserved(text[i])) {
            piece = text[i];
        } else {
            // Eight bytes are ample, since one character needs at most four in UTF-8.
            char bytes[8];
            int n = WideCharToMultiByte(CP_UTF8, 0, &text[i], static_cast<int>(units), bytes, sizeof(bytes), nullptr,
                                        nullptr);
            for (int b = 0; b < n; ++b) {
                unsigned char v = static_cast<unsigned char>(bytes[b]);
                piece += L'%';
                piece += hex[v >> 4];
                piece += hex[v & 15];
            }
        }
        // The whole piece is tested before it is appended, so the result never ends inside an
        // escape. With 5 characters of room left, a nine-character kana is dropped entirely.
        if (out.size() + piece.size() > limit) {
            cut = true;
            break;
        }
        out += piece;
        i += units;
    }
    return out;
}

void SetClipboardText(const std::wstring& text) {
    // The extra element, zeroed by GMEM_ZEROINIT, is the terminator that CF_UNICODETEXT requires;
    // the copy below leaves it untouched.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * sizeof(wchar_t));
    if (!block) return;
    if (void* memory = GlobalLock(block)) {
        memcpy(memory, text.c_str(), text.size() * sizeof(wchar_t));
        GlobalUnlock(block);
    }
    // Another program may hold the clipboard open for a moment: try a few times.
    bool opened = false;
    // Sleeps 10 ms after each failed attempt, so a blocked clipboard holds up the calling thread
    // for roughly 200 ms before the copy is given up.
    for (int attempt = 0; attempt < 20 && !(opened = OpenClipboard(MainWindow)); ++attempt) Sleep(10);
    if (opened) {
        EmptyClipboard();
        // On success the system owns the block and it must not be freed here; it stays ours only
        // when the call fails.
        if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
        CloseClipboard();
    } else {
        GlobalFree(block);
    }
}

std::wstring DocumentsFolder() {
    wchar_t path[MAX_PATH] = L"";
    // On failure the result is an empty string, which is passed on as the save dialog's start
    // folder.
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return L"";
    return path;
}

// The folder the save dialog starts in: that of the last saved mail, else the documents folder.
std::wstring MailSaveFolder() {
    if (MailSavePath.empty()) return DocumentsFolder();
    size_t slash = MailSavePath.find_last_of(L'\\');
    // The folder is returned without its trailing backslash; a path with no backslash gives an
    // empty folder.
    return slash == std::wstring::npos ? std::wstring() : MailSavePath.substr(0, slash);
}

// Replaces an existing file at path. A short write counts as failure, just like a failed open.
bool WriteWholeFile(const std::wstring& path, const std::wstring& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // U+FEFF is the byte order mark by which editors recognise the file as UTF-16.
    std::wstring all = L"\xFEFF" + text;
    DWORD written = 0;
    BOOL ok = WriteFile(file, all.data(), static_cast<DWORD>(all.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    return ok && written == all.size() * sizeof(wchar_t);
}

}  // namespace

std::wstring DecodeMailBody(const std::wstring& linkForm) {
    std::wstring out;
    out.reserve(linkForm.size());
    for (size_t i = 0; i < linkForm.size(); ++i) {
        // Matches lower-case escapes only: "%0D" or "%41" is copied through as it stands. The
        // bound on i + 2 lets a lone "%" or "%0" at the end pass as plain text.
        if (linkForm[i] == L'%' && i + 2 < linkForm.size() && linkForm[i + 1] == L'0' &&
            (linkForm[i + 2] == L'd' || linkForm[i + 2] == L'a')) {
            out += linkForm[i + 2] == L'd' ? L'\r' : L'\n';
            // Skips two characters; the loop's own increment takes the third.
            i += 2;
        } else {
            out += linkForm[i];
        }
    }
    return out;
}

// The address and subject are each held to MailLinkLimit on their own, and the body gets what is
// left of the total. If the link so far is 300 characters long, the body may take 1748.
std::wstring BuildMailLink(const MailParts& mail) {
    bool cut = false;
    std::wstring link = L"mailto:" + PercentEncode(mail.address, MailLinkLimit, cut);
    link += L"?Subject=" + PercentEncode(mail.subject, MailLinkLimit, cut);
    link += L"&body=";
    // The body is decoded before it is encoded again. Otherwise the "%" of "%0d" would itself be
    // escaped to "%250d" and the mail program would show the escapes as text.
    const std::wstring body = MailPasteGuide ? MailPasteGuideLine : DecodeMailBody(mail.body);
    // The comparison keeps the unsigned subtraction from wrapping when the address and subject
    // have already used up the limit; the body is then left out.
    size_t room = link.size() < MailLinkLimit ? MailLinkLimit - link.size() : 0;
    return link + PercentEncode(body, room, cut);
}

void OpenMailClient(const MailParts& mail) {
    ShellExecuteW(MainWindow, L"open", BuildMailLink(mail).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool CopyTextToClipboard(const MailParts& mail, const std::wstring& text, bool isBody) {
    if (isBody && !mail.hasBody) return false;
    // Only the body is in link form. An address or subject is copied unchanged, so a literal "%0d"
    // in a subject survives.
    SetClipboardText(isBody ? DecodeMailBody(text) : text);
    return true;
}

std::wstring MailFileText(const MailParts& mail, const SYSTEMTIME& now) {
    // The numbers are not padded, so five past nine is written with hour 9 and minute 5.
    std::wstring text = FormatText(1024, L"メール作成記録：%d年%d月%d日　%d：%d：%d\r\n\r\n", now.wYear, now.wMonth,
                                   now.wDay, now.wHour, now.wMinute, now.wSecond);
    text += L"メール送信先：\r\n" + mail.address + L"\r\n\r\n";
    text += L"見出し：\r\n" + mail.subject + L"\r\n\r\n";
    text += L"本文：\r\n";
    // Written from the mail itself: the user's clipboard is none of this save's business.
    if (mail.hasBody) text += DecodeMailBody(mail.body);
    text += L"\r\n";
    return text;
}

bool SaveMailToFile(const MailParts& mail) {
    // One time stamp serves both the suggested name and the text. On 7 March at 09:05 the digits
    // in the name are 03070905.
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (!ChooseMailSaveFile(FormatText(16, L"メール-%02d%02d%02d%02d", now.wMonth, now.wDay, now.wHour, now.wMinute)))
        return false;
    // Reads MailSavePath, which the successful ChooseMailSaveFile call above has just set.
    if (!WriteWholeFile(MailSavePath, MailFileText(mail, now))) return false;
    ShellOpen(MainWindow, MailSavePath.c_str());
    return true;
}

bool ChooseMailSaveFile(const std::wstring& defaultName) {
    // Pairs of label and pattern, each ended by a null. The literal's own terminator supplies the
    // second null that closes the list.
    static const wchar_t filter[] = L"メール文書 files {*.txt}\0*.txt\0All files\0*.*\0";
    std::wstring chosen;
    if (!RunSaveFileDialog(filter, L"txt", defaultName, MailSaveFolder(), chosen)) return false;
    MailSavePath = chosen;
    return true;
}

// With AutoCreateMail on, the manual controls are greyed, but copying the body stays possible
// because the link may carry a shortened body or just the guidance line. A null mail disables the
// body button.
void UpdateMailDialogControls(const MailParts* mail) {
    if (!MailDialog) return;
    CheckDlgButton(MailDialog, IDC_MAIL_AUTO, AutoCreateMail ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {IDC_MAIL_MANUAL_GROUP, IDC_MAIL_COPY_ADDRESS, IDC_MAIL_COPY_SUBJECT, IDC_MAIL_SAVE})
        EnableWindow(GetDlgItem(MailDialog, id), !AutoCreateMail);
    EnableWindow(GetDlgItem(MailDialog, IDC_MAIL_COPY_BODY), mail && mail->hasBody);
}

INT_PTR CALLBACK MailComposeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // Must come first: UpdateMailDialogControls does nothing while MailDialog is null.
            MailDialog = dialog;
            UpdateMailDialogControls(CurrentMail);
            return TRUE;
        case WM_CLOSE:
            EndDialog(dialog, 1);
            return TRUE;
        case WM_HELP:
            OnHelpKey();
            return TRUE;
        case WM_COMMAND: break;
        default: return FALSE;
    }
    MailParts* mail = CurrentMail;
    switch (LOWORD(wParam)) {
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case IDC_MAIL_COPY_ADDRESS: if (mail) CopyTextToClipboard(*mail, mail->address, false); return TRUE;
        case IDC_MAIL_COPY_SUBJECT: if (mail) CopyTextToClipboard(*mail, mail->subject, false); return TRUE;
        case IDC_MAIL_COPY_BODY: if (mail) CopyTextToClipboard(*mail, mail->body, true); return TRUE;
        case IDC_MAIL_SAVE: if (mail) SaveMailToFile(*mail); return TRUE;
        case IDC_MAIL_AUTO:
            // Stored before the controls are refreshed, because the refresh sets the check box
            // from AutoCreateMail.
            AutoCreateMail = IsDlgButtonChecked(dialog, IDC_MAIL_AUTO) == BST_CHECKED;
            UpdateMailDialogControls(mail);
            // Ticking the box acts at once on the mail shown; clearing it only enables the manual
            // controls again.
            if (AutoCreateMail && mail) {
                OpenMailClient(*mail);
                CopyTextToClipboard(*mail, mail->body, true);
            }
            return TRUE;
        default: return FALSE;
    }
}

INT_PTR RunMailDialog(MailParts& mail) {
    // The pointer is borrowed, so mail must outlive the dialog. It is set beforehand because
    // WM_INITDIALOG already reads it.
    CurrentMail = &mail;
    INT_PTR result = RunHelpedDialog(true, ResourceInstance, IDD_MAIL_COMPOSE, MainWindow, MailComposeDlgProc);
    CurrentMail = nullptr;
    MailDialog = nullptr;
    return result;
}

void ComposeInquiryMail() {
    std::wstring body = L"お問い合わせ%0d%0a%0d%0a";
    // In the format strings "%%0d" yields the link form's "%0d"; the first literal is not
    // formatted and has single signs. That literal is 18 characters long, so this call is given
    // 1024 - 18 = 1006.
    body += FormatText(InquiryBodyChars - body.size(), L"製品名：　Banrei　V%s, Build%d%%0d%%0a%%0d%%0a",
                       ProgramVersionText, ProgramBuildNumber);
    body += FormatText(InquiryBodyChars - body.size(), L"問い合わせ内容：%%0d%%0a%%0d%%0a");
    MailParts mail{SupportMailAddress, L"お問い合わせ", body, true};
    // The dialog opens in either case, so the texts can still be copied after the link has been
    // opened.
    if (AutoCreateMail) {
        OpenMailClient(mail);
        CopyTextToClipboard(mail, mail.body, true);
    }
    RunMailDialog(mail);
}
