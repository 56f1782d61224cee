/*
 * Runs the dialog that creates a game or changes the settings of a stored one. Controls write into
 * a working copy of the entry as the user acts, while name, subject and date are read when OK is
 * pressed. OK then either adds the copy to the group as a new game or takes it over field by field
 * into the stored entry; Cancel leaves the stored settings alone. For a new game the board is
 * emptied and set up after the dialog has closed. One GameEdit, reached through the window's user
 * data, carries this state between the handlers.
 */
#include "library/game_settings_dialog.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/date_time.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/storage/game_file.h"
#include "core/storage/settings_record.h"
#include "library/board_game_list.h"
#include "library/choice_tables.h"
#include "library/correspondence/cloud_exchange.h"
#include "library/correspondence/cloud_registry.h"
#include "library/correspondence/cloud_settings_dialog.h"
#include "library/game_combo.h"
#include "library/game_list_dialog.h"
#include "library/game_saving.h"
#include "library/game_status.h"
#include "library/library_tables.h"
#include "library/member_dialogs.h"
#include "library/win_loss_dialog.h"
#include "resources/resource.h"
#include "shell/app/app_state.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"

namespace {

constexpr int DialogId = 144;
// These numbers have to match the control ids in the dialog's resource template.
enum Control {
    ResultButton = 3, NewWhiteButton = 4, NewBlackButton = 5, ReferButton = 6, EditWhiteButton = 7,
    CloudButton = 8, EditBlackButton = 9, HelpButton = 1002, NumberText = 1012, NameEdit = 1013,
    WhiteList = 1014, WhiteLevel = 1015, BlackList = 1016, BlackLevel = 1017, HandicapRadio = 1018,
    EvenRadio = 1019, HandicapList = 1020, KomiList = 1021, StatusEdit = 1022, DatePicker = 1023,
    WarningText = 1024, SubjectEdit = 1025, ProtectCheck = 1029, MailRadio = 1031, PlayRadio = 1032,
    ViewRadio = 1033, EnglishMailRadio = 1034, FirstMoveEdit = 1036, CloudCheck = 1079, SmallBoardCheck = 1081,
    SubjectLabel = 1180,
};
constexpr int StringNoName = 12200, StringBadPlayers = 12201, StringCaption = 12202, StringReplay = 12203,
              StringNewGame = 18550, StringRestore = 18551, StringPlace = 18552, StringSubject = 18553, StringExternalWarning = 18554,
              StringProtectedWarning = 18555, StringBlackType = 18556, StringWhiteNotOpponent = 18557,
              StringWhiteNotSelf = 18558, StringHandicapQuestion = 18559, StringFreeHandicap = 18560,
              StringSendMove = 18561;
constexpr int NameChars = 200;
// With either flag set, the entry's note holds something other than a subject, so the subject
// field neither shows it nor overwrites it.
constexpr uint16_t NoteIsNotSubject = GameWriteNote | GameExternal;

// State of one run of the dialog. It lives on the stack of ShowGameSettingsDialog, which is enough
// because the dialog is modal. Handlers change copy, and stored is written on OK.
struct GameEdit {
    LibraryTables* library;
    CIgoBoard* board;
    GameEntry copy;
    GameEntry* stored = nullptr;  // null for a new game
    // Set when the copy came from a leftover game file; ShowNewGame then reads the moves of that
    // file too.
    bool restore = false;
    // Set when the handicap item with value 1 is chosen. The copy's handicap is then 0, and the
    // placing of stones starts once the new game is on the board.
    bool freeHandicap = false;
    bool unprotected = false;      // 保護 was unticked during this dialog
    bool openedProtected = false;  // the stored game was protected when the dialog opened
    int boardSize = 19;
};

bool External(const GameEntry& e) { return (e.flags & GameExternal) != 0; }

std::wstring ItemText(HWND dialog, int control, int chars) {
    // One extra character leaves room for the terminator; the text is then cut to the length the
    // call reports.
    std::wstring text(chars + 1, L'\0');
    text.resize(GetDlgItemTextW(dialog, control, text.data(), chars + 1));
    return text;
}

int SelectedData(HWND dialog, int control, int fallback) {
    // CB_GETCURSEL gives -1 when no row is selected, and the caller's fallback is returned in that
    // case.
    const LRESULT index = SendDlgItemMessageW(dialog, control, CB_GETCURSEL, 0, 0);
    return index < 0 ? fallback : static_cast<int>(SendDlgItemMessageW(dialog, control, CB_GETITEMDATA, index, 0));
}

int AddItem(HWND dialog, int control, const wchar_t* text, int data) {
    // The data goes to the index the combo reports, not to the last row, because a sorted combo
    // may insert the text anywhere.
    const LRESULT index = SendDlgItemMessageW(dialog, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageW(dialog, control, CB_SETITEMDATA, index, data);
    return static_cast<int>(index);
}

// Leaves the selection as it was when no row carries the data. SelectPlayer and NewOrEditPlayer
// therefore read the selection back to learn whether the row was found.
void SelectData(HWND dialog, int control, int data) {
    const LRESULT rows = SendDlgItemMessageW(dialog, control, CB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < rows; ++row)
        if (static_cast<int>(SendDlgItemMessageW(dialog, control, CB_GETITEMDATA, row, 0)) == data) {
            SendDlgItemMessageW(dialog, control, CB_SETCURSEL, row, 0);
            return;
        }
}

void SelectText(HWND dialog, int control, const wchar_t* text, int fallbackIndex) {
    // A start of -1 searches the whole list from its first row. The exact match keeps a text from
    // selecting a longer one that begins the same way.
    const LRESULT index = SendDlgItemMessageW(dialog, control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageW(dialog, control, CB_SETCURSEL, index >= 0 ? index : fallbackIndex, 0);
}

void FillChoices(HWND dialog, int control, const ChoiceEntry* table) {
    SendDlgItemMessageW(dialog, control, CB_RESETCONTENT, 0, 0);
    // A row with a null text ends the table.
    for (const ChoiceEntry* row = table; row->text; ++row) AddItem(dialog, control, row->text, row->value);
}

void Warn(HWND dialog, const std::wstring& text) {
    SetDlgItemTextW(dialog, WarningText, text.c_str());
    MessageBeep(MB_ICONEXCLAMATION);
}

// A player row for member id, added when the list does not offer it yet; selected.
void SelectPlayer(GameEdit& edit, HWND dialog, int control, int id) {
    SelectData(dialog, control, id);
    // An id of 0 or below stands for no member, so no row is added for it.
    if (SelectedData(dialog, control, -1) == id || id <= 0) return;
    if (const MemberRecord* member = edit.library->members.GetMember(id, MemberMaskAll)) {
        const int index = AddItem(dialog, control, member->name.c_str(), id);
        SendDlgItemMessageW(dialog, control, CB_SETCURSEL, index, 0);
    }
}

void SelectPlayers(GameEdit& edit, HWND dialog) {
    SelectPlayer(edit, dialog, WhiteList, edit.copy.whiteMember);
    SelectPlayer(edit, dialog, BlackList, edit.copy.blackMember);
}

// A level of 0 with an extra text shows that text's item; any other level its row.
void ShowLevel(GameEdit& edit, HWND dialog, int control, int level, int extraItem) {
    wchar_t extra[64] = L"";
    if (level == 0 && GetGameExtraItem(edit.copy, extraItem, 64, extra)) {
        // The row is deselected first, then the extra text is put in the combo's own text field.
        // Neither step sends CBN_SELCHANGE, so the copy's level stays 0 until the user picks a
        // row.
        SendDlgItemMessageW(dialog, control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetDlgItemTextW(dialog, control, extra);
        return;
    }
    SelectData(dialog, control, level);
}

// A handicap above 0 checks the handicap radio and opens the list; 0 checks the even radio and
// locks it. A handicap without a matching text selects the second row, index 1.
void ShowHandicapChoice(HWND dialog, int handicap) {
    CheckDlgButton(dialog, HandicapRadio, handicap > 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, EvenRadio, handicap == 0 ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, HandicapList), handicap > 0);
    SelectText(dialog, HandicapList, HandicapChoiceText(handicap), 1);
}

void ShowTypeRadios(HWND dialog, const GameEntry& e) {
    // Bit 0x08 of tag turns the English mail radio on whatever the game type is, and keeps the
    // view and play radios off.
    const bool english = (e.tag & 0x08) != 0;
    CheckDlgButton(dialog, ViewRadio, !english && e.gameType == 0);
    CheckDlgButton(dialog, MailRadio, e.gameType == 1 && !(e.flags & GameEnglishMail));
    CheckDlgButton(dialog, EnglishMailRadio, english || (e.gameType == 1 && (e.flags & GameEnglishMail)));
    CheckDlgButton(dialog, PlayRadio, !english && e.gameType == 2);
}

void EnableCloudCheck(HWND dialog, const GameEdit& edit) {
    // The cloud box needs a correspondence game with a nonzero id and a name of at least four
    // characters. OnCommand calls this after most commands, so the box follows the name while it
    // is being typed.
    const bool longName = GetWindowTextLengthW(GetDlgItem(dialog, NameEdit)) > 3;
    EnableWindow(GetDlgItem(dialog, CloudCheck), edit.copy.gameType == 1 && longName && edit.copy.id != 0);
}

void FillCommon(GameEdit& edit, HWND dialog) {
    // The choice tables must be loaded before the lists below are filled from them and before the
    // fill functions look texts up.
    LoadChoiceTables();
    GameEntry& e = edit.copy;
    SetDlgItemTextW(dialog, NameEdit, e.name.c_str());
    // Taking over another game's settings would replace the name, so this is offered just while
    // the name is empty.
    EnableWindow(GetDlgItem(dialog, ReferButton), e.name.empty());
    CheckDlgButton(dialog, SmallBoardCheck, e.smallBoard == 1);
    const bool emptyRecord = !edit.board->mainSequence || edit.board->mainSequence->LastNumber() == 0;
    // The board size can be changed for a new game, or as long as the board's record has no moves.
    EnableWindow(GetDlgItem(dialog, SmallBoardCheck), !edit.stored || emptyRecord);
    if (e.note && !(e.flags & NoteIsNotSubject)) {
        SetDlgItemTextW(dialog, SubjectEdit, e.note->c_str());
    } else if (e.gameType == 0) {
        SetDlgItemTextW(dialog, SubjectLabel, LoadStringObject(StringPlace).c_str());
        wchar_t place[256] = L"";
        // A game of type 0 has no subject, so the same field shows extra item 2 under the place
        // label.
        if (GetGameExtraItem(e, 2, 256, place)) SetDlgItemTextW(dialog, SubjectEdit, place);
    }
    const bool external = edit.board->GetGroup(-1, false) &&
                          (edit.board->GetGroup(-1, false)->typeFlags & GroupExternal);
    for (const MemberRecord* member :
         edit.library->members.ListMembersForGame(e.blackMember, e.whiteMember, external, edit.board->functionMode)) {
        // Both lists offer the same members, with the member id as item data; the selection
        // handlers read that id back into the copy.
        AddItem(dialog, WhiteList, member->name.c_str(), member->id);
        AddItem(dialog, BlackList, member->name.c_str(), member->id);
    }
    FillChoices(dialog, WhiteLevel, LevelChoices);
    FillChoices(dialog, BlackLevel, LevelChoices);
    FillChoices(dialog, HandicapList, HandicapChoices);
    // The setting chooses between whole and half komi rows. Either way the item data is in tenths,
    // so a row with 65 means a komi of 6.5.
    FillChoices(dialog, KomiList, Settings.komiAsInteger ? WholeKomiChoices : HalfKomiChoices);
    CheckDlgButton(dialog, ProtectCheck, e.isProtected == 1);
}

void FillNewGame(GameEdit& edit, HWND dialog) {
    GameEntry& e = edit.copy;
    // The id is needed now to show the number; the entry joins the list in AcceptNewGame when OK
    // is pressed.
    e.id = edit.library->games->FindFreeGameId();
    SetDlgItemTextW(dialog, NumberText, std::to_wstring(static_cast<unsigned>(e.id)).c_str());
    e.whiteLevel = e.blackLevel = 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    e.startDate = {now.wYear, now.wMonth, static_cast<uint8_t>(now.wDay), static_cast<uint8_t>(now.wHour)};
    SetDlgItemTextW(dialog, FirstMoveEdit, L"");
    // The picker starts at midnight of today, while the copy's start date keeps the current hour.
    LocalStamp midnight = e.startDate;
    midnight.hour = 0;
    SetDatePicker(dialog, DatePicker, midnight);
    // A copy that already names a player, as a leftover game can, shows its own players, handicap
    // and komi, and is made a correspondence game. Otherwise members 1 and 2 and an even game are
    // the starting values.
    if (e.blackMember || e.whiteMember) {
        SelectPlayers(edit, dialog);
        ShowHandicapChoice(dialog, e.handicap);
        SelectText(dialog, KomiList, KomiText(e.komi), 0);
        e.gameType = 1;
        ShowTypeRadios(dialog, e);
    } else {
        e.whiteMember = 1;
        e.blackMember = 2;
        SelectPlayers(edit, dialog);
        ShowHandicapChoice(dialog, 0);
        EnableWindow(GetDlgItem(dialog, KomiList), TRUE);
        SendDlgItemMessageW(dialog, KomiList, CB_SETCURSEL, KomiIndex(0), 0);
        const int mode = edit.board->functionMode;
        CheckDlgButton(dialog, MailRadio, mode == ModeMail);
        EnableWindow(GetDlgItem(dialog, SubjectEdit), mode == ModeMail);
        // The label follows the type the mode gives the game: a subject only for a mail game.
        SetDlgItemTextW(dialog, SubjectLabel, LoadStringObject(mode == ModeMail ? StringSubject : StringPlace).c_str());
        CheckDlgButton(dialog, PlayRadio, mode == ModePlay);
        CheckDlgButton(dialog, ViewRadio, mode == ModeViewing);
        // The type has to agree with the radios checked above, because checking them from code
        // sends no click and SetType does not run.
        e.gameType = mode == ModeMail ? 1 : mode == ModePlay ? 2 : 0;
    }
    EnableWindow(GetDlgItem(dialog, ResultButton), FALSE);
    // The shared folder is set up for a game by its own dialog, once the game exists.
    EnableWindow(GetDlgItem(dialog, CloudCheck), FALSE);
    EnableWindow(GetDlgItem(dialog, CloudButton), FALSE);
    // Result and protection belong to a game that exists, so both stay locked until this one has
    // been stored.
    EnableWindow(GetDlgItem(dialog, ProtectCheck), FALSE);
}

void FillStoredGame(GameEdit& edit, HWND dialog) {
    GameEntry& e = edit.copy;
    CIgoBoard& board = *edit.board;
    SetDlgItemTextW(dialog, NumberText, std::to_wstring(static_cast<unsigned>(e.id)).c_str());
    SelectPlayers(edit, dialog);
    // Extra item 1 belongs to white and item 0 to black, the reverse of the order in which the
    // dialog shows them.
    ShowLevel(edit, dialog, WhiteLevel, e.whiteLevel, 1);
    ShowLevel(edit, dialog, BlackLevel, e.blackLevel, 0);
    // Whether the stones were placed freely is asked of the board, so it can be told just when the
    // board holds this very game. The list then gets a row of its own with the stone count, and
    // the three handicap controls are locked.
    if (board.gameEntry && board.gameEntry->id == e.id && board.IsFreeHandicap(e.id)) {
        const std::wstring text = FormatText(32, LoadStringObject(StringFreeHandicap).c_str(), e.handicap);
        const int index = AddItem(dialog, HandicapList, text.c_str(), e.handicap);
        SendDlgItemMessageW(dialog, HandicapList, CB_SETCURSEL, index, 0);
        CheckDlgButton(dialog, HandicapRadio, e.handicap > 0);
        CheckDlgButton(dialog, EvenRadio, e.handicap == 0);
        for (int id : {HandicapRadio, EvenRadio, HandicapList}) EnableWindow(GetDlgItem(dialog, id), FALSE);
    } else {
        ShowHandicapChoice(dialog, e.handicap);
    }
    SelectText(dialog, KomiList, KomiText(e.komi), 0);
    SetDatePicker(dialog, DatePicker, e.startDate);
    ShowTypeRadios(dialog, e);
    if (e.winner > 0) SetDlgItemTextW(dialog, StatusEdit, FormatGameStatus(board, &e).c_str());
    const bool mailMode = board.functionMode == ModeMail;
    EnableWindow(GetDlgItem(dialog, CloudCheck), e.id != 0 && e.gameType == 1 && mailMode);
    CheckDlgButton(dialog, CloudCheck, mailMode && (e.cloudFlags & CloudUseFolder));
    EnableWindow(GetDlgItem(dialog, CloudButton), e.id != 0 && mailMode && (e.cloudFlags & CloudSetUp));
    // The external warning comes before the protection warning when both apply, since there is one
    // text field for them.
    if (External(e)) SetDlgItemTextW(dialog, WarningText, LoadStringObject(StringExternalWarning).c_str());
    else if (e.isProtected) SetDlgItemTextW(dialog, WarningText, LoadStringObject(StringProtectedWarning).c_str());
}

void InitDialog(GameEdit& edit, HWND dialog) {
    // The board learns of the dialog when its own window is the parent. OK and Cancel take the
    // pointer back before the window goes away.
    if (GetParent(dialog) == edit.board->hostWindow) edit.board->activeDialog = dialog;
    FillCommon(edit, dialog);
    if (edit.stored) FillStoredGame(edit, dialog);
    else FillNewGame(edit, dialog);
    SendDlgItemMessageW(dialog, HelpButton, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(LoadIconW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP))));
}

// --- Commands ---

void NewOrEditPlayer(GameEdit& edit, HWND dialog, int control, bool edit_) {
    // A reference to the white or the black field, so the rest of the function serves both sides
    // and the assignment at the end reaches the right one.
    int32_t& id = control == WhiteList ? edit.copy.whiteMember : edit.copy.blackMember;
    // Without a player to edit, the pointer stays null and the member dialog opens for a new
    // member.
    MemberRecord* member = edit_ && id > 0 ? edit.library->members.GetMemberForUpdate(id, false, MemberMaskAll) : nullptr;
    const int result = ShowMemberDialog(edit.library->members, member, dialog, edit.board, edit.board->functionMode);
    if (result < 0) return;
    // The member is looked up again by the returned id, and the player in the copy stays unchanged
    // when the lookup finds none.
    const MemberRecord* chosen = edit.library->members.GetMember(result, MemberMaskNotExternal);
    if (!chosen) return;
    SelectData(dialog, control, result);
    if (SelectedData(dialog, control, -1) != result) {
        const int index = AddItem(dialog, control, chosen->name.c_str(), result);
        SendDlgItemMessageW(dialog, control, CB_SETCURSEL, index, 0);
    }
    // Selecting a row from code sends no CBN_SELCHANGE, so the copy has to be set here.
    id = result;
}

void OnHandicapChanged(GameEdit& edit, HWND dialog) {
    GameEntry& e = edit.copy;
    // The handicap of an external or protected game is not taken from the list.
    if (External(e) || e.isProtected) return;
    int value = SelectedData(dialog, HandicapList, e.handicap);
    const CKifuSequence* main = edit.board->mainSequence;
    // The question is asked just for a stored game whose handicap really changes and whose record
    // on the board has more than one move. On a refusal the list goes back to the copy's handicap.
    if (edit.stored && value != e.handicap && main && main->LastNumber() > 1 &&
        !AskYesNoOwned(dialog, LoadStringObject(StringCaption).c_str(), L"%s",
                       LoadStringObject(StringHandicapQuestion).c_str())) {
        SelectText(dialog, HandicapList, HandicapChoiceText(e.handicap), 1);
        return;
    }
    // Item value 1 means free placement, not one stone: it is stored as handicap 0 with the flag
    // set. A value of 3 is stored as 3 with the flag cleared.
    edit.freeHandicap = value == 1;
    e.handicap = static_cast<int16_t>(value == 1 ? 0 : value);
}

void OnHandicapRadio(GameEdit& edit, HWND dialog) {
    GameEntry& e = edit.copy;
    // Handicap games start without komi. The komi list itself keeps its row, and OnEvenRadio reads
    // the value back from there.
    e.komi = 0;
    const int value = SelectedData(dialog, HandicapList, -1);
    // Unlocking the list sends no selection change, so the row already selected is taken over
    // here. With no row selected the copy keeps its handicap.
    if (value >= 0) {
        edit.freeHandicap = value == 1;
        e.handicap = static_cast<int16_t>(value == 1 ? 0 : value);
    }
    EnableWindow(GetDlgItem(dialog, HandicapList), TRUE);
}

void OnEvenRadio(GameEdit& edit, HWND dialog) {
    GameEntry& e = edit.copy;
    e.handicap = 0;
    edit.freeHandicap = false;
    // Restores the komi that OnHandicapRadio set to 0, from the row still selected in the list: 65
    // becomes 6.5.
    e.komi = static_cast<float>(SelectedData(dialog, KomiList, 0)) / 10.0f;
    EnableWindow(GetDlgItem(dialog, HandicapList), FALSE);
    EnableWindow(GetDlgItem(dialog, KomiList), TRUE);
}

void SetType(GameEdit& edit, HWND dialog, int type, bool english) {
    GameEntry& e = edit.copy;
    // The English mark is set or cleared on each change of type, so leaving English mail for
    // another type does not keep it.
    e.flags = static_cast<uint16_t>(english ? e.flags | GameEnglishMail : e.flags & ~GameEnglishMail);
    e.gameType = static_cast<int16_t>(type);
    if (type == 1) EnableWindow(GetDlgItem(dialog, SubjectEdit), TRUE);
    else EnableWindow(GetDlgItem(dialog, CloudCheck), FALSE);
}

// "クラウド...": the game's shared-folder file is chosen in the shared-folder dialog, on this
// dialog's working copy; nothing reaches the stored game before OK here.
void OnCloudButton(GameEdit& edit, HWND dialog) {
    GameEntry& e = edit.copy;
    const bool confirmed =
        ShowCloudSettingsDialog(e, *edit.library, edit.board, dialog, ItemText(dialog, NameEdit, 200));
    // Without a file there is nothing to share, so the flags and both controls are reset whatever
    // the dialog returned. With a file, a confirmed dialog also switches the use of the folder on.
    if (e.cloudFileId == 0) {
        e.cloudFlags = 0;
        EnableWindow(GetDlgItem(dialog, CloudButton), FALSE);
        CheckDlgButton(dialog, CloudCheck, BST_UNCHECKED);
    } else if (confirmed) {
        e.cloudFlags = static_cast<uint8_t>(e.cloudFlags | CloudUseFolder);
        CheckDlgButton(dialog, CloudCheck, BST_CHECKED);
    }
}

void OnCloudCheck(GameEdit& edit, HWND dialog) {
    GameEntry& e = edit.copy;
    if (IsDlgButtonChecked(dialog, CloudCheck)) {
        // The first tick sets CloudSetUp alone, which opens the cloud button. When that flag is
        // already there, the tick adds CloudUseFolder.
        e.cloudFlags = static_cast<uint8_t>(e.cloudFlags | (e.cloudFlags & CloudSetUp ? CloudUseFolder : CloudSetUp));
        EnableWindow(GetDlgItem(dialog, CloudButton), TRUE);
        // A game without a file the registry knows goes straight on to choosing one, once
        // this click has been handled.
        if (!CloudOf(*edit.library).Record(e.cloudFileId))
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(CloudButton, BN_CLICKED), 0);
        return;
    }
    // Unticking keeps a chosen file and its setup, so a later tick can use them again. Without a
    // file the flags go back to 0 and the button is locked.
    if (e.cloudFileId != 0) e.cloudFlags = static_cast<uint8_t>(e.cloudFlags & ~CloudUseFolder);
    else e.cloudFlags = 0;
    EnableWindow(GetDlgItem(dialog, CloudButton), (e.cloudFlags & CloudSetUp) != 0);
}

