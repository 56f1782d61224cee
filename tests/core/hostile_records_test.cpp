// Hostile records: inputs built to break the readers (deep nesting, tens of thousands of
// branches, huge values, bad characters, numbers past every limit), the memory a read may
// take, and the stored game file's round trip of whatever the readers accept.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/formats/kifu_file_read.h"
#include "core/formats/sgf_tree_read.h"
#include "core/rules/board_model.h"
#include "core/storage/data_folder.h"
#include "core/storage/game_file.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace {

struct QuietHost : KifuReadHost {
    void ShowWarning(const wchar_t*) override {}
    int FindMemberByName(std::wstring_view, bool) override { return -1; }
    int AddMember(std::wstring_view, int16_t) override { return 0; }
    std::wstring MemberName(int) override { return {}; }
};

struct Reader {
    TempFolder folder;
    QuietHost host;
    BoardModel board;

    bool Read(const std::string& bytes, const wchar_t* name = L"h.sgf") {
        return ReadKifuFile(board, host, folder.write(name, bytes).c_str(), KifuReadExternal, nullptr);
    }
    CKifuSequence& Main() { return *board.mainSequence; }
};

// What a tree holds at its extremes.
struct TreeFigures {
    int sequences = 0, deepest = 0, highestMove = 0, lowestMove = 1 << 30, highestSlot = 0, entries = 0;
};

void Measure(const CKifuSequence& s, TreeFigures& f) {
    ++f.sequences;
    f.deepest = std::max(f.deepest, static_cast<int>(s.depth));
    f.highestSlot = std::max(f.highestSlot, static_cast<int>(s.highestSlot));
    f.entries += s.entryCount;
    for (int i = 0; i < s.entryCount; ++i) {
        f.highestMove = std::max(f.highestMove, static_cast<int>(s.At(i).moveNumber));
        f.lowestMove = std::min(f.lowestMove, static_cast<int>(s.At(i).moveNumber));
    }
    for (int slot = 1; slot <= s.highestSlot; ++slot)
        if (const CKifuSequence* child = s.ChildInSlot(slot)) Measure(*child, f);
}

TreeFigures Figures(const CKifuSequence& s) {
    TreeFigures f;
    Measure(s, f);
    return f;
}

// Entries, texts and children of two trees, compared in full.
void ExpectSameTree(const CKifuSequence& a, const CKifuSequence& b, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(a.entryCount, b.entryCount);
    EXPECT_EQ(a.firstMove, b.firstMove);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.handicapCount, b.handicapCount);
    EXPECT_EQ(a.sequenceType, b.sequenceType);
    for (int p = 0; p < a.entryCount; ++p) {
        const KifuEntry &x = a.At(p), &y = b.At(p);
        ASSERT_EQ(x.kind, y.kind) << p;
        ASSERT_EQ(x.moveNumber, y.moveNumber) << p;
        ASSERT_EQ(x.childSlot, y.childSlot) << p;
        ASSERT_EQ(x.x, y.x) << p;
        ASSERT_EQ(x.y, y.y) << p;
        const wchar_t* tx = x.kind == KindLink ? nullptr : a.GetText(x.textIndex);
        const wchar_t* ty = y.kind == KindLink ? nullptr : b.GetText(y.textIndex);
        // An empty text is no comment in a stored file.
        ASSERT_EQ(std::wstring(tx ? tx : L""), std::wstring(ty ? ty : L"")) << p;
    }
    ASSERT_EQ(a.highestSlot, b.highestSlot);
    for (int slot = 1; slot <= a.highestSlot; ++slot) {
        const CKifuSequence *ca = a.ChildInSlot(slot), *cb = b.ChildInSlot(slot);
        ASSERT_EQ(ca == nullptr, cb == nullptr) << slot;
        if (ca) ExpectSameTree(*ca, *cb, where + "/" + std::to_string(slot));
    }
}

