/*
 * Receives files dragged onto a window through OLE and hands them to the list callback if there is
 * one, else to the text callback. GetDropFormat decides both whether a drag is welcome and which
 * way a drop is fetched. Dropped file names go through DropFileList; dropped contents are copied
 * from a stream or memory block and go through DropText. The readers report a Fetch result, so
 * that data refused as cut or too large brings up a message while other failures pass silently.
 */
#include "shell/files/file_drop_target.h"

#include <shellapi.h>

#include <vector>

#include "core/common/message_box.h"
#include "core/common/string_table.h"
#include "core/formats/sgf_text.h"

namespace {

constexpr int StringReadCaption = 18903, StringDropTooLarge = 18909;

// An index of -1 asks for all of the data, while 0 asks for the first file of a "FileContents"
// offer.
FORMATETC Format(CLIPFORMAT format, LONG index, DWORD media) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, index, media};
}

// A dropped medium that is larger than the program takes, or that ended before its stated
// size, is refused: a cut record would be stored as if it were whole.
void RefuseCut() {
    ShowMessage(LoadStringObject(StringReadCaption).c_str(), LoadStringObject(StringDropTooLarge).c_str(),
                static_cast<int>(MaxDropBytes));
}

// Whole means that bytes can be used, Failed that the data could not be had, and Cut that it was
// too large or ended early. After Failed or Cut, bytes may hold a part and must not be used.
enum class Fetch { Whole, Failed, Cut };

// The whole of a file, sized from the file itself.
Fetch ReadDroppedFile(const wchar_t* path, std::string& bytes) {
    // Sharing is for reading only, so the open fails while another program holds the file open for
    // writing.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fetch::Failed;
    LARGE_INTEGER size{};
    Fetch result = Fetch::Failed;
    if (GetFileSizeEx(file, &size)) {
        // Checked before the buffer is allocated; the limit also keeps the size within the DWORD
        // that ReadFile takes.
        if (static_cast<unsigned long long>(size.QuadPart) > MaxDropBytes) {
            result = Fetch::Cut;
        } else {
            bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
            DWORD got = 0;
            // An empty file skips the read and counts as Whole, since 0 bytes were expected and 0
            // were got.
            if (bytes.empty() || ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr))
                result = got == bytes.size() ? Fetch::Whole : Fetch::Cut;
        }
    }
    CloseHandle(file);
    return result;
}

// The whole of a stream: its stated size when it gives one, read to its end in any case.
Fetch ReadDroppedStream(IStream* stream, std::string& bytes) {
    STATSTG stat{};
    unsigned long long stated = 0;
    // Without the name there is no string for the caller to free. If Stat fails, stated stays 0
    // and the limit is enforced by the loop alone.
    bool sized = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME));
    if (sized) stated = stat.cbSize.QuadPart;
    if (stated > MaxDropBytes) return Fetch::Cut;
    bytes.clear();
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);  // a stream the source wrote may stand at its end
    std::vector<char> chunk(65536);
    for (;;) {
        ULONG got = 0;
        if (FAILED(stream->Read(chunk.data(), static_cast<ULONG>(chunk.size()), &got))) return Fetch::Failed;
        if (got == 0) break;
        // Tested before appending, so bytes never grows past the limit even if the source stated a
        // smaller size or none.
        if (bytes.size() + got > MaxDropBytes) return Fetch::Cut;
        bytes.append(chunk.data(), got);
    }
    // A stated size of 0 is taken as unknown. With 1000 stated, 600 read bytes give Cut, while
    // 1000 or more give Whole.
    return sized && stated != 0 && bytes.size() < stated ? Fetch::Cut : Fetch::Whole;
}

// The whole of a global memory block holding a text (a file's contents given that way).
Fetch ReadDroppedGlobal(HGLOBAL memory, std::string& bytes) {
    const SIZE_T size = GlobalSize(memory);
    if (size > MaxDropBytes) return Fetch::Cut;
    const char* data = static_cast<const char*>(GlobalLock(memory));
    if (!data) return Fetch::Failed;
    // Copied while the block is locked, so the bytes stay valid after the medium is released.
    // GlobalSize may exceed the text; DecodeDroppedText trims the rest.
    bytes.assign(data, size);
    GlobalUnlock(memory);
    return Fetch::Whole;
}

bool Offers(IDataObject* data, CLIPFORMAT format, LONG index, DWORD media) {
    FORMATETC wanted = Format(format, index, media);
    // Compared with S_OK itself, because S_FALSE would also pass as a success code.
    return data->QueryGetData(&wanted) == S_OK;
}

}  // namespace

CLIPFORMAT FileContentsFormat() {
    // Registered once on first use; the system gives the same number to every program that
    // registers this name.
    static const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"FileContents"));
    return format;
}

