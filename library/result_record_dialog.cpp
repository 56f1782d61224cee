// The record dialog (186): one result record, added or edited, prefilled from the library's
// current game or worked through several games chosen from the game list.
#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/numbers.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/storage/settings_record.h"
#include "library/choice_tables.h"
#include "library/member_table.h"
#include "library/result_dialog_rows.h"
#include "library/result_log.h"
#include "library/result_log_host.h"
#include "resources/resource.h"
#include "shell/help/help_context.h"

namespace {

constexpr int StringCaption = 18502, StringMail = 18524, StringPlacePrompt = 18525, StringSkip = 18526,
              StringOk = 18527, StringCancel = 18517, StringAdd = 18516, StringNoName = 18528, StringNoBlack = 18529,
              StringNoWhite = 18530, StringDuplicate = 18531, StringNoPlace = 18532, StringNoMargin = 18533;
// Used twice for each field: as the typing limit set in InitRecordDialog and as the length OnOk
// reads.
constexpr int NameChars = 99, MarginChars = 15, ImpressionChars = 999;
// The same code that ResultTextOf shows as a resignation.
constexpr float Resignation = 1000.0f;

// State of one run of the dialog. It lives on EditRecord's stack and the window keeps a pointer to
// it, which works because the dialog is modal. The record being edited is not here but in the
// log's workingRecord.
struct RecordDialog {
    CGameResultLog* log;
    HWND owner;
    HWND dialog = nullptr;
    bool choosing = false;
    std::vector<int> chosen = {};  // ids of the chosen games, in the order they are worked through
    size_t shown = 0;         // the chosen game shown
};

std::wstring Text(int id) { return LoadStringObject(id); }

// The text goes through "%s" so that a percent sign in it is not read as a format.
void Warn(int textId) { ShowMessage(Text(StringCaption).c_str(), L"%s", Text(textId).c_str()); }

void SetButtonCaptions(HWND dialog, bool choosing) {
    // While several games are worked through, both buttons act on the game shown: OK stores it and
    // moves on, Cancel passes over it.
    SetDlgItemTextW(dialog, IDOK, Text(choosing ? StringAdd : StringOk).c_str());
    SetDlgItemTextW(dialog, IDCANCEL, Text(choosing ? StringSkip : StringCancel).c_str());
}

void EndChoosing(RecordDialog& d) {
    d.choosing = false;
    d.chosen.clear();
    d.shown = 0;
    SetButtonCaptions(d.dialog, false);
}

void SelectComboText(HWND dialog, int id, const wchar_t* text) {
    if (!text) return;
    // The start index -1 searches the whole list, and the match ignores case. When nothing
    // matches, the result is negative and the selection stays as it is.
    const LRESULT index = SendDlgItemMessageW(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text));
    if (index >= 0) SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AddChoices(HWND dialog, int id, const ChoiceEntry* table) {
    // The table ends at the row whose text is null.
    for (const ChoiceEntry* row = table; row->text; ++row) {
        // The returned index is used for the item data because a sorted combo box may insert the
        // string somewhere other than the end. OnOk reads this value back instead of parsing the
        // text.
        const LRESULT index = SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->text));
        SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), row->value);
    }
}

void UpdateResultControls(RecordDialog& d) {
    // Reads the working record, not the radio buttons, so winner and margin must be stored there
    // before this is called.
    const ResultRecord& work = d.log->workingRecord;
    const bool jigo = work.winner == 3;
    EnableWindow(GetDlgItem(d.dialog, IDC_RESULT_RESIGN), !jigo);
    EnableWindow(GetDlgItem(d.dialog, IDC_RESULT_COUNTED), !jigo);
    EnableWindow(GetDlgItem(d.dialog, IDC_RESULT_MARGIN), !jigo && work.margin != Resignation);
}

void ShowWinner(HWND dialog, int winner) {
    const int radio = winner == 2 ? IDC_RESULT_WHITE_WINS : winner == 1 ? IDC_RESULT_BLACK_WINS
                      : winner == 3 ? IDC_RESULT_JIGO_RESULT : 0;
    // An undecided game passes 0, which matches no button and so clears the group. The call covers
    // a range of ids, so the three winner buttons need consecutive ids between these two.
    CheckRadioButton(dialog, IDC_RESULT_WHITE_WINS, IDC_RESULT_JIGO_RESULT, radio);
}

