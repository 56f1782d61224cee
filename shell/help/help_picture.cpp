/*
 * Reads numbered pictures out of one image file and paints the current one in a window that
 * follows the help window. ShowHelpImage drives the work: it opens the file and its entry table on
 * first use, creates the window, decodes the picture through PictureToDib into a bitmap and
 * invalidates the window, and WM_PAINT then draws that bitmap. The window's place is kept in
 * Settings as an offset from the help window's corner, written when the picture window is moved or
 * sized and read when the help window moves. Destroy releases everything, and a later show starts
 * again from the file.
 */
#include "shell/help/help_picture.h"

#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <cstring>

#include "core/common/app_globals.h"
#include "core/storage/settings_record.h"
#include "resources/resource.h"

namespace {

// Bounds the table before memory is reserved for it: at 12 bytes an entry it cannot exceed 120000
// bytes.
constexpr uint32_t MaxImageCount = 10000;
constexpr uint32_t MaxImageBytes = 32u << 20;
constexpr int MaxPictureSide = 8192;

// Filled straight from the first 20 bytes of the file, so field order and sizes are the file
// format; the entry table follows directly.
struct ImagesHeader {
    uint8_t reserved[12];
    uint32_t count;
    uint32_t dataOffset;
};

bool ReadExactly(HANDLE file, uint64_t offset, void* data, DWORD bytes) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD got = 0;
    // A short read counts as failure, so callers never work on a partly filled buffer.
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, data, bytes, &got, nullptr) && got == bytes;
}

}  // namespace

// The rows are asked for at 32 bits a pixel whatever the picture's own depth, so that no colour
// table is written after the header: one entry's room is all the block keeps.
std::vector<uint8_t> PictureToDib(const void* bytes, size_t size) {
    std::vector<uint8_t> dib;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return dib;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, bytes, size);
        GlobalUnlock(block);
    }
    IStream* stream = nullptr;
    // TRUE hands the memory block to the stream, which frees it on its last release. Only when no
    // stream was made must the block be freed here.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return dib;
    }
    IPicture* picture = nullptr;
    const HRESULT loaded = OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
    stream->Release();
    if (FAILED(loaded) || !picture) return dib;
    OLE_HANDLE handle = 0;
    SHORT type = 0;
    picture->get_Type(&type);
    BITMAP bm{};
    // The side limit keeps the size sum below in range: 8192 by 8192 at 4 bytes is 256 MB, which
    // still fits a 32-bit size_t.
    if (type == PICTYPE_BITMAP && SUCCEEDED(picture->get_Handle(&handle)) &&
        GetObjectW(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), sizeof bm, &bm) &&
        bm.bmWidth > 0 && bm.bmHeight > 0 && bm.bmWidth <= MaxPictureSide && bm.bmHeight <= MaxPictureSide) {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = bm.bmWidth;
        header.biHeight = bm.bmHeight;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        const size_t rows = static_cast<size_t>(bm.bmWidth) * 4 * static_cast<size_t>(bm.bmHeight);
        // The block is a 40-byte header, 4 bytes for one colour entry, then the rows. A 100 by 50
        // picture takes 40 + 4 + 20000 = 20044 bytes. LoadPicture relies on the same offset of 44.
        dib.assign(sizeof header + 4 + rows, 0);
        std::memcpy(dib.data(), &header, sizeof header);
        HDC dc = GetDC(nullptr);
        const int got = GetDIBits(dc, reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), 0, static_cast<UINT>(bm.bmHeight),
                                  dib.data() + sizeof header + 4, reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
        ReleaseDC(nullptr, dc);
        if (got <= 0) dib.clear();
    }
    // The bitmap handle belongs to the picture object, so the rows had to be copied out before
    // this release.
    picture->Release();
    return dib;
}

HelpPictureWindow::~HelpPictureWindow() { Destroy(); }

