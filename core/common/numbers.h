// Number conversions with full-width digits.
#pragma once

extern const wchar_t FullWidthDigits[10];  // "０" to "９"

// The non-negative number a text begins with, with at most one fractional digit; ASCII or
// full-width digits and point. A text that begins otherwise gives 0.
float ParseDecimal(const wchar_t* text);
// Writes a non-negative value (up to 7 digits) in full-width digits into buffer (8 characters).
void FormatFullWidthNumber(int value, wchar_t* buffer);
