// The flat GDI+ interface of the stand-in. Every call made while GDI+ is not started answers
// GdiplusNotInitialized; a null object answers InvalidParameter.
#pragma once

// X11's Xlib.h defines Status as a macro; here it is GDI+'s enumeration.
#pragma push_macro("Status")
#undef Status

#include "com.h"
#include "gdiplus_types.h"

namespace Gdiplus {

extern "C" {
// Comes before the other calls. The token written here is what GdiplusShutdown takes back, so the
// caller keeps it for as long as GDI+ is in use.
VCPLATFORM_API Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                            GdiplusStartupOutput* output);
// Images, brushes and graphics are released before this: afterwards their dispose calls only
// answer GdiplusNotInitialized.
VCPLATFORM_API VOID WINAPI GdiplusShutdown(ULONG_PTR token);
}

namespace DllExports {
extern "C" {

// Bitmaps.
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateBitmapFromFile(GDIPCONST WCHAR* filename, GpBitmap** bitmap);
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateBitmapFromFileICM(GDIPCONST WCHAR* filename, GpBitmap** bitmap);
// The stream is read whole from its start within the call; the bitmap holds no reference to it.
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap);
// Hands out a GpImage rather than a GpBitmap; the caller owns it and releases it with
// GdipDisposeImage.
VCPLATFORM_API GpStatus WINGDIPAPI GdipLoadImageFromFile(GDIPCONST WCHAR* filename, GpImage** image);
VCPLATFORM_API GpStatus WINGDIPAPI GdipLoadImageFromFileICM(GDIPCONST WCHAR* filename, GpImage** image);
// The header and colour table come in info, the pixels apart in bits. By the DIB convention a
// positive biHeight means the bottom row comes first, a negative one the top row.
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateBitmapFromGdiDib(GDIPCONST BITMAPINFO* info, VOID* bits,
                                                              GpBitmap** bitmap);
// Stride is the distance in bytes from one row to the next, padded to a multiple of 4: 5 pixels of
// 24 bits take 15 bytes, so the stride is 16. GDI+ does not copy a caller's scan0, so that memory
// must outlive the bitmap.
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                                             BYTE* scan0, GpBitmap** bitmap);
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target,
                                                                GpBitmap** bitmap);
// The result is a GDI object of the caller's, freed with DeleteObject and not with
// GdipDisposeImage.
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* result, ARGB background);
// The colour is packed as 0xAARRGGBB: 0x80FF0000 is red at about half opacity.
VCPLATFORM_API GpStatus WINGDIPAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
VCPLATFORM_API GpStatus WINGDIPAPI GdipBitmapSetResolution(GpBitmap* bitmap, REAL dpi_x, REAL dpi_y);
// Takes bitmaps as well as images; there is no separate call for a GpBitmap.
VCPLATFORM_API GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image);

// Image facts.
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageRawFormat(GpImage* image, GUID* format);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageVerticalResolution(GpImage* image, REAL* resolution);
// Frames are reached in steps: this count sizes the array for GdipImageGetFrameDimensionsList, and
// a GUID from that list goes to GdipImageGetFrameCount and GdipImageSelectActiveFrame.
VCPLATFORM_API GpStatus WINGDIPAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count);
VCPLATFORM_API GpStatus WINGDIPAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensions, UINT count);
VCPLATFORM_API GpStatus WINGDIPAPI GdipImageGetFrameCount(GpImage* image, GDIPCONST GUID* dimension, UINT* count);
// The index counts from 0, so the last valid one is the frame count less 1. The choice stays with
// the image and decides which frame later calls work on.
VCPLATFORM_API GpStatus WINGDIPAPI GdipImageSelectActiveFrame(GpImage* image, GDIPCONST GUID* dimension, UINT index);
// Property items: PropertyNotFound for a tag the image does not record.
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetPropertyItemSize(GpImage* image, PROPID id, UINT* size);
// Size is the answer of GdipGetPropertyItemSize, not sizeof(PropertyItem): the value's bytes lie
// in the same buffer behind the structure, and its value pointer leads to them. The buffer must
// therefore live as long as the value is read.
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetPropertyItem(GpImage* image, PROPID id, UINT size, PropertyItem* buffer);
// Works on the image in place. A quarter turn swaps the sides, 640 x 480 becoming 480 x 640, so a
// width or height read earlier is stale.
VCPLATFORM_API GpStatus WINGDIPAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type);

