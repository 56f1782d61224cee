// Opening a Go book: the files opened, the header checked and every section loaded into the
// document, for a book of 500 entries, 2,000 text pages and 300 diagrams written by the book
// writer at build time (bench/books/LARGEBOOK.GOBOOK). Prints the first open in the process
// (cold: nothing of the reader's buffers made yet), then the median and worst of 40 more, and
// the same for reading every page's text once the book is open.
//   bench_gobook_open.exe [book file]
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "book/gobook/board_book.h"
#include "support/bench_clock.h"

namespace {

std::wstring DefaultBook() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"books\\LARGEBOOK.GOBOOK";
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring path = argc > 1 ? argv[1] : DefaultBook();

    std::vector<double> opens, texts;
    int entries = 0, pages = 0, diagrams = 0;
    size_t characters = 0;
    for (int run = 0; run < 41; ++run) {
        BoardBook book;
        double t0 = BenchNow();
        if (!book.OpenBook(path)) {
            std::fwprintf(stderr, L"gobook_open: %ls\n", book.Problem().c_str());
            return 1;
        }
        double t1 = BenchNow();
        std::wstring text;
        characters = 0;
        for (int32_t i = 0; i < book.document.DescTextCount(); ++i)
            if (book.ReadBookItem(i, text)) characters += text.size();
        double t2 = BenchNow();
        opens.push_back((t1 - t0) * 1000);
        texts.push_back((t2 - t1) * 1000);
        entries = book.document.IndexCount(), pages = book.document.DescTextCount(), diagrams = book.document.KifuCount();
    }
    std::printf("book: %d entries, %d pages (%zu characters), %d diagrams\n", entries, pages, characters, diagrams);
    const double cold = opens.front(), coldText = texts.front();
    opens.erase(opens.begin());
    texts.erase(texts.begin());
    std::printf("open and load: cold %.2f ms, warm median %.2f ms, worst %.2f ms (aim: under 30 ms)\n", cold,
                Median(opens), *std::max_element(opens.begin(), opens.end()));
    std::printf("every page's text: cold %.2f ms, warm median %.2f ms, worst %.2f ms\n", coldText, Median(texts),
                *std::max_element(texts.begin(), texts.end()));
    LocalFree(argv);
    return 0;
}
