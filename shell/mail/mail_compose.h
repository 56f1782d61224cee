// Mails handed to the user's own mail program: the program never sends mail itself. A mail is
// three texts given to the mail program as a "mailto:" link; the mail composing dialog (140)
// also copies each text to the clipboard and saves the whole mail as a UTF-16 text file.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

// A mail's three texts. The body is in link form: each line break is "%0d%0a" (lower case);
// nothing else in it is encoded. A mail without body has an empty one and hasBody false.
struct MailParts {
    std::wstring address;
    std::wstring subject;
    std::wstring body;
    bool hasBody = true;
};

// Box 2069: the mail link is made at once; kept in the settings by the board.
extern uint8_t AutoCreateMail;
extern MailParts* CurrentMail;    // the mail dialog 140 shows, while it runs
extern HWND MailDialog;           // dialog 140 while it runs
extern bool MailPasteGuide;       // the link carries the paste guidance line instead of the body
extern std::wstring MailSavePath; // the last saved mail file (empty until one was saved)
extern const wchar_t* const SupportMailAddress;  // recipient of the support inquiry

// The guidance line a link carries in place of the body when MailPasteGuide is on.
extern const wchar_t* const MailPasteGuideLine;

// Builds the support-inquiry mail and runs dialog 140 over MainWindow.
void ComposeInquiryMail();
// Runs dialog 140 for mail (which becomes CurrentMail while it runs; the caller keeps it).
INT_PTR RunMailDialog(MailParts& mail);
INT_PTR CALLBACK MailComposeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The check and enabled states of dialog 140's controls for mail.
void UpdateMailDialogControls(const MailParts* mail);

// The link-form body with its line breaks decoded: "%0d" a carriage return, "%0a" a line feed.
std::wstring DecodeMailBody(const std::wstring& linkForm);
// The "mailto:" link of mail: subject and body percent-encoded as UTF-8 (RFC 6068), so that
// "&", "#", "%" and the like reach the mail program as text; the body part is the guidance
// line when MailPasteGuide is on. A body too long for MailLinkLimit characters is cut at a
// whole character (the full body goes to the clipboard).
std::wstring BuildMailLink(const MailParts& mail);
constexpr size_t MailLinkLimit = 2048;
// Opens mail's link with the shell.
void OpenMailClient(const MailParts& mail);
// Puts text on the clipboard; mail's own body is decoded first. False when nothing was put.
bool CopyTextToClipboard(const MailParts& mail, const std::wstring& text, bool isBody);
// Asks for a file, writes the mail as UTF-16 text and opens the file. The clipboard is left
// alone. False when nothing was written.
bool SaveMailToFile(const MailParts& mail);
// The mail file's whole text for the time stamp now (without the byte order mark).
std::wstring MailFileText(const MailParts& mail, const SYSTEMTIME& now);
// The save dialog, starting in the folder of the last saved mail (the documents folder at
// first); true with MailSavePath set to the chosen file. A cancel changes nothing.
bool ChooseMailSaveFile(const std::wstring& defaultName);
