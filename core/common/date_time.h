// Compact date and time records stored in entries and files, their date-picker transfer,
// elapsed seconds and the duration text.
#pragma once
#include <windows.h>

#include <cstdint>

// Local date and hour, 6 bytes in files: year (u16), month (u16), day (u8), hour (u8).
// Year 0 means no date.
struct LocalStamp {
    uint16_t year = 0;
    uint16_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    bool operator==(const LocalStamp&) const = default;
};

// UTC time, 8 bytes in files: year, month (u16 each), day, hour, minute, second (u8 each).
// Year 0 means no time.
struct UtcStamp {
    uint16_t year = 0;
    uint16_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    bool operator==(const UtcStamp&) const = default;
};

// Shows the stamp's date in a date-time picker (a year below 1800 is shown as 2000 + year).
void SetDatePicker(HWND dialog, int controlId, const LocalStamp& stamp);
// Reads the picker: returns its answer (GDT_VALID = 0 fills the stamp; a year of 2800 or more
// is stored less 2000); any other answer leaves the stamp unchanged.
int GetDatePicker(HWND dialog, int controlId, LocalStamp& stamp);

void GetLocalStamp(LocalStamp& stamp);
void GetUtcStamp(UtcStamp& stamp);

// Largest elapsed time the entry form holds in seconds; beyond it, negative minutes.
constexpr int32_t EntryFormMaxSeconds = 32760;
// Whole seconds from the stamp (read as UTC) to now: 0 for an empty stamp or a future one.
// With entryForm, results above 32760 become minus the minutes rounded half up.
int32_t SecondsSince(const UtcStamp& stamp, bool entryForm);
// As SecondsSince, against an explicit current time.
int32_t SecondsBetween(const UtcStamp& stamp, const SYSTEMTIME& nowUtc, bool entryForm);

// Writes the duration text ("1日 1:01:01", "1:01:01", "1:01", "0:59"); returns its length.
int FormatDuration(int32_t seconds, wchar_t* buffer, int size);
