// Function modes on the real main board inside the real main window, with the default groups
// of a fresh data folder: each mode switch from the menu with its group, label, buttons and
// menus, the finished-games toggle there and back, and a board without any group.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "library/library_tables.h"
#include "library/main_board.h"
#include "resources/resource.h"
#include "shell/app/app_dialogs.h"
#include "shell/app/app_state.h"
#include "shell/app/main_board_hooks.h"
#include "shell/app/main_window.h"
#include "shell/board/go_story.h"
#include "shell/buttons/button_box.h"
#include "shell/modes/function_modes.h"
#include "support/real_main_window.h"
#include "support/temp_folder.h"

namespace {

void Pump() { PumpMessages(); }

// Default group slots of a first start.
constexpr int MailSlot = 0, PlaySlot = 1, ViewingSlot = 3, MailFinishedSlot = 4, PlayFinishedSlot = 5;

// Drives mode switches through the main window's menu commands, then compares the board, its
// button boxes, the settings and the menu bar with what the mode calls for.
class FunctionModes : public RealMainWindow {
protected:
    // A zero high word and a zero lParam make this look like a menu choice. SendMessageW returns
    // once the handler is done, but posted messages still wait, so they are pumped before a test
    // looks at the result.
    void Command(WPARAM id) {
        SendMessageW(window, WM_COMMAND, id, 0);
        Pump();
    }
    std::wstring Label() const {
        wchar_t text[64] = {};
        GetDlgItemTextW(board->subButtonBox, 1036, text, 64);
        return text;
    }
    // The texts of the main menu's top-level items.
    std::wstring LastMenuTitle() const {
        HMENU menu = GetMenu(window);
        wchar_t text[64] = {};
        // Positions count from zero, so with five top-level items the last one is at position 4.
        GetMenuStringW(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), text, 64, MF_BYPOSITION);
        return text;
    }
    // MF_BYCOMMAND searches the submenus too. The id must exist in the menu: for an unknown one
    // GetMenuState returns -1, which has the MF_CHECKED bit set.
    bool Ticked(UINT id) const { return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    void ExpectMode(int mode, int slot, const wchar_t* label) {
        EXPECT_EQ(board->functionMode, mode);
        EXPECT_EQ(board->currentGroup, slot);
        EXPECT_EQ(Label(), label);
        EXPECT_EQ(board->mainButtons->layout, MainButtonLayout(mode));
        EXPECT_EQ(board->subButtons->layout, SubButtonLayout(mode));
        // The high 16 bits hold the mode. A finished-games mode is stored as the mode it belongs
        // to, so ModePlayFinished is expected here as ModePlay.
        EXPECT_EQ(Settings.lastModeAndGroup >> 16, mode == ModeMailFinished ? ModeMail : mode == ModePlayFinished ? ModePlay : mode);
        EXPECT_NE(LastMenuTitle(), L"Debug");
    }
};

TEST_F(FunctionModes, EachModeFromTheMenuOpensItsGroupLabelAndButtons) {
    Command(32901);
    ExpectMode(ModePlay, PlaySlot, L"対局・記録モード");
    EXPECT_TRUE(Ticked(32901));
    EXPECT_FALSE(Ticked(32900));
    EXPECT_EQ(board->partnerMode, ModePlayFinished);
    // The per-mode array is indexed through FunctionModeIndex, not by the mode value itself.
    EXPECT_EQ(Settings.groupPerMode[FunctionModeIndex(ModePlay)], PlaySlot);
    Command(32902);
    ExpectMode(ModeViewing, ViewingSlot, L"棋譜鑑賞\r\nモード");
    EXPECT_TRUE(Ticked(32902));
    // Viewing has no finished-games counterpart, so its partner is 0.
    EXPECT_EQ(board->partnerMode, 0);
    Command(32900);
    ExpectMode(ModeMail, MailSlot, L"メールモード");
    EXPECT_TRUE(Ticked(32900));
    EXPECT_EQ(board->partnerMode, ModeMailFinished);
}

TEST_F(FunctionModes, TheFinishedGamesViewTogglesThereAndBack) {
    Command(32900);
    Command(32818);
    ExpectMode(ModeMailFinished, MailFinishedSlot, L"メール碁の終局保存");
    EXPECT_EQ(board->partnerMode, ModeMail);
    // 32913 also leads back from the finished mail games; the play half below returns with 32818
    // itself.
    Command(32913);
    ExpectMode(ModeMail, MailSlot, L"メールモード");
    EXPECT_EQ(board->partnerMode, ModeMailFinished);
    Command(32901);
    // The same command now opens the finished play games, because its target follows the current
    // mode.
    Command(32818);
    ExpectMode(ModePlayFinished, PlayFinishedSlot, L"対局・記録の終局保存");
    Command(32818);
    ExpectMode(ModePlay, PlaySlot, L"対局・記録モード");
}

TEST_F(FunctionModes, TheGoBookModeAndBackKeepTheMenusFreeOfDebug) {
    Command(32890);
    EXPECT_EQ(board->functionMode, ModeBook);
    EXPECT_NE(LastMenuTitle(), L"Debug");
    Command(32901);
    ExpectMode(ModePlay, PlaySlot, L"対局・記録モード");
    // Calls the board directly with a number, without the menu, and must land in the book mode
    // too.
    board->SwitchFunctionMode(4608);
    EXPECT_EQ(board->functionMode, ModeBook);
    EXPECT_EQ(Label(), L"碁ブックモード");
}

TEST(FunctionModeSwitch, WithoutAnyGroupTheBoardKeepsItsMode) {
    CIgoBoard board(nullptr, true);
    // Set by hand first, so that a switch that went through would show.
    board.functionMode = ModeViewing;
    board.SwitchFunctionMode(ModePlay);
    EXPECT_EQ(board.functionMode, ModeViewing);
    EXPECT_EQ(FunctionModeIndex(ModeSearch), 6);
    EXPECT_EQ(FunctionModeIndex(ModeBook), 7);
    // A value that is no mode gives -1, which must not be used as an array index.
    EXPECT_EQ(FunctionModeIndex(512), -1);
}

}  // namespace