void ShowMargin(HWND dialog, float margin) {
    // Only exactly 1000 selects the resignation button; other margins count as points and are put
    // in the margin field with one decimal.
    CheckRadioButton(dialog, IDC_RESULT_RESIGN, IDC_RESULT_COUNTED,
                     margin == Resignation ? IDC_RESULT_RESIGN : IDC_RESULT_COUNTED);
    if (margin != Resignation)
        SetDlgItemTextW(dialog, IDC_RESULT_MARGIN, FormatText(32, L"%0.1f", static_cast<double>(margin)).c_str());
}

void FillFromRecord(RecordDialog& d) {
    HWND dialog = d.dialog;
    const ResultRecord& r = d.log->workingRecord;
    SetDlgItemTextW(dialog, IDC_RESULT_GAME_NAME, r.gameName.value_or(L"").c_str());
    SetDatePicker(dialog, IDC_RESULT_START, r.startDate);
    SetDatePicker(dialog, IDC_RESULT_END, r.endDate);
    SetDlgItemTextW(dialog, IDC_RESULT_BLACK, BlackNameOf(r).c_str());
    SetDlgItemTextW(dialog, IDC_RESULT_WHITE, WhiteNameOf(r).c_str());
    // Without a stored place, the entry that InitRecordDialog selected stays.
    if (r.place) SetDlgItemTextW(dialog, IDC_RESULT_PLACE, r.place->c_str());
    SelectComboText(dialog, IDC_RESULT_HANDICAP, HandicapText(r.handicap));
    SelectComboText(dialog, IDC_RESULT_KOMI, KomiValueText(r.komi));
    ShowWinner(dialog, r.winner);
    ShowMargin(dialog, r.margin);
    if (r.impressions) SetDlgItemTextW(dialog, IDC_RESULT_IMPRESSIONS, r.impressions->c_str());
    UpdateResultControls(d);
}

std::wstring MemberName(CGameResultLog& log, int id) {
    // No library and an unknown member both give an empty name, which OnOk will refuse until the
    // user types one.
    const MemberRecord* m = log.host ? log.host->GetMember(id, MemberMaskNotExternal) : nullptr;
    return m ? m->name : L"";
}

void FillFromLibraryGame(RecordDialog& d) {
    CGameResultLog& log = *d.log;
    // Without a current library game the form is left for the user to fill in by hand.
    if (!log.libraryGroup || !log.libraryGame) return;
    HWND dialog = d.dialog;
    ResultRecord& w = log.workingRecord;
    const GameEntry& game = *log.libraryGame;
    // Group number, game id and name are the record's link back to the library game.
    w.libraryGroup = log.libraryGroup->number;
    w.gameId = static_cast<int16_t>(game.id);
    w.gameName = game.name;
    SetDlgItemTextW(dialog, IDC_RESULT_GAME_NAME, game.name.c_str());
    SetDatePicker(dialog, IDC_RESULT_START, game.startDate);
    // A year of 0 means that the game has no second date, so it ends on the day it started.
    SetDatePicker(dialog, IDC_RESULT_END, game.secondDate.year != 0 ? game.secondDate : game.startDate);
    // Black goes to player B and White to player A with colourOfB 1, the arrangement that
    // BlackNameOf and WhiteNameOf resolve and OnOk stores.
    w.playerB = MemberName(log, game.blackMember);
    w.playerA = MemberName(log, game.whiteMember);
    w.colourOfB = 1;
    SetDlgItemTextW(dialog, IDC_RESULT_BLACK, w.playerB->c_str());
    SetDlgItemTextW(dialog, IDC_RESULT_WHITE, w.playerA->c_str());
    w.handicap = game.handicap;
    w.komi = game.komi;
    SelectComboText(dialog, IDC_RESULT_HANDICAP, HandicapText(game.handicap));
    SelectComboText(dialog, IDC_RESULT_KOMI, KomiValueText(game.komi));
    // Setting a radio button from code sends no click to OnRecordCommand, so winner and margin
    // have to be stored in the working record here.
    w.winner = game.winner;
    ShowWinner(dialog, game.winner);
    w.margin = game.margin;
    ShowMargin(dialog, game.margin);
    UpdateResultControls(d);
}

void FillRecordDialog(RecordDialog& d) {
    if (d.log->recordDialogIsNew) FillFromLibraryGame(d);
    else FillFromRecord(d);
}

