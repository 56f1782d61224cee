/*
 * Opens the help contents file, finds or builds an index of its pages and reads page text by
 * character position. LoadHelpContents runs the path: OpenContents, CheckHeader, then
 * ReadHelpIndex, with BuildHelpIndex and WriteHelpIndex following when the stored index is
 * refused. Positions count UTF-16 characters from the file start, the byte-order mark being
 * character 0, so a byte offset is twice the position. CheckHeader decides whether the text is
 * scrambled, so it must run before the index is built or page text is read.
 */
#include "shell/help/help_contents.h"

#include <algorithm>
#include <cstring>

#include "core/common/app_globals.h"
#include "core/common/file_io.h"
#include "core/common/language_library.h"
#include "core/common/message_box.h"
#include "core/common/text_scan.h"
#include "core/storage/data_folder.h"

namespace {

constexpr const wchar_t* HelpCaption = L"ヘルプ";
constexpr DWORD ChunkBytes = 32768;  // the read window: 16,384 characters
constexpr size_t LineKeepChars = 1024;
constexpr size_t IndexTrailerBytes = 16;  // contents size and last-write time, after the headings

// The key stream's generators. The contents tool (tools/help/make_help_contents.py) uses the
// same values; changing one here makes every shipped contents file unreadable.
constexpr uint32_t KeySeeds[8] = {0x2F6B1C35u, 0x9A3D7E11u, 0x51C4A08Fu, 0xE2907B63u,
                                  0x3B8F5D27u, 0xC61E2A99u, 0x7D05F3B1u, 0x14A9C6EDu};
constexpr uint32_t KeyMultiplier = 1103515245u, KeyAddend = 12345u;
constexpr int KeyOutputShift = 15;

bool IsLineBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Whether a page of the edition letter serves edition.
bool ServesEdition(wchar_t letter, int edition) {
    switch (letter) {
    case L'A': return edition == 1 || edition == 2;
    case L'B': return edition == 3;
    case L'C': return true;
    case L'M': return edition == 2;
    case L'P': return edition == 0;
    default: return false;
    }
}

// The help of a language library lies in a folder named after the library beside the program.
std::wstring DefaultContentsFolder() {
    std::wstring folder = GetProgramFolder();
    if (!LanguageLibrary) return folder;
    wchar_t path[MAX_PATH] = L"";
    if (!GetModuleFileNameW(LanguageLibrary, path, MAX_PATH)) return folder;
    std::wstring name = path;
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole name is kept. A
    // library file "English.dll" leads to the folder "English\" beside the program.
    name = name.substr(name.find_last_of(L"\\/") + 1);
    return folder + name.substr(0, name.find_last_of(L'.')) + L"\\";
}

std::wstring DefaultIndexPath() {
    DataFolder data;
    // An empty path turns the stored index off: ReadHelpIndex refuses and WriteHelpIndex does
    // nothing, so the index is built on load.
    return InitDataFolder(data) ? data.path + L"HelpIndex.dat" : std::wstring();
}

template <typename T>
T ReadValue(const std::string& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The line scanner of the index build: lines of the contents file with their start positions.
struct LineScan {
    bool inLine = false;
    int64_t lineStart = 0;
    std::wstring line;  // the line's first LineKeepChars characters
    bool bodyPending = false;
    int64_t bodyStart = 0;
    int open = -1;  // the record whose body runs now
};

}  // namespace

HelpContents::HelpContents() : contentsFolder(DefaultContentsFolder()), indexPath(DefaultIndexPath()) {}

HelpContents::~HelpContents() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

const wchar_t* HelpContents::Heading(int i) const {
    if (i < 0 || i >= Count()) return L"";
    // Offset 0 stands for no heading and yields the empty text. Headings lie in one buffer,
    // NUL-ended, so the pointer is good until headings_ changes.
    const int32_t at = records_[static_cast<size_t>(i)].heading;
    return at > 0 && at < static_cast<int32_t>(headings_.size()) ? &headings_[static_cast<size_t>(at)] : L"";
}

int HelpContents::FindHeading(const std::wstring& text) const {
    for (int i = 0; i < Count(); ++i)
        if (text == Heading(i)) return i;
    return -1;
}

bool HelpContents::OpenContents(std::wstring& triedPath) {
    for (const wchar_t* name : {L"HelpContents.dat", L"HelpContents.txt"}) {
        triedPath = contentsFolder + name;
        // Sharing for reading only keeps other programs from writing to the file while the index
        // positions refer to it.
        file_ = CreateFileW(triedPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == INVALID_HANDLE_VALUE) continue;
        datFile_ = wcscmp(name, L"HelpContents.dat") == 0;
        LARGE_INTEGER size{};
        GetFileSizeEx(file_, &size);
        fileBytes_ = static_cast<uint64_t>(size.QuadPart);
        GetFileTime(file_, &created_, nullptr, &written_);
        return true;
    }
    return false;
}

bool HelpContents::ReadAt(uint64_t byteOffset, void* data, DWORD bytes, DWORD& got) {
    got = 0;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(byteOffset);
    return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) && ReadFile(file_, data, bytes, &got, nullptr);
}

