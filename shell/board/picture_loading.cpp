#include "shell/board/picture_loading.h"

#include <olectl.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "core/common/app_globals.h"
#include "core/common/file_io.h"
#include "core/common/handle_guards.h"
#include "shell/board/band_workers.h"
#include "shell/board/top_down_dib.h"

namespace {

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->offset) png_error(png, "PNG data ends early");
    memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

// A damaged picture is an ordinary failure for the caller: nothing is printed.
void SilentWarning(png_structp, png_const_charp) {}
[[noreturn]] void SilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The decoded pixels of one image: width × height RGBA rows, malloc'ed.
struct DecodedPng {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// Decodes with libpng's longjmp error handling. Only plain locals live in this frame, so the
// jump out of the library skips no destructor.
bool DecodePng(const unsigned char* data, size_t size, DecodedPng* out) {
    if (size < 8 || png_sig_cmp(data, 0, 4) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    png_bytep* volatile rows = nullptr;
    unsigned char* volatile pixels = nullptr;
    PngSource source{data, size, 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        free(rows);
        free(pixels);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_user_limits(png, PngSizeLimit, PngSizeLimit);
    png_set_read_fn(png, &source, ReadFromMemory);
    png_read_info(png, info);
    double fileGamma = 0.0;
    if (!png_get_gAMA(png, info, &fileGamma)) fileGamma = 0.5;
    png_set_gamma(png, 2.2, fileGamma);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (width == 0 || height == 0 || rowBytes != 4 * static_cast<size_t>(width)) png_error(png, "not RGBA");
    pixels = static_cast<unsigned char*>(malloc(rowBytes * height));
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    if (!pixels || !rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + rowBytes * y;
    png_read_image(png, rows);
    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    out->pixels = pixels;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    return true;
}

// One colour value premultiplied by alpha: the factor is alpha / 255 as a float, the product truncated.
inline uint32_t Premultiply(unsigned value, float factor) {
    return static_cast<uint32_t>(static_cast<float>(value) * factor);
}

HBITMAP MakePremultipliedDib(HDC dc, const DecodedPng& image) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = image.width;
    bmi.bmiHeader.biHeight = image.height;  // bottom-up
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    bmi.bmiHeader.biSizeImage = static_cast<DWORD>(image.width) * image.height * 4;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    auto* out = static_cast<uint32_t*>(bits);
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* src = image.pixels + static_cast<size_t>(y) * image.width * 4;
        uint32_t* dst = out + static_cast<size_t>(image.height - 1 - y) * image.width;
        for (int x = 0; x < image.width; ++x, src += 4) {
            const unsigned alpha = src[3];
            const float factor = static_cast<float>(alpha) / 255.0f;
            dst[x] = (alpha << 24) | (Premultiply(src[0], factor) << 16) | (Premultiply(src[1], factor) << 8) |
                     Premultiply(src[2], factor);
        }
    }
    return bitmap;
}

}  // namespace

HBITMAP LoadPngBytes(HDC dc, std::string_view bytes) {
    DecodedPng image;
    if (!DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &image)) return nullptr;
    HBITMAP bitmap = MakePremultipliedDib(dc, image);
    free(image.pixels);
    return bitmap;
}

HBITMAP LoadPngBitmap(HDC dc, const wchar_t* path) {
    std::string bytes;
    if (!path || !ReadWholeFile(path, bytes, 64u << 20)) return nullptr;
    return LoadPngBytes(dc, bytes);
}

namespace {

// The bytes of a resource of type "PNG" of the program module; empty when there is none.
std::string_view PngResourceBytes(int resourceId) {
    HRSRC found = FindResourceW(ProgramInstance, MAKEINTRESOURCEW(resourceId), L"PNG");
    if (!found) return {};
    HGLOBAL loaded = LoadResource(ProgramInstance, found);
    DWORD size = SizeofResource(ProgramInstance, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0) return {};
    return std::string_view(static_cast<const char*>(data), size);
}

// Decodes row by row into a packed picture, so the picture never exists unpacked in memory
// (interlaced files, which come in passes, are unpacked whole first). Only plain locals live in
// this frame (see DecodePng). False on any failure, the picture then empty.
bool DecodeOpaquePng(const unsigned char* data, size_t size, PackedPicture& picture) {
    picture.Clear();
    if (size < 8 || png_sig_cmp(data, 0, 4) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    png_bytep volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    PngSource source{data, size, 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        free(rows);
        free(pixels);
        picture.Clear();
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_user_limits(png, PngSizeLimit, PngSizeLimit);
    png_set_read_fn(png, &source, ReadFromMemory);
    png_read_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB)
        png_error(png, "not 8-bit RGB");
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || png_get_rowbytes(png, info) != 4 * static_cast<size_t>(width))
        png_error(png, "unexpected row size");
    const size_t rowBytes = 4 * static_cast<size_t>(width);
    pixels = static_cast<png_bytep>(malloc(rowBytes * (passes > 1 ? height : 1)));
    if (!pixels) png_error(png, "out of memory");
    picture.Start(static_cast<int>(width), static_cast<int>(height));
    if (passes > 1) {
        rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
        if (!rows) png_error(png, "out of memory");
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + rowBytes * y;
        png_read_image(png, rows);
        for (png_uint_32 y = 0; y < height; ++y) picture.AddRow(reinterpret_cast<const uint32_t*>(rows[y]));
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, pixels, nullptr);
            picture.AddRow(reinterpret_cast<const uint32_t*>(pixels));
        }
    }
    png_read_end(png, nullptr);
    free(rows);
    free(pixels);
    png_destroy_read_struct(&png, &info, nullptr);
    return picture.Finish();
}

}  // namespace

