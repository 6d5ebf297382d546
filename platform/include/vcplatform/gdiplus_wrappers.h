// The GDI+ wrapper classes of the stand-in, inline over the flat interface. Each object keeps the
// last failure of its calls; GetLastStatus reads it and resets it to Ok.
#pragma once

// X11's Xlib.h defines Status as a macro; here it is GDI+'s enumeration.
#pragma push_macro("Status")
#undef Status

#include "gdiplus_flat.h"

namespace Gdiplus {

// A colour held as one packed ARGB value, with no native object behind it, so it copies freely and
// has no status to check.
class Color {
public:
    enum : DWORD { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };
    // Transparent is white with alpha 0, not the value 0, so testing a colour for 0 doesn't
    // recognise it.
    enum : ARGB { Black = 0xff000000u, White = 0xffffffffu, Transparent = 0x00ffffffu };

    // The default is opaque black rather than transparent, which also makes it the default colour
    // of ImageAttributes::SetWrapMode.
    Color() : Argb(Black) {}
    Color(BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(255, r, g, b)) {}
    // Alpha comes first here, while the three-argument form starts with red and fills in 255:
    // adding an argument at the end shifts the meaning of all of them.
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(a, r, g, b)) {}
    // The number is taken with its alpha as it stands, so 0x00ff0000 is fully transparent red, not
    // opaque red.
    Color(ARGB argb) : Argb(argb) {}  // NOLINT(google-explicit-constructor): GDI+ converts implicitly

    // The cast keeps only the low byte, so the readers need no mask: for red, 0x80402010 >> 16 is
    // 0x8040, which becomes 0x40.
    BYTE GetAlpha() const { return static_cast<BYTE>(Argb >> AlphaShift); }
    BYTE GetA() const { return GetAlpha(); }
    BYTE GetRed() const { return static_cast<BYTE>(Argb >> RedShift); }
    BYTE GetR() const { return GetRed(); }
    BYTE GetGreen() const { return static_cast<BYTE>(Argb >> GreenShift); }
    BYTE GetG() const { return GetGreen(); }
    BYTE GetBlue() const { return static_cast<BYTE>(Argb >> BlueShift); }
    BYTE GetB() const { return GetBlue(); }
    ARGB GetValue() const { return Argb; }
    VOID SetValue(ARGB argb) { Argb = argb; }
    // A COLORREF keeps red in its lowest byte and has no alpha, so the bytes are reordered and
    // alpha becomes 255: 0x000000ff turns into 0xffff0000.
    VOID SetFromCOLORREF(COLORREF rgb) { Argb = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
    // Alpha is dropped, so a trip through COLORREF and back makes a translucent colour opaque.
    COLORREF ToCOLORREF() const { return RGB(GetRed(), GetGreen(), GetBlue()); }

    // Each byte is widened to ARGB before its shift. Left as a BYTE it would be promoted to int,
    // where 255 << 24 doesn't fit. Example: (255, 1, 2, 3) gives 0xff010203.
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        return (static_cast<ARGB>(a) << AlphaShift) | (static_cast<ARGB>(r) << RedShift) |
               (static_cast<ARGB>(g) << GreenShift) | (static_cast<ARGB>(b) << BlueShift);
    }

protected:
    ARGB Argb;
};

// Declared early because Bitmap has a constructor that takes a Graphics pointer, while Graphics
// itself needs Image complete.
class Graphics;

