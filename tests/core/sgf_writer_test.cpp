// Writing whole records: the root, handicap stones, line breaks, branches and reference
// sequences as variations, mail mode and the checked save.
#include <gtest/gtest.h>

#include <string>

#include "core/formats/sgf_lexer.h"
#include "core/formats/sgf_tree_read.h"
#include "core/formats/sgf_writer.h"
#include "core/record/kifu_sequence.h"
#include "core/rules/board_model.h"
#include "support/temp_folder.h"

namespace {

// A record built in a test: moves are given as "pd dp ..." from a first move number.
struct Record {
    CKifuSequence* main = CreateSequence(0, 0, 1, nullptr);
    ~Record() { DisposeSequence(main); }

    static KifuEntry Entry(uint8_t kind, int number, const wchar_t* point) {
        KifuEntry e{};
        e.kind = kind;
        e.moveNumber = static_cast<int16_t>(number);
        e.x = point ? static_cast<uint8_t>(point[0] - L'a') : PassPoint;
        e.y = point ? static_cast<uint8_t>(point[1] - L'a') : PassPoint;
        e.textIndex = -1;
        return e;
    }
    static void Moves(CKifuSequence* s, int first, std::wstring_view points) {
        for (size_t i = 0; i + 1 < points.size() + 1; i += 3, ++first) {
            KifuEntry e = Entry(first % 2 ? KindBlack : KindWhite, first, points.data() + i);
            s->AppendEntry(e);
        }
    }
    static void Comment(CKifuSequence* s, const wchar_t* text) {
        KifuEntry& last = s->At(s->entryCount - 1);
        last.textIndex = static_cast<int16_t>(s->AddText(static_cast<int32_t>(wcslen(text)), text));
    }
    // A child after move `after` whose moves start at after + 1 (for a reference: at after).
    static CKifuSequence* Child(CKifuSequence* s, int after, std::wstring_view points, SequenceType type) {
        int first = type == SequenceReference ? after : after + 1;
        CKifuSequence* child = s->CreateChild(s->depth + 1, first);
        child->sequenceType = type;
        KifuEntry link = Entry(KindLink, after, nullptr);
        link.childSlot = static_cast<uint8_t>(child->slotInParent);
        link.linkFlags = static_cast<uint8_t>(type);
        s->InsertEntry(after, link, false);
        Moves(child, first, points);
        return child;
    }
};

std::wstring Format(const SgfWriteJob& job) {
    SgfOutput out(SgfEncodingUtf8);
    FormatSgfRecord(out, job);
    return out.Text();
}

// The record of text as the reader builds it, written again with the same job.
std::wstring ReadAndWriteAgain(const std::wstring& text, SgfWriteJob job) {
    BoardModel board;
    board.ClearKifu();
    GameEntry entry;
    if (HasWhiteSetupBeforeMoves(text)) entry.flags |= 0x08;
    SgfTreeReadResult result;
    ReadSgfTree(text, board, entry, nullptr, false, result);
    FinishReadSequence(*board.mainSequence);
    job.mainSequence = board.mainSequence;
    job.handicapCount = board.handicapCount;
    return Format(job);
}

// The record written; every record written is read back and written again byte for byte.
std::wstring Write(const Record& r, SgfWriteJob job = {}) {
    job.mainSequence = r.main;
    job.info.komi = 6.5f;
    std::wstring text = Format(job);
    EXPECT_EQ(ReadAndWriteAgain(text, job), text);
    return text;
}

// The record's text after its three root lines.
std::wstring Body(const std::wstring& text) {
    size_t at = 0;
    for (int i = 0; i < 3; ++i) at = text.find(L"\r\n", at) + 2;
    return text.substr(at);
}

// Parentheses in balance and never below zero, lexed as the reader sees them.
bool Balanced(const std::wstring& text) {
    SgfReader reader(text);
    int depth = 0;
    for (SgfToken t = reader.NextSgfToken(); t > 0; t = reader.NextSgfToken()) {
        if (t == SgfOpen) ++depth;
        if (t == SgfClose && --depth < 0) return false;
        if (t == SgfOpen && !reader.Value().empty()) return false;  // no kind letters
    }
    return depth == 0;
}

}  // namespace

