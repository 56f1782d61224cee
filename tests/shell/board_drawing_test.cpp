// Drawing the board into its back buffer: geometry, stones, numbers, marks and hit testing.
// Every drawn position is also saved as a PNG beside the test program (board_pictures\) for a
// person to look at.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <functional>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/handle_guards.h"
#include "core/rules/go_rules.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/picture_loading.h"
#include "support/sample_game.h"
#include "test_board.h"

namespace {

// Writes the back buffer to board_pictures\<name>.png beside the test program.
void SavePicture(const TestBoard& board, const char* name) {
    const int w = board.backWidth, h = board.backHeight;
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    GdiObject dib(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDC dc;
    if (!dib || !bits || !dc) return;
    {
        SelectedObject selected(dc.get(), dib.get());
        BitBlt(dc.get(), 0, 0, w, h, board.backDC, 0, 0, SRCCOPY);
    }
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder = folder.substr(0, folder.find_last_of(L'\\')) + L"\\board_pictures";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\" + std::wstring(name, name + strlen(name)) + L".png";
    FILE* out = _wfopen(file.c_str(), L"wb");
    if (!out) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const auto* pixels = static_cast<const uint32_t*>(bits);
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

int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }
bool IsRed(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80; }


// The back buffer's pixels (a DIB section), read straight from its bits.
std::vector<uint32_t> BackPixels(const CIgoBoardBase& board) {
    GdiFlush();
    DIBSECTION dib = {};
    if (!board.backBitmap || !GetObjectW(board.backBitmap, sizeof(dib), &dib) || !dib.dsBm.bmBits) return {};
    const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(board.backWidth) * board.backHeight);
}

// What the steps drew is what drawing the whole position anew draws: each point's square, the
// squares of removed stones included, pixel for pixel.
::testing::AssertionResult SameAsWholeRedraw(TestBoard& board, const char* step) {
    const std::vector<uint32_t> drawn = BackPixels(board);
    board.ForgetDrawnCells();
    board.RedrawBackBuffer();
    const std::vector<uint32_t> whole = BackPixels(board);
    if (drawn.empty() || drawn.size() != whole.size()) return ::testing::AssertionFailure() << step << ": no buffer";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
        if ((drawn[i] & 0xFFFFFF) != (whole[i] & 0xFFFFFF) && differing++ == 0) first = i;
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << step << ": " << differing << " pixels differ, the first at ("
                                         << first % board.backWidth << ", " << first / board.backWidth << ")";
}

class BoardDrawing : public testing::Test {
protected:
    void SetUp() override {
        Settings = SettingsRecord{};
        HideLastMoveMark = 0;
        RecordDiagramView = 0;
        board.drawing = true;
        board.boardDisplayHeight = 920;
        ASSERT_TRUE(board.LoadBoardImages(false, 0));
    }
    void TearDown() override { HideLastMoveMark = 0; }
    COLORREF At(int x, int y) const { return GetPixel(board.backDC, x, y); }
    COLORREF AtPoint(int column, int row, int dx = 0, int dy = 0) const {
        const POINT c = board.PointCenter(column, row);
        return At(c.x + dx, c.y + dy);
    }
    // Pixels of the point's square that differ from the board picture.
    int ChangedPixels(int column, int row, int radius) const {
        // A picture of its own: the board's may be selected into the board's image DC.
        GdiObject bitmap(LoadOpaquePngResource(IDB_BOARD19));
        MemoryDC picture;
        SelectedObject selected(picture.get(), bitmap.get());
        const POINT c = board.PointCenter(column, row);
        int changed = 0;
        for (int y = c.y - radius; y <= c.y + radius; ++y)
            for (int x = c.x - radius; x <= c.x + radius; ++x) changed += GetPixel(picture.get(), x, y) != At(x, y);
        return changed;
    }
    int RedPixels(int column, int row) const {
        const POINT c = board.PointCenter(column, row);
        int red = 0;
        for (int y = c.y - board.stoneHalf; y < c.y + board.stoneHalf; ++y)
            for (int x = c.x - board.stoneHalf; x < c.x + board.stoneHalf; ++x) red += IsRed(At(x, y));
        return red;
    }
    TestBoard board;
};

TEST_F(BoardDrawing, GeometryOfBothPictureStyles) {
    struct Case {
        int style;
        float spacingX, spacingY;
        int stoneSize, stoneHalf, tolerance;
    };
    for (const Case c : {Case{0, 45.0f, 48.22f, 45, 22, 20}, Case{1, 77.78f, 84.33f, 77, 38, 36}}) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(board.LoadBoardImages(false, c.style));
        EXPECT_NEAR(board.spacingX, c.spacingX, 0.01);
        EXPECT_NEAR(board.spacingY, c.spacingY, 0.01);
        EXPECT_EQ(board.stoneSize, c.stoneSize);
        EXPECT_EQ(board.stoneHalf, c.stoneHalf);
        // Hits within the tolerance of an intersection, none beyond it or midway between two.
        const POINT p = board.PointCenter(7, 11);
        EXPECT_EQ(board.HitTestPoint(p.x + c.tolerance, p.y).x, 7);
        EXPECT_EQ(board.HitTestPoint(p.x, p.y - c.tolerance).y, 11);
        EXPECT_EQ(board.HitTestPoint(p.x + c.tolerance + 1, p.y).x, -1);
        const POINT q = board.PointCenter(8, 11);
        EXPECT_EQ(board.HitTestPoint((p.x + q.x) / 2, p.y).x, -1);
        EXPECT_EQ(board.HitTestPoint(board.backWidth - 1, board.backHeight - 1).x, -1);
        EXPECT_EQ(board.HitTestPoint(-5, -5).x, -1);
    }
}

