/*
 * Moves dates between compact stamps, the system clock and date pickers, and turns elapsed time
 * into a number or a text. SecondsSince reads the clock and leaves the work to SecondsBetween,
 * which brings both times to ticks through ToTicks before subtracting. Only UTC stamps are
 * measured this way, so changes of local time do not alter the result.
 */
#include "core/common/date_time.h"

#include <commctrl.h>

#include "core/common/text_format.h"

void SetDatePicker(HWND dialog, int controlId, const LocalStamp& stamp) {
    SYSTEMTIME time = {};
    // Year 25 is shown as 2025 and read back as 2025, while 1799 is shown as 3799 and
    // GetDatePicker turns it into 1799 again.
    time.wYear = static_cast<WORD>(stamp.year < 1800 ? stamp.year + 2000 : stamp.year);
    time.wMonth = stamp.month;
    time.wDay = stamp.day;
    SendDlgItemMessageW(dialog, controlId, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

int GetDatePicker(HWND dialog, int controlId, LocalStamp& stamp) {
    SYSTEMTIME time = {};
    int answer = static_cast<int>(
        SendDlgItemMessageW(dialog, controlId, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)));
    if (answer == GDT_VALID) {
        stamp.year = static_cast<uint16_t>(time.wYear >= 2800 ? time.wYear - 2000 : time.wYear);
        stamp.month = time.wMonth;
        stamp.day = static_cast<uint8_t>(time.wDay);
        stamp.hour = static_cast<uint8_t>(time.wHour);
    }
    return answer;
}

void GetLocalStamp(LocalStamp& stamp) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    stamp.year = t.wYear;
    stamp.month = t.wMonth;
    stamp.day = static_cast<uint8_t>(t.wDay);
    stamp.hour = static_cast<uint8_t>(t.wHour);
}

void GetUtcStamp(UtcStamp& stamp) {
    SYSTEMTIME t;
    GetSystemTime(&t);
    stamp.year = t.wYear;
    stamp.month = t.wMonth;
    stamp.day = static_cast<uint8_t>(t.wDay);
    stamp.hour = static_cast<uint8_t>(t.wHour);
    stamp.minute = static_cast<uint8_t>(t.wMinute);
    stamp.second = static_cast<uint8_t>(t.wSecond);
}

namespace {

bool ToTicks(const SYSTEMTIME& t, long long& ticks) {
    FILETIME ft;
    if (!SystemTimeToFileTime(&t, &ft)) return false;
    // A FILETIME counts units of 100 nanoseconds, so 10000000 of them make the second used in
    // SecondsBetween.
    ticks = static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return true;
}

}  // namespace

int32_t SecondsBetween(const UtcStamp& stamp, const SYSTEMTIME& nowUtc, bool entryForm) {
    if (stamp.year == 0) return 0;
    SYSTEMTIME then = {};
    then.wYear = stamp.year;
    then.wMonth = stamp.month;
    then.wDay = stamp.day;
    then.wHour = stamp.hour;
    then.wMinute = stamp.minute;
    then.wSecond = stamp.second;
    long long a = 0, b = 0;
    // A stamp that names no valid time counts as no time at all.
    if (!ToTicks(nowUtc, a) || !ToTicks(then, b)) return 0;
    long long seconds = (a - b) / 10000000LL;
    if (seconds < 0) return 0;
    // The sign tells the units apart: 32760 stays as seconds, while 32761 becomes (32761 + 30) /
    // 60 = 546 and is returned as -546.
    if (entryForm && seconds > EntryFormMaxSeconds) {
        long long minutes = (seconds + 30) / 60;
        // Capped before the narrowing cast, so that the negated value fits 32 bits.
        if (minutes > 0x7FFFFFFF) minutes = 0x7FFFFFFF;
        return static_cast<int32_t>(-minutes);
    }
    return seconds > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(seconds);
}

int32_t SecondsSince(const UtcStamp& stamp, bool entryForm) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return SecondsBetween(stamp, now, entryForm);
}

int FormatDuration(int32_t seconds, wchar_t* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = L'\0';
    if (seconds < 0) seconds = 0;
    int written = 0;
    // Appends one part at the end of the text; a format with a single number ignores b.
    auto put = [&](const wchar_t* format, int a, int b = 0) {
        // With room left only for the closing NUL, later parts are dropped.
        if (written >= size - 1) return;
        written += FormatBounded(buffer + written, static_cast<size_t>(size - written), format, a, b);
    };
    bool days = false;
    if (seconds >= 86400) {
        put(L"%d日 ", seconds / 86400);
        seconds %= 86400;
        days = true;
    }
    // After a day part the hours are written even when zero: 86405 seconds leave 5 after the day
    // and give "1日 0:00:05", where 5 alone gives "0:05".
    if (days || seconds >= 3600) {
        put(L"%d:", seconds / 3600);
        seconds %= 3600;
        put(L"%02d:%02d", seconds / 60, seconds % 60);
    } else {
        put(L"%d:%02d", seconds / 60, seconds % 60);
    }
    return written;
}
