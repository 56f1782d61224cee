#include "shell/buttons/resting_looks.h"

#include <commctrl.h>

#include <utility>

namespace {

constexpr UINT_PTR SubclassId = 0x6C6F6F6B;  // "look"
// A button that has drawn itself keeps its look a while later, when the program is idle (a
// timer's message comes after every paint and input): the first change of its state then needs
// to make only the new state's look, not a second one.
constexpr UINT_PTR LookTimer = 0x6C6F;
constexpr UINT LookDelayMs = 1200;
// The looks of a button that keeps them (the subclass's own lookup is not exported by name).
constexpr wchar_t LooksProperty[] = L"BanreiRestingLooks";

// What the button shows besides its text: the kind and handle of the image it was last given.
struct Images {
    WPARAM type = 0;
    LPARAM image = 0;
    bool operator==(const Images&) const = default;
};

Images ImagesOf(HWND button) {
    if (const LRESULT bitmap = SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0)) return {IMAGE_BITMAP, bitmap};
    return {IMAGE_ICON, SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0)};
}

// One resting look, of the client size and with the images it was drawn with, kept selected
// in its own memory DC: making a DC and selecting a bitmap into it costs more than showing it.
struct Look {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    SIZE size = {};
    Images images;
    COLORREF colours[2] = {};
};

// The system colours a button is drawn with. A change of them reaches only top-level windows
// (WM_SYSCOLORCHANGE), so each look is checked against them when it is shown.
void ButtonColours(COLORREF (&colours)[2]) {
    colours[0] = GetSysColor(COLOR_BTNFACE);
    colours[1] = GetSysColor(COLOR_BTNTEXT);
}

// The disabled (0) and enabled (1) looks, and the image the button shows now (followed from
// the messages that set it: under Wine every message to a button costs a tenth of a
// millisecond, asking it at every change would cost as much as showing a look).
// A new image reaches the button itself only when the button is to draw itself: the themed
// button copies every image it is given, almost half a millisecond under Wine, and a button
// box swaps the images of several buttons with their state, back and forth, where a kept look
// would show the new image anyway. Until then `held` is the image the button really holds.
struct RestingLooks {
    // Each state's look with the image shown now, and the one with the image shown before: a
    // button that swaps two images (the replay button) shows both from memory.
    Look look[2];
    Look before[2];
    Images shown;
    Images held;
    bool timerSet = false;
    bool indicator = false;
    bool lit = false;       // an indicator's look: lit (as enabled) or not
    bool toggling = false;  // the window is enabled for a moment to draw the lit look
    int Index(HWND button) const { return indicator ? (lit ? 1 : 0) : (IsWindowEnabled(button) ? 1 : 0); }
    static void Free(Look& l) {
        if (l.dc) {
            SelectObject(l.dc, l.original);
            DeleteDC(l.dc);
        }
        if (l.bitmap) DeleteObject(l.bitmap);
        l = Look{};
    }
    void Drop() {
        for (int i = 0; i < 2; ++i) {
            Free(look[i]);
            Free(before[i]);
        }
    }
};

// The looks of a button that keeps them, else null.
RestingLooks* LooksOf(HWND button) {
    return button ? static_cast<RestingLooks*>(GetPropW(button, LooksProperty)) : nullptr;
}

// Enables or disables the button without its WM_ENABLE repaint: an indicator is enabled only
// while its lit look is drawn.
void SetEnabledQuietly(HWND button, RestingLooks& looks, bool enabled) {
    looks.toggling = true;
    EnableWindow(button, enabled);
    looks.toggling = false;
}

// The button is given the image it shows, where that has waited, before it draws itself.
void GiveShownImage(HWND button, RestingLooks& looks) {
    if (looks.held == looks.shown) return;
    looks.held = looks.shown;
    DefSubclassProc(button, BM_SETIMAGE, looks.shown.type, looks.shown.image);
}

// Only a button at rest is drawn from memory: pressed, hot and focused looks differ.
bool AtRest(HWND button) {
    const LRESULT state = DefSubclassProc(button, BM_GETSTATE, 0, 0);
    return (state & (BST_PUSHED | BST_FOCUS | BST_HOT)) == 0;
}