CLIPFORMAT GetDropFormat(IDataObject* data) {
    if (!data) return 0;
    // File names win when a source offers both formats.
    if (Offers(data, CF_HDROP, -1, TYMED_HGLOBAL)) return CF_HDROP;
    const CLIPFORMAT contents = FileContentsFormat();
    for (LONG index : {-1L, 0L})
        if (Offers(data, contents, index, TYMED_ISTREAM) || Offers(data, contents, index, TYMED_HGLOBAL)) return contents;
    return 0;
}

std::wstring DecodeDroppedText(const std::string& bytes) {
    // Decoding has to come before the cut at the first 0: in UTF-16 a plain "A" is the bytes 41
    // 00, so cutting the bytes would lose nearly all of the text.
    std::wstring text = DecodeSgfBytes(bytes);
    // Global memory may be rounded up past the text: the text ends at its first 0 character.
    if (const size_t end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
    return text;
}

HRESULT CFileDropTarget::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        // The returned pointer carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CFileDropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG CFileDropTarget::Release() {
    // The new count is kept in a local variable, because references_ no longer exists after the
    // delete.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT CFileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD*) {
    return GetDropFormat(data) ? S_OK : S_FALSE;
}

HRESULT CFileDropTarget::DragOver(DWORD, POINTL, DWORD*) { return S_OK; }

HRESULT CFileDropTarget::DragLeave() { return S_OK; }

void CFileDropTarget::DropFileList(HGLOBAL files) {
    auto drop = static_cast<HDROP>(files);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::wstring> names;
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the terminator: a name of 12 characters needs a buffer of 13 and
        // is then resized back to 12.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        if (DragQueryFileW(drop, i, name.data(), length + 1) == 0) continue;
        name.resize(length);
        names.push_back(std::move(name));
    }
    if (names.empty()) return;
    if (list_) {
        std::vector<const wchar_t*> items;
        // The pointers are taken only once names is complete, as a growing vector may move its
        // strings. They are valid only during the callback, which must copy what it keeps.
        for (const std::wstring& name : names) items.push_back(name.c_str());
        list_(items.data(), static_cast<int>(items.size()));
        return;
    }
    if (!text_) return;
    std::string bytes;
    // The text callback takes a single record, so only the first file is read and the others are
    // ignored.
    switch (ReadDroppedFile(names[0].c_str(), bytes)) {
    case Fetch::Whole: {
        const std::wstring text = DecodeDroppedText(bytes);
        text_(text.c_str());
        break;
    }
    case Fetch::Cut: RefuseCut(); break;
    case Fetch::Failed: break;
    }
}

void CFileDropTarget::DropText(const std::string& bytes) {
    const std::wstring text = DecodeDroppedText(bytes);
    const wchar_t* item = text.c_str();
    if (list_)
        list_(&item, 0);
    else if (text_)
        text_(item);
}

HRESULT CFileDropTarget::Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) {
    // A callback may close the window and revoke the registration: the target outlives the call.
    AddRef();
    // The result is kept in a local variable because the Release after it may delete this object.
    const HRESULT result = TakeDrop(data, keys, at, effect);
    Release();
    return result;
}

HRESULT CFileDropTarget::TakeDrop(IDataObject* data, DWORD, POINTL, DWORD*) {
    const CLIPFORMAT format = GetDropFormat(data);
    if (!format) return S_FALSE;
    STGMEDIUM medium{};
    if (format == CF_HDROP) {
        FORMATETC wanted = Format(CF_HDROP, -1, TYMED_HGLOBAL);
        if (FAILED(data->GetData(&wanted, &medium))) return S_OK;
        // The medium is released only afterwards, since the names are read out of its memory.
        if (medium.tymed == TYMED_HGLOBAL) DropFileList(medium.hGlobal);
        ReleaseStgMedium(&medium);
        return S_OK;
    }
    // The first file's contents; a source may answer only for index 0 or only for "all".
    bool got = false;
    for (LONG index : {0L, -1L}) {
        // Both media are allowed and the source chooses one; medium.tymed tells which reader is
        // needed.
        FORMATETC wanted = Format(format, index, TYMED_ISTREAM | TYMED_HGLOBAL);
        if (SUCCEEDED(data->GetData(&wanted, &medium))) {
            got = true;
            break;
        }
    }
    if (!got) return S_OK;
    std::string bytes;
    Fetch fetched = Fetch::Failed;
    if (medium.tymed == TYMED_ISTREAM && medium.pstm)
        fetched = ReadDroppedStream(medium.pstm, bytes);
    else if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
        fetched = ReadDroppedGlobal(medium.hGlobal, bytes);
    // Released before the callback runs, which is possible because bytes holds its own copy.
    ReleaseStgMedium(&medium);
    if (fetched == Fetch::Cut)
        RefuseCut();
    else if (fetched == Fetch::Whole)
        DropText(bytes);
    return S_OK;
}
