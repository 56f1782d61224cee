// The tooltip table: command, string id, and the text once loaded.
#include "shell/buttons/tooltip_table.h"

#include <optional>
#include <string>

#include "core/common/string_table.h"

namespace {

struct TooltipRow {
    int command;
    int stringId;
    std::optional<std::wstring> text;
};

TooltipRow TooltipTable[] = {
    {32772, 11000, {}}, {32797, 12107, {}}, {32776, 11001, {}}, {32867, 11002, {}}, {32777, 11003, {}},
    {32875, 11004, {}}, {32785, 11005, {}}, {32862, 11006, {}}, {32864, 11007, {}}, {32783, 11008, {}},
    {32784, 11009, {}}, {32787, 11010, {}}, {32786, 11011, {}}, {32789, 11012, {}}, {32871, 11013, {}},
    {32842, 11014, {}}, {32788, 11015, {}}, {32790, 11016, {}}, {32900, 17020, {}}, {32901, 17021, {}},
    {32902, 17022, {}}, {32891, 17061, {}}, {-1, 0, {}},
};

bool Loaded = false;

void LoadTooltipTexts() {
    for (TooltipRow* row = TooltipTable; row->command != -1; ++row) {
        std::wstring text = LoadStringObject(row->stringId);
        if (!text.empty()) row->text = std::move(text);
    }
    Loaded = true;
}

}  // namespace

const wchar_t* TooltipText(UINT_PTR command) {
    if (!Loaded) LoadTooltipTexts();
    // A row whose text did not load is passed over: only the end row ends the search.
    for (const TooltipRow* row = TooltipTable; row->command != -1; ++row)
        if (static_cast<UINT_PTR>(row->command) == command && row->text) return row->text->c_str();
    return nullptr;
}

void FreeTooltipTexts() {
    for (TooltipRow* row = TooltipTable; row->command != -1; ++row) row->text.reset();
    Loaded = false;
}
