// The window board's life cycle, its registry, the library link, the settings exchange and the
// bodies of its virtual operations.
#include "shell/board/igo_board.h"

#include <cstdarg>

#include "core/common/app_globals.h"
#include "core/common/text_format.h"
#include "core/storage/settings_record.h"
#include "shell/board/board_timer.h"
#include "shell/board/settings_dialog_hook.h"
#include "shell/buttons/button_box.h"
#include "shell/buttons/tooltip_table.h"
#include "shell/dialogs/kifu_fix_dialog.h"
#include "shell/help/help_context.h"
#include "shell/mail/mail_compose.h"
#include "shell/panels/count_panel.h"
#include "shell/panels/status_notices.h"
#include "shell/tree/kifu_list.h"

CIgoBoard* MainBoard = nullptr;
uint8_t LayoutBusy = 0;
float BoardAspect = 1.07311f;
void (*MainBoardFirstPaintHook)() = nullptr;
UINT_PTR MinSizeTimer = 0, ReviewMinSizeTimer = 0;
int32_t MainPictureOffset[4] = {};
HWND ReviewWindow = nullptr;
// The library's game saving writes an SGF copy of every saved game while this is set.
uint8_t SaveSgfCopy = 0;
// The mail dialog's switches: create the mail at once, and how it is sent.
uint8_t MailSendStyle = 0;

namespace {

// Pairs a host window with the board living in it, so that code holding just an HWND can get back
// to its board. An empty slot has a null board.
struct RegistrySlot {
    HWND host = nullptr;
    CIgoBoard* board = nullptr;
};
// Two slots are all there is: the constructor takes the first one when it is free and otherwise
// the second, and the destructor empties the slot of its own board.
RegistrySlot BoardRegistry[2];

// Stands for "no group" in the settings record, because -1 does not fit the 16 bits kept for the
// group there.
constexpr int HiddenGroup = 106;

}  // namespace

CIgoBoard* BoardFromWindow(HWND window) {
    // The walk starts at the window itself, so a host finds its own board. For an owned pop-up
    // GetParent gives the owner, so such a dialog leads to the board as well. A null window skips
    // the loop.
    for (HWND w = window; w; w = GetParent(w))
        for (const RegistrySlot& slot : BoardRegistry)
            if (slot.board && slot.host == w) return slot.board;
    return nullptr;
}

// A null library is replaced by a plain BoardLibrary, so library_ is not null and the forwarding
// methods below use it unchecked. The order of the body matters: the display state supplies the
// current group, and the library tables must be loaded before InitGameList asks for that group's
// games.
CIgoBoard::CIgoBoard(HWND host, bool mainBoard, std::unique_ptr<BoardLibrary> library)
    : library_(library ? std::move(library) : std::make_unique<BoardLibrary>()) {
    hostWindow = host;
    RegistrySlot& slot = BoardRegistry[0].board ? BoardRegistry[1] : BoardRegistry[0];
    // MainBoard depends on the slot and on being the first, not on the mainBoard argument, which
    // only sets isMainBoard.
    if (&slot == &BoardRegistry[0] && !MainBoard) MainBoard = this;
    slot = {host, this};
    isMainBoard = mainBoard ? 1 : 0;
    BoardMaxIndex = maxIndex;
    ClearKifu();
    InitDataFolder(dataFolder);
    dataFolder.owner = this;
    LoadDisplayState();
    pendingSampleImport = library_->LoadTables(dataFolder) ? 1 : 0;
    InitGameList();
    commandTable = MergeCommandTables(isMainBoard != 0);
    activeDialog = nullptr;
    SetHelpBoard(this);
}

CIgoBoard::~CIgoBoard() {
    ForgetHelpBoard(this);
    kifuList.reset();
    ForgetKifuFix(this);
    if (countingMode) FreeCountRegions();
    mainButtons.reset();
    subButtons.reset();
    // The tooltip texts are not held per board, so a closing review board must leave them to the
    // main board.
    if (isMainBoard) FreeTooltipTexts();
    if (popupMenu) DestroyMenu(popupMenu);
    popupMenu = nullptr;
    if (stripFont) DeleteObject(stripFont);
    stripFont = nullptr;
    FreeGroups();
    FreeMembers();
    FreeGameList();
    gameEntry = nullptr;
    // The slot is released last; until then BoardFromWindow still finds this board while its parts
    // are being freed.
    for (RegistrySlot& slot : BoardRegistry)
        if (slot.board == this) slot = {};
    if (MainBoard == this) MainBoard = nullptr;
}

// --- Library ---