// The byte-order mark, "Ban Help" (descrambling a ".dat" that lacks it) and the release line.
bool HelpContents::CheckHeader(int& release) {
    std::vector<wchar_t> text(ChunkBytes / 2 + 1, 0);
    DWORD got = 0;
    ReadAt(0, text.data(), ChunkBytes, got);
    const size_t chars = got / 2;
    if (chars < 1 || text[0] != 0xFEFF) {
        ShowMessage(HelpCaption, L"UNICODEファイルでないため処理できません。");
        return false;
    }
    auto startsWith = [&](size_t at, const wchar_t* word) {
        const size_t n = wcslen(word);
        return at + n <= chars && std::wmemcmp(&text[at], word, n) == 0;
    };
    // A ".dat" that already reads "Ban Help" is taken as plain. Otherwise the text is XORed from
    // byte 2 on, since the byte-order mark stays unscrambled.
    if (!startsWith(1, L"Ban Help") && datFile_) {
        InitHelpKeyStream();
        ApplyHelpKeyStream(reinterpret_cast<uint8_t*>(&text[1]), (chars - 1) * 2, 2);
        scrambled_ = true;
    }
    size_t at = 1;
    // Tested again because the text may just have been descrambled; if it still fails, at stays 1
    // and the next check refuses the file.
    if (startsWith(1, L"Ban Help")) {
        while (at < chars && !IsLineBreak(text[at])) ++at;
        while (at < chars && IsLineBreak(text[at])) ++at;
    }
    if (at == 1 || !startsWith(at, L"Release")) {
        ShowMessage(HelpCaption, L"ヘルプファイルが見付かりません。");
        return false;
    }
    at += 7;
    while (at < chars && IsBlankInLine(text[at])) ++at;
    // Held at 65535 to fit the 16-bit field of the index header: "70000" goes to 7000, then 65535.
    // No digits give 0.
    release = 0;
    while (at < chars && text[at] >= L'0' && text[at] <= L'9' && release < 0xFFFF)
        release = std::min(release * 10 + (text[at++] - L'0'), 0xFFFF);
    return true;
}

void HelpContents::LoadHelpContents() {
    if (file_ != INVALID_HANDLE_VALUE) return;
    std::wstring path;
    if (!OpenContents(path)) {
        ShowMessage(HelpCaption, L"ヘルプデータファイルが見つかりません。\r\n%s", path.c_str());
        return;
    }
    int release = 0;
    if (!CheckHeader(release)) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        return;
    }
    if (ReadHelpIndex(release)) return;
    BuildHelpIndex();
    WriteHelpIndex(release);
}

// Eight generators take turns, word k coming from state k % 8, which advances one step each time.
// The stream is 2,039 words, or 4,078 bytes, with the low byte first, and is made once.
void HelpContents::InitHelpKeyStream() {
    if (!keyStream_.empty()) return;
    uint32_t states[8];
    std::copy(std::begin(KeySeeds), std::end(KeySeeds), states);
    keyStream_.resize(HelpKeyStreamWords * 2);
    for (int k = 0; k < HelpKeyStreamWords; ++k) {
        uint32_t& s = states[k % 8];
        s = s * KeyMultiplier + KeyAddend;
        const uint16_t word = static_cast<uint16_t>(s >> KeyOutputShift);
        keyStream_[static_cast<size_t>(k) * 2] = static_cast<uint8_t>(word & 0xFF);
        keyStream_[static_cast<size_t>(k) * 2 + 1] = static_cast<uint8_t>(word >> 8);
    }
}

