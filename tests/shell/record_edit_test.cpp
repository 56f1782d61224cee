// Editing the record's shape and texts on a real board under Wine: the comment, add-sequence
// and mark dialogs driven as a user drives them, deleting a branch, a reviewed line stored and
// merged as a branch, and the elapsed totals in the status bar.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/record/branch_editing.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/dialogs/record_dialogs.h"
#include "shell/panels/status_notices.h"
#include "shell/tree/kifu_list.h"
#include "support/board_host.h"
#include "support/kifu_builders.h"
#include "support/message_recorder.h"

namespace {

// What a user does in one of the dialogs once it is up: the actions run in order inside its
// modal loop; what the dialog showed is kept.
struct DialogVisit {
    // Read before the actions run, so the fields hold what the dialog proposed, not what the test
    // then entered; only stillOpen is taken afterwards.
    std::wstring shownText;      // the comment box (136, 143) or the label box (154)
    std::wstring shownMove;      // 136: the move box
    int checkedRadio = 0;        // the first checked of the radios listed in radios
    int shownCapital = -1;       // 154: the capital list's selection
    bool branchEnabled = false;  // 143: the controls of the two choices
    bool referenceEnabled = false;
    bool stillOpen = false;      // the dialog was up after the last action
};
// The timer procedure is a plain function pointer and cannot capture, so the pending visit,
// actions and radios are kept in these three globals. One dialog can be awaited at a time, and the
// visit has to outlive the call that opens the dialog.
DialogVisit* Visit;
std::function<void(HWND)> Actions;
std::vector<int> Radios;

// Has to be called before the board method that opens the dialog, because that method returns only
// once the dialog is closed. The modal loop dispatches the thread timer set here, and its callback
// reads the dialog, runs the actions and sees to it that the dialog closes.
void OnNextDialog(std::vector<int> radios, std::function<void(HWND)> actions, DialogVisit& visit) {
    Visit = &visit;
    Radios = std::move(radios);
    Actions = std::move(actions);
    // With no window given, the system picks the timer id, so the callback stops the timer by the
    // id it receives. The timer repeats every 30 ms until a dialog is found.
    SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) CALLBACK {
        // The dialog of this thread (not the active window: tests running side by side take
        // the activation from each other).
        HWND dialog = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) CALLBACK -> BOOL {
                // A dialog is recognised by two controls, help and cancel; the visibility test
                // passes over one that is still being built or already closed.
                if (!IsWindowVisible(window) || !GetDlgItem(window, IDC_RECORD_DIALOG_HELP) || !GetDlgItem(window, IDCANCEL))
                    return TRUE;
                *reinterpret_cast<HWND*>(found) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&dialog));
        // Not up yet: the timer stays set and looks again at its next tick.
        if (!dialog) return;
        // Stopped before the actions, since they may pump messages themselves and another tick
        // would run them a second time.
        KillTimer(nullptr, id);
        wchar_t text[1100] = {};
        // The mark dialog has no comment box, so its label box is read instead.
        GetDlgItemTextW(dialog, GetDlgItem(dialog, IDC_COMMENT_TEXT) ? IDC_COMMENT_TEXT : IDC_MARK_LABEL_TEXT, text, 1100);
        Visit->shownText = text;
        GetDlgItemTextW(dialog, IDC_COMMENT_MOVE, text, 1100);
        Visit->shownMove = text;
        // checkedRadio stays 0 when none of the listed radios is checked, which is how a test sees
        // that nothing was proposed.
        for (int radio : Radios)
            if (IsDlgButtonChecked(dialog, radio) == BST_CHECKED) {
                Visit->checkedRadio = radio;
                break;
            }
        // Only a dialog with the capitals list changes shownCapital; otherwise it keeps its -1.
        if (HWND list = GetDlgItem(dialog, IDC_MARK_CAPITALS))
            Visit->shownCapital = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
        // With the option checked the two choices trade buttons: IDOK then makes the branch and
        // IDC_ADD_DEFAULT the reference. The flags below follow the choice, not the button. In a
        // dialog without these buttons they mean nothing.
        const bool swapped = IsDlgButtonChecked(dialog, IDC_ENTER_REFERENCE) == BST_CHECKED;
        Visit->branchEnabled = IsWindowEnabled(GetDlgItem(dialog, swapped ? IDOK : IDC_ADD_DEFAULT));
        Visit->referenceEnabled = IsWindowEnabled(GetDlgItem(dialog, swapped ? IDC_ADD_DEFAULT : IDOK));
        Actions(dialog);
        // EndDialog hides a modal dialog at once, but the window lives on until the modal loop has
        // ended. IsWindow alone would therefore still report a dialog that has just been closed.
        Visit->stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        // Cancels a dialog that the actions left up; without this the call under test would never
        // return.
        if (Visit->stillOpen) SendDlgItemMessageW(dialog, IDCANCEL, BM_CLICK, 0, 0);
    });
}

