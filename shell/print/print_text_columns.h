// The lines under a printed diagram, laid out in columns across the page; the lines that do
// not fit are dropped after one notice under the last line.
#pragma once
#include <windows.h>

#include <string>

#include "shell/print/print_layout.h"

class PrintTextColumns {
public:
    // BeginPrintText: measures the sample line in the text font selected into the canvas's DC.
    explicit PrintTextColumns(const PrintCanvas& canvas);
    // PrintTextLine: writes text at the next place; nothing once every column is used.
    void PrintTextLine(const std::wstring& text);
    bool full() const { return full_; }

private:
    void NextColumn();

    HDC dc_;
    int left_, top_;
    int x_ = 0, y_ = 0;
    int lineHeight_ = 0, lineGap_ = 8;
    int linesPerColumn_ = 0, columns_ = 0, pitch_ = 0;
    int column_ = 0, line_ = 0;
    bool exhausted_ = false;  // every place used; the next line gives way to the notice
    bool full_ = false;
};
