// CFileDropTarget: the OLE drop target of the window that receives record files. It takes a
// list of dropped files (CF_HDROP) or the contents of a dropped file ("FileContents", as mail
// programs and archive viewers give an attachment) and hands them to its callbacks. UI thread.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>

// The most a dropped file or stream may hold; more is refused rather than cut.
constexpr size_t MaxDropBytes = size_t{16} * 1024 * 1024;

class CFileDropTarget : public IDropTarget {
public:
    // A dropped text (decoded to UTF-16, ended by a 0 character).
    using TextCallback = void (*)(const wchar_t* text);
    // Dropped file names with their count; a dropped text comes as one item with count 0.
    using ListCallback = void (*)(const wchar_t* const* items, int count);

    // Made with a reference count of 1, which belongs to the caller.
    CFileDropTarget(TextCallback text, ListCallback list) : text_(text), list_(list) {}
    virtual ~CFileDropTarget() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    // Frees the object when the count reaches 0.
    ULONG STDMETHODCALLTYPE Release() override;
    // S_OK when the data offers a format the target takes, else S_FALSE; the effect is left alone.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    // Fetches the data and calls a callback; S_FALSE without a format it takes, else S_OK (also
    // when the data could not be had or was refused as too large).
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

private:
    HRESULT TakeDrop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect);
    void DropFileList(HGLOBAL files);
    void DropText(const std::string& bytes);

    TextCallback text_;
    ListCallback list_;
    LONG references_ = 1;
};

// CF_HDROP when data offers it on global memory, else the "FileContents" format when offered on
// a stream or global memory, else 0.
CLIPFORMAT GetDropFormat(IDataObject* data);
// The format registered as "FileContents".
CLIPFORMAT FileContentsFormat();
// A dropped text's bytes as UTF-16: after a UTF-16 byte-order mark, as UTF-8 when marked or
// declared so, else in the system code page.
std::wstring DecodeDroppedText(const std::string& bytes);
