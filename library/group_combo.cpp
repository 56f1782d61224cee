/*
 * Fills a dialog's group combo from the library's registry and keeps its selection on the board's
 * current group. The fill stores each group's slot as item data, because positions in the list
 * skip empty and filtered slots. Selecting later works by text, so both paths build the item text
 * with one helper and the search matches what the fill added.
 */
#include "library/group_combo.h"

#include "core/common/text_format.h"
#include "library/library_tables.h"
#include "shell/board/igo_board.h"

namespace {

constexpr int ComboId = 1027;

std::wstring ItemText(const GroupRecord& group) {
    // The 16 extra characters hold the prefix, the number and the terminator. Numbers are shown
    // one higher than stored: number 4 gives "G5: ".
    return FormatText(group.name.size() + 16, L"G%d: %s", group.number + 1, group.name.c_str());
}

}  // namespace

void FillGroupCombo(LibraryTables& library, CIgoBoard& board, HWND dialog, bool allTypes, bool withExternal) {
    HWND combo = GetDlgItem(dialog, ComboId);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    GroupRegistry& registry = library.registry;
    int selected = 0;
    for (int slot = 0; slot < registry.slotCount; ++slot) {
        const GroupRecord* group = registry.slots[slot].get();
        if (!group) continue;
        const bool current = slot == board.currentGroup;
        const bool ofMode = (group->typeFlags & static_cast<uint32_t>(board.functionMode)) != 0;
        // The current group passes this test whatever its type, but the external test below can
        // still drop it.
        if (!(allTypes || ofMode || current)) continue;
        if (!withExternal && (group->typeFlags & GroupExternal)) continue;
        const std::wstring text = ItemText(*group);
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(combo, CB_SETITEMDATA, index, slot);
        if (current) selected = static_cast<int>(index);
    }
    SendMessageW(combo, CB_SETCURSEL, selected, 0);
}

void SelectCurrentGroupInCombo(LibraryTables& library, CIgoBoard& board, HWND dialog) {
    const GroupRecord* group = library.registry.GetGroup(board.currentGroup, false);
    if (!group) return;
    const std::wstring text = ItemText(*group);
    HWND combo = GetDlgItem(dialog, ComboId);
    // Starting at -1 makes the search begin with the first item.
    const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (index != CB_ERR) SendMessageW(combo, CB_SETCURSEL, index, 0);
}
