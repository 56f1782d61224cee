// The process-wide settings record: every option and remembered window placement, kept in
// "Settings.dat". Fields are read directly by every part of the program; only the settings
// dialogs, the board's state hand-over and a few panels write into it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct WindowRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct SettingsRecord {
    WindowRect mainWindowRect;
    int16_t reservedItem31 = 0;
    int16_t hideCoordinates = 0;
    int16_t coordinateOrigin = 0;        // 0 top left, 1 bottom left, 2 bottom right
    int16_t columnLabelStyle = 0;        // 0/1 digits, 2 small letters, 3 capitals
    int16_t rowLabelStyle = 0;           // 0 kanji, 1 digits, 2 small letters, 3 capitals
    int16_t boardPictureStyle = 0;
    int32_t lastModeAndGroup = 0;        // high 16 bits function mode, low 16 bits group slot
    int32_t groupPerMode[8] = {};
    int16_t reservedItem3[2] = {};
    int16_t gameComboEnabled = 0;
    int16_t boardStateFlag = 0;
    int16_t separateReviewWindow = 0;
    int16_t komiAsInteger = 0;
    int16_t numberedMovesBeforeLast = 0;
    int16_t showElapsedTimeInList = 0;
    int16_t markCommentedStones = 0;
    int16_t bookSplitPercent = 0;
    int16_t bookSplitPercentAlt = 0;
    WindowRect reviewWindowRect;
    WindowRect helpWindowRect;
    WindowRect helpImageWindowRect;
    int16_t autoReceiveMail = 0;
    int16_t overdueWarningHours = 0;
    std::optional<std::wstring> mailTitlePattern;
    int16_t autoCreateMail = 0;
    int16_t mailSendStyle = 0;
    int16_t mailSubjectFromTitle = 0;    // not stored in the file
    int16_t movesPerMail = 0;
    int16_t omitCommentsInMail = 0;
    int16_t sendMoveAtOnce = 0;
    int16_t confirmReviewSend = 0;
    int16_t noUnsentWarning = 0;
    int16_t printSize = 0;
    int16_t printNumberSize = 0;
    int16_t animationSpeed = 0;          // tenths of a second
    int16_t hintInReference = 0;
    int16_t branchMarksOnBoard = 0;
    int16_t autoSaveWithoutAsking = 0;
    int16_t keepScratchGame = 0;
    int16_t saveSgfCopy = 0;
    int16_t sgfEncoding = 0;             // 0 system code page, 1 UTF-8, 2 UTF-16
    int16_t gameListSortAscending = 0;
    int16_t gameListSortColumn = 0;
    uint8_t reservedItem53[32] = {};
    std::optional<std::wstring> lastBookName;
    std::optional<std::wstring> bookFontName;
    int16_t bookFontSize = 0;
    int16_t bookAutoPlay = 0;
    int16_t bookContinuousPlay = 0;
    int16_t flashSpeed = 0;              // hundredths of a second
    int16_t flashAfterimage = 0;         // hundredths of a second
};

// The one settings record of the process: zero-filled until start-up reads "Settings.dat".
extern SettingsRecord Settings;
