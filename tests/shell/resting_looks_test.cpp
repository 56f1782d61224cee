// Buttons that keep their resting looks, on the real main board in a real window under Wine:
// what they show after their state changes, read back from the screen, is what they draw
// themselves in that state, for the turn buttons of the side panel and the command buttons.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/board/board_timer.h"
#include "shell/board/igo_board.h"
#include "shell/buttons/button_box.h"
#include "shell/buttons/resting_looks.h"
#include "shell/panels/count_panel.h"
#include "support/board_host.h"
#include "support/kifu_builders.h"
#include "support/window_pixels.h"

namespace {

// A button's colours as shown on the screen.
std::vector<uint32_t> ShownPixels(HWND window) {
    std::vector<uint32_t> pixels = WindowPixels(window);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// What the window draws when asked to print itself, as ShownPixels gives it.
std::vector<uint32_t> PrintedColours(HWND window) {
    std::vector<uint32_t> pixels = PrintedPixels(window);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// What the button draws itself in its present state, without its kept looks (an indicator in
// the enabled state of the look it shows).
std::vector<uint32_t> OwnDrawing(HWND button, bool indicator = false) {
    ForgetRestingLooks(button);
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    std::vector<uint32_t> pixels = ShownPixels(button);
    if (indicator) MakeIndicator(button);
    else KeepRestingLooks(button);
    return pixels;
}

class RestingLooks : public testing::Test {
protected:
    void SetUp() override {
        Settings = SettingsRecord{};
        JapaneseUi = true;
        ActivationTime = GetTickCount() - 10000;
        host = MakeBoardHost(L"looks");
        ASSERT_NE(host, nullptr);
        MainWindow = host;
        board = std::make_unique<CIgoBoard>(host, true);
        CreateBoardWindows(board.get(), host);
        ASSERT_NE(board->sidePanel, nullptr);
        board->LayoutWindows(0, 0);
        board->gameEntry = &game;
        board->functionMode = ModePlay;
        SyncButtonLayouts(*board);
        board->ClearKifu();
        AddMoves(*board->mainSequence, 1, 6);
        board->lastMoveOfLine = 6;
        Show(-1);
    }
    void TearDown() override { CloseBoardHost(board, host); }
    void Show(int move) {
        board->shownMove = move;
        board->SetupPosition(false);
        board->Render();
        board->UpdateCommandStates();
        PumpBoardMessages();
        RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    HWND Turn(int id) const { return GetDlgItem(board->sidePanel, id); }

    HWND host = nullptr;
    std::unique_ptr<CIgoBoard> board;
    GameEntry game;
};

// Black to move, white to move, and back, several times: the kept looks are drawn once and
// then shown from memory, and each time they are what the buttons draw in the state shown. The
// turn buttons stay disabled windows: they carry no command.
TEST_F(RestingLooks, TurnButtonsShowWhatTheyDrawThemselves) {
    const int ids[] = {IDC_TURN_BLACK, IDC_TURN_WHITE};
    std::vector<uint32_t> own[2][2];  // [next move odd][button]
    for (int side = 0; side < 2; ++side) {
        ShowPanelTurn(board->sidePanel, side);
        for (int b = 0; b < 2; ++b) own[side][b] = OwnDrawing(Turn(ids[b]), true);
    }
    // The two states look different, or the test would show nothing.
    ASSERT_NE(own[0][0], own[1][0]);
    // The buttons keep the look of their present state when the program is idle after painting
    // themselves.
    RedrawWindow(board->sidePanel, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RunBoardMessagesFor(1500);
    for (int round = 0; round < 3; ++round)
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", next move " << side);
            ShowPanelTurn(board->sidePanel, side);
            RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            EXPECT_EQ(IndicatorLit(Turn(IDC_TURN_BLACK)), side == 1);
            EXPECT_EQ(IndicatorLit(Turn(IDC_TURN_WHITE)), side == 0);
            for (int id : ids) EXPECT_FALSE(IsWindowEnabled(Turn(id)));
            for (int b = 0; b < 2; ++b) EXPECT_EQ(ShownPixels(Turn(ids[b])), own[side][b]);
        }
    // A whole repaint of the panel (its buttons painting from memory) shows the same, and so
    // does one without kept looks, where the lit button's look is made at its paint.
    RedrawWindow(board->sidePanel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int b = 0; b < 2; ++b) EXPECT_EQ(ShownPixels(Turn(ids[b])), own[1][b]);
    for (int id : ids) DropRestingLooks(Turn(id));
    RedrawWindow(board->sidePanel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int b = 0; b < 2; ++b) EXPECT_EQ(ShownPixels(Turn(ids[b])), own[1][b]);
}

// A new image, a pressed button and a new size are drawn as the button draws them, not from
// what was kept before.
TEST_F(RestingLooks, ChangesTheButtonDrawsAreNotTakenFromMemory) {
    // A turn button made a plain one that keeps its looks.
    HWND button = Turn(IDC_TURN_WHITE);
    ForgetRestingLooks(button);
    KeepRestingLooks(button);
    ShowPanelTurn(board->sidePanel, 0);  // white to move: enabled
    RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::vector<uint32_t> white = ShownPixels(button);
    HICON black = static_cast<HICON>(
        LoadImageW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_BLACK), IMAGE_ICON, 16, 16, LR_SHARED));
    HANDLE before = reinterpret_cast<HANDLE>(SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(black)));
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<uint32_t> withBlack = ShownPixels(button);
    EXPECT_NE(withBlack, white);
    EXPECT_EQ(withBlack, OwnDrawing(button));
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(before));

    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const std::vector<uint32_t> pressed = ShownPixels(button);
    EXPECT_NE(pressed, white);
    EXPECT_EQ(pressed, OwnDrawing(button));
    SendMessageW(button, BM_SETSTATE, FALSE, 0);

    RECT r;
    GetWindowRect(button, &r);
    SetWindowPos(button, nullptr, 0, 0, r.right - r.left + 6, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const std::vector<uint32_t> wider = ShownPixels(button);
    EXPECT_EQ(wider.size(), white.size() + 6 * static_cast<size_t>(r.bottom - r.top));
    EXPECT_EQ(wider, OwnDrawing(button));
}

