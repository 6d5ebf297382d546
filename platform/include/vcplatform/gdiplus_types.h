// GDI+ values of the stand-in: statuses, pixel formats, identifiers and records.
#pragma once

// Belongs in PropertyItem::type, while PropertyTagOrientation is a PropertyItem::id. As macros,
// both ignore the Gdiplus namespace and are visible wherever this header is included.
#define PropertyTagTypeShort 3
#define PropertyTagOrientation 0x0112

// X11's Xlib.h defines Status as a macro; here it is GDI+'s enumeration.
#pragma push_macro("Status")
#undef Status

#include "win_types.h"

namespace Gdiplus {

typedef float REAL;
// Alpha sits in the top byte, then red, green and blue, the layout Color::MakeARGB packs:
// 0xff000000 is opaque black.
typedef DWORD ARGB;
// A plain INT rather than an enumeration, so the macros below can be ORed together and tested with
// masks. The compiler will therefore accept any integer as a format.
typedef INT PixelFormat;

// Ok must stay 0 and the other values keep GDI+'s numbers. The wrappers treat whatever differs
// from Ok as a failure to remember.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21
};
// Still names the enumeration after the pop_macro at the end of this header, where a bare Status
// may mean X11's macro again.
typedef Status GpStatus;

// The low two bits count clockwise quarter turns and adding 4 mirrors left to right after the
// turn, which gives eight distinct results. The remaining names are aliases of those eight, so a
// switch can't list both names of a pair.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    // A half turn mirrors both axes and the vertical flip undoes one of them, which leaves the
    // horizontal flip alone: value 4.
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    // The half turn and the double flip cancel out, so this is 0 and leaves the image as it was.
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone
};

// How a surface resamples an image drawn at another size, and where it takes pixel centres to lie.
enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };
enum InterpolationMode {
    InterpolationModeInvalid = QualityModeInvalid,
    InterpolationModeDefault = QualityModeDefault,
    InterpolationModeLowQuality = QualityModeLow,
    InterpolationModeHighQuality = QualityModeHigh,
    // From 3 on the numbers belong to this enumeration alone: 3 is bilinear here but
    // PixelOffsetModeNone below, so a value must not be cast from one to the other.
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};
enum PixelOffsetMode {
    PixelOffsetModeInvalid = QualityModeInvalid,
    PixelOffsetModeDefault = QualityModeDefault,
    PixelOffsetModeHighSpeed = QualityModeLow,
    PixelOffsetModeHighQuality = QualityModeHigh,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4
};