// Owns one native image and hands its handle to the flat calls. Constructors report failure only
// through GetLastStatus, so check it before use; after a failure the handle may be null, and the
// methods pass it on without a test. Copying is deleted because two wrappers would dispose of the
// same handle.
class Image {
public:
    // The handle starts as null so that it has a defined value even if the load fails without
    // writing one. Both branches set lastResult, which the initialiser list leaves out.
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) : nativeImage(nullptr) {
        lastResult = useEmbeddedColorManagement ? DllExports::GdipLoadImageFromFileICM(filename, &nativeImage)
                                                : DllExports::GdipLoadImageFromFile(filename, &nativeImage);
    }
    // Virtual, so deleting a Bitmap through an Image pointer is well defined. The status of the
    // disposal is dropped.
    virtual ~Image() { DllExports::GdipDisposeImage(nativeImage); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Reading clears the value, so keep the answer in a variable: a second call in a row returns
    // Ok. lastResult is mutable to let this work on a const object.
    Status GetLastStatus() const {
        Status last = lastResult;
        lastResult = Ok;
        return last;
    }

    // Like the other getters that return a value, it starts from a neutral one and returns that if
    // the call fails without writing. A 0 is therefore ambiguous until GetLastStatus is read.
    UINT GetWidth() {
        UINT width = 0;
        SetStatus(DllExports::GdipGetImageWidth(nativeImage, &width));
        return width;
    }
    UINT GetHeight() {
        UINT height = 0;
        SetStatus(DllExports::GdipGetImageHeight(nativeImage, &height));
        return height;
    }
    PixelFormat GetPixelFormat() {
        PixelFormat format = PixelFormatUndefined;
        SetStatus(DllExports::GdipGetImagePixelFormat(nativeImage, &format));
        return format;
    }
    // First step of two: allocate this many bytes, then pass the same number and the buffer to
    // GetPropertyItem.
    UINT GetPropertyItemSize(PROPID id) {
        UINT size = 0;
        SetStatus(DllExports::GdipGetPropertyItemSize(nativeImage, id, &size));
        return size;
    }
    Status GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) {
        return SetStatus(DllExports::GdipGetPropertyItem(nativeImage, id, size, buffer));
    }
    Status GetRawFormat(GUID* format) { return SetStatus(DllExports::GdipGetImageRawFormat(nativeImage, format)); }
    REAL GetHorizontalResolution() {
        REAL resolution = 0.0f;
        SetStatus(DllExports::GdipGetImageHorizontalResolution(nativeImage, &resolution));
        return resolution;
    }
    REAL GetVerticalResolution() {
        REAL resolution = 0.0f;
        SetStatus(DllExports::GdipGetImageVerticalResolution(nativeImage, &resolution));
        return resolution;
    }
    UINT GetFrameDimensionsCount() {
        UINT count = 0;
        SetStatus(DllExports::GdipImageGetFrameDimensionsCount(nativeImage, &count));
        return count;
    }
    // The array must have room for count identifiers; take count from GetFrameDimensionsCount.
    Status GetFrameDimensionsList(GUID* dimensions, UINT count) {
        return SetStatus(DllExports::GdipImageGetFrameDimensionsList(nativeImage, dimensions, count));
    }
    // Continues a file that Save began on this same object with EncoderValueMultiFrame. This form
    // adds the image's own active frame, so call SelectActiveFrame before it.
    Status SaveAdd(const EncoderParameters* parameters) {
        return SetStatus(DllExports::GdipSaveAdd(nativeImage, parameters));
    }
    // Adds another image to the file this object is saving. A null newImage isn't dereferenced but
    // goes on as a null handle, which leaves the answer to the flat call.
    Status SaveAdd(Image* newImage, const EncoderParameters* parameters) {
        return SetStatus(DllExports::GdipSaveAddImage(nativeImage, newImage ? newImage->nativeImage : nullptr,
                                                      parameters));
    }
    UINT GetFrameCount(const GUID* dimension) {
        UINT count = 0;
        SetStatus(DllExports::GdipImageGetFrameCount(nativeImage, dimension, &count));
        return count;
    }
    // Frames count from 0, so the last valid index is GetFrameCount for the same dimension minus
    // 1.
    Status SelectActiveFrame(const GUID* dimension, UINT index) {
        return SetStatus(DllExports::GdipImageSelectActiveFrame(nativeImage, dimension, index));
    }
    // Changes the image in place. A quarter turn swaps the sides, 640 by 480 becoming 480 by 640,
    // so sizes read earlier must be read again.
    Status RotateFlip(RotateFlipType type) { return SetStatus(DllExports::GdipImageRotateFlip(nativeImage, type)); }
    // Answers bytes, not colours: allocate that many for the ColorPalette and pass the same number
    // to GetPalette.
    INT GetPaletteSize() {
        INT size = 0;
        SetStatus(DllExports::GdipGetImagePaletteSize(nativeImage, &size));
        return size;
    }
    Status GetPalette(ColorPalette* palette, INT size) {
        return SetStatus(DllExports::GdipGetImagePalette(nativeImage, palette, size));
    }
    Status SetPalette(const ColorPalette* palette) {
        return SetStatus(DllExports::GdipSetImagePalette(nativeImage, palette));
    }
    // The encoder is a codec's Clsid as listed by GetImageEncoders, not one of the ImageFormat
    // identifiers.
    Status Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters* parameters = nullptr) {
        return SetStatus(DllExports::GdipSaveImageToFile(nativeImage, filename, encoder, parameters));
    }
    Status Save(IStream* stream, const CLSID* encoder, const EncoderParameters* parameters = nullptr) {
        return SetStatus(DllExports::GdipSaveImageToStream(nativeImage, stream, encoder, parameters));
    }

