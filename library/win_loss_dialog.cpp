/*
 * Lets the user pick a game's winner and margin and writes them into the caller's entry only on an
 * accepted OK. The radio buttons change just a ResultEdit that lives on ShowWinLossDialog's stack
 * and reaches the dialog procedure through the init parameter. Accept makes its checks before its
 * first write, so a refused OK or a Cancel leaves the entry as it was.
 */
#include "library/win_loss_dialog.h"

#include <string>

#include "core/common/app_globals.h"
#include "core/common/numbers.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "library/member_table.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"

namespace {

constexpr int DialogId = 149;
constexpr int InPlayRadio = 1040, WhiteRadio = 1034, BlackRadio = 1035, JigoRadio = 1037, ResignRadio = 1038,
              PointsRadio = 1039, PointsEdit = 1036, HelpButton = 1002;
constexpr int StringWhiteWins = 12205, StringBlackWins = 12206;
constexpr int MarginChars = 16;

struct ResultEdit {
    GameEntry* entry;
    MemberTable* members;
    // -1 until a winner radio is clicked, whatever the entry already holds; then 0 in play, 1
    // Black, 2 White, 3 jigo.
    int winner = -1;
    int marginCode = -1;  // -1 none, 0 by points, 1000 resignation
};

void SetPlayerCaption(HWND dialog, int control, int stringId, MemberTable& members, int memberId) {
    // A member that is not found gives an empty name in the caption.
    const MemberRecord* member = members.GetMember(memberId, MemberMaskNotExternal);
    const std::wstring text =
        FormatText(256, LoadStringObject(stringId).c_str(), member ? member->name.c_str() : L"");
    SetDlgItemTextW(dialog, control, text.c_str());
}

void EnableMargin(HWND dialog, bool enable) {
    for (int id : {ResignRadio, PointsRadio, PointsEdit}) EnableWindow(GetDlgItem(dialog, id), enable);
}

// True when the result is complete and stored in the entry.
bool Accept(HWND dialog, ResultEdit& edit) {
    if (edit.winner < 0) return false;
    // A win needs a margin kind as well; returning false keeps the dialog open for another try.
    if ((edit.winner == 1 || edit.winner == 2) && edit.marginCode < 0) return false;
    GameEntry& entry = *edit.entry;
    if (edit.marginCode == 0) {
        wchar_t text[MarginChars + 1] = L"";
        // The count includes the terminator, so at most 16 typed characters are read.
        GetDlgItemTextW(dialog, PointsEdit, text, MarginChars + 1);
        const float margin = ParseMarginText(text);
        if (margin < 0) return false;
        entry.margin = margin;
    } else {
        // In play and jigo store -1, a resignation 1000; a win by points was stored above as the
        // number itself.
        entry.margin = static_cast<float>(edit.winner == 0 || edit.winner == 3 ? -1 : edit.marginCode);
    }
    // The date is stamped only when the winner changes to a decided result, so correcting just the
    // margin, or going back to in play, keeps the old date.
    if (edit.winner != entry.winner) {
        entry.winner = static_cast<int16_t>(edit.winner);
        if (edit.winner > 0) GetLocalStamp(entry.secondDate);
    }
    return true;
}

INT_PTR CALLBACK WinLossProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the check
    // under WM_COMMAND.
    auto* edit = reinterpret_cast<ResultEdit*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        edit = reinterpret_cast<ResultEdit*>(lParam);
        SetPlayerCaption(dialog, WhiteRadio, StringWhiteWins, *edit->members, edit->entry->whiteMember);
        SetPlayerCaption(dialog, BlackRadio, StringBlackWins, *edit->members, edit->entry->blackMember);
        SendDlgItemMessageW(dialog, HelpButton, BM_SETIMAGE, IMAGE_ICON,
                            reinterpret_cast<LPARAM>(LoadIconW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP))));
        return TRUE;
    }
    case WM_COMMAND:
        if (!edit) return FALSE;
        switch (LOWORD(wParam)) {
        case WhiteRadio: edit->winner = 2; EnableMargin(dialog, true); return TRUE;
        case BlackRadio: edit->winner = 1; EnableMargin(dialog, true); return TRUE;
        // Dropping the margin kind here means that a later switch to White or Black needs a new
        // click on resignation or points before OK is accepted.
        case JigoRadio: edit->winner = 3; edit->marginCode = -1; EnableMargin(dialog, false); return TRUE;
        case InPlayRadio: edit->winner = 0; edit->marginCode = -1; EnableMargin(dialog, false); return TRUE;
        case ResignRadio: edit->marginCode = 1000; return TRUE;
        case PointsRadio: edit->marginCode = 0; return TRUE;
        case HelpButton: ShowContextHelp(); return TRUE;
        case IDOK:
            if (Accept(dialog, *edit)) EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    case WM_HELP: OnHelpKey(); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

float ParseMarginText(const wchar_t* text) {
    if (!text || !*text) return -1;
    const float value = ParseDecimal(text);
    // Tested before rounding: 0.4 would otherwise become 0, which Accept takes as a valid margin.
    if (value < 0.5f) return -1;
    // The small addition offsets binary error before truncation: 6.7 is held slightly low and
    // would give 66, but becomes 67; taking off 67 % 5 = 2 leaves 65, so the result is 6.5.
    int tenths = static_cast<int>(static_cast<double>(value) * 10.0 + 1e-4);
    tenths -= tenths % 5;
    return static_cast<float>(tenths) / 10.0f;
}

bool ShowWinLossDialog(GameEntry& entry, CIgoBoard& board, MemberTable& members, HWND owner) {
    ResultEdit edit{&entry, &members};
    return RunHelpedDialog(board.isMainBoard != 0, ResourceInstance, DialogId, owner, WinLossProc,
                           reinterpret_cast<LPARAM>(&edit)) == 1;
}