// The command buttons change image and state together (forward at the end of the record and
// before it); what they show is what they draw.
TEST_F(RestingLooks, CommandButtonsShowWhatTheyDrawThemselves) {
    std::vector<HWND> changing;
    std::vector<bool> atEnd;
    for (const CButtonBox* box : {static_cast<const CButtonBox*>(board->mainButtons.get()),
                                  static_cast<const CButtonBox*>(board->subButtons.get())})
        for (size_t i = 0; box && i < box->ButtonCount(); ++i) {
            HWND button = GetDlgItem(box->window, box->Button(i)->control);
            if (button && IsWindowVisible(button)) {
                changing.push_back(button);
                atEnd.push_back(IsWindowEnabled(button) != FALSE);
            }
        }
    Show(3);
    for (size_t i = changing.size(); i-- > 0;) {
        if ((IsWindowEnabled(changing[i]) != FALSE) != atEnd[i]) continue;
        changing.erase(changing.begin() + static_cast<long>(i));
    }
    ASSERT_FALSE(changing.empty());
    std::vector<std::vector<uint32_t>> own[2];  // [at the end][button]
    for (int end = 0; end < 2; ++end) {
        Show(end ? -1 : 3);
        for (HWND button : changing) own[end].push_back(OwnDrawing(button));
    }
    for (int round = 0; round < 2; ++round)
        for (int end = 0; end < 2; ++end) {
            SCOPED_TRACE(testing::Message() << "round " << round << (end ? ", at the end" : ", before it"));
            Show(end ? -1 : 3);
            for (size_t i = 0; i < changing.size(); ++i) EXPECT_EQ(ShownPixels(changing[i]), own[end][i]) << i;
        }
}

// A replay disables the picture buttons with their grey images and its end enables them again;
// the replay button swaps its image with the replay's. From the second replay on their kept
// looks are shown. What they show, what they draw when asked and the image they hold are those
// of their state.
TEST_F(RestingLooks, PictureButtonsAfterReplaysShowAndHoldTheImagesOfTheirState) {
    std::vector<HWND> pictures;
    for (const CButtonBox* box : {static_cast<const CButtonBox*>(board->mainButtons.get()),
                                  static_cast<const CButtonBox*>(board->subButtons.get())})
        for (size_t i = 0; box && i < box->ButtonCount(); ++i) {
            HWND button = GetDlgItem(box->window, box->Button(i)->control);
            if (button && IsWindowVisible(button) && (GetWindowLongW(button, GWL_STYLE) & BS_BITMAP))
                pictures.push_back(button);
        }
    ASSERT_FALSE(pictures.empty());
    Settings.animationSpeed = 5;
    const auto replay = [&](bool stopHalfway) {
        board->OnCommand(host, MAKEWPARAM(32789, 0));
        PumpBoardMessages();
        for (int tick = 0; board->replayRunning && tick < 5000; ++tick) {
            OnBoardTimer(board.get());
            if (stopHalfway && tick == 20) break;
        }
        PumpBoardMessages();
        RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    std::vector<std::vector<uint32_t>> own, during;
    std::vector<LRESULT> images, duringImages;
    int disabled = 0;
    for (HWND button : pictures) {
        own.push_back(OwnDrawing(button));
        images.push_back(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
    }
    replay(true);
    ASSERT_TRUE(board->replayRunning);
    for (HWND button : pictures) {
        disabled += !IsWindowEnabled(button);
        during.push_back(OwnDrawing(button));
        duringImages.push_back(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
    }
    EXPECT_GE(disabled, 3);  // or the test would show little
    while (board->replayRunning) OnBoardTimer(board.get());
    PumpBoardMessages();
    // Idle a moment, as a user looks at the end: the buttons keep the looks they show.
    RunBoardMessagesFor(1500);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        replay(true);
        for (size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(ShownPixels(pictures[i]), during[i]) << i;
            // Pressed, the button draws itself, with the image of its state, though the image
            // reached only its kept looks when both were kept (the last round).
            if (round == 1) {
                SendMessageW(pictures[i], BM_SETSTATE, TRUE, 0);
                RedrawWindow(pictures[i], nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                const std::vector<uint32_t> pressed = ShownPixels(pictures[i]);
                EXPECT_EQ(pressed, OwnDrawing(pictures[i])) << i;
                SendMessageW(pictures[i], BM_SETSTATE, FALSE, 0);
            }
            EXPECT_EQ(PrintedColours(pictures[i]), during[i]) << i;
            EXPECT_EQ(SendMessageW(pictures[i], BM_GETIMAGE, IMAGE_BITMAP, 0), duringImages[i]) << i;
        }
        while (board->replayRunning) OnBoardTimer(board.get());
        PumpBoardMessages();
        RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        for (size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(ShownPixels(pictures[i]), own[i]) << i;
            EXPECT_EQ(PrintedColours(pictures[i]), own[i]) << i;
            EXPECT_EQ(SendMessageW(pictures[i], BM_GETIMAGE, IMAGE_BITMAP, 0), images[i]) << i;
        }
    }
}

}  // namespace
