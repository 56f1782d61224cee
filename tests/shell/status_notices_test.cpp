// The status bar, the warning strip, the blinking marker and the notices, as real windows.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "core/common/app_globals.h"
#include "shell/panels/status_notices.h"

namespace {

// Takes what is queued and returns at once when nothing is left, so it never waits for a message.
// The notice tests call it before checking that a notice is gone.
void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// SB_GETTEXTW passes no buffer size, so the buffer must have room for the longest part text. It
// starts zeroed, so an empty part reads as L"".
std::wstring PartText(HWND bar, int part) {
    wchar_t text[StatusTextChars] = {};
    SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    return text;
}

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[NoticeTextChars] = {};
    GetDlgItemTextW(dialog, id, text, NoticeTextChars);
    return text;
}

// A host window with a status bar, as a board's host window has.
class StatusHost : public testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
        host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50,
                               800, 600, nullptr, nullptr, nullptr, nullptr);
        bar = CreateStatusBar(host);
        // A fatal failure in SetUp skips the test body, so no test runs with a null bar; TearDown
        // still runs.
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        // The strip is held in a global and outlives a test that stops halfway, so it is destroyed
        // here before the next test looks at it.
        if (WarningStripWindow) DestroyWindow(WarningStripWindow);
        DestroyWindow(host);
        PumpMessages();
    }
    HWND host = nullptr;
    HWND bar = nullptr;
};

int StepsSeen = 0;
bool LastStepForward = false;
void RecordStep(HWND, bool forward) {
    ++StepsSeen;
    LastStepForward = forward;
}

}  // namespace

TEST_F(StatusHost, TwoPartsTextsAndArrowKeys) {
    EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 2);
    int parts[2] = {};
    SendMessageW(bar, SB_GETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    RECT client;
    GetClientRect(host, &client);
    // The first value is the right edge of part 0, in whole pixels rounded down: a client width of
    // 790 gives 592.
    EXPECT_EQ(parts[0], client.right * 75 / 100);
    EXPECT_GT(StatusBarHeight, 0);
    EXPECT_EQ(StatusAreaHeight, StatusBarHeight);

    SetStatusPart(bar, 0, L"%d手目 %s", 12, L"黒");
    SetStatusPart(bar, 1, L"note");
    EXPECT_EQ(PartText(bar, 0), L"12手目 黒");
    EXPECT_EQ(PartText(bar, 1), L"note");
    SetStatusPart(bar, 0, nullptr);
    EXPECT_EQ(PartText(bar, 0), L"");

    StatusBarStep = RecordStep;
    // SendMessageW runs the bar's window procedure before it returns, so the step can be checked
    // without pumping.
    SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(LastStepForward);
    SendMessageW(bar, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_FALSE(LastStepForward);
    EXPECT_EQ(StepsSeen, 2);
    // The callback is global; cleared so that key presses in later tests do not reach RecordStep.
    StatusBarStep = nullptr;
}

TEST_F(StatusHost, WarningStripBlinksFiveSecondsAndASecondWarningKeepsTheCount) {
    ShowWarningText(bar, host, true, L"最初の警告");
    ASSERT_NE(WarningStripWindow, nullptr);
    HWND strip = WarningStripWindow;
    // The ticks are sent by hand and the test never pumps, so its count does not depend on the
    // clock: two here, a third that hides the strip, six more up to nine.
    for (int i = 0; i < 2; ++i) SendMessageW(strip, WM_TIMER, WarningTimerId, 0);
    ShowWarningText(bar, host, true, L"二つ目");
    EXPECT_EQ(WarningStripWindow, strip);  // one strip
    EXPECT_STREQ(WarningText, L"二つ目");
    EXPECT_EQ(PartText(bar, 0), L"二つ目");
    EXPECT_EQ(WarningBlinkCount, 2);
    SendMessageW(strip, WM_TIMER, WarningTimerId, 0);
    EXPECT_FALSE(IsWindowVisible(strip));  // odd counts hide
    for (int i = 3; i < 9; ++i) SendMessageW(strip, WM_TIMER, WarningTimerId, 0);
    EXPECT_TRUE(IsWindow(strip));
    SendMessageW(strip, WM_TIMER, WarningTimerId, 0);  // the tenth tick: five seconds after the first warning
    EXPECT_FALSE(IsWindow(strip));
    EXPECT_EQ(WarningStripWindow, nullptr);
    EXPECT_EQ(WarningText, nullptr);
}

TEST_F(StatusHost, WarningOnTheReviewBoardLiesTwentyTwoPixelsLower) {
    auto stripTop = [&](bool mainBoard) {
        ShowWarningText(bar, host, mainBoard, L"warning");
        RECT r;
        GetWindowRect(WarningStripWindow, &r);
        // Destroyed so that the next call builds a new strip at its own place. The two calls in
        // the subtraction may run in either order, and each has to start without a strip.
        DestroyWindow(WarningStripWindow);
        return r.top;
    };
    EXPECT_EQ(stripTop(false) - stripTop(true), 22);
}

TEST(Notices, ClosingNotesCountdownAndPlacement) {
    HWND first = ShowNotice(5, nullptr, L"%s を保存しました。", L"対局");
    ASSERT_NE(first, nullptr);
    // The test's own ticks stand for the seconds: a real tick on a slow machine would count too.
    KillTimer(first, NoticeTimerId);
    EXPECT_EQ(ItemText(first, 711), L"対局 を保存しました。");
    EXPECT_EQ(ItemText(first, 710), L"5 秒後に自動的に閉じます。");
    wchar_t caption[64];
    GetWindowTextW(first, caption, 64);
    EXPECT_STREQ(caption, L"Moruka");
    // Four ticks take the count from 5 to 1, and the notice must still be open; the fifth closes
    // it.
    for (int i = 0; i < 4; ++i) SendMessageW(first, WM_TIMER, NoticeTimerId, 0);
    PumpMessages();
    EXPECT_TRUE(IsWindow(first));
    SendMessageW(first, WM_TIMER, NoticeTimerId, 0);
    PumpMessages();
    EXPECT_FALSE(IsWindow(first));

    HWND minutes = ShowNotice(120, L"題", L"text");
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(ItemText(minutes, 710), L"2 分後に自動的に閉じます。");
    GetWindowTextW(minutes, caption, 64);
    EXPECT_STREQ(caption, L"題");
    RECT firstRect;
    GetWindowRect(minutes, &firstRect);

    // Zero seconds means no countdown: the closing note is empty and the notice stays until
    // another call replaces it.
    HWND second = ShowNotice(0, nullptr, L"stays");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ItemText(second, 710), L"");
    RECT secondRect;
    GetWindowRect(second, &secondRect);
    EXPECT_EQ(secondRect.left - firstRect.left, 20);
    EXPECT_EQ(secondRect.top - firstRect.top, 20);
    PumpMessages();
    EXPECT_FALSE(IsWindow(minutes));  // the new notice closes the earlier one
    EXPECT_TRUE(IsWindow(second));
    // Even a call that shows nothing closes the earlier notice, as the check after the pump
    // proves.
    EXPECT_EQ(ShowNotice(3, nullptr, L"%s", L""), nullptr);  // empty text: no notice
    PumpMessages();
    EXPECT_FALSE(IsWindow(second));
}