// How a draw reads beyond the source's edges, and the unit a source rectangle is given in.
enum WrapMode { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
// The values follow from the order, with UnitPixel as 2, so a new name in the middle would shift
// those after it.
enum Unit { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };
typedef Unit GpUnit;
// The data argument is the callbackData pointer given to Graphics::DrawImage. In GDI+ a TRUE
// answer asks the draw to stop.
typedef BOOL(CALLBACK* ImageAbort)(VOID* data);
typedef ImageAbort DrawImageAbort;

enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

enum DebugEventLevel { DebugEventLevelFatal, DebugEventLevelWarning };
typedef VOID(WINAPI* DebugEventProc)(DebugEventLevel level, CHAR* message);

// Pixel formats: index in bits 0-7, bits per pixel in bits 8-15, flags above.
#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
// Marks colours already multiplied by alpha, and is set together with PixelFormatAlpha. White at
// alpha 128 is then held as 128 in all four channels.
#define PixelFormatPAlpha 0x00080000
#define PixelFormatExtended 0x00100000
#define PixelFormatCanonical 0x00200000
// Shares 0 with PixelFormatDontCare, so the two can't be told apart. It is also what
// Image::GetPixelFormat answers when the call gives it no format.
#define PixelFormatUndefined 0
#define PixelFormatDontCare 0
// Worked out: index 1, 1 << 8 = 0x100, and the flags 0x10000 and 0x20000 make 0x30101.
#define PixelFormat1bppIndexed (1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat4bppIndexed (2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat8bppIndexed (3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat16bppGrayScale (4 | (16 << 8) | PixelFormatExtended)
#define PixelFormat16bppRGB555 (5 | (16 << 8) | PixelFormatGDI)
#define PixelFormat16bppRGB565 (6 | (16 << 8) | PixelFormatGDI)
#define PixelFormat16bppARGB1555 (7 | (16 << 8) | PixelFormatAlpha | PixelFormatGDI)
#define PixelFormat24bppRGB (8 | (24 << 8) | PixelFormatGDI)
// Takes 32 bits a pixel but has no alpha flag, so IsAlphaPixelFormat answers FALSE; code must not
// read the fourth byte as opacity.
#define PixelFormat32bppRGB (9 | (32 << 8) | PixelFormatGDI)
#define PixelFormat32bppARGB (10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical)
#define PixelFormat32bppPARGB (11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI)
#define PixelFormat48bppRGB (12 | (48 << 8) | PixelFormatExtended)
#define PixelFormat64bppARGB (13 | (64 << 8) | PixelFormatAlpha | PixelFormatCanonical | PixelFormatExtended)
#define PixelFormat64bppPARGB (14 | (64 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatExtended)
#define PixelFormat32bppCMYK (15 | (32 << 8))
// One past the highest index in use, which is 15 for CMYK; it is a bound on bits 0-7, not a
// format.
#define PixelFormatMax 16

// Answers bits, not bytes. PixelFormat24bppRGB is 0x21808; shifted right by 8 it is 0x218, and the
// mask drops the flags to leave 0x18, which is 24. PixelFormatUndefined gives 0.
inline UINT GetPixelFormatSize(PixelFormat format) { return (static_cast<UINT>(format) >> 8) & 0xff; }
inline BOOL IsIndexedPixelFormat(PixelFormat format) { return (format & PixelFormatIndexed) != 0; }
inline BOOL IsAlphaPixelFormat(PixelFormat format) { return (format & PixelFormatAlpha) != 0; }

// Holds a size, not a far corner: the right edge is X + Width. FillRectangles hands arrays of
// these straight to the flat interface, so the order of the four fields matters.
struct Rect {
    INT X;
    INT Y;
    INT Width;
    INT Height;
    Rect() : X(0), Y(0), Width(0), Height(0) {}
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
};
typedef Rect GpRect;

// Clsid names the codec and is what Image::Save takes; FormatID names the file format, as in the
// ImageFormat identifiers below. Both are GUIDs, so the compiler won't notice if they are swapped.
struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    // Holds SigCount signatures of SigSize bytes each, one after another. SigMask has the same
    // shape and tells which bits of a file's bytes to compare.
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

// Bits to be combined in ImageCodecInfo::Flags: a built-in bitmap codec that both reads and writes
// has 0x10007.
enum ImageCodecFlags {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsSupportVector = 0x00000008,
    ImageCodecFlagsSeekableEncode = 0x00000010,
    ImageCodecFlagsBlockingDecode = 0x00000020,
    ImageCodecFlagsBuiltin = 0x00010000,
    ImageCodecFlagsSystem = 0x00020000,
    ImageCodecFlagsUser = 0x00040000
};

// Value points at NumberOfValues items of the kind Type names. The record has no destructor, so
// whoever fills it keeps that memory alive during the call and frees it. For EncoderQuality that
// is one ULONG, with Type set to EncoderParameterValueTypeLong.
struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    VOID* Value;
};

// Property items (their tags and types are macros, as Windows' headers make them): of the tags the stand-in knows, the
// file's orientation (EXIF's and TIFF's).
typedef ULONG PROPID;
// In GDI+ the value's bytes share one buffer with this record, so allocate what
// Image::GetPropertyItemSize answers, not sizeof(PropertyItem), and free the buffer only when
// value is no longer needed.
struct PropertyItem {
    PROPID id;
    ULONG length;  // bytes of value
    WORD type;     // PropertyTagType...
    VOID* value;
};

// Room for one parameter is built in. For Count of them allocate sizeof(EncoderParameters) plus
// (Count - 1) times sizeof(EncoderParameter), so three parameters need two more records behind the
// structure.
struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};

struct GdiplusStartupInput {
    UINT32 GdiplusVersion;
    DebugEventProc DebugEventCallback;
    // In GDI+, TRUE makes the caller responsible for calling the hook and unhook functions
    // returned in GdiplusStartupOutput.
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;

    // With every argument defaulted this is also the default constructor, and it fills in version
    // 1. Clearing the structure to zeroes afterwards would lose that version.
    GdiplusStartupInput(DebugEventProc debug_event_callback = nullptr, BOOL suppress_background_thread = FALSE,
                        BOOL suppress_external_codecs = FALSE)
        : GdiplusVersion(1),
          DebugEventCallback(debug_event_callback),
          SuppressBackgroundThread(suppress_background_thread),
          SuppressExternalCodecs(suppress_external_codecs) {}
};

typedef Status(WINAPI* NotificationHookProc)(ULONG_PTR* token);
typedef VOID(WINAPI* NotificationUnhookProc)(ULONG_PTR token);

// Both pointers start as null, so a caller can tell whether startup supplied them before calling
// through them.
struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook;
    NotificationUnhookProc NotificationUnhook;
    GdiplusStartupOutput() : NotificationHook(nullptr), NotificationUnhook(nullptr) {}
};

