// Reading whole records into a board: the tree shapes of the standard and the older nesting,
// the node rules, round trips through the writer in all three encodings, other programs'
// files, the read modes and the UGF reader.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/formats/kifu_file_read.h"
#include "core/formats/sgf_game_entry.h"
#include "core/formats/sgf_output.h"
#include "core/formats/sgf_tree_read.h"
#include "core/storage/settings_record.h"
#include "support/kifu_builders.h"
#include "support/temp_folder.h"

namespace {

// A library in miniature: members by name, stored games, the warnings shown.
struct TestHost : KifuReadHost {
    struct Member {
        std::wstring name;
        int16_t type;
    };
    std::vector<Member> members{{L"-", 0}};  // id 0 unused
    std::vector<std::unique_ptr<GameEntry>> games;
    std::vector<std::wstring> warnings;
    GameEntry* boardEntry = nullptr;
    bool mergeOption = false;
    bool noLibrary = false;  // as a record opened from the command line: no member found or added
    int shown = 0;

    void ShowWarning(const wchar_t* text) override { warnings.push_back(text); }
    int FindMemberByName(std::wstring_view name, bool external) override {
        if (noLibrary) return -1;
        for (size_t i = 1; i < members.size(); ++i)
            if (members[i].name == name && (members[i].type == MemberExternal) == external) return static_cast<int>(i);
        return -1;
    }
    int AddMember(std::wstring_view name, int16_t type) override {
        if (noLibrary) return 0;
        members.push_back({std::wstring(name), type});
        return static_cast<int>(members.size() - 1);
    }
    std::wstring MemberName(int id) override {
        return id > 0 && id < static_cast<int>(members.size()) ? members[static_cast<size_t>(id)].name : L"";
    }
    GameEntry* FindGameEntryByName(const std::wstring& name) override {
        for (auto& g : games)
            if (g->name == name) return g.get();
        return nullptr;
    }
    GameEntry* AddGameEntry(GameEntry& entry) override {
        games.push_back(std::make_unique<GameEntry>(entry));
        games.back()->id = static_cast<int32_t>(games.size());
        return games.back().get();
    }
    void SetBoardEntry(GameEntry* entry) override { boardEntry = entry; }
    bool MergeContinuationOption() override { return mergeOption; }
    void RecordRead(GameEntry&, int, int, bool) override { ++shown; }
};

// One line per entry, children indented after their link: the whole tree as text.
void Dump(const CKifuSequence& s, std::wstring& out, int indent) {
    std::wstring pad(static_cast<size_t>(indent) * 2, L' ');
    out += pad + L"seq type=" + std::to_wstring(s.sequenceType) + L" first=" + std::to_wstring(s.firstMove) + L"\n";
    for (int i = 0; i < s.entryCount; ++i) {
        const KifuEntry& e = s.At(i);
        out += pad + std::to_wstring(e.kind) + L":" + std::to_wstring(e.moveNumber);
        if (e.kind == KindLink) {
            out += L" link" + std::to_wstring(e.linkFlags) + L"\n";
            if (const CKifuSequence* child = s.ChildInSlot(e.childSlot)) Dump(*child, out, indent + 1);
            continue;
        }
        if (e.x != 0 || e.y != 0) out += L" @" + std::to_wstring(e.x) + L"," + std::to_wstring(e.y);
        if (e.kind == KindMark) out += L" mark" + std::to_wstring(e.detail) + L"/" + std::to_wstring(e.labelChar);
        if (e.elapsed) out += L" t" + std::to_wstring(e.elapsed);
        if (e.textIndex >= 0 && s.GetText(e.textIndex)) out += L" \"" + std::wstring(s.GetText(e.textIndex)) + L"\"";
        out += L"\n";
    }
}

std::wstring Dump(const CKifuSequence* s) {
    std::wstring out;
    if (s) Dump(*s, out, 0);
    return out;
}

void Comment(CKifuSequence& s, KifuEntry* e, const wchar_t* text) {
    e->textIndex = static_cast<int16_t>(s.AddRawText(static_cast<int32_t>(wcslen(text)), text));
}

struct Reader {
    TempFolder folder;
    TestHost host;
    BoardModel board;

    // Writes bytes as a file of that name and reads it in the mode.
    bool Read(std::string_view bytes, int mode = KifuReadScratch, const wchar_t* name = L"g.sgf",
              const wchar_t* gameName = nullptr) {
        return ReadKifuFile(board, host, folder.write(name, bytes).c_str(), mode, gameName);
    }
    bool ReadText(const std::wstring& text, int mode = KifuReadScratch) {
        SgfOutput out(SgfEncodingUtf16);
        out.WriteSgfText(text);
        std::string bytes;
        out.Encode(bytes);
        return Read(bytes, mode);
    }
    GameEntry& Entry() { return *host.boardEntry; }
    CKifuSequence& Main() { return *board.mainSequence; }
};

}  // namespace

