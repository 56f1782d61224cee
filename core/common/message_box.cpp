/*
 * Formats warnings and questions and shows them through one replaceable function. The public calls
 * collect their arguments and pass them to ShowFormatted, which counts the box as open while
 * BoxFunction runs.
 */
#include "core/common/message_box.h"

#include <cstdarg>

#include "core/common/app_globals.h"
#include "core/common/text_format.h"

namespace {

// MessageBoxW uses the __stdcall convention, which on 32-bit x86 differs from that of
// MessageBoxFunction, so this wrapper adapts it.
int CallMessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    return MessageBoxW(owner, text, caption, type);
}

MessageBoxFunction BoxFunction = CallMessageBoxW;
// A count rather than a flag, since a box's modal loop dispatches messages that can open another
// box.
int BoxesOpen = 0;

int ShowFormatted(HWND owner, const wchar_t* caption, UINT type, const wchar_t* format, va_list args) {
    wchar_t text[MessageTextChars];
    FormatBoundedV(text, MessageTextChars, format, args);
    ++BoxesOpen;
    // A null caption would make MessageBoxW show its default error title, so an empty one is
    // passed.
    const int answer = BoxFunction(owner, text, caption ? caption : L"", type);
    --BoxesOpen;
    return answer;
}

}  // namespace

int OpenMessageBoxes() { return BoxesOpen; }

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
    MessageBoxFunction previous = BoxFunction;
    // BoxFunction is never null, so ShowFormatted calls it unchecked.
    BoxFunction = function ? function : CallMessageBoxW;
    return previous;
}

void ShowMessage(const wchar_t* caption, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    ShowFormatted(MessageOwner, caption, MB_OK | MB_ICONEXCLAMATION, format, args);
    va_end(args);
}

bool AskYesNo(const wchar_t* caption, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int answer = ShowFormatted(MessageOwner, caption, MB_YESNO | MB_ICONEXCLAMATION, format, args);
    va_end(args);
    // A result of 0, which MessageBoxW gives on failure, counts as No.
    return answer == IDYES;
}

bool AskYesNoOwned(HWND owner, const wchar_t* caption, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int answer = ShowFormatted(owner, caption, MB_YESNO | MB_ICONEXCLAMATION, format, args);
    va_end(args);
    return answer == IDYES;
}
