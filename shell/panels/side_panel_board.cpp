// What a board writes into its side panel: the turn, the captures, the players with handicap
// and komi, the view switches' states and the comment view with its header line.
#include <algorithm>

#include "core/common/app_globals.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/buttons/resting_looks.h"
#include "shell/panels/count_panel.h"
#include "shell/panels/side_panel.h"

namespace {

constexpr int StringBranchHeader = 13000, StringReferenceHeader = 13001, StringMoveHeader = 13002;
constexpr int StringWhite = 10002, StringBlack = 10003, StringPass = 14003;
constexpr int CommentViewChars = 1000;
constexpr int BufferStep = 1024;

// The phrase table's word of a string id (the English table outside the Japanese interface).
std::wstring PhraseWord(int id) {
    const PreloadedString* table = JapaneseUi ? JapanesePhrases : EnglishPhrases;
    // The table ends at the first row whose id is not positive. An id that is not listed, or whose
    // row has no text, falls back to LoadStringObject.
    for (const PreloadedString* row = table; row->id > 0; ++row)
        if (row->id == id && row->text) return row->text;
    return LoadStringObject(id);
}

std::wstring ColourWord(uint8_t kind) {
    switch (kind) {
    case KindWhite: return PhraseWord(StringWhite);
    case KindBlack: return PhraseWord(StringBlack);
    case KindPass: return PhraseWord(StringPass);
    default: return L"?";
    }
}

}  // namespace

// --- Turn, captures and game texts ---

HWND CIgoBoard::GameTextPanel() const {
    if (searchMode || problemPanelShown) return nullptr;
    // While counting, the count panel takes the texts; if there is none, they go to the side
    // panel.
    return countingMode && countPanel ? countPanel : sidePanel;
}

void CIgoBoard::ShowTurn(int nextMove) {
    // During a replay the turn is only remembered, for ShowHeldPanelTexts to write later. Outside
    // a replay this clears the held state, so an old turn cannot come back.
    turnHeld = replayRunning != 0;
    heldTurn = nextMove;
    if (turnHeld) return;
    if (HWND panel = GameTextPanel()) ShowPanelTurn(panel, nextMove);
}

void CIgoBoard::ShowCaptures(int colour, int count) {
    // -1 means nothing is held, as 0 is a real count. Clearing first drops an older held count
    // when the new one is shown at once.
    if (colour == 1 || colour == 2) heldCaptures[colour - 1] = -1;
    if (replayRunning && (colour == 1 || colour == 2)) {
        heldCaptures[colour - 1] = count;
        return;
    }
    if (HWND panel = GameTextPanel()) ShowPanelCaptures(panel, colour, count);
}

void CIgoBoard::ShowHeldPanelTexts() {
    if (!turnHeld && heldCaptures[0] < 0 && heldCaptures[1] < 0) return;
    // The held values are copied and cleared before the panel is looked up, so without a panel
    // they are dropped. The panel functions are called directly, because ShowTurn and ShowCaptures
    // would hold the values again if replayRunning were still set.
    const bool turn = turnHeld;
    const int captures[2] = {heldCaptures[0], heldCaptures[1]};
    turnHeld = false;
    heldCaptures[0] = heldCaptures[1] = -1;
    HWND panel = GameTextPanel();
    if (!panel) return;
    if (turn) ShowPanelTurn(panel, heldTurn);
    for (int colour = 1; colour <= 2; ++colour)
        if (captures[colour - 1] >= 0) ShowPanelCaptures(panel, colour, captures[colour - 1]);
}

void CIgoBoard::ShowGameInfo(const GameEntry* info) {
    HWND panel = GameTextPanel();
    if (!panel) return;
    if (!info) {
        heldCaptures[0] = heldCaptures[1] = -1;
        for (int id : {IDC_WHITE_NAME, IDC_BLACK_NAME, IDC_WHITE_CAPTURES, IDC_BLACK_CAPTURES, IDC_HANDICAP_TEXT})
            SetDlgItemTextW(panel, id, L"");
        return;
    }
    const MemberRecord* white = GetMember(info->whiteMember, 15);
    const MemberRecord* black = GetMember(info->blackMember, 15);
    SetDlgItemTextW(panel, IDC_WHITE_NAME, white ? white->name.c_str() : L"");
    SetDlgItemTextW(panel, IDC_BLACK_NAME, black ? black->name.c_str() : L"");
    // Goes through ShowCaptures, so that during a replay these counts wait for ShowHeldPanelTexts.
    ShowCaptures(2, capturesByWhite);
    ShowCaptures(1, capturesByBlack);
    SetDlgItemTextW(panel, IDC_HANDICAP_TEXT, HandicapKomiText(info->handicap, info->komi).c_str());
}

namespace {

void SetTurnIcons(HWND panel) {
    HICON white = static_cast<HICON>(
        LoadImageW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_WHITE), IMAGE_ICON, 16, 16, LR_SHARED));
    HICON black = static_cast<HICON>(
        LoadImageW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_BLACK), IMAGE_ICON, 16, 16, LR_SHARED));
    SendDlgItemMessageW(panel, IDC_TURN_WHITE, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(white));
    SendDlgItemMessageW(panel, IDC_TURN_BLACK, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(black));
    for (int id : {IDC_TURN_WHITE, IDC_TURN_BLACK}) MakeIndicator(GetDlgItem(panel, id));
}

}  // namespace

