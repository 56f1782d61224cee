// The printed page: drawn onto an enhanced metafile, whose text and blend records are read
// back, and onto a memory DC, which is also saved as print_pages\<name>.png beside the test
// program for a person to look at. The print-format dialog runs for real and is answered from
// a second thread.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/common/coordinate_labels.h"
#include "core/common/handle_guards.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/rules/go_rules.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/print/print_command.h"
#include "shell/print/print_format_dialog.h"
#include "shell/print/print_page.h"
#include "support/message_recorder.h"
#include "test_board.h"

namespace {

constexpr SIZE A4Portrait = {1240, 1754};  // A4 at 150 dots per inch

// What a page recorded: its texts in drawing order and its blended images (stones, stars).
struct RecordedPage {
    std::vector<std::wstring> texts;
    int blends = 0;
    // Matches a whole text and not a part of one, so "60" is not found inside a longer line.
    bool Has(const std::wstring& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
};

// Called for the metafile's records in drawing order. It returns 1 to go on, since 0 would end the
// enumeration early and lose the later texts.
int CALLBACK CollectRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param) {
    auto* page = reinterpret_cast<RecordedPage*>(param);
    if (record->iType == EMR_ALPHABLEND) ++page->blends;
    if (record->iType == EMR_EXTTEXTOUTW) {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        // offString counts bytes from the start of the record, so the record is addressed as bytes
        // first. The text has no terminating zero, which is why its length is taken from nChars.
        const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) + text->emrtext.offString);
        page->texts.emplace_back(chars, text->emrtext.nChars);
    }
    return 1;
}

RecordedPage PrintToMetafile(TestBoard& board, const PrintOptions& options, const PrintGameTexts& texts,
                             SIZE page = A4Portrait) {
    // Without a file name the metafile stays in memory.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    PrintPage(board, dc, page, options, texts);
    // Closing turns the DC into the metafile handle and makes the DC invalid, so PrintPage must be
    // finished by now. The handle is deleted after the enumeration.
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    RecordedPage recorded;
    // A null DC is enough here because CollectRecord only reads the records and plays none.
    EnumEnhMetaFile(nullptr, metafile, CollectRecord, &recorded, nullptr);
    DeleteEnhMetaFile(metafile);
    return recorded;
}

// The pixels of the page drawn onto a white memory DC (0x00RRGGBB, rows from the top).
std::vector<uint32_t> RenderPage(TestBoard& board, const PrintOptions& options, const PrintGameTexts& texts,
                                 SIZE page) {
    const int w = page.cx, h = page.cy;
    BITMAPINFO bmi = {};
    // The negative height makes the DIB top-down, so pixel (x, y) is at index y * w + x.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    GdiObject dib(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDC dc;
    // The empty result reaches the tests: SavePixels asserts the pixel count and the mark test
    // asserts that there are pixels.
    if (!dib || !bits || !dc) return {};
    // Declared after the DIB and the DC, so it is destroyed before them and the bitmap is no
    // longer selected when it is deleted.
    SelectedObject selected(dc.get(), dib.get());
    const RECT all = {0, 0, w, h};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PrintPage(board, dc.get(), page, options, texts);
    // GDI may hold drawing calls back in a batch; without the flush the last ones could be absent
    // from bits when they are read directly.
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> result(pixels, pixels + static_cast<size_t>(w) * h);
    // GDI gives the fourth byte no defined value, so it is cleared to let the tests compare
    // colours exactly.
    for (uint32_t& p : result) p &= 0xFFFFFF;
    return result;
}

