#include "library/comment_search_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/common/text_format.h"
#include "core/record/kifu_sequence.h"
#include "core/storage/search_key_file.h"
#include "library/comment_search_source.h"
#include "library/game_opening.h"
#include "library/library_tables.h"
#include "resources/resource.h"
#include "shell/board/comment_search_hooks.h"
#include "shell/board/go_story.h"
#include "shell/board/igo_board.h"
#include "shell/review/review_window.h"
#include "shell/help/help_context.h"

namespace {

constexpr int DialogId = 170;
constexpr int KeyComboId = 1076, SearchButton = IDOK, CloseButton = IDCANCEL, ClearHistoryButton = 3,
              HelpButton = 1002, BranchesBox = 1077, AnyRadio = 1078, AllRadio = 1079, NamesBox = 1080,
              PlayersBox = 1081, ListId = 1005, MessageId = 1036;
constexpr int StringCaption = 15000, StringClearQuestion = 15001, StringColumnName = 15002,
              StringColumnMove = 15003, StringColumnComment = 15004;
constexpr int LeaveSearchModes = 12288;
constexpr size_t RowTextChars = 127, MessageChars = 255;

// The window rectangle and the options last for the run.
RECT RememberedRect = {};
CommentSearchOptions Options;

struct Session {
    HWND window = nullptr;
    CIgoBoard* board = nullptr;
    LibraryTables* library = nullptr;
    std::vector<std::wstring> history;
    bool historyChanged = false;
    int replaceCursor = -1;
    std::vector<CommentSearchHit> hits;
    WNDPROC editProc = nullptr;
    GameEntry entryCopy;  // the shown hit's entry on a board that reads another board's list
};
Session Current;

const std::vector<std::wstring> NoHistory;
const std::vector<CommentSearchHit> NoHits;

const LVITEMW& NoSelection() {
    static LVITEMW none = [] {
        LVITEMW item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        return item;
    }();
    return none;
}

// The library whose games the board shows: the main board's list for any other board (the
// review board reads through it and holds no list of its own that could lag behind), else the
// board's own.
LibraryTables* LibraryOf(CIgoBoard& board) {
    if (!board.isMainBoard && MainBoard && MainBoard != &board) {
        auto* main = dynamic_cast<LibraryTables*>(&MainBoard->library());
        if (main && main->games) return main;
    }
    return dynamic_cast<LibraryTables*>(&board.library());
}

HWND Item(int id) { return GetDlgItem(Current.window, id); }

void SetMessage(const std::wstring& text) { SetDlgItemTextW(Current.window, MessageId, text.c_str()); }

const wchar_t* Pick(const wchar_t* japanese, const wchar_t* english) { return JapaneseUi ? japanese : english; }

void AddHistoryItem(int index) {
    HWND combo = Item(KeyComboId);
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Current.history[index].c_str()));
    if (item >= 0) SendMessageW(combo, CB_SETITEMDATA, item, index);
}

void RemoveHistoryItem(int index) {
    HWND combo = Item(KeyComboId);
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == index) {
            SendMessageW(combo, CB_DELETESTRING, i, 0);
            return;
        }
}

// A text the combo's list does not hold yet (in any letter case) joins the history: appended
// while there is room, else in place of the oldest entry.
void RememberText(const std::wstring& text) {
    HWND combo = Item(KeyComboId);
    if (SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())) != CB_ERR)
        return;
    int index;
    if (static_cast<int>(Current.history.size()) < MaxSearchKeys) {
        index = static_cast<int>(Current.history.size());
        Current.history.push_back(text);
    } else {
        Current.replaceCursor = (Current.replaceCursor + 1) % MaxSearchKeys;
        index = Current.replaceCursor;
        RemoveHistoryItem(index);
        Current.history[index] = text;
    }
    AddHistoryItem(index);
    // The combo's edit keeps what was typed.
    SetWindowTextW(combo, text.c_str());
    Current.historyChanged = true;
}

// The history as it is written: with a full history that was turned over, oldest first, so
// that the next session goes on replacing the oldest entry.
std::vector<std::wstring> HistoryToStore() {
    std::vector<std::wstring> keys = Current.history;
    if (Current.replaceCursor >= 0 && static_cast<int>(keys.size()) == MaxSearchKeys)
        std::rotate(keys.begin(), keys.begin() + (Current.replaceCursor + 1) % MaxSearchKeys, keys.end());
    return keys;
}

// The board's record is no longer the copy of the main board's game it may have held.
void ForgetCopiedGame(CIgoBoard& board) {
    board.copiedGameId = -1;
    if (ReviewRecord && ReviewRecord->board == &board) ReviewRecord->hasEntryCopy = false;
}