void OnProtectCheck(GameEdit& edit, HWND dialog) {
    GameEntry& e = edit.copy;
    e.isProtected = IsDlgButtonChecked(dialog, ProtectCheck) ? 1 : 0;
    if (!External(e) && !e.isProtected) {
        SetDlgItemTextW(dialog, WarningText, L"");
        // This stays set if the box is ticked again, so changes made in between are still taken
        // over by ApplyEdit.
        edit.unprotected = true;
    }
}

void OnResult(GameEdit& edit, HWND dialog) {
    // The result dialog works on the copy, so a changed result reaches the stored game on OK.
    if (ShowWinLossDialog(edit.copy, *edit.board, edit.library->members, dialog))
        SetDlgItemTextW(dialog, StatusEdit, FormatGameStatus(*edit.board, &edit.copy).c_str());
}

// Takes the settings of the game the user opens (or leaves open) in the game list.
void OnRefer(GameEdit& edit, HWND dialog) {
    int chosen = -1;
    GameListOptions options;
    options.chosenId = &chosen;
    ShowGameListDialog(*edit.library, *edit.board, dialog, options);
    // The settings are taken from the board's current entry, because the list dialog opens the
    // chosen game on the board. Its id is tested just to see that a game was chosen.
    const GameEntry* t = edit.board->gameEntry;
    if (chosen < 0 || !t) return;
    GameEntry& e = edit.copy;
    e.name = t->name;
    e.note = t->note;
    e.extraItems = t->extraItems;
    SetDlgItemTextW(dialog, NameEdit, e.name.c_str());
    SetDlgItemTextW(dialog, SubjectEdit, e.note ? e.note->c_str() : L"");
    e.whiteMember = t->whiteMember;
    e.blackMember = t->blackMember;
    e.whiteLevel = t->whiteLevel;
    e.blackLevel = t->blackLevel;
    // A handicap above 9 is taken over as 0.
    e.handicap = static_cast<int16_t>(t->handicap > 9 ? 0 : t->handicap);
    e.komi = t->komi;
    e.gameType = t->gameType;
    SelectPlayers(edit, dialog);
    ShowLevel(edit, dialog, WhiteLevel, e.whiteLevel, 1);
    ShowLevel(edit, dialog, BlackLevel, e.blackLevel, 0);
    ShowHandicapChoice(dialog, e.handicap);
    SelectText(dialog, KomiList, KomiText(e.komi), 0);
    // The start date is not taken from the other game: the picker is set back to this game's own
    // date. Its id and flags stay its own as well.
    SetDatePicker(dialog, DatePicker, e.startDate);
    CheckDlgButton(dialog, ViewRadio, e.gameType == 0);
    CheckDlgButton(dialog, MailRadio, e.gameType == 1 && !(e.flags & GameEnglishMail));
    CheckDlgButton(dialog, EnglishMailRadio, e.gameType == 1 && (e.flags & GameEnglishMail));
    CheckDlgButton(dialog, PlayRadio, e.gameType == 2);
}

