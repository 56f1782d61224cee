/*
 * Shows the list readers' two failure messages: a version message from the string table and a
 * fixed text for damaged data.
 */
#include "core/storage/list_file_messages.h"

#include <string>

#include "core/common/message_box.h"
#include "core/common/string_table.h"

const wchar_t DamagedDataText[] = L"エラーが発生しました。保存されたデータが異常です。";

void ShowWrongVersion(int textId) {
    std::wstring caption = LoadStringObject(11606);
    ShowMessage(caption.c_str(), L"%s", LoadStringObject(textId).c_str());
}

void ShowDamaged(const wchar_t* caption) { ShowMessage(caption, L"%s", DamagedDataText); }