TEST(SgfFullRead, StandardNestingGivesBranchesAfterTheBranchPoint) {
    struct Case {
        const wchar_t* text;
        const wchar_t* tree;
    } cases[] = {
        {L"(;GM[1]FF[4];B[pd];W[dp](;B[pp];W[dd])(;B[dd]))",
         L"seq type=0 first=1\n1:1 @15,3\n2:2 @3,15\n3:2 link1\n  seq type=1 first=3\n  1:3 @3,3\n"
         L"1:3 @15,15\n2:4 @3,3\n"},
        {L"(;FF[4];B[aa](;W[bb])(;W[cc])(;W[dd]))",
         L"seq type=0 first=1\n1:1\n3:1 link1\n  seq type=1 first=2\n  2:2 @2,2\n3:1 link1\n  seq type=1 first=2\n"
         L"  2:2 @3,3\n2:2 @1,1\n"},
        // A branch inside a branch, and a line that ends where it branches (empty first variation).
        {L"(;B[aa](;W[bb]\n(\n)\n(;B[hh]))(;W[cc];B[dd](;W[ee])(;W[ff]))(;W[gg]))",
         L"seq type=0 first=1\n1:1\n3:1 link1\n  seq type=1 first=2\n  2:2 @2,2\n  1:3 @3,3\n  3:3 link1\n"
         L"    seq type=1 first=4\n    2:4 @5,5\n  2:4 @4,4\n3:1 link1\n  seq type=1 first=2\n  2:2 @6,6\n"
         L"2:2 @1,1\n3:2 link1\n  seq type=1 first=3\n  1:3 @7,7\n"},
    };
    for (const Case& c : cases) {
        Reader r;
        ASSERT_TRUE(r.ReadText(c.text));
        EXPECT_EQ(Dump(&r.Main()), c.tree) << c.text;
    }
}

TEST(SgfFullRead, EntriesBeforeABranchsFirstMoveDoNotNumberIt) {
    struct Case {
        const wchar_t* text;
        const wchar_t* tree;
        int mainLast;
    } cases[] = {
        {L"(;FF[4];B[aa](;W[bb])(;C[note];W[cc]))",
         L"seq type=0 first=1\n1:1\n3:1 link1\n  seq type=1 first=2\n  4:1 mark0/0 \"note\"\n  2:2 @2,2\n"
         L"2:2 @1,1\n", 2},
        {L"(;FF[4];B[aa];W[bb];B[cc](;W[dd])(;AB[ee];W[ff]))",
         L"seq type=0 first=1\n1:1\n2:2 @1,1\n1:3 @2,2\n3:3 link1\n  seq type=1 first=4\n  7:3 @4,4\n"
         L"  2:4 @5,5\n2:4 @3,3\n", 4},
        // Stones given at the start of a branch are never handicap stones.
        {L"(;FF[4];B[aa](;W[bb])(;AB[ee]AW[gg];W[ff]))",
         L"seq type=0 first=1\n1:1\n3:1 link1\n  seq type=1 first=2\n  7:1 @4,4\n  8:1 @6,6\n  2:2 @5,5\n"
         L"2:2 @1,1\n", 2},
        // A reference that begins with a comment: the comment comes before the replaced move.
        {L"(;FF[4];B[aa];W[bb](;B[cc])(;C[ref]RF[1];B[dd]))",
         L"seq type=0 first=1\n1:1\n2:2 @1,1\n1:3 @2,2\n3:3 link2\n  seq type=2 first=3\n"
         L"  4:2 mark0/0 \"ref\"\n  1:3 @3,3\n", 3},
        // RF where the line has no move of that number: read as a plain branch.
        {L"(;FF[4];B[aa];W[bb]\n(\n)\n(;B[cc]RF[1]))",
         L"seq type=0 first=1\n1:1\n2:2 @1,1\n3:2 link1\n  seq type=1 first=3\n  1:3 @2,2\n", 2},
    };
    for (const Case& c : cases) {
        Reader r;
        ASSERT_TRUE(r.ReadText(c.text));
        EXPECT_EQ(Dump(&r.Main()), c.tree) << c.text;
        EXPECT_EQ(r.Main().lastMove, c.mainLast) << c.text;
        EXPECT_EQ(r.board.handicapCount, 0) << c.text;
    }
}

TEST(SgfFullRead, HandicapSetupStonesPassesAndElapsedTimes) {
    Reader r;
    ASSERT_TRUE(r.ReadText(L"(;FF[4]AB[dd][pp]HA[2];W[qq]C[<75>Good move];B[tt]C[<40000>])"));
    EXPECT_EQ(Dump(&r.Main()), L"seq type=0 first=1\n1:1 @3,3\n1:1 @15,15\n2:2 @16,16 t75 \"Good move\"\n"
                               L"0:3 @255,255 t-666\n");
    EXPECT_EQ(r.Main().displayOffset, -1);
    EXPECT_EQ(r.board.handicapCount, 2);
    EXPECT_EQ(r.Entry().handicap, 2);

    Reader s;
    ASSERT_TRUE(s.ReadText(L"(;FF[4]AB[dd]AW[pp];B[qq])"));
    EXPECT_EQ(Dump(&s.Main()), L"seq type=0 first=0\n7:0 @3,3\n8:0 @15,15\n1:1 @16,16\n");
    EXPECT_TRUE(s.Entry().flags & 0x08);
    EXPECT_EQ(s.Main().leadingSetupCount, 2);

    Reader w;  // white moves first: black passed
    ASSERT_TRUE(w.ReadText(L"(;FF[4];W[qq];B[dd])"));
    EXPECT_EQ(Dump(&w.Main()), L"seq type=0 first=1\n0:1 @255,255\n2:2 @16,16\n1:3 @3,3\n");
}

