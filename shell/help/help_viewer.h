// The help window (dialog 282): the contents tree of the help pages above, the text of one page
// below, buttons to walk the pages and the history, and a row for the page's link or command
// buttons. One object for the process (shell/help/help_context.h makes and deletes it).
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/help/help_contents.h"
#include "shell/help/help_page.h"
#include "shell/help/help_picture.h"

struct HelpHistoryItem {
    int32_t page = 0, rangeFirst = 0, rangeEnd = 0;
};

constexpr int HelpHistoryItems = 100;

class CHelpViewer {
public:
    CHelpViewer();
    ~CHelpViewer();
    CHelpViewer(const CHelpViewer&) = delete;
    CHelpViewer& operator=(const CHelpViewer&) = delete;

    HWND window = nullptr, tree = nullptr, text = nullptr, linkButton = nullptr;
    HWND commandButtons[3] = {};
    HelpContents contents;
    HelpPictureWindow picture;

    void CreateHelpWindow(HWND parent);
    // Makes the window again, hidden, under window (nothing while it is shown).
    void ReparentHelpWindow(HWND window);
    void LayoutHelpWindow();
    void ShowHelpAt(int32_t state, int32_t dialogId, int32_t subCode);
    void ShowHelpEntry(int32_t chapter, int32_t page, int32_t state, bool resetTree);
    void ShowHelpText(int32_t page, bool fromHistory);
    void ShowHelpByHeading();
    void OpenHelpLink();

    // What the page shown now offers (read by the window and the tests).
    const HelpPage& Page() const { return page_; }
    int32_t CurrentPage() const { return currentPage_; }
    bool ContentsView() const { return contentsView_; }
    int32_t HistoryPos() const { return historyPos_; }
    int32_t HistoryLast() const { return historyLast_; }
    const HelpHistoryItem& HistoryAt(int i) const { return history_[static_cast<size_t>(i)]; }

private:
    void TakeLayoutMeasures();
    void PlaceWindow();
    void BuildHelpTree(int32_t chapter, bool whole);
    void SelectHelpTreeItem(int32_t page);
    void EnablePageButtons();
    void ShowContentsView(bool contents);
    void StepPage(int direction);
    void OnCommandButton(int index);
    void OnHelpTreeNotify(const NMHDR* notification);
    void OnCommand(int id);
    void AddHelpHistory(int32_t page);
    const HelpHistoryItem* HelpHistoryBack();
    const HelpHistoryItem* HelpHistoryForward();
    void RestoreHelpHistoryItem(const HelpHistoryItem& item);
    void ShowFromHistory(const HelpHistoryItem* item);
    void CloseWindow(bool forgetTree);
    static INT_PTR CALLBACK HelpWndProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    struct Measures {
        RECT tree{}, text{}, link{};
        int treeRight = 0, textRight = 0, textBottom = 0, linkBottom = 0;
        int commandX[3] = {};
    } measures_;
    HelpPage page_;
    bool hasLink_ = false, linkIsWeb_ = false, hasCommands_ = false;
    bool contentsView_ = false, viewChanged_ = false;
    int32_t rangeFirst_ = -1, rangeEnd_ = 0, currentPage_ = 0, lastState_ = -3;
    bool treeGuard_ = false;
    std::vector<HTREEITEM> treeItems_;
    int32_t historyPos_ = -1, historyLast_ = -1;
    HelpHistoryItem history_[HelpHistoryItems];
};