// Shows the next chosen game afresh; false past the last one.
bool ShowNextChosen(RecordDialog& d) {
    // Advances first, so shown is the index of the game about to be displayed and reaches
    // chosen.size() after the last one.
    if (++d.shown >= d.chosen.size()) return false;
    CGameResultLog& log = *d.log;
    // Each new game starts from an empty record, so nothing entered for the previous game is
    // carried over.
    if (log.recordDialogIsNew) log.workingRecord = ResultRecord{};
    log.libraryGame = log.host ? log.host->LibraryGame(d.chosen[d.shown]) : nullptr;
    FillRecordDialog(d);
    return true;
}

void OnChooseGames(RecordDialog& d) {
    // A run still in progress is ended before the choice is made, so it does not resume if the
    // user then chooses nothing.
    if (d.choosing) EndChoosing(d);
    CGameResultLog& log = *d.log;
    if (!log.host) return;
    std::vector<int> ids = log.host->ChooseGames(d.dialog);
    if (ids.empty()) return;
    // Fetched after the choice because the ids refer to the library group that is current then.
    log.libraryGroup = log.host->CurrentLibraryGroup();
    log.libraryGame = log.host->LibraryGame(ids[0]);
    FillRecordDialog(d);
    // A single game just fills the form. With several, the first is already on show, so shown
    // starts at 0 and ShowNextChosen goes on with index 1.
    if (ids.size() > 1) {
        d.choosing = true;
        d.chosen = std::move(ids);
        d.shown = 0;
        SetButtonCaptions(d.dialog, true);
    }
}

void OnSkip(RecordDialog& d) {
    if (d.choosing && ShowNextChosen(d)) return;
    if (d.choosing) EndChoosing(d);
    // Reached when no chosen game is left or none were being worked through. Records already added
    // by StoreChosen stay in the log, even though EditRecord then returns -1.
    EndDialog(d.dialog, IDCANCEL);
}

// Stores the working record at once while several chosen games are worked through.
void StoreChosen(RecordDialog& d) {
    CGameResultLog& log = *d.log;
    ResultRecord* stored = log.AddRecord(log.currentSlot);
    if (!stored) return;
    // The assignment below overwrites the whole record, including the slot AddRecord gave it, so
    // the slot is saved and put back.
    const int16_t slot = stored->slot;
    *stored = std::move(log.workingRecord);
    stored->slot = slot;
    log.workingRecord = ResultRecord{};
    // Adds the row to the owner's list at once, since EditRecord reports just one slot when the
    // dialog closes.
    if (HWND view = GetDlgItem(d.owner, IDC_RESULT_LIST))
        SelectOnlyResultRow(view, AppendResultRow(view, *stored));
}

// Margin typed by the user, cut down to a multiple of a half point.
float HalfPoints(const std::wstring& text) {
    int tenths = static_cast<int>(static_cast<double>(ParseDecimal(text.c_str())) * 10.0);
    // Integer division drops the remainder: 3.7 is 37 tenths, becomes 35 and is stored as 3.5,
    // while 3.4 becomes 30 and is stored as 3.0.
    tenths = tenths / 5 * 5;
    return static_cast<float>(tenths) / 10.0f;
}