// Frame dimensions and image formats, with GDI+'s identifiers.
inline constexpr GUID FrameDimensionTime{0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
// An inline constexpr variable is one object across all the files that include it, so its address
// can be passed where a const GUID* is wanted, as in Image::GetFrameCount.
inline constexpr GUID FrameDimensionResolution{
    0x84236f7b, 0x3bd3, 0x428f, {0x8d, 0xab, 0x4e, 0xa1, 0x43, 0x9c, 0xa3, 0x15}};
// The dimension of multi-page files such as TIFF; the frames of an animated GIF go by
// FrameDimensionTime.
inline constexpr GUID FrameDimensionPage{0x7462dc86, 0x6180, 0x4c7e, {0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7, 0xa4, 0x83}};

inline constexpr GUID ImageFormatUndefined{
    0xb96b3ca9, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
// In GDI+ the raw format of a bitmap made in memory rather than read from a file. It names no file
// format, so looking for an encoder by it finds none.
inline constexpr GUID ImageFormatMemoryBMP{
    0xb96b3caa, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatBMP{0xb96b3cab, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatJPEG{0xb96b3cae, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatPNG{0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatGIF{0xb96b3cb0, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatTIFF{0xb96b3cb1, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr GUID ImageFormatIcon{0xb96b3cb5, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// Encoder parameters: their identifiers, the types of their values, and the values that name a choice.
inline constexpr GUID EncoderCompression{0xe09d739d, 0xccd4, 0x44ee, {0x8e, 0xba, 0x3f, 0xbf, 0x8b, 0xe4, 0xfc, 0x58}};
inline constexpr GUID EncoderColorDepth{0x66087055, 0xad66, 0x4c7c, {0x9a, 0x18, 0x38, 0xa2, 0x31, 0x0b, 0x83, 0x37}};
inline constexpr GUID EncoderQuality{0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};
// Its value is one of the EncoderValue numbers for frames, such as EncoderValueMultiFrame, and it
// steers Image::Save and Image::SaveAdd.
inline constexpr GUID EncoderSaveFlag{0x292266fc, 0xac40, 0x47bf, {0x8c, 0xfc, 0xa8, 0x5b, 0x89, 0xa6, 0x55, 0xde}};

enum EncoderParameterValueType {
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8,
    EncoderParameterValueTypePointer = 9
};

// One run of numbers serves several parameters, so a value means something only beside its
// identifier: 2 to 6 go with EncoderCompression, 18 to 23 with EncoderSaveFlag.
enum EncoderValue {
    EncoderValueColorTypeCMYK = 0,
    EncoderValueColorTypeYCCK = 1,
    EncoderValueCompressionLZW = 2,
    EncoderValueCompressionCCITT3 = 3,
    EncoderValueCompressionCCITT4 = 4,
    EncoderValueCompressionRle = 5,
    EncoderValueCompressionNone = 6,
    EncoderValueScanMethodInterlaced = 7,
    EncoderValueScanMethodNonInterlaced = 8,
    EncoderValueVersionGif87 = 9,
    EncoderValueVersionGif89 = 10,
    EncoderValueRenderProgressive = 11,
    EncoderValueRenderNonProgressive = 12,
    EncoderValueTransformRotate90 = 13,
    EncoderValueTransformRotate180 = 14,
    EncoderValueTransformRotate270 = 15,
    EncoderValueTransformFlipHorizontal = 16,
    EncoderValueTransformFlipVertical = 17,
    // A multi-page TIFF is written in order: Save with this value for the first page, SaveAdd with
    // EncoderValueFrameDimensionPage for each further one, then SaveAdd with EncoderValueFlush to
    // close the file.
    EncoderValueMultiFrame = 18,
    EncoderValueLastFrame = 19,
    EncoderValueFlush = 20,
    EncoderValueFrameDimensionTime = 21,
    EncoderValueFrameDimensionResolution = 22,
    EncoderValueFrameDimensionPage = 23
};

// The colour table of an indexed bitmap: Count entries follow the header.
enum PaletteFlags { PaletteFlagsHasAlpha = 0x0001, PaletteFlagsGrayScale = 0x0002, PaletteFlagsHalftone = 0x0004 };
// One entry is built in, so the bytes needed are sizeof(ColorPalette) plus (Count - 1) times
// sizeof(ARGB). With 4-byte fields, 256 colours take 12 + 255 * 4 = 1032 bytes.
struct ColorPalette {
    UINT Flags;
    UINT Count;
    ARGB Entries[1];
};

// Opaque object types of the flat interface. The stand-in's own objects derive from them.
class GpImage {};
// The derivation lets Bitmap keep its handle in Image's GpImage pointer and cast it back. These
// classes have no virtual destructor, so a handle is released through the flat interface, not by
// deleting a base pointer.
class GpBitmap : public GpImage {};
class GpGraphics {};
class GpBrush {};
class GpSolidFill : public GpBrush {};
class GpImageAttributes {};

}  // namespace Gdiplus

#pragma pop_macro("Status")