protected:
    // Runs before the body of each Bitmap constructor, so the handle is null and the status Ok
    // until that body sets both.
    Image() : nativeImage(nullptr), lastResult(Ok) {}
    // Takes over the handle it is given: the destructor will dispose of it, so the caller must
    // not.
    Image(GpImage* image, Status status) : nativeImage(image), lastResult(status) {}

    // Replaces the handle without disposing of the old one, so call it only while the handle is
    // null, as the Bitmap constructors do; otherwise the old image leaks.
    VOID SetNativeImage(GpImage* image) { nativeImage = image; }
    // Stores failures only, so a later success doesn't hide them: if GetWidth fails and GetHeight
    // succeeds, GetLastStatus still reports the failure. A newer failure does replace an older
    // one. The return value is this call's own status.
    Status SetStatus(Status status) const {
        if (status != Ok) lastResult = status;
        return status;
    }

    GpImage* nativeImage;
    mutable Status lastResult;

    friend class Graphics;
};

// Adds ways to create an image and the calls that need a GpBitmap. Each constructor receives the
// handle in a local GpBitmap pointer, since the address of a GpImage pointer won't convert, and
// then stores it in the base, which disposes of it.
class Bitmap : public Image {
public:
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) {
        GpBitmap* bitmap = nullptr;
        lastResult = useEmbeddedColorManagement ? DllExports::GdipCreateBitmapFromFileICM(filename, &bitmap)
                                                : DllExports::GdipCreateBitmapFromFile(filename, &bitmap);
        SetNativeImage(bitmap);
    }
    explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) {
        GpBitmap* bitmap = nullptr;
        lastResult = useEmbeddedColorManagement ? DllExports::GdipCreateBitmapFromStreamICM(stream, &bitmap)
                                                : DllExports::GdipCreateBitmapFromStream(stream, &bitmap);
        SetNativeImage(bitmap);
    }
    Bitmap(const BITMAPINFO* gdiBitmapInfo, VOID* gdiBitmapData) {
        GpBitmap* bitmap = nullptr;
        lastResult = DllExports::GdipCreateBitmapFromGdiDib(gdiBitmapInfo, gdiBitmapData, &bitmap);
        SetNativeImage(bitmap);
    }
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
        GpBitmap* bitmap = nullptr;
        lastResult = DllExports::GdipCreateBitmapFromScan0(width, height, stride, format, scan0, &bitmap);
        SetNativeImage(bitmap);
    }
    // Uses the same flat call as the constructor above, with no pixel memory and a stride of 0, so
    // the library provides the pixels.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB) {
        GpBitmap* bitmap = nullptr;
        lastResult = DllExports::GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &bitmap);
        SetNativeImage(bitmap);
    }
    // The body stands after Graphics, because it reads a member of that class.
    inline Bitmap(INT width, INT height, Graphics* target);

    // A failed load still returns an object, not null, so test GetLastStatus on it. The caller
    // deletes the result; the same goes for FromStream and FromBITMAPINFO.
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) {
        return new Bitmap(filename, useEmbeddedColorManagement);
    }
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) {
        return new Bitmap(stream, useEmbeddedColorManagement);
    }
    static Bitmap* FromBITMAPINFO(const BITMAPINFO* gdiBitmapInfo, VOID* gdiBitmapData) {
        return new Bitmap(gdiBitmapInfo, gdiBitmapData);
    }

    // The new HBITMAP is separate from this object, whose destructor doesn't release it; the
    // caller does so with DeleteObject.
    Status GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn) {
        return SetStatus(DllExports::GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(nativeImage), hbmReturn,
                                                                 colorBackground.GetValue()));
    }
    // The colour is written only on success, so after a failure it keeps its earlier value. A null
    // color is allowed and leaves just the status. The downcast holds because the constructors
    // store only GpBitmap handles.
    Status GetPixel(INT x, INT y, Color* color) {
        ARGB argb = 0;
        Status status = SetStatus(DllExports::GdipBitmapGetPixel(static_cast<GpBitmap*>(nativeImage), x, y, &argb));
        if (status == Ok && color) color->SetValue(argb);
        return status;
    }
    Status SetResolution(REAL xdpi, REAL ydpi) {
        return SetStatus(DllExports::GdipBitmapSetResolution(static_cast<GpBitmap*>(nativeImage), xdpi, ydpi));
    }
};

