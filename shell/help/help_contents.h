// The help text and its index: "HelpContents.dat" (possibly scrambled) or "HelpContents.txt"
// in the help folder, the page index kept as "HelpIndex.dat" in the data folder, and the reading
// of page bodies. The contents file stays open while the object lives. UI thread only.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One page of the index, as it is kept in "HelpIndex.dat" (24 bytes).
#pragma pack(push, 1)
struct HelpIndexRecord {
    uint16_t number = 0;     // position in the index
    uint8_t level = 0;       // 0 state page, 1-6 dialog or topic, 7-9 sub code
    uint8_t zero = 0;
    int32_t key = 0;
    int32_t heading = 0;     // character offset in the heading buffer; 0 = none
    int32_t bodyPosition = 0;  // characters from the start of the contents file
    int32_t bodyLength = 0;    // characters
    uint32_t treeItem = 0;     // unused in the file (the viewer keeps the tree items itself)
};
#pragma pack(pop)
static_assert(sizeof(HelpIndexRecord) == 24);

constexpr int HelpMaxRecords = 2000;
constexpr int HelpHeadingChars = 128000;
constexpr uint16_t HelpIndexMagic = 0x1023;
constexpr int HelpEdition = 1;
// The key stream that scrambles "HelpContents.dat"; the contents tool makes the same stream.
constexpr int HelpKeyStreamWords = 2039;

// The index file's fixed header; the file's size and last-write time follow the headings.
struct HelpIndexHeader {
    uint16_t magic;
    uint16_t release;
    uint32_t createdLow, createdHigh;
    uint32_t count;
    uint32_t headingChars;
};
static_assert(sizeof(HelpIndexHeader) == 20);

class HelpContents {
public:
    HelpContents();
    ~HelpContents();
    HelpContents(const HelpContents&) = delete;
    HelpContents& operator=(const HelpContents&) = delete;

    // Where the contents files are looked for (ending with a backslash) and the index file's
    // path; both have defaults (the help folder of the interface language, the data folder).
    std::wstring contentsFolder;
    std::wstring indexPath;

    // Opens and checks the contents file and provides the index (read, or built and written).
    // On a failure a message box tells why and the help has no pages.
    void LoadHelpContents();
    // Takes "HelpIndex.dat" when it is whole and belongs to the open contents file.
    bool ReadHelpIndex(int release);
    void WriteHelpIndex(int release);
    void BuildHelpIndex();
    // Reads the level and key of a page header (text: what follows the "["); the characters
    // used up to and including "]", or -1 when the page is not for this edition or malformed.
    static int ParseSectionKey(const wchar_t* text, int edition, HelpIndexRecord& record);
    // Reads length characters at position (characters from the file start) into buffer,
    // descrambled, ended by a 0 character; returns the characters read.
    int ReadHelpText(int position, std::vector<wchar_t>& buffer, int length);

    void InitHelpKeyStream();
    // XORs count bytes whose first byte lies at file offset offset with the key stream.
    void ApplyHelpKeyStream(uint8_t* bytes, size_t count, uint64_t offset);

    int Count() const { return static_cast<int>(records_.size()); }
    const HelpIndexRecord& Record(int i) const { return records_[static_cast<size_t>(i)]; }
    const wchar_t* Heading(int i) const;
    // The first record whose heading is exactly text, or -1.
    int FindHeading(const std::wstring& text) const;
    bool Scrambled() const { return scrambled_; }

private:
    bool OpenContents(std::wstring& triedPath);
    bool CheckHeader(int& release);
    bool ReadAt(uint64_t byteOffset, void* data, DWORD bytes, DWORD& got);
    bool IndexFitsContents(const HelpIndexHeader& header, uint64_t fileBytes) const;
    bool TakeIndex(const std::string& bytes, int release);
    void AddPage(const std::wstring& header, int64_t bodyStart);

    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool scrambled_ = false;
    bool datFile_ = false;
    FILETIME created_{}, written_{};
    uint64_t fileBytes_ = 0;
    std::vector<uint8_t> keyStream_;
    std::vector<HelpIndexRecord> records_;
    std::vector<wchar_t> headings_;  // position 0 holds the empty text
    bool full_ = false;
};
