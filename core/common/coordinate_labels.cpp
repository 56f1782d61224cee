/*
 * Turns a board index into its label text. The public functions all go through Label, which takes
 * style and origin from Settings, lets TableFor choose a table, mirrors the index if the origin
 * asks for it and returns a pointer to static text. Settings, JapaneseUi and BoardMaxIndex are
 * read on each call, so a change shows at the next one.
 */
#include "core/common/coordinate_labels.h"

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"

const wchar_t* const FullWidthNumerals[19] = {
    L"１", L"２", L"３", L"４", L"５", L"６", L"７", L"８", L"９", L"１０",
    L"１１", L"１２", L"１３", L"１４", L"１５", L"１６", L"１７", L"１８", L"１９"};
const wchar_t* const AsciiNumerals[19] = {
    L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10",
    L"11", L"12", L"13", L"14", L"15", L"16", L"17", L"18", L"19"};
const wchar_t* const KanjiNumerals[19] = {
    L"一", L"二", L"三", L"四", L"五", L"六", L"七", L"八", L"九", L"十",
    L"十一", L"十二", L"十三", L"十四", L"十五", L"十六", L"十七", L"十八", L"十九"};
const wchar_t* const SmallLetters[19] = {
    L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j",
    L"k", L"l", L"m", L"n", L"o", L"p", L"q", L"r", L"s"};
// Leaves out I, so index 8 is J here but i in SmallLetters, and the last letter is T, not S.
const wchar_t* const CapitalLetters[19] = {
    L"A", L"B", L"C", L"D", L"E", L"F", L"G", L"H", L"J", L"K",
    L"L", L"M", L"N", L"O", L"P", L"Q", L"R", L"S", L"T"};
const wchar_t* const FullWidthNumeralsPadded[19] = {
    L"　１", L"　２", L"　３", L"　４", L"　５", L"　６", L"　７", L"　８", L"　９", L"１０",
    L"１１", L"１２", L"１３", L"１４", L"１５", L"１６", L"１７", L"１８", L"１９"};
const wchar_t* const AsciiNumeralsPadded[19] = {
    L" 1", L" 2", L" 3", L" 4", L" 5", L" 6", L" 7", L" 8", L" 9", L"10",
    L"11", L"12", L"13", L"14", L"15", L"16", L"17", L"18", L"19"};
const wchar_t* const KanjiNumeralsPadded[19] = {
    L"　一", L"　二", L"　三", L"　四", L"　五", L"　六", L"　七", L"　八", L"　九", L"　十",
    L"十一", L"十二", L"十三", L"十四", L"十五", L"十六", L"十七", L"十八", L"十九"};

namespace {

enum class Axis { Column, Row };

// Styles 0 and 1 differ only for rows, where 0 gives kanji. Letters ignore padded, since each is
// one character wide.
const wchar_t* const* TableFor(Axis axis, int style, bool padded) {
    const bool kanjiRow = axis == Axis::Row && style == 0;
    switch (style) {
    case 0:
    case 1:
        if (kanjiRow) return padded ? KanjiNumeralsPadded : KanjiNumerals;
        if (JapaneseUi) return padded ? FullWidthNumeralsPadded : FullWidthNumerals;
        return padded ? AsciiNumeralsPadded : AsciiNumerals;
    case 2: return SmallLetters;
    case 3: return CapitalLetters;
    default: return nullptr;
    }
}

const wchar_t* Label(Axis axis, int index, bool padded) {
    const int style = axis == Axis::Column ? Settings.columnLabelStyle : Settings.rowLabelStyle;
    const wchar_t* const* table = TableFor(axis, style, padded);
    // Tested before the index, so a style without a table gives null even off the board.
    if (!table) return nullptr;
    const int maxIndex = BoardMaxIndex;
    // Origin 0 counts from the top left, 1 from the bottom left and 2 from the bottom right.
    const bool mirror = axis == Axis::Column ? Settings.coordinateOrigin == 2 : Settings.coordinateOrigin != 0;
    if (index < 0 || index > maxIndex || maxIndex > 18) return L"";
    // On a 13-line board maxIndex is 12, so row 0 mirrored takes table[12], which is 13 in a
    // numeral style.
    if (mirror) index = maxIndex - index;
    return table[index];
}

}  // namespace

const wchar_t* GetColumnLabel(int column) { return Label(Axis::Column, column, false); }
const wchar_t* CoordinateLabel(int column) { return GetColumnLabel(column); }
const wchar_t* GetRowLabel(int row) { return Label(Axis::Row, row, false); }
const wchar_t* GetColumnLabelPadded(int column) { return Label(Axis::Column, column, true); }
const wchar_t* GetRowLabelPadded(int row) { return Label(Axis::Row, row, true); }
