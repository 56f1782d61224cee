// The record-correction dialog and the opening, cancelling and closing of a correction.
#include "shell/dialogs/kifu_fix_dialog.h"

#include <string>

#include "core/common/app_globals.h"
#include "core/common/numbers.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/dialogs/kifu_fix_path.h"
#include "shell/help/help_context.h"

namespace {

// Runs a single record correction at a time through the file-wide State. OpenKifuFixDialog puts a
// clone of the main sequence on the board and keeps the original aside, and the dialog procedure
// passes button clicks to the board's edit methods, which work on that clone. CancelKifuFix swaps
// in a fresh clone of the original and leaves the dialog open; CloseKifuFixDialog ends the
// correction by dropping one of the two sequences. State has to be emptied before the window is
// destroyed from here, because WM_DESTROY otherwise cancels and closes the correction itself.
constexpr int StringInsertHint = 18801, StringBlack = 18802, StringWhite = 18803, StringNone = 18808,
              StringStones = 18809;
constexpr int HintChars = 64;  // room for the English text too

KifuFixState State;

// Forgets the correction; the dialog's place stays for the next opening.
void ResetState() {
    // The saved place has to be carried over by hand, since assigning a fresh KifuFixState clears
    // every field.
    const RECT saved = State.savedRect;
    State = KifuFixState{};
    State.savedRect = saved;
}

// The combo box's text of a handicap of 0 or 2-9 stones.
std::wstring HandicapRowText(int value) {
    if (value == 0) return LoadStringObject(StringNone);
    const std::wstring digit = JapaneseUi ? std::wstring(1, FullWidthDigits[value % 10]) : std::to_wstring(value);
    return digit + LoadStringObject(StringStones);
}

// Each row carries its stone count as item data, because row numbers and counts differ: row 0 is 0
// stones, row 1 is 2 stones and row 8 is 9 stones. SelectHandicapRow and the command handler both
// read the count from there.
void FillHandicapCombo(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_FIX_HANDICAP);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int value : {0, 2, 3, 4, 5, 6, 7, 8, 9}) {
        const LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(HandicapRowText(value).c_str()));
        if (row >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), value);
    }
}

// Runs inside CreateDialogParamW, after State.board and State.dialog are set. The combo box must
// be filled before SelectHandicapRow searches its rows.
void InitKifuFixDialog(HWND dialog) {
    CIgoBoard* board = State.board;
    if (board && GetParent(dialog) == board->hostWindow) board->activeDialog = dialog;
    SetDlgItemTextW(dialog, IDC_FIX_HINT, L"");
    FillHandicapCombo(dialog);
    SelectHandicapRow();
    UpdateKifuFixButtons();
    HICON help = LoadIconW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP));
    SendDlgItemMessageW(dialog, IDC_FIX_HELP, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(help));
}

// Every command ends with a refresh of the buttons, since an edit can move the shown move, set the
// changed flag or start an insertion. IDCANCEL only ends the correction here; the dialog procedure
// destroys the window afterwards.
void OnKifuFixCommand(int id, int notification) {
    CIgoBoard* board = State.board;
    if (!board) return;
    switch (id) {
        case IDCANCEL: board->CloseKifuFixDialog(); break;
        case IDC_FIX_HELP: ShowHelpTopic(HelpStateDialog, IDD_KIFU_FIX); break;
        case IDC_FIX_ROTATE180: board->RotateRecord180(); break;
        case IDC_FIX_ROTATE90: board->RotateRecord90(); break;
        case IDC_FIX_FLIP_VERTICAL: board->FlipRecord(true); break;
        case IDC_FIX_FLIP_HORIZONTAL: board->FlipRecord(false); break;
        case IDC_FIX_HANDICAP:
            if (notification == CBN_SELCHANGE) {
                HWND combo = GetDlgItem(State.dialog, IDC_FIX_HANDICAP);
                const LRESULT row = SendMessageW(combo, CB_GETCURSEL, 0, 0);
                // Reads the stone count from the row's item data, so choosing row 3 asks for 4
                // stones.
                if (row >= 0) board->ChangeHandicapCount(static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, row, 0)));
            }
            break;
        case IDC_FIX_DELETE_TWO: board->DeleteTwoMoves(); break;
        case IDC_FIX_INSERT_TWO: board->BeginInsertTwoMoves(); break;
        case IDC_FIX_UNDO: board->CancelKifuFix(); break;
        default: break;
    }
    UpdateKifuFixButtons();
}

// Takes the dialog window away after its correction has ended.
void DestroyFixDialog(HWND dialog, CIgoBoard* board) {
    if (board && board->activeDialog == dialog) board->activeDialog = nullptr;
    // Emptying State first makes the WM_DESTROY handler see a dialog that is no longer current, so
    // it does not cancel and close a second time. The board comes in as a parameter because
    // State.board is gone after this.
    ResetState();
    DestroyWindow(dialog);
    if (board && board->hostWindow) SetFocus(board->hostWindow);
}