// Owns a native brush and releases it through the virtual destructor. The constructor is
// protected, so brushes are made through a derived class, which fills in nativeBrush.
class Brush {
public:
    virtual ~Brush() { DllExports::GdipDeleteBrush(nativeBrush); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    Status GetLastStatus() const {
        Status last = lastResult;
        lastResult = Ok;
        return last;
    }

protected:
    Brush() : nativeBrush(nullptr), lastResult(Ok) {}
    Status SetStatus(Status status) const {
        if (status != Ok) lastResult = status;
        return status;
    }

    GpBrush* nativeBrush;
    mutable Status lastResult;

    friend class Graphics;
};

class SolidBrush : public Brush {
public:
    // The base constructor has already set a null handle, so a failed creation leaves a brush that
    // can be destroyed and passed on, with the reason in lastResult.
    explicit SolidBrush(const Color& color) {
        GpSolidFill* brush = nullptr;
        lastResult = DllExports::GdipCreateSolidFill(color.GetValue(), &brush);
        nativeBrush = brush;
    }
    // Const although it may record a failure, because lastResult is mutable. As in
    // Bitmap::GetPixel, the colour changes only on success.
    Status GetColor(Color* color) const {
        ARGB argb = 0;
        Status status = SetStatus(DllExports::GdipGetSolidFillColor(static_cast<GpSolidFill*>(nativeBrush), &argb));
        if (status == Ok && color) color->SetValue(argb);
        return status;
    }
    Status SetColor(const Color& color) {
        return SetStatus(DllExports::GdipSetSolidFillColor(static_cast<GpSolidFill*>(nativeBrush), color.GetValue()));
    }
};

// Settings for the DrawImage overload that takes a source rectangle; the other overloads have no
// parameter for them. The object must live until that call returns.
class ImageAttributes {
public:
    ImageAttributes() : nativeImageAttr(nullptr), lastResult(Ok) {
        lastResult = DllExports::GdipCreateImageAttributes(&nativeImageAttr);
    }
    ~ImageAttributes() { DllExports::GdipDisposeImageAttributes(nativeImageAttr); }
    ImageAttributes(const ImageAttributes&) = delete;
    ImageAttributes& operator=(const ImageAttributes&) = delete;

    Status GetLastStatus() const {
        Status last = lastResult;
        lastResult = Ok;
        return last;
    }
    // In GDI+ the colour fills the area beyond the image under WrapModeClamp. Leaving it out means
    // opaque black, which can show as dark edges on a scaled image.
    Status SetWrapMode(WrapMode wrap, const Color& color = Color(), BOOL clamp = FALSE) {
        return SetStatus(DllExports::GdipSetImageAttributesWrapMode(nativeImageAttr, wrap, color.GetValue(), clamp));
    }

private:
    Status SetStatus(Status status) const {
        if (status != Ok) lastResult = status;
        return status;
    }

    GpImageAttributes* nativeImageAttr;
    mutable Status lastResult;

    friend class Graphics;
};

// Owns a native drawing surface over a device context or an image. It keeps no reference to the
// Image it was made from, so destroy the Graphics before that image.
class Graphics {
public:
    explicit Graphics(HDC hdc) : nativeGraphics(nullptr), lastResult(Ok) {
        lastResult = DllExports::GdipCreateFromHDC(hdc, &nativeGraphics);
    }
    // A null image is answered here, since reading its handle would dereference the pointer.
    // nativeGraphics then stays null and later calls pass that null on.
    explicit Graphics(Image* image) : nativeGraphics(nullptr), lastResult(Ok) {
        if (image)
            lastResult = DllExports::GdipGetImageGraphicsContext(image->nativeImage, &nativeGraphics);
        else
            lastResult = InvalidParameter;
    }
    ~Graphics() { DllExports::GdipDeleteGraphics(nativeGraphics); }
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The caller deletes the result, and it is non-null even when creation failed, so read
    // GetLastStatus before drawing. FromImage works the same way.
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status GetLastStatus() const {
        Status last = lastResult;
        lastResult = Ok;
        return last;
    }