GameEntry* CIgoBoard::GetGameEntry(int id, bool forUpdate) { return library_->GetGameEntry(id, forUpdate); }
GroupRecord* CIgoBoard::GetGroup(int slot, bool forUpdate) { return library_->GetGroup(slot, forUpdate); }
MemberRecord* CIgoBoard::GetMember(int id, int mask) { return library_->GetMember(id, mask); }

void CIgoBoard::InitGameList() {
    library_->InitGameList(currentGroup, currentGameId);
    gameEntry = library_->GetGameEntry(currentGameId, false);
    cloudGameCount = static_cast<int16_t>(library_->CloudGameCount());
    library_->GroupTypesPresent(groupTypesPresent, canMoveToFinished);
}

void CIgoBoard::FreeGameList() {
    // The pointer refers to an entry of the library's list, so it is dropped before that list goes
    // away.
    gameEntry = nullptr;
    library_->FreeGameList();
}
void CIgoBoard::FreeGroups() { library_->FreeGroups(); }
void CIgoBoard::FreeMembers() { library_->FreeMembers(); }

bool CIgoBoard::DiscardScratchGame() {
    if (!isMainBoard || currentGameId != 0 || Settings.keepScratchGame) return false;
    library_->DeleteGameEntry(0);
    recordChangeCount = 0;
    return true;
}

bool CIgoBoard::PollCloudFiles(bool forced) { return library_->PollCloudFiles(*this, forced); }

void CIgoBoard::SyncNextExternalGroup() {
    SyncCountdown = 60;
    library_->SyncNextExternalGroup(*this);
}

// --- Settings ---

void CIgoBoard::LoadDisplayState() {
    // The mode sits in the high 16 bits and the group in the low 16. For example 1048579 is 16 *
    // 65536 + 3: play mode with group 3.
    const int32_t stored = Settings.lastModeAndGroup;
    currentGroup = stored & 0xFFFF;
    if (currentGroup == HiddenGroup) currentGroup = -1;
    // A stored mode of 0 is no mode, so the field keeps its initial ModeMail.
    if ((stored >> 16) & 0xFFFF) functionMode = (stored >> 16) & 0xFFFF;
    editCommandsEnabled = 1;
    showCommentMarks = Settings.markCommentedStones != 0;
    recentNumberCount = Settings.numberedMovesBeforeLast;
    flashSpeedCopy = static_cast<uint16_t>(Settings.flashSpeed);
    flashAfterimageCopy = static_cast<uint16_t>(Settings.flashAfterimage);
    SaveSgfCopy = Settings.saveSgfCopy != 0;
    AutoCreateMail = Settings.autoCreateMail != 0;
    MailPasteGuide = Settings.mailSendStyle == 1;
    MailSendStyle = 1;
}

void CIgoBoard::StoreStateInSettings() {
    // A finished-games view is stored as its active partner, so the next start opens the active
    // mode. Mode 32 with group 5 gives 16 * 65536 + 5 = 1048581; with group -1 it gives 1048576 +
    // 106 = 1048682, which loads as play mode without a group.
    int32_t mode = functionMode;
    if (mode == ModeMailFinished) mode = ModeMail;
    if (mode == ModePlayFinished) mode = ModePlay;
    // A board without a group stores the hidden group, which reads back as none; -1 itself
    // would read back as group 0xFFFF of the mode below.
    Settings.lastModeAndGroup = mode * 65536 + (currentGroup < 0 ? HiddenGroup : currentGroup);
    Settings.boardStateFlag = editCommandsEnabled != 0;
    Settings.autoCreateMail = AutoCreateMail;
}

void CIgoBoard::RunSettingsDialog(int kind) {
    // The dialog changes the settings record itself, so the old coordinate values are copied first
    // for the comparison afterwards.
    const int16_t hide = Settings.hideCoordinates, origin = Settings.coordinateOrigin;
    const int16_t columns = Settings.columnLabelStyle, rows = Settings.rowLabelStyle;
    Settings.boardStateFlag = editCommandsEnabled;
    if (!OpenSettingsDialog(this, kind)) return;
    // Confirming the dialog turns the edit commands on, whatever their state was before; a cancel
    // leaves them as they were.
    editCommandsEnabled = 1;
    if (hide == Settings.hideCoordinates && origin == Settings.coordinateOrigin &&
        columns == Settings.columnLabelStyle && rows == Settings.rowLabelStyle)
        return;
    // Showing or hiding the strips changes the space left for the picture, so both boards are laid
    // out again. A new origin or label style only needs the repaint below.
    if (hide != Settings.hideCoordinates) {
        LayoutWindows(0, 0);
        if (ReviewWindow) {
            // When the dialog was run from the review board itself, its layout has just been done
            // and is not repeated.
            if (CIgoBoard* review = BoardFromWindow(ReviewWindow); review && review != this) review->LayoutWindows(0, 0);
        }
        // Cleared whatever the layouts left behind, since the host windows ignore WM_SIZE while it
        // is set.
        LayoutBusy = 0;
    }
    if (MainWindow) InvalidateRect(MainWindow, nullptr, TRUE);
    if (boardWindow) InvalidateRect(boardWindow, nullptr, FALSE);
    if (ReviewWindow && IsWindowVisible(ReviewWindow)) InvalidateRect(ReviewWindow, nullptr, TRUE);
}

