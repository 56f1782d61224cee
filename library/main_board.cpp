#include "library/main_board.h"

#include "core/formats/kifu_file_read.h"
#include "core/storage/settings_record.h"
#include "library/choice_tables.h"
#include "library/comment_search_dialog.h"
#include "library/library_tables.h"
#include "shell/app/main_board_hooks.h"
#include "shell/board/board_timer.h"
#include "shell/files/board_read_host.h"
#include "shell/help/help_context.h"
#include "shell/board/go_story.h"
#include "shell/board/review_link.h"
#include "shell/buttons/tooltip_table.h"
#include "shell/panels/status_notices.h"

namespace {

// Reads a record into the board's scratch game (game 0), which outlives the read.
class ScratchReadHost : public BoardReadHost {
public:
    explicit ScratchReadHost(CIgoBoard& board) : BoardReadHost(board), board_(board) {}
    GameEntry* ScratchGameEntry() override { return board_.GetGameEntry(0, true); }
    // The scratch game becomes the current game of the board and of its library.
    void SetCurrentGame(int id) override {
        board_.currentGameId = id;
        if (auto* library = dynamic_cast<LibraryTables*>(&board_.library()); library && library->games) {
            library->games->currentId = id;
            library->games->currentEntry = library->games->GetGameEntry(id, false);
        }
    }

private:
    CIgoBoard& board_;
};

void StepFromStatusBar(HWND statusBar, bool forward) {
    CIgoBoard* board = BoardFromWindow(GetParent(statusBar));
    if (!board) return;
    if (forward)
        board->StepForward();
    else
        board->StepBack(false);
}

class MainBoardPlug : public MainBoardHooks {
public:
    bool Create(HWND window) override {
        board_ = new CGoStory(window, true, MakeLibraryTables());
        board_->statusBar = CreateStatusBar(window);
        StatusBarStep = StepFromStatusBar;
        CreateBoardWindows(board_, window);
        // The group's last game is shown from the start.
        if (board_->currentGameId > 0) board_->library().OpenGame(*board_, -1);
        return true;
    }
    void Destroy() override {
        CIgoBoardBase::DiscardBoardPictureDecode();
        if (board_) CloseCommentSearchDialog(*board_);
        delete board_;
        board_ = nullptr;
        FreeChoiceTables();
    }
    // Called once before the main window exists, with the interface language settled: the
    // choice tables take their texts from that language.
    void RegisterClasses(HINSTANCE) override {
        RegisterAlarmMarkClass();
        InstallCommentSearchHooks();
        LoadChoiceTables();
    }
    // The picture, the largest part of the first paint, is decoded while the windows are made.
    void SettingsRead() override { CIgoBoardBase::StartBoardPictureDecode(Settings.boardPictureStyle); }
    void OnTimer() override {
        if (board_) OnBoardTimer(board_);
    }
    void Layout(UINT sizeType, LPARAM packedSize) override {
        if (!board_) return;
        // The status bar follows the host's width before the board lays itself out above it.
        if (board_->statusBar) SendMessageW(board_->statusBar, WM_SIZE, sizeType, packedSize);
        if (!LayoutBusy) board_->LayoutWindows(sizeType, packedSize);
    }
    void Moved() override { DestroyAlarmMark(true); }
    void Activated(bool clipboardHasText) override {
        if (!board_) return;
        SetHelpBoard(board_);
        board_->clipboardHasText = clipboardHasText ? 1 : 0;
        board_->UpdateCommandStates();
        if (ReviewLink().mainActivated) ReviewLink().mainActivated();
    }
    // The review window goes before the main board: its board copied the main board's game.
    void DestroyReviewWindow() override {
        if (ReviewLink().destroy) ReviewLink().destroy();
    }
    void HelpKey() override { OnHelpKey(); }
    const wchar_t* TooltipText(UINT_PTR id) override { return ::TooltipText(id); }
    void Step(int direction) override {
        if (!board_) return;
        if (direction > 0)
            board_->StepForward();
        else
            board_->StepBack(false);
    }
    void StepByWheel(int delta) override {
        if (board_) board_->StepByWheel(delta);
    }
    bool OnCommand(HWND window, WPARAM wParam) override { return board_ && board_->OnCommand(window, wParam); }
    HWND BoardWindow() override { return board_ ? board_->boardWindow : nullptr; }
    // A record named on the command line is shown from the first paint on.
    void OpenStartFile(const wchar_t* path) override {
        if (!board_ || !path) return;
        ScratchReadHost host(*board_);
        ReadKifuFile(*board_, host, path, KifuReadScratch, nullptr);
        if (board_->gameEntry == &host.temporaryEntry) board_->gameEntry = nullptr;  // never left dangling
    }
    void StoreState(SettingsRecord&) override {
        if (board_) board_->StoreStateInSettings();
    }
    // A shell dialog over the main window becomes the board's active dialog while it is open;
    // closing clears it only when it is still that dialog.
    void SetActiveDialog(HWND dialog) override {
        if (!board_) return;
        if (dialog) {
            if (GetParent(dialog) != board_->hostWindow) return;
            board_->activeDialog = shellDialog_ = dialog;
            return;
        }
        if (shellDialog_ && board_->activeDialog == shellDialog_) board_->activeDialog = nullptr;
        shellDialog_ = nullptr;
    }
    bool KeepUnsentMail() override { return board_ && board_->ConfirmUnsentMail(); }
    bool ClipboardHasMail() override { return board_ && board_->library().ClipboardHasMail(*board_); }
    bool HasOverdueGame() override { return board_ && board_->library().CheckMailOverdue(*board_); }
    void SaveGameBeforeExit() override {
        if (!board_) return;
        board_->DiscardScratchGame();
        board_->library().SaveCurrentGame(*board_, true);
    }

private:
    CGoStory* board_ = nullptr;
    HWND shellDialog_ = nullptr;  // the shell dialog last made the active dialog
};

MainBoardPlug Plug;

}  // namespace

void InstallMainBoard() { SetMainBoardHooks(&Plug); }