// May be called repeatedly, since each handle is reset once it is released; the destructor depends
// on that after an explicit call. Clearing opened_ lets the next show try imagesPath afresh.
void HelpPictureWindow::Destroy() {
    if (window) DestroyWindow(window);
    window = nullptr;
    imageShown = false;
    if (imageBitmap_) DeleteObject(imageBitmap_);
    imageBitmap_ = nullptr;
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    opened_ = false;
    entries_.clear();
}

bool HelpPictureWindow::OpenImages() {
    if (opened_) return file_ != INVALID_HANDLE_VALUE;
    // Set before the attempt, so a missing file is tried once and not again for each page until
    // Destroy.
    opened_ = true;
    file_ = CreateFileW(imagesPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    ImagesHeader header{};
    if (ReadExactly(file_, 0, &header, sizeof header) && header.count <= MaxImageCount) {
        entries_.resize(header.count);
        dataOffset_ = header.dataOffset;
        if (header.count == 0 || ReadExactly(file_, sizeof header, entries_.data(), static_cast<DWORD>(header.count * sizeof(Entry))))
            return true;
    }
    // With an unusable header or table the file stays open but the table is empty, so LoadPicture
    // refuses any number.
    entries_.clear();
    return true;
}

void HelpPictureWindow::CreateImageWindow(HWND helpWindow) {
    window = CreateDialogParamW(ResourceInstance, MAKEINTRESOURCEW(IDD_HELP_IMAGE), helpWindow, HelpImageDlgProc,
                                reinterpret_cast<LPARAM>(this));
    if (!window) return;
    RECT help{};
    GetWindowRect(helpWindow, &help);
    WindowRect& r = Settings.helpImageWindowRect;
    // The stored offsets are used if they look sensible; otherwise the window goes directly under
    // the help window at 500 by 400. With help at (400, 64) and an offset of (20, 700) it lands at
    // (420, 764).
    WindowRect placed = r.width > 0 && r.x > -1600 ? WindowRect{help.left + r.x, help.top + r.y, r.width, r.height}
                                                    : WindowRect{help.left, help.bottom, 500, 400};
    RECT desk{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desk, 0);
    // On a work area 1920 wide, x 1600 and width 500 would end at 2100, so x becomes 1420. The
    // lower edge gets 32 pixels of extra room.
    if (placed.x + placed.width > desk.right) placed.x = std::max<int32_t>(0, desk.right - placed.width);
    if (placed.y + placed.height > desk.bottom) placed.y = std::max<int32_t>(0, desk.bottom - placed.height - 32);
    // The corrected place is stored as an offset again, so MoveHelpImage continues from where the
    // window really is.
    r = {placed.x - help.left, placed.y - help.top, placed.width, placed.height};
    SetWindowPos(window, nullptr, placed.x, placed.y, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool HelpPictureWindow::LoadPicture(int number) {
    if (number < 0 || static_cast<size_t>(number) >= entries_.size()) return false;
    const Entry& e = entries_[static_cast<size_t>(number)];
    if (e.size == 0 || e.size > MaxImageBytes) return false;
    std::vector<uint8_t> bytes(e.size);
    // The sum is formed in 64 bits, because two 32-bit offsets could wrap and point at the wrong
    // part of the file.
    if (!ReadExactly(file_, uint64_t{dataOffset_} + e.offset, bytes.data(), e.size)) return false;
    std::vector<uint8_t> dib = PictureToDib(bytes.data(), bytes.size());
    if (dib.empty()) return false;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    HDC dc = GetDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, info->bmiHeader.biWidth, info->bmiHeader.biHeight);
    if (bitmap) SetDIBits(dc, bitmap, 0, static_cast<UINT>(info->bmiHeader.biHeight), dib.data() + sizeof(BITMAPINFOHEADER) + 4, info, DIB_RGB_COLORS);
    ReleaseDC(window, dc);
    if (!bitmap) return false;
    // The old bitmap goes only after the new one exists, so a failed load leaves imageBitmap_ and
    // its size matching each other.
    if (imageBitmap_) DeleteObject(imageBitmap_);
    imageBitmap_ = bitmap;
    width_ = info->bmiHeader.biWidth;
    height_ = info->bmiHeader.biHeight;
    return true;
}

void HelpPictureWindow::ShowHelpImage(HWND helpWindow, int number, const std::wstring& caption) {
    if (!OpenImages()) return;
    // Must be set before the window is shown, because the move and size handler measures its
    // offsets against it.
    helpWindow_ = helpWindow;
    if (!window) CreateImageWindow(helpWindow);
    if (!window || !LoadPicture(number)) return;
    // SW_SHOWNA leaves the focus where it is, so the user can go on reading and typing in the help
    // window.
    ShowWindow(window, SW_SHOWNA);
    if (!caption.empty()) SetWindowTextW(window, caption.c_str());
    imageShown = true;
    InvalidateRect(window, nullptr, TRUE);
}

void HelpPictureWindow::HideHelpImage() {
    if (window && imageShown) ShowWindow(window, SW_HIDE);
    imageShown = false;
}

void HelpPictureWindow::MoveHelpImage(HWND helpWindow) {
    if (!window) return;
    RECT help{};
    GetWindowRect(helpWindow, &help);
    const WindowRect& r = Settings.helpImageWindowRect;
    // The WM_MOVE this causes computes the same offsets again, as the help window is already at
    // its new place.
    SetWindowPos(window, nullptr, help.left + r.x, help.top + r.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HelpPictureWindow::PaintHelpImage(HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!imageBitmap_ || width_ <= 0 || height_ <= 0 || client.right <= 0 || client.bottom <= 0) return;
    int w = client.right, h = client.bottom;
    // Comparing cross products tells which side limits the scale. An 800 by 600 picture in a 400
    // by 400 client gives 320000 > 240000, so the width is filled, h becomes 300 and 50 pixels
    // stay free above and below.
    if (static_cast<int64_t>(width_) * client.bottom > static_cast<int64_t>(height_) * client.right)
        h = static_cast<int>(static_cast<int64_t>(w) * height_ / width_);
    else
        w = static_cast<int>(static_cast<int64_t>(h) * width_ / height_);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, imageBitmap_);
    SetStretchBltMode(dc, HALFTONE);
    // Windows asks for the brush origin to be set again after choosing HALFTONE, or the brush
    // pattern may be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, (client.right - w) / 2, (client.bottom - h) / 2, w, h, memory, 0, 0, width_, height_, SRCCOPY);
    // The bitmap must leave the memory DC, because DeleteObject fails on a bitmap that is still
    // selected.
    SelectObject(memory, old);
    DeleteDC(memory);
}

INT_PTR CALLBACK HelpPictureWindow::HelpImageDlgProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<HelpPictureWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // While CreateDialogParamW is still running, window is not yet assigned, so messages sent
    // during creation are left to the default handling and cannot alter the settings.
    if (!self || self->window != dialog) return FALSE;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        self->PaintHelpImage(dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    // PaintHelpImage fills the whole client area itself, so a separate erase would only flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_SIZE:
    case WM_MOVE: {
        RECT r{}, help{};
        GetWindowRect(dialog, &r);
        // The rectangle is recorded only while the window is really on show; a minimised window
        // reports a position far off the screen.
        if (self->helpWindow_ && IsWindowVisible(dialog) && !IsIconic(dialog)) {
            GetWindowRect(self->helpWindow_, &help);
            Settings.helpImageWindowRect = {r.left - help.left, r.top - help.top, r.right - r.left, r.bottom - r.top};
        }
        if (message == WM_SIZE) InvalidateRect(dialog, nullptr, FALSE);
        return TRUE;
    }
    case WM_CLOSE:
        ShowWindow(dialog, SW_HIDE);
        self->imageShown = false;
        return TRUE;
    default: return FALSE;
    }
}