// Saves pixels (w x h, 0x00RRGGBB) as print_pages\<name>.png beside the test program.
void SavePixels(const std::vector<uint32_t>& pixels, int w, int h, const char* name) {
    // Also stops here for the empty vector of a failed RenderPage, before the loops below index
    // into it. The assertion leaves this helper only; the calling test goes on.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h);
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder = folder.substr(0, folder.find_last_of(L'\\')) + L"\\print_pages";
    // The result is ignored because the folder usually exists already; if it could not be made,
    // opening the file below fails.
    CreateDirectoryW(folder.c_str(), nullptr);
    // The name is widened character by character, so it must be plain ASCII.
    const std::wstring file = folder + L"\\" + std::wstring(name, name + strlen(name)) + L".png";
    FILE* out = _wfopen(file.c_str(), L"wb");
    ASSERT_TRUE(out);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Created before setjmp on purpose: a libpng error jumps back past the code inside the block,
    // and a vector made in there would not be destroyed.
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // libpng reports an error by jumping back to this line with a nonzero value. The block is then
    // skipped and the cleanup below still frees the structs and closes the file.
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
                row[x * 3] = (p >> 16) & 0xFF;
                row[x * 3 + 1] = (p >> 8) & 0xFF;
                row[x * 3 + 2] = p & 0xFF;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    fclose(out);
}

// The page drawn onto a white memory DC, saved as print_pages\<name>.png.
void PrintToPicture(TestBoard& board, const PrintOptions& options, const PrintGameTexts& texts, const char* name,
                    SIZE page = A4Portrait) {
    SavePixels(RenderPage(board, options, texts, page), page.cx, page.cy, name);
}