void OnOk(RecordDialog& d) {
    CGameResultLog& log = *d.log;
    HWND dialog = d.dialog;
    ResultRecord& w = log.workingRecord;
    // Collects failures so that a missing name, Black and White are each reported in one press of
    // OK. Fields that pass go into the working record even if another one fails, and the dialog
    // stays open.
    bool invalid = false;
    const std::wstring name = ResultControlText(dialog, IDC_RESULT_GAME_NAME, NameChars);
    if (name.empty()) {
        Warn(StringNoName);
        invalid = true;
    } else {
        w.gameName = name;
    }
    GetDatePicker(dialog, IDC_RESULT_START, w.startDate);
    GetDatePicker(dialog, IDC_RESULT_END, w.endDate);
    const std::wstring black = ResultControlText(dialog, IDC_RESULT_BLACK, NameChars);
    if (black.empty()) {
        Warn(StringNoBlack);
        invalid = true;
    } else {
        w.playerB = black;
    }
    const std::wstring white = ResultControlText(dialog, IDC_RESULT_WHITE, NameChars);
    if (white.empty()) {
        Warn(StringNoWhite);
        invalid = true;
    } else {
        w.playerA = white;
        // Needed when a record with another colour order is edited: the form's Black has just gone
        // into player B, so the colour must say so.
        w.colourOfB = 1;
    }
    // Asked for new records only, because an edited one would match its own stored copy.
    // IsDuplicate reads the name, start date and players, so these are stored in the working
    // record beforehand.
    if (log.recordDialogIsNew && !invalid && log.IsDuplicate(w) &&
        !AskYesNo(Text(StringCaption).c_str(), L"%s", Text(StringDuplicate).c_str())) {
        // This game is declined: on to the next chosen one, or stay for another try.
        if (d.choosing && d.shown + 1 < d.chosen.size()) ShowNextChosen(d);
        else if (d.choosing) EndChoosing(d);
        return;
    }
    if (invalid) return;
    const std::wstring place = ResultControlText(dialog, IDC_RESULT_PLACE, NameChars);
    // The prompt is an entry of the combo box itself and counts as no place given.
    if (place.empty() || place == Text(StringPlacePrompt)) {
        Warn(StringNoPlace);
        return;
    }
    w.place = place;
    // With no selection the index is negative and the working record keeps its handicap; the komi
    // below is treated alike. A library value that is not in the choice table survives this way.
    const LRESULT handicap = SendDlgItemMessageW(dialog, IDC_RESULT_HANDICAP, CB_GETCURSEL, 0, 0);
    if (handicap >= 0)
        w.handicap = static_cast<int16_t>(
            SendDlgItemMessageW(dialog, IDC_RESULT_HANDICAP, CB_GETITEMDATA, static_cast<WPARAM>(handicap), 0));
    const LRESULT komi = SendDlgItemMessageW(dialog, IDC_RESULT_KOMI, CB_GETCURSEL, 0, 0);
    // The item data holds tenths, so 65 becomes 6.5. The cast to int keeps the sign of a negative
    // value.
    if (komi >= 0)
        w.komi = static_cast<float>(static_cast<int>(SendDlgItemMessageW(dialog, IDC_RESULT_KOMI, CB_GETITEMDATA,
                                                                        static_cast<WPARAM>(komi), 0))) / 10.0f;
    // A jigo or a resignation needs no number, and UpdateResultControls has disabled the margin
    // field for both.
    if (w.winner != 3 && w.margin != Resignation) {
        const std::wstring margin = ResultControlText(dialog, IDC_RESULT_MARGIN, MarginChars);
        if (margin.empty()) {
            Warn(StringNoMargin);
            invalid = true;
        } else {
            w.margin = HalfPoints(margin);
        }
    }
    const std::wstring impressions = ResultControlText(dialog, IDC_RESULT_IMPRESSIONS, ImpressionChars);
    // An emptied field removes the earlier text, so an edit can delete the impressions.
    if (!impressions.empty()) w.impressions = impressions;
    else w.impressions.reset();
    if (invalid) return;
    // The last or only game is not stored here: IDOK lets EditRecord add it. With three games
    // chosen, the first two go through StoreChosen and the third through EditRecord.
    if (!d.choosing || d.shown + 1 >= d.chosen.size()) {
        if (d.choosing) EndChoosing(d);
        EndDialog(dialog, IDOK);
        return;
    }
    StoreChosen(d);
    ShowNextChosen(d);
}

void OnRecordCommand(RecordDialog& d, int id) {
    ResultRecord& w = d.log->workingRecord;
    // The result buttons change the working record at once and fall out of the switch to refresh
    // the controls; the other commands return directly.
    switch (id) {
    case IDC_RESULT_WHITE_WINS: w.winner = 2; break;
    case IDC_RESULT_BLACK_WINS: w.winner = 1; break;
    case IDC_RESULT_JIGO_RESULT: w.winner = 3; break;
    case IDC_RESULT_RESIGN: w.margin = Resignation; break;
    // Clears the resignation code so that the margin field is enabled again; OnOk reads the real
    // number from that field.
    case IDC_RESULT_COUNTED: w.margin = 0; break;
    case IDC_RESULT_CHOOSE: OnChooseGames(d); return;
    case IDOK: OnOk(d); return;
    case IDCANCEL: OnSkip(d); return;
    case IDC_RESULT_HELP: ShowContextHelp(); return;
    default: return;
    }
    UpdateResultControls(d);
}