TEST(Notices, TenSlotsAtMost) {
    HWND notices[NoticeSlots];
    for (HWND& n : notices) {
        // Nothing is pumped inside the loop, so the replaced notices still hold their slots and
        // the eleventh call finds none free. That refused call still closes the tenth notice.
        n = ShowNotice(0, nullptr, L"n");
        ASSERT_NE(n, nullptr);
    }
    EXPECT_EQ(ShowNotice(0, nullptr, L"eleventh"), nullptr);
    PumpMessages();
    for (HWND n : notices) EXPECT_FALSE(IsWindow(n));
}

TEST_F(StatusHost, BlinkingMarkerGoesAfterTwoTicksOrAClick) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP image = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // 8 x 8 pixels, all the same opaque red, so the bottom-up row order of a positive height makes
    // no difference.
    for (int i = 0; i < 64; ++i) static_cast<uint32_t*>(bits)[i] = 0xFFFF0000;

    // With true the marker takes slot 0, with false slot 1. The first tick hides it, the second
    // destroys it and empties its slot.
    HWND mark = ShowAlarmMark(host, host, true, 100, 100, 16, image, 8);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(AlarmMarkWindows[0], mark);
    SendMessageW(mark, WM_TIMER, AlarmMarkTimerId, 0);
    EXPECT_FALSE(IsWindowVisible(mark));
    SendMessageW(mark, WM_TIMER, AlarmMarkTimerId, 0);
    EXPECT_FALSE(IsWindow(mark));
    EXPECT_EQ(AlarmMarkWindows[0], nullptr);

    HWND other = ShowAlarmMark(host, host, false, 10, 10, 4, image, 8);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(AlarmMarkWindows[1], other);
    SendMessageW(other, WM_LBUTTONDOWN, 0, 0);
    EXPECT_FALSE(IsWindow(other));
    EXPECT_EQ(AlarmMarkWindows[1], nullptr);
    // The bitmap stays the caller's: it served both markers and is freed once the second is gone.
    DeleteObject(image);
}