TEST(SgfFullRead, PropertiesBelongToTheirNodeWhateverTheOrder) {
    Reader r;
    ASSERT_TRUE(r.ReadText(L"(;FF[4]C[Root\\]note]GN[g];C[first]B[pd];TR[dd]CR[ee]W[dp]C[second];C[label]LB[ff:+];"
                           L"LB[gg:b]MA[hh]C[on a mark])"));
    EXPECT_EQ(Dump(&r.Main()),
              L"seq type=0 first=0\n4:0 mark0/0 \"Root]note\"\n1:1 @15,3 \"first\"\n2:2 @3,15 \"second\"\n"
              L"4:2 @3,3 mark3/0\n4:2 @4,4 mark1/0\n4:2 @5,5 mark20/64 \"label\"\n4:2 @6,6 mark6/1\n"
              L"4:2 @7,7 mark4/0 \"on a mark\"\n");
    EXPECT_EQ(r.Main().labelCount, 1);
}

TEST(SgfFullRead, ResultsAndProgramData) {
    Reader r;
    ASSERT_TRUE(r.ReadText(L"(;FF[4]RE[W+T]KM[6.5]SZ[13]AP[Moruka:Type=1,Flag=32,Tag=35,FV=0,Esc=1]PB[Kuro]PW[Shiro]"
                           L"EV[Cup]GN[Final]BR[3d]PC[Tokyo];B[mm])"));
    GameEntry& e = r.Entry();
    EXPECT_EQ(e.winner, 2);
    EXPECT_EQ(e.margin, 2000);
    EXPECT_EQ(e.komi, 6.5f);
    EXPECT_EQ(e.gameType, 1);
    EXPECT_EQ(e.tag, 0x20);
    EXPECT_TRUE(e.flags & 0x20);
    EXPECT_EQ(r.Main().displayOffset, -1);
    EXPECT_EQ(r.board.lineCount, 13);
    EXPECT_EQ(e.name, L"Cup,Final");
    EXPECT_EQ(e.extraItems.value_or(L""), L"[3d],,[Tokyo]");
    EXPECT_EQ(r.host.MemberName(e.blackMember), L"Kuro");
    EXPECT_EQ(r.host.members[static_cast<size_t>(e.whiteMember)].type, MemberGeneral);
}

TEST(SgfFullRead, OlderNestingFormWithReferenceSequences) {
    Reader r;
    // The program's own data without FF[4]: "(" opens a branch, "(R" a reference sequence, and a
    // branch whose first move repeats the colour of its branch point is a reference too.
    ASSERT_TRUE(r.ReadText(L"(;AP[Moruka:Type=0,Flag=0,Tag=0,FV=0];B[aa];W[bb];B[cc];W[dd](R;W[ee])(;B[ff];W[gg])"
                           L"(;W[hh]);B[ii])"));
    EXPECT_EQ(Dump(&r.Main()),
              L"seq type=0 first=1\n1:1\n2:2 @1,1\n1:3 @2,2\n2:4 @3,3\n3:4 link2\n  seq type=2 first=4\n  2:4 @4,4\n"
              L"3:4 link1\n  seq type=1 first=5\n  1:5 @5,5\n  2:6 @6,6\n3:4 link2\n  seq type=2 first=4\n"
              L"  2:4 @7,7\n1:5 @8,8\n");
    EXPECT_EQ(r.board.pathDepth, 0);
}

TEST(SgfFullRead, OlderNestingDeeperThanThePathKeepsDepthsSound) {
    std::wstring text = L"(;AP[Moruka:Type=0];B[aa]";
    for (int i = 0; i < 300; ++i) text += (i % 2) ? L"(;B[cc]" : L"(;W[bb]";
    text += std::wstring(300, L')') + L";W[dd])";
    Reader r;
    ASSERT_TRUE(r.ReadText(text));
    int depth = 0;
    for (const CKifuSequence* s = &r.Main(); s; ++depth) {
        EXPECT_EQ(s->depth, depth);
        EXPECT_EQ(s->parent == nullptr, depth == 0);
        const CKifuSequence* next = nullptr;
        for (int slot = 1; slot <= s->highestSlot && !next; ++slot) next = s->ChildInSlot(slot);
        s = next;
    }
    EXPECT_EQ(depth, MaxSequenceDepth + 1);  // main line and 255 nested sequences; the rest join the last
    EXPECT_EQ(r.board.pathDepth, 0);
}

TEST(SgfFullRead, MergingContinuationsMakesOneLine) {
    std::wstring text = L"(;FF[4];B[aa](;W[bb](;B[cc](;W[dd](;B[ee](;W[ff]))))))";
    Reader off;
    ASSERT_TRUE(off.ReadText(text));
    EXPECT_EQ(Dump(&off.Main()), L"seq type=0 first=1\n1:1\n2:2 @1,1\n1:3 @2,2\n2:4 @3,3\n1:5 @4,4\n2:6 @5,5\n");

    // Continuations as branches (the older form nests every line): merged when asked.
    std::wstring older = L"(;AP[Moruka:Type=0];B[aa](;W[bb](;B[cc](;W[dd](;B[ee](;W[ff]))))))";
    Reader kept;
    ASSERT_TRUE(kept.ReadText(older));
    EXPECT_EQ(kept.Main().entryCount, 2);
    Reader merged;
    merged.host.mergeOption = true;
    ASSERT_TRUE(merged.ReadText(older));
    EXPECT_EQ(Dump(&merged.Main()), Dump(&off.Main()));
}