// --- OK ---

// The players of a correspondence game: two different members, one the user and one the
// opponent. An empty text when they are right, else the refusal.
std::wstring CheckMailPlayers(GameEdit& edit) {
    MemberTable& members = edit.library->members;
    const MemberRecord* black = members.GetMember(edit.copy.blackMember, MemberMaskAll);
    const MemberRecord* white = members.GetMember(edit.copy.whiteMember, MemberMaskAll);
    // Both members must exist, have a nonzero id and differ from each other.
    if (!black || !white || black->id == 0 || white->id == 0 || black->id == white->id)
        return LoadStringObject(StringBadPlayers);
    // Black has to be the user or the opponent, and white must then be the other one. Black as the
    // user against white as the user, for example, is refused with the text that white is not an
    // opponent.
    if (black->type != MemberSelf && black->type != MemberOpponent) return LoadStringObject(StringBlackType);
    if (black->type == MemberSelf && white->type != MemberOpponent) return LoadStringObject(StringWhiteNotOpponent);
    if (black->type == MemberOpponent && white->type != MemberSelf) return LoadStringObject(StringWhiteNotSelf);
    return {};
}

bool AcceptNewGame(GameEdit& edit, HWND dialog, const std::wstring& name) {
    GameEntry& e = edit.copy;
    // Two different players are asked of a new game of any type; correspondence games have passed
    // the stricter CheckMailPlayers before this.
    if (e.blackMember == e.whiteMember) {
        Warn(dialog, LoadStringObject(StringBadPlayers));
        return false;
    }
    // A leftover game may bring a subject and extra items along. They are dropped, and the subject
    // is read from the dialog again for a correspondence game.
    if (!(e.flags & NoteIsNotSubject)) e.note.reset();
    e.extraItems.reset();
    e.name = name;
    if (e.gameType == 1) {
        const std::wstring subject = ItemText(dialog, SubjectEdit, NameChars);
        if (!subject.empty()) e.note = subject;
    }
    GetDatePicker(dialog, DatePicker, e.startDate);
    BoardGameList& games = *edit.library->games;
    if (!games.AddGameEntry(e, false)) return false;  // the group is full: already told
    CIgoBoard& board = *edit.board;
    board.currentGameId = games.currentId = e.id;
    // Board and list are pointed at the entry held by the list, not at the dialog's copy, which is
    // gone once the dialog function returns.
    board.gameEntry = games.currentEntry = games.GetGameEntry(e.id, true);
    return true;
}

