// The button boxes: their dialogs and tooltips, the registry that routes the dialogs' messages,
// the buttons of a layout with their images and states, and the clicks.
#include "shell/buttons/button_box.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/common/app_globals.h"
#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "resources/resource.h"
#include "shell/board/igo_board.h"
#include "shell/buttons/button_popups.h"
#include "shell/buttons/resting_looks.h"
#include "shell/commands/command_states.h"

namespace {

// Each box is a modeless dialog whose messages reach its object through a small table of window
// handles, filled in Create and emptied in the destructor. A layout, a row array closed by an end
// mark, is turned into records that own the loaded pictures and texts, with a parallel array
// holding the last state given to each button. A click goes from the dialog procedure to the box's
// HandleMessage, which translates the control into a command and opens a pop-up or passes the
// command to the board. Boxes must have their windows before a layout is applied, so
// CreateButtonBoxes ends with SyncButtonLayouts.
struct BoxSlot {
    HWND window = nullptr;
    CButtonBox* box = nullptr;
};
std::array<BoxSlot, 8> BoxRegistry;

// Testing slot.box first keeps a free slot, whose window is null, from matching a null handle.
CButtonBox* RegisteredBox(HWND window) {
    for (const BoxSlot& slot : BoxRegistry)
        if (slot.box && slot.window == window) return slot.box;
    return nullptr;
}

// Pictures keep the program's own module (the language library has none). The grey of their
// background becomes the button face colour.
HBITMAP LoadButtonImage(int id) {
    return static_cast<HBITMAP>(
        LoadImageW(ProgramInstance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
}

// A copy of image whose button-face background is white. The system draws a disabled picture
// button embossed from the picture's non-white pixels; without this a picture on the face
// colour would show as a filled grey square.
HBITMAP DisabledCopy(HBITMAP image) {
    BITMAP size = {};
    if (!image || !GetObjectW(image, sizeof(size), &size)) return nullptr;
    BITMAPINFO info = {};
    // The negative height asks for rows from the top down; 32 bits per pixel need no row padding,
    // so the vector is exactly width times height.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.bmWidth, -size.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(static_cast<size_t>(size.bmWidth) * size.bmHeight);
    HDC screen = GetDC(nullptr);
    HBITMAP copy = nullptr;
    if (GetDIBits(screen, image, 0, size.bmHeight, pixels.data(), &info, DIB_RGB_COLORS)) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        // A COLORREF holds red in its lowest byte, a 32-bit DIB pixel holds blue there, so the
        // bytes are swapped. A face of RGB(212, 208, 200) is the COLORREF 0xC8D0D4 but the pixel
        // 0xD4D0C8.
        const uint32_t faceQuad = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
        // The comparison masks off the top byte, which carries no colour in a BI_RGB bitmap and
        // need not be zero.
        for (uint32_t& p : pixels)
            if ((p & 0xFFFFFF) == faceQuad) p = 0xFFFFFF;
        copy = CreateCompatibleBitmap(screen, size.bmWidth, size.bmHeight);
        if (copy) SetDIBits(screen, copy, 0, size.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
    }
    ReleaseDC(nullptr, screen);
    return copy;
}

// Taking the handle by reference lets it be cleared, so a second call on the same variable does
// nothing.
void DeleteImage(HBITMAP& image) {
    if (image) DeleteObject(image);
    image = nullptr;
}

// The TOOLINFO sizes of the current common controls and of the older ones.
constexpr UINT ToolInfoCurrent = sizeof(TOOLINFOW);
const UINT ToolInfoOlder = TTTOOLINFOW_V2_SIZE;

constexpr int ReplayReadyState = 11;

}  // namespace

CButtonBox::~CButtonBox() {
    // The buttons go first, while the dialog and the tooltip window still exist: FreeButtons looks
    // up the controls and sends messages to both.
    FreeButtons();
    // The slot is emptied before the window is destroyed, so the messages sent during
    // DestroyWindow find no box and are not routed to an object that is half torn down.
    for (BoxSlot& slot : BoxRegistry)
        if (slot.box == this) slot = {};
    // The tooltip is owned by the dialog and the dialog is a child or owned window of its parent,
    // so either may already have been destroyed with its owner; IsWindow covers that.
    if (tooltipWindow && IsWindow(tooltipWindow)) DestroyWindow(tooltipWindow);
    if (window && IsWindow(window)) DestroyWindow(window);
}

INT_PTR CButtonBox::HandleMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Returns null when the dialog cannot be made. A missing tooltip window is no failure: AddTooltip
// then simply does nothing. The size comes from the dialog template, and x places the box along
// its parent.
HWND CButtonBox::Create(HWND parentWindow, int dialogId, int x) {
    parent = parentWindow;
    // Messages sent while this call runs arrive before the box has its slot, so
    // ButtonBoxDialogProc answers them with 0.
    window = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(dialogId), parentWindow, ButtonBoxDialogProc, 0);
    if (!window) return nullptr;
    SetWindowPos(window, HWND_TOP, x, 4, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    // The tooltip class must be registered before a window of it can be created.
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    tooltipWindow = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                    ProgramInstance, nullptr);
    if (tooltipWindow)
        SetWindowPos(tooltipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (BoxSlot& slot : BoxRegistry) {
        if (slot.box) continue;
        slot = {window, this};
        break;
    }
    return window;
}

// Gives back what the records and spares own and leaves the box without a layout's buttons; the
// controls themselves belong to the dialog and stay for the next layout.
void CButtonBox::FreeButtons() {
    for (ButtonRecord& record : buttons) {
        HWND button = window ? GetDlgItem(window, record.control) : nullptr;
        if (tooltipWindow && button) {
            TOOLINFOW info = {};
            // A tool is removed with the structure size that worked when it was added.
            info.cbSize = toolInfoSize ? toolInfoSize : ToolInfoCurrent;
            info.hwnd = window;
            info.uId = reinterpret_cast<UINT_PTR>(button);
            SendMessageW(tooltipWindow, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        }
        if (record.kind == ButtonImage) {
            // The button does not own its bitmap, so it is made to let go of it before the bitmap
            // is deleted.
            if (button) SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, 0);
            DropRestingLooks(button);
            DeleteImage(record.image);
            DeleteImage(record.disabledImage);
        }
    }
    // A spare whose disabled picture is shared with the record holds null there, so that no handle
    // is deleted twice.
    for (SpareImages& spare : spares) {
        DeleteImage(spare.image);
        DeleteImage(spare.disabledImage);
    }
    spares.clear();
    buttons.clear();
    states.clear();
    lastFound = -1;
}

// Replaces the whole layout. A null rows leaves the box empty; otherwise the array must close with
// a ButtonLayoutEnd row, which ends the count. The pointer is kept so that SyncButtonLayouts can
// tell whether the layout has changed.
void CButtonBox::SetButtons(const ButtonRow* rows) {
    FreeButtons();
    layout = rows;
    if (!rows) return;
    size_t count = 0;
    while (rows[count].kind != ButtonLayoutEnd) ++count;
    buttons.resize(count);
    states.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const ButtonRow& row = rows[i];
        ButtonRecord& record = buttons[i];
        record.index = static_cast<uint8_t>(i);
        record.kind = row.kind;
        record.control = row.control;
        // A row without a command uses its control id as the command.
        record.command = row.command ? row.command : row.control;
        record.resource = row.resource;
        if (row.kind == ButtonImage) {
            record.image = LoadButtonImage(row.resource);
            if (row.disabledImage) record.disabledImage = LoadButtonImage(row.disabledImage);
            // This is also true when the row names a disabled picture that fails to load, so the
            // derived copy serves as the fallback. The flag later tells ReloadButtonImage whether
            // the disabled picture belongs to one image or to the button.
            record.derivedDisabled = !record.disabledImage;
            if (record.derivedDisabled) record.disabledImage = DisabledCopy(record.image);
        } else if (row.kind == ButtonCaption) {
            record.caption = LoadStringObject(row.resource);
        }
        if (row.tooltip) {
            record.tooltip = LoadStringObject(row.tooltip);
            record.hasTooltip = true;
        }
        PlaceButton(i);
    }
}

// Fits the dialog's control to its record. A record whose control is not in the dialog is passed
// over, and its state stays 0.
void CButtonBox::PlaceButton(size_t index) {
    ButtonRecord& record = buttons[index];
    HWND button = window ? GetDlgItem(window, record.control) : nullptr;
    if (!button) return;
    RECT client = {};
    GetClientRect(button, &client);
    // The template's height picks one of two fixed sizes: a client height of 36 gives 40 x 36, one
    // of 35 gives 32 x 26.
    const bool large = client.bottom - client.top > 35;
    SetWindowPos(button, nullptr, 0, 0, large ? 40 : 32, large ? 36 : 26, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const bool enabled = board ? IsCommandEnabled(*board, record.command) : true;
    // The tick starts cleared; SetButtonState sets it later. The entry is written before the
    // hidden case returns, so hidden buttons have a state too.
    states[index] = enabled ? ButtonStateEnabled : 0;
    if (record.kind == ButtonHidden) {
        ShowWindow(button, SW_HIDE);
        return;
    }
    if (record.kind == ButtonImage) {
        // A disabled button without a disabled picture falls back to the normal one.
        HBITMAP shown = !enabled && record.disabledImage ? record.disabledImage : record.image;
        SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));
    } else if (record.kind == ButtonCaption) {
        SetWindowTextW(button, record.caption.c_str());
    }
    ShowWindow(button, SW_SHOWNA);
    EnableWindow(button, enabled);
    KeepRestingLooks(button);
    AddTooltip(record, button);
}

