// The help picture window (dialog 298): a picture of "HelpImages.dat" named by the shown page,
// scaled into the window with its aspect kept. It sits beside the help window, which owns it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A picture file in memory (BMP, JPEG, GIF) as a packed 32-bit device-independent bitmap, or
// empty when the system's picture loader cannot read it.
std::vector<uint8_t> PictureToDib(const void* bytes, size_t size);

class HelpPictureWindow {
public:
    HelpPictureWindow() = default;
    ~HelpPictureWindow();
    HelpPictureWindow(const HelpPictureWindow&) = delete;
    HelpPictureWindow& operator=(const HelpPictureWindow&) = delete;

    std::wstring imagesPath;  // "HelpImages.dat"; set by the viewer
    HWND window = nullptr;
    bool imageShown = false;

    // Shows picture number (from 0) with caption as title (none: the title stays); a missing
    // file, a number beyond the count or an unreadable picture shows nothing and says nothing.
    void ShowHelpImage(HWND helpWindow, int number, const std::wstring& caption);
    void HideHelpImage();
    // Follows the help window, keeping the stored offsets from its top left corner.
    void MoveHelpImage(HWND helpWindow);
    void Destroy();

private:
    struct Entry {
        uint32_t reserved, offset, size;
    };
    bool OpenImages();
    void CreateImageWindow(HWND helpWindow);
    bool LoadPicture(int number);
    void PaintHelpImage(HDC dc);
    static INT_PTR CALLBACK HelpImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool opened_ = false;
    uint32_t dataOffset_ = 0;
    std::vector<Entry> entries_;
    HBITMAP imageBitmap_ = nullptr;
    int width_ = 0, height_ = 0;
    HWND helpWindow_ = nullptr;
};