template <typename T>
void Take(T& stored, const T& value, bool& changed) {
    // Equal values leave both the field and the flag alone. The flag is raised but not lowered, so
    // one flag can gather the outcome of many calls.
    if (stored == value) return;
    stored = value;
    changed = true;
}

void ApplySubject(GameEdit& edit, HWND dialog, GameEntry& s, bool& changed) {
    // A note that is no subject is left as it is. Otherwise the field's text is kept for a
    // correspondence game, and an empty text or another game type removes the note.
    if (s.flags & NoteIsNotSubject) return;
    const std::wstring subject = ItemText(dialog, SubjectEdit, NameChars);
    if (edit.copy.gameType == 1 && !subject.empty()) Take(s.note, std::optional<std::wstring>(subject), changed);
    else if (s.note) Take(s.note, std::optional<std::wstring>(), changed);
}

// The settings of the copy go into the stored game field by field; true when anything changed.
bool ApplyEdit(GameEdit& edit, HWND dialog, const std::wstring& name) {
    GameEntry& s = *edit.stored;
    const GameEntry& e = edit.copy;
    CIgoBoard& board = *edit.board;
    bool changed = false;
    // A game that was protected on opening takes no changes unless the protection was removed
    // during this dialog.
    if (edit.openedProtected && !edit.unprotected) return false;
    // For an external record the protection mark is the one setting taken over; the other fields
    // are left as they are.
    if (External(s)) {
        Take(s.isProtected, e.isProtected, changed);
        return changed;
    }
    // Name and handicap have flags of their own because each calls for a further step below. Both
    // are merged into changed before the return.
    bool nameChanged = false, handicapChanged = false;
    Take(s.name, name, nameChanged);
    Take(s.whiteMember, e.whiteMember, changed);
    Take(s.blackMember, e.blackMember, changed);
    Take(s.whiteLevel, e.whiteLevel, changed);
    Take(s.blackLevel, e.blackLevel, changed);
    Take(s.handicap, e.handicap, handicapChanged);
    Take(s.komi, e.komi, changed);
    Take(s.gameType, e.gameType, changed);
    Take(s.winner, e.winner, changed);
    Take(s.margin, e.margin, changed);
    Take(s.secondDate, e.secondDate, changed);  // the date the result was set
    Take(s.flags, e.flags, changed);
    // Compared before the next line makes the two sizes equal; the redraw further down depends on
    // it.
    const bool sizeChanged = s.smallBoard != e.smallBoard;
    Take(s.smallBoard, e.smallBoard, changed);
    Take(s.tag, e.tag, changed);
    Take(s.extraByte, e.extraByte, changed);
    ApplySubject(edit, dialog, s, changed);
    Take(s.isProtected, e.isProtected, changed);
    Take(s.firstMoveShown, e.firstMoveShown, changed);
    if (s.cloudFlags != e.cloudFlags || s.cloudFileId != e.cloudFileId) {
        // Sharing stopped in the shared-folder dialog: the stored game gives its file up.
        const int32_t oldFile = s.cloudFileId;
        Take(s.cloudFlags, e.cloudFlags, changed);
        Take(s.cloudFileId, e.cloudFileId, changed);
        if (s.cloudFileId == 0) {
            if (oldFile != 0) ReleaseCloudBinding(*edit.library, oldFile);
            s.cloudFlags = 0;
        }
    }
    if (s.cloudFlags && board.mainSequence && board.mainSequence->LastNumber() > s.handicap) {
        board.SetStatusText(L"%s", LoadStringObject(StringSendMove).c_str());
        MessageBeep(MB_ICONASTERISK);
    }
    // Starting from the stored date keeps its hour, and a comparison of year, month and day
    // decides whether the date changed at all.
    LocalStamp picked = s.startDate;
    GetDatePicker(dialog, DatePicker, picked);
    if (picked.year != s.startDate.year || picked.month != s.startDate.month || picked.day != s.startDate.day)
        Take(s.startDate, picked, changed);
    changed = changed || nameChanged || handicapChanged;
    // The index is built from the names, so it has to be rebuilt after the new name is in the
    // entry.
    if (nameChanged) edit.library->games->RebuildNameIndex();
    const bool shown = s.id == board.currentGameId;
    // The record on the board was made with the old handicap, so the user gets a message when the
    // shown game already has moves.
    if (handicapChanged && shown && board.mainSequence && board.mainSequence->LastNumber() > 0)
        ShowMessage(LoadStringObject(StringCaption).c_str(), L"%s", LoadStringObject(StringReplay).c_str());
    // Just the game on the board needs its board resized and redrawn; for another game the stored
    // field is enough.
    if (sizeChanged && shown) {
        board.SetBoardSize(s.smallBoard == 1);
        board.SetupPosition(false);
        board.Render();
    }
    return changed;
}