void CButtonBox::AddTooltip(const ButtonRecord& record, HWND button) {
    if (!tooltipWindow) return;
    TOOLINFOW info = {};
    // The tool is identified by the button's window handle, and the tooltip subclasses the button
    // to see its mouse messages, so the box need not relay them.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = window;
    info.uId = reinterpret_cast<UINT_PTR>(button);
    // Without a text of its own the tool asks info.hwnd, the box, through TTN_GETDISPINFOW, which
    // HandleMessage answers.
    info.lpszText = record.hasTooltip ? const_cast<wchar_t*>(record.tooltip.c_str()) : LPSTR_TEXTCALLBACKW;
    // The first tool tries the current size; later ones start with the size that was accepted.
    info.cbSize = toolInfoSize ? toolInfoSize : ToolInfoCurrent;
    if (SendMessageW(tooltipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) {
        toolInfoSize = info.cbSize;
        return;
    }
    // Older common controls know only the shorter structure; it is kept once it works.
    info.cbSize = ToolInfoOlder;
    if (SendMessageW(tooltipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) {
        toolInfoSize = ToolInfoOlder;
        return;
    }
    ShowMessage(L"ツールチップスの設定", L"設定が失敗しました");
}

// Gives the first record with the command. The pointer holds until the next FreeButtons or
// SetButtons, which empty or refill the vector.
const ButtonRecord* CButtonBox::FindCommand(UINT command) const {
    for (const ButtonRecord& record : buttons)
        if (record.command == command) return &record;
    return nullptr;
}

bool CButtonBox::ShowsCommand(UINT command) const {
    const ButtonRecord* record = FindCommand(command);
    return record && record->kind != ButtonHidden;
}

void CButtonBox::SetButtonState(UINT command, bool ticked, bool enabled) {
    const ButtonRecord* found = FindCommand(command);
    if (!found) return;
    lastFound = found->index;
    uint8_t& state = states[found->index];
    const uint8_t wanted = (enabled ? ButtonStateEnabled : 0) | (ticked ? ButtonStateTicked : 0);
    // An unchanged state ends here, so repeated updates cause no redrawing.
    if (state == wanted) return;
    state = wanted;
    HWND button = GetDlgItem(window, found->control);
    if (!button) return;
    // The image changes with the state, so that the button is never drawn grey.
    const bool ownDisabled = found->kind == ButtonImage && found->disabledImage;
    // A null picture is passed when the button has no normal and disabled pair to switch between.
    ShowButtonState(button, enabled, ownDisabled ? (enabled ? found->image : found->disabledImage) : nullptr);
}

// A control outside the layout is its own command, so ids without a row still get through.
UINT CButtonBox::CommandOfControl(UINT control) const {
    for (const ButtonRecord& record : buttons)
        if (record.control == control) return record.command;
    return control;
}

// Swaps the picture of the first image button of command that does not yet show imageId. Going
// from 229 to 230 loads 230 and puts 229 among the spares; going back takes 229 from there and
// stores 230, so each is loaded once per layout. A handle is owned by either the record or one
// spare, except for a shared disabled picture, which the record alone owns.
void ReloadButtonImage(CButtonBox& box, UINT command, int imageId) {
    for (ButtonRecord& record : box.buttons) {
        if (record.command != command || record.kind != ButtonImage || record.resource == imageId) continue;
        CButtonBox::SpareImages wanted;
        const auto spare = std::find_if(box.spares.begin(), box.spares.end(), [&](const CButtonBox::SpareImages& s) {
            return s.command == command && s.resource == imageId;
        });
        if (spare != box.spares.end()) {
            // The entry is copied out before erase, which invalidates the iterator.
            wanted = *spare;
            box.spares.erase(spare);
            // The spare was stored with null for a shared disabled picture, so the button's
            // present one is carried over.
            if (!wanted.derivedDisabled) wanted.disabledImage = record.disabledImage;
        } else {
            wanted.command = static_cast<uint16_t>(command);
            wanted.resource = static_cast<uint16_t>(imageId);
            wanted.image = LoadButtonImage(imageId);
            // Nothing has been changed yet, so a failed load leaves the button as it was.
            if (!wanted.image) return;
            // Without a disabled image of its own the record's is made from the image.
            wanted.derivedDisabled = record.derivedDisabled;
            wanted.disabledImage = record.derivedDisabled ? DisabledCopy(wanted.image) : record.disabledImage;
        }
        // The images shown so far wait for their return; a disabled image the row names is
        // shared by every image of the button.
        box.spares.push_back({static_cast<uint16_t>(command), record.resource, record.image,
                              record.derivedDisabled ? record.disabledImage : nullptr, record.derivedDisabled});
        record.image = wanted.image;
        record.resource = wanted.resource;
        record.disabledImage = wanted.disabledImage;
        record.derivedDisabled = wanted.derivedDisabled;
        // The recorded state decides which picture is sent, so a disabled button keeps its
        // disabled look after the swap.
        const bool showsDisabled = record.disabledImage && !(box.StateOf(record.index) & ButtonStateEnabled);
        if (HWND button = GetDlgItem(box.window, record.control))
            SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP,
                         reinterpret_cast<LPARAM>(showsDisabled ? record.disabledImage : record.image));
        return;
    }
}

INT_PTR CALLBACK ButtonBoxDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CButtonBox* box = RegisteredBox(window);
    return box ? box->HandleMessage(window, message, wParam, lParam) : 0;
}