// Left and top of the dialog: where it was last, else the main window's top right corner.
POINT DialogPlace(HWND dialog, HWND host) {
    // A bottom of 0 means that no place has been recorded yet; WM_MOVE fills the rectangle.
    if (State.savedRect.bottom != 0) return {State.savedRect.left, State.savedRect.top};
    RECT window = {}, client = {};
    GetWindowRect(host, &window);
    GetClientRect(dialog, &client);
    // The client rectangle starts at 0, so its right edge is the dialog's client width. With the
    // host's right edge at 1200 and a width of 300, the dialog starts at 900.
    return {window.right - client.right, window.top};
}

}  // namespace

KifuFixState& KifuFix() { return State; }

bool KifuFixOpenFor(const CIgoBoard* board) { return board && State.board == board && State.dialog; }

// The cancel comes first so that the close finds State.changed false and puts the original back.
// The dialog handle is read beforehand because DestroyFixDialog empties State.
void AbandonKifuFix(CIgoBoard* board) {
    if (!KifuFixOpenFor(board)) return;
    HWND dialog = State.dialog;
    board->CancelKifuFix();
    board->CloseKifuFixDialog();
    DestroyFixDialog(dialog, board);
}

void ForgetKifuFix(const CIgoBoard* board) {
    if (!board || State.board != board) return;
    HWND dialog = State.dialog;
    // With State empty, the WM_DESTROY sent by DestroyWindow makes no calls into the board.
    ResetState();
    if (dialog) DestroyWindow(dialog);
}

void UpdateKifuFixButtons() {
    CIgoBoard* board = State.board;
    HWND d = State.dialog;
    if (!board || !d || !board->mainSequence) return;
    // While an insertion waits for its clicks, the controls that depend on this flag are off; undo
    // depends only on State.changed.
    const bool free = !State.inserting;
    const int shown = board->shownMove, last = board->mainSequence->LastNumber();
    const bool book = board->bookPlay != 0;
    for (int id : {IDC_FIX_ROTATE180, IDC_FIX_FLIP_VERTICAL, IDC_FIX_FLIP_HORIZONTAL})
        EnableWindow(GetDlgItem(d, id), free);
    EnableWindow(GetDlgItem(d, IDC_FIX_HANDICAP), free && !board->freeHandicapGame && !book);
    // With 10 as the last move, deleting is offered at moves 2 to 9 and inserting at moves 1 to 9.
    // Deleting needs two moves up to the shown one, and both need a move after it.
    EnableWindow(GetDlgItem(d, IDC_FIX_DELETE_TWO), free && shown > 1 && shown < last && !book);
    EnableWindow(GetDlgItem(d, IDC_FIX_INSERT_TWO), free && shown > 0 && shown < last && !book);
    EnableWindow(GetDlgItem(d, IDC_FIX_UNDO), State.changed);
}

void ShowInsertHint(int next) {
    if (!State.dialog) return;
    std::wstring text;
    if (next > 0) {
        // Odd move numbers are black, so next = 7 names black and next = 8 names white.
        const std::wstring colour = LoadStringObject(next % 2 ? StringBlack : StringWhite);
        text = FormatText(HintChars, LoadStringObject(StringInsertHint).c_str(), colour.c_str());
    }
    SetDlgItemTextW(State.dialog, IDC_FIX_HINT, text.c_str());
}

void SelectHandicapRow() {
    CIgoBoard* board = State.board;
    if (!State.dialog || !board) return;
    int handicap = board->gameEntry ? board->gameEntry->handicap : 0;
    // A handicap of 1 has no row of its own and is shown as 0.
    if (handicap <= 1) handicap = 0;
    HWND combo = GetDlgItem(State.dialog, IDC_FIX_HANDICAP);
    const LRESULT rows = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    LRESULT chosen = 0;  // a handicap without a row of its own (more than nine) shows the first row
    for (LRESULT row = 0; row < rows; ++row)
        if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0) == handicap) chosen = row;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

INT_PTR CALLBACK KifuFixDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // Must be set before the initialisation, because CreateDialogParamW has not returned
            // yet and the helpers find their controls through State.dialog.
            State.dialog = dialog;
            InitKifuFixDialog(dialog);
            return TRUE;
        case WM_ACTIVATE:
            // The user can step through the record on the board while the dialog is inactive, so
            // the limits on the shown move are checked again when it becomes active.
            if (LOWORD(wParam) != WA_INACTIVE) UpdateKifuFixButtons();
            return FALSE;
        case WM_MOVE:
            GetWindowRect(dialog, &State.savedRect);
            return FALSE;
        case WM_COMMAND: {
            if (State.dialog != dialog) return FALSE;
            CIgoBoard* board = State.board;
            OnKifuFixCommand(LOWORD(wParam), HIWORD(wParam));
            if (LOWORD(wParam) == IDCANCEL) DestroyFixDialog(dialog, board);
            return TRUE;
        }
        case WM_DESTROY:
            // Taken away with its owner: the record goes back to what it was.
            if (State.dialog == dialog) {
                // A set originalMain means that the correction has not been closed yet;
                // CloseKifuFixDialog clears it.
                if (State.board && State.originalMain) {
                    State.board->CancelKifuFix();
                    State.board->CloseKifuFixDialog();
                }
                ResetState();
            }
            return FALSE;
        default: return FALSE;
    }
}