bool OnOk(GameEdit& edit, HWND dialog) {
    const std::wstring name = TrimGameName(ItemText(dialog, NameEdit, NameChars));
    if (name.empty()) {
        Warn(dialog, LoadStringObject(StringNoName));
        return false;
    }
    // The players are checked before anything is stored, so a refusal leaves the dialog open and
    // the library unchanged.
    if (edit.copy.gameType == 1) {
        const std::wstring refusal = CheckMailPlayers(edit);
        if (!refusal.empty()) {
            Warn(dialog, refusal);
            return false;
        }
    }
    if (!edit.stored) {
        if (!AcceptNewGame(edit, dialog, name)) return false;
    } else if (ApplyEdit(edit, dialog, name)) {
        // Tells the caller that the entry changed; ShowGameSettingsDialog clears the mark before
        // the dialog opens.
        edit.stored->runtimeFlags2 |= GameEntryChangedMark;
    }
    CIgoBoard& board = *edit.board;
    // The main board keeps its own protection state, which the saving code reads, so it has to
    // follow the entry.
    if (board.gameEntry && board.gameEntry->id == edit.copy.id && board.isMainBoard)
        board.gameProtected = board.gameEntry->isProtected != 0;
    return true;
}

void OnCommand(GameEdit& edit, HWND dialog, WPARAM wParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    GameEntry& e = edit.copy;
    // A refusal shown by Warn lasts until the next command. The standing warnings for external and
    // protected games are left in place.
    if (!External(e) && !e.isProtected) SetDlgItemTextW(dialog, WarningText, L"");
    switch (id) {
    case WhiteList: if (code == CBN_SELCHANGE) e.whiteMember = SelectedData(dialog, WhiteList, e.whiteMember); break;
    case BlackList: if (code == CBN_SELCHANGE) e.blackMember = SelectedData(dialog, BlackList, e.blackMember); break;
    case WhiteLevel:
        if (code == CBN_SELCHANGE) e.whiteLevel = static_cast<int16_t>(SelectedData(dialog, WhiteLevel, e.whiteLevel));
        break;
    case BlackLevel:
        if (code == CBN_SELCHANGE) e.blackLevel = static_cast<int16_t>(SelectedData(dialog, BlackLevel, e.blackLevel));
        break;
    case NewWhiteButton: NewOrEditPlayer(edit, dialog, WhiteList, false); break;
    case NewBlackButton: NewOrEditPlayer(edit, dialog, BlackList, false); break;
    case EditWhiteButton: NewOrEditPlayer(edit, dialog, WhiteList, true); break;
    case EditBlackButton: NewOrEditPlayer(edit, dialog, BlackList, true); break;
    case ReferButton: OnRefer(edit, dialog); break;
    case CloudCheck: OnCloudCheck(edit, dialog); break;
    case CloudButton: OnCloudButton(edit, dialog); break;
    case HandicapRadio: OnHandicapRadio(edit, dialog); break;
    case EvenRadio: OnEvenRadio(edit, dialog); break;
    case HandicapList: if (code == CBN_SELCHANGE) OnHandicapChanged(edit, dialog); break;
    case KomiList:
        if (code == CBN_SELCHANGE) e.komi = static_cast<float>(SelectedData(dialog, KomiList, 0)) / 10.0f;
        break;
    case ProtectCheck: OnProtectCheck(edit, dialog); break;
    case MailRadio: SetType(edit, dialog, 1, false); break;
    case EnglishMailRadio: SetType(edit, dialog, 1, true); break;
    // Play and view return at once: SetType has already locked the cloud box, which is meant for
    // correspondence games.
    case PlayRadio: SetType(edit, dialog, 2, false); return;
    case ViewRadio: SetType(edit, dialog, 0, false); return;
    case SmallBoardCheck: e.smallBoard = IsDlgButtonChecked(dialog, SmallBoardCheck) ? 1 : 0; break;
    case ResultButton: OnResult(edit, dialog); break;
    case HelpButton: ShowContextHelp(); break;
    case IDOK:
        // A refused OK returns without EndDialog, so the user can correct the input.
        if (!OnOk(edit, dialog)) return;
        if (edit.board->activeDialog == dialog) edit.board->activeDialog = nullptr;
        EndDialog(dialog, 1);
        return;
    case IDCANCEL:
        if (edit.board->activeDialog == dialog) edit.board->activeDialog = nullptr;
        EndDialog(dialog, 0);
        return;
    default: break;
    }
    // Typing in the name field has no case above and arrives here, which keeps the cloud box in
    // step with the name's length.
    EnableCloudCheck(dialog, edit);
}