// The resource is decoded straight from memory: no temporary file is made, so none can be
// left behind when decoding fails.
HBITMAP LoadPngResource(HDC dc, int resourceId) {
    const std::string_view bytes = PngResourceBytes(resourceId);
    return bytes.empty() ? nullptr : LoadPngBytes(dc, bytes);
}

PackedPicture LoadPackedPngBytes(std::string_view bytes) {
    PackedPicture picture;
    DecodeOpaquePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), picture);
    return picture;
}

HBITMAP LoadOpaquePngBytes(std::string_view bytes) { return LoadPackedPngBytes(bytes).MakeDib(); }

namespace {

// A read-only view of part of the program's own file, unmapped when it ends.
class FileView {
public:
    FileView(const wchar_t* path, uint64_t offset, size_t size) {
        FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return;
        FileHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping) return;
        SYSTEM_INFO system = {};
        GetSystemInfo(&system);
        const uint64_t start = offset - offset % system.dwAllocationGranularity;
        const size_t lead = static_cast<size_t>(offset - start);
        base_ = MapViewOfFile(mapping.get(), FILE_MAP_READ, static_cast<DWORD>(start >> 32), static_cast<DWORD>(start),
                              lead + size);
        if (base_) bytes_ = std::string_view(static_cast<const char*>(base_) + lead, size);
    }
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    ~FileView() {
        if (base_) UnmapViewOfFile(base_);
    }
    std::string_view bytes() const { return bytes_; }

private:
    void* base_ = nullptr;
    std::string_view bytes_;
};

// Where a resource's bytes lie in the program's file: the section that holds them maps their
// place in the loaded image back to the file. Zero when they cannot be found there.
uint64_t FileOffsetOfImageBytes(const void* data, size_t size) {
    const auto* image = reinterpret_cast<const unsigned char*>(ProgramInstance);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    if (!image || dos->e_magic != IMAGE_DOS_SIGNATURE) return 0;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return 0;
    const auto address = static_cast<uint64_t>(static_cast<const unsigned char*>(data) - image);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        const uint64_t first = section->VirtualAddress;
        if (address >= first && address + size <= first + section->SizeOfRawData && section->PointerToRawData)
            return section->PointerToRawData + (address - first);
    }
    return 0;
}

}  // namespace

uint64_t PngResourceFileOffset(int resourceId) {
    const std::string_view bytes = PngResourceBytes(resourceId);
    return bytes.empty() ? 0 : FileOffsetOfImageBytes(bytes.data(), bytes.size());
}

// The board pictures are large and needed only while they are decoded: they are read through a
// view of the program's file that ends with the decode, so their bytes do not stay in the
// working set as touched pages of the loaded image would.
PackedPicture LoadPackedPngResource(int resourceId) {
    const std::string_view bytes = PngResourceBytes(resourceId);
    if (bytes.empty()) return {};
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(ProgramInstance, path, MAX_PATH);
    if (const uint64_t offset = FileOffsetOfImageBytes(bytes.data(), bytes.size());
        offset && length > 0 && length < MAX_PATH) {
        const FileView view(path, offset, bytes.size());
        if (!view.bytes().empty()) {
            PackedPicture picture = LoadPackedPngBytes(view.bytes());
            if (!picture.Empty()) return picture;
        }
    }
    // No view of the file (or a file changed under the running program): the loaded image's bytes.
    return LoadPackedPngBytes(bytes);
}

HBITMAP LoadOpaquePngResource(int resourceId) { return LoadPackedPngResource(resourceId).MakeDib(); }