// Saves the record as a game file, loads it back and compares.
void ExpectGameFileRoundTrip(const CKifuSequence& main, const std::string& what) {
    TempFolder temp;
    DataFolder folder;
    folder.path = temp.path();
    ASSERT_FALSE(CreateGroupFolder(folder, 1).empty());
    ASSERT_GT(SaveGameFile(folder, main, 3, 1), 0u) << what;
    MessageRecorder::Clear();
    SequencePtr back = NewRoot();
    ASSERT_EQ(LoadGameFile(back.get(), folder, 1, 3, nullptr), 1) << what;
    EXPECT_TRUE(MessageRecorder::messages.empty()) << what;
    ExpectSameTree(main, *back, what);
}

// The bytes of a literal, NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    out.reserve(part.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// A point of the board by number, as SGF letters.
std::string Point(int n) {
    return {static_cast<char>('a' + n % 19), static_cast<char>('a' + (n / 19) % 19)};
}

// A line of count moves from colour black, each on a point of its own.
std::string Moves(int count, int offset = 0) {
    std::string out;
    for (int i = 0; i < count; ++i) out += std::string(i % 2 ? ";W[" : ";B[") + Point(i + offset) + "]";
    return out;
}

// Branches of count small commented variations at the first move.
std::string ManyBranches(int count) {
    return "(;GM[1];B[aa]" + Repeat("(;W[bb]C[x])", count) + ")";
}

// levels nested branch points of width small commented variations each: the last variation
// of a level holds the next level.
std::string NestedBranches(int levels, int width, const std::string& comment = "x") {
    std::string text = "(;GM[1];B[aa]";
    for (int i = 0; i < levels; ++i)
        text += Repeat("(;W[bb]C[" + comment + "])", width - 1) + "(;W[" + Point(i) + "];B[dd]";
    return text + std::string(static_cast<size_t>(levels) + 1, ')');
}

// A chain of nested variations, each levelMoves long, reaching past move 9999.
std::string PastMoveLimit() {
    std::string text = "(;GM[1]";
    for (int level = 0; level < 11; ++level) text += Moves(1000, level) + "(;W[ss])(";
    text += ";B[aa]" + std::string(12, ')');
    return text;
}

// Committed private memory of the process: the heap's blocks and every other allocation.
size_t PrivateBytes() {
    size_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        if (region.RegionSize == 0) break;
    }
    return total;
}

}  // namespace

// Each of the faults the hostile inputs found, in its smallest form.
TEST(HostileRecords, SmallestFormsOfEachFault) {
    {
        // The program's AP after "(" in the standard form: the tree stays in the standard form.
        Reader r;
        ASSERT_TRUE(r.Read("(;(;AP[Moruka:]))"));
        ASSERT_TRUE(r.Read("(;B[aa](;AP[Moruka:Type=0]W[bb])(;W[cc](;B[dd])))"));
        EXPECT_EQ(Figures(r.Main()).sequences, 2);
    }
    {
        // Lower-case CA: the UTF-8 comment and the moves after it are read whole.
        Reader r;
        ASSERT_TRUE(r.Read("(;CA[utf-8];B[aa]C[\xE5\x9B\xB2\xE7\xA2\x81];W[bb];B[cc])"));
        EXPECT_EQ(r.Main().LastNumber(), 3);
        ASSERT_GE(r.Main().At(0).textIndex, 0);
        EXPECT_EQ(std::wstring(r.Main().GetText(r.Main().At(0).textIndex)), L"囲碁");
    }
    {
        // A reference variation before the first move numbers nothing below zero.
        Reader r;
        ASSERT_TRUE(r.Read("(;AP[Moruka:Type=0](R;LB[bb:A];B[aa]LB[bb:A]))"));
        EXPECT_GE(Figures(r.Main()).lowestMove, 0);
    }
    {
        // NUL characters do not reach a stored text.
        Reader r;
        ASSERT_TRUE(r.Read(Bytes("(;B[aa]C[\0x];W[bb]C[\0])")));
        EXPECT_EQ(std::wstring(r.Main().GetText(r.Main().At(0).textIndex)), L"x");
        EXPECT_LT(r.Main().At(1).textIndex, 0);
    }
}