INT_PTR CALLBACK GameSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer. Commands can arrive earlier, while the
    // controls are being created, and are turned away below.
    auto* edit = reinterpret_cast<GameEdit*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitDialog(*reinterpret_cast<GameEdit*>(lParam), dialog);
        return TRUE;
    case WM_COMMAND:
        if (!edit) return FALSE;
        OnCommand(*edit, dialog, wParam);
        return TRUE;
    case WM_HELP: OnHelpKey(); return TRUE;
    default: return FALSE;
    }
}

// A game file left under the id a new game takes (after a crash, say) may be taken over.
void OfferLeftoverGame(GameEdit& edit) {
    LibraryTables& library = *edit.library;
    GameEntry found;
    const int id = library.games->FindFreeGameId();
    // Without a sequence to fill, this reads just the game's entry. A missing file or an entry
    // without a name means there is nothing to offer.
    if (LoadGameFile(nullptr, library.folder(), library.games->currentSlot, id, &found) <= 0 || found.name.empty())
        return;
    if (!AskYesNo(LoadStringObject(StringNewGame).c_str(), LoadStringObject(StringRestore).c_str(),
                  found.name.c_str()))
        return;
    found.id = id;
    // The taken-over game becomes an ordinary game of this group, so the marks of an external
    // record are removed.
    found.flags &= static_cast<uint16_t>(~ExternalRecordFlags);
    edit.copy = found;
    edit.restore = true;
}

