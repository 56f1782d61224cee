/*
 * Turns stored level, handicap and komi numbers into display texts and reads bracketed items from
 * a game's extra text. SetValues fills in the number of each row, CutInto hangs pieces of the
 * loaded strings on the rows, and FindRow searches up to the first row without a text. FindRow
 * loads the tables itself, so lookups work without an earlier LoadChoiceTables call. The table
 * texts point into Copies and die with FreeChoiceTables, so callers must not keep them beyond it.
 */
#include "library/choice_tables.h"

#include <cmath>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/storage/settings_record.h"

ChoiceEntry LevelChoices[LevelChoiceRows + 1];
ChoiceEntry HandicapChoices[HandicapChoiceRows + 1];
ChoiceEntry HalfKomiChoices[HalfKomiChoiceRows + 1];
ChoiceEntry WholeKomiChoices[WholeKomiChoiceRows + 1];

namespace {

constexpr int StringLevels = 10004, StringHandicaps = 10005, StringReverseHalfKomi = 10006, StringHalfKomi = 10007,
              StringWholeKomi = 10015;

// The string copies the tables' texts point into.
wchar_t* Copies[5] = {};
bool Loaded = false;

// The values are the program's; only the texts come from the string table.
void SetValues() {
    int row = 0;
    for (int v = 9; v >= 1; --v) LevelChoices[row++].value = v;
    for (int v = -1; v >= -18; --v) LevelChoices[row++].value = v;
    LevelChoices[row].value = 0;
    for (int v = 0; v <= 9; ++v) HandicapChoices[v].value = v;
    HandicapChoices[HandicapChoiceRows].value = -1;
    row = 0;
    // 25 rows from -245 to -5, the 0 row and ten rows from 5 to 95 make 36. This must agree with
    // HalfKomiChoiceRows, since the end row is written wherever the counting stops.
    for (int v = -245; v <= -5; v += 10) HalfKomiChoices[row++].value = v;
    HalfKomiChoices[row++].value = 0;
    for (int v = 5; v <= 95; v += 10) HalfKomiChoices[row++].value = v;
    HalfKomiChoices[row].value = -1;
    row = 0;
    for (int v = -250; v <= 90; v += 10) WholeKomiChoices[row++].value = v;
    WholeKomiChoices[row].value = -1;
}

// Cuts text at its commas into the rows from first on, until the end row or the end of the
// text; returns the row after the last one filled. There is no escaping of commas.
int CutInto(ChoiceEntry* table, int first, int rows, int32_t endValue, wchar_t* text) {
    int row = first;
    // A text with too few items leaves the remaining rows null, which FindRow takes as the end of
    // the table. Two commas in a row give an empty text, not a null one, and a null text fills no
    // row.
    for (wchar_t* position = text; row < rows && table[row].value != endValue && position && *position; ++row) {
        table[row].text = position;
        while (*position && *position != L',') ++position;
        // Ends the item in place, so the string must be a writable copy.
        if (*position) *position++ = 0;
        else position = nullptr;
    }
    return row;
}

void ClearTexts() {
    for (ChoiceEntry& e : LevelChoices) e.text = nullptr;
    for (ChoiceEntry& e : HandicapChoices) e.text = nullptr;
    for (ChoiceEntry& e : HalfKomiChoices) e.text = nullptr;
    for (ChoiceEntry& e : WholeKomiChoices) e.text = nullptr;
}

const ChoiceEntry* FindRow(const ChoiceEntry* table, int32_t value) {
    LoadChoiceTables();
    for (const ChoiceEntry* row = table; row->text; ++row)
        if (row->value == value) return row;
    return nullptr;
}

// An unknown value falls back to the 0 row, which is row 25 in HalfKomiChoices, and to index 0
// when that row has no text either.
int RowIndex(const ChoiceEntry* table, int32_t value) {
    const ChoiceEntry* row = FindRow(table, value);
    if (!row) row = FindRow(table, 0);
    return row ? static_cast<int>(row - table) : 0;
}

const wchar_t* TextOrEmpty(const ChoiceEntry* row) { return row && row->text ? row->text : L""; }

// Komi in tenths, truncated toward zero.
int KomiTenths(float komi) { return static_cast<int>(static_cast<double>(komi) * 10.0); }

// The row value komi is shown as under the current rule, and that rule's table.
const ChoiceEntry* RuleTable(float komi, int32_t& value) {
    int k = KomiTenths(komi);
    if (Settings.komiAsInteger) {
        // A half point is taken down to the whole one below: 6.5 gives 65 and then 60, -6.5 gives
        // -65 and then -70.
        if (k % 10 != 0) k -= 5;
        value = k;
        return WholeKomiChoices;
    }
    // A whole komi moves up half a point: 6 gives 60 and then 65, -6 gives -60 and then -55. 0 is
    // left alone so that it finds its own row.
    if (k != 0 && k % 10 == 0) k += 5;
    value = k;
    return HalfKomiChoices;
}

}  // namespace