namespace {

// Every shape the program's records take, in one record (handicap stones included).
void BuildFullRecord(BoardModel& board) {
    board.ClearKifu();
    CKifuSequence& m = *board.mainSequence;
    Add(m, MakeEntry(KindBlack, 1, 3, 3));
    Add(m, MakeEntry(KindBlack, 1, 15, 15));
    board.handicapCount = m.handicapCount = 2;
    m.displayOffset = -1;
    Comment(m, Add(m, Mark(1, MarkCommentOnly)), L"Root comment");
    for (int n = 2; n <= 4; ++n) Add(m, Move(n, n, 16 - n));
    Comment(m, m.FindByNumber(2), L"see B[dd] ] here\\ and \\\\\r\nnext line");
    m.FindByNumber(3)->elapsed = 75;
    m.FindByNumber(4)->elapsed = -600;
    Add(m, Mark(4, MarkTriangle, 9, 9));
    KifuEntry capital = Mark(4, MarkCapital, 10, 10);
    capital.labelChar = 2;
    Add(m, capital);
    Comment(m, Add(m, Mark(4, MarkLabelPlus, 11, 11)), L"label text");
    for (int n = 5; n <= 8; ++n) Add(m, Move(n, n, 16 - n));
    Add(m, Pass(9));
    Comment(m, m.FindByNumber(9), L"passed");
    // A branch after move 3 with a branch of its own, a reference for move 6, and a branch at
    // the line's end.
    CKifuSequence* branch = AddChild(m, 3);
    for (int n = 4; n <= 6; ++n) Add(*branch, Move(n, 0, n));
    Comment(*branch, branch->FindByNumber(5), L"in the branch");
    CKifuSequence* inner = AddChild(*branch, 5);
    Add(*inner, Move(6, 1, 1));
    Add(*inner, Mark(6, MarkSquare, 2, 2));
    CKifuSequence* reference = AddChild(m, 6, SequenceReference);
    Add(*reference, Move(6, 17, 17));
    Add(*reference, Move(7, 17, 16));
    CKifuSequence* atEnd = AddChild(m, 9);
    Add(*atEnd, Move(10, 18, 18));
    FinishReadSequence(m);
}

GameEntry SampleEntry(TestHost& host) {
    GameEntry e;
    e.name = L"Round trip";
    e.blackMember = host.AddMember(L"黒 太郎", 0);
    e.whiteMember = host.AddMember(L"White]Player", 0);
    e.handicap = 2;
    e.komi = 0.5f;
    e.winner = 1;
    e.margin = 2000;
    e.startDate = {2024, 5, 12, 0};
    e.gameType = 1;
    e.tag = 0x10;
    return e;
}

}  // namespace

TEST(SgfFullRead, RoundTripsInAllThreeEncodings) {
    for (int encoding : {SgfEncodingSystem, SgfEncodingUtf8, SgfEncodingUtf16}) {
        Settings.sgfEncoding = static_cast<int16_t>(encoding);
        TestHost writerHost;
        BoardModel original;
        BuildFullRecord(original);
        GameEntry entry = SampleEntry(writerHost);
        Reader r;
        std::wstring path = r.folder.file(L"round.sgf");
        ASSERT_TRUE(WriteSgf(original, writerHost, &entry, path.c_str(), false));
        ASSERT_TRUE(ReadKifuFile(r.board, r.host, path.c_str(), KifuReadNew, nullptr)) << encoding;
        EXPECT_EQ(Dump(&r.Main()), Dump(original.mainSequence)) << encoding;
        GameEntry& read = r.Entry();
        EXPECT_EQ(read.name, L"Round trip");
        EXPECT_EQ(r.host.MemberName(read.blackMember), L"黒 太郎");
        EXPECT_EQ(r.host.MemberName(read.whiteMember), L"White]Player");
        EXPECT_EQ(read.winner, 1);
        EXPECT_EQ(read.margin, 2000);
        EXPECT_EQ(read.komi, 0.5f);
        EXPECT_EQ(read.startDate, entry.startDate);
        EXPECT_EQ(read.gameType, 1);
        EXPECT_EQ(read.tag, 0x10);
        EXPECT_EQ(r.Main().displayOffset, -1);
    }
    Settings.sgfEncoding = 0;
}