    Status SetInterpolationMode(InterpolationMode mode) {
        return SetStatus(DllExports::GdipSetInterpolationMode(nativeGraphics, mode));
    }
    // Starts from Invalid, so a call that fails without writing isn't mistaken for a real mode.
    // GetPixelOffsetMode does the same.
    InterpolationMode GetInterpolationMode() const {
        InterpolationMode mode = InterpolationModeInvalid;
        SetStatus(DllExports::GdipGetInterpolationMode(nativeGraphics, &mode));
        return mode;
    }
    Status SetPixelOffsetMode(PixelOffsetMode mode) {
        return SetStatus(DllExports::GdipSetPixelOffsetMode(nativeGraphics, mode));
    }
    PixelOffsetMode GetPixelOffsetMode() const {
        PixelOffsetMode mode = PixelOffsetModeInvalid;
        SetStatus(DllExports::GdipGetPixelOffsetMode(nativeGraphics, &mode));
        return mode;
    }

    // Takes a size, not a far corner. A null brush becomes a null handle, and the flat call
    // decides the status.
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
        return SetStatus(
            DllExports::GdipFillRectangleI(nativeGraphics, brush ? brush->nativeBrush : nullptr, x, y, width, height));
    }
    // The rects array must hold at least count elements; nothing here checks that.
    Status FillRectangles(const Brush* brush, const Rect* rects, INT count) {
        return SetStatus(
            DllExports::GdipFillRectanglesI(nativeGraphics, brush ? brush->nativeBrush : nullptr, rects, count));
    }
    // With no size given, GDI+ keeps the physical size and scales by resolution: 300 pixels at 150
    // dpi cover 300 * 96 / 150 = 192 pixels on a 96 dpi surface. Use the overload with width and
    // height for an exact pixel size.
    Status DrawImage(Image* image, INT x, INT y) {
        return SetStatus(DllExports::GdipDrawImageI(nativeGraphics, image ? image->nativeImage : nullptr, x, y));
    }
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height) {
        return SetStatus(
            DllExports::GdipDrawImageRectI(nativeGraphics, image ? image->nativeImage : nullptr, x, y, width, height));
    }
    // Scales the given part of the source into destRect, so unequal sizes resample under the
    // current interpolation and pixel offset modes. Null attributes are passed on as null, and
    // callbackData reaches the callback untouched.
    Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                     const ImageAttributes* imageAttributes = nullptr, DrawImageAbort callback = nullptr,
                     VOID* callbackData = nullptr) {
        return SetStatus(DllExports::GdipDrawImageRectRectI(
            nativeGraphics, image ? image->nativeImage : nullptr, destRect.X, destRect.Y, destRect.Width,
            destRect.Height, srcx, srcy, srcwidth, srcheight, srcUnit,
            imageAttributes ? imageAttributes->nativeImageAttr : nullptr, callback, callbackData));
    }

private:
    Status SetStatus(Status status) const {
        if (status != Ok) lastResult = status;
        return status;
    }

    GpGraphics* nativeGraphics;
    mutable Status lastResult;

    // Lets the Bitmap constructor that takes a Graphics read nativeGraphics.
    friend class Bitmap;
};

// In GDI+ the new bitmap takes its resolution from target, not its pixels. A null target is passed
// on as a null handle, so the outcome shows in GetLastStatus.
inline Bitmap::Bitmap(INT width, INT height, Graphics* target) {
    GpBitmap* bitmap = nullptr;
    lastResult =
        DllExports::GdipCreateBitmapFromGraphics(width, height, target ? target->nativeGraphics : nullptr, &bitmap);
    SetNativeImage(bitmap);
}

// Call this first, then allocate size bytes and pass both numbers unchanged to GetImageEncoders.
// In GDI+ size exceeds numEncoders times sizeof(ImageCodecInfo), since the strings the records
// point to share the buffer. These free functions keep no last status, so check the return value.
inline Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
    return DllExports::GdipGetImageEncodersSize(numEncoders, size);
}
// Copy out a Clsid that is needed later before freeing the buffer; pointers such as MimeType go
// stale along with it.
inline Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    return DllExports::GdipGetImageEncoders(numEncoders, size, encoders);
}
// The same two steps for decoders. The counts may differ from those for encoders, so don't reuse
// one list's numbers for the other.
inline Status GetImageDecodersSize(UINT* numDecoders, UINT* size) {
    return DllExports::GdipGetImageDecodersSize(numDecoders, size);
}
inline Status GetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders) {
    return DllExports::GdipGetImageDecoders(numDecoders, size, decoders);
}

}  // namespace Gdiplus

#pragma pop_macro("Status")
