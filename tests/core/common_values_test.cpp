// Coordinate labels, dates and times, durations and number conversions.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "core/common/app_globals.h"
#include "core/common/coordinate_labels.h"
#include "core/common/date_time.h"
#include "core/common/numbers.h"
#include "core/common/text_format.h"
#include "core/common/text_scan.h"
#include "core/storage/settings_record.h"

namespace {

// Checks the conversions between values and the texts or controls that show them: board labels,
// date pickers, elapsed times, numbers and dates read from text. Most work on their arguments
// alone and are run over tables of cases. The labels instead depend on the globals Settings,
// BoardMaxIndex and JapaneseUi, so LabelSetup saves all three before it changes them and restores
// them when its scope ends. Setups may be nested, because each one returns to the values it found.
struct LabelSetup {
    LabelSetup(int maxIndex, int origin, int columnStyle, int rowStyle, bool japanese = true)
        : saved(Settings), savedMax(BoardMaxIndex), savedJapanese(JapaneseUi) {
        BoardMaxIndex = maxIndex;
        Settings.coordinateOrigin = static_cast<int16_t>(origin);
        Settings.columnLabelStyle = static_cast<int16_t>(columnStyle);
        Settings.rowLabelStyle = static_cast<int16_t>(rowStyle);
        JapaneseUi = japanese;
    }
    ~LabelSetup() {
        Settings = saved;
        BoardMaxIndex = savedMax;
        JapaneseUi = savedJapanese;
    }
    SettingsRecord saved;
    int savedMax;
    bool savedJapanese;
};

// A label can be null, which a std::wstring cannot be built from. The visible "(null)" also keeps
// it distinct from an empty label.
std::wstring Str(const wchar_t* s) { return s ? s : L"(null)"; }

}  // namespace

// Origin 0 counts both directions from index 0, origin 1 turns the rows round and origin 2 turns
// both. On a board with maxIndex 12, row 0 is thus 13 under origin 1, and column 12 is 1 under
// origin 2. Style 1 has full-width digits in Japanese and ASCII digits otherwise, styles 2 and 3
// are small and capital letters, and style 4 gives null.
TEST(CoordinateLabels, FollowOriginStyleAndBoardSize) {
    struct Case {
        int maxIndex, origin, columnStyle, rowStyle;
        bool japanese;
        int index;
        const wchar_t *column, *row, *columnPadded, *rowPadded;
    } cases[] = {
        {18, 0, 0, 0, true, 0, L"１", L"一", L"　１", L"　一"},
        {18, 0, 0, 0, true, 9, L"１０", L"十", L"１０", L"　十"},
        {18, 0, 1, 1, true, 18, L"１９", L"１９", L"１９", L"１９"},
        {18, 1, 0, 0, true, 0, L"１", L"十九", L"　１", L"十九"},
        {18, 2, 0, 0, true, 0, L"１９", L"十九", L"１９", L"十九"},
        {12, 1, 0, 0, true, 0, L"１", L"十三", L"　１", L"十三"},
        {12, 2, 1, 1, true, 12, L"１", L"１", L"　１", L"　１"},
        {18, 0, 1, 1, false, 4, L"5", L"5", L" 5", L" 5"},
        {18, 0, 3, 3, true, 8, L"J", L"J", L"J", L"J"},
        {18, 0, 3, 2, true, 18, L"T", L"s", L"T", L"s"},
        {18, 0, 2, 3, true, 7, L"h", L"H", L"h", L"H"},
        {18, 0, 4, 4, true, 0, L"(null)", L"(null)", L"(null)", L"(null)"},
    };
    for (const Case& c : cases) {
        LabelSetup setup(c.maxIndex, c.origin, c.columnStyle, c.rowStyle, c.japanese);
        SCOPED_TRACE(testing::Message() << "max " << c.maxIndex << " origin " << c.origin << " styles "
                                        << c.columnStyle << "/" << c.rowStyle << " index " << c.index);
        EXPECT_EQ(Str(GetColumnLabel(c.index)), c.column);
        // CoordinateLabel must agree with the column label, not with the row label, wherever the
        // two differ.
        EXPECT_EQ(Str(CoordinateLabel(c.index)), c.column);
        EXPECT_EQ(Str(GetRowLabel(c.index)), c.row);
        // Padding puts one blank before a single digit, full-width or ASCII like the digit itself,
        // so that labels line up. Letters are left as they are.
        EXPECT_EQ(Str(GetColumnLabelPadded(c.index)), c.columnPadded);
        EXPECT_EQ(Str(GetRowLabelPadded(c.index)), c.rowPadded);
    }
}

