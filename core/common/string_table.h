// Texts of the string table by id, and the two phrase tables (colours, font names, the
// correspondence section headers, the word for a pass and the move-line format).
#pragma once
#include <cstdint>
#include <string>

constexpr int LoadedStringChars = 1024;

// The text of a string id from ResourceInstance (at most 1023 characters); empty when the id
// is missing, with a warning box for ids of 0 or more.
std::wstring LoadStringObject(int id);
// As LoadStringObject, in a shared buffer that the next LoadStringShared or PreloadStrings
// overwrites. Never null.
const wchar_t* LoadStringShared(int id);
// As LoadStringObject, as a new[] array that the caller deletes with delete[].
wchar_t* LoadStringCopy(int id);

// One row of a phrase table; a table ends at the first row whose id is 0 or less.
struct PreloadedString {
    int32_t id;
    int32_t length;       // characters, without the terminator
    const wchar_t* text;  // NUL-terminated
};

constexpr int PhraseRows = 10;
enum PhraseRow {
    PhraseWhite, PhraseBlack, PhraseFont1, PhraseFont2, PhraseGameHeader, PhraseSettingsHeader,
    PhraseBranchHeader, PhraseReferenceHeader, PhrasePass, PhraseMoveLine
};

// Loaded from the string table by PreloadStrings (texts owned by the table).
extern PreloadedString JapanesePhrases[PhraseRows + 1];
// Fixed English texts; PreloadStrings fills in their lengths.
extern PreloadedString EnglishPhrases[PhraseRows + 1];

// Fills JapanesePhrases from ResourceInstance and the lengths of EnglishPhrases.
void PreloadStrings();
// Deletes the texts of JapanesePhrases.
void FreePreloadedStrings();
