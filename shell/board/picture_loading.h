// Loaders that turn image files and resources into GDI bitmaps: PNG through libpng into
// premultiplied 32-bit DIB sections for AlphaBlend, JPEG and BMP through OLE picture loading.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string_view>

#include "shell/board/packed_picture.h"

// Largest PNG width and height accepted; larger images are refused.
constexpr int PngSizeLimit = 2048;

// Decodes an 8-bit RGBA PNG file into a DIB section (compatible with dc) with premultiplied
// alpha, rows upright. Null on any failure. The caller owns the bitmap.
HBITMAP LoadPngBitmap(HDC dc, const wchar_t* path);
// As LoadPngBitmap, from PNG bytes in memory.
HBITMAP LoadPngBytes(HDC dc, std::string_view bytes);
// As LoadPngBitmap, for a resource of type "PNG" of the program module. Null on any failure.
HBITMAP LoadPngResource(HDC dc, int resourceId);

// Decodes an 8-bit RGB PNG resource of the program module (a board picture) into a packed
// picture, the colours exactly as stored (no gamma correction) and the fourth byte zero. Empty on
// any failure.
PackedPicture LoadPackedPngResource(int resourceId);
// As LoadPackedPngResource, from PNG bytes in memory.
PackedPicture LoadPackedPngBytes(std::string_view bytes);
// As LoadPackedPngResource and LoadPackedPngBytes, unpacked into a top-down 32-bit DIB section.
// Null on any failure. The caller owns the bitmap.
HBITMAP LoadOpaquePngResource(int resourceId);
HBITMAP LoadOpaquePngBytes(std::string_view bytes);
// Where the bytes of the program module's "PNG" resource lie in the program's file; 0 when they
// cannot be found there.
uint64_t PngResourceFileOffset(int resourceId);

// Starts LoadPackedPngResource(resourceId) on a drawing helper, so that a large picture is
// decoded while the windows that will show it are being made. A decode still pending is
// discarded first. These three are called from one thread only.
void StartOpaquePngDecode(int resourceId);
// What LoadPackedPngResource(resourceId) gives: the picture decoded in the background when the
// pending decode is of this resource (waiting for it to finish), else one decoded now; a
// pending decode of another resource is discarded. With blank, a picture from the background
// comes with a zeroed top-down 32-bit DIB section of its size, its memory already in place,
// for the buffer the picture is unpacked into (null otherwise). The caller owns the bitmap.
PackedPicture TakePackedPngResource(int resourceId, HBITMAP* blank = nullptr);
// Waits for a pending decode and drops its results (nothing is pending afterwards).
void DiscardOpaquePngDecode();

// Reads a JPEG or BMP file through OLE into a packed DIB: a 40-byte BITMAPINFOHEADER (32 bits
// per pixel), 4 zero bytes, then bottom-up rows from offset 44. A global block the caller frees
// with GlobalFree; null on any failure.
HGLOBAL LoadPictureDib(const wchar_t* path);
// A device-dependent bitmap of a JPEG or BMP file, compatible with the main window's DC; null
// on any failure. The caller owns the bitmap.
HBITMAP LoadPictureBitmap(const wchar_t* path);