namespace {

// The board's keyboard focus after a click: the host on the main board, else the side panel.
void ReturnFocus(CIgoBoard& board) {
    HWND target = board.isMainBoard ? board.ownerWindow : board.sidePanel;
    if (target) SetFocus(target);
}

// True means the command is dealt with and must not go on to OnCommand. That holds for 32935 even
// in a function mode that has no pop-up.
bool OpenPopupOf(CIgoBoard& board, UINT command, HWND button, HWND owner) {
    switch (command) {
    case 32935:
        if (board.functionMode == ModeMail) ShowMailModePopup(board, button, owner);
        else if (board.functionMode == ModePlay) ShowPlayModePopup(board, button, owner);
        else if (board.functionMode == ModeViewing || board.functionMode == ModeBook)
            ShowViewModePopup(board, button, owner);
        return true;
    case 32936: ShowFinishedPopup(board, button, owner); return true;
    case 32937: ShowFilePopup(board, button, owner); return true;
    case 32939: ShowGroupPopup(board, button, owner); return true;
    // The help button opens its pop-up and never reaches the dispatcher, whose 32942 is the
    // pop-up's "デモ棋譜等のロード".
    case 32942: ShowHelpPopup(board, button, owner); return true;
    default: return false;
    }
}

}  // namespace

