// The comment dialog (136) and the add-sequence dialog (143), with the board operations that
// open them: editing the selected move's comment and choosing how a new line is added.
#include "shell/dialogs/record_dialogs.h"

#include <cwchar>

#include "core/common/app_globals.h"
#include "core/record/branch_editing.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"
#include "shell/tree/kifu_list.h"

bool EnterMakesReference = false;

namespace {

// Counts characters without the closing zero, hence the + 1 for buffers. It limits what is typed,
// not what is stored: BuildCommentAnswer cuts to this length first and then puts the tag in front,
// so a tagged comment can be longer than 1023.
constexpr int CommentChars = 1023;
// The position in this array is the kind number, in both directions: InitCommentPart turns a kind
// into a button and OnKindCommand turns a button back into a kind. Reordering it would change the
// kinds that are stored.
constexpr int KindButtons[4] = {IDC_KIND_PLAIN, IDC_KIND_CORRECT, IDC_KIND_VARIATION, IDC_KIND_FAILURE};

// What the comment part of both dialogs works on.
struct CommentRequest {
    // May be null, since RunCommentDialog accepts no board; every use checks it first.
    CIgoBoard* board = nullptr;
    std::wstring moveText;
    std::wstring comment;
    int kind = 0;
    // Kept in step with kind by InitCommentPart and OnKindCommand. When set, it overrides kind, so
    // a kind outside 0 to 3 still ends up as a plain answer.
    bool plain = true;
    CommentAnswer answer;
    // Dialog 143 only: which choices the user may make, and the one made.
    bool allowBranch = true, allowReference = true;
    // Stays 0 until an allowed button is pressed, and is handed out only when the dialog ended
    // with 1.
    int choice = 0;
};

std::wstring ReadComment(HWND dialog) {
    wchar_t text[CommentChars + 1] = {};
    GetDlgItemTextW(dialog, IDC_COMMENT_TEXT, text, CommentChars + 1);
    return text;
}

// Stores the request's address in the dialog, which is how later messages find it again. The
// request is a local variable of the function that runs the dialog and outlives it only because
// the dialog is modal.
void InitCommentPart(HWND dialog, CommentRequest& request) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LPARAM>(&request));
    // Only a dialog whose parent is the board's host window is registered as the active one; over
    // another owner the field keeps its value.
    if (request.board && GetParent(dialog) == request.board->hostWindow) request.board->activeDialog = dialog;
    SetHelpButtonIcon(dialog, IDC_RECORD_DIALOG_HELP);
    SendDlgItemMessageW(dialog, IDC_COMMENT_TEXT, EM_LIMITTEXT, CommentChars, 0);
    // An unknown kind, such as 7, would index past KindButtons, so it is treated as 0.
    const int kind = request.kind >= 0 && request.kind <= 3 ? request.kind : 0;
    CheckRadioButton(dialog, IDC_KIND_PLAIN, IDC_KIND_VARIATION, KindButtons[kind]);
    // A tagged comment stays tagged unless the user picks the plain kind.
    request.plain = kind == 0;
}

// The kind radios; true when id was one of them.
bool OnKindCommand(CommentRequest& request, int id) {
    for (int kind = 0; kind < 4; ++kind)
        if (id == KindButtons[kind]) {
            request.kind = kind;
            request.plain = kind == 0;
            return true;
        }
    return false;
}

// The common way out of both dialogs. The active dialog is cleared only if it is still this one,
// because InitCommentPart may never have registered it. A result of 1 means confirmed; the callers
// take any other value as cancelled.
void EndRequestDialog(HWND dialog, CommentRequest* request, INT_PTR result) {
    if (request && request->board && request->board->activeDialog == dialog) request->board->activeDialog = nullptr;
    EndDialog(dialog, result);
}

void Confirm(HWND dialog, CommentRequest& request) {
    const bool book = request.board && request.board->bookPlayInput;
    // The answer is built before the dialog is ended, while the edit control can still be read.
    // The caller copies it out of the request afterwards.
    request.answer = BuildCommentAnswer(ReadComment(dialog), request.kind, request.plain, book);
    EndRequestDialog(dialog, &request, 1);
}