void LoadChoiceTables() {
    if (Loaded) return;
    Loaded = true;
    SetValues();
    ClearTexts();
    const int ids[5] = {StringLevels, StringHandicaps, StringReverseHalfKomi, StringHalfKomi, StringWholeKomi};
    for (int i = 0; i < 5; ++i) Copies[i] = LoadStringCopy(ids[i]);
    CutInto(LevelChoices, 0, LevelChoiceRows, 0, Copies[0]);
    CutInto(HandicapChoices, 0, HandicapChoiceRows, -1, Copies[1]);
    // The second string goes on at the row where the first ran out, so an item missing from the
    // first shifts the later texts against their values.
    const int next = CutInto(HalfKomiChoices, 0, HalfKomiChoiceRows, -1, Copies[2]);
    CutInto(HalfKomiChoices, next, HalfKomiChoiceRows, -1, Copies[3]);
    CutInto(WholeKomiChoices, 0, WholeKomiChoiceRows, -1, Copies[4]);
}

void FreeChoiceTables() {
    // The rows point into the copies, so they are cleared before the copies are freed.
    ClearTexts();
    for (wchar_t*& copy : Copies) {
        delete[] copy;
        copy = nullptr;
    }
    Loaded = false;
}

const wchar_t* LevelText(int level) {
    const ChoiceEntry* row = level == 0 ? nullptr : FindRow(LevelChoices, level);
    return row ? row->text : nullptr;
}

const wchar_t* HandicapText(int handicap) {
    if (const ChoiceEntry* row = FindRow(HandicapChoices, handicap)) return row->text;
    // Room for any int with its sign and the words around it.
    static wchar_t freeText[32];
    FormatBounded(freeText, 32, JapaneseUi ? L"自由%d子" : L"%d stones, free", handicap);
    return freeText;
}

const wchar_t* HandicapChoiceText(int handicap) {
    const ChoiceEntry* row = FindRow(HandicapChoices, handicap);
    return TextOrEmpty(row ? row : FindRow(HandicapChoices, 1));
}

int KomiIndex(float komi) {
    int32_t value = 0;
    const ChoiceEntry* table = RuleTable(komi, value);
    return RowIndex(table, value);
}

const wchar_t* KomiText(float komi) {
    int32_t value = 0;
    const ChoiceEntry* table = RuleTable(komi, value);
    return TextOrEmpty(&table[RowIndex(table, value)]);
}

const wchar_t* KomiValueText(float komi) {
    const int k = KomiTenths(komi);
    // 6.5 gives 65 and the half-point table, 6 gives 60 and the whole-point one; 0 counts as
    // whole.
    const ChoiceEntry* table = k % 10 != 0 ? HalfKomiChoices : WholeKomiChoices;
    const ChoiceEntry* row = FindRow(table, k);
    return TextOrEmpty(row ? row : FindRow(table, 0));
}

bool GetGameExtraItem(const GameEntry& entry, int index, size_t capacity, wchar_t* out) {
    if (!out || capacity == 0 || index < 0 || !entry.extraItems) return false;
    const std::wstring& text = *entry.extraItems;
    size_t i = 0;
    // Skips index items: a comma outside brackets ends one.
    for (int skipped = 0; skipped < index; ++skipped) {
        bool inBracket = false;
        // Commas inside brackets belong to the item: in "[a,b],[c]" item 1 is "c".
        while (i < text.size() && (inBracket || text[i] != L',')) {
            if (text[i] == L'[') inBracket = true;
            else if (text[i] == L']') inBracket = false;
            ++i;
        }
        if (i >= text.size()) return false;
        ++i;
    }
    if (i >= text.size() || text[i] != L'[') return false;
    size_t n = 0;
    // Stops one short of capacity to leave room for the closing zero; a longer item is cut and the
    // result is still true.
    for (++i; i < text.size() && text[i] != L']' && n + 1 < capacity; ++i) out[n++] = text[i];
    out[n] = 0;
    return true;
}