TEST(CoordinateLabels, CapitalColumnsSkipIAndEveryOriginCoversTheBoard) {
    LabelSetup setup(18, 0, 3, 2);
    std::wstring columns;
    for (int c = 0; c <= 18; ++c) columns += GetColumnLabel(c);
    EXPECT_EQ(columns, L"ABCDEFGHJKLMNOPQRST");
    for (int maxIndex : {12, 18})
        for (int origin = 0; origin <= 2; ++origin) {
            // This inner setup goes back to the outer one after each origin.
            LabelSetup each(maxIndex, origin, 0, 0);
            for (int i = 0; i <= maxIndex; ++i) {
                EXPECT_NE(Str(GetColumnLabel(i)), L"");
                EXPECT_NE(Str(GetRowLabel(i)), L"");
            }
        }
}

TEST(CoordinateLabels, PointsOffTheBoardGiveEmptyLabels) {
    for (int origin = 0; origin <= 2; ++origin) {
        LabelSetup setup(12, origin, 0, 0);
        // 13 and 18 would be valid on a larger board, so the check must use the current
        // BoardMaxIndex. Off the board the label is empty and not null.
        for (int index : {-1, 13, 18, 19, 1000, -1000}) {
            EXPECT_STREQ(GetColumnLabel(index), L"") << origin << " " << index;
            EXPECT_STREQ(GetRowLabelPadded(index), L"") << origin << " " << index;
        }
    }
}

TEST(DatePicker, TwoDigitYearsShowInThe2000sAndFarYearsComeBack) {
    // The date picker's window class must be registered before CreateWindowExW can use it.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_DATE_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    // For a child window the menu argument is its control id. SetDatePicker and GetDatePicker find
    // the picker in parent by this 1040.
    HWND picker = CreateWindowExW(0, DATETIMEPICK_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 24, parent,
                                  reinterpret_cast<HMENU>(1040), nullptr, nullptr);
    ASSERT_NE(picker, nullptr);

    LocalStamp stamp{12, 3, 4, 0};
    SetDatePicker(parent, 1040, stamp);
    SYSTEMTIME shown = {};
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown.wYear, 2012);
    EXPECT_EQ(shown.wMonth, 3);
    EXPECT_EQ(shown.wDay, 4);

    LocalStamp read{};
    EXPECT_EQ(GetDatePicker(parent, 1040, read), GDT_VALID);
    // Reading gives the full year as shown: 12 went in, 2012 comes back.
    EXPECT_EQ(read, (LocalStamp{2012, 3, 4, 0}));

    LocalStamp old{1000, 6, 7, 0};
    SetDatePicker(parent, 1040, old);  // shown as 3000, read back as 1000
    LocalStamp back{};
    EXPECT_EQ(GetDatePicker(parent, 1040, back), GDT_VALID);
    EXPECT_EQ(back.year, 1000);
    // Destroying the parent destroys the picker with it.
    DestroyWindow(parent);
}

TEST(ElapsedTime, SecondsSinceAStampInBothForms) {
    SYSTEMTIME now = {};
    now.wYear = 2024; now.wMonth = 5; now.wDay = 10; now.wHour = 12;
    // Builds the stamp by way of a FILETIME, which counts units of 100 ns, 10,000,000 to the
    // second. The subtraction then crosses hours and days correctly: three days before noon on May
    // 10 is noon on May 7. Negative seconds wrap in the unsigned arithmetic and so give a time
    // after now.
    auto stampBefore = [](int seconds) {
        SYSTEMTIME base = {};
        base.wYear = 2024; base.wMonth = 5; base.wDay = 10; base.wHour = 12;
        FILETIME ft;
        SystemTimeToFileTime(&base, &ft);
        ULARGE_INTEGER v{{ft.dwLowDateTime, ft.dwHighDateTime}};
        v.QuadPart -= static_cast<unsigned long long>(static_cast<long long>(seconds) * 10000000LL);
        ft = {v.LowPart, v.HighPart};
        SYSTEMTIME t;
        FileTimeToSystemTime(&ft, &t);
        return UtcStamp{t.wYear, t.wMonth, static_cast<uint8_t>(t.wDay), static_cast<uint8_t>(t.wHour),
                        static_cast<uint8_t>(t.wMinute), static_cast<uint8_t>(t.wSecond)};
    };
    // The entry form keeps seconds up to 32760 and turns longer spans into negative whole minutes:
    // 32761 / 60 gives -546, and three days or 259200 seconds give -4320. The plain form stays in
    // seconds. A stamp in the future counts as 0 instead of a negative number, which would read as
    // minutes.
    struct Case { int secondsAgo; bool entryForm; int32_t expected; } cases[] = {
        {59, false, 59}, {32760, true, 32760}, {32761, true, -546}, {32761, false, 32761},
        {-3600, false, 0}, {90, true, 90}, {86400 * 3, true, -4320},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecondsBetween(stampBefore(c.secondsAgo), now, c.entryForm), c.expected) << c.secondsAgo;
    // An all-zero stamp means that no time was taken, so nothing has elapsed.
    EXPECT_EQ(SecondsBetween(UtcStamp{}, now, true), 0);
    EXPECT_EQ(SecondsSince(UtcStamp{}, false), 0);
    UtcStamp stamp;
    GetUtcStamp(stamp);
    EXPECT_GE(stamp.year, 2024);
    // The clock runs on between the two calls, so a few seconds are allowed.
    EXPECT_LE(SecondsSince(stamp, false), 5);
}