TEST(HostileRecords, ManySmallBranchesStopAtTheSequenceLimitWithOneMessage) {
    Reader r;
    MessageRecorder::Clear();
    ASSERT_TRUE(r.Read(NestedBranches(60, 200)));
    EXPECT_EQ(Figures(r.Main()).sequences, MaxReadSequences);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text,
              FormatText(512, LoadStringObject(11690).c_str(), MaxReadSequences,
                         static_cast<int>(MaxReadBytes / (1024 * 1024))));
    // The cut record is sound: it stores and loads back.
    ExpectGameFileRoundTrip(r.Main(), "cut record");

    // A review with a few thousand variations opens whole.
    MessageRecorder::Clear();
    ASSERT_TRUE(r.Read(NestedBranches(30, 100, "a comment of a review")));
    EXPECT_EQ(Figures(r.Main()).sequences, 1 + 30 * 99);  // a level's first variation continues its line
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

// Every hostile record reads in one run within the stated memory budget, and what was read
// stores as a game file that loads back the same.
TEST(HostileRecords, HostileSetReadsWithinTheBudgetAndRoundTrips) {
    std::string surrogates = "\xFF\xFE";
    for (char16_t c : std::u16string(u"(;C[") + char16_t(0xD800) + u"x" + char16_t(0xDC00) + u"];B[aa]C[" +
                          char16_t(0xDBFF) + u"])") {
        surrogates += static_cast<char>(c & 0xFF);
        surrogates += static_cast<char>(c >> 8);
    }
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"deep nesting", "(;" + std::string(200000, '(') + ";B[aa]" + std::string(200001, ')')},
        {"deep older nesting", "(;AP[Moruka:Type=0];B[aa]" + Repeat("(;W[bb];B[cc]", 400) + std::string(401, ')')},
        {"many branches", ManyBranches(70000)},
        {"many branch points", NestedBranches(80, 250)},
        {"huge comment", "(;B[aa]C[" + std::string(3000000, 'x') + "];W[bb])"},
        {"huge value", "(;GN[" + std::string(3000000, 'n') + "]PB[" + std::string(100000, 'p') + "];B[aa])"},
        {"huge node", "(;" + Repeat("AB[aa]", 200000) + "C[y];B[bb])"},
        {"lone surrogates", surrogates},
        {"NUL bytes", Bytes("(;GN[\0]\0;B[aa]C[\0\0]\0;W[bb])")},
        {"lower-case CA", "(;ca[utf-8]C[\xE7\xA2\x81]];B[aa];W[bb])"},
        {"moves past the limit", PastMoveLimit()},
        {"handicap past the limit", "(;" + Repeat("AB[aa]", 400) + ";W[bb])"},
        // A board size other than 19 and 13 is refused with a message (see SgfFullRead).
        {"numbers past every limit", "(;HA[-99999999]KM[1e300]MN[99999999];B[zz];W[aa]BL[1e400])"},
        {"slots past the limit", "(;B[aa]" + Repeat("(;W[cc])", 300) + ")"},
    };
    Reader r;
    size_t before = PrivateBytes();
    size_t peak = 0;
    for (const Case& c : cases) {
        MessageRecorder::Clear();
        ASSERT_TRUE(r.Read(c.bytes)) << c.what;
        peak = std::max(peak, PrivateBytes());
        TreeFigures f = Figures(r.Main());
        EXPECT_LE(f.sequences, MaxReadSequences) << c.what;
        EXPECT_LE(f.deepest, MaxSequenceDepth) << c.what;
        EXPECT_LE(f.highestMove, MaxMoveNumber) << c.what;
        EXPECT_GE(f.lowestMove, 0) << c.what;
        EXPECT_LE(r.board.handicapCount, MaxHandicap) << c.what;
        EXPECT_LE(MessageRecorder::messages.size(), 1u) << c.what;
        ExpectGameFileRoundTrip(r.Main(), c.what);
    }
    // The figure: what the largest of these records took above the memory held before the
    // run, against the stated budget of a read.
    size_t used = peak > before ? peak - before : 0;
    std::printf("hostile records: at most %zu KB held by one record (budget %zu KB)\n", used / 1024,
                MaxReadBytes / 1024);
    EXPECT_GT(used, size_t{1} << 20);  // the figure is real: the largest records take megabytes
    EXPECT_LT(used, MaxReadBytes);
}

