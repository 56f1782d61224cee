// The help window over the real main window: F1 in the main window and in a dialog, the help
// contexts of a modal dialog, hiding and closing, command and link buttons, and the picture
// window. Each test writes a small contents file of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "shell/help/help_context.h"
#include "shell/help/help_viewer.h"
#include "shell/print/print_format_dialog.h"
#include "support/dialog_driver.h"
#include "support/message_recorder.h"
#include "support/real_main_window.h"

namespace {

constexpr const wchar_t* Contents =
    L"Ban Help t\r\nRelease 1\r\n"
    L"[C-0-20] Start\r\nStart text.\r\n?:0,Board picture\r\n"
    L"[C-0-40000] Overview\r\nOverview text.\r\n<?Open=32958,Go=#Print format>\r\n"
    L"[C-0-40010] Dialogs\r\n"
    L"[C-1-157] Print format\r\nPrint page.\r\n"
    L"[C-1-103] About\r\nAbout page.\r\n";

std::string Utf16(const std::wstring& text) {
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return bytes;
}

// An 8-bit picture with its full colour table, packed into "HelpImages.dat" as image 0.
std::string ImagesFile() {
    const int w = 40, h = 30;
    std::string bmp(14 + 40 + 1024 + w * h, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put(2, static_cast<uint32_t>(bmp.size()), 4);
    put(10, 14 + 40 + 1024, 4);
    put(14, 40, 4), put(18, w, 4), put(22, h, 4), put(26, 1, 2), put(28, 8, 2), put(46, 256, 4);
    for (int i = 0; i < 256; ++i) put(54 + 4 * i, static_cast<uint32_t>(i * 0x010101), 4);
    for (int i = 0; i < w * h; ++i) bmp[1078 + i] = static_cast<char>(i % 256);
    std::string file(12, '\0');
    auto append = [&](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    append(1), append(20 + 12), append(0), append(0), append(static_cast<uint32_t>(bmp.size()));
    return file + bmp;
}

class HelpWindow : public RealMainWindow {
protected:
    void SetUp() override {
        RealMainWindow::SetUp();
        SetHelpFilesFolder(help.path());
        MessageRecorder::Clear();
    }
    void TearDown() override {
        RealMainWindow::TearDown();
        SetHelpFilesFolder(L"");
    }
    void Write(const std::wstring& text) {
        help.write(L"HelpContents.txt", Utf16(text));
        help.write(L"HelpImages.dat", ImagesFile());
    }
    // F1 as the user presses it, later than the pause that swallows a held key.
    void PressF1(HWND target) {
        LastHelpKeyTick = GetTickCount() - 1000;
        HELPINFO info{sizeof info, HELPINFO_WINDOW, 0, target, 0, {}};
        SendMessageW(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        PumpMessages();
    }
    void Click(int id) {
        SendMessageW(HelpViewer->window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        PumpMessages();
    }
    bool Shown() const { return HelpViewer && IsWindowVisible(HelpViewer->window); }
    std::wstring Text(int id) const {
        wchar_t text[256] = L"";
        GetDlgItemTextW(HelpViewer->window, id, text, 256);
        return text;
    }
    bool Visible(int id) const { return IsWindowVisible(GetDlgItem(HelpViewer->window, id)); }

    TempFolder help;
};

TEST_F(HelpWindow, F1WithoutContentsSaysWhichFileIsMissing) {
    PressF1(window);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"ヘルプ");
    EXPECT_EQ(MessageRecorder::messages[0].text, L"ヘルプデータファイルが見つかりません。\r\n" + help.file(L"HelpContents.txt"));
    EXPECT_FALSE(Shown());
}

TEST_F(HelpWindow, F1InTheMainWindowShowsThePageOfTheCurrentContext) {
    Write(Contents);
    PressF1(window);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(MessageRecorder::messages.empty());
    // No dialog open: the first page with the whole tree, and its picture with the caption.
    EXPECT_EQ(HelpViewer->CurrentPage(), 0);
    EXPECT_EQ(TreeView_GetCount(HelpViewer->tree), 5u);
    EXPECT_EQ(Text(IDC_HELP_TEXT), L"Start text.\r\n");
    ASSERT_TRUE(HelpViewer->picture.window);
    EXPECT_TRUE(IsWindowVisible(HelpViewer->picture.window));
    wchar_t title[64] = L"";
    GetWindowTextW(HelpViewer->picture.window, title, 64);
    EXPECT_STREQ(title, L"Board picture");

    // With a dialog's context on top of the stack, F1 shows that dialog's page.
    PushHelpContext(true, 157, HelpStateDialog);
    PressF1(window);
    PopHelpContext(true, 157);
    EXPECT_EQ(HelpViewer->CurrentPage(), 3);
    EXPECT_EQ(Text(IDC_HELP_TEXT), L"Print page.\r\n");
    EXPECT_FALSE(IsWindowVisible(HelpViewer->picture.window));  // that page has no picture
    EXPECT_EQ(MainHelpContext.depth, 0);
    EXPECT_EQ(MainHelpContext.state, -1);
}

TEST_F(HelpWindow, HelpOpenedInADialogClosesWithItAndHelpOpenedBeforeStays) {
    Write(Contents);
    for (bool openBefore : {false, true}) {
        if (openBefore) PressF1(window);
        int pageInDialog = -1;
        OnDialog(L"印刷形式の選択", [&](HWND dialog) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRINT_HELP, BN_CLICKED), 0);
            pageInDialog = HelpViewer && Shown() ? HelpViewer->CurrentPage() : -1;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        RunPrintFormatDialog(window);
        PumpMessages();
        EXPECT_EQ(pageInDialog, 3) << openBefore;
        EXPECT_EQ(Shown(), openBefore);
        EXPECT_EQ(MainHelpContext.depth, 0);
    }
}

TEST_F(HelpWindow, HideBringsThePageBackAndCloseStartsAgain) {
    Write(Contents);
    ShowHelpTopic(HelpStateDialog, 103);
    ASSERT_EQ(HelpViewer->CurrentPage(), 4);
    Click(IDC_HELP_HIDE);
    EXPECT_FALSE(Shown());
    PressF1(window);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(HelpViewer->CurrentPage(), 4);
    Click(IDC_HELP_CLOSE);
    PressF1(window);
    EXPECT_EQ(HelpViewer->CurrentPage(), 0);
}

// A first page that is a chapter heading shows the tree alone and enters no history; hiding it
// and pressing F1 again must not reach for a history item that is not there.
TEST_F(HelpWindow, HideAfterAChapterHeadingThenF1ShowsTheFirstPage) {
    Write(L"Ban Help t\r\nRelease 1\r\n[C-0-20] Chapter\r\n[C-1-5] Page\r\nText.\r\n");
    PressF1(window);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(HelpViewer->ContentsView());
    EXPECT_EQ(HelpViewer->HistoryPos(), -1);
    Click(IDC_HELP_HIDE);
    PressF1(window);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(HelpViewer->CurrentPage(), 0);
}

TEST_F(HelpWindow, CommandAndLinkButtonsOfAPage) {
    Write(Contents);
    ShowHelpTopic(40000, -1);
    ASSERT_EQ(HelpViewer->CurrentPage(), 1);
    EXPECT_TRUE(Visible(IDC_HELP_COMMAND1));
    EXPECT_EQ(Text(IDC_HELP_COMMAND1), L"Open");
    EXPECT_EQ(Text(IDC_HELP_COMMAND2), L"Go");
    EXPECT_FALSE(Visible(IDC_HELP_COMMAND3));
    EXPECT_EQ(Text(IDC_HELP_TEXT), L"Overview text.\r\n");
    // "#heading": the page with that heading, into the history.
    Click(IDC_HELP_COMMAND2);
    EXPECT_EQ(HelpViewer->CurrentPage(), 3);
    EXPECT_FALSE(Visible(IDC_HELP_COMMAND1));
    Click(IDC_HELP_BACK);
    EXPECT_EQ(HelpViewer->CurrentPage(), 1);
    // A command id goes to the main window: 32958 is the contents of the help.
    Click(IDC_HELP_COMMAND1);
    EXPECT_EQ(HelpViewer->CurrentPage(), 0);
    EXPECT_EQ(TreeView_GetCount(HelpViewer->tree), 5u);
}

TEST_F(HelpWindow, TheHistoryKeepsTheNewestHalfWhenFull) {
    Write(L"Ban Help t\r\nRelease 1\r\n[C-0-20] A\r\na\r\n[C-0-30] B\r\nb\r\n");
    ShowHelpTopic(-1, -1);
    for (int i = 0; i < 120; ++i)
        SendMessageW(HelpViewer->window, WM_COMMAND, i % 2 ? IDC_HELP_PREVIOUS : IDC_HELP_NEXT, 0);
    EXPECT_LT(HelpViewer->HistoryLast(), HelpHistoryItems);
    EXPECT_EQ(HelpViewer->HistoryPos(), HelpViewer->HistoryLast());
    EXPECT_EQ(HelpViewer->HistoryAt(HelpViewer->HistoryPos()).page, 0);
    EXPECT_EQ(HelpViewer->HistoryAt(HelpViewer->HistoryPos() - 1).page, 1);
}

}  // namespace
