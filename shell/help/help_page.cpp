/*
 * Splits a help page body into the text to show and the link, picture and buttons its directive
 * lines ask for. ParseHelpPage runs a PageParser that walks the body line by line, and each
 * recognised directive fills its part of one HelpPage. Positions are passed along as indexes into
 * the body, which is only referenced and never changed. Button targets are resolved against the
 * contents during parsing, so the contents must be loaded first. A command value cut off by the
 * end of the body marks the page broken and stops the walk.
 */
#include "shell/help/help_page.h"

#include <algorithm>

#include "core/common/message_box.h"
#include "core/common/text_scan.h"
#include "shell/help/help_contents.h"

namespace {

constexpr const wchar_t* HelpCaption = L"ヘルプ";
constexpr int32_t FirstHelpLinkKey = 40000;

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n' || c == 0; }

// Reads the decimal number at text[at]; at moves past it.
int64_t ReadNumber(const std::wstring& text, size_t& at) {
    // The value is capped after each digit, so a long run cannot overflow: 99999999999 gives
    // 2147483647. Without a digit the result is 0 and at stays put.
    int64_t value = 0;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') value = std::min<int64_t>(value * 10 + (text[at++] - L'0'), INT32_MAX);
    return value;
}

class PageParser {
public:
    PageParser(const std::wstring& body, const HelpContents& contents) : s_(body), contents_(contents) {}

    HelpPage Parse() {
        size_t shownEnd = s_.size();
        // The walk begins at the second line, so the first is always shown text. Lines after the
        // first directive are still searched for directives but no longer shown. The body must
        // hold no NUL, because NextLine would not get past it.
        for (size_t line = NextLine(0); line < s_.size() && !page_.broken; line = NextLine(line)) {
            if (!Directive(line)) continue;
            if (shownEnd == s_.size()) shownEnd = line;
        }
        page_.text = WithCrLf(s_.substr(0, shownEnd));
        return page_;
    }

private:
    size_t NextLine(size_t at) const {
        while (at < s_.size() && !IsLineEnd(s_[at])) ++at;
        if (at < s_.size() && s_[at] == L'\r') ++at;
        if (at < s_.size() && s_[at] == L'\n') ++at;
        return at;
    }
    // Reading past the end gives 0, which IsLineEnd accepts, so look-ahead and scanning loops need
    // no bounds checks of their own.
    wchar_t At(size_t i) const { return i < s_.size() ? s_[i] : 0; }

    // True when the line at line is a directive (the shown text ends before it).
    bool Directive(size_t line) {
        if (At(line) == L'?' && (At(line + 1) == L'=' || At(line + 1) == L'>')) {
            Link(line + 2, At(line + 1) == L'=');
            return true;
        }
        if (At(line) == L'?' && At(line + 1) == L':') {
            Picture(line + 2);
            return true;
        }
        if (At(line) == L'<' && At(line + 1) == L'?') {
            Commands(line + 2);
            return true;
        }
        return false;
    }

    void Link(size_t at, bool web) {
        while (IsBlankInLine(At(at))) ++at;
        // A blank or comma ends the target, so a heading linked with "?>" can contain neither. An
        // empty target leaves an earlier link in place.
        const size_t start = at;
        while (!IsLineEnd(At(at)) && !IsBlankInLine(At(at)) && At(at) != L',') ++at;
        if (at == start) return;
        page_.hasLink = true;
        page_.linkIsWeb = web;
        page_.linkTarget = s_.substr(start, at - start);
    }

    void Picture(size_t at) {
        while (IsBlankInLine(At(at))) ++at;
        if (At(at) < L'0' || At(at) > L'9') return;
        page_.picture = static_cast<int>(ReadNumber(s_, at));
        if (At(at) != L',') return;
        const size_t start = ++at;
        while (!IsLineEnd(At(at))) ++at;
        page_.pictureCaption = s_.substr(start, at - start);
    }

    // Items "name=value" separated by "," and ended by ">".
    void Commands(size_t at) {
        // In "Open=32950,Top=#Intro>" the first round stores Open with 32950 and the comma starts
        // the second, which stores Top with -7 if Intro is record 7. A missing "=" is reported and
        // ends the line, but earlier buttons stay and the page is not broken.
        while (true) {
            const size_t start = at;
            while (!IsLineEnd(At(at)) && At(at) != L'=' && At(at) != L',' && At(at) != L'>') ++at;
            if (At(at) != L'=') {
                ShowMessage(HelpCaption, L"コマンドの記述がおかしい。\r\n%s", s_.substr(start, at - start).c_str());
                return;
            }
            const std::wstring name = s_.substr(start, at - start);
            ++at;
            if (!Value(name, at)) return;
            if (At(at) != L',') return;
            ++at;
        }
    }

    // Reads one value at at; false when the line ends here.
    bool Value(const std::wstring& name, size_t& at) {
        int32_t value = 0;
        bool button = false;
        const size_t start = at;
        if (At(at) == L'#') {
            // A heading runs up to ">" and may contain commas, so a "#" item is the last one of
            // its line.
            ++at;
            while (!IsLineEnd(At(at)) && At(at) != L'>') ++at;
            // Only the end of the whole body counts as broken here; a plain line break merely ends
            // the item.
            if (at >= s_.size()) return Broken(start);
            const std::wstring heading = s_.substr(start + 1, at - start - 1);
            const int record = contents_.FindHeading(heading);
            if (record < 0)
                ShowMessage(HelpCaption, L"コマンドのリンク記述がおかしい。\r\n%s", heading.c_str());
            else
                value = -record, button = true;
        } else if (At(at) >= L'0' && At(at) <= L'9') {
            value = static_cast<int32_t>(ReadNumber(s_, at));
            if (at >= s_.size()) return Broken(start);
            button = true;
            // Numbers from 40000 up are looked up as record keys and become the negated record
            // number. One that matches no key stays positive and so acts as a command id.
            if (value >= FirstHelpLinkKey)
                for (int i = 0; i < contents_.Count(); ++i)
                    if (contents_.Record(i).key == value) {
                        value = -i;
                        break;
                    }
        } else {
            while (!IsLineEnd(At(at)) && At(at) != L',' && At(at) != L'>') ++at;
            if (at >= s_.size()) return Broken(start);
        }
        // Zero means no target, so record 0 cannot be reached by a button. Items beyond the third
        // are dropped without a message.
        if (button && value != 0 && static_cast<int>(page_.commands.size()) < HelpMaxCommands)
            page_.commands.push_back({name, value});
        return true;
    }

    bool Broken(size_t start) {
        ShowMessage(HelpCaption, L"コマンドの記述がおかしい。\r\n%s", s_.substr(start).c_str());
        page_.broken = true;
        return false;
    }

    static std::wstring WithCrLf(const std::wstring& text) {
        std::wstring out;
        out.reserve(text.size() + 64);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\r' || text[i] == L'\n') {
                out += L"\r\n";
                // The LF of a CR LF pair is skipped, or the pair would come out as two line
                // breaks.
                if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    const std::wstring& s_;
    const HelpContents& contents_;
    HelpPage page_;
};

}  // namespace

HelpPage ParseHelpPage(const std::wstring& body, const HelpContents& contents) {
    return PageParser(body, contents).Parse();
}