// The key byte depends on the file offset alone, so a piece read from anywhere can be descrambled
// by itself: offset 4080 uses key byte 2. A wrong offset gives garbage, and a second pass undoes
// the first.
void HelpContents::ApplyHelpKeyStream(uint8_t* bytes, size_t count, uint64_t offset) {
    InitHelpKeyStream();
    const uint64_t length = keyStream_.size();
    for (size_t i = 0; i < count; ++i) bytes[i] ^= keyStream_[static_cast<size_t>((offset + i) % length)];
}

// Expects the edition letter, one character of any kind, a level digit, another character, then
// the key's digits and "]". For edition 1, "A-3-120]Foo" gives level 3, key 120 and returns 8.
// record.level is set before the key is checked, so record is not to be used after -1.
int HelpContents::ParseSectionKey(const wchar_t* text, int edition, HelpIndexRecord& record) {
    if (!text || !ServesEdition(text[0], edition)) return -1;
    if (!text[1] || text[2] < L'0' || text[2] > L'9' || !text[3] || !text[4]) return -1;
    record.level = static_cast<uint8_t>(text[2] - L'0');
    const wchar_t* key = text + 4;
    const wchar_t* close = wcschr(key, L']');
    if (*key < L'0' || *key > L'9') {
        if (close) ShowMessage(HelpCaption, L"シンボルが見付からない。%s\n", std::wstring(key, close).c_str());
        return -1;
    }
    int64_t value = 0;
    // Capping at 2^40 keeps a long run of digits from overflowing while staying above INT32_MAX,
    // so such a key is refused below.
    for (const wchar_t* p = key; *p >= L'0' && *p <= L'9'; ++p) value = std::min<int64_t>(value * 10 + (*p - L'0'), INT64_C(1) << 40);
    if (!close || value > INT32_MAX) return -1;
    record.key = static_cast<int32_t>(value);
    return static_cast<int>(close - text) + 1;
}

// A header line (from its "[") read into a record with its heading; nothing for a page of
// another edition or a malformed header.
void HelpContents::AddPage(const std::wstring& header, int64_t bodyStart) {
    HelpIndexRecord record;
    const int used = ParseSectionKey(header.c_str() + 1, HelpEdition, record);
    if (used < 0) return;
    // used does not count the leading "[", hence the extra 1: in "[A-3-120] Foo", used is 8 and at
    // becomes 9, just after the "]".
    size_t at = static_cast<size_t>(used) + 1;
    while (at < header.size() && IsBlankInLine(header[at])) ++at;
    const size_t length = header.size() - at;
    const size_t space = HelpHeadingChars - headings_.size();
    // Strictly less, to leave room for the terminator. A heading that is empty or does not fit
    // leaves the page in the index with heading 0.
    if (length > 0 && length < space) {
        record.heading = static_cast<int32_t>(headings_.size());
        headings_.insert(headings_.end(), header.begin() + static_cast<ptrdiff_t>(at), header.end());
        headings_.push_back(0);
    }
    record.number = static_cast<uint16_t>(records_.size());
    record.bodyPosition = static_cast<int32_t>(bodyStart);
    records_.push_back(record);
    if (Count() >= HelpMaxRecords) {
        ShowMessage(HelpCaption, L"makeHelpIndexTableFromHelpData: テーブルが満杯になった。%d\n", Count());
        // Ends the scan in BuildHelpIndex; the page just added stays, and a table of exactly
        // HelpMaxRecords still passes IndexFitsContents.
        full_ = true;
    } else if (HelpHeadingChars - headings_.size() < 128) {
        ShowMessage(HelpCaption, L"makeHelpIndexTableFromHelpData: 見出しバッファが不足。\n");
        full_ = true;
    }
}

