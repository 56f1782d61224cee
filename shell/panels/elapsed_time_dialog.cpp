/*
 * Lets the user correct the time stored with the selected move. EditElapsedTime turns the stored
 * value into seconds, runs the dialog modally on a local copy and writes the result back through
 * StoredElapsed. The dialog reaches that copy through an ElapsedTimeRequest on
 * RunElapsedTimeDialog's stack, kept in DWLP_USER from WM_INITDIALOG on, so the request must
 * outlive the dialog. The copy changes only on an OK with a valid total.
 */
#include "shell/panels/elapsed_time_dialog.h"

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"
#include "shell/panels/side_panel.h"

namespace {

// 546 whole minutes, the last full minute that fits in a signed 16-bit value (at most 32767).
constexpr int LargestStoredSeconds = 32760;

struct ElapsedTimeRequest {
    int* seconds;
    CIgoBoard* board;
};

bool ReadNumber(HWND dialog, int id, int* value) {
    BOOL ok = FALSE;
    const UINT n = GetDlgItemInt(dialog, id, &ok, FALSE);
    // An empty box counts as 0; anything else that is not a number is refused.
    if (!ok && GetWindowTextLengthW(GetDlgItem(dialog, id)) > 0) return false;
    *value = ok ? static_cast<int>(n) : 0;
    // The limit is tested on each box so that a huge number, which the cast to int could turn
    // negative, does not reach the total.
    return n <= static_cast<UINT>(MaxElapsedSeconds);
}

// The total of the three boxes, or -1 with a message when it is not a time a move can store.
int ReadTotal(HWND dialog) {
    int h = 0, m = 0, s = 0;
    if (ReadNumber(dialog, IDC_ELAPSED_HOURS, &h) && ReadNumber(dialog, IDC_ELAPSED_MINUTES, &m) &&
        ReadNumber(dialog, IDC_ELAPSED_SECONDS, &s)) {
        // Computed in 64 bits: each box may hold up to 1966080, and that many hours are 7077888000
        // seconds, too many for an int.
        const long long total = (static_cast<long long>(h) * 60 + m) * 60 + s;
        if (total <= MaxElapsedSeconds) return static_cast<int>(total);
    }
    if (JapaneseUi)
        ShowMessage(L"経過時間修正", L"経過時間は %d 時間 %d 分までです。", MaxElapsedSeconds / 3600,
                    MaxElapsedSeconds / 60 % 60);
    else
        ShowMessage(L"Correct Elapsed Time", L"The elapsed time can be at most %d h %d min.",
                    MaxElapsedSeconds / 3600, MaxElapsedSeconds / 60 % 60);
    return -1;
}

void EndElapsedDialog(HWND dialog, ElapsedTimeRequest* request, INT_PTR result) {
    // Only the dialog's own registration is removed; another dialog named there stays.
    if (request && request->board && request->board->activeDialog == dialog) request->board->activeDialog = nullptr;
    EndDialog(dialog, result);
}

}  // namespace

int StoredElapsed(int total) {
    if (total <= LargestStoredSeconds) return total;
    // Rounds to the nearest minute: 32800 seconds give 32830 / 60 = 547, stored as -547. The
    // largest total, 1966080, gives -32768, which still fits in 16 bits.
    return -((total + 30) / 60);
}

INT_PTR CALLBACK ElapsedTimeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* request = reinterpret_cast<ElapsedTimeRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        request = reinterpret_cast<ElapsedTimeRequest*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        if (request->board && GetParent(dialog) == request->board->hostWindow) request->board->activeDialog = dialog;
        const int seconds = *request->seconds;
        SetDlgItemInt(dialog, IDC_ELAPSED_HOURS, static_cast<UINT>(seconds / 3600), FALSE);
        SetDlgItemInt(dialog, IDC_ELAPSED_MINUTES, static_cast<UINT>(seconds / 60 % 60), FALSE);
        SetDlgItemInt(dialog, IDC_ELAPSED_SECONDS, static_cast<UINT>(seconds % 60), FALSE);
        return TRUE;
    }
    case WM_HELP:
        OnHelpKey();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const int total = ReadTotal(dialog);
            // ReadTotal has already shown the message; the dialog stays open with what the user
            // typed.
            if (total < 0) return TRUE;
            *request->seconds = total;
            EndElapsedDialog(dialog, request, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndElapsedDialog(dialog, request, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

bool RunElapsedTimeDialog(HWND owner, int* seconds, CIgoBoard* board) {
    ElapsedTimeRequest request{seconds, board};
    return RunHelpedDialog(!board || board->isMainBoard, ResourceInstance, IDD_ELAPSED_TIME, owner, ElapsedTimeDlgProc,
                           reinterpret_cast<LPARAM>(&request)) == 1;
}

bool CIgoBoard::EditElapsedTime() {
    if (!selectedSequence || selectedKind < KindPass || selectedKind > KindWhite) return false;
    if (selectedEntryIndex < 0 || selectedEntryIndex >= selectedSequence->entryCount) return false;
    KifuEntry& entry = selectedSequence->At(selectedEntryIndex);
    if (entry.kind > KindWhite) return false;
    const int before = ElapsedSeconds(entry.elapsed);
    int seconds = before;
    if (!RunElapsedTimeDialog(MainWindow ? MainWindow : hostWindow, &seconds, this)) return false;
    // An unchanged time keeps its stored form (32761 to 32767 seconds stay seconds).
    if (seconds != before) {
        // Two times can round to the same stored value: from -546 (32760 seconds), entering 32770
        // gives -546 again, and the record is not counted as changed.
        const int stored = StoredElapsed(seconds);
        if (stored != entry.elapsed) {
            entry.elapsed = static_cast<int16_t>(stored);
            ++recordChangeCount;
        }
    }
    ShowEntryComment(&entry);
    return true;
}