void InitRecordDialog(RecordDialog& d) {
    CGameResultLog& log = *d.log;
    HWND dialog = d.dialog;
    HWND place = GetDlgItem(dialog, IDC_RESULT_PLACE);
    // The default entry is offered only when the current group has no known places. The name lists
    // must therefore be built before the dialog opens.
    if (log.placeNames.empty()) SendMessageW(place, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(StringMail).c_str()));
    for (const std::wstring& name : log.placeNames)
        SendMessageW(place, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(place, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(StringPlacePrompt).c_str()));
    SendMessageW(place, CB_SETCURSEL, 0, 0);
    // Comes before AddChoices, which walks the tables this call prepares.
    LoadChoiceTables();
    AddChoices(dialog, IDC_RESULT_HANDICAP, HandicapChoices);
    AddChoices(dialog, IDC_RESULT_KOMI, Settings.komiAsInteger ? WholeKomiChoices : HalfKomiChoices);
    SendDlgItemMessageW(dialog, IDC_RESULT_GAME_NAME, EM_LIMITTEXT, NameChars, 0);
    SendDlgItemMessageW(dialog, IDC_RESULT_BLACK, EM_LIMITTEXT, NameChars, 0);
    SendDlgItemMessageW(dialog, IDC_RESULT_WHITE, EM_LIMITTEXT, NameChars, 0);
    SendDlgItemMessageW(dialog, IDC_RESULT_MARGIN, EM_LIMITTEXT, MarginChars, 0);
    SendDlgItemMessageW(dialog, IDC_RESULT_IMPRESSIONS, EM_LIMITTEXT, ImpressionChars, 0);
    // Testing host first lets the dialog work without a board, with the button disabled.
    EnableWindow(GetDlgItem(dialog, IDC_RESULT_CHOOSE), log.host && log.host->CanChooseGames());
    // The combo boxes must be filled by now, because SelectComboText can only pick entries that
    // already exist.
    FillRecordDialog(d);
    SetResultHelpIcon(dialog);
}

INT_PTR CALLBACK RecordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, and some messages arrive before that, so
    // WM_COMMAND tests it.
    auto* d = reinterpret_cast<RecordDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        d = reinterpret_cast<RecordDialog*>(lParam);
        d->dialog = dialog;
        // Registered as the active dialog only when it lies directly over the board's window, not
        // when another dialog owns it.
        if (d->log->host && GetParent(dialog) && GetParent(dialog) == d->log->host->HostWindow())
            d->log->host->SetActiveDialog(dialog);
        InitRecordDialog(*d);
        return TRUE;
    case WM_COMMAND:
        if (!d) return FALSE;
        OnRecordCommand(*d, LOWORD(wParam));
        return TRUE;
    case WM_HELP:
        OnHelpKey();
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

int CGameResultLog::EditRecord(bool isNew, HWND owner) {
    if (!currentGroup || (!isNew && !currentRecord)) return -1;
    recordDialogIsNew = isNew ? 1 : 0;
    // The dialog edits a copy, so cancelling leaves the stored record as it was.
    workingRecord = isNew ? ResultRecord{} : *currentRecord;
    libraryGroup = host ? host->CurrentLibraryGroup() : nullptr;
    libraryGame = host ? host->LibraryGame(-1) : nullptr;
    RecordDialog d{this, owner};
    const INT_PTR answer = RunHelpedDialog(host ? host->IsMainBoard() : true, ResourceInstance, IDD_RESULT_RECORD,
                                           owner, RecordProc, reinterpret_cast<LPARAM>(&d));
    // The library pointers are borrowed for this run only and are dropped so that they cannot be
    // used after the library changes.
    libraryGame = nullptr;
    libraryGroup = nullptr;
    if (answer != IDOK) {
        workingRecord = ResultRecord{};
        return -1;
    }
    // AddRecord works by slot, so currentSlot has to name the same group as currentGroup. It
    // returns null when the group is full, and the entry then ends with -1.
    ResultRecord* target = isNew ? AddRecord(currentSlot) : currentRecord;
    if (!target) return -1;
    // The working record of a new game has slot 0, so the slot of the target is kept across the
    // assignment.
    const int16_t slot = target->slot;
    *target = std::move(workingRecord);
    target->slot = slot;
    workingRecord = ResultRecord{};
    // AddRecord has already raised both counters for a new record; an edit has to do it here, or
    // FreeRecords would not write the change.
    if (!isNew) {
        ++currentGroup->changes;
        ++groupListChanges;
    }
    return slot;
}