TEST_F(BoardDrawing, StonesNumbersAndTheEmptyBoard) {
    CKifuSequence& s = board.NewRecord();
    Add(s, Move(1, 3, 3));
    Add(s, Move(2, 15, 15));
    Add(s, Move(3, 15, 3));
    HideLastMoveMark = 1;  // only the number on the newest stone
    board.ShowMove(-1);
    SavePicture(board, "stones_newest_number");
    EXPECT_LT(Brightness(AtPoint(3, 3)), 300);    // black stone
    EXPECT_GT(Brightness(AtPoint(15, 15)), 600);  // white stone
    EXPECT_EQ(ChangedPixels(9, 12, board.stoneHalf), 0);  // an empty point shows the board
    // Without "番号を表示" only the newest stone carries its number.
    EXPECT_GT(ChangedPixels(15, 3, 8) > 0 ? 1 : 0, 0);
    EXPECT_EQ(board.lastNumberedMove, 3);
    int whiteOnNewest = 0, whiteOnOlder = 0;
    for (int d = -8; d <= 8; ++d)
        for (int e = -8; e <= 8; ++e) {
            whiteOnNewest += Brightness(AtPoint(15, 3, d, e)) > 600;
            whiteOnOlder += Brightness(AtPoint(3, 3, d, e)) > 600;
        }
    EXPECT_GT(whiteOnNewest, 10);
    EXPECT_EQ(whiteOnOlder, 0);
    // Stepping back moves the number to the stone now newest.
    board.StepBack();
    SavePicture(board, "stones_step_back");
    EXPECT_EQ(ChangedPixels(15, 3, board.stoneHalf), 0);
    EXPECT_EQ(board.lastNumberedMove, 2);
}

TEST_F(BoardDrawing, MarksOverStonesAndLettersOnEmptyPoints) {
    CKifuSequence& s = board.NewRecord();
    Add(s, Move(1, 3, 3));
    Add(s, Move(2, 4, 3));
    Add(s, Mark(2, MarkCircle, 3, 3));
    KifuEntry letter = Mark(2, MarkCapital, 6, 6);
    letter.labelChar = 1;  // "B"
    Add(s, letter);
    Add(s, Mark(2, MarkTriangle, 10, 10));
    Add(s, Mark(2, MarkCross, 12, 12));
    Add(s, Mark(2, MarkSquare, 4, 3));
    board.ShowMove(-1);
    SavePicture(board, "marks");
    EXPECT_GT(RedPixels(3, 3), 20);    // circle over the black stone
    EXPECT_GT(RedPixels(4, 3), 20);    // square over the white stone
    EXPECT_GT(RedPixels(10, 10), 10);  // triangle and cross on empty points
    EXPECT_GT(RedPixels(12, 12), 10);
    EXPECT_EQ(board.circleMarkX, 3);
    // The letter's background hides the grid lines under it.
    int orange = 0;
    for (int d = -board.stoneHalf; d < board.stoneHalf; ++d) orange += AtPoint(6, 6, d, 0) == RGB(255, 200, 100);
    EXPECT_GT(orange, 3);
    // The newest move shows its marker.
    EXPECT_GT(ChangedPixels(4, 3, 4), 0);
}

TEST_F(BoardDrawing, HintStonesAndAFullGame) {
    Settings.branchMarksOnBoard = 1;
    CKifuSequence& s = board.NewRecord();
    AddMoves(s, 1, 4);
    CKifuSequence* branch = AddChild(s, 4, SequenceBranch);
    Add(*branch, Move(5, 9, 9));
    Add(s, Move(5, 5, 5));
    s.FindByNumber(4)->linkFlags |= SequenceBranch;
    board.ShowMove(4);
    board.StepForward();
    // While move 5 is shown, the branch's other first move shows as a small hint stone.
    EXPECT_EQ(board.CellOf(9, 9).marker, MarkKindHintBranchBlack);
    EXPECT_GT(ChangedPixels(9, 9, 3), 0);
    SavePicture(board, "hint_stone");
}

