// A fresh folder under the system temporary folder, removed with everything in it at the end
// of the test.
#pragma once
#include <string>
#include <string_view>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The folder's path, ending with a backslash.
    const std::wstring& path() const { return path_; }
    std::wstring file(std::wstring_view name) const { return path_ + std::wstring(name); }
    // Writes bytes to a file in the folder; returns its path.
    std::wstring write(std::wstring_view name, std::string_view bytes) const;

private:
    std::wstring path_;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
