// Damaged records: a fixed-seed mutation run over the lexer and the value readers. Every read
// must end, move forward at every token and stay inside the text.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/formats/sgf_lexer.h"
#include "core/formats/sgf_text.h"

namespace {

// Feeds damaged SGF text to SgfReader and the value readers, checking that reading ends and stays
// in bounds rather than what it yields. Mutate makes a few random edits to this record, and
// ReadAll walks the result token by token, returning -1 as soon as a position, value or point is
// out of range. The seeds are fixed, so a failing round comes back on every run.
const wchar_t BaseRecord[] =
    L"(;CA[UTF-8]FF[4]GM[1]SZ[13]HA[2]KM[0.5]RE[W+R]AP[Moruka:Type=1,Flag=32,Tag=35,FV=0,Esc=1]\r\n"
    L"GN[Cup\\]Final]PB[Black]PW[White]DT[2013-05-12]AB[dd][jj]\r\n"
    L";W[pd]C[<75>Good \\\\ move\r\nsecond line];B[tt]LB[dd:A][jj:+]MA[aa]TR[bb]CR[cc]SQ[dd]\r\n"
    L"(;W[cc];B[dc]C[x])(R;W[ee])(\r\n)(;W[mm]AW[ll])XX[skip;me]EV[ev]RO[3]BR[1d]WR[2k]PC[Tokyo])";

const wchar_t Alphabet[] = L"()[];\\:<>-/. \r\n\tABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789\x3000\x9ED2";

std::wstring Mutate(std::wstring text, std::mt19937& random) {
    int edits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < edits; ++i) {
        // May equal text.size(): inserting there appends, while the cases that need an existing
        // character test for it first.
        size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        // The - 1 leaves out the terminating zero of the array.
        wchar_t c = Alphabet[random() % (std::size(Alphabet) - 1)];
        switch (random() % 5) {
        case 0: text.insert(at, 1, c); break;
        case 1: if (at < text.size()) text.erase(at, 1 + random() % 20); break;
        case 2: if (at < text.size()) text[at] = c; break;
        case 3: text.resize(at); break;  // cut short
        default: if (at < text.size()) text.insert(at, text.substr(random() % text.size(), 30)); break;
        }
    }
    return text;
}

// Reads the whole text; returns the tokens read, or -1 when the reader went wrong.
int ReadAll(std::wstring_view text) {
    SgfReader reader(text);
    int tokens = 0;
    size_t last = 0;
    for (SgfToken t = reader.NextSgfToken(); t > 0; t = reader.NextSgfToken()) {
        // A token that does not advance would repeat for ever, so standing still counts as a
        // failure too.
        if (reader.Position() <= last || reader.Position() > text.size()) return -1;
        last = reader.Position();
        std::wstring_view value = reader.Value();
        // Value() must be a view into the text itself, hence the comparison of addresses.
        if (!value.empty() && (value.data() < text.data() || value.data() + value.size() > text.data() + text.size()))
            return -1;
        LocalStamp date;
        reader.ReadSgfDate(date);
        // Called for every kind of token, fitting or not; the results are dropped, since only
        // getting through matters.
        reader.ReadSgfNumber();
        if (t == SgfC) {
            std::wstring comment = reader.CommentText();
            std::wstring_view rest = comment;
            int16_t elapsed = 0;
            ReadElapsedPrefix(rest, elapsed);
        } else if (t >= SgfEV) {
            reader.ValueText(false);
        }
        // A pass such as B[tt] has no point on the board, so it is left out of the range check.
        if ((t == SgfB || t == SgfW || t == SgfAB) && !reader.IsPass() &&
            (reader.Column() < 0 || reader.Column() >= reader.BoardSize() || reader.Row() < 0 ||
             reader.Row() >= reader.BoardSize()))
            return -1;
        ++tokens;
    }
    return tokens;
}

}  // namespace

TEST(SgfRobustness, MutatedRecordsReadToTheirEnd) {
    std::mt19937 random(20240607);
    // Shows that the undamaged record is read well past its start; otherwise the mutations would
    // exercise little.
    EXPECT_GT(ReadAll(BaseRecord), 40);
    for (int round = 0; round < 4000; ++round) {
        // Each round starts from the intact record, but the generator runs on, so round 50 can
        // only be repeated by running the 49 draws before it.
        std::wstring text = Mutate(BaseRecord, random);
        ASSERT_GE(ReadAll(text), 0) << "round " << round;
        ReadAll(std::wstring_view(text).substr(SgfTreeStart(text)));
        HasWhiteSetupBeforeMoves(text);
    }
}

TEST(SgfRobustness, GarbageBytesAndHugeValues) {
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        std::string bytes(random() % 2000, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        // Every third round starts with the UTF-16 big-endian byte order mark, to send the garbage
        // down that decoding path too.
        if (round % 3 == 0) bytes.insert(0, "\xFE\xFF");
        std::wstring text = DecodeSgfBytes(bytes);
        ASSERT_GE(ReadAll(text), 0) << "round " << round;
    }
    // 1 << 22 is 4,194,304 backslashes in one value, followed by 100,000 openings without a close.
    std::wstring huge = L"(;C[" + std::wstring(1 << 22, L'\\') + L"]" + std::wstring(100000, L'(');
    EXPECT_GE(ReadAll(huge), 2);
    EXPECT_EQ(ReadAll(L""), 0);
}