void ShowNewGame(GameEdit& edit) {
    CIgoBoard& board = *edit.board;
    LibraryTables& library = *edit.library;
    // AcceptNewGame has already made the new game the board's current entry.
    const GameEntry& e = *board.gameEntry;
    board.ClearKifu();
    // Stones are placed from a handicap of 2 upwards.
    if (e.handicap >= 2) board.PlaceStandardHandicap(e.handicap, e.smallBoard == 1);
    board.SetBoardSize(e.smallBoard == 1);
    // Reads the leftover moves into the emptied record; the first read, in OfferLeftoverGame,
    // fetched the entry alone.
    if (edit.restore &&
        LoadGameFile(board.mainSequence, library.folder(), library.games->currentSlot, e.id, nullptr) > 0) {
        board.lastMoveOfLine = board.mainSequence->LastNumber();
        board.shownMove = -1;
    }
    board.SetupPosition(false);
    board.Render();
    board.UpdateKifuList();
    board.ShowTurn(board.lastMoveOfLine + 1);
    if (board.isMainBoard && !e.name.empty()) SetMainTitle(e.name.c_str());
    board.ShowGameInfo(&e);
    board.gameProtected = 0;
    // SaveCurrentGame writes a game file when the count is above 0, so 1 makes sure that a new
    // game without moves is written too.
    board.recordChangeCount = 1;
    if (Settings.gameComboEnabled && board.functionMode != ModeBook) FillGameCombo(library, board);
    // Comes last, when the empty board has been set up and drawn.
    if (edit.freeHandicap) board.BeginFreeHandicap();
}

}  // namespace

