// Test helpers for mails handed to the mail program: the clipboard's text, the parts of a
// mailto: link, and the logging stand-in registered as the prefix's "mailto:" handler.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/clipboard_lock.h"
#include "support/temp_folder.h"

inline std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboardPatiently(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

inline void PutOnClipboard(const std::wstring& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboardPatiently(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

inline std::wstring Utf8ToWide(const std::string& bytes) {
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

// Undoes the percent-encoding of a link part (UTF-8 bytes).
inline std::wstring PercentDecode(const std::wstring& part) {
    std::string bytes;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == L'%' && i + 2 < part.size()) {
            bytes += static_cast<char>(std::stoi(std::wstring(part, i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += static_cast<char>(part[i]);
        }
    }
    return Utf8ToWide(bytes);
}

// The value of one query field of a mailto: link, decoded.
inline std::wstring LinkField(const std::wstring& link, const std::wstring& name) {
    size_t start = link.find((link.find(L'?' + name + L'=') != std::wstring::npos ? L"?" : L"&") + name + L"=");
    if (start == std::wstring::npos) return L"<missing>";
    start += name.size() + 2;
    size_t end = link.find(L'&', start);
    return PercentDecode(link.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
}

// The test prefix's "mailto:" handler, replaced by the logging stand-in for one test. Test
// programs run side by side share the prefix: one handler at a time, through a named mutex.
class MailtoHandler {
public:
    MailtoHandler() : mutex_(CreateMutexW(nullptr, FALSE, L"BanreiTestMailto")) {
        if (mutex_) WaitForSingleObject(mutex_, 60000);
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring folder(exe);
        folder.resize(folder.find_last_of(L'\\') + 1);
        SetEnvironmentVariableW(L"BANREI_MAILTO_LOG", log_.file(L"mailto.txt").c_str());
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\mailto\\shell\\open\\command", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        wchar_t old[1024];
        DWORD size = sizeof(old);
        if (RegQueryValueExW(key_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS)
            old_ = old;
        std::wstring command = L"\"" + folder + L"mailto_logger.exe\" \"%1\"";
        RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
    ~MailtoHandler() {
        RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.c_str()),
                       static_cast<DWORD>((old_.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key_);
        SetEnvironmentVariableW(L"BANREI_MAILTO_LOG", nullptr);
        if (mutex_) {
            ReleaseMutex(mutex_);
            CloseHandle(mutex_);
        }
    }
    MailtoHandler(const MailtoHandler&) = delete;
    MailtoHandler& operator=(const MailtoHandler&) = delete;
    // The link the mail program received (waits up to 10 s for it).
    std::wstring Received() {
        for (int i = 0; i < 200; ++i) {
            std::string line = ReadFileBytes(log_.file(L"mailto.txt"));
            if (!line.empty()) {
                std::wstring text = Utf8ToWide(line);
                size_t start = text.find(L"mailto:");
                size_t end = text.find_last_not_of(L"\"\r\n ");
                return start == std::wstring::npos ? text : text.substr(start, end + 1 - start);
            }
            Sleep(50);
        }
        return L"";
    }

private:
    HANDLE mutex_;
    TempFolder log_;
    HKEY key_ = nullptr;
    std::wstring old_;
};
