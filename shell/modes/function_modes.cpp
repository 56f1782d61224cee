/*
 * Moves the board between function modes and between groups of games, keeping the mode label,
 * button layouts and stored state in step. SwitchFunctionMode closes what the old mode had
 * running, finds a group whose type matches the new mode, sets functionMode and then, for the
 * mail, play, problem and viewing modes, opens the group through SelectGroup.
 * ToggleFinishedGroupView flips between running and finished games using partnerMode, the mode to
 * go to next, and partnerGroup, the slot to come back to. functionMode has to be set before
 * SelectGroup, which passes it to the library.
 */
#include "shell/modes/function_modes.h"

#include "core/common/string_table.h"
#include "core/storage/settings_record.h"
#include "shell/board/go_story.h"
#include "shell/board/igo_board.h"
#include "shell/buttons/button_box.h"

namespace {

constexpr int ModeLabelId = 1036;
constexpr int StringMailMode = 17020, StringPlayMode = 17021, StringViewingMode = 17022;
constexpr int StringMailFinished = 17025, StringPlayFinished = 17026;

// Turns the Go-book orientation off.
void OrientationOff(CIgoBoard& board) {
    board.orientationAllowed = 0;
    board.orientationValue = 0;
}

// The group a mode or the toggle opens: slot of the first group of type mask, or slot 0.
int GroupOfTypeOrFirstSlot(CIgoBoard& board, int32_t mask) {
    const int slot = board.library().FindGroupByType(static_cast<uint32_t>(mask));
    return slot >= 0 ? slot : 0;
}

}  // namespace

// The index is the position in this table, so reordering it changes the results.
// ModeBookFromSearch is not listed and gives -1, as does any unknown mode.
int FunctionModeIndex(int32_t mode) {
    constexpr int32_t modes[] = {ModeMail, ModeMailFinished, ModePlay, ModePlayFinished,
                                 ModeProblems, ModeViewing, ModeSearch, ModeBook};
    // The bound must match the table's length.
    for (int i = 0; i < 8; ++i)
        if (modes[i] == mode) return i;
    return -1;
}

std::wstring FunctionModeLabel(int32_t mode) {
    switch (mode) {
    case ModeMail: return LoadStringObject(StringMailMode);
    case ModeMailFinished: return LoadStringObject(StringMailFinished);
    case ModePlay: return LoadStringObject(StringPlayMode);
    case ModePlayFinished: return LoadStringObject(StringPlayFinished);
    case ModeProblems: return L"問題集モード";
    case ModeViewing: return LoadStringObject(StringViewingMode);
    case ModeBook:
    case ModeBookFromSearch: return L"碁ブックモード";
    case ModeSearch: return L"検索モード";
    default: return {};
    }
}

// A mode without a label leaves the old text standing, and nothing happens while the button box
// does not exist.
void ShowFunctionModeLabel(CIgoBoard& board, int32_t mode) {
    const std::wstring label = FunctionModeLabel(mode);
    if (board.subButtonBox && !label.empty()) SetDlgItemTextW(board.subButtonBox, ModeLabelId, label.c_str());
}

// Saves the current game, asks the library for the new group, and only after it agrees replaces
// the board's group and game. If the library refuses, the board keeps its group and game, but the
// save has already been done.
void CIgoBoard::SelectGroup(int slot, bool openLastGame) {
    if (countingMode) LeaveCountMode(false);
    // Leaving the group drops the scratch game unless the settings keep it, then saves.
    if (slot != currentGroup && isMainBoard && currentGameId == 0 && !Settings.keepScratchGame) {
        library_->DeleteGameEntry(0);
        recordChangeCount = 0;
    }
    library_->SaveCurrentGame(*this, true);
    int gameId = -1;
    if (!library_->SelectGroup(slot, openLastGame, functionMode, isMainBoard != 0, gameId)) return;
    ClearKifu();
    currentGroup = slot;
    currentGameId = gameId;
    gameEntry = gameId >= 0 ? GetGameEntry(gameId, false) : nullptr;
    if (isMainBoard) library_->SyncEmptyExternalGroup(*this);
    cloudGameCount = static_cast<int16_t>(library_->CloudGameCount());
    library_->GroupTypesPresent(groupTypesPresent, canMoveToFinished);
    ShowGameInfo(nullptr);
    ShowEntryComment(nullptr);
    // Reached with no game to open, or with one that failed to open: the board is then set up and
    // drawn here instead.
    if (!(gameId >= 0 && library_->OpenGame(*this, -1))) {
        SetupPosition(false);
        Render();
        ShowTurn(1);
        ShowGameInfo(gameEntry);
    }
    if (Settings.gameComboEnabled) library_->FillGameCombo(*this);
}