// A board that shows another board's games points at an entry of its own, never into that
// board's list, which may be reloaded while the hit is shown.
GameEntry* EntryCopyFor(CIgoBoard& board, const GameEntry& entry) {
    GameEntry* copy = &Current.entryCopy;
    if (ReviewRecord && ReviewRecord->board == &board) {
        copy = &ReviewRecord->entryCopy;
        ReviewRecord->hasEntryCopy = true;
    }
    *copy = entry;
    copy->note.reset();
    return copy;
}

void ShowEmptyRecord(CIgoBoard& board) {
    ForgetCopiedGame(board);
    board.ClearKifu();
    board.SetupPosition(false);
    board.Render();
    board.UpdateKifuList();
    board.gameEntry = nullptr;
    board.currentGameId = -1;
}

// The list holds no items of its own (an owner-data list): it asks for the texts of the rows
// it shows, so that a thousand hits are listed without a thousand insertions.
void FillResults() {
    HWND list = Item(ListId);
    // Setting the count updates the scroll bar, which is slow enough to leave out when the
    // count stays.
    if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != static_cast<LRESULT>(Current.hits.size()))
        SendMessageW(list, LVM_SETITEMCOUNT, Current.hits.size(), LVSICF_NOSCROLL);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&NoSelection()));
    SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
    InvalidateRect(list, nullptr, TRUE);
}

std::wstring CellText(const CommentSearchHit& hit, int column) {
    switch (column) {
    case 0: {
        BoardGameList* games = Current.library ? Current.library->games.get() : nullptr;
        const GameEntry* entry = games ? games->GetGameEntry(hit.gameId, false) : nullptr;
        return entry ? entry->name : std::wstring();
    }
    case 1: return FormatText(16, L"%3d", hit.shownMoveNumber);
    case 2: return hit.text.substr(0, std::min(hit.text.find_first_of(L"\r\n"), RowTextChars));
    default: return {};
    }
}

void OnCellText(NMLVDISPINFOW& info) {
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
    const int row = info.item.iItem;
    const std::wstring text = row >= 0 && row < static_cast<int>(Current.hits.size())
                                  ? CellText(Current.hits[row], info.item.iSubItem)
                                  : std::wstring();
    const size_t n = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
    text.copy(info.item.pszText, n);
    info.item.pszText[n] = 0;
}

// Searches every game of the board's group; the board is left empty until a hit is opened.
void RunSearch(const std::wstring& text) {
    CIgoBoard& board = *Current.board;
    LibraryTables* library = Current.library;
    // The search may read records into this board's record: a changed game is kept first.
    if (board.isMainBoard && board.recordChangeCount > 0 && library) library->SaveCurrentGameOnLeave(board);
    ShowEmptyRecord(board);
    Current.hits.clear();
    CommentSearchResult result;
    if (library && library->games) {
        LibraryCommentSource source(*library, board);
        result = RunCommentSearch(source, text, Options);
        Current.hits = std::move(result.hits);
    }
    // An external record read on the way is gone from the board with the source.
    board.gameEntry = nullptr;
    board.currentGameId = -1;
    FillResults();
    std::wstring message = FormatText(MessageChars, Pick(L"%d 件見付かりました。", L"%d found."),
                                      static_cast<int>(Current.hits.size()));
    if (result.full)
        message = FormatText(MessageChars, Pick(L"%d 件に達したので、検索を打ち切りました。",
                                                L"The search stopped at %d places found."),
                             MaxCommentHits);
    if (result.keywordsCut)
        message += FormatText(MessageChars, Pick(L"（最初の %d 語で検索しました）", L" (only the first %d words were searched)"),
                              MaxSearchKeywords);
    SetMessage(message);
}

void OnSearch() {
    wchar_t buffer[MaxSearchTextChars + 1] = L"";
    GetWindowTextW(Item(KeyComboId), buffer, MaxSearchTextChars + 1);
    const std::wstring text = buffer;
    const bool wasFull = static_cast<int>(Current.history.size()) == MaxSearchKeys;
    const size_t before = Current.history.size();
    const int cursor = Current.replaceCursor;
    RememberText(text);
    RunSearch(text);
    // Said after the search so that its count does not hide it.
    if (wasFull && (Current.replaceCursor != cursor || Current.history.size() != before)) {
        const std::wstring note =
            FormatText(MessageChars, Pick(L"　履歴は %d 件までなので、古いものと入れ替えました。",
                                          L" The history holds %d texts: the oldest was replaced."),
                       MaxSearchKeys);
        wchar_t shown[MessageChars + 1] = L"";
        GetDlgItemTextW(Current.window, MessageId, shown, MessageChars + 1);
        SetMessage(std::wstring(shown) + note);
    }
}

