/*
 * Turns the listed records of the current result group into a tab-separated text file chosen by
 * the user. The export asks for a path first, then gathers the records in list order, builds the
 * whole text in memory and writes it in one go. Building and writing are separate functions, so
 * the text can be made without touching a file. The outcome is told by a message on failure and by
 * the host's status line on success.
 */
#include "library/result_csv.h"

#include <commdlg.h>

#include "core/common/common_dialogs.h"
#include "core/common/file_io.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/formats/file_names.h"
#include "library/result_log_host.h"

namespace {

constexpr int StringWriteCaption = 18502, StringCsvFailed = 18504, StringCsvDone = 18505, StringCsvHeader = 18506;
constexpr size_t FileNameChars = 260;

}  // namespace

std::wstring CsvField(const std::wstring& value) {
    // Commas need no quotes because the separator is a tab.
    if (value.find_first_of(L"\t\"\r\n") == std::wstring::npos) return value;
    std::wstring quoted = L"\"";
    for (wchar_t c : value) {
        // A quote inside is written twice: a"b becomes "a""b".
        if (c == L'"') quoted += L'"';
        quoted += c;
    }
    return quoted + L"\"";
}

std::wstring BuildResultCsv(const std::wstring& groupName, const std::vector<const ResultRecord*>& rows) {
    std::wstring text = CsvField(groupName) + L"\n";
    text += LoadStringObject(StringCsvHeader) + L"\n";
    for (const ResultRecord* r : rows) {
        // The order must match the columns named in the header string.
        const std::wstring values[] = {
            ResultDateText(r->startDate), ResultDateText(r->endDate), BlackNameOf(*r),
            WhiteNameOf(*r),              HandicapTextOf(*r),         ResultTextOf(*r),
            r->gameName.value_or(L""),    r->place.value_or(L""),     r->impressions.value_or(L""),
        };
        // The tab follows the last value too, so each record line ends with an empty tenth field.
        for (const std::wstring& value : values) text += CsvField(value) + L"\t";
        text += L"\r\n";
    }
    return text;
}

bool WriteResultCsv(const std::wstring& path, const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + text.size() * 2);
    // Low byte first, as the mark FF FE announces: U+3042 is written as 42 30. Surrogate pairs
    // pass through as two units.
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return WriteFileReplacing(path.c_str(), bytes.data(), bytes.size());
}

void CGameResultLog::ExportCsv(HWND owner, const std::vector<int>& listedSlots) {
    if (!currentGroup) return;
    std::wstring proposed;
    SanitizeFileName(currentGroup->name, proposed, FileNameChars - 1);
    wchar_t file[FileNameChars] = {};
    lstrcpynW(file, proposed.c_str(), FileNameChars);
    const std::wstring csvFilter = FormatText(64, L"CSV files {*.%s}", L"csv");
    const std::wstring csvPattern = FormatText(16, L"*.%s", L"csv");
    // The dialog wants pairs of label and pattern, each ended by a null, and one more null after
    // the last. The nulls are added as characters because a literal would be cut at its first one.
    std::wstring filter = csvFilter + L'\0' + csvPattern + L'\0' + L"All files" + L'\0' + L"*.*" + L'\0' + L'\0';
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = FileNameChars;
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (!ShowSaveFileDialog(dialog)) return;
    // The pointers are borrowed from the current group, so its records must stay loaded until the
    // text is built.
    std::vector<const ResultRecord*> rows;
    for (int slot : listedSlots)
        if (const ResultRecord* record = CurrentGroupRecord(slot); record && slot < ResultListedSlots)
            rows.push_back(record);
    if (!WriteResultCsv(file, BuildResultCsv(currentGroup->name, rows))) {
        ShowMessage(LoadStringObject(StringWriteCaption).c_str(), LoadStringObject(StringCsvFailed).c_str(), file);
        return;
    }
    if (host) host->SetStatusText(FormatText(512, LoadStringObject(StringCsvDone).c_str(), file).c_str());
}
