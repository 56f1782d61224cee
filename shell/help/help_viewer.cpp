/*
 * Runs the help window: finds the record for a request, shows its place in the tree and its text,
 * and keeps a history for Back and Forward. Requests enter through ShowHelpAt, which picks a
 * chapter and page; ShowHelpEntry rebuilds the tree if needed and ShowHelpText parses and displays
 * the body. rangeFirst_ and rangeEnd_ bound the records now in the tree and limit page stepping.
 * treeGuard_ separates selections made by code from the user's own. Closing or hiding keeps the
 * window and its history for the next request.
 */
#include "shell/help/help_viewer.h"

#include <algorithm>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"
#include "shell/app/test_hooks.h"
#include "shell/board/igo_board.h"
#include "shell/help/help_context.h"

namespace {

// The start of the support site's help pages; a page's "?=" target is appended to it.
constexpr const wchar_t* HelpBaseAddress = L"https://banrei.example.org/help/";
constexpr int ButtonGap = 4;

const wchar_t* Say(const wchar_t* japanese, const wchar_t* english) { return LanguageLibrary ? english : japanese; }

RECT ChildRect(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // A RECT is laid out as two POINTs, so one call converts both corners from screen to dialog
    // coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void MoveChild(HWND child, int x, int y, int width, int height) {
    // Sizes computed from a very small window can turn negative, hence the floor of 0.
    SetWindowPos(child, nullptr, x, y, std::max(width, 0), std::max(height, 0), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Keeps a window rectangle on the desktop (bottomMargin below it); true when it was moved.
bool HoldOnDesktop(WindowRect& r, int bottomMargin) {
    RECT desk{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desk, 0);
    const WindowRect before = r;
    if (r.x + r.width > desk.right) {
        r.x = desk.right - r.width;
        if (r.x < 0) r.x = 0, r.width = desk.right;
    }
    // With a work area 1040 high and a margin of 32, a window at y 600 and height 768 moves to
    // 240. At height 1100 it would start above the top, so it gets y 0 and height 1008. Only the
    // right and lower edges are tested.
    if (r.y + r.height > desk.bottom) {
        r.y = desk.bottom - r.height - bottomMargin;
        if (r.y < 0) r.y = 0, r.height = desk.bottom - bottomMargin;
    }
    return !(r == before);
}

}  // namespace

CHelpViewer::CHelpViewer() = default;

CHelpViewer::~CHelpViewer() {
    // The help window owns the picture window and would take it along, so the picture is destroyed
    // first, while its handle is still valid.
    picture.Destroy();
    if (window) DestroyWindow(window);
}

void CHelpViewer::CreateHelpWindow(HWND parent) {
    if (window) return;
    picture.imagesPath = contents.contentsFolder + L"HelpImages.dat";
    window = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(IDD_HELP), parent, HelpWndProc,
                                reinterpret_cast<LPARAM>(this));
    if (!window) return;
    tree = GetDlgItem(window, IDC_HELP_TREE);
    text = GetDlgItem(window, IDC_HELP_TEXT);
    linkButton = GetDlgItem(window, IDC_HELP_LINK);
    for (int i = 0; i < 3; ++i) commandButtons[i] = GetDlgItem(window, IDC_HELP_COMMAND1 + i);
    // Must come before PlaceWindow: the margins are those of the dialog template, and resizing
    // sends WM_SIZE, whose layout already needs them.
    TakeLayoutMeasures();
    PlaceWindow();
    const std::pair<int, int> pictures[] = {{IDC_HELP_BACK, 232}, {IDC_HELP_FORWARD, 235}};
    for (auto [control, bitmap] : pictures)
        SendDlgItemMessageW(window, control, BM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(LoadImageW(ProgramInstance, MAKEINTRESOURCEW(bitmap), IMAGE_BITMAP, 0, 0, LR_SHARED)));
    // Needed even after PlaceWindow, because no WM_SIZE arrives when the size did not change.
    LayoutHelpWindow();
}

void CHelpViewer::TakeLayoutMeasures() {
    RECT client{};
    GetClientRect(window, &client);
    Measures& m = measures_;
    m.tree = ChildRect(window, IDC_HELP_TREE);
    m.text = ChildRect(window, IDC_HELP_TEXT);
    m.link = ChildRect(window, IDC_HELP_LINK);
    // Right and lower margins are kept as distances, so controls stretch with the window: in a
    // client 600 wide, a tree ending at 590 gives 10, and at 800 it ends at 790.
    m.treeRight = client.right - m.tree.right;
    m.textRight = client.right - m.text.right;
    m.textBottom = client.bottom - m.text.bottom;
    m.linkBottom = client.bottom - m.link.bottom;
    for (int i = 0; i < 3; ++i) m.commandX[i] = ChildRect(window, IDC_HELP_COMMAND1 + i).left;
}

void CHelpViewer::PlaceWindow() {
    WindowRect& r = Settings.helpWindowRect;
    // Without a usable stored rectangle the defaults are written into Settings itself, as r is a
    // reference; HoldOnDesktop then corrects that same record.
    if (r.width <= 0 || r.x <= -1600) r = {400, 64, 800, 768};
    HoldOnDesktop(r, 32);
    SetWindowPos(window, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHelpViewer::ReparentHelpWindow(HWND parent) {
    // A visible window keeps its owner, so help the user is reading does not vanish when another
    // board becomes active.
    if (!window || IsWindowVisible(window) || GetParent(window) == parent) return;
    picture.Destroy();
    DestroyWindow(window);
    window = nullptr;
    HelpVisible = false;
    // The new tree control is empty. These two values match no real chapter or state, so the next
    // ShowHelpEntry fills it.
    rangeFirst_ = -1;
    lastState_ = -3;
    CreateHelpWindow(parent);
}

void CHelpViewer::LayoutHelpWindow() {
    if (!window) return;
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    // Sizes seen while hidden or minimised are not the user's choice and must not replace the
    // stored rectangle.
    if (IsWindowVisible(window) && !IsIconic(window))
        Settings.helpWindowRect = {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
    const Measures& m = measures_;
    // One row at the bottom serves either the link button or the command buttons; with both on a
    // page the link wins.
    const bool row = !contentsView_ && (hasLink_ || hasCommands_);
    // In the contents view the tree takes over the text's space down to the text's lower margin;
    // otherwise it keeps its template height.
    const int treeHeight = contentsView_ ? client.bottom - m.tree.top - m.textBottom : m.tree.bottom - m.tree.top;
    MoveChild(tree, m.tree.left, m.tree.top, client.right - m.treeRight - m.tree.left, treeHeight);
    const int rowHeight = m.link.bottom - m.link.top;
    const int rowTop = client.bottom - m.linkBottom - rowHeight;
    // With a client 700 high, a lower margin of 10 and buttons 24 high, the row starts at 666 and
    // the text ends at 662. Without a row the text reaches down to its own margin.
    const int textBottom = row ? rowTop - ButtonGap : client.bottom - m.textBottom;
    MoveChild(text, m.text.left, m.text.top, client.right - m.textRight - m.text.left, textBottom - m.text.top);
    ShowWindow(text, contentsView_ ? SW_HIDE : SW_SHOWNA);
    if (hasLink_ && !contentsView_) {
        MoveChild(linkButton, m.link.left, rowTop, m.link.right - m.link.left, rowHeight);
        SetWindowTextW(linkButton, linkIsWeb_ ? Say(L"サポートサイトの説明", L"Support site") : Say(L"詳しいヘルプへ", L"More help"));
    }
    ShowWindow(linkButton, hasLink_ && !contentsView_ ? SW_SHOWNA : SW_HIDE);
    for (int i = 0; i < 3; ++i) {
        const bool shown = !hasLink_ && !contentsView_ && i < static_cast<int>(page_.commands.size());
        RECT r = ChildRect(window, IDC_HELP_COMMAND1 + i);
        if (shown) MoveChild(commandButtons[i], m.commandX[i], rowTop, r.right - r.left, rowHeight);
        ShowWindow(commandButtons[i], shown ? SW_SHOWNA : SW_HIDE);
    }
    InvalidateRect(window, nullptr, TRUE);
}

void CHelpViewer::ShowHelpAt(int32_t state, int32_t dialogId, int32_t subCode) {
    if (!window || contents.Count() == 0) return;
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNORMAL);
    HelpVisible = true;
    // A pending resume overrides the arguments: the page at the current history position comes
    // back with no search and no new history entry.
    if (HelpResumePending) {
        HelpResumePending = false;
        // A hidden window that never showed a page with text has nothing to resume.
        if (historyPos_ >= 0) {
            ShowFromHistory(&history_[historyPos_]);
            return;
        }
    }
    // If nothing matches, both stay 0 and the first record is shown.
    int32_t chapter = 0, page = 0;
    if (state >= 0 || dialogId >= 0) {
        int matchLevel = 0;
        // Records are searched in file order and grouped by level: 0 is a chapter matched by
        // state, 1 to 6 are matched by dialogId, deeper ones by subCode. For state 40010 and
        // dialog 298, a level 0 record 12 keyed 40010 sets chapter 12, then a level 1 record 15
        // keyed 298 sets chapter and page to 15 and ends the search.
        for (int i = 0; i < contents.Count(); ++i) {
            const HelpIndexRecord& r = contents.Record(i);
            if (r.level == 0) {
                // Without a state, chapters are passed over and dialogId alone decides.
                if (state < 0) continue;
                matchLevel = 0;
                if (r.key != state) continue;
                chapter = i;
                if (dialogId < 0) {
                    page = i;
                    break;
                }
                matchLevel = 1;
            } else if (r.level <= 6) {
                // This test does not look at the chapter, so a dialog's record is found wherever
                // it stands.
                if (r.key == dialogId) {
                    chapter = page = i;
                    break;
                }
                // A record of this level that did not match opens the deeper records below it to
                // the subCode test; a matching chapter alone does not.
                matchLevel = 5;
            } else if (matchLevel >= 5 && r.key == subCode) {
                page = i;
                break;
            }
        }
    }
    ShowHelpEntry(chapter, page, state, state < 0 && dialogId < 0);
}

void CHelpViewer::ShowHelpEntry(int32_t chapter, int32_t page, int32_t state, bool resetTree) {
    if (contents.Count() == 0) return;
    // The tree is kept when the request has the same state and chapter as the last, so branches
    // the user opened stay open. state serves no other purpose here.
    if (state != lastState_ || chapter != rangeFirst_ || (resetTree && chapter == 0)) {
        BuildHelpTree(chapter, resetTree);
        lastState_ = state;
    }
    currentPage_ = page;
    treeGuard_ = true;
    // The chapter lies within the range just built or kept. The guard holds back notifications
    // sent during the call.
    if (treeItems_[static_cast<size_t>(chapter)]) TreeView_Expand(tree, treeItems_[static_cast<size_t>(chapter)], TVE_EXPAND);
    treeGuard_ = false;
    SelectHelpTreeItem(page);
    ShowHelpText(page, false);
    EnablePageButtons();
}

void CHelpViewer::BuildHelpTree(int32_t chapter, bool whole) {
    // Deleting and inserting items can send selection changes, which without the guard would be
    // taken for clicks and open pages.
    treeGuard_ = true;
    TreeView_DeleteAllItems(tree);
    // There is a slot for each record of the contents, so record numbers index it directly; those
    // outside the range stay null.
    treeItems_.assign(static_cast<size_t>(contents.Count()), nullptr);
    if (chapter == 0 || whole) {
        rangeFirst_ = 0;
        rangeEnd_ = contents.Count();
    } else {
        rangeFirst_ = chapter;
        // The range ends before the next record of the same or a higher rank: with levels 0, 1, 7,
        // 1, 0 from record 5 on, chapter 5 covers records 5 to 8.
        rangeEnd_ = chapter + 1;
        while (rangeEnd_ < contents.Count() && contents.Record(rangeEnd_).level > contents.Record(chapter).level) ++rangeEnd_;
    }
    // A page nests under the nearest page above it with a lower level.
    std::vector<std::pair<int, HTREEITEM>> parents;
    // parents holds the open branch from the root down. For levels 0, 1, 7, 1 the third goes under
    // the second; the fourth first drops 7 and 1, then goes under the 0.
    for (int i = rangeFirst_; i < rangeEnd_; ++i) {
        const int level = contents.Record(i).level;
        while (!parents.empty() && parents.back().first >= level) parents.pop_back();
        TVINSERTSTRUCTW insert{};
        insert.hParent = parents.empty() ? TVI_ROOT : parents.back().second;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The control copies the text on insertion and does not write to it, so casting away const
        // is harmless.
        insert.item.pszText = const_cast<wchar_t*>(contents.Heading(i));
        // The record number travels with the item; OnHelpTreeNotify reads it back as the page to
        // show.
        insert.item.lParam = i;
        HTREEITEM item = TreeView_InsertItem(tree, &insert);
        treeItems_[static_cast<size_t>(i)] = item;
        parents.emplace_back(level, item);
    }
    treeGuard_ = false;
}

void CHelpViewer::SelectHelpTreeItem(int32_t page) {
    if (page < 0 || page >= static_cast<int32_t>(treeItems_.size()) || !treeItems_[static_cast<size_t>(page)]) return;
    // TVN_SELCHANGED arrives inside the call. Unguarded, it would show the page a second time and
    // add it to the history.
    treeGuard_ = true;
    TreeView_SelectItem(tree, treeItems_[static_cast<size_t>(page)]);
    treeGuard_ = false;
}

void CHelpViewer::EnablePageButtons() {
    // A range of one or two records offers no contents view, but the button stays usable while
    // that view is open so the user can return.
    EnableWindow(GetDlgItem(window, IDC_HELP_CONTENTS), rangeEnd_ - rangeFirst_ > 2 || contentsView_);
    EnableWindow(GetDlgItem(window, IDC_HELP_PREVIOUS), currentPage_ > rangeFirst_);
    EnableWindow(GetDlgItem(window, IDC_HELP_NEXT), currentPage_ < rangeEnd_ - 1);
}

void CHelpViewer::ShowContentsView(bool contentsView) {
    if (contentsView) picture.HideHelpImage();
    // Only notes whether the view flipped; moving the controls is left to the caller, who must
    // call LayoutHelpWindow. The button's caption names the view it leads to.
    viewChanged_ = contentsView_ != contentsView;
    contentsView_ = contentsView;
    SetDlgItemTextW(window, IDC_HELP_CONTENTS, contentsView ? Say(L"表示", L"Show") : Say(L"目次", L"Contents"));
}

void CHelpViewer::ShowHelpText(int32_t pageNumber, bool fromHistory) {
    if (pageNumber < 0 || pageNumber >= contents.Count()) return;
    const HelpIndexRecord& record = contents.Record(pageNumber);
    if (record.bodyLength == 0) {
        // A chapter heading: its pages in the tree fill the window.
        page_ = {};
        hasLink_ = hasCommands_ = false;
        SetWindowTextW(text, L"");
        ShowContentsView(true);
        LayoutHelpWindow();
        EnablePageButtons();
        return;
    }
    std::vector<wchar_t> buffer;
    contents.ReadHelpText(record.bodyPosition, buffer, record.bodyLength);
    // The string ends at the first NUL in the buffer, which gives the parser the NUL-free body it
    // needs.
    HelpPage parsed = ParseHelpPage(std::wstring(buffer.data()), contents);
    // Returning before page_ is replaced keeps the former text and buttons together on the screen.
    if (parsed.broken) return;
    page_ = std::move(parsed);
    ShowContentsView(false);
    // Compares the former flags with the new page, so it must run before they are overwritten.
    // Going from one page with commands to another always needs a layout, since the number of
    // buttons may differ.
    const bool relayout = viewChanged_ || hasLink_ != page_.hasLink || linkIsWeb_ != page_.linkIsWeb ||
                          hasCommands_ != !page_.commands.empty() || hasCommands_;
    hasLink_ = page_.hasLink;
    linkIsWeb_ = page_.linkIsWeb;
    hasCommands_ = !page_.commands.empty();
    for (size_t i = 0; i < page_.commands.size(); ++i) SetWindowTextW(commandButtons[i], page_.commands[i].name.c_str());
    if (relayout) LayoutHelpWindow();
    viewChanged_ = false;
    SetWindowTextW(text, page_.text.c_str());
    if (page_.picture >= 0)
        picture.ShowHelpImage(window, page_.picture, page_.pictureCaption);
    else
        picture.HideHelpImage();
    // Moving through the history or toggling the view passes true, or Back would keep adding
    // entries and never get further back.
    if (!fromHistory) AddHelpHistory(pageNumber);
}

void CHelpViewer::OpenHelpLink() {
    std::wstring target = page_.linkTarget;
    const size_t apl = target.find(L"$APL");
    // Only the first placeholder in the target is replaced.
    if (apl != std::wstring::npos) target.replace(apl, 4, L"banrei");
    std::wstring address = HelpBaseAddress + target;
    if (address.size() > 260) address.resize(260);
    ShellOpen(MainWindow, address.c_str());
}

void CHelpViewer::ShowHelpByHeading() {
    const int found = contents.FindHeading(page_.linkTarget);
    if (found < 0) return;
    // The record's level goes in as the state, which ShowHelpEntry merely compares with the last
    // one to decide on a rebuild.
    ShowHelpEntry(found, found, contents.Record(found).level, false);
}

void CHelpViewer::StepPage(int direction) {
    const int32_t next = currentPage_ + direction;
    // Steps follow record order and stop at the ends of the tree's range, so reading on does not
    // leave the chapter.
    if (next < rangeFirst_ || next >= rangeEnd_) return;
    currentPage_ = next;
    SelectHelpTreeItem(next);
    ShowHelpText(next, false);
    EnablePageButtons();
}

void CHelpViewer::OnCommandButton(int index) {
    if (index >= static_cast<int>(page_.commands.size())) return;
    const int32_t value = page_.commands[static_cast<size_t>(index)].value;
    if (value > 0) {
        // Posted, so the command runs after this click is finished, as if chosen from the board's
        // own menu.
        if (HelpOwnerBoard) PostMessageW(HelpOwnerBoard->hostWindow, WM_COMMAND, static_cast<WPARAM>(value), 0);
        return;
    }
    // The parser stores page targets negated: -7 opens record 7. Passing true makes a rebuild fill
    // the tree with the whole contents, not just that chapter.
    if (-value < contents.Count()) ShowHelpEntry(-value, -value, contents.Record(-value).level, true);
}

// Hiding keeps the page for the next F1; closing also forgets the tree.
void CHelpViewer::CloseWindow(bool forgetTree) {
    picture.HideHelpImage();
    ShowWindow(window, SW_HIDE);
    HelpVisible = false;
    // Differs from the -1 of a request without a state, so even the same request rebuilds the tree
    // next time.
    if (forgetTree) lastState_ = -2;
}

void CHelpViewer::OnCommand(int id) {
    switch (id) {
    case IDC_HELP_BACK: ShowFromHistory(HelpHistoryBack()); break;
    case IDC_HELP_FORWARD: ShowFromHistory(HelpHistoryForward()); break;
    case IDC_HELP_PREVIOUS: StepPage(-1); break;
    case IDC_HELP_NEXT: StepPage(1); break;
    case IDC_HELP_CONTENTS:
        if (!contentsView_) {
            ShowContentsView(true);
            LayoutHelpWindow();
        } else if (currentPage_ < contents.Count() && contents.Record(currentPage_).bodyLength > 0) {
            ShowHelpText(currentPage_, true);
            // The tree has just shrunk to its small height, so the current page is scrolled to its
            // top line to stay in sight.
            if (treeItems_[static_cast<size_t>(currentPage_)]) TreeView_Select(tree, treeItems_[static_cast<size_t>(currentPage_)], TVGN_FIRSTVISIBLE);
        }
        EnablePageButtons();
        break;
    case IDC_HELP_HIDE:
        // This flag is the only difference the next F1 sees between hiding and closing: after a
        // close it shows the current context.
        HelpResumePending = true;
        CloseWindow(false);
        break;
    case IDC_HELP_CLOSE:
    case IDCANCEL: CloseWindow(true); break;
    case IDC_HELP_LINK:
        if (linkIsWeb_)
            OpenHelpLink();
        else
            ShowHelpByHeading();
        break;
    case IDC_HELP_COMMAND1:
    case IDC_HELP_COMMAND2:
    case IDC_HELP_COMMAND3: OnCommandButton(id - IDC_HELP_COMMAND1); break;
    default: break;
    }
}

void CHelpViewer::OnHelpTreeNotify(const NMHDR* header) {
    if (header->code == TVN_SELCHANGEDW && !treeGuard_) {
        const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
        const auto page = static_cast<int32_t>(change->itemNew.lParam);
        if (page < 0 || page >= contents.Count()) return;
        currentPage_ = page;
        ShowHelpText(page, false);
        EnablePageButtons();
    } else if (header->code == NM_DBLCLK && contentsView_ && currentPage_ < contents.Count() &&
               contents.Record(currentPage_).bodyLength > 0) {
        PostMessageW(window, WM_COMMAND, IDC_HELP_CONTENTS, 0);
    }
}

void CHelpViewer::AddHelpHistory(int32_t page) {
    ++historyPos_;
    EnableWindow(GetDlgItem(window, IDC_HELP_BACK), historyPos_ > 0);
    // Revisiting the page that is next in the history keeps the entries after it. With A, B, C and
    // the position at A, showing B leaves C reachable, while showing D overwrites B and cuts C
    // off.
    if (historyPos_ <= historyLast_ && history_[historyPos_].page == page) {
        EnableWindow(GetDlgItem(window, IDC_HELP_FORWARD), historyPos_ < historyLast_);
        return;
    }
    // When the array is full the newer half moves to the front. With 100 slots, position 100
    // becomes 50 and the oldest 50 entries are lost.
    if (historyPos_ >= HelpHistoryItems) {
        std::copy(history_ + HelpHistoryItems / 2, history_ + HelpHistoryItems, history_);
        historyPos_ -= HelpHistoryItems / 2;
    }
    // The tree's range is stored with the page, so the same tree can be built again when the user
    // comes back.
    history_[historyPos_] = {page, rangeFirst_, rangeEnd_};
    historyLast_ = historyPos_;
    EnableWindow(GetDlgItem(window, IDC_HELP_FORWARD), FALSE);
}

const HelpHistoryItem* CHelpViewer::HelpHistoryBack() {
    if (historyPos_ <= 0) return nullptr;
    --historyPos_;
    EnableWindow(GetDlgItem(window, IDC_HELP_BACK), historyPos_ > 0);
    EnableWindow(GetDlgItem(window, IDC_HELP_FORWARD), TRUE);
    // The pointer leads into history_ and is meant for immediate use, as AddHelpHistory may shift
    // the entries.
    return &history_[historyPos_];
}

const HelpHistoryItem* CHelpViewer::HelpHistoryForward() {
    if (historyPos_ >= historyLast_) return nullptr;
    ++historyPos_;
    EnableWindow(GetDlgItem(window, IDC_HELP_BACK), TRUE);
    EnableWindow(GetDlgItem(window, IDC_HELP_FORWARD), historyPos_ < historyLast_);
    return &history_[historyPos_];
}

void CHelpViewer::RestoreHelpHistoryItem(const HelpHistoryItem& item) {
    // The tree is rebuilt only if the page is not in it. A stored range that reaches the last
    // record brings back the whole contents.
    if (item.page < rangeFirst_ || item.page >= rangeEnd_) BuildHelpTree(item.rangeFirst, item.rangeEnd == contents.Count());
    SelectHelpTreeItem(item.page);
}

void CHelpViewer::ShowFromHistory(const HelpHistoryItem* item) {
    if (!item || item->page >= contents.Count()) return;
    // Restoring comes first because it sets the range from which EnablePageButtons works out
    // Previous and Next.
    RestoreHelpHistoryItem(*item);
    currentPage_ = item->page;
    ShowHelpText(item->page, true);
    EnablePageButtons();
}

INT_PTR CALLBACK CHelpViewer::HelpWndProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        EnableWindow(GetDlgItem(dialog, IDC_HELP_BACK), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_HELP_FORWARD), FALSE);
        return TRUE;
    }
    auto* viewer = reinterpret_cast<CHelpViewer*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // window is assigned only when CreateDialogParamW returns, so messages sent before that do not
    // reach a viewer whose controls and measures are not yet set.
    if (!viewer || viewer->window != dialog) return FALSE;
    switch (message) {
    case WM_COMMAND: viewer->OnCommand(LOWORD(wParam)); return TRUE;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->idFrom == IDC_HELP_TREE) viewer->OnHelpTreeNotify(reinterpret_cast<const NMHDR*>(lParam));
        return TRUE;
    // Hides the window instead of destroying it. The close that PopHelpContext posts also ends
    // here.
    case WM_CLOSE: viewer->CloseWindow(true); return TRUE;
    case WM_SIZE: viewer->LayoutHelpWindow(); return TRUE;
    case WM_MOVE: {
        RECT r{};
        GetWindowRect(dialog, &r);
        // Only the corner is stored here; the size is recorded by the layout that WM_SIZE starts.
        if (IsWindowVisible(dialog) && !IsIconic(dialog)) Settings.helpWindowRect.x = r.left, Settings.helpWindowRect.y = r.top;
        viewer->picture.MoveHelpImage(dialog);
        return TRUE;
    }
    // Handling it stops Windows from passing F1 on to the window that owns this one.
    case WM_HELP: return TRUE;
    default: return FALSE;
    }
}