TEST(SgfFullRead, RoundTripOfSetupStonesAndMailMode) {
    TestHost writerHost;
    BoardModel original;
    original.ClearKifu();
    CKifuSequence& m = *original.mainSequence;
    Add(m, SetupStone(KindSetupBlack, 0, 3, 3));
    Add(m, SetupStone(KindSetupWhite, 0, 15, 15));
    m.leadingSetupCount = 2;
    Add(m, Move(1, 4, 4));
    Add(m, Move(2, 5, 5));
    Add(m, SetupStone(KindSetupBlack, 2, 6, 6));
    Add(m, Move(3, 7, 7));
    AddChild(m, 1);
    Add(*m.ChildInSlot(1), Move(2, 8, 8));
    GameEntry entry;
    entry.flags = 0x08;
    Reader r;
    std::wstring path = r.folder.file(L"setup.sgf");
    ASSERT_TRUE(WriteSgf(original, writerHost, &entry, path.c_str(), false));
    ASSERT_TRUE(ReadKifuFile(r.board, r.host, path.c_str(), KifuReadScratch, nullptr));
    EXPECT_EQ(Dump(&r.Main()), Dump(&m));

    // Mail mode leaves the branch out.
    ASSERT_TRUE(WriteSgf(original, writerHost, &entry, path.c_str(), true));
    ASSERT_TRUE(ReadKifuFile(r.board, r.host, path.c_str(), KifuReadScratch, nullptr));
    EXPECT_EQ(r.Main().highestSlot, 0);
    EXPECT_EQ(r.Main().entryCount, 6);
}

TEST(SgfFullRead, OtherProgramsFiles) {
    // "黒番" in Shift_JIS and UTF-8.
    struct Case {
        const char* bytes;
        const wchar_t* tree;
        const wchar_t* black;
    } cases[] = {
        // FF[3] with escapes, Shift_JIS without CA: a backslash escaped stays a backslash.
        {"(;FF[3]GM[1]SZ[19]PB[\x8D\x95\x94\xD4];B[pd]C[a\\\\b\\]c])",
         L"seq type=0 first=1\n1:1 @15,3 \"a\\b]c\"\n",
         L"黒番"},
        // FF[4] escapes, soft line breaks, properties after the move, lower-case names.
        {"\xEF\xBB\xBF(;FF[4]CA[UTF-8]PB[\xE9\xBB\x92\xE7\x95\xAA];b[pd]C[x\\]y\\\\z\\\nw\nv];W[dp])",
         L"seq type=0 first=1\n1:1 @15,3 \"x]y\\zw\r\nv\"\n2:2 @3,15\n", L"黒番"},
        {"(;FF[4]CA[UTF-8]PB[\xE9\xBB\x92\xE7\x95\xAA];B[pd])", L"seq type=0 first=1\n1:1 @15,3\n", L"黒番"},
        // 13 x 13: points beyond the board are refused.
        {"(;FF[4]SZ[13];B[mm];W[nn];W[aa])", L"seq type=0 first=1\n1:1 @12,12\n2:2\n", L""},
    };
    for (const Case& c : cases) {
        Reader r;
        ASSERT_TRUE(r.Read(c.bytes));
        EXPECT_EQ(Dump(&r.Main()), c.tree) << c.bytes;
        EXPECT_EQ(r.host.MemberName(r.Entry().blackMember), c.black) << c.bytes;
    }
    // UTF-16 with either byte order.
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (wchar_t ch : std::wstring(L"(;FF[4]PB[黒番];B[pd])")) {
        le += static_cast<char>(ch & 0xFF);
        le += static_cast<char>(ch >> 8);
        be += static_cast<char>(ch >> 8);
        be += static_cast<char>(ch & 0xFF);
    }
    for (const std::string& bytes : {le, be}) {
        Reader r;
        ASSERT_TRUE(r.Read(bytes));
        EXPECT_EQ(r.host.MemberName(r.Entry().blackMember), L"黒番");
        EXPECT_EQ(r.Main().entryCount, 1);
    }
}

namespace {

// Saves the record that r read as SGF (in the settings' encoding) and reads the file into back,
// both without a library, as a record opened from the command line is.
void SaveAndReadBack(Reader& r, Reader& back, std::string* bytes = nullptr) {
    std::wstring path = r.folder.file(L"saved.sgf");
    ASSERT_TRUE(WriteSgf(r.board, r.host, &r.Entry(), path.c_str(), false));
    ASSERT_TRUE(ReadKifuFile(back.board, back.host, path.c_str(), KifuReadScratch, nullptr));
    if (bytes) ReadWholeFile(path.c_str(), *bytes);
}

}  // namespace