TEST(ElapsedTime, DurationTexts) {
    // Leading parts appear only when needed, and whatever follows a larger part has two digits: 61
    // is 1:01 but 3661 is 1:01:01. Once there is a day the hours are shown even when 0. The
    // minutes are always there, so 59 seconds is 0:59.
    struct Case { int32_t seconds; const wchar_t* text; } cases[] = {
        {86400 + 3600 + 61, L"1日 1:01:01"}, {3661, L"1:01:01"}, {61, L"1:01"}, {86400, L"1日 0:00:00"},
        {59, L"0:59"}, {0, L"0:00"}, {36000, L"10:00:00"},
    };
    for (const Case& c : cases) {
        wchar_t buffer[64];
        int n = FormatDuration(c.seconds, buffer, 64);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(n, static_cast<int>(wcslen(c.text)));
    }
    // Cut off like the other bounded texts: four characters and the terminator.
    wchar_t small[5];
    FormatDuration(86400 + 3661, small, 5);
    EXPECT_EQ(wcslen(small), 4u);
}

TEST(Numbers, ParseDecimalAndFullWidthNumbers) {
    // One decimal digit is read and the rest dropped without rounding, so 12.75 gives 12.7.
    // Reading ends at the first character that does not belong to the number. A text that does not
    // begin with a digit, a minus sign included, gives 0.
    struct Case { const wchar_t* text; float value; } cases[] = {
        {L"6.5", 6.5f}, {L"６．５", 6.5f}, {L"12.75", 12.7f}, {L"12.", 12.0f}, {L"a12", 0.0f}, {L"", 0.0f},
        {L"１２．５目", 12.5f}, {L"-3", 0.0f}, {L"7目半", 7.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ParseDecimal(c.text), c.value) << c.text;
    EXPECT_FLOAT_EQ(ParseDecimal(nullptr), 0.0f);

    wchar_t buffer[8];
    FormatFullWidthNumber(205, buffer);
    EXPECT_STREQ(buffer, L"２０５");
    // Seven digits and the terminator fill the buffer exactly.
    FormatFullWidthNumber(1234567, buffer);
    EXPECT_STREQ(buffer, L"１２３４５６７");
}

TEST(TextFormat, WideStringArgumentsAndTruncation) {
    wchar_t buffer[8];
    EXPECT_EQ(FormatBounded(buffer, 8, L"%s-%d", L"ab", 7), 4);
    EXPECT_STREQ(buffer, L"ab-7");
    // When the text is cut, the result is the number of characters stored, 7, and not the 10 that
    // were wanted.
    EXPECT_EQ(FormatBounded(buffer, 8, L"%s", L"0123456789"), 7);
    EXPECT_STREQ(buffer, L"0123456");
    // The limit of FormatText counts characters without a terminator: 3 keeps three, where
    // FormatBounded with 3 would keep two.
    EXPECT_EQ(FormatText(3, L"%s", L"長い名前"), L"長い名");
}

TEST(TextScan, DatesClampEachFieldAndNumbersStopGrowing) {
    // Any non-digits separate the fields. Each number is limited to what its field can hold: 70000
    // becomes 65535 for the month, and 300 becomes 255 for the day. A month or day that is not in
    // the text ends up as 1 here, and the fourth field is never touched.
    struct Case {
        const wchar_t* text;
        LocalStamp date;
    } cases[] = {
        {L"2024-05-12", {2024, 5, 12, 9}},
        {L"Date 1999/3.7", {1999, 3, 7, 9}},
        {L"2024", {2024, 1, 1, 9}},
        {L"99999999999-70000-300", {65535, 65535, 255, 9}},
        {L"no digits", {1, 1, 1, 9}},
    };
    for (const Case& c : cases) {
        LocalStamp date{1, 1, 1, 9};
        ReadDateText(c.text, date);
        EXPECT_EQ(date, c.date) << c.text;
    }
    // The position is both input and output: reading starts behind the x and ends on the y at
    // index 4.
    size_t at = 1;
    EXPECT_EQ(ReadLeadingInteger(L"x-12y", at), -12);
    EXPECT_EQ(at, 4u);
    at = 0;
    // The value stops below 1000000000, so it fits the 32-bit long of Windows however many digits
    // follow.
    EXPECT_LT(ReadLeadingDigits(L"99999999999999999999", at), 1000000000L);
    EXPECT_EQ(WithoutTrailingBlanks(L"名前 \u3000 "), L"名前");
    // The second argument is the length that must remain, so the first blank survives.
    EXPECT_EQ(WithoutTrailingBlanks(L"\u3000 ", 1), L"\u3000");
    // Only a to z are changed; the accented letter stays as it is.
    EXPECT_EQ(AsciiUpper(L"aZ\u00e9"), L"AZ\u00e9");
}