// The round trip of a record built to reach each limit of the stored file exactly.
TEST(HostileRecords, GameFileRoundTripAtEachLimit) {
    Reader r;
    // Depth: the older nesting goes as deep as a stored record can hold, and no deeper.
    ASSERT_TRUE(r.Read("(;AP[Moruka:Type=0];B[aa]" + Repeat("(;W[bb];B[cc]", 300) + std::string(301, ')')));
    EXPECT_EQ(Figures(r.Main()).deepest, MaxSequenceDepth);
    ExpectGameFileRoundTrip(r.Main(), "depth");

    // Handicap: one stone per point of the board.
    ASSERT_TRUE(r.Read("(;" + Repeat("AB[aa]", MaxHandicap + 1) + ";W[bb])"));
    EXPECT_EQ(r.board.handicapCount, MaxHandicap);
    EXPECT_EQ(r.Main().handicapCount, MaxHandicap);
    ExpectGameFileRoundTrip(r.Main(), "handicap");

    // Move numbers: the last move a stored record numbers.
    ASSERT_TRUE(r.Read(PastMoveLimit()));
    EXPECT_EQ(Figures(r.Main()).highestMove, MaxMoveNumber);
    ExpectGameFileRoundTrip(r.Main(), "move numbers");

    // A reference variation at the very start, comments that are empty or begin with NUL.
    ASSERT_TRUE(r.Read(Bytes("(;AP[Moruka:Type=0]C[](R;LB[cc:B]C[\0a];B[aa](R;W[dd]C[])))")));
    EXPECT_GE(Figures(r.Main()).lowestMove, 0);
    ExpectGameFileRoundTrip(r.Main(), "start");

    // Child slots: the highest a stored record holds.
    ASSERT_TRUE(r.Read("(;B[aa]" + Repeat("(;W[cc])", MaxChildSlot + 2) + ")"));
    EXPECT_EQ(r.Main().highestSlot, MaxChildSlot);
    ExpectGameFileRoundTrip(r.Main(), "slots");
}

// UGF: lines numbered 0 after the moves, and a last line cut after its colour, are passed over
// with one message, never taken for handicap stones; a title of any length is bounded.
TEST(HostileRecords, UgfStrayLinesAndLongTitles) {
    std::string data = "[HEADER]\nTITLE=" + std::string(5000, 't') + "\n[DATA]\nDD,B1,0,0\nPP,B1,0,0\nQD,W1,1,0\n";
    for (int i = 0; i < 1000; ++i) data += Point(i) + ",B1,0,0\n";
    data += "DC,B1,2,0\nEE,B";
    Reader r;
    MessageRecorder::Clear();
    ASSERT_TRUE(ReadKifuFile(r.board, r.host, r.folder.write(L"u.ugf", data).c_str(), KifuReadScratch, nullptr));
    EXPECT_EQ(r.board.handicapCount, 2);
    EXPECT_EQ(r.Main().entryCount, 4);
    EXPECT_EQ(r.Main().LastNumber(), 3);
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].text, FormatText(512, LoadStringObject(11691).c_str(), 1001));
    EXPECT_EQ(r.host.temporaryEntry.name, std::wstring(255, L't'));
    ExpectGameFileRoundTrip(r.Main(), "ugf");
}

// Interrupted writes leave "brt*.tmp" files; start-up removes them from the data folder and
// its group folders, and nothing else.
TEST(HostileRecords, StaleTemporaryFilesAreRemoved) {
    TempFolder temp;
    DataFolder folder;
    folder.path = temp.path();
    std::wstring group = CreateGroupFolder(folder, 4);
    temp.write(L"brtA1.tmp", "x");
    temp.write(group + L"\\brt7F.tmp", "x");
    temp.write(L"Settings.dat", "x");
    temp.write(L"other.tmp", "x");
    temp.write(group + L"\\Game00001.dat", "x");
    EXPECT_EQ(RemoveStaleTempFiles(folder), 2);
    EXPECT_EQ(GetFileAttributesW(temp.file(L"brtA1.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(temp.file(group + L"\\brt7F.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    for (const wchar_t* kept : {L"Settings.dat", L"other.tmp"})
        EXPECT_NE(GetFileAttributesW(temp.file(kept).c_str()), INVALID_FILE_ATTRIBUTES) << kept;
    EXPECT_NE(GetFileAttributesW(temp.file(group + L"\\Game00001.dat").c_str()), INVALID_FILE_ATTRIBUTES);
}
