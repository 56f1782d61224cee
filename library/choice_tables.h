// The display texts of a game's stored numbers: the choice tables of player levels, handicaps
// and komi (half points and whole points), built once from the string table, the texts every
// list, dialog and export shows for a level, a handicap or a komi, and the items of a game's
// extra text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/storage/library_records.h"

// One row of a choice table; a row with a null text ends its table.
struct ChoiceEntry {
    int32_t value;
    const wchar_t* text;
};

// Rows: the table's rows and its end row.
constexpr int LevelChoiceRows = 27, HandicapChoiceRows = 10, HalfKomiChoiceRows = 36, WholeKomiChoiceRows = 35;
extern ChoiceEntry LevelChoices[LevelChoiceRows + 1];          // 9 dan .. 1 dan (9..1), 1 kyu .. 18 kyu (-1..-18)
extern ChoiceEntry HandicapChoices[HandicapChoiceRows + 1];    // 0 none, 1 free placement, 2..9 stones
extern ChoiceEntry HalfKomiChoices[HalfKomiChoiceRows + 1];    // tenths: -245..-5, 0, 5, 15..95
extern ChoiceEntry WholeKomiChoices[WholeKomiChoiceRows + 1];  // tenths: -250..-10, 0, 10..90

// Builds the four tables from the string table of ResourceInstance (start-up, once the
// language is settled); a second call does nothing.
void LoadChoiceTables();
// Frees the tables' texts (exit); a later LoadChoiceTables builds them again.
void FreeChoiceTables();

// The text of a level value, or null (0 and unknown values).
const wchar_t* LevelText(int level);
// The text of a handicap; a value outside the table is formatted as a free handicap of that
// many stones into a buffer that the next such call overwrites.
const wchar_t* HandicapText(int handicap);
// The table text of a handicap, else the free-placement row's (to select the handicap choice).
const wchar_t* HandicapChoiceText(int handicap);
// The row of komi in the table of the current komi rule (the whole-number setting), and its
// text; a komi that the table cannot show gives the "none" row.
int KomiIndex(float komi);
const wchar_t* KomiText(float komi);
// The text of komi as its value is, whatever the rule.
const wchar_t* KomiValueText(float komi);

// Item index of the entry's extra text ("[black level],[white level],[place],"), at most
// capacity - 1 characters of it into out; false when there is no such item.
bool GetGameExtraItem(const GameEntry& entry, int index, size_t capacity, wchar_t* out);
