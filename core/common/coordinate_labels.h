// Coordinate labels of the board's columns and rows, by the label styles and the origin of
// the settings. Index 0 is the leftmost column and the top row of the grid.
#pragma once

// The eight label tables, 19 texts each.
extern const wchar_t* const FullWidthNumerals[19];
extern const wchar_t* const AsciiNumerals[19];
extern const wchar_t* const KanjiNumerals[19];
extern const wchar_t* const SmallLetters[19];
extern const wchar_t* const CapitalLetters[19];
extern const wchar_t* const FullWidthNumeralsPadded[19];
extern const wchar_t* const AsciiNumeralsPadded[19];
extern const wchar_t* const KanjiNumeralsPadded[19];

// A column's label, or null for a style outside 0 to 3. An index off the board (or one that
// mirroring would make negative) gives the empty text. The static text is not owned by the caller.
const wchar_t* GetColumnLabel(int column);
const wchar_t* CoordinateLabel(int column);  // the same operation under its other name
const wchar_t* GetRowLabel(int row);
const wchar_t* GetColumnLabelPadded(int column);
const wchar_t* GetRowLabelPadded(int row);