// Streams the file through a window of 16,384 characters line by line: a line beginning with
// "[" starts a page whose body runs up to the next line beginning with "[" or "//".
void HelpContents::BuildHelpIndex() {
    records_.clear();
    headings_.assign(1, 0);
    full_ = false;
    if (file_ == INVALID_HANDLE_VALUE) return;
    LineScan scan;
    // A body ends at the start of the line that closes it, so the line breaks before that line
    // count as body. With a body "abc" at 110 and CR LF after it, a "//" at 115 gives length 5.
    auto closeBody = [&](int64_t end) {
        if (scan.open < 0) return;
        HelpIndexRecord& r = records_[static_cast<size_t>(scan.open)];
        r.bodyLength = static_cast<int32_t>(std::max<int64_t>(0, end - r.bodyPosition));
        scan.open = -1;
    };
    auto finishLine = [&]() {
        scan.inLine = false;
        const bool header = scan.line[0] == L'[';
        if (!header && scan.line.compare(0, 2, L"//") != 0) return;
        // Comes before the header is parsed: a page of another edition also ends the body before
        // it, and its own text then belongs to no record.
        closeBody(scan.lineStart);
        if (!header) return;
        const int before = Count();
        AddPage(scan.line, 0);
        if (Count() > before) {
            scan.open = before;
            scan.bodyPending = true;
        }
    };
    std::vector<uint8_t> chunk(ChunkBytes);
    // Both skip the byte-order mark, and pos must stay at half the byte offset of the character in
    // hand.
    uint64_t offset = 2;
    int64_t pos = 1;
    while (!full_) {
        DWORD got = 0;
        if (!ReadAt(offset, chunk.data(), ChunkBytes, got) || got < 2) break;
        got &= ~1u;
        if (scrambled_) ApplyHelpKeyStream(chunk.data(), got, offset);
        const wchar_t* text = reinterpret_cast<const wchar_t*>(chunk.data());
        for (DWORD i = 0; i < got / 2 && !full_; ++i, ++pos) {
            const wchar_t c = text[i];
            if (IsLineBreak(c)) {
                if (scan.inLine) finishLine();
                continue;
            }
            if (scan.bodyPending) {
                records_[static_cast<size_t>(scan.open)].bodyPosition = static_cast<int32_t>(pos);
                scan.bodyPending = false;
            }
            if (!scan.inLine) {
                scan.inLine = true;
                scan.lineStart = pos;
                scan.line.clear();
            }
            if (scan.line.size() < LineKeepChars) scan.line.push_back(c);
        }
        offset += got;
        if (got < ChunkBytes) break;
    }
    if (scan.inLine && !full_) finishLine();
    // A header with no text after it gets the end position; left at 0, its length would come out
    // as the whole file and TakeIndex would refuse the index.
    if (scan.bodyPending) records_[static_cast<size_t>(scan.open)].bodyPosition = static_cast<int32_t>(pos);
    closeBody(pos);
}

bool HelpContents::IndexFitsContents(const HelpIndexHeader& header, uint64_t fileBytes) const {
    if (header.magic != HelpIndexMagic || header.createdLow != created_.dwLowDateTime ||
        header.createdHigh != created_.dwHighDateTime)
        return false;
    // These limits come before the size sum so that it cannot overflow. For 10 records and 101
    // heading characters the file must hold 20 + 240 + 202 + 16 = 478 bytes exactly.
    if (header.count > HelpMaxRecords || header.headingChars < 1 || header.headingChars > HelpHeadingChars) return false;
    return fileBytes == sizeof(HelpIndexHeader) + header.count * sizeof(HelpIndexRecord) +
                            header.headingChars * 2ull + IndexTrailerBytes;
}