namespace {

// The one decode running in the background: its resource, the event set when it is done, and
// its results (read only after that).
struct PendingDecode {
    int resourceId = 0;
    HANDLE finished = nullptr;
    PackedPicture picture;
    HBITMAP blank = nullptr;
};
// Never destroyed: a decode may still be running on its helper when the program ends, and the
// picture it writes must not be freed under it.
PendingDecode& Pending = *new PendingDecode();

// A zeroed top-down 32-bit DIB section of width x height whose memory is already in place:
// first writes into fresh memory cost far more than the copy itself, so they are done here.
HBITMAP MakeBlank(int width, int height) {
    uint32_t* bits = nullptr;
    HBITMAP blank = MakeTopDownDib(width, height, &bits);
    if (blank && bits) memset(bits, 0, 4 * static_cast<size_t>(width) * static_cast<size_t>(height));
    return blank;
}

void DecodePending(void* decode) {
    auto* pending = static_cast<PendingDecode*>(decode);
    pending->picture = LoadPackedPngResource(pending->resourceId);
    if (!pending->picture.Empty()) pending->blank = MakeBlank(pending->picture.Width(), pending->picture.Height());
}

// Waits for the pending decode: its resource and picture, nothing pending afterwards.
PendingDecode FinishPending() {
    if (Pending.finished) {
        WaitForSingleObject(Pending.finished, INFINITE);
        CloseHandle(Pending.finished);
    }
    PendingDecode done = std::move(Pending);
    Pending = {};
    return done;
}

void DeleteResults(PendingDecode done) {
    if (done.blank) DeleteObject(done.blank);
}

}  // namespace

void StartOpaquePngDecode(int resourceId) {
    DiscardOpaquePngDecode();
    Pending.resourceId = resourceId;
    Pending.finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // It runs on one of the drawing helpers; without one the picture is decoded when it is taken.
    if (!Pending.finished || !BandWorkers::Shared().RunBeside(DecodePending, &Pending, Pending.finished)) {
        if (Pending.finished) CloseHandle(Pending.finished);
        Pending = {};
    }
}

PackedPicture TakePackedPngResource(int resourceId, HBITMAP* blank) {
    PendingDecode done = FinishPending();
    if (blank) *blank = nullptr;
    if (done.finished && done.resourceId == resourceId) {
        if (blank) *blank = done.blank;
        else if (done.blank) DeleteObject(done.blank);
        return std::move(done.picture);
    }
    DeleteResults(std::move(done));
    return LoadPackedPngResource(resourceId);
}

void DiscardOpaquePngDecode() { DeleteResults(FinishPending()); }

namespace {

constexpr size_t PackedDibHeaderBytes = 44;

IPicture* LoadOlePicture(const wchar_t* path) {
    std::string bytes;
    if (!path || !ReadWholeFile(path, bytes, 64u << 20) || bytes.empty()) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
        GlobalFree(block);
        return nullptr;
    }
    IPicture* picture = nullptr;
    HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(&picture));
    stream->Release();
    return SUCCEEDED(hr) ? picture : nullptr;
}

}  // namespace

HGLOBAL LoadPictureDib(const wchar_t* path) {
    IPicture* picture = LoadOlePicture(path);
    if (!picture) return nullptr;
    OLE_HANDLE handle = 0;
    BITMAP bm = {};
    short type = PICTYPE_UNINITIALIZED;
    if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)) ||
        !GetObjectW(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), sizeof(bm), &bm) || bm.bmWidth <= 0 ||
        bm.bmHeight <= 0) {
        picture->Release();
        return nullptr;
    }
    // Rows are asked for at 32 bits per pixel, DWORD-aligned by nature, so whatever depth the
    // picture has, GetDIBits writes neither a colour table nor more than the block holds.
    const size_t stride = static_cast<size_t>(bm.bmWidth) * 4;
    const size_t size = stride * static_cast<size_t>(bm.bmHeight) + PackedDibHeaderBytes;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
    if (!block) {
        picture->Release();
        return nullptr;
    }
    auto* header = static_cast<BITMAPINFOHEADER*>(static_cast<void*>(block));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = bm.bmWidth;
    header->biHeight = bm.bmHeight;
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    int lines = GetDIBits(screen, reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), 0,
                          static_cast<UINT>(bm.bmHeight), static_cast<char*>(static_cast<void*>(block)) + PackedDibHeaderBytes,
                          reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    picture->Release();
    if (lines == 0) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

HBITMAP LoadPictureBitmap(const wchar_t* path) {
    HGLOBAL block = LoadPictureDib(path);
    if (!block) return nullptr;
    auto* header = static_cast<BITMAPINFOHEADER*>(static_cast<void*>(block));
    HDC dc = GetDC(MainWindow);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, header->biWidth, header->biHeight);
    if (bitmap)
        SetDIBits(dc, bitmap, 0, static_cast<UINT>(header->biHeight),
                  static_cast<char*>(static_cast<void*>(block)) + PackedDibHeaderBytes,
                  reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
    ReleaseDC(MainWindow, dc);
    GlobalFree(block);
    return bitmap;
}
