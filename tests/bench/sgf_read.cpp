// Reading speed of SGF records: loads every .sgf file of a folder (decoding included), lexes it
// whole and reads its text values, and prints MB/s and files/s; then reads every file in full
// into a board's record (the tree built) and prints MB/s again. Without a folder argument it
// first writes a set of generated records into a temporary folder.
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

namespace {

std::wstring Point(std::mt19937& random) {
    std::wstring p = L"aa";
    p[0] = static_cast<wchar_t>(L'a' + random() % 19);
    p[1] = static_cast<wchar_t>(L'a' + random() % 19);
    return p;
}

// One line of play with comments, marks and a few variations, about 40 KB of text.
void WriteLine(std::wstring& out, std::mt19937& random, int moves, int depth) {
    for (int m = 0; m < moves; ++m) {
        out += (m % 2) ? L";W[" : L";B[";
        out += Point(random) + L"]";
        if (random() % 3 == 0)
            out += L"C[<" + std::to_wstring(random() % 600) + L">\x6B21\x306E\x4E00\x624B\x304C\x5927\x4E8B\x3002"
                   L" A longer note on the move \\] with an escape.\r\nSecond line.]";
        if (random() % 10 == 0) out += L"LB[" + Point(random) + L":A]TR[" + Point(random) + L"]";
        if (m % 10 == 9) out += L"\r\n";
        if (depth < 2 && random() % 40 == 0) {
            out += L"(";
            WriteLine(out, random, 15, depth + 1);
            out += L")\r\n(";
        }
    }
}

std::wstring GenerateFolder(int files) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"banrei_sgf_bench\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::mt19937 random(1);
    for (int i = 0; i < files; ++i) {
        SgfOutput out(i % 3);
        out.WriteSgfText(L"(;");
        out.WriteSgfText(SgfCaProperty(i % 3));
        out.WriteSgfText(L"FF[4]GM[1]SZ[19]KM[6.5]RE[B+R]AP[Moruka:Type=0,Flag=0,Tag=0,FV=0,Esc=1]\r\n"
                         L"GN[Bench game]PB[\x9ED2\x756A]PW[\x767D\x756A]DT[2024-01-02]\r\n");
        std::wstring body;
        WriteLine(body, random, 250, 0);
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
    return folder;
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
        totals.bytes += static_cast<double>(data.nFileSizeLow);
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

// Full reads of every file; returns the bytes read and counts files and entries.
double ReadFolderInFull(const std::wstring& folder, int& files, long long& entries) {
    BoardModel board;
    BenchHost host;
    double bytes = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*.sgf").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        std::wstring path = folder + data.cFileName;
        if (!ReadKifuFile(board, host, path.c_str(), KifuReadExternal, nullptr)) continue;
        bytes += static_cast<double>(data.nFileSizeLow);
        ++files;
        entries += board.mainSequence->entryCount;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return bytes;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring folder = argc > 1 ? std::wstring(argv[1]) : GenerateFolder(300);
    LocalFree(argv);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    Totals warm;
    ReadFolder(folder, warm);  // warm the file cache
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    Totals totals;
    const int rounds = 5;
    for (int r = 0; r < rounds; ++r) ReadFolder(folder, totals);
    QueryPerformanceCounter(&end);
    double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("sgf_read: %d files, %.1f MB, %d tokens, %zu text characters in %.3f s\n", totals.files,
                totals.bytes / 1e6, totals.tokens, totals.textChars, seconds);
    std::printf("sgf_read: %.1f MB/s, %.0f files/s\n", totals.bytes / 1e6 / seconds, totals.files / seconds);

    QueryPerformanceCounter(&start);
    int fullFiles = 0;
    long long entries = 0;
    double fullBytes = 0;
    for (int r = 0; r < rounds; ++r) fullBytes += ReadFolderInFull(folder, fullFiles, entries);
    QueryPerformanceCounter(&end);
    seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("sgf_full_read: %d files, %.1f MB, %lld main-line entries in %.3f s\n", fullFiles, fullBytes / 1e6,
                entries, seconds);
    std::printf("sgf_full_read: %.1f MB/s, %.0f files/s (records built)\n", fullBytes / 1e6 / seconds,
                fullFiles / seconds);
    return totals.files > 0 && fullFiles > 0 ? 0 : 1;
}