void CIgoBoard::SetTurnButtonIcons() {
    if (searchMode) return;
    // The count panel may not exist yet; MakeCountPanel sets its icons itself.
    for (HWND panel : {ownSidePanel, countPanel})
        if (panel) SetTurnIcons(panel);
}

// Most sessions never count: the panel's many controls are made when a count first needs them,
// not at start-up. It then stands where the layout puts the panels.
void CIgoBoard::MakeCountPanel() {
    if (countPanel || !boardWindow) return;
    countPanel = CreateCountPanel(boardWindow);
    if (!countPanel) return;
    SetTurnIcons(countPanel);
    LayoutWindows(0, 0);
}

void CIgoBoard::UpdatePanelChecks() {
    if (!ownSidePanel) return;
    const bool children = mainSequence && mainSequence->highestSlot > 0;
    // Each switch is greyed while the other view is on, so the user cannot turn on both from here.
    EnableWindow(GetDlgItem(ownSidePanel, IDC_BRANCH_VIEW), children && !markView);
    if (!searchMode)
        EnableWindow(GetDlgItem(ownSidePanel, IDC_MARK_VIEW), isMainBoard && markCount > 0 && !branchView);
}


// --- Comment view ---

bool CIgoBoard::SetCommentText(HWND panel, const wchar_t* first, const wchar_t* second) {
    const size_t needed = wcslen(first) + wcslen(second) + 8;
    // Rounded up to whole steps so that small growth does not reallocate: 1038 characters give
    // 2061 / 1024 = 2 steps, a capacity of at least 2048.
    if (commentText.capacity() < needed) commentText.reserve((needed + BufferStep - 1) / BufferStep * BufferStep);
    commentText.assign(first);
    commentText.append(second);
    // commentText is updated even without a panel; the result is then false.
    return panel && SetPanelText(panel, IDC_COMMENT_VIEW, commentText.c_str());
}

CKifuSequence* CIgoBoard::SequenceHoldingEntry(const KifuEntry* entry) {
    // The shown line's sequences, innermost first (a link lives in the sequence its child
    // leaves).
    for (int d = pathDepth; d >= 0; --d) {
        // Matched by address, not by content, so a copy of an entry is not found. The bounds test
        // comes first because position may not belong to this sequence.
        CKifuSequence* sequence = d == 0 ? mainSequence : GetPathSequence(d);
        if (sequence && entry->position >= 0 && entry->position < sequence->entryCount &&
            &sequence->At(entry->position) == entry)
            return sequence;
    }
    // The selected sequence is tried last, as it need not lie on the shown path.
    if (selectedSequence && entry->position >= 0 && entry->position < selectedSequence->entryCount &&
        &selectedSequence->At(entry->position) == entry)
        return selectedSequence;
    return nullptr;
}

std::wstring CIgoBoard::CommentHeader(const KifuEntry& entry, const std::wstring& time) {
    if (entry.kind == KindLink) {
        CKifuSequence* holder = SequenceHoldingEntry(&entry);
        const CKifuSequence* child = holder ? holder->ChildOfLink(entry) : nullptr;
        // Without a holder or a child the branch header is used.
        const bool reference = child && child->sequenceType == SequenceReference;
        return LoadStringObject(reference ? StringReferenceHeader : StringBranchHeader) + L"\r\n";
    }
    // displayOffset is added only to positive numbers: 5 with an offset of 10 shows 15, while 0
    // stays 0.
    const int number = entry.moveNumber > 0 ? entry.moveNumber + displayOffset : entry.moveNumber;
    return FormatText(LoadedStringChars, LoadStringObject(StringMoveHeader).c_str(), ColourWord(entry.kind).c_str(),
                      number, time.c_str());
}

// A null entry or one without text still clears or rewrites the view, so that an earlier comment
// does not stay; in ModeBook nothing is written here at all.
void CIgoBoard::ShowEntryComment(KifuEntry* entry) {
    const bool book = functionMode == ModeBook;
    if (!entry) {
        if (!book) SetCommentText(sidePanel, L"", L"");
        return;
    }
    std::wstring time;
    if (entry->elapsed != 0 && !problemPanelShown && !bookPlay && !book)
        time = ElapsedClockText(ElapsedSeconds(entry->elapsed));
    if (entry->textIndex < 0) {
        if (book) return;
        // An entry with a time but no text shows the header alone. The temporary string lives
        // until the call ends, so its pointer stays valid.
        SetCommentText(sidePanel, time.empty() ? L"" : CommentHeader(*entry, time).c_str(), L"");
        return;
    }
    CKifuSequence* holder = SequenceHoldingEntry(entry);
    const wchar_t* text = holder ? holder->GetText(entry->textIndex) : nullptr;
    // A text that cannot be found leaves the view as it was.
    if (!text) return;
    std::wstring comment(text);
    // The limit covers the comment alone; the header comes on top of it.
    if (comment.size() > CommentViewChars) comment.resize(CommentViewChars);
    if (!book) SetCommentText(sidePanel, CommentHeader(*entry, time).c_str(), comment.c_str());
}