void OnClearHistory() {
    const std::wstring caption = LoadStringObject(StringCaption);
    const std::wstring question = LoadStringObject(StringClearQuestion);
    if (!AskYesNoOwned(Current.board->hostWindow, caption.c_str(), L"%s", question.c_str())) return;
    SendMessageW(Item(KeyComboId), CB_RESETCONTENT, 0, 0);
    Current.history.clear();
    Current.replaceCursor = -1;
    Current.historyChanged = true;
}

// The hit of row on the board: its game (read again unless it is the board's), the line that
// holds the comment, and the move.
void OpenHit(int row) {
    if (row < 0 || row >= static_cast<int>(Current.hits.size()) || !Current.library) return;
    const CommentSearchHit hit = Current.hits[row];
    CIgoBoard& board = *Current.board;
    LibraryTables& library = *Current.library;
    GameEntry* entry = library.games->GetGameEntry(hit.gameId, false);
    const bool same = entry && board.gameEntry && board.currentGameId == hit.gameId &&
                      (board.gameEntry == entry || board.gameEntry == &Current.entryCopy ||
                       (ReviewRecord && board.gameEntry == &ReviewRecord->entryCopy));
    if (!same) {
        if (!entry) return;
        // A game of the main board's own that was changed is kept before another replaces it.
        if (board.isMainBoard && board.recordChangeCount > 0) library.SaveCurrentGameOnLeave(board);
        const bool own = &library == &board.library();
        if (own) {
            if (!LoadGame(library, board, hit.gameId)) return;
        } else {
            board.ClearKifu();
            ForgetCopiedGame(board);
            const bool read = ReadGameRecord(library, board, *entry);
            board.gameEntry = read ? EntryCopyFor(board, *entry) : nullptr;
            if (!read) return;
            board.handicapCount = board.mainSequence->handicapCount;
            board.displayOffset = board.mainSequence->displayOffset;
        }
    }
    board.currentGameId = hit.gameId;
    CKifuSequence* sequence = FindHitSequence(*board.mainSequence, hit);
    board.lastMoveOfLine = sequence->LastNumber();
    board.SetPathToSequence(sequence);
    if (!same) board.UpdateKifuList();
    board.shownMove = hit.moveNumber;
    board.SetupPosition(false);
    board.Render();
    board.SelectEntry(board.GetEntryOnPath(hit.moveNumber), true);
    board.ShowTurn(hit.moveNumber + 1);
    board.ShowGameInfo(board.gameEntry);
}

void AddColumns(HWND list) {
    RECT client;
    GetClientRect(list, &client);
    const int unit = client.right / 100;
    const int widths[2] = {unit * 50, unit * 8};
    const int titles[3] = {StringColumnName, StringColumnMove, StringColumnComment};
    for (int i = 0; i < 3; ++i) {
        std::wstring title = LoadStringObject(titles[i]);
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = i < 2 ? widths[i] : std::max(0, static_cast<int>(client.right) - widths[0] - widths[1]);
        column.pszText = title.data();
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

// Enter in the combo's edit starts the search: the program's message loop does not run the
// dialog manager for modeless windows.
LRESULT CALLBACK KeyEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_RETURN) {
        if (message == WM_KEYDOWN && Current.window)
            PostMessageW(Current.window, WM_COMMAND, MAKEWPARAM(SearchButton, BN_CLICKED), 0);
        return 0;
    }
    if (message == WM_GETDLGCODE) return CallWindowProcW(Current.editProc, edit, message, wParam, lParam) | DLGC_WANTALLKEYS;
    return CallWindowProcW(Current.editProc, edit, message, wParam, lParam);
}

void InitDialog(HWND dialog) {
    Current.window = dialog;
    for (size_t i = 0; i < Current.history.size(); ++i) AddHistoryItem(static_cast<int>(i));
    HWND combo = Item(KeyComboId);
    if (!Current.history.empty()) {
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    }
    Current.replaceCursor = -1;
    CheckDlgButton(dialog, BranchesBox, Options.inBranches ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, AnyRadio, AllRadio, Options.anyKeyword ? AnyRadio : AllRadio);
    CheckDlgButton(dialog, NamesBox, Options.gameNames ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, PlayersBox, Options.playerNames ? BST_CHECKED : BST_UNCHECKED);
    HWND list = Item(ListId);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    AddColumns(list);
    SendDlgItemMessageW(dialog, HelpButton, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(LoadIconW(ProgramInstance, MAKEINTRESOURCEW(IDI_PANEL_HELP))));
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    if (GetComboBoxInfo(combo, &info) && info.hwndItem)
        Current.editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(info.hwndItem, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KeyEditProc)));
}

bool Checked(int id) { return IsDlgButtonChecked(Current.window, id) == BST_CHECKED; }