INT_PTR CMainBottons::HandleMessage(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_GETDISPINFOW) reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = const_cast<wchar_t*>(L"");
        return 0;
    }
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND: {
        if (!board) return 0;
        const UINT command = CommandOfControl(LOWORD(wParam));
        // For a button click lParam is the button's window handle, which the pop-up functions
        // receive together with the box's parent.
        if (!OpenPopupOf(*board, command, reinterpret_cast<HWND>(lParam), GetParent(box)))
            board->OnCommand(host, MAKEWPARAM(command, HIWORD(wParam)));
        ReturnFocus(*board);
        return 0;
    }
    default:
        return 0;
    }
}

INT_PTR CSubButtons::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_GETDISPINFOW)
            reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = const_cast<wchar_t*>(L"Tooltip");
        return 0;
    }
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND: {
        if (!board) return 0;
        const UINT command = CommandOfControl(LOWORD(wParam));
        // This box has no pop-ups of its own, so each command goes straight to the board, with its
        // notification code kept.
        board->OnCommand(host, MAKEWPARAM(command, HIWORD(wParam)));
        // The combo, the review window and the search panel keep the focus they take.
        if (command != 1161 && command != 32810 && command != 32899 && board->ownerWindow) SetFocus(board->ownerWindow);
        return 0;
    }
    default:
        return 0;
    }
}