TEST_F(BoardDrawing, LargePictureWithManyStonesAndNumbers) {
    ASSERT_TRUE(board.LoadBoardImages(false, 1));
    board.boardDisplayHeight = 920;
    CKifuSequence& s = board.NewRecord();
    int n = 0;
    for (int y = 0; y < 19 && n < 120; y += 2)
        for (int x = 0; x < 19 && n < 120; ++x) {
            ++n;
            Add(s, Move(n, x, y + (n % 2)));
        }
    board.showNumbers = board.numbersOn = 1;
    board.recentNumberCount = 3;
    board.ShowMove(-1);
    SavePicture(board, "large_numbers");
    EXPECT_LT(Brightness(AtPoint(0, 1, board.stoneHalf / 2, board.stoneHalf / 2)), 300);
}

// The ready-made stones (with their numbers) give the picture that drawing every stone and number
// directly gives: stones with one, two and three digits of both colours, numbers over the last-move
// marker and the recent numbers, on both picture styles, also when made again after being forgotten.
TEST_F(BoardDrawing, CachedStonesAndNumbersDrawWhatDirectDrawingDraws) {
    for (const int style : {0, 1}) {
        SCOPED_TRACE(style);
        ASSERT_TRUE(board.LoadBoardImages(false, style));
        CKifuSequence& s = board.NewRecord();
        for (int n = 1; n <= 130; ++n) Add(s, Move(n, (n * 7) % 19, (n * 5 + n / 19) % 19));
        board.showNumbers = board.numbersOn = 1;
        board.recentNumberCount = 3;
        board.ShowMove(-1);
        std::vector<COLORREF> cached;
        for (int y = 0; y < board.backHeight; ++y)
            for (int x = 0; x < board.backWidth; ++x) cached.push_back(At(x, y));
        // Sprites made again in the memory the forgotten ones held give the same picture.
        board.stoneSprites.Clear();
        board.ForgetDrawnCells();
        board.ShowMove(-1);
        EXPECT_GT(board.stoneSprites.size(), 100u);
        size_t remade = 0;
        for (int y = 0; y < board.backHeight; ++y)
            for (int x = 0; x < board.backWidth; ++x, ++remade)
                if (At(x, y) != cached[remade]) {
                    ADD_FAILURE() << "remade sprites differ at " << x << "," << y;
                    y = board.backHeight;
                    break;
                }
        board.directDrawing = 1;
        board.ShowMove(-1);
        board.directDrawing = 0;
        int differing = 0, worst = 0;
        size_t i = 0;
        for (int y = 0; y < board.backHeight; ++y)
            for (int x = 0; x < board.backWidth; ++x, ++i) {
                const COLORREF direct = At(x, y);
                if (direct == cached[i]) continue;
                ++differing;
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(int((direct >> shift) & 0xFF) - int((cached[i] >> shift) & 0xFF)));
            }
        EXPECT_EQ(differing, 0) << "largest channel difference " << worst;
    }
}