// --- Opening, cancelling and closing (the board's side) ---

void CIgoBoard::OnRecordReplacing() { AbandonKifuFix(this); }

void CIgoBoard::OpenKifuFixDialog() {
    if (State.dialog && IsWindow(State.dialog)) {
        // One correction at a time: a second opening shows the one under way.
        ShowWindow(State.dialog, SW_SHOWNORMAL);
        SetActiveWindow(State.dialog);
        return;
    }
    if (!mainSequence) return;
    // The clone is made before any state changes, so a failure here leaves the board as it was.
    CKifuSequence* copy = mainSequence->Clone(nullptr);
    if (!copy) return;
    ResetState();
    State.board = this;
    freeHandicapGame = IsFreeHandicap(-1) ? 1 : 0;
    // The shown line is remembered by identifier because its sequence pointer belongs to the
    // record being swapped out. ShowFixPath looks the identifier up again and falls back to the
    // main line.
    const int id = InnermostPathId(*this);
    // Has to be saved before MakeMainSequence overwrites mainSequence.
    State.originalMain = mainSequence;
    MakeMainSequence(*this, copy);
    ShowFixPath(*this, id);
    HWND dialog = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(IDD_KIFU_FIX), hostWindow, KifuFixDialogProc, 0);
    if (!dialog) {
        DeleteSequence(copy);
        // The original is put back without linking, since the swap did not take it out of the list
        // and a second linking would overwrite its nextInList.
        MakeMainSequence(*this, State.originalMain, false);
        ShowFixPath(*this, id);
        ResetState();
        return;
    }
    const POINT place = DialogPlace(dialog, hostWindow);
    SetWindowPos(dialog, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(dialog, SW_SHOW);
}

void CIgoBoard::CancelKifuFix() {
    if (State.board != this || !State.originalMain) return;
    // A waiting insertion ends even when nothing has been changed yet.
    State.inserting = false;
    correctionInsert = 0;
    if (!State.changed) return;
    const int id = InnermostPathId(*this);
    // A clone is used instead of the original itself, so that the original remains for further
    // edits and another cancel.
    CKifuSequence* copy = State.originalMain->Clone(nullptr);
    if (!copy) return;  // the changed copy stays rather than losing both
    DeleteSequence(mainSequence);
    MakeMainSequence(*this, copy);
    SelectHandicapRow();
    if (State.removing) {
        State.removed.Clear();
        State.removing = false;
        correctionStones.clear();
        correctionOverlay = 0;
        // Goes back to the move shown before the first deletion, and must do so before ShowFixPath
        // rebuilds the position.
        shownMove = State.shownBeforeRemoval;
    }
    // ChangeHandicapCount altered these board fields along with the sequence, so they are read
    // back from the restored copy.
    handicapCount = mainSequence->handicapCount;
    displayOffset = mainSequence->displayOffset;
    freeHandicapGame = IsFreeHandicap(currentGameId) ? 1 : 0;
    ShowFixPath(*this, id);
    State.changed = false;
    State.firstInserted = false;
    ShowInsertHint(0);
}

// Without a change the working copy is deleted and the original returns; with one the copy stays
// and the original is deleted. Drawn removals and a waiting insertion are cleared in both cases.
void CIgoBoard::CloseKifuFixDialog() {
    if (State.board != this || !State.originalMain) return;
    State.removed.Clear();
    State.removing = false;
    correctionStones.clear();
    correctionOverlay = 0;
    State.inserting = false;
    correctionInsert = 0;
    const int id = InnermostPathId(*this);
    if (!State.changed) {
        DeleteSequence(mainSequence);
        MakeMainSequence(*this, State.originalMain, false);
        ShowFixPath(*this, id);
    } else {
        // The corrected copy takes the original's place, also as the board's own record.
        if (State.originalMain == baseSequence) baseSequence = mainSequence;
        // Deleted only after baseSequence has been moved off it, so that the board keeps no
        // pointer to the deleted sequence there.
        DeleteSequence(State.originalMain);
        // The change is not counted while book play is on with its playback running.
        if (!(bookPlay && bookPlaybackOn)) ++recordChangeCount;
        if (gameEntry) gameEntry->handicap = static_cast<int16_t>(mainSequence->handicapCount);
        ShowTurn(mainSequence->LastNumber() + 1);
        ShowGameInfo(gameEntry);
        ShowFixPath(*this, id);
    }
    // Marks the correction as ended: a later cancel or close returns at once, and WM_DESTROY skips
    // both.
    State.originalMain = nullptr;
    UpdateCommandStates();
}
