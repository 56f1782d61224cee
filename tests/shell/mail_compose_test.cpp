// The mail composing dialog and the support inquiry: the mailto: link a real (stand-in) mail
// program receives, the clipboard, and the saved mail file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "core/common/app_globals.h"
#include "resources/resource.h"
#include "shell/app/test_hooks.h"
#include "shell/mail/mail_compose.h"
#include "support/clipboard_lock.h"
#include "support/dialog_driver.h"
#include "support/mailto_handler.h"
#include "support/temp_folder.h"

namespace {

// Looks for a visible dialog of the given thread, up to 200 times with 50 ms between tries, so it
// gives up after about ten seconds and returns null. Tests call it from a helper thread while
// their own thread is held in the dialog's message loop. A null caption accepts any visible
// dialog.
HWND FindThreadDialog(DWORD thread, const wchar_t* caption) {
    struct Search {
        const wchar_t* caption;
        HWND found;
    } search{caption, nullptr};
    for (int i = 0; i < 200 && !search.found; ++i) {
        EnumThreadWindows(
            thread,
            [](HWND w, LPARAM l) CALLBACK -> BOOL {
                // The lambda captures nothing, since only then does it convert to a plain callback
                // pointer; the search therefore travels through the LPARAM.
                auto* s = reinterpret_cast<Search*>(l);
                wchar_t cls[16] = {}, text[64] = {};
                GetClassNameW(w, cls, 16);
                GetWindowTextW(w, text, 64);
                // #32770 is the window class of system dialogs. A hidden one is passed over, so a
                // dialog still being set up is found on a later try. TRUE goes on to the next
                // window, FALSE ends the enumeration.
                if (std::wstring(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
                if (s->caption && std::wstring(text) != s->caption) return TRUE;
                s->found = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(50);
    }
    return search.found;
}

class MailCompose : public testing::Test {
protected:
    // The mail settings are globals that outlive a test, so they are reset here before the test
    // body runs.
    void SetUp() override {
        AutoCreateMail = 0;
        MailPasteGuide = false;
        MailSavePath.clear();
    }
    void TearDown() override { AutoCreateMail = 0; }
    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans the
    // whole test body.
    ClipboardLock clipboard;
};

// "100%0x" and "%0" begin like a line break code but do not complete one, the second by ending too
// early. In "50% off%0a" the lone percent sign stays and just the last three characters become one
// line feed.
TEST(MailBody, LineBreaksOfTheLinkFormAreDecodedAndNothingElse) {
    const struct {
        const wchar_t* linkForm;
        const wchar_t* decoded;
    } cases[] = {
        {L"a%0d%0ab", L"a\r\nb"},
        {L"%0D%0A", L"%0D%0A"},  // only the lower-case forms are line breaks
        {L"100%0x", L"100%0x"},
        {L"50% off%0a", L"50% off\n"},
        {L"%0", L"%0"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeMailBody(c.linkForm), c.decoded) << c.linkForm;
}

TEST_F(MailCompose, TheMailProgramReceivesSubjectAndBodyWhole) {
    MailtoHandler handler;
    // Subject and body hold &, #, ? or % characters that would end a field or start an escape if
    // they went into the link bare. In "50%%0d%0a" the first percent sign is text and the second
    // begins the line break, so the mail program must get "50%" and a line break.
    MailParts mail{L"player@example.org", L"Q&A #2: 100% 対局", L"一行目 & #x%0d%0a2 = 50%%0d%0a", true};
    OpenMailClient(mail);
    std::wstring link = handler.Received();
    // rfind with position 0 can match at the very start only, which makes it a prefix test.
    ASSERT_EQ(link.rfind(L"mailto:player%40example.org?Subject=", 0), 0u) << link;
    EXPECT_EQ(LinkField(link, L"Subject"), L"Q&A #2: 100% 対局") << link;
    EXPECT_EQ(LinkField(link, L"body"), L"一行目 & #x\r\n2 = 50%\r\n") << link;
}

TEST_F(MailCompose, PasteGuideStyleSendsTheGuidanceLineAndLongBodiesAreCut) {
    MailPasteGuide = true;
    MailParts mail{L"a@b.c", L"s", L"body%0d%0a", true};
    EXPECT_EQ(LinkField(BuildMailLink(mail), L"body"), MailPasteGuideLine);
    MailPasteGuide = false;
    // Percent-encoding turns one 碁 into several characters, so 3000 of them go far past the limit,
    // and a cut by length alone could fall inside one of them.
    mail.body = std::wstring(3000, L'碁');
    std::wstring link = BuildMailLink(mail);
    EXPECT_LE(link.size(), MailLinkLimit);
    std::wstring body = LinkField(link, L"body");
    EXPECT_GT(body.size(), 100u);
    EXPECT_EQ(body, std::wstring(body.size(), L'碁'));  // cut at a whole character
}

TEST_F(MailCompose, InquiryWithAutomaticMailOpensTheMailProgramAndTheDialog) {
    MailtoHandler handler;
    AutoCreateMail = 1;
    std::wstring enabled;
    // The thread id is taken in the capture list, which is evaluated on the test's thread. Inside
    // the lambda body the call would give the helper's own id, and no dialog would be found.
    std::thread user([&, thread = GetCurrentThreadId()] {
        HWND dialog = FindThreadDialog(thread, L"メール作成");
        if (!dialog) return;
        for (int id : {IDC_MAIL_COPY_ADDRESS, IDC_MAIL_COPY_SUBJECT, IDC_MAIL_COPY_BODY, IDC_MAIL_SAVE, IDCANCEL})
            enabled += IsWindowEnabled(GetDlgItem(dialog, id)) ? L'1' : L'0';
        enabled += IsDlgButtonChecked(dialog, IDC_MAIL_AUTO) == BST_CHECKED ? L'x' : L'-';
        // Posted, not sent, so the helper does not wait for the dialog to close.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    // Does not return until the helper has cancelled the dialog; the join after it makes enabled
    // complete before it is read.
    ComposeInquiryMail();
    user.join();
    // In the order of the ids above: with automatic mail on, copying the address, copying the
    // subject and saving are disabled, while copying the body and closing stay enabled. The x is
    // the ticked box.
    EXPECT_EQ(enabled, L"00101x");
    EXPECT_EQ(CurrentMail, nullptr);
    std::wstring link = handler.Received();
    EXPECT_EQ(link.rfind(std::wstring(L"mailto:") + L"support%40banrei.example.org?Subject=", 0), 0u) << link;
    EXPECT_EQ(LinkField(link, L"Subject"), L"お問い合わせ");
    std::wstring body = LinkField(link, L"body");
    // The compared prefix stops at the V, so the version text behind it may change without
    // breaking this test.
    EXPECT_EQ(body.rfind(L"お問い合わせ\r\n\r\n製品名：　Banrei　V", 0), 0u) << body;
    EXPECT_NE(body.find(L"\r\n\r\n問い合わせ内容：\r\n\r\n"), std::wstring::npos) << body;
    EXPECT_EQ(ClipboardText(), body);  // the body also waits on the clipboard, with real line breaks
}

TEST_F(MailCompose, ButtonsCopyTheirTextAndTheBoxSwitchesTheManualButtons) {
    MailParts mail{L"to@example.org", L"件名", L"本文%0d%0a二行目", true};
    std::wstring address, body, states;
    std::thread user([&, thread = GetCurrentThreadId()] {
        HWND dialog = FindThreadDialog(thread, L"メール作成");
        if (!dialog) return;
        // Sent, not posted: the call returns after the dialog has handled the click, so the
        // clipboard can be read on the next line.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MAIL_COPY_ADDRESS, BN_CLICKED), 0);
        address = ClipboardText();
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MAIL_COPY_BODY, BN_CLICKED), 0);
        body = ClipboardText();
        states += IsWindowEnabled(GetDlgItem(dialog, IDC_MAIL_SAVE)) ? L'1' : L'0';
        // CheckDlgButton changes the tick but sends no click notification, so the dialog learns of
        // it from the WM_COMMAND that follows.
        CheckDlgButton(dialog, IDC_MAIL_AUTO, BST_CHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MAIL_AUTO, BN_CLICKED), 0);
        states += IsWindowEnabled(GetDlgItem(dialog, IDC_MAIL_SAVE)) ? L'1' : L'0';
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    MailtoHandler handler;  // ticking the box opens the mail program at once
    RunMailDialog(mail);
    user.join();
    EXPECT_EQ(address, L"to@example.org");
    EXPECT_EQ(body, L"本文\r\n二行目");
    // Saving is enabled while the box is clear, as SetUp leaves it, and disabled once it is
    // ticked.
    EXPECT_EQ(states, L"10");
    EXPECT_EQ(AutoCreateMail, 1);
    EXPECT_EQ(LinkField(handler.Received(), L"Subject"), L"件名");
}

TEST_F(MailCompose, AMailWithoutBodySavesAnEmptyBodyAndNothingElse) {
    PutOnClipboard(L"what the user had");
    // The last member is false, so the body text left in the struct must not reach the file.
    MailParts mail{L"to@example.org", L"件名", L"left over from an earlier mail", false};
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 12;
    now.wDay = 17;
    const std::wstring text = MailFileText(mail, now);
    // Nothing but the closing line break may follow the body heading.
    EXPECT_TRUE(text.ends_with(L"見出し：\r\n件名\r\n\r\n本文：\r\n\r\n")) << text;
    EXPECT_EQ(text.find(L"left over"), std::wstring::npos);
    EXPECT_EQ(text.find(L"what the user had"), std::wstring::npos);
    EXPECT_EQ(ClipboardText(), L"what the user had");
}

TEST_F(MailCompose, SavedMailIsUtf16WithItsHeaderAndTheClipboardIsLeftAlone) {
    TempFolder folder, log;
    SetTestLogPath(log.file(L"log.txt"));
    PutOnClipboard(L"what the user had");
    MailParts mail{L"to@example.org", L"件名", L"本文%0d%0aおわり", true};
    std::wstring proposed;
    // The thread gets proposed by pointer, so its value may be read only after the join.
    std::thread user(AnswerSaveDialog, GetCurrentThreadId(), folder.file(L"mail.txt"), &proposed);
    ASSERT_TRUE(SaveMailToFile(mail));
    user.join();
    EXPECT_EQ(proposed.rfind(L"メール-", 0), 0u);
    // The prefix checked above has four characters, which leaves eight more.
    EXPECT_EQ(proposed.size(), 12u);
    std::string bytes = ReadFileBytes(folder.file(L"mail.txt"));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // Skips the two bytes of the byte order mark and takes the rest as little-endian UTF-16, two
    // bytes a unit.
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(text.rfind(L"メール作成記録：", 0), 0u) << text;
    EXPECT_NE(text.find(L"\r\n\r\nメール送信先：\r\nto@example.org\r\n\r\n見出し：\r\n件名\r\n\r\n本文：\r\n本文\r\nおわり\r\n"),
              std::wstring::npos)
        << text;
    EXPECT_EQ(ClipboardText(), L"what the user had");
    EXPECT_NE(ReadFileBytes(log.file(L"log.txt")).find("open\t"), std::string::npos);  // the file is shown

    // A cancelled save keeps the folder of the last saved mail, however often.
    for (int i = 0; i < 2; ++i) {
        std::thread cancel(AnswerSaveDialog, GetCurrentThreadId(), L"", &proposed);
        EXPECT_FALSE(SaveMailToFile(mail));
        cancel.join();
    }
    EXPECT_EQ(MailSavePath, folder.file(L"mail.txt"));
    SetTestLogPath(L"");
}

}  // namespace