// The message is sent, not posted, so the dialog has handled the click before the next action
// runs.
void Click(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }
// Replaces the whole text of the control, so an empty string clears it.
void Type(HWND dialog, int id, const wchar_t* text) { SetDlgItemTextW(dialog, id, text); }
// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a real selection would cause
// is sent by hand. In the capitals list index 0 is the blank and 1 is "A".
void Choose(HWND dialog, int list, int index) {
    SendDlgItemMessageW(dialog, list, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
}

const std::vector<int> KindRadios = {IDC_KIND_PLAIN, IDC_KIND_CORRECT, IDC_KIND_VARIATION, IDC_KIND_FAILURE};
const std::vector<int> MarkRadios = {IDC_MARK_CIRCLE, IDC_MARK_SQUARE, IDC_MARK_TRIANGLE,
                                     IDC_MARK_CROSS,  IDC_MARK_LETTER, IDC_MARK_LABEL};

class RecordEdit : public testing::Test {
protected:
    // The globals are shared by all tests in the process, so they are put back to known values
    // before each board is built. The Japanese interface is chosen because the tests compare
    // Japanese texts.
    void SetUp() override {
        Settings = SettingsRecord{};
        JapaneseUi = true;
        EnterMakesReference = false;
        MarkDialogState = MarkDialogMemory{};
        ActivationTime = GetTickCount() - 10000;
        host = MakeBoardHost(L"edit");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the host
        // and the board without checking them.
        ASSERT_NE(host, nullptr);
        MainWindow = host;
        board = std::make_unique<CIgoBoard>(host, true);
        board->statusBar = CreateStatusBar(host);
        CreateBoardWindows(board.get(), host);
        ASSERT_NE(board->kifuList, nullptr);
        board->LayoutWindows(0, 0);
        board->gameEntry = &game;
        board->functionMode = ModePlay;
    }
    void TearDown() override { CloseBoardHost(board, host); }
    // Moves 1 to last on the main line (with a branch of moves after move branchAt), shown at
    // the end of the line and listed in the tree.
    CKifuSequence* Record(int last, int branchAt = 0, int branchMoves = 0) {
        // Clearing first lets a test call Record again in a loop, each time with a fresh record.
        // Sequence pointers from the earlier call must not be used after that.
        board->ClearKifu();
        AddMoves(*board->mainSequence, 1, last);
        CKifuSequence* branch = nullptr;
        if (branchAt > 0) {
            branch = AddChild(*board->mainSequence, branchAt);
            // The branch continues the numbering: with branchAt 5 and three moves, n runs 6, 7, 8
            // at (12, 18), (11, 18) and (10, 18).
            for (int n = branchAt + 1; n <= branchAt + branchMoves; ++n) Add(*branch, Move(n, 18 - n % 19, 18));
        }
        board->NumberBranches(board->mainSequence);
        board->SetPathToSequence(board->mainSequence);
        // -1 stands for the end of the path, so the path has to be set before and SetupPosition
        // called after.
        board->shownMove = -1;
        board->SetupPosition(false);
        board->Render();
        board->UpdateKifuList();
        return branch;
    }
    // Shows the branch's path at its end with its first move selected.
    void ShowBranchStart(CKifuSequence* branch) {
        // The position shown is the branch's end while the selection is its first move, so a
        // following EditComment works on the first move and not on the last one shown.
        board->SetPathToSequence(branch);
        board->shownMove = -1;
        board->SetupPosition(true);
        board->SelectEntry(&branch->At(0), false);
        board->selectedMove = branch->firstMove;
    }
    // Dereferences without a check: n must be the number of a move that Record has put on the main
    // line.
    KifuEntry& Entry(int n) { return *board->mainSequence->FindByNumber(n); }
    // The index counts in the texts of one sequence, so s must be the sequence that holds e. Null
    // means no comment, which keeps it distinct from an empty text.
    static const wchar_t* CommentOf(CKifuSequence& s, const KifuEntry& e) {
        return e.textIndex >= 0 ? s.GetText(e.textIndex) : nullptr;
    }
    std::wstring StatusText() {
        wchar_t text[256] = {};
        // SB_GETTEXTW takes no buffer length, so the text of part 0 has to fit in the 256
        // characters.
        SendMessageW(board->statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }

    HWND host = nullptr;
    // The board keeps a pointer to this entry. It is declared before the board so that it is
    // destroyed after it.
    GameEntry game{};
    std::unique_ptr<CIgoBoard> board;
};

// --- Comment dialog ---

TEST_F(RecordEdit, ABranchsFirstCommentWithAnAnswerTagIsSavedOnTheMoveAndItsLinkAndReopensUntagged) {
    CKifuSequence* branch = Record(10, 5, 3);
    ShowBranchStart(branch);
    // Set to zero after the record is built, so that the count below covers the dialog alone: two
    // texts are stored, but it is one change.
    board->recordChangeCount = 0;
    DialogVisit first;
    OnNextDialog(KindRadios, [](HWND d) {
        Click(d, IDC_KIND_CORRECT);
        Type(d, IDC_COMMENT_TEXT, L"best move");
        Click(d, IDOK);
    }, first);
    board->EditComment();
    EXPECT_EQ(first.shownMove, L"白6");
    // The branch hangs on the main line by a link entry found through its slot. The comment is
    // kept twice, in the branch's own texts and in the parent's, so both are checked.
    KifuEntry* link = board->mainSequence->FindLinkBySlot(branch->slotInParent);
    EXPECT_STREQ(CommentOf(*branch, branch->At(0)), L"!正解:best move");
    EXPECT_STREQ(CommentOf(*board->mainSequence, *link), L"!正解:best move");
    EXPECT_EQ(link->detail, AnswerCorrect);
    EXPECT_EQ(board->recordChangeCount, 1);

    // Opened again: the text without its tag, the kind on its radio; OK keeps the tag.
    DialogVisit again;
    OnNextDialog(KindRadios, [](HWND d) { Click(d, IDOK); }, again);
    board->EditComment();
    EXPECT_EQ(again.shownText, L"best move");
    EXPECT_EQ(again.checkedRadio, IDC_KIND_CORRECT);
    EXPECT_STREQ(CommentOf(*branch, branch->At(0)), L"!正解:best move");

    // In Go-book input the tags are the short ones.
    board->bookPlayInput = 1;
    DialogVisit book;
    OnNextDialog(KindRadios, [](HWND d) {
        Click(d, IDC_KIND_CORRECT);
        Type(d, IDC_COMMENT_TEXT, L"book");
        Click(d, IDOK);
    }, book);
    board->EditComment();
    // The new tag takes the place of the old one; "!正解:" does not stay in front of it.
    EXPECT_STREQ(CommentOf(*branch, branch->At(0)), L"&G:book");
}

TEST_F(RecordEdit, PlainCommentsAreShortenedAndRemovedTaggedOnesKeepTheirTag) {
    CKifuSequence* branch = Record(10, 5, 3);
    // The cases build on each other, as they all edit the same move: a comment is stored, replaced
    // by a shorter one, removed by an empty text, and last an empty text with a kind stores the
    // bare tag.
    struct Case {
        int radio;
        const wchar_t* typed;
        const wchar_t* stored;  // null: no comment
    } cases[] = {
        {IDC_KIND_PLAIN, L"a long comment", L"a long comment"},
        {IDC_KIND_PLAIN, L"a long", L"a long"},
        {IDC_KIND_PLAIN, L"", nullptr},
        {IDC_KIND_FAILURE, L"", L"!失敗:"},
    };
    ShowBranchStart(branch);
    for (const Case& c : cases) {
        // Static, so the lambda can read the running case without capturing it.
        static const Case* current;
        current = &c;
        DialogVisit visit;
        OnNextDialog(KindRadios, [](HWND d) {
            Click(d, current->radio);
            Type(d, IDC_COMMENT_TEXT, current->typed);
            Click(d, IDOK);
        }, visit);
        board->EditComment();
        const wchar_t* stored = CommentOf(*branch, branch->At(0));
        if (c.stored) {
            EXPECT_STREQ(stored, c.stored) << c.typed;
        } else {
            EXPECT_EQ(stored, nullptr) << c.typed;
        }
    }
}

// --- Add-sequence dialog ---

TEST_F(RecordEdit, TheAddSequenceChoiceMakesABranchOrAReferenceFromAClickAtAnEarlierMove) {
    // Move 4 of 8 is shown when the stone is played. As a branch the stone becomes move 5; a
    // reference sequence starts at 4, the shown move's own number. The third case presses the same
    // button as the first but gets the other type, because the option swaps them.
    struct Case {
        int button;
        bool enterReference;
        int type;
        int firstMove;
    } cases[] = {
        {IDC_ADD_DEFAULT, false, SequenceBranch, 5},
        {IDOK, false, SequenceReference, 4},
        {IDC_ADD_DEFAULT, true, SequenceReference, 4},  // Enter makes a reference sequence
    };
    for (const Case& c : cases) {
        // A fresh record for each case: the sequence made by the case before is gone, so the new
        // link is number 1 every time.
        Record(8);
        board->shownMove = 4;
        board->SetupPosition(false);
        EnterMakesReference = c.enterReference;
        static const Case* current;
        current = &c;
        DialogVisit visit;
        OnNextDialog(KindRadios, [](HWND d) {
            Click(d, IDC_KIND_VARIATION);
            Type(d, IDC_COMMENT_TEXT, L"try");
            Click(d, current->button);
        }, visit);
        board->contextMenuSource = 0;
        // A click at an earlier move allows both choices, so each button in the table can be
        // pressed.
        board->addFromClick = 1;
        // Opens the add-sequence dialog and returns after the choice is made; the new sequence is
        // then on the path at depth 1.
        ASSERT_TRUE(board->PlayMove(16, 2));
        ASSERT_EQ(board->pathDepth, 1);
        CKifuSequence* made = board->GetPathSequence(1);
        EXPECT_EQ(made->sequenceType, c.type);
        EXPECT_EQ(made->firstMove, c.firstMove);
        EXPECT_STREQ(CommentOf(*made, made->At(0)), L"!変化:try");
        const KifuEntry* link = board->mainSequence->FindLinkBySlot(made->slotInParent);
        EXPECT_EQ(link->detail, AnswerVariation);
        EXPECT_EQ(link->branchNumber, 1);
        EXPECT_GT(made->uniqueId, 0);
    }
}

TEST_F(RecordEdit, EachChoiceIsEnabledByWhetherItIsAllowedWhereverItsButtonIs) {
    Record(8);
    // In these cases a branch is allowed from a click or after the last move, and a reference
    // whenever the move is not after the last one. The option moves the choices between the
    // buttons but does not change what is allowed.
    struct Case {
        uint8_t fromClick, afterLast;
        bool enterReference;
        bool branch, reference;
    } cases[] = {
        {1, 0, false, true, true},
        {0, 1, false, true, false},
        {0, 1, true, true, false},  // the captions swapped: still only the branch
        {0, 0, true, false, true},
    };
    for (const Case& c : cases) {
        board->addFromClick = c.fromClick;
        board->addAfterLast = c.afterLast;
        EnterMakesReference = c.enterReference;
        DialogVisit visit;
        // Enter on a forbidden default choice does nothing; the dialog stays.
        OnNextDialog({}, [](HWND d) { SendMessageW(d, WM_COMMAND, IDC_ADD_DEFAULT, 0); }, visit);
        CommentAnswer answer;
        int choice = 0;
        const bool made = board->AskAddSequence(host, answer, choice);
        EXPECT_EQ(visit.branchEnabled, c.branch);
        EXPECT_EQ(visit.referenceEnabled, c.reference);
        // For {0, 1, true} the default button holds the reference, which is not allowed: the
        // dialog stays up, the helper cancels it, and AskAddSequence returns false.
        const bool defaultAllowed = c.enterReference ? c.reference : c.branch;
        EXPECT_EQ(made, defaultAllowed);
        EXPECT_EQ(visit.stillOpen, !defaultAllowed);
    }
    // The option swaps the captions and keeps the choices in place.
    board->addFromClick = 0;
    board->addAfterLast = 1;
    EnterMakesReference = false;
    DialogVisit visit;
    OnNextDialog({}, [](HWND d) {
        Click(d, IDC_ENTER_REFERENCE);
        wchar_t text[32] = {};
        GetDlgItemTextW(d, IDOK, text, 32);
        // The helper took its readings before the click, so the action overwrites them with what
        // the dialog shows after the swap.
        Visit->shownText = text;
        Visit->branchEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
        Visit->referenceEnabled = IsWindowEnabled(GetDlgItem(d, IDC_ADD_DEFAULT));
    }, visit);
    CommentAnswer answer;
    int choice = 0;
    board->AskAddSequence(host, answer, choice);
    // The option was stored although the dialog itself ended by Cancel, as no action here makes a
    // choice.
    EXPECT_TRUE(EnterMakesReference);
    EXPECT_EQ(visit.shownText, L"分岐する");
    EXPECT_TRUE(visit.branchEnabled);
    EXPECT_FALSE(visit.referenceEnabled);
}

// --- Mark dialog ---

TEST_F(RecordEdit, LettersProposeTheNextLetterAndOtherMarksProposeNothing) {
    Record(6);
    board->contextMenuSource = 1;
    // Each step depends on the mark set before it. "A" is chosen by hand, then index 2 ("B") is
    // proposed and accepted, then 3 ("C") is proposed but a circle is set instead. After the
    // circle nothing is proposed, so the last step's OK sets no mark and the count ends at 3.
    struct Step {
        int x;
        int proposedRadio;  // 0: none
        int proposedCapital;
        int action;         // a radio, or IDC_MARK_CAPITALS for "A"
    } steps[] = {
        {0, 0, 0, IDC_MARK_CAPITALS}, {1, IDC_MARK_LETTER, 2, 0},  {2, IDC_MARK_LETTER, 3, IDC_MARK_CIRCLE},
        {3, 0, 0, 0},
    };
    int marks = 0;
    for (const Step& s : steps) {
        static const Step* current;
        current = &s;
        board->contextPoint = {s.x, 10};
        DialogVisit visit;
        OnNextDialog(MarkRadios, [](HWND d) {
            if (current->action == IDC_MARK_CAPITALS) Choose(d, IDC_MARK_CAPITALS, 1);
            else if (current->action) Click(d, current->action);
            Click(d, IDOK);
        }, visit);
        board->SetMarkAtClick();
        EXPECT_EQ(visit.checkedRadio, s.proposedRadio) << s.x;
        // 0 means that no letter is expected, so the list's selection is left unchecked.
        if (s.proposedCapital) {
            EXPECT_EQ(visit.shownCapital, s.proposedCapital) << s.x;
        }
        const bool set = s.proposedRadio != 0 || s.action != 0;
        EXPECT_EQ(visit.stillOpen, !set) << s.x;  // "設定" without a kind keeps the dialog
        if (set) ++marks;
        EXPECT_EQ(board->markCount, marks);
    }
    const KifuEntry* b = board->mainSequence->FindAtPoint(1, 10);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, KindMark);
    EXPECT_EQ(b->detail, MarkCapital);
    // labelChar counts from 0 at "A", while the list has a blank at 0, so list index 2 is stored
    // as 1.
    EXPECT_EQ(b->labelChar, 1);  // "B"
    EXPECT_EQ(board->markLayer[GridIndex(1, 10)].kind, MarkCapital);
}

TEST_F(RecordEdit, AfterZTheProposalStaysZAndALetterNeedsALetter) {
    Record(4);
    board->contextMenuSource = 1;
    // Puts the dialog's memory where it would be after a "Z" (index 26), without setting 26 marks;
    // there is no index 27 to propose.
    MarkDialogState.lastType = MarkCapital;
    MarkDialogState.capitalIndex = 26;
    board->contextPoint = {0, 0};
    DialogVisit z;
    OnNextDialog(MarkRadios, [](HWND d) {
        Choose(d, IDC_MARK_CAPITALS, 0);  // the blank: "設定" does not close
        Click(d, IDOK);
    }, z);
    board->SetMarkAtClick();
    EXPECT_EQ(z.shownCapital, 26);
    EXPECT_TRUE(z.stillOpen);
    EXPECT_EQ(board->markCount, 0);
}

TEST_F(RecordEdit, DeletingTheSelectedMarkTakesItOffTheRecordAndTheBoard) {
    Record(4);
    board->contextMenuSource = 1;
    board->contextPoint = {5, 5};
    DialogVisit visit;
    OnNextDialog(MarkRadios, [](HWND d) {
        Click(d, IDC_MARK_TRIANGLE);
        Click(d, IDOK);
    }, visit);
    board->SetMarkAtClick();
    KifuEntry* mark = board->mainSequence->FindAtPoint(5, 5);
    ASSERT_NE(mark, nullptr);
    board->selectedSequence = board->mainSequence;
    // An entry's position is its index in the sequence. The deletion goes by sequence and index,
    // so both are set here; the mark pointer must not be used afterwards.
    board->selectedEntryIndex = mark->position;
    // Counted with the mark already in the record, since a mark is an entry like a move.
    const int entries = board->mainSequence->entryCount;
    board->DeleteSelectedEntry();
    EXPECT_EQ(board->mainSequence->entryCount, entries - 1);
    EXPECT_EQ(board->mainSequence->FindAtPoint(5, 5), nullptr);
    EXPECT_EQ(board->markLayer[GridIndex(5, 5)].kind, 0);
}

// --- Branches ---

TEST_F(RecordEdit, DeletingABranchAsksFirstAndThenRemovesIt) {
    CKifuSequence* branch = Record(10, 5, 3);
    board->SetPathToSequence(branch);
    board->shownMove = -1;
    board->SetupPosition(true);
    MessageRecorder::Clear();
    // The recorder answers the question in place of a user, so no real message box waits for a
    // click.
    MessageRecorder::answers = {IDNO};
    board->DeleteBranchCommand();
    ASSERT_EQ(MessageRecorder::messages.size(), 1u);
    EXPECT_EQ(MessageRecorder::messages[0].caption, L"分岐の削除");
    EXPECT_EQ(MessageRecorder::messages[0].text,
              L"選択されている分岐全体を削除してもよいですか？\n削除すると元に戻すことは出来ません。");
    EXPECT_NE(board->mainSequence->FindLinkAfterMove(5), nullptr);  // No: nothing deleted

    MessageRecorder::answers = {IDYES};
    board->DeleteBranchCommand();
    EXPECT_EQ(board->mainSequence->FindLinkAfterMove(5), nullptr);
    EXPECT_EQ(board->mainSequence->ChildInSlot(1), nullptr);
    EXPECT_EQ(board->pathDepth, 0);
    // The view falls back to the move the branch left from.
    EXPECT_EQ(board->shownMove, 5);
    EXPECT_EQ(board->selectedSequence, board->mainSequence);
    // The ten moves alone: the link entry, the eleventh, went with the branch.
    EXPECT_EQ(board->mainSequence->entryCount, 10);

    // On the main line nothing is asked.
    MessageRecorder::Clear();
    board->DeleteBranchCommand();
    EXPECT_TRUE(MessageRecorder::messages.empty());
}

// A line that follows the main line to move 40 and differs from move 41 on.
CKifuSequence* ReviewLine(int last) {
    // The caller owns the returned sequence and holds it in a unique_ptr with SequenceDisposer.
    CKifuSequence* line = CreateSequence(0, 0, 1, nullptr);
    for (int n = 1; n <= last; ++n) {
        // Move 40 lies at (2, 2) as on the main line; moves 41 to 44 lie at (3, 16) to (6, 16),
        // away from it.
        KifuEntry e = n <= 40 ? Move(n, n % 19, (n / 19) % 19) : Move(n, n % 5 + 2, 16);
        line->AppendEntry(e);
    }
    return line;
}

TEST_F(RecordEdit, AReviewLineBecomesABranchWhereItLeavesTheMainLineOnceOnly) {
    Record(50);
    std::unique_ptr<CKifuSequence, SequenceDisposer> line(ReviewLine(44));
    // The line stays with the test and is only copied from, which is why it can be applied a
    // second time below.
    board->ApplyReviewAsBranch(line.get());
    const KifuEntry* link = board->mainSequence->FindLinkAfterMove(40);
    ASSERT_NE(link, nullptr);
    CKifuSequence* branch = board->mainSequence->ChildOfLink(*link);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->firstMove, 41);
    EXPECT_EQ(branch->LastNumber(), 44);
    // Fifty moves and the link to the new branch.
    EXPECT_EQ(board->mainSequence->entryCount, 51);

    // The same line again: the copy is merged away and the record stays as it was.
    board->ApplyReviewAsBranch(line.get());
    EXPECT_EQ(board->mainSequence->entryCount, 51);
    // The same object as before, so pointers to the branch remain good after the merge.
    EXPECT_EQ(board->mainSequence->ChildOfLink(*board->mainSequence->FindLinkAfterMove(40)), branch);
    int children = 0;
    // Child slots are numbered from 1 up to and including MaxChildSlot.
    for (int s = 1; s <= MaxChildSlot; ++s) children += board->mainSequence->ChildInSlot(s) != nullptr;
    EXPECT_EQ(children, 1);

    // A line that goes on adds its further moves to that branch.
    std::unique_ptr<CKifuSequence, SequenceDisposer> longer(ReviewLine(47));
    board->ApplyReviewAsBranch(longer.get());
    EXPECT_EQ(branch->LastNumber(), 47);
    EXPECT_EQ(board->mainSequence->entryCount, 51);

    // A line that leaves the main line at move 2 is not stored.
    std::unique_ptr<CKifuSequence, SequenceDisposer> early(CreateSequence(0, 0, 1, nullptr));
    // Move 1 is the main line's own (1, 0); move 2 at (9, 9) is the first to differ.
    KifuEntry one = Move(1, 1, 0), two = Move(2, 9, 9);
    early->AppendEntry(one);
    early->AppendEntry(two);
    board->ApplyReviewAsBranch(early.get());
    EXPECT_EQ(board->mainSequence->entryCount, 51);
}

TEST_F(RecordEdit, ElapsedTotalsGoToTheStatusBar) {
    Record(3);
    Entry(1).elapsed = 30;
    // A negative value counts whole minutes, a positive one seconds. White's move 2 gives 2:00,
    // and Black's moves 1 and 3 give 30 + 45 = 75 seconds, shown as 1:15.
    Entry(2).elapsed = -2;
    Entry(3).elapsed = 45;
    board->ShowElapsedTime(board->mainSequence);
    EXPECT_EQ(StatusText(), L"経過時間(概算)： 白＝2:00 黒＝1:15");
}

}  // namespace