TEST(SgfWriter, MoveMarkAndSetupNodes) {
    std::wstring longComment(20000, L'x');
    longComment += L"]";
    SgfOutput out(SgfEncodingUtf8);
    EXPECT_TRUE(WriteSgfMoveNode(out, 1, 15, 3, 0, nullptr));
    EXPECT_TRUE(WriteSgfMoveNode(out, 2, 3, 15, -5, nullptr));
    EXPECT_TRUE(WriteSgfMoveNode(out, 3, 0, 0, 75, L"two\r\nlines"));
    EXPECT_TRUE(WriteSgfMoveNode(out, 4, 0xFF, 0xFF, 0, longComment.c_str()));
    EXPECT_FALSE(WriteSgfMoveNode(out, 5, 19, 0, 0, L"off the board"));
    EXPECT_EQ(out.Text(), L";B[pd];W[dp]C[<300>];B[aa]C[<75>two\r\nlines];W[tt]C[" + std::wstring(20000, L'x') + L"\\]]");

    struct MarkCase {
        int type, label;
        const wchar_t* comment;
        const wchar_t* text;
        bool nodeOpen = true;
    } marks[] = {
        {1, 0, nullptr, L";CR[cd]"}, {2, 0, nullptr, L";SQ[cd]"}, {3, 0, nullptr, L";TR[cd]"},
        {4, 0, L"x", L";MA[cd]C[x]"}, {5, 2, nullptr, L";LB[cd:C]"}, {6, 0, nullptr, L";LB[cd:a]"},
        {20, 0x40, nullptr, L";LB[cd:+]"}, {21, 0x41, nullptr, L";LB[cd:-]"}, {0, 0, L"only", L"C[only]"},
        {0, 0, L"only", L";C[only]", false}, {5, 40, nullptr, L""},
    };
    for (const MarkCase& m : marks) {
        SgfOutput node(SgfEncodingUtf8);
        WriteSgfMarkNode(node, m.type, 2, 3, m.label, m.comment, m.nodeOpen);
        EXPECT_EQ(node.Text(), m.text);
    }
    SgfOutput setup(SgfEncodingUtf8);
    EXPECT_TRUE(WriteSgfSetupNode(setup, true, 3, 3));
    EXPECT_TRUE(WriteSgfSetupNode(setup, false, 15, 15));
    EXPECT_FALSE(WriteSgfSetupNode(setup, false, 0xFF, 0xFF));
    EXPECT_EQ(setup.Text(), L";AB[dd];AW[pp]");
}

TEST(SgfWriter, PlainGameAndLineBreaks) {
    Record r;
    Record::Moves(r.main, 1, L"aa ba ca da ea fa ga ha ia ja ka");
    std::wstring text = Write(r);
    EXPECT_TRUE(text.starts_with(L"(;CA[UTF-8]FF[4]GM[1]SZ[19]KM[6.5]AP[Moruka:"));
    EXPECT_EQ(Body(text), L";B[aa];W[ba];B[ca];W[da];B[ea];W[fa];B[ga];W[ha];B[ia];W[ja]\r\n;B[ka])\r\n");
}

TEST(SgfWriter, HandicapStonesAndSetupStones) {
    Record r;
    for (const wchar_t* p : {L"dd", L"pp", L"dp", L"pd"}) {
        KifuEntry e = Record::Entry(KindBlack, 1, p);
        r.main->AppendEntry(e);
    }
    Record::Moves(r.main, 2, L"qf");
    SgfWriteJob job;
    job.handicapCount = 4;
    job.info.handicap = 4;
    std::wstring text = Write(r, job);
    EXPECT_NE(text.find(L"HA[4]"), std::wstring::npos);
    EXPECT_TRUE(text.ends_with(L"AB[dd][pp][dp][pd]\r\n;W[qf])\r\n"));

    Record s;
    for (auto [kind, p] : {std::pair{KindSetupBlack, L"dd"}, {KindSetupWhite, L"pp"}, {KindSetupBlack, L"dp"}}) {
        KifuEntry e = Record::Entry(kind, 0, p);
        s.main->AppendEntry(e);
    }
    s.main->leadingSetupCount = 3;
    Record::Moves(s.main, 1, L"qq");
    SgfWriteJob setup;
    setup.info.program.flags = 0x08;  // the game's flag for stones placed before the moves
    EXPECT_TRUE(Write(s, setup).ends_with(L"AB[dd][dp]\r\nAW[pp]\r\n;B[qq])\r\n"));
}

TEST(SgfWriter, BranchesFollowTheContinuation) {
    Record r;
    Record::Moves(r.main, 1, L"pd dp pp dd");
    Record::Child(r.main, 2, L"dd", SequenceBranch);
    Record::Child(r.main, 4, L"qq", SequenceBranch);
    std::wstring body = Body(Write(r));
    // After move 2 the line goes on in the first variation; after the last move an empty first
    // variation keeps the branch a branch.
    EXPECT_EQ(body, L";B[pd];W[dp]\r\n(\r\n;B[pp];W[dd]\r\n(\r\n)\r\n(\r\n;B[qq])\r\n)\r\n(\r\n;B[dd])\r\n)\r\n");
    EXPECT_TRUE(Balanced(body.insert(0, L"(;")));
}