// Records as servers, engines and editors write them: each is read into the position it
// describes (every move's colour and number) and saved and read again without a change.
TEST(SgfFullRead, OtherProgramsRecordsReadAndSavedWithoutLoss) {
    struct Case {
        const char* bytes;
        const wchar_t* tree;
    } cases[] = {
        // A server's FF[4] game: B[] is a pass, and the moves behind it keep their colours.
        {"(;GM[1]FF[4]CA[UTF-8]SZ[19]KM[6.5]PB[Kuro]PW[Shiro]RE[W+R]\n;B[pd];W[dp];B[];W[pp];B[dd]C[late])",
         L"seq type=0 first=1\n1:1 @15,3\n2:2 @3,15\n0:3 @255,255\n2:4 @15,15\n1:5 @3,3 \"late\"\n"},
        // An engine's set-up with its own AP, and "AW" apart from its "[": set-up stones, White
        // moves first.
        {"(;FF[4]AP[Engine:2.1]GM[1]SZ[19]PB[engine]PW[human]AB[dd][pp]AW\r\n[dp]\r\n;W[pd];B[qq])",
         L"seq type=0 first=0\n7:0 @3,3\n7:0 @15,15\n8:0 @3,15\n0:1 @255,255\n2:2 @15,3\n1:3 @16,16\n"},
        // An editor that wraps its lines inside a point.
        {"(;FF[3]GM[1]SZ[19]PB[a]PW[b]\r\n;B[pd];W[oq\r\n];B[d\r\nd])",
         L"seq type=0 first=1\n1:1 @15,3\n2:2 @14,16\n1:3 @3,3\n"},
        // A problem with two black moves in a row: a white pass keeps the second one black.
        {"(;FF[4]GM[1]AB[aa]AW[bb];B[cc];B[dd];W[ee])",
         L"seq type=0 first=0\n7:0\n8:0 @1,1\n1:1 @2,2\n0:2 @255,255\n1:3 @3,3\n2:4 @4,4\n"},
        // A root comment, then set-up stones with two variations from the set-up position.
        {"(;FF[4]GM[1]C[Problem]\n;AB[dd][pp]AW[dp](;B[pd]C[right])(;B[qq]C[wrong]))",
         L"seq type=0 first=0\n7:0 @3,3\n7:0 @15,15\n8:0 @3,15\n3:0 link1\n  seq type=1 first=1\n"
         L"  1:1 @16,16 \"wrong\"\n4:0 mark0/0 \"Problem\"\n1:1 @15,3 \"right\"\n"},
        // A root comment with the stones in one node, and three variations.
        {"(;FF[4]GM[1]C[Root]AB[dd]AW[pp](;B[aa])(;B[bb])(;B[cc]))",
         L"seq type=0 first=0\n7:0 @3,3\n8:0 @15,15\n3:0 link1\n  seq type=1 first=1\n  1:1 @1,1\n3:0 link1\n"
         L"  seq type=1 first=1\n  1:1 @2,2\n4:0 mark0/0 \"Root\"\n1:1\n"},
    };
    for (const Case& c : cases) {
        Reader r;
        r.host.noLibrary = true;
        ASSERT_TRUE(r.Read(c.bytes)) << c.bytes;
        EXPECT_EQ(Dump(&r.Main()), c.tree) << c.bytes;
        Reader back;
        back.host.noLibrary = true;
        SaveAndReadBack(r, back);
        EXPECT_EQ(Dump(&back.Main()), c.tree) << c.bytes;
        SgfGameInfo before = SgfGameInfoFromEntry(r.Entry(), &r.host);
        SgfGameInfo after = SgfGameInfoFromEntry(back.Entry(), &back.host);
        EXPECT_EQ(after.blackName, before.blackName) << c.bytes;
        EXPECT_EQ(after.whiteName, before.whiteName) << c.bytes;
    }
    // The players' names were not lost on the way (no member holds them).
    Reader r;
    r.host.noLibrary = true;
    ASSERT_TRUE(r.Read(cases[0].bytes));
    Reader back;
    SaveAndReadBack(r, back);
    EXPECT_EQ(back.host.MemberName(back.Entry().blackMember), L"Kuro");
    EXPECT_EQ(back.host.MemberName(back.Entry().whiteMember), L"Shiro");
}

TEST(SgfFullRead, HandicapLevelsAndPlaceAreWrittenBack) {
    struct Case {
        const char* bytes;
        const wchar_t* handicap;  // as written
        const wchar_t* tree;
    } cases[] = {
        // One handicap stone, levels and place.
        {"(;FF[4]GM[1]HA[1]AB[dd]BR[3d]WR[1k]PC[Tokyo];W[pp])", L"HA[1]",
         L"seq type=0 first=1\n1:1 @3,3\n2:2 @15,15\n"},
        // HA[0]: the black stones are set-up stones, not handicap stones.
        {"(;FF[4]GM[1]HA[0]AB[dd][pp];B[qq])", L"HA[0]", L"seq type=0 first=0\n7:0 @3,3\n7:0 @15,15\n1:1 @16,16\n"},
        // A handicap without stones.
        {"(;FF[4]GM[1]HA[3];B[qq])", L"HA[3]", L"seq type=0 first=1\n1:1 @16,16\n"},
    };
    for (const Case& c : cases) {
        Reader r;
        ASSERT_TRUE(r.Read(c.bytes));
        EXPECT_EQ(Dump(&r.Main()), c.tree) << c.bytes;
        Reader back;
        std::string written;
        SaveAndReadBack(r, back, &written);
        EXPECT_NE(written.find(std::string(c.handicap, c.handicap + wcslen(c.handicap))), std::string::npos)
            << written;
        EXPECT_EQ(Dump(&back.Main()), c.tree) << c.bytes;
        EXPECT_EQ(back.Entry().handicap, r.Entry().handicap) << c.bytes;
        EXPECT_EQ(back.board.handicapCount, r.board.handicapCount) << c.bytes;
        EXPECT_EQ(back.Entry().extraItems, r.Entry().extraItems) << c.bytes;
    }
    // Stored levels are written as ranks.
    Reader r;
    ASSERT_TRUE(r.Read("(;FF[4];B[pd])"));
    r.Entry().blackLevel = 2;
    r.Entry().whiteLevel = -5;
    Reader back;
    SaveAndReadBack(r, back);
    EXPECT_EQ(back.Entry().extraItems.value_or(L""), L"[2d],[5k],");
}

