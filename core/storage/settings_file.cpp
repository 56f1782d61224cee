/*
 * Converts the settings record to and from a stream of numbered items and manages the main file,
 * its backup and the copies kept of unreadable files. BuildSettingsFile walks ItemOrder and
 * WriteSettingsItem picks the layout for an id; ReadSettingsFile applies defaults and then lets
 * ReadSettingsItem overlay whatever items the file holds, in whatever order they come. Both
 * directions share RectOf and the ShortItems table, so an id means the same field when written and
 * when read. LoadSettings tries the main file before the backup, and SaveSettings reads the old
 * file first to decide whether it may become the backup.
 */
#include "core/storage/settings_file.h"

#include <windows.h>

#include <cstring>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/storage/tagged_file.h"

namespace {

// Goes into field a of the header. ReadSettingsFile does not compare it, so a file with another
// value there is still read.
constexpr uint16_t SettingsRecordBytes = 244;
// Limit on reading only: a longer string is cut to 260 characters, while the cursor still passes
// its whole item.
constexpr size_t SettingsStringChars = 260;

// The settings that are one 16-bit value each, by item id.
struct ShortItem {
    uint8_t id;
    int16_t SettingsRecord::*field;
};

// A new 16-bit setting needs an entry here and its id in ItemOrder. With only the entry here it
// would be read but not written; with only the id in ItemOrder, WriteSettingsItem would find no
// entry to write from.
constexpr ShortItem ShortItems[] = {
    {7, &SettingsRecord::separateReviewWindow}, {8, &SettingsRecord::komiAsInteger},
    {9, &SettingsRecord::numberedMovesBeforeLast}, {11, &SettingsRecord::autoCreateMail},
    {12, &SettingsRecord::mailSendStyle}, {13, &SettingsRecord::movesPerMail},
    {15, &SettingsRecord::autoReceiveMail}, {16, &SettingsRecord::overdueWarningHours},
    {17, &SettingsRecord::omitCommentsInMail}, {19, &SettingsRecord::showElapsedTimeInList},
    {20, &SettingsRecord::markCommentedStones}, {21, &SettingsRecord::printSize},
    {22, &SettingsRecord::printNumberSize}, {23, &SettingsRecord::sendMoveAtOnce},
    {24, &SettingsRecord::confirmReviewSend}, {25, &SettingsRecord::noUnsentWarning},
    {26, &SettingsRecord::bookSplitPercent}, {27, &SettingsRecord::bookSplitPercentAlt},
    {30, &SettingsRecord::animationSpeed}, {31, &SettingsRecord::reservedItem31},
    {32, &SettingsRecord::coordinateOrigin}, {33, &SettingsRecord::columnLabelStyle},
    {34, &SettingsRecord::rowLabelStyle}, {35, &SettingsRecord::boardPictureStyle},
    {36, &SettingsRecord::hideCoordinates}, {40, &SettingsRecord::hintInReference},
    {41, &SettingsRecord::branchMarksOnBoard}, {42, &SettingsRecord::flashSpeed},
    {43, &SettingsRecord::flashAfterimage}, {50, &SettingsRecord::autoSaveWithoutAsking},
    {51, &SettingsRecord::keepScratchGame}, {52, &SettingsRecord::saveSgfCopy},
    {54, &SettingsRecord::sgfEncoding}, {60, &SettingsRecord::gameListSortAscending},
    {61, &SettingsRecord::gameListSortColumn}, {72, &SettingsRecord::bookFontSize},
    {73, &SettingsRecord::bookAutoPlay}, {74, &SettingsRecord::bookContinuousPlay},
};

// Item ids in the order the file holds them.
constexpr uint8_t ItemOrder[] = {1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19,
                                 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 40,
                                 41, 42, 43, 50, 51, 52, 53, 54, 55, 60, 61, 70, 71, 72, 73, 74};

const ShortItem* FindShortItem(uint8_t id) {
    for (const ShortItem& item : ShortItems)
        if (item.id == id) return &item;
    return nullptr;
}

// Null means that the id is not a window rectangle, and the callers go on to the other kinds of
// item.
WindowRect* RectOf(SettingsRecord& r, uint8_t id) {
    switch (id) {
        case 1: return &r.mainWindowRect;
        case 5: return &r.reviewWindowRect;
        case 18: return &r.helpWindowRect;
        case 28: return &r.helpImageWindowRect;
        default: return nullptr;
    }
}

// The cast only lets both overloads share one switch; the pointer is handed back as const, so
// nothing is written through it.
const WindowRect* RectOf(const SettingsRecord& r, uint8_t id) {
    return RectOf(const_cast<SettingsRecord&>(r), id);
}

// ---- writing ----

void WriteRect(TaggedFile& file, uint8_t id, const WindowRect& rect) {
    file.WriteItem(TaggedLongs, id, 16);
    file.WriteI32(rect.x);
    file.WriteI32(rect.y);
    file.WriteI32(rect.width);
    file.WriteI32(rect.height);
}

// An absent string becomes either no item at all or an item of length 0. The title pattern needs
// the latter, because ApplyReadingDefaults does not clear it: without the item, the pattern
// already in the caller's record would survive loading. The two book strings are cleared there and
// can be left out.
void WriteOptionalString(TaggedFile& file, uint8_t id, const std::optional<std::wstring>& text, bool omitWhenAbsent) {
    if (text) file.WriteStringItem(id, *text);
    else if (!omitWhenAbsent) file.WriteItem(TaggedString, id, 0);
}

void WriteSettingsItem(TaggedFile& file, const SettingsRecord& r, uint8_t id) {
    if (const WindowRect* rect = RectOf(r, id)) return WriteRect(file, id, *rect);
    switch (id) {
        case 2: file.WriteItem(TaggedLongs, 2, 4); file.WriteI32(r.lastModeAndGroup); return;
        case 3: file.WriteItem(TaggedShorts, 3, 4); file.WriteI16(r.reservedItem3[0]); file.WriteI16(r.reservedItem3[1]); return;
        case 6: file.WriteItem(TaggedShorts, 6, 4); file.WriteI16(r.gameComboEnabled); file.WriteI16(r.boardStateFlag); return;
        case 10: return WriteOptionalString(file, 10, r.mailTitlePattern, false);
        case 70: return WriteOptionalString(file, 70, r.lastBookName, true);
        case 71: return WriteOptionalString(file, 71, r.bookFontName, true);
        case 53: file.WriteItem(TaggedLongs, 53, 32); file.WriteBytes(r.reservedItem53, 32); return;
        case 55:
            file.WriteItem(TaggedLongs, 55, 32);
            for (int32_t slot : r.groupPerMode) file.WriteI32(slot);
            return;
        default: break;
    }
    // Ids that reach this point must be in ShortItems, since the result is used without a null
    // check. This holds for the present ItemOrder: its other ids are handled by RectOf or the
    // switch.
    const ShortItem* item = FindShortItem(id);
    // Ids 7, 8 and 9 carry the array type and higher ones the single-value type. The data is 2
    // bytes either way, and the reader goes by the id, not the type.
    file.WriteItem(id <= 9 ? TaggedShorts : TaggedShort, id, 2);
    file.WriteI16(r.*(item->field));
}

// The end item has to come last: ReadSettingsFile stops there, and only that item makes it report
// a complete file.
TaggedFile BuildSettingsFile(const SettingsRecord& r) {
    TaggedFile file;
    TaggedFileHeader header;
    header.kind = TaggedKindSettings;
    header.a = SettingsRecordBytes;
    header.b = 1;
    file.WriteHeader(header);
    for (uint8_t id : ItemOrder) WriteSettingsItem(file, r, id);
    file.WriteEnd();
    return file;
}

// ---- reading ----

enum class SettingsRead { Missing, ShortHeader, WrongVersion, CutShort, Complete };

// Values for items a file does not contain, set before its items are read so that stored values
// win. Fields not listed, such as printSize or mailTitlePattern, keep what the caller's record
// held.
void ApplyReadingDefaults(SettingsRecord& r) {
    r.autoCreateMail = 1;
    r.mailSubjectFromTitle = 1;
    r.movesPerMail = 5;
    r.flashSpeed = 10;
    r.flashAfterimage = 50;
    r.gameListSortAscending = 1;
    r.gameListSortColumn = 1;
    r.overdueWarningHours = 0;
    r.bookSplitPercent = 33;
    r.bookSplitPercentAlt = 20;
    r.animationSpeed = 15;
    r.lastBookName.reset();
    r.bookFontName.reset();
    r.numberedMovesBeforeLast = 0;
    r.showElapsedTimeInList = 0;
    for (int32_t& slot : r.groupPerMode) slot = -1;
    r.markCommentedStones = 1;
    r.saveSgfCopy = 1;
    r.omitCommentsInMail = 1;
    r.sendMoveAtOnce = 0;
    r.separateReviewWindow = 1;
    r.komiAsInteger = 1;
    r.autoReceiveMail = 1;
    r.mailSendStyle = 2;
    r.confirmReviewSend = 0;
    r.autoSaveWithoutAsking = 1;
}

// Reads up to eight 32-bit values, the most that raw can hold. Bytes the item lacks count as 0,
// not as the previous value: a groupPerMode item of 12 bytes sets slots 0 to 2 from the file and
// slots 3 to 7 to 0, replacing their default of -1.
bool ReadValues(TaggedFile& file, const TaggedItemHeader& item, int32_t* values, int count) {
    uint8_t raw[32] = {};
    if (!file.ReadField(raw, static_cast<size_t>(count) * 4, item.length)) return false;
    for (int i = 0; i < count; ++i) values[i] = LoadI32(raw + 4 * i);
    return true;
}

// A null second makes this a 2-byte field; longer data is passed over. An item without data sets
// the value to 0.
bool ReadShorts(TaggedFile& file, const TaggedItemHeader& item, int16_t* first, int16_t* second) {
    uint8_t raw[4] = {};
    if (!file.ReadField(raw, second ? 4 : 2, item.length)) return false;
    *first = LoadI16(raw);
    if (second) *second = LoadI16(raw + 2);
    return true;
}

// Length 0 stands for no string, while length 1 (only the terminator) gives a present but empty
// one. The text is replaced only after a successful read, so an item that is cut off leaves the
// old value.
bool ReadOptionalString(TaggedFile& file, const TaggedItemHeader& item, std::optional<std::wstring>& text, bool keepWhenEmpty) {
    if (item.length <= 0) {
        if (!keepWhenEmpty) text.reset();
        return true;
    }
    std::wstring value;
    if (!file.ReadString(item.length, value, SettingsStringChars)) return false;
    text = std::move(value);
    return true;
}

// Reads one item's data into the record; false when the data runs past the end.
bool ReadSettingsItem(TaggedFile& file, const TaggedItemHeader& item, SettingsRecord& r) {
    if (WindowRect* rect = RectOf(r, item.id)) {
        int32_t v[4] = {rect->x, rect->y, rect->width, rect->height};
        if (!ReadValues(file, item, v, 4)) return false;
        *rect = {v[0], v[1], v[2], v[3]};
        return true;
    }
    switch (item.id) {
        case 2: return ReadValues(file, item, &r.lastModeAndGroup, 1);
        case 3: return ReadShorts(file, item, &r.reservedItem3[0], &r.reservedItem3[1]);
        case 6: return ReadShorts(file, item, &r.gameComboEnabled, &r.boardStateFlag);
        case 10: return ReadOptionalString(file, item, r.mailTitlePattern, false);
        case 70: return ReadOptionalString(file, item, r.lastBookName, true);
        case 71: return ReadOptionalString(file, item, r.bookFontName, false);
        // Unlike the values read through a zeroed buffer, a shorter item here leaves the remaining
        // bytes of the field as they were.
        case 53: return file.ReadField(r.reservedItem53, sizeof r.reservedItem53, item.length);
        case 55: return ReadValues(file, item, r.groupPerMode, 8);
        default: break;
    }
    const ShortItem* known = FindShortItem(item.id);
    if (!known) return file.SkipItem(item);  // ids 4, 14 and every id the program never wrote
    if (!ReadShorts(file, item, &(r.*(known->field)), nullptr)) return false;
    // The item is read to move the cursor past it, but its stored value is always replaced by 1.
    if (item.id == 35) r.boardPictureStyle = 1;
    return true;
}

// The record stays untouched until header and version are accepted. After that the result is
// CutShort unless the end item is reached, so data that stops between two items also counts as cut
// short, and the fields read until then remain in r.
SettingsRead ReadSettingsFile(const std::wstring& path, SettingsRecord& r) {
    TaggedFile file;
    if (file.Open(path.c_str()) == TaggedOpen::Missing) return SettingsRead::Missing;
    TaggedFileHeader header;
    if (!file.ReadHeader(header)) return SettingsRead::ShortHeader;
    if ((header.version & 0xFFFF) != TaggedFileVersion) return SettingsRead::WrongVersion;
    ApplyReadingDefaults(r);
    SettingsRead result = SettingsRead::CutShort;
    TaggedItemHeader item;
    while (file.ReadItem(item)) {
        if (item.type == TaggedEnd) {
            result = SettingsRead::Complete;
            break;
        }
        if (!ReadSettingsItem(file, item, r)) break;
    }
    // Set after the loop so that they override items 6 and 51, whatever the file stored; this also
    // applies to a file that was cut short.
    r.gameComboEnabled = 1;
    r.keepScratchGame = 0;
    return result;
}

std::wstring SettingsPath(const DataFolder& folder) { return folder.path + L"Settings.dat"; }
std::wstring BackupPath(const DataFolder& folder) { return folder.path + L"Settings_$.dat"; }

// Keeps a settings file the program could not read (damaged, or of another version) as a copy
// beside it under a name no earlier copy holds, and says so. False when no copy could be made.
bool KeepUnreadSettings(const DataFolder& folder, const std::wstring& path) {
    for (int n = 1; n <= 9; ++n) {
        std::wstring kept = folder.path + (n == 1 ? std::wstring(L"Settings_kept.dat")
                                                  : L"Settings_kept" + std::to_wstring(n) + L".dat");
        if (GetFileAttributesW(kept.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        // TRUE makes the copy fail when the target exists, so a file that appeared since the check
        // above is not overwritten.
        if (!CopyFileW(path.c_str(), kept.c_str(), TRUE)) return false;
        ShowMessage(LoadStringObject(11606).c_str(), LoadStringObject(11692).c_str(), kept.c_str());
        return true;
    }
    // All nine names are taken. SaveSettings then gives up before it writes anything.
    return false;
}

}  // namespace

// Main file and backup are read into separate copies of the incoming record, so fields from a
// half-read main file cannot mix with those of a complete backup.
bool LoadSettings(const DataFolder& folder, SettingsRecord& record) {
    SettingsRecord fromMain = record;
    SettingsRead main = ReadSettingsFile(SettingsPath(folder), fromMain);
    if (main == SettingsRead::Complete) {
        record = std::move(fromMain);
        return true;
    }
    SettingsRecord fromBackup = record;
    SettingsRead backup = ReadSettingsFile(BackupPath(folder), fromBackup);
    if (backup == SettingsRead::Complete) {
        record = std::move(fromBackup);
        return true;
    }
    // With no complete file, a partly read main file is preferred to a partly read backup.
    // Example: the main file has another version and the backup is cut short; the record takes the
    // backup's fields, the message appears and the result is false.
    if (main == SettingsRead::CutShort) record = std::move(fromMain);
    else if (backup == SettingsRead::CutShort) record = std::move(fromBackup);
    if (main == SettingsRead::WrongVersion || backup == SettingsRead::WrongVersion)
        ShowMessage(LoadStringObject(11606).c_str(), L"%s", LoadStringObject(11607).c_str());
    return false;
}

// The order matters: the old file is judged and, if unreadable, copied aside before Commit
// replaces it. The old backup is deleted only after a successful write; LoadSettings could
// otherwise fall back to it later.
bool SaveSettings(const DataFolder& folder, const SettingsRecord& record) {
    std::wstring path = SettingsPath(folder), backup = BackupPath(folder);
    bool hadFile = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    SettingsRecord scratch;
    // Only the result of this read counts; the values in scratch are not used.
    bool previousIsGood = hadFile && ReadSettingsFile(path, scratch) == SettingsRead::Complete;
    // The user's file is never lost: one that did not read whole is copied aside first.
    if (hadFile && !previousIsGood && !KeepUnreadSettings(folder, path)) return false;
    if (!BuildSettingsFile(record).Commit(path.c_str(), previousIsGood ? backup.c_str() : nullptr))
        return false;
    // A backup older than the file just replaced is no generation of it.
    if (!hadFile) DeleteFileW(backup.c_str());
    return true;
}

// Overwrites only the fields listed, so window rectangles recovered from a cut-off file survive.
// The values differ in places from ApplyReadingDefaults: flashAfterimage is 100 (one second) here,
// but 50 for a readable file that lacks the item.
void ApplyStartupDefaults(SettingsRecord& r) {
    r.boardPictureStyle = 1;
    r.mailSubjectFromTitle = 1;
    r.movesPerMail = 5;
    r.printSize = 2;
    r.printNumberSize = 2;
    r.animationSpeed = 15;
    r.numberedMovesBeforeLast = 0;
    r.mailTitlePattern = LoadStringObject(12500);
    for (int32_t& slot : r.groupPerMode) slot = -1;
    r.mailSendStyle = 2;
    r.flashSpeed = 10;
    r.flashAfterimage = 100;
    r.bookSplitPercent = 33;
    r.bookSplitPercentAlt = 20;
    r.gameListSortAscending = 1;
    r.gameListSortColumn = 1;
    r.gameComboEnabled = 1;
    r.separateReviewWindow = 1;
    r.komiAsInteger = 1;
    r.markCommentedStones = 1;
    r.autoReceiveMail = 1;
    r.saveSgfCopy = 1;
    r.omitCommentsInMail = 1;
    r.autoSaveWithoutAsking = 1;
    // Style 0 would label the rows in kanji; 2 gives small letters.
    if (!JapaneseUi) r.rowLabelStyle = 2;
}

// Only an exact zero is replaced. For movesPerMail the replacement is 10, not the 5 that both sets
// of defaults use.
void CorrectStartupSettings(SettingsRecord& r) {
    if (r.movesPerMail == 0) r.movesPerMail = 10;
    if (r.animationSpeed == 0) r.animationSpeed = 15;
}
