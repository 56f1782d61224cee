/*
 * Fills names into format strings from the string table to report a damaged book, and checks that
 * an identifier fits as a file name.
 */
#include "book/gobook/go_book_messages.h"

#include "core/common/string_table.h"
#include "core/common/text_format.h"

std::wstring BookProblemText(int textId, GoBookSection section) {
    // The section's value is added to the id of the first name, so Kifu (3) loads 19023; enum and
    // strings must share one order.
    std::wstring name = LoadStringObject(BookSectionNames + static_cast<int>(section));
    return FormatText(512, LoadStringObject(textId).c_str(), name.c_str());
}

std::wstring BookProblemMessage(const std::wstring& bookName, const std::wstring& problem) {
    return FormatText(1024, LoadStringObject(BookMessageCannotRead).c_str(), bookName.c_str(), problem.c_str());
}

bool IsValidBookIdentifier(std::wstring_view identifier) {
    if (identifier.empty() || identifier.size() > 15) return false;
    for (wchar_t c : identifier)
        if (!((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'-'))
            return false;
    return true;
}