// The look of the button's present state, drawn by the button itself with the image it shows.
Look DrawLook(HWND button, SIZE size, RestingLooks& looks) {
    Look look;
    HDC screen = GetDC(button);
    if (!screen) return look;
    look.bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    look.dc = look.bitmap ? CreateCompatibleDC(screen) : nullptr;
    ReleaseDC(button, screen);
    if (!look.dc) {
        if (look.bitmap) DeleteObject(look.bitmap);
        return Look{};
    }
    look.original = SelectObject(look.dc, look.bitmap);
    look.size = size;
    look.images = looks.shown;
    ButtonColours(look.colours);
    GiveShownImage(button, looks);
    DefSubclassProc(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(look.dc), PRF_CLIENT | PRF_ERASEBKGND);
    return look;
}

// The resting look of the present state, made when making is true and it is missing or out of
// date; null when the button is not at rest or has no such look.
const Look* RestingLook(HWND button, RestingLooks& looks, bool making) {
    if (!AtRest(button)) return nullptr;
    RECT client;
    GetClientRect(button, &client);
    const SIZE size{client.right, client.bottom};
    if (size.cx <= 0 || size.cy <= 0) return nullptr;
    const int index = looks.Index(button);
    Look& look = looks.look[index];
    Look& before = looks.before[index];
    COLORREF colours[2];
    ButtonColours(colours);
    const auto drawnAsNow = [&](const Look& l) {
        return l.dc && l.size.cx == size.cx && l.size.cy == size.cy && l.colours[0] == colours[0] &&
               l.colours[1] == colours[1];
    };
    if (!drawnAsNow(look) || !(look.images == looks.shown)) {
        if (drawnAsNow(before) && before.images == looks.shown) {
            std::swap(look, before);
            return &look;
        }
        if (!making) return nullptr;
        // A look of another image waits for that image's return; any other is out of date.
        RestingLooks::Free(before);
        if (drawnAsNow(look)) std::swap(look, before);
        else RestingLooks::Free(look);
        const bool toggle = looks.indicator && looks.lit && !IsWindowEnabled(button);
        if (toggle) SetEnabledQuietly(button, looks, true);
        look = DrawLook(button, size, looks);
        if (toggle) SetEnabledQuietly(button, looks, false);
        if (!look.dc) return nullptr;
    }
    return &look;
}

// Shows the resting look of the present state at once; false when the button must draw itself.
// A look is made here only when making is true: a state change, where the button would be drawn
// anyway. A first paint lets the button draw itself, as at start-up, where making every look
// in memory first would cost more. The caller validates the button where a paint is due.
// It is drawn through the button's own DC: a button's paint DC is its panel's, clipped to it,
// and making that costs more than the drawing.
bool ShowRestingLook(HWND button, RestingLooks& looks, bool making) {
    const Look* look = RestingLook(button, looks, making);
    if (!look) return false;
    HDC dc = GetDCEx(button, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    const bool shown = dc && BitBlt(dc, 0, 0, look->size.cx, look->size.cy, look->dc, 0, 0, SRCCOPY);
    if (dc) ReleaseDC(button, dc);
    return shown;
}

// After a change of state: the look of the new state in place of the button's own repaint. A
// hidden button (a panel not shown yet) is left to its first paint. A shown look covers the
// whole button, also where a new image had it invalidated.
void ShowChangedState(HWND button, RestingLooks& looks) {
    if (IsWindowVisible(button) && ShowRestingLook(button, looks, true)) ValidateRect(button, nullptr);
    else InvalidateRect(button, nullptr, FALSE);
}

void Forget(HWND button, bool restore);

LRESULT CALLBACK RestingLooksProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* looks = reinterpret_cast<RestingLooks*>(data);
    switch (message) {
    case WM_ENABLE:
        if (!looks->toggling) ShowChangedState(button, *looks);
        return 0;
    case WM_PAINT: {
        // A lit indicator cannot draw itself (it is disabled): its look is made here. So is the
        // look that replaces one of the same state (a new image): making it costs little more
        // than the button's own paint, and the look it replaces is kept for the image's return.
        const bool replacing = looks->look[looks->Index(button)].dc != nullptr;
        if (wParam == 0 && ShowRestingLook(button, *looks, (looks->indicator && looks->lit) || replacing)) {
            ValidateRect(button, nullptr);
            return 0;
        }
        if (!looks->timerSet && SetTimer(button, LookTimer, LookDelayMs, nullptr)) looks->timerSet = true;
        break;
    }
    case WM_TIMER:
        if (wParam != LookTimer) break;
        KillTimer(button, LookTimer);
        looks->timerSet = false;
        if (IsWindowVisible(button)) RestingLook(button, *looks, true);
        return 0;
    case BM_SETIMAGE: {
        // A look is kept for the images it shows; a button box swaps two with the state. The
        // button gets the image when it draws itself next; taking one away (before it is
        // deleted) reaches it at once.
        const Images before = looks->shown;
        looks->shown = {wParam, lParam};
        if (lParam == 0) GiveShownImage(button, *looks);
        if (!(looks->shown == before)) InvalidateRect(button, nullptr, FALSE);
        return before.image;
    }
    case BM_GETIMAGE:
        if (!(looks->held == looks->shown)) return looks->shown.type == wParam ? looks->shown.image : 0;
        break;
    case WM_CANCELMODE:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_GETDLGCODE:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_MOVE:
    case WM_NCCALCSIZE:
    case WM_SHOWWINDOW:
    case WM_GETOBJECT:
        // Messages after which the button draws nothing of itself.
        return DefSubclassProc(button, message, wParam, lParam);
    case WM_SIZE:
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
    case WM_STYLECHANGED:
    case WM_UPDATEUISTATE:
    case BM_SETSTYLE:
        looks->Drop();
        break;
    case WM_NCDESTROY:
        Forget(button, false);
        return DefSubclassProc(button, message, wParam, lParam);
    default:
        break;
    }
    // Any other message may have the button draw itself, with the image it shows.
    GiveShownImage(button, *looks);
    return DefSubclassProc(button, message, wParam, lParam);
}

