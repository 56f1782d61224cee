// The texts a damaged Go book is reported with, from the string table.
#pragma once
#include <string>

#include "book/gobook/go_book_format.h"

enum GoBookMessage {
    BookMessageCaption = 19000,       // caption of the message box
    BookMessageCannotRead = 19001,    // "the book %s cannot be read" and the problem
    BookProblemShortHeader = 19002,
    BookProblemNotABook = 19003,
    BookProblemSectionOutside = 19004,   // %s: the section's name
    BookProblemCountTooLarge = 19005,
    BookProblemBadLength = 19006,
    BookProblemSectionCut = 19007,
    BookProblemCircle = 19008,           // links in a circle, or nested too deep
    BookProblemBadIdentifier = 19009,
    BookProblemCannotOpen = 19010,
    BookSectionNames = 19020,         // 19020-19026: the sections' names, in GoBookSection order
};

// The problem text textId with the section's name put in.
std::wstring BookProblemText(int textId, GoBookSection section);
// The whole message: the book's file name and the problem.
std::wstring BookProblemMessage(const std::wstring& bookName, const std::wstring& problem);