INT_PTR OnCommand(WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case SearchButton: OnSearch(); return TRUE;
    case CloseButton:
        if (Current.board) CloseCommentSearchDialog(*Current.board);
        return TRUE;
    case ClearHistoryButton: OnClearHistory(); return TRUE;
    case BranchesBox: Options.inBranches = Checked(BranchesBox); return TRUE;
    case NamesBox: Options.gameNames = Checked(NamesBox); return TRUE;
    case PlayersBox: Options.playerNames = Checked(PlayersBox); return TRUE;
    case AnyRadio: Options.anyKeyword = true; return TRUE;
    case AllRadio: Options.anyKeyword = false; return TRUE;
    case HelpButton: ShowContextHelp(); return TRUE;
    default: return FALSE;
    }
}

// The list follows the window's size.
void FitList(HWND dialog) {
    HWND list = GetDlgItem(dialog, ListId);
    if (!list) return;
    RECT client, box;
    GetClientRect(dialog, &client);
    GetWindowRect(list, &box);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    const int margin = box.left;
    SetWindowPos(list, nullptr, 0, 0, std::max<LONG>(0, client.right - margin - box.left),
                 std::max<LONG>(0, client.bottom - margin - box.top), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// The window is gone: the changed history is written, history and hits are freed.
void EndSession() {
    CIgoBoard* owner = Current.board;
    if (owner && owner->gameEntry == &Current.entryCopy) owner->gameEntry = nullptr;
    Current.window = nullptr;
    PopHelpContext(owner && owner->isMainBoard, DialogId);
    // A history that cannot be written is lost: the old file stays as it was.
    if (Current.historyChanged && Current.library) SaveSearchKeyList(Current.library->folder(), HistoryToStore());
    Current = Session();
}

INT_PTR CALLBACK SearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: InitDialog(dialog); return FALSE;
    case WM_COMMAND: return dialog == Current.window ? OnCommand(wParam) : FALSE;
    case WM_CLOSE:
        if (Current.board) CloseCommentSearchDialog(*Current.board);
        return TRUE;
    case WM_SIZE:
        FitList(dialog);
        [[fallthrough]];
    case WM_MOVE:
        if (dialog == Current.window && IsWindowVisible(dialog) && !IsIconic(dialog))
            GetWindowRect(dialog, &RememberedRect);
        return FALSE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (dialog == Current.window && header->idFrom == ListId && header->code == LVN_GETDISPINFOW)
            OnCellText(*reinterpret_cast<NMLVDISPINFOW*>(header));
        if (dialog == Current.window && header->idFrom == ListId && header->code == NM_DBLCLK) {
            const int row = static_cast<int>(
                SendMessageW(Item(ListId), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            if (row >= 0) OpenHit(row);
        }
        return FALSE;
    }
    case WM_DESTROY:
        // Also when the owner goes first: the session ends with the window.
        if (dialog == Current.window) EndSession();
        return FALSE;
    case WM_HELP: OnHelpKey(); return TRUE;
    default: return FALSE;
    }
}

void ToggleHook(CIgoBoard& board) { OpenCommentSearchDialog(board); }
void CloseHook(CIgoBoard& board) { CloseCommentSearchDialog(board); }

}  // namespace

void OpenCommentSearchDialog(CIgoBoard& board) {
    if (Current.window) {
        CloseCommentSearchDialog(board);
        return;
    }
    Current = Session();
    Current.board = &board;
    Current.library = LibraryOf(board);
    if (Current.library) Current.history = LoadSearchKeyList(Current.library->folder());
    if (Current.history.size() > static_cast<size_t>(MaxSearchKeys)) Current.history.resize(MaxSearchKeys);
    PushHelpContext(board.isMainBoard != 0, DialogId, HelpStateDialog);
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    HWND window = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(DialogId), board.hostWindow, SearchDialogProc, 0);
    if (!window) {
        PopHelpContext(board.isMainBoard != 0, DialogId);
        Current = Session();
        return;
    }
    if (RememberedRect.right - RememberedRect.left > 0)
        SetWindowPos(window, nullptr, RememberedRect.left, RememberedRect.top, RememberedRect.right - RememberedRect.left,
                     RememberedRect.bottom - RememberedRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOW);
}

void CloseCommentSearchDialog(CIgoBoard& board) {
    if (board.functionMode == ModeSearch) board.OnFunctionModeChange(LeaveSearchModes);
    if (Current.window) DestroyWindow(Current.window);
}

HWND CommentSearchWindow() { return Current.window; }

CIgoBoard* CommentSearchBoard() { return Current.board; }

const std::vector<std::wstring>& CommentSearchHistory() { return Current.window ? Current.history : NoHistory; }

const std::vector<CommentSearchHit>& CommentSearchHits() { return Current.window ? Current.hits : NoHits; }

void InstallCommentSearchHooks() {
    ToggleCommentSearch = ToggleHook;
    CloseCommentSearch = CloseHook;
}
