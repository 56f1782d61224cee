/*
 * Converts between numbers and text, with one digit test that accepts ASCII and full-width forms
 * alike.
 */
#include "core/common/numbers.h"

#include "core/common/text_format.h"

const wchar_t FullWidthDigits[10] = {0xFF10, 0xFF11, 0xFF12, 0xFF13, 0xFF14,
                                     0xFF15, 0xFF16, 0xFF17, 0xFF18, 0xFF19};

namespace {

int Digit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= 0xFF10 && c <= 0xFF19) return c - 0xFF10;
    return -1;
}

}  // namespace

float ParseDecimal(const wchar_t* text) {
    float value = 0.0f;
    if (!text) return value;
    for (; *text; ++text) {
        int d = Digit(*text);
        if (d >= 0) {
            value = value * 10.0f + static_cast<float>(d);
            continue;
        }
        if (*text == L'.' || *text == 0xFF0E) {
            // Only the first digit after the point counts: "12.57" gives 12.5, and "5." gives 5
            // because the terminator is no digit.
            int fraction = Digit(text[1]);
            if (fraction >= 0) value += static_cast<float>(fraction) / 10.0f;
        }
        break;
    }
    return value;
}

void FormatFullWidthNumber(int value, wchar_t* buffer) {
    FormatBounded(buffer, 8, L"%d", value);
    // Each digit is one wchar_t in both forms, so the text is converted in place; a minus sign
    // would stay ASCII.
    for (wchar_t* p = buffer; *p; ++p) {
        int d = Digit(*p);
        if (d >= 0) *p = FullWidthDigits[d];
    }
}