// --- Dialog 143: which control makes which choice ---

int BranchButton() { return EnterMakesReference ? IDOK : IDC_ADD_DEFAULT; }
// The mirror of BranchButton: the two must return different ids whatever the option says. With the
// option off, IDC_ADD_DEFAULT makes a branch and IDOK a reference; with it on, they change places.
int ReferenceButton() { return EnterMakesReference ? IDC_ADD_DEFAULT : IDOK; }

// Captions follow the option; each choice is enabled by whether it is allowed, wherever its
// button now is.
void ShowAddChoices(HWND dialog, const CommentRequest& request) {
    const bool japanese = JapaneseUi;
    SetDlgItemTextW(dialog, BranchButton(), japanese ? L"分岐する" : L"Branch");
    SetDlgItemTextW(dialog, ReferenceButton(), japanese ? L"参考手順" : L"Reference");
    EnableWindow(GetDlgItem(dialog, BranchButton()), request.allowBranch);
    EnableWindow(GetDlgItem(dialog, ReferenceButton()), request.allowReference);
    CheckDlgButton(dialog, IDC_ENTER_REFERENCE, EnterMakesReference ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

void SetHelpButtonIcon(HWND dialog, int id) {
    // A shared icon belongs to the system, so it must not be destroyed here, and opening a dialog
    // repeatedly does not load further copies.
    HICON icon = static_cast<HICON>(LoadImageW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP), IMAGE_ICON, 0, 0,
                                               LR_SHARED | LR_DEFAULTSIZE));
    if (icon) SendDlgItemMessageW(dialog, id, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

// With plain set, kind is ignored: kind 2 and plain give kind 0 and untagged text. With kind 2 and
// plain off, the typed text follows the prefix for kind 2.
CommentAnswer BuildCommentAnswer(const std::wstring& typed, int kind, bool plain, bool bookInput) {
    CommentAnswer answer;
    answer.kind = plain ? 0 : kind;
    std::wstring text = typed.substr(0, CommentChars);
    // Only an empty plain comment means removal. An empty comment of another kind goes on and is
    // stored as its prefix alone, so the kind is not lost.
    if (text.empty() && plain) return answer;
    answer.hasText = true;
    answer.text = (plain ? std::wstring() : std::wstring(AnswerTagPrefix(kind, bookInput))) + text;
    return answer;
}

// Keeps the tag out of the edit box, since BuildCommentAnswer adds one again on OK and it would
// otherwise be doubled. With kind 1, "!x:a:b" becomes "a:b": only the part up to the first colon
// goes. With kind 0 the same text is returned whole.
std::wstring CommentWithoutTag(const std::wstring& comment, int kind) {
    if (kind == 0 || comment.empty() || (comment[0] != L'!' && comment[0] != L'&')) return comment;
    const size_t colon = comment.find(L':');
    return colon == std::wstring::npos ? comment : comment.substr(colon + 1);
}

INT_PTR CALLBACK CommentDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the request, so that case takes it from lParam instead.
    auto* request = reinterpret_cast<CommentRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        request = reinterpret_cast<CommentRequest*>(lParam);
        InitCommentPart(dialog, *request);
        SetDlgItemTextW(dialog, IDC_COMMENT_MOVE, request->moveText.c_str());
        SetDlgItemTextW(dialog, IDC_COMMENT_TEXT, CommentWithoutTag(request->comment, request->kind).c_str());
        return TRUE;
    case WM_HELP:
        OnHelpKey();
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Controls can send notifications while the dialog is still being created, before there is
        // a request to work on.
        if (!request) return FALSE;
        if (OnKindCommand(*request, id)) return TRUE;
        if (id == IDOK) Confirm(dialog, *request);
        else if (id == IDCANCEL) EndRequestDialog(dialog, request, 0);
        else if (id == IDC_RECORD_DIALOG_HELP) ShowContextHelp();
        else return FALSE;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK AddSequenceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* request = reinterpret_cast<CommentRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        request = reinterpret_cast<CommentRequest*>(lParam);
        InitCommentPart(dialog, *request);
        ShowAddChoices(dialog, *request);
        return TRUE;
    case WM_HELP:
        OnHelpKey();
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (!request) return FALSE;
        if (OnKindCommand(*request, id)) return TRUE;
        if (id == IDC_ADD_DEFAULT || id == IDOK || id == IDC_ADD_PASS_BRANCH) {
            // The button's meaning is looked up through BranchButton, as it depends on the option.
            // With the option on, IDC_ADD_DEFAULT is not the branch button and so gives
            // SequenceReference. The pass branch has its own button and is not subject to the two
            // allow flags.
            const int choice = id == IDC_ADD_PASS_BRANCH ? 3 : id == BranchButton() ? SequenceBranch : SequenceReference;
            // Enter reaches the default button even while it is disabled: a choice that is not
            // allowed is never made.
            if ((choice == SequenceBranch && !request->allowBranch) ||
                (choice == SequenceReference && !request->allowReference))
                return TRUE;
            request->choice = choice;
            Confirm(dialog, *request);
        } else if (id == IDC_ENTER_REFERENCE) {
            // Takes effect at once and is not undone by cancelling. The captions and enabled
            // states must then be set again, because the two choices have just changed buttons.
            EnterMakesReference = IsDlgButtonChecked(dialog, IDC_ENTER_REFERENCE) == BST_CHECKED;
            ShowAddChoices(dialog, *request);
        } else if (id == IDCANCEL) {
            EndRequestDialog(dialog, request, 0);
        } else if (id == IDC_RECORD_DIALOG_HELP) {
            ShowContextHelp();
        } else {
            return FALSE;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

bool RunCommentDialog(CIgoBoard* board, HWND owner, const std::wstring& moveText, const std::wstring& comment,
                      int kind, CommentAnswer& answer) {
    CommentRequest request;
    request.board = board;
    request.moveText = moveText;
    request.comment = comment;
    request.kind = kind;
    // Anything but 1, whether a cancel or a dialog that could not be opened, leaves the caller's
    // answer untouched.
    if (RunHelpedDialog(!board || board->isMainBoard, ResourceInstance, IDD_COMMENT_EDIT, owner, CommentDialogProc,
                        reinterpret_cast<LPARAM>(&request)) != 1)
        return false;
    answer = request.answer;
    return true;
}

// --- The board's operations ---

CIgoBoard::AddSequenceChoice CIgoBoard::ChooseAddSequence() {
    // Returned with its default values when the user cancels.
    AddSequenceChoice choice;
    CommentAnswer answer;
    int kind = 0;
    if (!AskAddSequence(ownerWindow ? ownerWindow : hostWindow, answer, kind)) return choice;
    choice.kind = kind;
    choice.answerKind = answer.kind;
    if (answer.hasText) choice.comment = answer.text;
    return choice;
}

bool CIgoBoard::AskAddSequence(HWND owner, CommentAnswer& answer, int& choice) {
    CommentRequest request;
    request.board = this;
    // At least one choice is always open. A click allows both; otherwise adding after the last
    // move allows only the branch, and adding elsewhere only the reference.
    request.allowBranch = addFromClick || addAfterLast;
    request.allowReference = addFromClick || !addAfterLast;
    if (RunHelpedDialog(isMainBoard != 0, ResourceInstance, IDD_ADD_SEQUENCE, owner, AddSequenceDialogProc,
                        reinterpret_cast<LPARAM>(&request)) != 1)
        return false;
    choice = request.choice;
    answer = request.answer;
    return true;
}

void CIgoBoard::EditComment() {
    if (gameProtected) return NotifyProtectedGame();
    // Opened from the board's context menu, the command means the stone under the pointer, so that
    // stone is selected before the selection is read below. A point off the board or without a
    // played stone ends the command.
    if (contextMenuSource == 1) {
        if (!OnBoard(contextPoint.x, contextPoint.y)) return;
        const PointCell& cell = Cell(contextPoint.x, contextPoint.y);
        if (!IsPlayedStone(cell.stone)) return;
        SelectCurrentEntry(contextPoint.x, contextPoint.y, cell.moveNumber);
    }
    CKifuSequence* inner = GetPathSequence(pathDepth);
    KifuEntry* entry = nullptr;
    CKifuSequence* holder = nullptr;
    int kind = 0;
    // Finds the entry to edit and the sequence that holds its text: the selected move on the
    // current path or, failing that, the first move of the selected sequence. The kind is read
    // from the link in the parent sequence, so it stays 0 for a move that does not begin a branch.
    if (selectedMove > 0) {
        entry = GetEntryOnPath(selectedMove);
        holder = currentSequence;
        if (inner && inner->depth > 0 && selectedMove == inner->firstMove && inner->parent)
            if (const KifuEntry* link = inner->parent->FindLinkBySlot(inner->slotInParent)) kind = link->detail;
    } else if (selectedSequence) {
        holder = selectedSequence;
        entry = holder->FindByNumber(holder->firstMove);
        if (holder->parent)
            if (const KifuEntry* link = holder->parent->FindLinkBySlot(holder->slotInParent)) kind = link->detail;
    }
    if (!entry || !holder) return;
    const int number = entry->moveNumber;
    wchar_t moveText[32] = {};
    // The colour follows the real number and the offset changes only what is shown: move 3 with
    // offset 10 reads 黒13, although an offset of 9 would give an even 12.
    std::swprintf(moveText, 32, L"%ls%d", number % 2 ? L"黒" : L"白", number + displayOffset);
    // A negative index means the entry has no comment.
    const wchar_t* existing = entry->textIndex >= 0 ? holder->GetText(entry->textIndex) : nullptr;

    CommentAnswer answer;
    if (!RunCommentDialog(this, ownerWindow ? ownerWindow : hostWindow, moveText, existing ? existing : L"",
                          kind > 3 ? 0 : kind, answer))
        return;

    // The branch's link shares the first move's comment and carries its answer kind.
    KifuEntry* link = nullptr;
    if (pathDepth > 0 && inner && inner->parent && (selectedMove < 0 || selectedMove == inner->firstMove))
        link = inner->parent->FindLinkBySlot(inner->slotInParent);
    if (answer.hasText) {
        // Confirming the same text adds nothing and does not count as a change.
        if (existing && answer.text == existing) return;
        // Both texts are checked for room first, so that a refusal changes nothing.
        const int32_t length = static_cast<int32_t>(answer.text.size());
        // The link's copy goes into the parent sequence, so room is needed there as well.
        if (!EntriesFit(*holder, 0, &length, 1) || (link && !EntriesFit(*inner->parent, 0, &length, 1))) return;
        const int32_t index = holder->AddRawText(length, answer.text.c_str());
        if (index < 0) return;
        entry->textIndex = static_cast<int16_t>(index);
        if (link) {
            // The parent gives its own index for the copy; the holder's index would point to some
            // other text there.
            const int32_t linkIndex = inner->parent->AddRawText(length, answer.text.c_str());
            if (linkIndex >= 0) link->textIndex = static_cast<int16_t>(linkIndex);
            link->detail = static_cast<uint8_t>(answer.kind);
            inner->answerKind = answer.kind;
        }
    } else if (existing) {
        // Removing a comment only detaches it from the entry, and from the link so that both
        // agree.
        entry->textIndex = -1;
        if (link) link->textIndex = -1;
    } else {
        return;
    }
    if (kifuList) {
        kifuList->RefreshEntryItem(entry);
        if (link) kifuList->RefreshEntryItem(link);
    }
    ShowEntryComment(entry);
    // Reached only when a comment was set or removed; every earlier exit leaves the count alone.
    ++recordChangeCount;
}
