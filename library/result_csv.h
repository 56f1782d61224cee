// The export of a result group as tab-separated UTF-16LE text that spreadsheet programs read.
#pragma once
#include <string>
#include <vector>

#include "library/result_log.h"

// A value of the export: as it is, or in double quotes with its quotes doubled when it holds a
// tab, a double quote or a line break, so that a multi-line impression stays one field.
std::wstring CsvField(const std::wstring& value);
// The export text (without the byte-order mark): the group's name, the header line, then one
// line per record in the given order.
std::wstring BuildResultCsv(const std::wstring& groupName, const std::vector<const ResultRecord*>& rows);
// Writes the byte-order mark and text as UTF-16LE to path. A failed write leaves the file
// that was there; false then.
bool WriteResultCsv(const std::wstring& path, const std::wstring& text);
