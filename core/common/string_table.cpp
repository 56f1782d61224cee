/*
 * Loads texts by id from the module in ResourceInstance and keeps two phrase tables. The loading
 * functions go through LoadInto and differ in who owns the result: a string object, a shared
 * buffer or a new array. PreloadStrings copies its texts from whichever module ResourceInstance
 * names at that moment, so the language library must be loaded first for its texts to be used.
 */
#include "core/common/string_table.h"

#include <windows.h>

#include <cwchar>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"

namespace {

// Separate from SharedBuffer, so LoadStringObject does not overwrite a text that LoadStringShared
// returned.
wchar_t ObjectBuffer[LoadedStringChars];
wchar_t SharedBuffer[LoadedStringChars];

// Loads id into buffer; a missing id gives the empty text and, for ids of 0 or more, a warning.
void LoadInto(int id, wchar_t* buffer) {
    buffer[0] = L'\0';
    int n = id >= 0 ? LoadStringW(ResourceInstance, static_cast<UINT>(id), buffer, LoadedStringChars) : 0;
    if (n > 0) return;
    buffer[0] = L'\0';
    if (id < 0) return;
    if (JapaneseUi)
        ShowMessage(L"文字列取得", L"コード(%d)に該当する文字列が見つかりません。", id);
    else
        ShowMessage(L"Load String", L"No string found for Code(%d).", id);
}

}  // namespace

// Rows must stay in the order of PhraseRow, with the same ids in both tables; the row with id 0
// ends the loops.
PreloadedString JapanesePhrases[PhraseRows + 1] = {
    {10002, 0, nullptr}, {10003, 0, nullptr}, {10000, 0, nullptr}, {10001, 0, nullptr},
    {14019, 0, nullptr}, {14000, 0, nullptr}, {13004, 0, nullptr}, {14002, 0, nullptr},
    {14003, 0, nullptr}, {14004, 0, nullptr}, {0, 0, nullptr},
};

PreloadedString EnglishPhrases[PhraseRows + 1] = {
    {10002, 0, L"White"}, {10003, 0, L"Black"},
    {10000, 0, L"ＭＳ Ｐゴシック"}, {10001, 0, L"ＭＳ Ｐゴシック"},
    {14019, 0, L"[GAME]"}, {14000, 0, L"[SETTINGS]"}, {13004, 0, L"[BRANCH]"},
    {14002, 0, L"[REFERENCE]"}, {14003, 0, L"PASS"}, {14004, 0, L"MOVE %s %s%s%s"},
    {0, 0, nullptr},
};

std::wstring LoadStringObject(int id) {
    LoadInto(id, ObjectBuffer);
    return ObjectBuffer;
}

const wchar_t* LoadStringShared(int id) {
    LoadInto(id, SharedBuffer);
    return SharedBuffer;
}

// Goes through SharedBuffer, so it also overwrites the text of an earlier LoadStringShared.
wchar_t* LoadStringCopy(int id) {
    const wchar_t* text = LoadStringShared(id);
    size_t n = wcslen(text);
    wchar_t* copy = new wchar_t[n + 1];
    wmemcpy(copy, text, n + 1);
    return copy;
}

void PreloadStrings() {
    for (PreloadedString* row = JapanesePhrases; row->id > 0; ++row) {
        const wchar_t* text = LoadStringShared(row->id);
        size_t n = wcslen(text);
        wchar_t* copy = new wchar_t[n + 1];
        wmemcpy(copy, text, n + 1);
        // A repeated call frees the previous text, so pointers taken from the table before it
        // become invalid. On the first call this deletes null, which does nothing.
        delete[] row->text;
        row->text = copy;
        row->length = static_cast<int32_t>(n);
    }
    for (PreloadedString* row = EnglishPhrases; row->id > 0; ++row)
        row->length = static_cast<int32_t>(wcslen(row->text));
}

void FreePreloadedStrings() {
    for (PreloadedString* row = JapanesePhrases; row->id > 0; ++row) {
        delete[] row->text;
        // Null makes a second call harmless and lets PreloadStrings fill the table again.
        row->text = nullptr;
    }
}