// Every count, offset and length of the file is checked against the open contents file before
// the index replaces the one in memory.
bool HelpContents::TakeIndex(const std::string& bytes, int release) {
    if (bytes.size() < sizeof(HelpIndexHeader)) return false;
    const auto header = ReadValue<HelpIndexHeader>(bytes, 0);
    if (header.release != release || !IndexFitsContents(header, bytes.size())) return false;
    const size_t headingsAt = sizeof header + header.count * sizeof(HelpIndexRecord);
    const size_t trailerAt = headingsAt + header.headingChars * 2ull;
    // Size and last-write time catch contents edited in place, which keep their creation time.
    if (ReadValue<uint64_t>(bytes, trailerAt) != fileBytes_ ||
        ReadValue<uint32_t>(bytes, trailerAt + 8) != written_.dwLowDateTime ||
        ReadValue<uint32_t>(bytes, trailerAt + 12) != written_.dwHighDateTime)
        return false;
    std::vector<wchar_t> headings(header.headingChars);
    std::memcpy(headings.data(), bytes.data() + headingsAt, header.headingChars * 2);
    // The closing 0 ensures that a heading read from a valid offset ends inside the buffer.
    if (headings.front() != 0 || headings.back() != 0) return false;
    const int64_t fileChars = static_cast<int64_t>(fileBytes_ / 2);
    std::vector<HelpIndexRecord> records(header.count);
    for (uint32_t i = 0; i < header.count; ++i) {
        HelpIndexRecord& r = records[i];
        r = ReadValue<HelpIndexRecord>(bytes, sizeof header + i * sizeof(HelpIndexRecord));
        // A heading must begin right after a 0, so an offset into the middle of one is refused.
        const bool headingOk = r.heading == 0 || (r.heading > 0 && static_cast<uint32_t>(r.heading) < header.headingChars &&
                                                  headings[static_cast<size_t>(r.heading) - 1] == 0);
        // Position 0 is the byte-order mark, hence at least 1. The sum is taken in 64 bits because
        // two large int32_t values could overflow.
        if (r.number != i || r.level > 9 || r.zero != 0 || !headingOk || r.bodyPosition < 1 || r.bodyLength < 0 ||
            int64_t{r.bodyPosition} + r.bodyLength > fileChars)
            return false;
        r.treeItem = 0;
    }
    records_ = std::move(records);
    headings_ = std::move(headings);
    return true;
}

bool HelpContents::ReadHelpIndex(int release) {
    if (file_ == INVALID_HANDLE_VALUE || indexPath.empty()) return false;
    std::string bytes;
    // The largest file the limits allow: 20 + 48,000 + 256,000 + 16 = 304,036 bytes.
    constexpr size_t Largest = sizeof(HelpIndexHeader) + HelpMaxRecords * sizeof(HelpIndexRecord) +
                               HelpHeadingChars * 2 + IndexTrailerBytes;
    if (!ReadWholeFile(indexPath.c_str(), bytes, Largest)) return false;
    return TakeIndex(bytes, release);
}

void HelpContents::WriteHelpIndex(int release) {
    if (indexPath.empty()) return;
    const HelpIndexHeader header{HelpIndexMagic, static_cast<uint16_t>(release), created_.dwLowDateTime,
                                 created_.dwHighDateTime, static_cast<uint32_t>(records_.size()),
                                 static_cast<uint32_t>(headings_.size())};
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (HelpIndexRecord r : records_) {
        r.treeItem = 0;
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    bytes.append(reinterpret_cast<const char*>(headings_.data()), headings_.size() * 2);
    const uint32_t trailer[4] = {static_cast<uint32_t>(fileBytes_), static_cast<uint32_t>(fileBytes_ >> 32),
                                 written_.dwLowDateTime, written_.dwHighDateTime};
    bytes.append(reinterpret_cast<const char*>(trailer), sizeof trailer);
    WriteFileReplacing(indexPath.c_str(), bytes.data(), bytes.size());
}

int HelpContents::ReadHelpText(int position, std::vector<wchar_t>& buffer, int length) {
    if (position < 0) position = 0;
    const int64_t fileChars = static_cast<int64_t>(fileBytes_ / 2);
    // At most what is left of the file: with 100 characters, position 90 and length 50 give 10,
    // and position 120 gives 0. The inner max keeps the clamp's upper bound from falling below its
    // lower one.
    const int64_t wanted = std::clamp<int64_t>(length, 0, std::max<int64_t>(0, fileChars - position));
    // Sized with a terminator before the early return, so buffer holds a valid empty text even
    // when nothing is read.
    buffer.assign(static_cast<size_t>(wanted) + 1, 0);
    if (file_ == INVALID_HANDLE_VALUE || wanted == 0) return 0;
    DWORD got = 0;
    const uint64_t offset = static_cast<uint64_t>(position) * 2;
    if (!ReadAt(offset, buffer.data(), static_cast<DWORD>(wanted * 2), got)) got = 0;
    got &= ~1u;
    if (scrambled_) ApplyHelpKeyStream(reinterpret_cast<uint8_t*>(buffer.data()), got, offset);
    buffer[got / 2] = 0;
    return static_cast<int>(got / 2);
}