std::wstring TrimGameName(const std::wstring& name) {
    // Cuts trailing blanks, both the ordinary space and the full-width one (0x3000). Blanks at the
    // start or inside the name stay.
    size_t end = name.size();
    while (end > 1 && (name[end - 1] == L' ' || name[end - 1] == 0x3000)) --end;
    return name.substr(0, end);
}

bool ShowGameSettingsDialog(LibraryTables& library, CIgoBoard& board, HWND parent, GameEntry* entry, int boardSize) {
    if (!library.games) return false;
    GameEdit edit{&library, &board, GameEntry()};
    edit.boardSize = boardSize;
    edit.stored = entry;
    if (!entry) {
        OfferLeftoverGame(edit);
        if (!edit.restore) {
            edit.copy = GameEntry();
            // The board size is stored as a flag: 13 sets smallBoard, and other sizes leave its
            // default.
            if (boardSize == 13) edit.copy.smallBoard = 1;
        }
    } else {
        // The dialog edits this copy, so Cancel can simply drop it.
        edit.copy = *entry;
        entry->runtimeFlags2 &= static_cast<uint8_t>(~GameEntryChangedMark);
        edit.openedProtected = entry->isProtected != 0;
    }
    // Unsaved moves of the current game are saved first, because a new game replaces the record on
    // the board.
    if (board.recordChangeCount > 0) library.SaveCurrentGameOnLeave(board);
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_DATE_CLASSES};
    InitCommonControlsEx(&classes);
    const INT_PTR result = RunHelpedDialog(board.isMainBoard != 0, ResourceInstance, DialogId, parent,
                                           GameSettingsProc, reinterpret_cast<LPARAM>(&edit));
    // The dialog ends with 1 on OK alone; Cancel and a dialog that could not be opened both come
    // here.
    if (result != 1) {
        // A file bound in this dialog and then cancelled is given up again.
        if (entry && edit.copy.cloudFileId != 0 && edit.copy.cloudFileId != entry->cloudFileId)
            ReleaseCloudBinding(library, edit.copy.cloudFileId);
        return false;
    }
    if (!entry) ShowNewGame(edit);
    // Game type and cloud flags may have changed, so the counts are taken anew after a creation or
    // an edit.
    library.games->CountMailAndCloudGames();
    return true;
}