// Text that the system code page cannot hold ("ü" under code page 932) is saved in UTF-8.
TEST(SgfFullRead, TextTheCodePageCannotHoldIsSavedInUtf8) {
    Settings.sgfEncoding = SgfEncodingSystem;
    Reader r;
    r.host.noLibrary = true;
    ASSERT_TRUE(r.Read("(;FF[4]CA[UTF-8]GM[1]PB[J\xC3\xBCrgen]PW[\xE7\x99\xBD]GN[sp\xC3\xA4t]"
                       ";B[pd]C[tr\xC3\xA8s bien])"));
    Reader back;
    back.host.noLibrary = true;
    std::string written;
    SaveAndReadBack(r, back, &written);
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF(;CA[UTF-8]")) << written;
    EXPECT_EQ(Dump(&back.Main()), L"seq type=0 first=1\n1:1 @15,3 \"très bien\"\n");
    EXPECT_EQ(back.Entry().name, L"spät");
    EXPECT_EQ(back.Entry().blackName, L"Jürgen");
    EXPECT_EQ(back.Entry().whiteName, L"白");
    // A record that the code page holds is still saved in it.
    Reader plain;
    ASSERT_TRUE(plain.Read("(;FF[4]CA[UTF-8]PB[\xE7\x99\xBD];B[pd])"));
    Reader plainBack;
    SaveAndReadBack(plain, plainBack, &written);
    EXPECT_TRUE(written.starts_with("(;CA[Shift_JIS]")) << written;
    EXPECT_EQ(plainBack.host.MemberName(plainBack.Entry().blackMember), L"白");
}

// Board sizes other than 19 and 13, and ".mgt" names: one clear message, and the record shown
// before stays.
TEST(SgfFullRead, WhatCannotBeShownIsSaidOnce) {
    Reader r;
    ASSERT_TRUE(r.Read("(;FF[4];B[pd];W[dp])"));
    for (auto [bytes, size] :
         {std::pair{"(;FF[4]SZ[9];B[ee];W[ii])", L"9"}, {"(;FF[4]GM[1]\r\nSZ[21];B[uu])", L"21"}}) {
        r.host.warnings.clear();
        EXPECT_FALSE(r.Read(bytes)) << bytes;
        ASSERT_EQ(r.host.warnings.size(), 1u) << bytes;
        EXPECT_NE(r.host.warnings[0].find(size), std::wstring::npos) << bytes;
        EXPECT_EQ(r.Main().entryCount, 2);
    }
    r.host.warnings.clear();
    EXPECT_FALSE(r.Read("(;FF[4];B[pd])", KifuReadScratch, L"game.mgt"));
    EXPECT_FALSE(r.Read("(;FF[4];B[pd])", KifuReadScratch, L"game.txt"));
    ASSERT_EQ(r.host.warnings.size(), 2u);
    EXPECT_NE(r.host.warnings[0].find(L".sgf"), std::wstring::npos);
    EXPECT_NE(r.host.warnings[0], r.host.warnings[1]);
    EXPECT_EQ(r.Main().entryCount, 2);
}

TEST(SgfFullRead, ModesNamesAndFailures) {
    Reader r;
    ASSERT_TRUE(r.Read("(;FF[4]PB[Ext];B[pd])", KifuReadNew, L"game1.sgf"));
    EXPECT_EQ(r.Entry().name, L"game1");
    EXPECT_EQ(r.host.games.size(), 1u);
    EXPECT_TRUE(r.Entry().flags & GameImportMark);
    // Mode 1 with a name no game has creates a game as mode 2 does; with the name it updates.
    ASSERT_TRUE(r.Read("(;FF[4]B[pd])", KifuReadUpdate, L"g.sgf", L"other"));
    EXPECT_EQ(r.host.games.size(), 2u);
    ASSERT_TRUE(r.Read("(;FF[4]B[pd]KM[6.5])", KifuReadUpdate, L"g.sgf", L"game1"));
    EXPECT_EQ(r.host.games.size(), 2u);
    EXPECT_EQ(r.host.games[0]->komi, 6.5f);
    // Mode 3 stores nothing and finds the external member it made again.
    size_t membersBefore = r.host.members.size();
    ASSERT_TRUE(r.Read("(;FF[4]PB[Ext];B[pd])", KifuReadExternal));
    ASSERT_TRUE(r.Read("(;FF[4]PB[Ext];B[pd])", KifuReadExternal));
    EXPECT_EQ(r.host.members.size(), membersBefore + 1);
    EXPECT_EQ(r.host.members.back().type, MemberExternal);
    EXPECT_EQ(r.host.boardEntry, &r.host.temporaryEntry);
    EXPECT_EQ(r.host.games.size(), 2u);

    EXPECT_FALSE(ReadKifuFile(r.board, r.host, L"C:\\k\\game.txt", KifuReadScratch, nullptr));
    ASSERT_EQ(r.host.warnings.size(), 1u);
    EXPECT_FALSE(ReadKifuFile(r.board, r.host, r.folder.file(L"none.sgf").c_str(), KifuReadScratch, nullptr));
    EXPECT_EQ(GameNameFromPath(L"D:\\kifu\\game1.sgf"), L"game1");
    EXPECT_EQ(GameNameFromPath(L"D:\\kifu\\game1.sgf$"), L"game1");
}

TEST(SgfFullRead, DamagedTextsReadAsFarAsSound) {
    const std::string seed = "(;FF[4]CA[UTF-8]AB[dd][pp]C[x\\]y];B[pd]C[<5>c](;W[dp];B[qq]LB[dd:+]C[l])"
                             "(;W[dd];B[tt])(;W[ee])\n(\n)\n(;W[ff]RF[1]))";
    std::mt19937 random(7);
    Reader r;
    for (int i = 0; i < 1500; ++i) {
        std::string bytes = seed;
        int edits = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < edits && !bytes.empty(); ++k) {
            size_t at = random() % bytes.size();
            switch (random() % 3) {
            case 0: bytes.erase(at, 1 + random() % 4); break;
            case 1: bytes.insert(at, 1, "()[];\\BWC+:"[random() % 11]); break;
            default: bytes[at] = static_cast<char>(random()); break;
            }
        }
        ASSERT_TRUE(r.Read(bytes)) << i;
        ASSERT_NE(r.board.mainSequence, nullptr);
        EXPECT_EQ(r.board.pathDepth, 0);
    }
}