// --- Virtual operations with bodies here ---

void CIgoBoard::RefreshCommandButton(int commandId, int state) { ShowReplayButtonState(*this, commandId, state); }

void CIgoBoard::SetStatusText(const wchar_t* format, ...) {
    if (!statusBar) return;
    va_list args;
    va_start(args, format);
    SetStatusPartV(statusBar, 0, format, args);
    va_end(args);
}

void CIgoBoard::SetStatusNote(const wchar_t* format, ...) {
    if (!statusBar) return;
    va_list args;
    va_start(args, format);
    SetStatusPartV(statusBar, 1, format, args);
    va_end(args);
}

// The status goes through "%s" so that a percent sign in it is not read as a format. The temporary
// string lives until the call returns.
void CIgoBoard::ShowGameStatusNote() { SetStatusNote(L"%s", library_->FormatGameStatus(*this).c_str()); }

// Without a status bar the text has nowhere to go and the user hears only a beep.
void CIgoBoard::ShowWarning(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = FormatTextV(511, format, args);
    va_end(args);
    if (statusBar) ShowWarningText(statusBar, hostWindow, isMainBoard != 0, text.c_str());
    else MessageBeep(MB_ICONEXCLAMATION);
}

void CIgoBoard::UpdateCommandStates() {
    // The count must be fresh before the command states are worked out from this board. The ::
    // then reaches the free function, whose name this method hides.
    RefreshCloudGameCount();
    ::UpdateCommandStates(*this);
}

// Bindings to the shared folder are made and released in many places (the game settings, the
// reader, deletion, the clean-up of finished games): the count is taken from the library when
// it is needed rather than kept in step by each of them.
void CIgoBoard::RefreshCloudGameCount() { cloudGameCount = static_cast<int16_t>(library_->CloudGameCount()); }

// The operations whose content the story board gives.
void CIgoBoard::ApplyTextFont() {}
void CIgoBoard::CopyBookStateFrom(CIgoBoard*) {}
void CIgoBoard::ManageBooks() {}
bool CIgoBoard::IsPreviewShown() { return false; }
void CIgoBoard::RefreshSearchPanel() {}
void CIgoBoard::CreatePanels() {}
void CIgoBoard::OnFunctionModeChange(int32_t) {}
void CIgoBoard::MoveSidePanel(int32_t, int32_t, int32_t, int32_t) {}
void CIgoBoard::OnStoryCommand(HWND, WPARAM) {}
void CIgoBoard::Unused25() {}
void CIgoBoard::Unused26() {}
void CIgoBoard::Unused27() {}
void CIgoBoard::OnTraceClick(int, int, UINT) {}
void CIgoBoard::ShowHint() {}
void CIgoBoard::RefreshTracePosition() {}
void CIgoBoard::ShowAnswerPanel() {}
void CIgoBoard::PositionAnswerPanel(int32_t, int32_t) {}
bool CIgoBoard::CreateProblem(int32_t) { return false; }
void CIgoBoard::PositionStonePanel(int32_t, int32_t) {}
void CIgoBoard::ShowProblemPanel() {}
void CIgoBoard::EndStonePlacement() {}
void CIgoBoard::UpdateProblemButtons() {}
void CIgoBoard::PositionProblemPanel(int32_t, int32_t) {}
void CIgoBoard::CloseBookFiles() {}
int CIgoBoard::FillBookCombo() { return 0; }
void CIgoBoard::OpenBook(int32_t, int32_t) {}
void CIgoBoard::OnProblemCommand(int32_t) {}
// Does nothing on a plain board; CGoStory's override lays the stones and takes a flash timer slot.
void CIgoBoard::PlayFlashSequence(int32_t) {}
void CIgoBoard::ShowPanelHelp() {}
void CIgoBoard::SetTextPaneText(int32_t, int32_t) {}
void CIgoBoard::ClearSearchFlag() {}
void CIgoBoard::ShowBookSaveMenu(HWND, UINT, LPARAM) {}