TEST(SgfWriter, SeveralBranchesAtOneMoveAndReferenceSequences) {
    Record r;
    Record::Moves(r.main, 1, L"aa bb cc");
    Record::Child(r.main, 1, L"dd", SequenceBranch);
    Record::Child(r.main, 1, L"ee", SequenceBranch);
    CKifuSequence* branch = Record::Child(r.main, 2, L"ff gg", SequenceBranch);
    // A reference at the branch's first move: nothing is written in that variation before it.
    Record::Child(branch, 3, L"hh", SequenceReference);
    Record::Child(r.main, 3, L"ii", SequenceReference);
    std::wstring text = Write(r);
    EXPECT_TRUE(Balanced(text)) << text;
    // Siblings of the continuation B3, in link order: the branch after move 2 and the reference
    // for move 3; siblings of W2: the two branches after move 1, in their order. The
    // reference for the branch's first move stays inside the branch: a variation cannot open
    // before its first node, so the branch begins with an empty node. A reference's first node
    // carries RF.
    EXPECT_EQ(Body(text), L";B[aa]\r\n(\r\n;W[bb]\r\n(\r\n;B[cc])\r\n(\r\n;\r\n(\r\n;B[ff];W[gg])\r\n(\r\n;B[hh]RF[1])\r\n)\r\n"
                          L"(\r\n;B[ii]RF[1])\r\n)\r\n(\r\n;W[dd])\r\n(\r\n;W[ee])\r\n)\r\n");
}

TEST(SgfWriter, EveryPropertyGoesInANode) {
    // A comment that no move or mark carries, first in a branch and first in a reference.
    Record r;
    Record::Moves(r.main, 1, L"aa bb cc");
    for (SequenceType type : {SequenceBranch, SequenceReference}) {
        int after = type == SequenceBranch ? 1 : 3;
        CKifuSequence* child = Record::Child(r.main, after, L"dd", type);
        KifuEntry note = Record::Entry(KindMark, type == SequenceBranch ? 1 : 2, L"aa");
        note.detail = MarkCommentOnly;
        const wchar_t* text = type == SequenceBranch ? L"note" : L"ref";
        note.textIndex = static_cast<int16_t>(child->AddText(static_cast<int32_t>(wcslen(text)), text));
        child->InsertEntry(0, note, false);
    }
    std::wstring text = Write(r);
    EXPECT_TRUE(Balanced(text)) << text;
    EXPECT_EQ(Body(text), L";B[aa]\r\n(\r\n;W[bb]\r\n(\r\n;B[cc])\r\n(\r\n;C[ref]RF[1];B[dd])\r\n)\r\n"
                          L"(\r\n;C[note];W[dd])\r\n)\r\n");
}

TEST(SgfWriter, CommentsWholeAndMailMode) {
    Record r;
    Record::Moves(r.main, 1, L"pd dp");
    Record::Comment(r.main, L"see B[dd] ] here\r\nnext line");
    r.main->At(1).elapsed = -5;
    KifuEntry pass = Record::Entry(KindPass, 3, nullptr);
    pass.elapsed = 12;
    r.main->AppendEntry(pass);
    std::wstring longComment(12000, L'z');
    Record::Comment(r.main, longComment.c_str());
    Record::Child(r.main, 1, L"dd", SequenceBranch);
    std::wstring text = Write(r);
    // Every comment comes back whole through the lexer.
    SgfReader reader(text);
    std::vector<std::wstring> comments;
    for (SgfToken t = reader.NextSgfToken(); t > 0; t = reader.NextSgfToken())
        if (t == SgfC) comments.push_back(reader.CommentText());
    ASSERT_EQ(comments.size(), 2u);
    std::wstring_view first = comments[0];
    int16_t elapsed = 0;
    ReadElapsedPrefix(first, elapsed);
    EXPECT_EQ(elapsed, 300);
    EXPECT_EQ(first, L"see B[dd] ] here\r\nnext line");
    // A pass keeps its time and its comment, however long: the record would lose them otherwise.
    std::wstring_view second = comments[1];
    ReadElapsedPrefix(second, elapsed);
    EXPECT_EQ(elapsed, 12);
    EXPECT_EQ(second, longComment);

    SgfWriteJob mail;
    mail.mailMode = true;
    mail.omitComments = true;
    EXPECT_EQ(Body(Write(r, mail)), L";B[pd];W[dp]C[<300>];B[tt]C[<12>])\r\n");
}

TEST(SgfWriter, FailedSaveIsReported) {
    Record r;
    Record::Moves(r.main, 1, L"pd");
    TempFolder folder;
    SgfWriteJob job;
    job.mainSequence = r.main;
    EXPECT_TRUE(WriteSgfFile(folder.file(L"ok.sgf").c_str(), job, SgfEncodingSystem));
    EXPECT_TRUE(ReadFileBytes(folder.file(L"ok.sgf")).starts_with("(;CA[Shift_JIS]FF[4]"));
    EXPECT_FALSE(WriteSgfFile(folder.file(L"no\\such\\folder.sgf").c_str(), job, SgfEncodingSystem));
    job.mainSequence = nullptr;
    EXPECT_FALSE(WriteSgfFile(folder.file(L"none.sgf").c_str(), job, SgfEncodingSystem));
    EXPECT_FALSE(FileExists(folder.file(L"none.sgf")));
}