TEST(UgfRead, BothOrientationsWithHandicapKomiAndResult) {
    const char* header = "[HEADER]\ntitle=Club game,Round,2\nDATE=2013/05/12\nHDCP=2,0.5\n"
                         "PLAYERB=Kuro,3d\nPLAYERW=Shiro\nWINNER=W,C\nPLACE=Tokyo\n";
    const char* data = "[DATA]\nDD,B1,0,0\nPP,B1,0,0\nQD,W1,1,0\nbad line\nDC,B2,2,0\n[FIGURE]\nCC,W1,3,0\n";
    Reader r;
    ASSERT_TRUE(r.Read(std::string(header) + data, KifuReadNew, L"g.ugf"));
    GameEntry& e = r.Entry();
    EXPECT_EQ(e.name, L"Club gameRound,2");
    EXPECT_EQ(e.startDate, (LocalStamp{2013, 5, 12, 0}));
    EXPECT_EQ(e.handicap, 2);
    EXPECT_EQ(e.komi, 0.5f);
    EXPECT_EQ(e.winner, 2);
    EXPECT_EQ(e.margin, 1000);
    EXPECT_EQ(e.extraItems.value_or(L""), L"[3d],,[Tokyo]");
    EXPECT_EQ(r.host.MemberName(e.blackMember), L"Kuro");
    EXPECT_EQ(Dump(&r.Main()), L"seq type=0 first=1\n1:1 @3,3\n1:1 @15,15\n2:2 @16,3\n1:3 @3,2\n");
    EXPECT_EQ(r.Main().displayOffset, -1);

    Reader igs;
    ASSERT_TRUE(igs.Read("[HEADER]\nCOORDINATETYPE=IGS\nWINNER=B,T\n[DATA]\nQD,B1,1,0\n", KifuReadScratch, L"i.ugi"));
    EXPECT_EQ(Dump(&igs.Main()), L"seq type=0 first=1\n1:1 @16,15\n");
    EXPECT_EQ(igs.Entry().margin, 2000);
    // The next file without COORDINATETYPE is read in the JPN orientation again.
    ASSERT_TRUE(igs.Read("[HEADER]\nWINNER=B,3.5\n[DATA]\nQD,B1,1,0\n", KifuReadScratch, L"j.ugf"));
    EXPECT_EQ(Dump(&igs.Main()), L"seq type=0 first=1\n1:1 @16,3\n");
    EXPECT_EQ(igs.Entry().margin, 3.5f);

    std::wstring title;
    GameEntry header_;
    EXPECT_TRUE(ReadKifuHeader(r.folder.write(L"h.ugf", header).c_str(), &r.host, title, &header_, false));
    EXPECT_EQ(title, L"Club gameRound,2");
    EXPECT_FALSE(ReadKifuHeader(r.folder.write(L"n.ugf", "[HEADER]\nDATE=2013\n").c_str(), &r.host, title,
                                &header_, false));
}

TEST(SgfHeader, ReadKifuHeaderFillsAnEntryWithMembers) {
    Reader r;
    std::wstring name;
    GameEntry entry;
    entry.id = 99;
    std::wstring path = r.folder.write(L"h.sgf", "(;FF[4]GN[Final]PB[New one]PW[Old]HA[3]KM[0.5]RE[B+T]DT[2013-05-12];B[pd]");
    r.host.AddMember(L"Old", MemberExternal);
    ASSERT_TRUE(ReadKifuHeader(path.c_str(), &r.host, name, &entry, true));
    EXPECT_EQ(name, L"Final");
    EXPECT_EQ(entry.id, 0);  // cleared first
    EXPECT_EQ(entry.whiteMember, 1);
    EXPECT_EQ(r.host.members[static_cast<size_t>(entry.blackMember)].type, MemberExternal);
    EXPECT_EQ(entry.handicap, 3);
    EXPECT_EQ(entry.margin, 2000);
    EXPECT_EQ(entry.startDate.year, 2013);
    SgfGameInfo info = SgfGameInfoFromEntry(entry, &r.host);
    EXPECT_EQ(info.blackName, L"New one");
    EXPECT_EQ(info.handicap, 3);
}