// The button draws itself again; an indicator gets back the enabled state of its look unless
// the button is going.
void Forget(HWND button, bool restore) {
    auto* looks = button ? static_cast<RestingLooks*>(RemovePropW(button, LooksProperty)) : nullptr;
    if (!looks) return;
    if (restore) GiveShownImage(button, *looks);
    RemoveWindowSubclass(button, RestingLooksProc, SubclassId);
    if (looks->timerSet) KillTimer(button, LookTimer);
    looks->Drop();
    restore = restore && looks->indicator && (IsWindowEnabled(button) != FALSE) != looks->lit;
    const bool lit = looks->lit;
    delete looks;
    if (restore) EnableWindow(button, lit);
}

RestingLooks* IndicatorLooks(HWND button) {
    RestingLooks* looks = LooksOf(button);
    return looks && looks->indicator ? looks : nullptr;
}

}  // namespace

void KeepRestingLooks(HWND button) {
    if (!button || LooksOf(button)) return;
    auto* looks = new RestingLooks;
    looks->shown = looks->held = ImagesOf(button);
    if (!SetPropW(button, LooksProperty, looks) ||
        !SetWindowSubclass(button, RestingLooksProc, SubclassId, reinterpret_cast<DWORD_PTR>(looks))) {
        RemovePropW(button, LooksProperty);
        delete looks;
    }
}

void DropRestingLooks(HWND button) {
    if (RestingLooks* looks = LooksOf(button)) looks->Drop();
}

void ForgetRestingLooks(HWND button) { Forget(button, true); }

void MakeIndicator(HWND button) {
    KeepRestingLooks(button);
    RestingLooks* looks = LooksOf(button);
    if (!looks || looks->indicator) return;
    looks->indicator = true;
    looks->lit = IsWindowEnabled(button) != FALSE;
    // What is shown stays as it is: the lit look is the enabled button's.
    SetEnabledQuietly(button, *looks, false);
}

void LightIndicator(HWND button, bool lit) {
    RestingLooks* looks = IndicatorLooks(button);
    if (!looks) {
        // Changing the state costs a round of messages even when it is the same: only a real change.
        if (button && (IsWindowEnabled(button) != FALSE) != lit) EnableWindow(button, lit);
        return;
    }
    if (looks->lit == lit) return;
    looks->lit = lit;
    ShowChangedState(button, *looks);
}

void ShowButtonState(HWND button, bool enabled, HBITMAP image) {
    RestingLooks* looks = LooksOf(button);
    if (!looks || looks->indicator) {
        if (image && button) SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
        if (button) EnableWindow(button, enabled);
        return;
    }
    const Images before = looks->shown;
    if (image) looks->shown = {IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)};
    const bool changed = (IsWindowEnabled(button) != FALSE) != enabled;
    if (changed) SetEnabledQuietly(button, *looks, enabled);
    if (changed || !(looks->shown == before)) ShowChangedState(button, *looks);
}

bool IndicatorLit(HWND button) {
    if (const RestingLooks* looks = IndicatorLooks(button)) return looks->lit;
    return button && IsWindowEnabled(button) != FALSE;
}
