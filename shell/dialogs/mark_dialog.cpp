// The mark dialog (154) with the board operations around it: a new mark at the clicked point,
// changing a mark from the record tree, and deleting the tree's selected entry.
#include <cwchar>

#include "core/common/app_globals.h"
#include "core/common/coordinate_labels.h"
#include "core/record/branch_editing.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/dialogs/record_dialogs.h"
#include "shell/help/help_context.h"
#include "shell/tree/kifu_list.h"

// Asks for a mark in a modal dialog and carries the answer into the record, the board drawing and
// the record tree. AskMark fills a MarkRequest, the dialog procedure changes it as the user
// chooses, and on acceptance AskMark stores the choice in MarkDialogState to propose the next
// mark. SetMarkAtClick turns the answer into a new entry, while EditMarkEntry writes it into an
// existing one. DeleteSelectedEntry works without the dialog and removes the selected entry, other
// than a link, from the tree, the board and the sequence.
MarkDialogMemory MarkDialogState;

namespace {

// The longest label text without its terminator; the edit control is limited to it and the reading
// buffer holds one more.
constexpr int LabelChars = 63;
constexpr int LetterCount = 26;

// Lives on AskMark's stack while the modal dialog runs, and the dialog reaches it through a
// pointer in DWLP_USER. It serves as both the initial values and the result.
struct MarkRequest {
    CIgoBoard* board = nullptr;
    // 0 means that nothing has been chosen yet, and OnSet then refuses to close.
    int type = 0;
    int capital = 0;   // list index of the capital letter (1 = "A"), 0 the blank
    int small = 0;
    std::wstring pointText;
    std::wstring label;  // the label text of types 20 and 21
};

// Pairs mark types with their buttons. Both letter types share one button, as do both label types,
// so looking up a type from a button is used only for the four shapes.
const int TypeButtons[][2] = {
    {MarkCircle, IDC_MARK_CIRCLE}, {MarkSquare, IDC_MARK_SQUARE},     {MarkTriangle, IDC_MARK_TRIANGLE},
    {MarkCross, IDC_MARK_CROSS},   {MarkCapital, IDC_MARK_LETTER},    {MarkSmall, IDC_MARK_LETTER},
    {MarkLabelPlus, IDC_MARK_LABEL}, {MarkLabelMinus, IDC_MARK_LABEL},
};

bool IsLabelType(int type) { return type == MarkLabelPlus || type == MarkLabelMinus; }

void EnableLists(HWND dialog, bool on) {
    EnableWindow(GetDlgItem(dialog, IDC_MARK_CAPITALS), on);
    EnableWindow(GetDlgItem(dialog, IDC_MARK_SMALLS), on);
}

// The text-label controls show only while a text label is edited.
void ShowLabelControls(HWND dialog, bool on) {
    for (int id : {IDC_MARK_LABEL, IDC_MARK_LABEL_TEXT, IDC_MARK_LABEL_SMALL})
        ShowWindow(GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(dialog, IDC_MARK_LABEL_TEXT), on);
    EnableWindow(GetDlgItem(dialog, IDC_MARK_LABEL_SMALL), on);
}

void InitMarkDialog(HWND dialog, MarkRequest& request) {
    // Stored before the controls are filled, because setting their text can already send
    // WM_COMMAND to the dialog.
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LPARAM>(&request));
    // Only the main board's host counts: the dialog is that board's active one.
    CIgoBoard* main = BoardFromWindow(MainWindow);
    if (request.board && main && GetParent(dialog) == main->hostWindow) request.board->activeDialog = dialog;
    SetHelpButtonIcon(dialog, IDC_RECORD_DIALOG_HELP);
    SetDlgItemTextW(dialog, IDC_MARK_POINT, request.pointText.c_str());
    for (int list : {IDC_MARK_CAPITALS, IDC_MARK_SMALLS}) {
        // The blank takes row 0, so a row number equals the letter's place in the alphabet: row 3
        // is "C", and 0 means no letter.
        SendDlgItemMessageW(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L" "));
        for (int i = 0; i < LetterCount; ++i) {
            const wchar_t letter[2] = {static_cast<wchar_t>((list == IDC_MARK_CAPITALS ? L'A' : L'a') + i), 0};
            SendDlgItemMessageW(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(letter));
        }
    }
    SendDlgItemMessageW(dialog, IDC_MARK_CAPITALS, CB_SETCURSEL, request.capital, 0);
    SendDlgItemMessageW(dialog, IDC_MARK_SMALLS, CB_SETCURSEL, request.small, 0);
    SendDlgItemMessageW(dialog, IDC_MARK_LABEL_TEXT, EM_LIMITTEXT, LabelChars, 0);
    EnableLists(dialog, request.type == MarkCapital || request.type == MarkSmall);
    ShowLabelControls(dialog, IsLabelType(request.type));
    for (const auto& button : TypeButtons)
        if (button[0] == request.type) CheckDlgButton(dialog, button[1], BST_CHECKED);
    if (IsLabelType(request.type)) {
        SetDlgItemTextW(dialog, IDC_MARK_LABEL_TEXT, request.label.c_str());
        // The check box tells the two label types apart: checked is MarkLabelMinus, unchecked is
        // MarkLabelPlus.
        CheckDlgButton(dialog, IDC_MARK_LABEL_SMALL, request.type == MarkLabelMinus ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The board's activeDialog is cleared before the dialog ends, so that it does not keep a dead
// window handle. A result of 1 means accepted, 0 cancelled.
void EndMarkDialog(HWND dialog, MarkRequest* request, INT_PTR result) {
    if (request && request->board && request->board->activeDialog == dialog) request->board->activeDialog = nullptr;
    EndDialog(dialog, result);
}

int ListSelection(HWND dialog, int list) {
    const LRESULT selected = SendDlgItemMessageW(dialog, list, CB_GETCURSEL, 0, 0);
    // No selection is reported as the blank row, so callers reject both cases with the one test
    // for an index below 1.
    return selected == CB_ERR ? 0 : static_cast<int>(selected);
}

// "設定": closes only with a complete choice.
void OnSet(HWND dialog, MarkRequest& request) {
    if (request.type == 0) return;
    if (request.type == MarkCapital || request.type == MarkSmall) {
        // The list is read again here, so a letter that has been set back to the blank since the
        // last choice keeps the dialog open.
        const int index = ListSelection(dialog, request.type == MarkCapital ? IDC_MARK_CAPITALS : IDC_MARK_SMALLS);
        if (index < 1) return;
        (request.type == MarkCapital ? request.capital : request.small) = index;
    } else if (IsLabelType(request.type)) {
        wchar_t text[LabelChars + 1] = {};
        GetDlgItemTextW(dialog, IDC_MARK_LABEL_TEXT, text, LabelChars + 1);
        if (!text[0]) return;
        // labelChanged is set only when the text differs from the one the dialog started with;
        // accepting a proposed label as it stands leaves it false.
        if (request.label != text) {
            request.label = text;
            MarkDialogState.labelChanged = true;
        }
    }
    EndMarkDialog(dialog, &request, 1);
}

// Keeps request.type in step with the controls, so that OnSet only has to check the letter or the
// text that goes with the type.
void OnMarkDialogCommand(HWND dialog, MarkRequest& request, int id, int code) {
    switch (id) {
    case IDC_MARK_CIRCLE: case IDC_MARK_SQUARE: case IDC_MARK_TRIANGLE: case IDC_MARK_CROSS:
        for (const auto& button : TypeButtons)
            if (button[1] == id) request.type = button[0];
        EnableLists(dialog, false);
        break;
    case IDC_MARK_LETTER:
        // The button alone stands for a capital; picking a row in the other list changes the type
        // to MarkSmall.
        request.type = MarkCapital;
        EnableLists(dialog, true);
        break;
    case IDC_MARK_CAPITALS:
    case IDC_MARK_SMALLS: {
        if (code != CBN_SELCHANGE) break;
        const int index = ListSelection(dialog, id);
        // Choosing the blank row leaves the type and letter as they were.
        if (index < 1) break;
        const bool capital = id == IDC_MARK_CAPITALS;
        request.type = capital ? MarkCapital : MarkSmall;
        (capital ? request.capital : request.small) = index;
        // The other list goes back to its blank so that only one letter is showing. CB_SETCURSEL
        // sends no CBN_SELCHANGE, so this does not come back here as a new choice.
        SendDlgItemMessageW(dialog, capital ? IDC_MARK_SMALLS : IDC_MARK_CAPITALS, CB_SETCURSEL, 0, 0);
        // Choosing a letter also moves the radio mark to the letter button, since the user may
        // have gone to the list directly.
        CheckRadioButton(dialog, IDC_MARK_TRIANGLE, IDC_MARK_LETTER, IDC_MARK_LETTER);
        break;
    }
    case IDC_MARK_LABEL:
        EnableLists(dialog, false);
        EnableWindow(GetDlgItem(dialog, IDC_MARK_LABEL_TEXT), TRUE);
        EnableWindow(GetDlgItem(dialog, IDC_MARK_LABEL_SMALL), TRUE);
        // The check box keeps its state while other types are chosen, so it is read again when the
        // label button is pressed.
        request.type = IsDlgButtonChecked(dialog, IDC_MARK_LABEL_SMALL) == BST_CHECKED ? MarkLabelMinus : MarkLabelPlus;
        break;
    case IDC_MARK_LABEL_SMALL:
        request.type = IsDlgButtonChecked(dialog, IDC_MARK_LABEL_SMALL) == BST_CHECKED ? MarkLabelMinus : MarkLabelPlus;
        break;
    case IDOK: OnSet(dialog, request); break;
    case IDCANCEL: EndMarkDialog(dialog, &request, 0); break;
    case IDC_RECORD_DIALOG_HELP: ShowContextHelp(); break;
    default: break;
    }
}

}  // namespace

INT_PTR CALLBACK MarkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer; commands that arrive before that are left
    // unhandled.
    auto* request = reinterpret_cast<MarkRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        InitMarkDialog(dialog, *reinterpret_cast<MarkRequest*>(lParam));
        return TRUE;
    case WM_HELP:
        OnHelpKey();
        return TRUE;
    case WM_COMMAND:
        if (!request) return FALSE;
        OnMarkDialogCommand(dialog, *request, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns the chosen type, or 0 when the dialog was not accepted. On entry label holds the text of
// the mark being changed; on return it holds the new letter or label text, and for the four shapes
// it is left as it came.
int CIgoBoard::AskMark(int currentType, const KifuEntry* entry, HWND owner, std::wstring& label, const PointCell* cell) {
    MarkDialogMemory& memory = MarkDialogState;
    MarkRequest request;
    request.board = this;
    // Changing needs both a type and an entry; otherwise the dialog starts from the remembered
    // proposal.
    memory.changing = currentType != 0 && entry;
    memory.labelChanged = false;
    if (!memory.changing) {
        // A new mark: after a letter the next letter is proposed, after a text label that
        // kind again, after anything else nothing.
        if (memory.lastType == MarkCapital) {
            request.type = MarkCapital;
            // After "C" (index 3) the proposal is index 4, "D"; after "Z" it stays at 26.
            request.capital = memory.capitalIndex < LetterCount ? memory.capitalIndex + 1 : LetterCount;
        } else if (memory.lastType == MarkSmall) {
            request.type = MarkSmall;
            request.small = memory.smallIndex < LetterCount ? memory.smallIndex + 1 : LetterCount;
        } else if (IsLabelType(memory.lastType)) {
            request.type = memory.lastType;
            request.label = memory.labelText;
        }
    } else {
        request.type = currentType;
        if (IsLabelType(currentType)) {
            request.label = label;
        } else if (currentType == MarkCapital && !label.empty() && label[0] >= L'A' && label[0] <= L'Z') {
            // Turns the letter into its list row: "C" gives 3. Anything outside A to Z leaves 0,
            // the blank.
            request.capital = label[0] - L'A' + 1;
        } else if (currentType == MarkSmall && !label.empty() && label[0] >= L'a' && label[0] <= L'z') {
            request.small = label[0] - L'a' + 1;
        }
    }
    if (cell) {
        const wchar_t* column = CoordinateLabel(cell->x);
        const wchar_t* row = GetRowLabel(cell->y);
        request.pointText = std::wstring(column ? column : L"") + L", " + (row ? row : L"");
    }
    if (RunHelpedDialog(isMainBoard != 0, ResourceInstance, IDD_MARK, owner, MarkDialogProc,
                        reinterpret_cast<LPARAM>(&request)) != 1)
        return 0;
    // The memory is updated only after acceptance, so a cancelled dialog does not affect the next
    // proposal. Changing an existing mark updates it too.
    memory.lastType = request.type;
    if (request.type == MarkCapital) {
        memory.capitalIndex = request.capital;
        memory.smallIndex = 0;
        // The reverse of the row calculation: index 3 gives "C". OnSet has made sure that the
        // index is at least 1.
        label.assign(1, static_cast<wchar_t>(L'A' + request.capital - 1));
    } else if (request.type == MarkSmall) {
        memory.smallIndex = request.small;
        memory.capitalIndex = 0;
        label.assign(1, static_cast<wchar_t>(L'a' + request.small - 1));
    } else if (IsLabelType(request.type)) {
        memory.labelText = request.label;
        label = request.label;
    } else {
        memory.labelText.clear();
    }
    return request.type;
}

// The order is ask, check the room, store the text, insert the entry, then update the drawing and
// the tree. A cancel or a refusal at any of these steps returns before the change is counted.
void CIgoBoard::SetMarkAtClick() {
    if (gameProtected) return NotifyProtectedGame();
    if (!OnBoard(contextPoint.x, contextPoint.y)) return;
    // During a replay the click only stops the animation and sets no mark.
    if (replayRunning) return StopAnimation();
    PointCell* cell = CellAt(contextPoint.x, contextPoint.y);
    CKifuSequence* sequence = GetPathSequence(pathDepth);
    if (!cell || !sequence) return;
    std::wstring label;
    const int type = AskMark(0, nullptr, ownerWindow ? ownerWindow : hostWindow, label, cell);
    if (type == 0) return;

    KifuEntry mark = MakeKifuEntry(KindMark, 0, cell->x, cell->y);
    mark.detail = static_cast<uint8_t>(type);
    // The record stores letters counted from 0, unlike the dialog's rows: "C" is 2 here and row 3
    // there.
    if (type == MarkCapital || type == MarkSmall) mark.labelChar = static_cast<uint8_t>(label[0] - (type == MarkCapital ? L'A' : L'a'));
    // Depends on mark.detail, so it has to follow the assignment of the type.
    const bool withText = IsLabelMark(mark) && !label.empty();
    const int32_t length = static_cast<int32_t>(label.size());
    // Room for the entry and its text first: a refused mark changes nothing.
    if (!EntriesFit(*sequence, 1, &length, withText ? 1 : 0)) return;
    if (withText) {
        const int32_t index = sequence->AddRawText(length, label.c_str());
        if (index < 0) return;
        mark.textIndex = static_cast<int16_t>(index);
        // Takes the place of a letter index, which runs from 0 to 25, and EditMarkEntry writes the
        // same value for text labels.
        mark.labelChar = 0x40;
    }
    // Cleared before the insertion so that a count above 0 afterwards tells that the tree's items
    // need renumbering.
    sequence->changeCount = 0;
    KifuEntry* stored = nullptr;
    // With a move shown, the mark takes that move's number; otherwise it is appended with the
    // number of the sequence's last move.
    if (shownMove >= 1) {
        mark.moveNumber = static_cast<int16_t>(shownMove);
        stored = sequence->InsertEntry(shownMove, mark, false);
    } else {
        mark.moveNumber = static_cast<int16_t>(sequence->LastNumber());
        stored = sequence->AppendEntry(mark);
    }
    if (!stored) return;
    ++recordChangeCount;
    // The board's mark layer is filled from the stored entry, so that the mark can be drawn
    // without rebuilding the position.
    MarkCell& layer = MarkAt(cell);
    layer.moveNumber = stored->moveNumber;
    layer.kind = stored->detail;
    layer.label = stored->labelChar;
    DrawPointMark(cell, false);
    if (markView) SelectListEntry(sequence, stored);
    if (kifuList && sequence->changeCount > 0) kifuList->RenumberItems(sequence);
    ++markCount;
    UpdatePanelChecks();
}

void CIgoBoard::EditSelectedMark() { EditMarkEntry(SelectedRecordEntry()); }

// Ignores null and entries that are not marks. The new type is written only after the label text
// has been stored, so a failure there leaves the entry untouched.
void CIgoBoard::EditMarkEntry(KifuEntry* entry) {
    if (!entry || entry->kind != KindMark) return;
    CKifuSequence* sequence = GetPathSequence(pathDepth);
    // The entry may lie on the shown line or in the line selected in the tree. The owning sequence
    // is needed because the entry's textIndex refers to that sequence's texts.
    if (!sequence || sequence->PositionOf(entry) < 0) {
        sequence = selectedSequence;
        if (!sequence || sequence->PositionOf(entry) < 0) return;
    }
    std::wstring label;
    // Rebuilds the letter from its index counted from 0, so 2 becomes "C", the form in which
    // AskMark expects it.
    if (entry->detail == MarkCapital) label.assign(1, static_cast<wchar_t>(L'A' + entry->labelChar));
    else if (entry->detail == MarkSmall) label.assign(1, static_cast<wchar_t>(L'a' + entry->labelChar));
    else if (IsLabelMark(*entry) && entry->textIndex >= 0)
        if (const wchar_t* text = sequence->GetText(entry->textIndex)) label = text;
    PointCell* cell = CellAt(entry->x, entry->y);
    const int type = AskMark(entry->detail, entry, ownerWindow ? ownerWindow : hostWindow, label, cell);
    if (type == 0) return;

    // Collects whether the type, the letter or the text differs; accepting the dialog without a
    // difference neither counts a change nor redraws.
    bool changed = type != entry->detail;
    if (type == MarkCapital || type == MarkSmall) {
        const int index = label.empty() ? -1 : label[0] - (type == MarkCapital ? L'A' : L'a');
        if (index >= 0 && index != entry->labelChar) {
            entry->labelChar = static_cast<uint8_t>(index);
            changed = true;
        }
    } else if (IsLabelType(type)) {
        const wchar_t* current = entry->textIndex >= 0 ? sequence->GetText(entry->textIndex) : nullptr;
        // An entry without a readable text counts as different, so its label is stored anew.
        if (!current || label != current) {
            // The new text gets an index of its own, which the entry takes over; the old text is
            // not overwritten here.
            const int32_t index = sequence->AddRawText(static_cast<int32_t>(label.size()), label.c_str());
            if (index < 0) return;  // no room for the text: the mark stays as it was
            entry->textIndex = static_cast<int16_t>(index);
            entry->labelChar = 0x40;
            changed = true;
        }
    }
    entry->detail = static_cast<uint8_t>(type);
    // Runs after both the text index and the type have been written, so that the labels are
    // rebuilt from the final entry.
    if (IsLabelType(type)) sequence->RebuildLabels();
    if (!changed) return;
    ++recordChangeCount;
    if (cell) {
        // The background and the point's content are drawn before the mark, which would otherwise
        // be painted over.
        RestorePointBackground(cell->x, cell->y);
        DrawCellContent(cell, false);
        MarkCell& layer = MarkAt(cell);
        layer.moveNumber = entry->moveNumber;
        layer.kind = entry->detail;
        layer.label = entry->labelChar;
        DrawPointMark(cell, false);
    }
    if (kifuList) kifuList->RefreshEntryItem(entry);
}

// Does nothing without a valid selection. A plain mark is wiped from its own point, while a mark
// with a label text needs the whole position rebuilt.
void CIgoBoard::DeleteSelectedEntry() {
    CKifuSequence* sequence = selectedSequence;
    if (!sequence || selectedEntryIndex < 0 || selectedEntryIndex >= sequence->entryCount) return;
    KifuEntry* entry = &sequence->At(selectedEntryIndex);
    // A link names a child sequence: it goes only with its branch (DeleteBranch).
    if (entry->kind == KindLink) return;
    // A copy is kept because the entry's kind, point and text index are still needed after
    // RemoveEntry has taken it out.
    const KifuEntry removed = *entry;
    bool rowDeleted = false;
    // The tree row goes first, while the entry still holds its treeItem.
    if (kifuList && kifuList->Handle(entry->treeItem)) {
        RemoveListEntry(entry);
        rowDeleted = true;
    }
    if (removed.kind == KindMark && removed.textIndex < 0 && OnBoard(removed.x, removed.y)) {
        RestorePointBackground(removed.x, removed.y);
        if (PointCell* cell = CellAt(removed.x, removed.y)) {
            // The mark layer is emptied before the point is drawn again, so that the deleted mark
            // does not remain in it.
            MarkAt(cell) = MarkCell{};
            DrawCellContent(cell, false);
            InvalidatePoint(removed.x, removed.y);
        }
    }
    // Reset so that the test after the removal sees only the changes made by this removal.
    sequence->changeCount = 0;
    sequence->RemoveEntry(entry);
    if (kifuList && sequence->changeCount > 0 && kifuList->NodeOf(sequence) >= 0) kifuList->RenumberItems(sequence);
    if (rowDeleted) UpdateKifuList();
    // A text label leaves its text behind in the sequence, so the labels are rebuilt and the board
    // is set up and drawn again once the entry is gone.
    if (IsLabelMark(removed) && removed.textIndex >= 0) {
        sequence->RebuildLabels();
        SetupPosition(pathDepth > 0);
        Render();
    }
    ++recordChangeCount;
    if (removed.kind == KindMark && markCount > 0) --markCount;
    // Deleting the last entry moves the selection to the new last one: with 5 entries and index 4
    // selected, it becomes 3. When the sequence is empty it becomes -1, which the check at the top
    // rejects.
    if (selectedEntryIndex >= sequence->entryCount) --selectedEntryIndex;
}