// Palettes of indexed bitmaps.
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImagePaletteSize(GpImage* image, INT* size);
// Size is in bytes, not entries: two 4-byte fields and 256 colours of 4 bytes make 8 + 1024 =
// 1032.
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size);
VCPLATFORM_API GpStatus WINGDIPAPI GdipSetImagePalette(GpImage* image, GDIPCONST ColorPalette* palette);

// Encoders and saving.
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageEncodersSize(UINT* count, UINT* size);
// Both numbers come from GdipGetImageEncodersSize. Size exceeds count structures because the
// strings they point to share the buffer, which is kept until the last of them is read.
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageDecodersSize(UINT* count, UINT* size);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageDecoders(UINT count, UINT size, ImageCodecInfo* decoders);
// The encoder is named by its codec's CLSID, as listed by GdipGetImageEncoders, not by the format
// GUID that GdipGetImageRawFormat gives.
VCPLATFORM_API GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, GDIPCONST WCHAR* filename,
                                                       GDIPCONST CLSID* encoder,
                                                       GDIPCONST EncoderParameters* parameters);
// Writes at the stream's current position, and nothing at all when the encoding fails.
VCPLATFORM_API GpStatus WINGDIPAPI GdipSaveImageToStream(GpImage* image, IStream* stream, GDIPCONST CLSID* encoder,
                                                         GDIPCONST EncoderParameters* parameters);

// Drawing.
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
// The graphics draws into the image itself, so it is deleted before the image is disposed of.
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
VCPLATFORM_API GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics);
VCPLATFORM_API GpStatus WINGDIPAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode);
VCPLATFORM_API GpStatus WINGDIPAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode);
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
VCPLATFORM_API GpStatus WINGDIPAPI GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
VCPLATFORM_API GpStatus WINGDIPAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
VCPLATFORM_API GpStatus WINGDIPAPI GdipDeleteBrush(GpBrush* brush);
// Takes a width and height, not a right and bottom edge: x 10 with width 5 covers columns 10 to
// 14.
VCPLATFORM_API GpStatus WINGDIPAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                                      INT height);
VCPLATFORM_API GpStatus WINGDIPAPI GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush, GDIPCONST GpRect* rects,
                                                       INT count);
// Without a target size, GDI+ scales by resolution: an image 100 pixels wide at 192 dpi covers 50
// pixels on a 96 dpi target. GdipDrawImageRectI fixes the size instead.
VCPLATFORM_API GpStatus WINGDIPAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
VCPLATFORM_API GpStatus WINGDIPAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                                      INT height);
VCPLATFORM_API GpStatus WINGDIPAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty,
                                                          INT dstwidth, INT dstheight, INT srcx, INT srcy, INT srcwidth,
                                                          INT srcheight, GpUnit srcUnit,
                                                          GDIPCONST GpImageAttributes* imageAttributes,
                                                          DrawImageAbort callback, VOID* callbackData);

// Image attributes.
VCPLATFORM_API GpStatus WINGDIPAPI GdipCreateImageAttributes(GpImageAttributes** attributes);
VCPLATFORM_API GpStatus WINGDIPAPI GdipDisposeImageAttributes(GpImageAttributes* attributes);
// The wrap mode decides what scaling samples beyond the image's edges. It takes effect only
// through a draw that is given these attributes, as GdipDrawImageRectRectI is.
VCPLATFORM_API GpStatus WINGDIPAPI GdipSetImageAttributesWrapMode(GpImageAttributes* attributes, WrapMode wrap,
                                                                  ARGB argb, BOOL clamp);

// Files of many frames: a save with EncoderSaveFlag MultiFrame keeps its file open for frames added to it
// (EncoderValueFrameDimensionPage) until EncoderValueFlush completes it; a TIFF's frames are its pages.
VCPLATFORM_API GpStatus WINGDIPAPI GdipSaveAdd(GpImage* image, GDIPCONST EncoderParameters* parameters);
// Image is the one whose save opened the file; new_image supplies the added frame. For three
// pages, the first save writes page 1, two calls here add pages 2 and 3, and GdipSaveAdd with the
// flush value closes the file.
VCPLATFORM_API GpStatus WINGDIPAPI GdipSaveAddImage(GpImage* image, GpImage* new_image,
                                                    GDIPCONST EncoderParameters* parameters);

}  // extern "C"
}  // namespace DllExports
}  // namespace Gdiplus

#pragma pop_macro("Status")
