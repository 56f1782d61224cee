#include "shell/print/print_text_columns.h"

#include <algorithm>

#include "core/common/string_table.h"

namespace {

constexpr int StringColumnSample = 17000, StringTooManyLines = 17001;

}  // namespace

PrintTextColumns::PrintTextColumns(const PrintCanvas& canvas) : dc_(canvas.dc()) {
    const PrintLayout& l = canvas.layout();
    const std::wstring sample = LoadStringObject(StringColumnSample);
    SIZE size = {};
    GetTextExtentPoint32W(dc_, sample.c_str(), static_cast<int>(sample.size()), &size);
    lineHeight_ = std::max<int>(size.cy, 1);
    const int width = std::max<int>(size.cx, 1);
    left_ = l.M;
    top_ = l.diagramBottom + lineHeight_ + lineGap_;
    linesPerColumn_ = (l.B - l.diagramBottom - lineHeight_) / (lineHeight_ + lineGap_);
    columns_ = (l.W - 2 * l.M) / width;
    // A font too wide for one column, or a page too low for one line, prints no lines.
    full_ = columns_ <= 0 || linesPerColumn_ <= 0;
    pitch_ = full_ ? 0 : (l.W - 2 * l.M) / columns_;
    x_ = left_;
    y_ = top_;
    SetTextColor(dc_, RGB(0, 0, 0));
}

void PrintTextColumns::PrintTextLine(const std::wstring& text) {
    if (full_) return;
    if (exhausted_) {
        // The notice goes just under the last line, and only when a line really is dropped.
        const std::wstring notice = LoadStringObject(StringTooManyLines);
        TextOutW(dc_, x_, y_, notice.c_str(), static_cast<int>(notice.size()));
        full_ = true;
        return;
    }
    TextOutW(dc_, x_, y_, text.c_str(), static_cast<int>(text.size()));
    y_ += lineHeight_ + lineGap_;
    if (++line_ >= linesPerColumn_) NextColumn();
}

void PrintTextColumns::NextColumn() {
    line_ = 0;
    if (++column_ >= columns_) {
        exhausted_ = true;
        return;
    }
    x_ += pitch_;
    y_ = top_;
}