// Steps draw only what they change, and redraws after captures, steps back and branches draw only
// the points that changed: the picture is always the whole redraw's, on both picture styles, with
// and without numbers on every stone. The sample game has captures of single stones and groups.
TEST_F(BoardDrawing, StepsAndCapturesDrawWhatAWholeRedrawDraws) {
    for (const int style : {1, 0}) {
        SCOPED_TRACE(style);
        ASSERT_TRUE(board.LoadBoardImages(false, style));
        CKifuSequence& s = board.NewRecord();
        AppendSampleGame(s);
        board.ShowMove(-1);  // sets each move's capture count
        std::vector<int> captures;
        for (int n = 2; n <= SampleGameLength; ++n)
            if (s.FindByNumber(n)->detail) captures.push_back(n);
        ASSERT_GT(captures.size(), 10u);
        // A branch after move 150 at points empty there, with a mark on its first move.
        board.ShowMove(150);
        CKifuSequence* branch = AddChild(s, 150);
        s.FindByNumber(150)->linkFlags |= SequenceBranch;
        for (int n = 151, p = 0; n <= 154; ++p)
            if (board.StoneAt(p % 19, p / 19) == StoneEmpty) Add(*branch, Move(n++, p % 19, p / 19));
        Add(*branch, Mark(151, MarkTriangle, 9, 9));
        board.showNumbers = board.numbersOn = style;
        board.recentNumberCount = style ? 0 : 3;
        board.ShowMove(1);
        for (int n = 2; n <= SampleGameLength; ++n) {
            board.StepForward();
            const bool captured = std::find(captures.begin(), captures.end(), n) != captures.end();
            if (captured || n % 25 == 0) {
                ASSERT_TRUE(SameAsWholeRedraw(board, ("forward to " + std::to_string(n)).c_str()));
            }
        }
        for (int n = SampleGameLength - 1; n >= 100; --n) {
            board.StepBack();
            const bool overCapture = std::find(captures.begin(), captures.end(), n + 1) != captures.end();
            if (overCapture || n % 25 == 0) {
                ASSERT_TRUE(SameAsWholeRedraw(board, ("back to " + std::to_string(n)).c_str()));
            }
        }
        board.ShowMove(150);
        board.EnterBranchAtMove();
        ASSERT_EQ(board.pathDepth, 1);
        EXPECT_TRUE(SameAsWholeRedraw(board, "into the branch"));
        board.StepForward();
        EXPECT_TRUE(SameAsWholeRedraw(board, "in the branch"));
        board.StepBack();
        board.StepBack();
        EXPECT_EQ(board.pathDepth, 0);
        EXPECT_TRUE(SameAsWholeRedraw(board, "out of the branch"));
        // A jump to another position redraws what differs (a few points one by one, many as a
        // whole board), and still matches.
        board.ShowMove(220);
        EXPECT_TRUE(SameAsWholeRedraw(board, "jump to 220"));
        board.ShowMove(90);
        EXPECT_TRUE(SameAsWholeRedraw(board, "jump to 90"));
        board.ShowMove(93);
        EXPECT_TRUE(SameAsWholeRedraw(board, "jump to 93"));
    }
}

// A replay draws each stone it places, and the captures, as a whole redraw draws the position:
// after every placement of the sample game's first 120 moves, single captures and groups among
// them.
TEST_F(BoardDrawing, ReplayPlacementsDrawWhatAWholeRedrawDraws) {
    ASSERT_TRUE(board.LoadBoardImages(false, 1));
    CKifuSequence& s = board.NewRecord();
    AppendSampleGame(s);
    board.showNumbers = board.numbersOn = 1;
    board.ShowMove(1);
    board.lastMoveOfLine = s.LastNumber();
    board.StartAnimation(5, 120, 0);
    int placed = 0;
    for (int tick = 0; tick < 40000 && board.replayRunning && board.shownMove < 120; ++tick) {
        const int before = board.shownMove;
        const bool settledBefore = !board.fadeRunning && !board.singleFadePending;
        board.ReplayTick();
        if (settledBefore || board.fadeRunning || board.singleFadePending || board.shownMove != before) continue;
        ++placed;
        ASSERT_TRUE(SameAsWholeRedraw(board, ("replay at " + std::to_string(board.shownMove)).c_str()));
    }
    EXPECT_GT(placed, 100);
}

// The newest move's number stays readable over the red last-move marker on both board sizes
// and picture styles: its digits get a rim in the stone's colour (pictures saved to look at).
TEST_F(BoardDrawing, NewestNumberIsReadableOverTheLastMoveMarker) {
    for (const bool small : {false, true})
        for (const int style : {0, 1}) {
            SCOPED_TRACE(std::to_string(small) + " " + std::to_string(style));
            ASSERT_TRUE(board.LoadBoardImages(small, style));
            board.SetLineCount(small ? 13 : 19);
            CKifuSequence& s = board.NewRecord();
            // Stones two lines apart never touch: nothing is captured.
            const int across = (board.lineCount + 1) / 2;
            for (int n = 1; n <= 48; ++n) {
                const int q = (n * 3) % (across * across);
                Add(s, Move(n, 2 * (q % across), 2 * (q / across)));
            }
            board.ShowMove(-1);
            const std::string name = std::string("newest_number_") + (small ? "13_" : "19_") + std::to_string(style);
            SavePicture(board, name.c_str());
            // White move 48: black digits, and inside the red marker white rim pixels between them.
            const KifuEntry* last = s.FindByNumber(48);
            ASSERT_EQ(board.StoneAt(last->x, last->y), StoneWhite);
            int red = 0, dark = 0, white = 0;
            const int r = static_cast<int>(12 * board.pictureScale) - 2;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const COLORREF c = AtPoint(last->x, last->y, dx, dy);
                    red += IsRed(c);
                    dark += Brightness(c) < 150;
                    white += Brightness(c) > 700;
                }
            EXPECT_GT(red, 3);
            EXPECT_GT(dark, 10);
            EXPECT_GT(white, 10);
        }
    board.SetLineCount(19);
}

}  // namespace