void CIgoBoard::SwitchFunctionMode(int32_t mode) {
    // Has to run before functionMode and the group change, while the board still holds the game
    // being left. The count is cleared afterwards, even where nothing was saved.
    if (recordChangeCount > 0 && !bookPlay && isMainBoard) library_->SaveCurrentGameOnLeave(*this);
    recordChangeCount = 0;
    StopAnimation();
    if (countingMode) LeaveCountMode(false);
    LeaveFlashMode(0);
    int group = -1;
    // The book and search modes open no group here, so they can be entered even when the library
    // has none.
    if (mode != ModeBook && mode != ModeSearch && mode != ModeBookFromSearch) {
        group = library_->FindGroupByType(static_cast<uint32_t>(mode));
        if (group < 0) {
            // Makes the fallback count as a change of group in SelectGroup. If slot 0 was open and
            // FirstGroup returns 0 again, the comparison is 0 against -1, so the scratch game rule
            // still applies.
            currentGroup = -1;
            group = library_->FirstGroup();
        }
        // Without any group the board keeps its mode.
        if (group < 0) return;
        OnFunctionModeChange(ModeLeaveSpecial);
    }
    // Read now because SelectGroup replaces gameEntry; this describes the game open before the
    // switch.
    const bool finished = gameEntry && gameEntry->winner != 0;
    functionMode = mode;
    switch (mode) {
    case 0:
        partnerMode = 0;
        canMoveToFinished = 0;
        OrientationOff(*this);
        EndStonePlacement();
        OnFunctionModeChange(ModeLeaveSpecial);
        break;
    case ModeMail:
    case ModePlay: {
        const int32_t finishedType = mode == ModeMail ? ModeMailFinished : ModePlayFinished;
        const bool exists = library_->FindGroupByType(static_cast<uint32_t>(finishedType)) >= 0;
        // Without a group for finished games partnerMode is 0, which sends ToggleFinishedGroupView
        // to its default branch.
        partnerMode = exists ? finishedType : 0;
        canMoveToFinished = exists && finished;
        OrientationOff(*this);
        ShowFunctionModeLabel(*this, mode);
        EndStonePlacement();
        SelectGroup(group, true);
        OnFunctionModeChange(mode);
        break;
    }
    case ModeProblems:
        partnerMode = 0;
        OrientationOff(*this);
        shownMove = 0;
        SelectGroup(group, true);
        OnFunctionModeChange(mode);
        ShowFunctionModeLabel(*this, mode);
        break;
    case ModeViewing:
        partnerMode = 0;
        OrientationOff(*this);
        ShowFunctionModeLabel(*this, mode);
        EndStonePlacement();
        SelectGroup(group, true);
        OnFunctionModeChange(mode);
        break;
    case ModeSearch:
        OrientationOff(*this);
        EndStonePlacement();
        OnFunctionModeChange(mode);
        ShowFunctionModeLabel(*this, mode);
        break;
    case ModeBook:
    case ModeBookFromSearch:
        EndStonePlacement();
        // OnFunctionModeChange still sees which of the two book modes was asked for. Afterwards
        // both become ModeBook, before the state is stored and the buttons are synchronised.
        OnFunctionModeChange(mode);
        functionMode = ModeBook;
        ShowFunctionModeLabel(*this, ModeBook);
        break;
    // The two finished modes end here with functionMode set but no group opened;
    // ToggleFinishedGroupView is what opens their groups.
    default:
        break;
    }
    StoreStateInSettings();
    SyncButtonLayouts(*this);
}

// Each call swaps functionMode and partnerMode. From ModeMail in slot 2, the first call remembers
// 2 in partnerGroup and opens the first finished mail group; the second returns to ModeMail and
// slot 2.
void CIgoBoard::ToggleFinishedGroupView() {
    int group = 0;
    switch (partnerMode) {
    case ModeMailFinished:
    case ModePlayFinished: {
        const int32_t finishedMode = partnerMode;
        partnerMode = finishedMode == ModeMailFinished ? ModeMail : ModePlay;
        functionMode = finishedMode;
        // Must be taken before SelectGroup below overwrites currentGroup.
        partnerGroup = currentGroup;
        ShowFunctionModeLabel(*this, finishedMode);
        group = GroupOfTypeOrFirstSlot(*this, finishedMode);
        break;
    }
    case ModeMail:
    case ModePlay: {
        const int32_t mode = partnerMode;
        partnerMode = mode == ModeMail ? ModeMailFinished : ModePlayFinished;
        functionMode = mode;
        ShowFunctionModeLabel(*this, mode);
        group = partnerGroup;
        break;
    }
    default:
        // No partner mode: the first group of the current mode's type is opened, or slot 0 if
        // there is none.
        group = GroupOfTypeOrFirstSlot(*this, functionMode);
        break;
    }
    SyncButtonLayouts(*this);
    SelectGroup(group, true);
}
