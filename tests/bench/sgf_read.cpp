// Reading speed of SGF records: loads every .sgf file of a folder (decoding included), lexes it
// whole and reads its text values, and prints MB/s and files/s; then reads every file in full
// into a board's record (the tree built) and prints MB/s again. The size is that of the text
// read, one byte per character, whatever the file's encoding (a UTF-16 file is not counted
// twice). Without a folder argument it writes three sets of generated records into temporary
// folders and times each: real-size game records (1-3 KB), commented records (about 40 KB)
// and large reviews with many variations.
//   bench_sgf_read.exe [folder]
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/common/text_encoding.h"
#include "core/formats/sgf_lexer.h"
#include "core/formats/sgf_output.h"
#include "core/formats/sgf_text.h"
#include "core/formats/kifu_file_read.h"
#include "support/temp_folder.h"

namespace {

std::wstring Point(std::mt19937& random) {
    std::wstring p = L"aa";
    p[0] = static_cast<wchar_t>(L'a' + random() % 19);
    p[1] = static_cast<wchar_t>(L'a' + random() % 19);
    return p;
}

// How a generated record is made: its moves, how often a move has a comment and a variation
// (one in n; 0: never), and how deep variations nest.
struct RecordShape {
    int moves;
    int commentEvery;
    int variationEvery;
    int variationMoves;
    int maxDepth;
};

// One line of play with comments, marks and variations as shape asks.
void WriteLine(std::wstring& out, std::mt19937& random, const RecordShape& shape, int moves, int depth) {
    for (int m = 0; m < moves; ++m) {
        out += (m % 2) ? L";W[" : L";B[";
        out += Point(random) + L"]";
        if (shape.commentEvery && random() % shape.commentEvery == 0)
            out += L"C[<" + std::to_wstring(random() % 600) + L">\x6B21\x306E\x4E00\x624B\x304C\x5927\x4E8B\x3002"
                   L" A longer note on the move \\] with an escape.\r\nSecond line.]";
        if (shape.commentEvery && random() % 10 == 0) out += L"LB[" + Point(random) + L":A]TR[" + Point(random) + L"]";
        if (m % 10 == 9) out += L"\r\n";
        if (depth < shape.maxDepth && shape.variationEvery && random() % shape.variationEvery == 0) {
            out += L"(";
            WriteLine(out, random, shape, shape.variationMoves, depth + 1);
            out += L")\r\n(";
        }
    }
}

void GenerateFolder(const std::wstring& folder, int files, const RecordShape& shape) {
    std::mt19937 random(1);
    for (int i = 0; i < files; ++i) {
        SgfOutput out(i % 3);
        out.WriteSgfText(L"(;");
        out.WriteSgfText(SgfCaProperty(i % 3));
        out.WriteSgfText(L"FF[4]GM[1]SZ[19]KM[6.5]RE[B+R]\r\n"
                         L"GN[Bench game]PB[\x9ED2\x756A]PW[\x767D\x756A]DT[2024-01-02]\r\n");
        std::wstring body;
        WriteLine(body, random, shape, shape.moves, 0);
        out.WriteSgfText(body);
        // Close the variations opened by WriteLine: count unbalanced "(".
        int open = 0;
        for (size_t k = 0; k < body.size(); ++k) {
            if (body[k] == L'\\') ++k;
            else if (body[k] == L'(') ++open;
            else if (body[k] == L')') --open;
        }
        out.WriteSgfText(std::wstring(static_cast<size_t>(open + 1), L')'));
        out.Save((folder + L"game" + std::to_wstring(i) + L".sgf").c_str());
    }
}

struct Totals {
    double bytes = 0;
    int files = 0;
    int tokens = 0;
    size_t textChars = 0;
};

void ReadFolder(const std::wstring& folder, Totals& totals) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*.sgf").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring path = folder + data.cFileName;
        SgfSource source;
        if (LoadSgfText(path.c_str(), source) != SgfLoad::Loaded) continue;
        totals.bytes += static_cast<double>(source.text.size());
        ++totals.files;
        SgfReader reader(source.text);
        for (SgfToken t = reader.NextSgfToken(); t > 0; t = reader.NextSgfToken()) {
            ++totals.tokens;
            if (t == SgfC) totals.textChars += reader.CommentText().size();
            else if (t >= SgfEV && t <= SgfPC) totals.textChars += reader.ValueText(false).size();
            else if (t == SgfDT) { LocalStamp date; reader.ReadSgfDate(date); }
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// A host that keeps no library: players are not resolved, nothing is shown.
struct BenchHost : KifuReadHost {
    void ShowWarning(const wchar_t*) override {}
    int FindMemberByName(std::wstring_view, bool) override { return -1; }
    int AddMember(std::wstring_view, int16_t) override { return 0; }
    std::wstring MemberName(int) override { return {}; }
};

double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Times both kinds of read over folder; false when nothing could be read.
bool TimeFolder(const char* name, const std::wstring& folder) {
    Totals warm;
    ReadFolder(folder, warm);  // warm the file cache
    if (warm.files == 0) return false;
    const int rounds = 5;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    Totals totals;
    for (int r = 0; r < rounds; ++r) ReadFolder(folder, totals);
    QueryPerformanceCounter(&end);
    double seconds = Seconds(start, end);
    std::printf("%s: %d files of %.1f KB on average\n", name, warm.files, warm.bytes / warm.files / 1e3);
    std::printf("  lexed:  %.1f MB/s, %.0f files/s (%d tokens, %zu text characters)\n", totals.bytes / 1e6 / seconds,
                totals.files / seconds, totals.tokens, totals.textChars);
    int fullFiles = 0;
    long long entries = 0;
    QueryPerformanceCounter(&start);
    for (int r = 0; r < rounds; ++r) {
        BoardModel board;
        BenchHost host;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"*.sgf").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) break;
        do {
            std::wstring path = folder + data.cFileName;
            if (!ReadKifuFile(board, host, path.c_str(), KifuReadExternal, nullptr)) continue;
            ++fullFiles;
            entries += board.mainSequence->entryCount;
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    QueryPerformanceCounter(&end);
    seconds = Seconds(start, end);
    std::printf("  read in full (records built): %.1f MB/s, %.0f files/s (%lld main-line entries)\n",
                warm.bytes * rounds / 1e6 / seconds, fullFiles / seconds, entries);
    return fullFiles > 0;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring folder = argc > 1 ? std::wstring(argv[1]) : std::wstring();
    LocalFree(argv);
    if (!folder.empty()) {
        if (folder.back() != L'\\') folder += L'\\';
        return TimeFolder("sgf files", folder) ? 0 : 1;
    }
    struct Set {
        const char* name;
        int files;
        RecordShape shape;
    };
    const Set sets[] = {
        {"real-size game records", 400, {250, 0, 0, 0, 0}},
        {"commented records", 300, {250, 3, 40, 15, 2}},
        {"large reviews with many variations", 20, {250, 2, 4, 20, 4}},
    };
    bool ok = true;
    for (const Set& set : sets) {
        TempFolder temp;
        GenerateFolder(temp.path(), set.files, set.shape);
        ok = TimeFolder(set.name, temp.path()) && ok;
    }
    return ok ? 0 : 1;
}