void CreateButtonBoxes(CIgoBoard& board) {
    board.mainButtons = std::make_unique<CMainBottons>(&board);
    board.subButtons = std::make_unique<CSubButtons>(&board);
    // The casts give the list one element type. The host is set before Create, so it is in place
    // once messages are routed to the box.
    for (CButtonBox* box : {static_cast<CButtonBox*>(board.mainButtons.get()), static_cast<CButtonBox*>(board.subButtons.get())})
        box->host = board.hostWindow;
    board.mainButtonBox =
        board.mainButtons->Create(board.boardWindow, board.isMainBoard ? IDD_MAIN_BUTTONS : IDD_REVIEW_BUTTONS, 4);
    board.subButtonBox = board.subButtons->Create(board.boardWindow, IDD_SUB_BUTTONS, 400);
    SyncButtonLayouts(board);
}

// Can be called after any change of mode: a box is rebuilt when its layout pointer differs from
// the one in use, and a null layout leaves the present buttons. A board that is not the main one
// has fixed layouts, whatever its functionMode.
void SyncButtonLayouts(CIgoBoard& board) {
    const int mainMode = board.isMainBoard ? board.functionMode : ReviewMainLayout;
    const int subMode = board.isMainBoard ? board.functionMode : ReviewSubLayout;
    if (board.mainButtons && board.mainButtons->window) {
        const ButtonRow* layout = MainButtonLayout(mainMode);
        if (layout && layout != board.mainButtons->layout) board.mainButtons->SetButtons(layout);
    }
    if (board.subButtons && board.subButtons->window) {
        const ButtonRow* layout = SubButtonLayout(subMode);
        if (layout && layout != board.subButtons->layout) board.subButtons->SetButtons(layout);
    }
}

// State 11 selects picture 230, any other state 229. Repeating a state costs little, because
// ReloadButtonImage passes over a button that already shows the picture.
void ShowReplayButtonState(CIgoBoard& board, UINT command, int state) {
    if (board.subButtons) ReloadButtonImage(*board.subButtons, command, state == ReplayReadyState ? 230 : 229);
}