// A window as the screen shows it, saved as print_pages\<name>.png.
void SaveWindowPicture(HWND window, const char* name) {
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    GdiObject dib(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDC dc;
    if (!dib || !bits || !dc) return;
    {
        SelectedObject selected(dc.get(), dib.get());
        HDC screen = GetDC(nullptr);
        // Copied from the screen and not from the window, so anything lying over the window is in
        // the picture too.
        BitBlt(dc.get(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> copy(pixels, pixels + static_cast<size_t>(w) * h);
    for (uint32_t& p : copy) p &= 0xFFFFFF;
    SavePixels(copy, w, h, name);
}

// The game behind the expected texts: the komi 6.5 is printed as ６.５目, the date as 2026/12/17, and
// the names are passed with White first.
PrintGameTexts SampleTexts() {
    GameEntry entry;
    entry.name = L"名人戦第一局";
    entry.startDate = {2026, 12, 17, 0};
    entry.komi = 6.5f;
    return MakePrintGameTexts(&entry, L"白川", L"黒田", L"");
}

// Kind 1 prints the position shown on the board and kind 2 the main line, as the main line test
// below shows. Members not set here keep the defaults of PrintOptions.
PrintOptions Options(int kind, int lastNumber) {
    PrintOptions o;
    o.printKind = kind;
    o.printNumbers = 1;
    o.lastNumber = lastNumber;
    return o;
}

// Builds the expected line from the string resource the program uses, so a reworded resource does
// not break the tests. x and y count from 0.
std::wstring LastMoveLine(int n, int x, int y) {
    return FormatText(64, LoadStringObject(17006).c_str(), n, GetColumnLabelPadded(x), GetRowLabelPadded(y));
}

// Everything of the board that a print could leave changed.
struct BoardSnapshot {
    std::vector<uint8_t> bytes;
    explicit BoardSnapshot(const TestBoard& b) {
        // Appends the raw bytes of one member. The sizeof arguments rely on the members being real
        // arrays; if one became a pointer, only the pointer would be compared.
        auto add = [&](const void* p, size_t n) {
            const auto* c = static_cast<const uint8_t*>(p);
            bytes.insert(bytes.end(), c, c + n);
        };
        add(b.pointGrid, sizeof(b.pointGrid));
        add(b.markLayer, sizeof(b.markLayer));
        add(b.firstMoveAt, sizeof(b.firstMoveAt));
        add(b.captureRecord, sizeof(b.captureRecord));
        add(b.koRecord, sizeof(b.koRecord));
        add(&b.currentSequence, sizeof(b.currentSequence));
        add(&b.pathDepth, sizeof(b.pathDepth));
        add(&b.shownMove, sizeof(b.shownMove));
        add(&b.lastMoveOfLine, sizeof(b.lastMoveOfLine));
        // A global and not a member of the board, so it has to be added separately.
        add(&CapturedStones, sizeof(CapturedStones));
    }
};

}  // namespace

TEST(PrintPage, SixtyMoveGamePrintsItsNameDataLinesAndLastMove) {
    TestBoard board;
    AddMoves(board.NewRecord(), 1, 60);
    // -1 shows the line to its last move.
    board.ShowMove(-1);
    const PrintGameTexts texts = SampleTexts();
    const RecordedPage page = PrintToMetafile(board, Options(1, 60), texts);
    ASSERT_FALSE(page.texts.empty());
    // The name must be the very first text drawn, not merely present.
    EXPECT_EQ(page.texts.front(), L"名人戦第一局");
    EXPECT_TRUE(page.Has(L"対局日： 2026/12/17"));
    EXPECT_TRUE(page.Has(L"白番： 白川"));
    EXPECT_TRUE(page.Has(L"黒番： 黒田"));
    EXPECT_TRUE(page.Has(L"ハンディ： ６.５目"));
    // Move 60 is expected at column 60 % 19 = 3 and row 60 / 19 = 3.
    EXPECT_TRUE(page.Has(LastMoveLine(60, 60 % 19, 60 / 19)));
    EXPECT_TRUE(page.Has(L"60"));  // the last stone's number
    // One blend for each of the 9 star points and for each stone left after captures. Move 60
    // stands on the star point at (3, 3), and the sum still counts both, so stars are drawn under
    // stones too.
    EXPECT_EQ(page.blends, 9 + 60 - (board.capturesByBlack + board.capturesByWhite));
    PrintToPicture(board, Options(1, 60), texts, "sixty_moves");
}

TEST(PrintPage, CaptureGivesTheCaptureLineAndTheCaptureCounts) {
    TestBoard board;
    CKifuSequence& s = board.NewRecord();
    // Black at (1, 0) and (0, 1) takes away both liberties of the white stone in the corner, so
    // move 3 captures move 2.
    Add(s, Move(1, 1, 0));
    Add(s, Move(2, 0, 0));
    Add(s, Move(3, 0, 1));  // takes the white corner stone
    board.ShowMove(-1);
    const RecordedPage page = PrintToMetafile(board, Options(1, 3), SampleTexts());
    // The captured move comes first and the capturing one last: move 2 at the corner, taken by
    // move 3.
    EXPECT_TRUE(page.Has(FormatText(64, L"%3d （%s，%s） %dでヌキ", 2, GetColumnLabelPadded(0), GetRowLabelPadded(0), 3)));
    EXPECT_TRUE(page.Has(L"アゲハマ： 白 0、 黒 1"));
    EXPECT_EQ(s.FindByNumber(3)->detail, 1);  // the record keeps the move's capture count
}

TEST(PrintPage, DistantMovesAreListedUnlessTheirStoneIsCapturedLater) {
    TestBoard board;
    CKifuSequence& s = board.NewRecord();
    Add(s, Move(1, 3, 3));
    Add(s, Move(2, 0, 0));    // far from move 1, captured by move 5
    Add(s, Move(3, 1, 0));
    Add(s, Move(4, 15, 15));  // far from move 3
    Add(s, Move(5, 0, 1));
    board.ShowMove(-1);
    PrintOptions o = Options(1, 5);
    o.listDistantMoves = 1;
    const RecordedPage page = PrintToMetafile(board, o, SampleTexts());
    EXPECT_TRUE(page.Has(FormatText(64, L"%3d （%s，%s）", 4, GetColumnLabelPadded(15), GetRowLabelPadded(15))));
    // Move 2 is distant as well but is captured, so it appears only in the capture line checked
    // next. The two lines begin alike; the whole-text match of Has keeps them apart.
    EXPECT_FALSE(page.Has(FormatText(64, L"%3d （%s，%s）", 2, GetColumnLabelPadded(0), GetRowLabelPadded(0))));
    EXPECT_TRUE(page.Has(FormatText(64, L"%3d （%s，%s） %dでヌキ", 2, GetColumnLabelPadded(0), GetRowLabelPadded(0), 5)));
}

TEST(PrintPage, StarPointsOfBothBoardSizes) {
    for (int lines : {13, 19}) {
        TestBoard board;
        board.NewRecord();
        board.SetLineCount(lines);
        const RecordedPage page = PrintToMetafile(board, Options(1, 0), SampleTexts());
        // With no stones on the board the blended images are the star points alone.
        EXPECT_EQ(page.blends, lines == 13 ? 5 : 9) << lines;
    }
}

TEST(PrintPage, MainLineIsPrintedWholeAndTheBoardIsTheSameAfterwards) {
    TestBoard board;
    CKifuSequence& s = board.NewRecord();
    AddMoves(s, 1, 30);
    // The branch leaves the main line after move 10, so moves 11 to 14 exist in both lines.
    CKifuSequence* branch = AddChild(s, 10);
    AddMoves(*branch, 11, 14);
    board.SetPathToSequence(branch);
    // Stops two moves short of the branch's end, so kind 1 has to end at the shown move 12 and not
    // at move 14 or at the last number 30.
    board.ShowMove(12);
    const BoardSnapshot before(board);
    // Both kinds print from the same board, so anything the first print left behind would also
    // spoil the second.
    for (int kind : {1, 2}) {
        const RecordedPage page = PrintToMetafile(board, Options(kind, 30), SampleTexts());
        const KifuEntry* last = kind == 2 ? s.FindByNumber(30) : branch->FindByNumber(12);
        EXPECT_TRUE(page.Has(LastMoveLine(kind == 2 ? 30 : 12, last->x, last->y))) << kind;
        // The number 30 belongs to a main line stone, so it may appear only when the main line is
        // printed.
        EXPECT_EQ(page.Has(L"30"), kind == 2) << kind;
        EXPECT_TRUE(BoardSnapshot(board).bytes == before.bytes) << kind;
    }
}

TEST(PrintPage, LetterMarksPrintTheirLetterAndNothingPastTheAlphabet) {
    TestBoard board;
    board.NewRecord();
    // The third value is the letter's index counted from 0: 2 gives C, 25 gives z, and 27 lies
    // past the alphabet.
    board.markLayer[GridIndex(2, 2)] = {0, MarkCapital, 2};
    board.markLayer[GridIndex(3, 3)] = {0, MarkSmall, 25};
    board.markLayer[GridIndex(4, 4)] = {0, MarkCapital, 27};
    const RecordedPage page = PrintToMetafile(board, Options(1, 0), SampleTexts());
    EXPECT_TRUE(page.Has(L"C"));
    EXPECT_TRUE(page.Has(L"z"));
    // Counts all texts that are one Latin letter, so a wrong character printed for index 27 would
    // show if it were a letter.
    const size_t letters = std::count_if(page.texts.begin(), page.texts.end(), [](const std::wstring& t) {
        return t.size() == 1 && ((t[0] >= L'A' && t[0] <= L'Z') || (t[0] >= L'a' && t[0] <= L'z'));
    });
    // The column labels are capital letters too; the label past the alphabet adds none.
    const RecordedPage unmarked = [] {
        // The same empty board without marks gives the number of letters that come from the labels
        // alone.
        TestBoard plain;
        plain.NewRecord();
        return PrintToMetafile(plain, Options(1, 0), SampleTexts());
    }();
    const size_t plainLetters = std::count_if(unmarked.texts.begin(), unmarked.texts.end(), [](const std::wstring& t) {
        return t.size() == 1 && ((t[0] >= L'A' && t[0] <= L'Z') || (t[0] >= L'a' && t[0] <= L'z'));
    });
    EXPECT_EQ(letters, plainLetters + 2);
    // These four marks are not checked by the test; they are there for the saved picture.
    board.markLayer[GridIndex(5, 5)] = {0, MarkCircle, 0};
    board.markLayer[GridIndex(6, 6)] = {0, MarkTriangle, 0};
    board.markLayer[GridIndex(7, 7)] = {0, MarkSquare, 0};
    board.markLayer[GridIndex(8, 8)] = {0, MarkCross, 0};
    PrintToPicture(board, Options(1, 0), SampleTexts(), "marks");
}

TEST(PrintPage, MarksBlankTheGridOnEmptyPointsAndAreWhiteOnBlackStones) {
    TestBoard board;
    CKifuSequence& s = board.NewRecord();
    Add(s, Move(1, 6, 6));
    board.ShowMove(-1);
    board.markLayer[GridIndex(6, 6)] = {1, MarkCircle, 0};
    board.markLayer[GridIndex(2, 2)] = {1, MarkCircle, 0};
    board.markLayer[GridIndex(4, 2)] = {1, MarkCross, 0};
    const std::vector<uint32_t> pixels = RenderPage(board, Options(1, 1), SampleTexts(), A4Portrait);
    ASSERT_FALSE(pixels.empty());
    // Has to use the same page, line count and size step as the rendered page, or the probes below
    // would hit other pixels. Options leaves the size step at its default, so a changed default
    // must be followed here.
    const PrintLayout layout = ComputePrintLayout(A4Portrait, 19, 2);
    auto at = [&](POINT p) { return pixels[static_cast<size_t>(p.y) * A4Portrait.cx + p.x]; };
    // The distance from the centre of a circle mark to its ring, at which the ring is probed
    // straight above the centre.
    const int d = static_cast<int>(layout.h * 0.75f);
    // Under the circle on the empty point the crossing of the grid lines is blanked; the cross
    // mark crosses its own point, so it stays black there.
    const POINT empty = PrintPointAt(layout, 2, 2);
    EXPECT_EQ(at(empty), 0xFFFFFFu);
    // The ring itself is black on an empty point, the opposite of its colour on the black stone
    // below.
    EXPECT_EQ(at({empty.x - 1, empty.y - 1 - d}), 0u);
    const POINT cross = PrintPointAt(layout, 4, 2);
    EXPECT_EQ(at({cross.x - 1, cross.y - 1}), 0u);
    const POINT stone = PrintPointAt(layout, 6, 6);
    EXPECT_EQ(at({stone.x - 1, stone.y - 1 - d}), 0xFFFFFFu);  // the ring is white on the black stone
    EXPECT_EQ(at({stone.x - 1 - d / 2, stone.y - 1}), 0u);     // inside it the stone stays black
}

TEST(PrintLayout, PortraitFollowsThePageAndLandscapeKeepsTheDiagramOnThePaper) {
    const PrintLayout portrait = ComputePrintLayout(A4Portrait, 19, 1);
    EXPECT_EQ(portrait.M, 74);
    // In portrait the width sets the diagram: 1240 - 74 = 1166.
    EXPECT_EQ(portrait.D, 1240 - 74);
    EXPECT_EQ(portrait.T, 35);
    const PrintLayout half = ComputePrintLayout(A4Portrait, 19, 3);
    EXPECT_EQ(half.M, 37);
    // At the smallest step the margin is halved to 37 and the diagram takes half of the remaining
    // width, 1203 / 2 = 601 in whole numbers.
    EXPECT_EQ(half.D, (1240 - 37) / 2);
    const PrintLayout landscape = ComputePrintLayout({1754, 1240}, 19, 1);
    EXPECT_EQ(landscape.W, 1754);
    // In landscape the height is the scarce side. A diagram sized by the width of 1754 would run
    // off the paper, so margin, title space and diagram together must end above the bottom limit.
    EXPECT_LT(landscape.M + landscape.T + landscape.D, landscape.B);
    EXPECT_LT(landscape.diagramBottom, landscape.B - 40);
    EXPECT_GE(landscape.diagramBottom, landscape.M + landscape.T + landscape.D);  // the text stays off the frame
    // Sizes outside the three steps are taken as the nearest step.
    EXPECT_EQ(ComputePrintLayout(A4Portrait, 19, 0).D, portrait.D);
    EXPECT_EQ(ComputePrintLayout(A4Portrait, 19, 9).D, half.D);
}

// Checks no contents, only that the page can be drawn and saved; the result is for a person to
// look at.
TEST(PrintPage, LandscapePagePicture) {
    TestBoard board;
    AddMoves(board.NewRecord(), 1, 60);
    board.ShowMove(-1);
    PrintToPicture(board, Options(1, 60), SampleTexts(), "landscape", {1754, 1240});
}

TEST(PrintDocument, RefusedDocumentIsReportedNotPrinted) {
    TestBoard board;
    board.NewRecord();
    MemoryDC dc;  // a display DC starts no document
    EXPECT_FALSE(PrintDocumentOnDC(board, dc.get(), Options(1, 0), SampleTexts()));
    // Exactly one message: the user is told of the failure once and not again for later steps.
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, LoadStringObject(17017));
}

TEST(PrintFormat, FirstNumberTypedIsReadAsANumberOfAtLeastOne) {
    // Leading digits count and the rest is dropped, so "21手" gives 21. Text without digits and 0
    // are raised to 1, and a number too long for an int ends at 32767 instead of overflowing.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"abc", 1}, {L"", 1}, {L"0", 1}, {L"41", 41}, {L"21手", 21}, {L"99999999999999999", 32767}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseFirstPrintNumber(text), expected) << text;
}

namespace {

// Shared by the test and the helper thread without a lock: typed is set before the thread starts,
// and firstNumbers is read only after the join.
struct DialogAnswer {
    std::vector<std::wstring> firstNumbers;
    std::wstring typed;
};

// Stores the first visible system dialog in the HWND behind param and ends the enumeration with
// FALSE; otherwise that HWND stays as it was.
BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    wchar_t name[32] = L"";
    GetClassNameW(window, name, 32);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

// Reads the first-number choices, types answer->typed and presses OK.
void AnswerPrintFormat(DWORD thread, DialogAnswer* answer) {
    HWND dialog = nullptr;
    // Waits about ten seconds at most. If no dialog appears, the answer stays empty and the helper
    // ends without pressing anything.
    for (int i = 0; i < 200 && !dialog; ++i) {
        Sleep(50);
        EnumThreadWindows(thread, FindDialog, reinterpret_cast<LPARAM>(&dialog));
    }
    if (!dialog) return;
    // Gives the dialog time to paint, since its picture is taken from the screen.
    Sleep(300);
    SaveWindowPicture(dialog, "print_format_dialog");
    HWND combo = GetDlgItem(dialog, IDC_PRINT_FIRST_NUMBER);
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[16] = L"";
        // CB_GETLBTEXT is not told the size of the buffer, so the choices must stay shorter than
        // 16 characters.
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        answer->firstNumbers.push_back(text);
    }
    // Sets the text of the edit field without selecting an entry, so a number that is not in the
    // list can be entered too. Being sent, it is in place before OK is posted.
    SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer->typed.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST(PrintFormat, DialogOffersFirstNumbersByTheRecordsLengthAndReadsTheTypedOne) {
    struct Case {
        int last;
        const wchar_t* typed;
        std::vector<std::wstring> offered;
        int first;
    };
    // First numbers go up in steps of 20 from 1 and stay below the last move: with 21 moves, 21
    // itself is not offered, and with 60 the list ends at 41.
    const Case cases[] = {{21, L"abc", {L"1"}, 1}, {60, L"41", {L"1", L"21", L"41"}, 41}};
    for (const Case& c : cases) {
        PrintSettings = PrintOptions{};
        PrintSettings.printNumbers = 1;
        // Both lengths get the same value, so the offered list does not depend on which of the two
        // lines the dialog takes.
        PrintSettings.mainLast = PrintSettings.shownLast = c.last;
        PrintSettings.printScale = 3;
        DialogAnswer answer{{}, c.typed};
        std::thread user(AnswerPrintFormat, GetCurrentThreadId(), &answer);
        // Holds this thread until the helper has pressed OK, which must come back as 1.
        const INT_PTR result = RunPrintFormatDialog(nullptr);
        user.join();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(answer.firstNumbers, c.offered) << c.last;
        EXPECT_EQ(PrintSettings.firstNumber, c.first) << c.last;
        // The size step chosen for this print is also kept in the stored settings.
        EXPECT_EQ(Settings.printSize, 3);
    }
    // PrintSettings is a global, so the defaults are put back for the tests that run after this
    // one.
    PrintSettings = PrintOptions{};
}
