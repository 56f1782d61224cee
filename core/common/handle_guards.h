// Small RAII guards, one per kind of Windows handle, so that every early return releases
// what it took.
#pragma once
#include <windows.h>

#include <utility>

// A file HANDLE from CreateFileW; INVALID_HANDLE_VALUE when empty.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE h) : h_(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& o) noexcept : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)) {}
    FileHandle& operator=(FileHandle&& o) noexcept {
        if (this != &o) reset(std::exchange(o.h_, INVALID_HANDLE_VALUE));
        return *this;
    }
    ~FileHandle() { reset(); }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    explicit operator bool() const { return valid(); }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (valid()) CloseHandle(h_);
        h_ = h;
    }
    HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// A loaded module from LoadLibraryW.
class ModuleHandle {
public:
    ModuleHandle() = default;
    explicit ModuleHandle(HMODULE m) : m_(m) {}
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;
    ~ModuleHandle() { reset(); }
    HMODULE get() const { return m_; }
    void reset(HMODULE m = nullptr) {
        if (m_) FreeLibrary(m_);
        m_ = m;
    }
    HMODULE release() { return std::exchange(m_, nullptr); }

private:
    HMODULE m_ = nullptr;
};

// A GDI object (pen, font, bitmap, brush) owned until the guard ends; DeleteObject then.
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(HGDIOBJ o) : o_(o) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() { reset(); }
    HGDIOBJ get() const { return o_; }
    explicit operator bool() const { return o_ != nullptr; }
    void reset(HGDIOBJ o = nullptr) {
        if (o_) DeleteObject(o_);
        o_ = o;
    }
    HGDIOBJ release() { return std::exchange(o_, nullptr); }

private:
    HGDIOBJ o_ = nullptr;
};

// Selects an object into a DC and selects the previous one back into that same DC when the
// guard ends. The object itself is not deleted. A null object selects nothing.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A memory DC from CreateCompatibleDC, deleted when the guard ends.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith = nullptr) : dc_(CreateCompatibleDC(compatibleWith)) {}
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// A window's DC from GetDC (null: the screen), released to the same window when the guard ends.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};
