// One help page body taken apart: the text shown (up to the first directive line) and what
// its directive lines ask for: a link ("?=" to the support site, "?>" to another page by its
// heading), a picture ("?:" number and caption) and up to three command buttons ("<?" items).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class HelpContents;

struct HelpPageCommand {
    std::wstring name;
    int32_t value = 0;  // above 0 a command id; otherwise the negative record number of a page
};

struct HelpPage {
    std::wstring text;  // with CR LF line breaks, for the edit control
    bool hasLink = false, linkIsWeb = false;
    std::wstring linkTarget;
    int picture = -1;
    std::wstring pictureCaption;
    std::vector<HelpPageCommand> commands;  // at most 3
    // A command line ran into the end of the text: the page is not shown.
    bool broken = false;
};

constexpr int HelpMaxCommands = 3;

// Takes body apart; malformed command lines are reported in a message box (caption "ヘルプ").
HelpPage ParseHelpPage(const std::wstring& body, const HelpContents& contents);
