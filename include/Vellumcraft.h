/// @file Vellumcraft.h
/// @brief Vellumcraft: one raster page held as a 24-bit DIB block that copies share, with its view on a window.
///
/// On Windows this header brings `<windows.h>` and `<gdiplus.h>`; elsewhere it brings the stand-in's Windows
/// names (types, global memory, GDI and GDI+), so a host needs nothing else to use the library.
///
/// The rules every call follows (the guide, `docs/guide.md`, tells them at length):
/// - **Sharing.** An image object holds one reference to its DIB block, never the block itself. Copies share
///   the block; whichever holder lets go of the last reference frees it. Sharing is not copy-on-write:
///   IP_contrast_invert() changes the pixels for every holder, while loading, the copying DIB import and
///   rotation give the object a new block of its own and leave the other holders with the old one.
/// - **GDI+.** load_file(), load_file_page(), image_import_DIB() (when it copies), save_file(),
///   rotate_multiple_90() and display_image() call GDI+: keep a CGdiPlusInit alive around them. Construction,
///   copying, assignment, destruction and every query make no GDI+ call and need none.
/// - **No page.** A new object holds no page; so does one whose load or import failed after its old page was
///   let go. The calls that need a page then answer a status (which one is given with each call); the
///   queries answer zeros; the view calls work on whatever the view members hold.
/// - **Threads.** Every call runs on the caller's thread; the library starts no thread. Its process-wide state
///   (the count of references to each block, the count of live CGdiPlusInit objects and GDI+'s token) is
///   guarded by locks of its own, so separate objects may be used on separate threads at once, copies that
///   share a block included, and CGdiPlusInit objects may be built and destroyed on any thread. One object is
///   used from one thread at a time, and the pixels that copies share (IP_contrast_invert() changes them for
///   every holder) are the host's to guard.
/// - **Statuses.** Every fallible call returns a status code; nothing throws and nothing is logged.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#else
#include <vcplatform/gdiplus.h>
#include <vcplatform/windows.h>
#endif

#include <cstdint>

#include "VellumcraftVersion.h"

// X11's Xlib.h defines Status as a macro; below it is GDI+'s enumeration.
#pragma push_macro("Status")
#undef Status

#if defined(_WIN32)
#if defined(VELLUMCRAFT_BUILDING)
#define VELLUMCRAFT_API __declspec(dllexport)
#else
#define VELLUMCRAFT_API __declspec(dllimport)
#endif
#else
/// Marks the exported classes: `__declspec(dllexport)` while building the DLL, `dllimport` in a host, and
/// default visibility for the shared library on Linux.
#define VELLUMCRAFT_API __attribute__((visibility("default")))
#endif

/// A wide string literal of the library's WCHAR, the same source on every system: `VELLUMCRAFT_TEXT("PNG")` is
/// `L"PNG"` on Windows, where WCHAR is wchar_t, and `u"PNG"` elsewhere, where it is char16_t. For
/// get_save_mode() and any other WCHAR text a host writes in its source.
#ifdef _WIN32
#define VELLUMCRAFT_TEXT(text) L##text
#else
#define VELLUMCRAFT_TEXT(text) u##text
#endif

/// @brief The library's two classes and its status codes.
namespace Vellumcrafting {

/// @name Status codes
/// Every fallible call returns one of these as an `int`: 0 is success, the others are failures. What the host
/// should do about each is in the guide's table.
/// @{

/// Success.
inline constexpr int status_ok = 0;
/// A memory request failed: the converted path, a working buffer or a new DIB block. image_import_DIB() also
/// answers it when the host's block can't be locked, a null handle among the causes.
inline constexpr int status_out_of_memory = 1;
/// GDI+ made no 32-bit DIB section of the decoded page that can be described and packed.
inline constexpr int status_bitmap_query_failed = 2;
/// GDI+ failed to turn the page (rotate_multiple_90()).
inline constexpr int status_rotate_failed = 3;
/// GDI+ failed to write the file (save_file()), including when no encoder of the format was found.
inline constexpr int status_save_failed = 4;
/// GDI+ failed to draw the page onto the off-screen picture or the picture onto the device context.
inline constexpr int status_draw_failed = 5;
/// The extension names no output format (get_save_mode()), or the save_mode is none of the four formats
/// (save_file()).
inline constexpr int status_unsupported_save_mode = 6;
/// The object holds no page (display_image(), save_file()), or the destination is null (DIB_area_get(), with
/// or without a page).
inline constexpr int status_null_pointer = 7;
/// The scroll-bar selector is neither 0 (`SB_HORZ`) nor 1 (`SB_VERT`).
inline constexpr int status_bad_scroll_bar = 8;
/// GDI+ does not know the format of the file or DIB (its `UnknownImageFormat`).
inline constexpr int status_unsupported_format = 9;
/// The path could not be converted from the ANSI code page to UTF-16 (a length of 0 among the causes).
inline constexpr int status_path_conversion_failed = 10;
/// Any other failure to open, decode or wrap the page: a missing or damaged file, a host DIB whose header
/// promises more than its block holds; rotate_multiple_90() also answers it for an object with no page.
inline constexpr int status_imaging_failed = 11;
/// The object holds no page (IP_contrast_invert(), DIB_area_get() with a destination).
inline constexpr int status_no_image = 12;
/// The rectangle given to display_zoom_describe(), or the drawing area, has zero width.
inline constexpr int status_zoom_undefined = 13;
/// load_file_page(): the file has no page of that number; the object keeps the page it had.
inline constexpr int status_no_such_page = 14;
/// A save whose options the format cannot take (CCITT compression at 24 bits, a quality for PNG, depth 1 for
/// JPEG), refused before any file is opened; the target is not touched.
inline constexpr int status_unsupported_save_options = 15;
/// A page with more pixels than the process's pixel limit allows, refused before any pixel memory is taken.
inline constexpr int status_too_many_pixels = 16;

/// @}

/// @brief How a save writes its page, beyond the format: each field's default writes what
/// CVellumcraft::save_file(path, length, mode) writes.
struct save_options {
    /// TIFF compression.
    enum compression_kind : std::int32_t {
        compression_default = 0,  ///< the encoder's own choice, as the plain save_file() makes it
        compression_none = 1,     ///< uncompressed
        compression_lzw = 2,      ///< LZW
        compression_ccitt3 = 3,   ///< CCITT Group 3 fax, for 1-bit pages
        compression_ccitt4 = 4,   ///< CCITT Group 4 fax, for 1-bit pages
        compression_rle = 5,      ///< CCITT modified Huffman run lengths, for 1-bit pages
        compression_auto = 6,     ///< CCITT4 for a 1-bit page, LZW otherwise
    };
    /// Bits a pixel of the written page.
    enum depth_kind : std::int32_t {
        depth_default = 0,  ///< 24 bits, as the plain save_file() writes
        depth_1 = 1,        ///< 1 bit: black and white, or a palette of two colours
        depth_8 = 8,        ///< 8 bits: grey, or a palette of at most 256 colours
        depth_24 = 24,      ///< 24-bit colour
        depth_auto = -1,    ///< the smallest depth that keeps every pixel exactly
    };
    /// JPEG quality from 1 to 100; 0 keeps the encoder's default.
    std::int32_t quality = 0;
    /// TIFF compression; only TIFF takes anything but compression_default.
    compression_kind compression = compression_default;
    /// Bits a pixel; JPEG takes 24 and 8 (grey).
    depth_kind depth = depth_default;
};

/// @name What a failure says
/// The English text of each status, and what GDI+ and the system said behind the last failure on the calling
/// thread. Neither needs a page or GDI+; both may be called on any thread at any time.
/// @{

/// The status's name as the header spells it, such as `"status_imaging_failed"`.
/// @param status any number
/// @return a NUL-terminated ASCII name that lives as long as the library; `"status_unknown"` for a number
///         that is no status
VELLUMCRAFT_API const char* status_name(int status);
/// One English sentence that tells a user what the status means, such as "The file could not be opened or
/// decoded.".
/// @param status any number
/// @return a NUL-terminated ASCII sentence that lives as long as the library; a sentence saying so for a number
///         that is no status
VELLUMCRAFT_API const char* status_text(int status);
/// The name of a GDI+ `Status`, such as `"GdiplusNotInitialized"`; `"Unknown"` for a number that is none.
/// @param status a GDI+ status
/// @return a NUL-terminated ASCII name that lives as long as the library
VELLUMCRAFT_API const char* gdiplus_status_name(Gdiplus::Status status);

/// @brief What lay behind the last failed call on one thread.
struct failure_detail {
    /// The status the call answered; status_ok when no call on this thread has failed yet.
    std::int32_t status = 0;
    /// What GDI+ answered in that call, `Gdiplus::Ok` where the failure was not GDI+'s (an argument the
    /// library refused, a memory request, a code-page conversion). On Linux a call that needs GDI+ while no
    /// CGdiPlusInit is alive gives `Gdiplus::GdiplusNotInitialized`.
    Gdiplus::Status gdiplus_status = Gdiplus::Ok;
    /// The system's error code (`GetLastError()`) behind it, such as `ERROR_FILE_NOT_FOUND` (2) for a missing
    /// file; 0 where the system reported none.
    DWORD system_error = 0;
};

/// The detail of the last call on the calling thread that answered a failure status. Every fallible call of
/// the library records its failure for its own thread; a call that succeeds leaves the record as it was, as
/// `GetLastError()` does, so read it right after the failure it explains.
/// @param[out] detail receives the record
VELLUMCRAFT_API void last_failure_get(failure_detail& detail);

/// @}

/// @brief How a load takes its page in, beyond the file: each field's default loads what
/// CVellumcraft::load_file() loads (for page 0).
struct load_options {
    /// The page, counted from 0, as load_file_page() takes it.
    UINT page = 0;
    /// Turns and flips the page as the file's orientation says (GDI+'s `RotateFlip`), so that it shows as a
    /// viewer shows it; the resolution follows as rotate_multiple_90() leaves it. Off: the stored pixel order.
    bool upright = false;
    /// The colour laid under transparent pixels as the page is taken in, a `COLORREF` (0x00BBGGRR; the top
    /// byte is ignored). 0 is opaque black, load_file()'s own.
    DWORD background = 0;
    /// A target size: the page is scaled to fit within `fit_width` x `fit_height` (never enlarged; see
    /// CVellumcraft::fit_within()) as it is taken in, without a full-size block. 0 for either: full size.
    UINT fit_width = 0;
    /// See fit_width.
    UINT fit_height = 0;
};

/// @brief Brackets the host's use of GDI+: the first live object starts it, the last one shuts it down.
///
/// Objects are counted across the process. Create one before the first call that uses GDI+ (see the file's
/// rules) and keep at least one alive until the last such call has returned; objects may be destroyed in any
/// order. Building another after the last was destroyed starts GDI+ again. Calling into GDI+ while none is
/// alive is outside the contract: Windows' GDI+ may fail or crash, and the stand-in fails every such call.
/// The count is guarded: objects may be built and destroyed on any thread. A constructor that starts GDI+
/// returns once it runs, and one built on another thread meanwhile waits for that start-up.
class VELLUMCRAFT_API CGdiPlusInit {
public:
    /// Counts this object as alive; the first live object starts GDI+ (version 1, GDI+'s background thread
    /// not suppressed). A failed start-up is not reported: the object still counts, and GDI+'s own calls
    /// then fail. A structured exception raised inside the start-up does not leave the constructor.
    CGdiPlusInit();
    /// Counts this object out; the last live object shuts GDI+ down with the token all live objects share.
    virtual ~CGdiPlusInit();
    /// Not copyable: each object is one count.
    CGdiPlusInit(const CGdiPlusInit&) = delete;
    /// Not assignable: each object is one count.
    CGdiPlusInit& operator=(const CGdiPlusInit&) = delete;

private:
    std::int32_t instance_count;
    ULONG_PTR token;
};

/// @brief An encoded file held in memory: what CVellumcraft::save_memory() writes. The host owns it and lets
/// it go with its destructor (or clear()); the library grows and fills it. Movable, not copyable.
class VELLUMCRAFT_API CMemoryFile {
public:
    /// An empty file: no bytes, nothing allocated.
    CMemoryFile();
    /// Frees the bytes.
    ~CMemoryFile();
    /// Takes the other's bytes and leaves it empty.
    /// @param other the file to take from
    CMemoryFile(CMemoryFile&& other) noexcept;
    /// Frees this file's bytes, takes the other's and leaves it empty.
    /// @param other the file to take from
    /// @return this file
    CMemoryFile& operator=(CMemoryFile&& other) noexcept;
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    /// @return the first byte, or null for an empty file
    const BYTE* data() const { return bytes_; }
    /// @return the number of bytes
    SIZE_T size() const { return size_; }
    /// Frees the bytes: the file is empty afterwards.
    void clear();

private:
    friend class MemoryStream;
    int assign(const void* bytes, SIZE_T size);

    BYTE* bytes_;
    SIZE_T size_;
};

/// @brief An image document: one page in a DIB block shared by reference count, and the state of its view.
///
/// **The page.** The DIB block is one fixed, zero-filled global memory block whose handle is its address: a
/// 40-byte `BITMAPINFOHEADER`, then the rows at once, bottom-up, 3 bytes a pixel (blue, green, red), each row
/// padded to a multiple of 4 (stride = 3 × width rounded up to 4); no colour table. The fill bytes are zero in
/// every block the library makes, and IP_contrast_invert() turns them into 0xFF with the pixels, so never count on
/// their value. The object
/// keeps its own copy of the header, the page count of the file the page came from and the resolution in whole
/// dots per inch.
///
/// **The view.** Each object has its own view state: the drawing area (`device_rect`), the zoom in percent
/// (100 is one page pixel per device pixel), the laid-out page (`display_rect`), the template (the part of the
/// page drawn unshaded) and the scroll offsets. Three coordinate spaces meet there, all in whole pixels, x to
/// the right and y down:
/// - *image* coordinates: pixels of the page, (0, 0) its top-left pixel;
/// - *layout* coordinates: device pixels of the drawing area before scrolling, where the page is laid out;
/// - *device* coordinates: pixels of the host's device context, layout coordinates minus the scroll offsets.
///
/// Coordinate arithmetic is 32-bit and wraps; no overflow is reported.
///
/// **Copies** share the block (no pixel is copied) and start with equal copies of every other member; after
/// that each changes only its own. A copy may be handed to another thread and used or destroyed there;
/// whichever holder lets go last, on whatever thread, frees the block. Each object is used from one thread at
/// a time, and pixels that holders on different threads share are guarded by the host.
class VELLUMCRAFT_API CVellumcraft {
public:
    /// @brief The output formats of save_file().
    enum save_mode : std::int32_t {
        /// No format: what get_save_mode() writes for an extension it does not know; save_file() refuses it.
        save_mode_none = 0,
        /// BMP, through GDI+'s "BMP" encoder: extensions BMP, DIB and RLE.
        save_mode_bmp = 1,
        /// TIFF, through the "TIFF" encoder with its default compression: extensions TIF and TIFF.
        save_mode_tiff = 2,
        /// JPEG, through the "JPEG" encoder at its default quality: extensions JPG, JPEG, JPE and JFIF.
        save_mode_jpeg = 3,
        /// PNG, through the "PNG" encoder: extension PNG.
        save_mode_png = 4,
    };

    /// An object with no page: every member zero, zoom 100. Allocates nothing; needs no GDI+.
    CVellumcraft();
    /// A copy that shares the source's block (one more reference to it; nothing for a source with no page)
    /// and copies the page's header, page count, resolution and the whole view state.
    /// @param source the object to copy
    CVellumcraft(const CVellumcraft& source);
    /// Makes this object a copy of the source: its old block loses this object's reference (and is freed if
    /// that was the last), then it shares the source's. Assigning between two holders of one block frees
    /// nothing; self-assignment changes nothing.
    /// @param source the object to copy
    /// @return this object
    CVellumcraft& operator=(const CVellumcraft& source);
    /// Drops this object's reference to its block, and frees the block if that was the last. Needs no GDI+.
    virtual ~CVellumcraft();

    /// @name Queries
    /// Const, never fail, make no GDI+ call. With no page they answer zeros.
    /// @{

    /// @return whether the object holds a page (a DIB block)
    bool image_is_valid() const;
    /// The number of pages (frames) of the file the page came from: 1 for a page shared through
    /// image_import_DIB(), and as counted again after a rotation. 0 for a new object.
    /// @param[out] count receives the count
    void page_count_get(UINT& count) const;
    /// The page's size and bits per pixel from the object's header: 24 for every page held; 0, 0, 0 with no
    /// page.
    /// @param[out] width receives the width in pixels
    /// @param[out] height receives the height in pixels
    /// @param[out] bits_per_pixel receives the bits per pixel
    void image_dimensions_get(LONG& width, LONG& height, WORD& bits_per_pixel) const;
    /// The page's extent in image coordinates, inclusive: (0, 0, width − 1, height − 1).
    /// @param[out] rect receives the extent
    void image_rect_get(RECT& rect) const;
    /// The resolution in whole dots per inch: from the file, the host's DIB, or image_resolution_set().
    /// @param[out] x receives the horizontal resolution
    /// @param[out] y receives the vertical resolution
    void image_resolution_get(LONG& x, LONG& y) const;
    /// Sets the resolution that save_file() hands to the encoder. Changes neither the block nor the header
    /// (the block's own pixels per metre stay, and a sharer through image_import_DIB() reads those), and
    /// lasts until the next load, import or rotation sets it anew. Not shared with copies.
    /// @param x horizontal resolution in dots per inch
    /// @param y vertical resolution in dots per inch
    void image_resolution_set(LONG x, LONG y);

    /// @}
    /// @name Loading and DIB exchange
    /// @{

    /// Loads the first page of an image file that GDI+ decodes (on Linux: BMP, PNG, JPEG, TIFF, GIF and ICO).
    /// Needs GDI+.
    ///
    /// Once the path has converted, the object's old page is let go whatever the outcome (copies keep it).
    /// On success the object holds the page in a new block of its own, with the file's page count and
    /// resolution, zoom 100, scroll offsets (0, 0) and the page's extent; the view is not laid out again,
    /// so call device_rect_set() or display_zoom_set() before drawing. The file is read once and is closed
    /// when the call returns; its embedded colour profile is not applied. Transparency does not survive:
    /// GDI+ composes the page over opaque black, so a transparent pixel becomes black and a half-transparent
    /// one its colour times its alpha. The builds differ on a GIF frame disposed of to the background: on
    /// Linux the area is cleared to transparent (black on the page, as Pillow shows it), on Windows it is
    /// what the system's GDI+ makes of it (Wine's fills it with the GIF's background colour).
    /// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
    /// @param length the number of bytes of `path` to convert; counting a terminating NUL gives the same name
    /// @retval status_ok the page is loaded
    /// @retval status_out_of_memory the path buffer could not be had (object unchanged), or the new block
    ///         (no page)
    /// @retval status_path_conversion_failed the path did not convert, or length is 0; object unchanged
    /// @retval status_unsupported_format GDI+ does not know the file's format; no page
    /// @retval status_imaging_failed the file is missing, unreadable or damaged; no page
    /// @retval status_bitmap_query_failed GDI+ gave no usable 32-bit rendering of the page; no page
    int load_file(const char* path, UINT length);
    /// As load_file(), for one page of a file of several: a TIFF's pages, or a GIF's frames composed as a
    /// viewer shows them. Page 0 gives exactly what load_file() gives. The page count is the file's. The page
    /// number is checked against the file before the old page is let go. Needs GDI+.
    /// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
    /// @param length the number of bytes of `path` to convert
    /// @param page the page, counted from 0
    /// @retval status_ok the page is loaded
    /// @retval status_no_such_page the file has no page of that number; object unchanged
    /// @retval status_imaging_failed the page could not be selected (object unchanged), or, as in
    ///         load_file(), the file could not be opened or decoded (no page)
    /// @return otherwise as load_file()
    int load_file_page(const char* path, UINT length, UINT page);
    /// load_file() for a path in UTF-16, so that a name in any language opens on Windows; on Linux the UTF-16
    /// form of the UTF-8 path.
    /// @param path the path's UTF-16 units; need not end in a NUL
    /// @param length the number of units of `path`
    /// @retval status_path_conversion_failed length is 0 or path is null; object unchanged
    /// @return otherwise as load_file()
    int load_file(const WCHAR* path, UINT length);
    /// load_file_page() for a path in UTF-16.
    /// @param path the path's UTF-16 units; need not end in a NUL
    /// @param length the number of units of `path`
    /// @param page the page, counted from 0
    /// @return as load_file(const WCHAR*, UINT) and load_file_page()
    int load_file_page(const WCHAR* path, UINT length, UINT page);
    /// load_file() with options: the page, upright or stored, over a background, at full size or fitted
    /// to a target size; and the file's orientation handed back.
    /// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
    /// @param length the number of bytes of `path` to convert
    /// @param options the page and how to take it in
    /// @param[out] orientation receives the page's orientation, 1 to 8 (EXIF's in JPEG and TIFF, TIFF's
    ///        Orientation tag), 1 where the file records none; 1 on failure
    /// @retval status_rotate_failed GDI+ failed to turn the page upright; object unchanged
    /// @retval status_draw_failed GDI+ failed to scale the page to the target size; object unchanged
    /// @return otherwise as load_file_page()
    int load_file(const char* path, UINT length, const load_options& options, UINT& orientation);
    /// load_file() with options for a path in UTF-16.
    /// @param path the path's UTF-16 units; need not end in a NUL
    /// @param length the number of units of `path`
    /// @param options the page and how to take it in
    /// @param[out] orientation receives the page's orientation, as the narrow form gives it
    /// @return as the narrow form
    int load_file(const WCHAR* path, UINT length, const load_options& options, UINT& orientation);
    /// Takes a page from a DIB handle, in one of two ways.
    ///
    /// *Sharing:* a handle that image objects hold (from image_DIB_pntr_get()) makes this object one more
    /// holder; nothing is copied and no GDI+ call is made. The header and the resolution are read from the
    /// block itself, the page count becomes 1, the extent is set, and the zoom, scroll offsets and view stay.
    /// Importing the object's own block changes nothing but those.
    ///
    /// *Copying:* any other DIB in global memory (fixed or moveable; any depth GDI+ reads; the header's size,
    /// bit-field masks and colour table read by the DIB format's rules) is decoded by GDI+ and copied into a
    /// new block of this object's own, as load_file() does, with the resolution from the DIB's pixels per
    /// metre (an axis with none keeps GDI+'s default). The host's block is locked only during the call and is never
    /// written, freed, kept or registered: the host still owns it and frees it. Needs GDI+.
    /// @param dib the DIB's handle
    /// @retval status_ok the page is taken in
    /// @retval status_out_of_memory a null handle, a handle that can't be locked, or no memory for the copy;
    ///         the object keeps its page
    /// @retval status_imaging_failed the DIB's header promises more than its block holds (the object keeps
    ///         its page), or GDI+ could not read the DIB (no page)
    /// @return otherwise as load_file(): on a failure of the decoding the object has no page
    int image_import_DIB(const HGLOBAL dib);

    /// The handle of the object's DIB block, or null with no page. Adds no reference: the block stays the
    /// holders', valid while one holds it. Read it in place (header at offset 0, rows at offset 40), pass it
    /// to image_import_DIB() of any object to share it, but never free it. Writing into it changes the page
    /// for every holder.
    /// @param[out] dib receives the handle
    void image_DIB_pntr_get(HGLOBAL& dib) const;
    /// The byte count of the page's rows, stride × height, from the header; 0 for a new object.
    /// @param[out] size receives the count
    void DIB_area_size_get(DWORD& size) const;
    /// Copies the page's rows (bottom-up, each with its fill bytes, no header) into the host's buffer.
    /// @param buffer where the rows go; must hold at least what DIB_area_size_get() reports
    /// @retval status_ok the rows are copied
    /// @retval status_null_pointer buffer is null, with or without a page
    /// @retval status_no_image the object holds no page
    int DIB_area_get(void* buffer) const;

    /// @}
    /// @name Pages in memory
    /// A file's bytes in memory give exactly what load_file() and load_file_page() give for a file of the same
    /// bytes, statuses and the object's state included; a save into memory writes the bytes save_file()
    /// writes. Through GDI+ streams over memory. Need GDI+.
    /// @{

    /// load_file() for a file's bytes in memory. The bytes are copied: the host may free them when the call
    /// returns.
    /// @param bytes the file's first byte (may be null when length is 0)
    /// @param length the number of bytes
    /// @retval status_null_pointer bytes is null and length is not 0; object unchanged
    /// @retval status_out_of_memory the copy could not be had; object unchanged
    /// @return otherwise as load_file()
    int load_memory(const void* bytes, SIZE_T length);
    /// load_file_page() for a file's bytes in memory.
    /// @param bytes the file's first byte (may be null when length is 0)
    /// @param length the number of bytes
    /// @param page the page, counted from 0
    /// @return as load_memory() and load_file_page()
    int load_memory_page(const void* bytes, SIZE_T length, UINT page);
    /// load_file() with options for a file's bytes in memory.
    /// @param bytes the file's first byte (may be null when length is 0)
    /// @param length the number of bytes
    /// @param options the page and how to take it in
    /// @param[out] orientation receives the page's orientation, as load_file() with options gives it
    /// @return as load_memory() and load_file() with options
    int load_memory(const void* bytes, SIZE_T length, const load_options& options, UINT& orientation);
    /// save_file() into memory: the file's bytes replace what `file` held.
    /// @param[out] file receives the bytes; on failure it keeps what it held
    /// @param mode the format
    /// @retval status_ok the bytes are written
    /// @retval status_out_of_memory the stream or the file's memory could not be had
    /// @return otherwise as save_file(), from status_unsupported_save_mode on
    int save_memory(CMemoryFile& file, save_mode mode) const;
    /// save_file() with options into memory.
    /// @param[out] file receives the bytes; on failure it keeps what it held
    /// @param mode the format
    /// @param options the quality, compression and depth, checked as save_file() checks them
    /// @return as save_memory() and save_file() with options
    int save_memory(CMemoryFile& file, save_mode mode, const save_options& options) const;
    /// @}
    /// @name Saving
    /// @{

    /// The output format for a file-name extension: upper case, without the dot, matched exactly (BMP, DIB,
    /// RLE, JPG, JPEG, JPE, JFIF, TIF, TIFF, PNG). Makes no GDI+ call.
    /// @param extension a NUL-terminated UTF-16 extension; in source, `VELLUMCRAFT_TEXT("PNG")`
    /// @param[out] mode receives the format; save_mode_none when the status is not status_ok
    /// @retval status_ok the extension names a format
    /// @retval status_unsupported_save_mode it names none (lower case, a dot, GIF, empty, null)
    int get_save_mode(const WCHAR* extension, save_mode& mode) const;
    /// Writes the page to a file through the format's GDI+ encoder, with its default settings and the
    /// object's resolution (image_resolution_get()). Changes nothing in the object. Needs GDI+. The checks
    /// come in the order of the statuses below.
    /// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
    /// @param length the number of bytes of `path` to convert
    /// @param mode the format
    /// @retval status_ok the file is written
    /// @retval status_out_of_memory the path buffer could not be had
    /// @retval status_path_conversion_failed the path did not convert, or length is 0
    /// @retval status_unsupported_save_mode mode is none of the four formats
    /// @retval status_null_pointer the object holds no page
    /// @retval status_imaging_failed GDI+ could not wrap the page
    /// @retval status_save_failed the encoder failed or was not found; a file already there is left as it was
    int save_file(const char* path, UINT length, save_mode mode) const;
    /// Writes the page as save_file(path, length, mode) does, with options: the JPEG quality, the TIFF
    /// compression and the depth of the written pixels. All defaults write what the plain save writes.
    ///
    /// The depth: 24 writes the page as it is; 8 writes grey where every pixel is grey, else a palette of
    /// the page's colours where it has at most 256, else grey by luminance; 1 writes a black-and-white page
    /// as 1-bit grey and a page of two other colours as a 1-bit palette, else black and white at luminance
    /// 128; auto writes the smallest of those depths that keeps every pixel exactly, and never changes one.
    /// JPEG takes 24 and 8 (always grey). Auto compression is CCITT4 for a page written black and white,
    /// LZW otherwise. The options reach GDI+ as encoder parameters (`EncoderQuality`, `EncoderCompression`,
    /// `EncoderColorDepth`) on a bitmap of the chosen pixel format (`PixelFormat1bppIndexed`,
    /// `PixelFormat8bppIndexed` with its palette, or the page's 24 bits); an encoder that ignores one (as
    /// Wine's GDI+ ignores compression and quality) writes its own choice. Needs GDI+.
    /// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
    /// @param length the number of bytes of `path` to convert
    /// @param mode the format
    /// @param options the quality, compression and depth
    /// @retval status_unsupported_save_options the format can't take the options: a value out of range, a
    ///         quality for anything but JPEG, a compression for anything but TIFF, depth 1 for JPEG, CCITT or
    ///         RLE compression at 8 or 24 bits (the default depth is 24), or at depth 1 or auto of a page that
    ///         is not written black and white. Refused before any file is opened.
    /// @return otherwise as save_file(path, length, mode), in the same order, the options checked after the
    ///         mode; status_out_of_memory also when the converted pixels find no memory
    int save_file(const char* path, UINT length, save_mode mode, const save_options& options) const;
    /// save_file() for a path in UTF-16.
    /// @param path the path's UTF-16 units; need not end in a NUL
    /// @param length the number of units of `path`
    /// @param mode the format
    /// @retval status_path_conversion_failed length is 0 or path is null
    /// @return otherwise as save_file()
    int save_file(const WCHAR* path, UINT length, save_mode mode) const;
    /// save_file() with options for a path in UTF-16.
    /// @param path the path's UTF-16 units; need not end in a NUL
    /// @param length the number of units of `path`
    /// @param mode the format
    /// @param options the quality, compression and depth
    /// @return as save_file(const WCHAR*, UINT, save_mode) and save_file() with options
    int save_file(const WCHAR* path, UINT length, save_mode mode, const save_options& options) const;

    /// @}
    /// @name Editing
    /// Neither draws: repaint with display_image() to show the result.
    /// @{

    /// Turns the page clockwise by quarter turns; only the count modulo 4 counts, and 0 does nothing at all.
    /// The turned page is a new block of this object's own: copies keep the unturned page. Width and height
    /// are exchanged for 1 and 3; the resolution is carried over; the page count is counted again; the zoom
    /// becomes 100 and the scroll offsets (0, 0); the view is not laid out again. Needs GDI+ (unless the
    /// count is a multiple of 4).
    /// @param quarter_turns the number of clockwise quarter turns
    /// @retval status_ok turned, or the count is a multiple of 4 (not even the page is looked at)
    /// @retval status_imaging_failed no page, or GDI+ could not wrap it; object unchanged
    /// @retval status_rotate_failed GDI+ failed to turn it; object unchanged
    /// @retval status_out_of_memory no memory for the new block; no page
    /// @retval status_bitmap_query_failed as in load_file(); no page
    int rotate_multiple_90(UINT quarter_turns);
    /// Inverts the page in place: every byte of the rows becomes 255 minus itself, the fill bytes too.
    /// Every object that shares the block, and the host through image_DIB_pntr_get(), sees the change;
    /// inverting twice gives the page back byte for byte. Nothing else changes. Makes no GDI+ call.
    /// @retval status_ok inverted
    /// @retval status_no_image the object holds no page
    int IP_contrast_invert();

    /// @}
    /// @name Flips, crop and scale
    /// Each gives the object a new block of its own, as rotate_multiple_90() does (copies keep the old page),
    /// and sets the page state as a load does: zoom 100, scroll offsets (0, 0), the page's extent, the page
    /// count counted again; the view is not laid out again. Need GDI+. Each fails as rotate_multiple_90()
    /// fails: status_imaging_failed with no page (object unchanged), status_out_of_memory or
    /// status_bitmap_query_failed from the new block's making (no page).
    /// @{

    /// Mirrors the page left to right (GDI+'s `RotateNoneFlipX`); the resolution stays.
    /// @retval status_rotate_failed GDI+ failed to mirror it; object unchanged
    int flip_horizontal();
    /// Mirrors the page top to bottom (GDI+'s `RotateNoneFlipY`); the resolution stays.
    /// @retval status_rotate_failed GDI+ failed to mirror it; object unchanged
    int flip_vertical();
    /// Keeps the pixels of an inclusive rectangle of image coordinates; the resolution stays.
    /// @param rect the part to keep, (left, top) to (right, bottom) inclusive
    /// @retval status_imaging_failed also when the rectangle leaves the page or is empty (right < left or
    ///         bottom < top); object unchanged
    int crop(RECT rect);
    /// Scales the page to a size with antialiased filtering (GDI+'s `DrawImage` with high-quality
    /// interpolation; the page's edges filtered from its own pixels), the resolution scaled by the same
    /// factor on each axis so that the page keeps its physical size.
    /// @param width the new width in pixels
    /// @param height the new height in pixels
    /// @retval status_imaging_failed also for a width or height of 0 or above 2^31 − 1; object unchanged
    /// @retval status_out_of_memory the scaled bitmap could not be had; object unchanged
    /// @retval status_draw_failed GDI+ failed to draw the page scaled; object unchanged
    int scale_to(UINT width, UINT height);
    /// Scales the page to fit within a box keeping its aspect ratio, never enlarging: the side that limits
    /// gets the box's side, the other is rounded to the nearest pixel (at least 1). A page that fits already
    /// is left as it is, status_ok.
    /// @param width the box's width in pixels
    /// @param height the box's height in pixels
    /// @return as scale_to(); status_imaging_failed also for a box of no width or height
    int fit_within(UINT width, UINT height);

    /// @}
    /// @name View geometry
    /// These read and write only the view state; none touches the block, needs a page or calls GDI+. With
    /// no page they work on the members as they are: a new object lays out an empty page.
    /// @{

    /// Sets the drawing area and lays the page out again: the page's extent scaled by the zoom is centred
    /// on each axis where it is at least 2 pixels smaller than the area, else put at the area's left or top.
    /// The margin is measured from 0, not from the area's left and top: give an area whose left and top are
    /// 0, such as a client rectangle. The template is reset to the whole page; the scroll offsets stay.
    /// @param rect the drawing area, device coordinates
    void device_rect_set(RECT rect);
    /// The laid-out page in layout coordinates, not the area given to device_rect_set(). Its width and
    /// height are the zoomed (width − 1) and (height − 1): right and bottom are the device column and row
    /// of the page's last pixel column and row, which display_image() paints too (at zoom 100 a page w
    /// pixels wide covers left … right, w device columns).
    /// @param[out] rect receives the laid-out page
    void device_rect_get(RECT& rect) const;
    /// Sets the zoom and lays the page out again as device_rect_set() does. 0 is ignored: nothing changes.
    /// @param zoom the zoom in percent; 100 is one page pixel per device pixel
    void display_zoom_set(UINT zoom);
    /// The zoom at which a rectangle's width, as seen at the current zoom, would span the drawing area's
    /// width: zoom ÷ (rectangle width ÷ area width), rounded. Only left and right are read. Changes nothing.
    /// @param rect the rectangle, device pixels
    /// @param[out] zoom receives the zoom in percent (0 on failure; a negative result as its bit pattern)
    /// @retval status_ok the zoom is written
    /// @retval status_zoom_undefined the rectangle or the drawing area has zero width
    int display_zoom_describe(RECT rect, UINT& zoom) const;
    /// Sets the template, the part of the page drawn unshaded, from image coordinates; it is kept mapped to
    /// device coordinates at the current scroll offsets and does not follow later scrolling. Every layout
    /// resets it to the whole page, so set it again after device_rect_set() or display_zoom_set().
    /// Neither normalised nor clipped.
    /// @param rect the template, image coordinates
    void set_template_rect(RECT rect);
    /// Maps a point from device to image coordinates, (device + scroll − layout origin) × 100 ÷ zoom,
    /// truncated. Mapping there and back can move a point by one.
    /// @param[in,out] point the point, replaced by its image coordinates
    void display_device_to_image(POINT& point) const;
    /// Maps a point from image to device coordinates, image ÷ (100 ÷ zoom) truncated, minus the scroll
    /// offset, plus the layout origin.
    /// @param[in,out] point the point, replaced by its device coordinates
    void display_image_to_device(POINT& point) const;

    /// @}
    /// @name Scrolling
    /// The scroll offsets shift the drawn page left and up by that many device pixels. The library never
    /// derives a range from the page and the zoom: the host passes the largest position with each request.
    /// Only these calls, loads, rotations and the copying import change the offsets; nothing clamps them
    /// again when the area, the zoom or the page changes. None needs a page or GDI+.
    /// @{

    /// Scrolls so that a point of the laid-out page lies at the middle of the drawing area. Not clamped: the
    /// offsets may come out negative and reach the outputs as their bit patterns.
    /// @param point device pixels from the laid-out page's top-left corner
    /// @param[out] vertical receives the new vertical offset (note the order: vertical first)
    /// @param[out] horizontal receives the new horizontal offset
    void display_scroll_area_set(POINT point, UINT& vertical, UINT& horizontal);
    /// Carries out one scroll-bar request on one axis, numbered as Windows numbers them: `SB_LINEUP` (0) and
    /// `SB_LINEDOWN` (1) move one pixel, `SB_PAGEUP` (2) and `SB_PAGEDOWN` (3) the drawing area's extent on
    /// that axis, `SB_THUMBTRACK` (5) moves to the position passed in, each clamped to 0 … limit;
    /// `SB_TOP` (6) goes to 0 and `SB_BOTTOM` (7) to limit, unclamped; `SB_THUMBPOSITION` (4),
    /// `SB_ENDSCROLL` (8) and any higher code move nothing.
    /// @param bar `SB_HORZ` (0) or `SB_VERT` (1)
    /// @param request the request code
    /// @param[in,out] position in: the thumb's track position (read by `SB_THUMBTRACK` only); out: the
    ///        axis's new offset, for the scroll bar's thumb
    /// @param limit the largest offset allowed, usually the drawn extent minus the area's, or 0 where the page
    ///        fits. The page is drawn inclusive of the laid-out right and bottom (device_rect_get()), so its drawn
    ///        width is right − left + 1: with a limit of right − left + 1 − the area's width the last column
    ///        comes into view (right − left alone stops one column short), rows alike
    /// @retval status_ok the request is carried out, whatever its code
    /// @retval status_bad_scroll_bar bar is neither 0 nor 1; nothing changes and position is not written
    int display_scroll_image(INT bar, UINT request, UINT& position, UINT limit);
    /// Reads one axis's scroll offset.
    /// @param bar `SB_HORZ` (0) or `SB_VERT` (1)
    /// @param[out] position receives the offset, not written on failure
    /// @retval status_ok the offset is written
    /// @retval status_bad_scroll_bar bar is neither 0 nor 1
    int get_scroll_pos(INT bar, INT& position) const;

    /// @}
    /// @name Rendering
    /// @{

    /// Paints the drawing area in one draw: the background around the page, the page zoomed and scrolled
    /// as laid out, and the shade over the page outside the template. The frame is composed off-screen at
    /// the size (`device_rect.right`, `device_rect.bottom`); the page's pixels are drawn from the block in
    /// place. Changes nothing in the object. Needs GDI+: call it from the host's paint handler.
    ///
    /// The page covers the laid-out page's inclusive extent, left … right by top … bottom minus the scroll
    /// offsets (see device_rect_get()), and the background the rest of the area. At zoom 100, at any whole
    /// scroll offsets, each page pixel is its own device pixel, byte for byte. A page drawn smaller than its
    /// own size is prefiltered (GDI+'s `InterpolationModeHighQualityBilinear`), so that every page pixel
    /// counts and one-pixel strokes stay visible at fit; one drawn larger is bilinear; the page's edges are
    /// filtered from its own pixels (read as mirrored beyond them). The frame is opaque everywhere: the
    /// background also lies beneath the page, so nothing the device context held before shows through.
    /// The shade covers exactly the page pixels outside the template's inclusive extent, each once.
    /// @param device_context the device context to paint
    /// @param background the colour around the page, a `COLORREF` (0x00BBGGRR; the top byte is ignored),
    ///        always opaque
    /// @param shade the colour laid over the page outside the template, alpha included: 0 leaves the page
    ///        clear, 255 hides it
    /// @retval status_ok painted
    /// @retval status_null_pointer the object holds no page; the device context is not touched
    /// @retval status_draw_failed the page or the frame could not be drawn; if the page draw failed, the
    ///         device context receives nothing
    int display_image(HDC device_context, DWORD background, Gdiplus::Color shade) const;

    /// @}

private:
    friend class CDocumentWriter;
    int import_bitmap(Gdiplus::Bitmap& decoded);
    // The background lies under transparent pixels: opaque black unless a load's options choose another.
    int import_bitmap(Gdiplus::Bitmap& decoded, Gdiplus::Status recorded, Gdiplus::ARGB background = 0xFF000000u);
    int count_pages(Gdiplus::Bitmap& decoded);
    void pack_DIB_rows(UINT stride, const BYTE* source);
    void release_page();
    int load_decoded(Gdiplus::Image& decoded, Gdiplus::Bitmap* bitmap, const load_options& options, UINT& orientation);
    int load_named(const WCHAR* name, const load_options& options, UINT& orientation);
    int rotate_flip_page(Gdiplus::RotateFlipType type);
    int import_edited(Gdiplus::Bitmap& edited, LONG dpi_x, LONG dpi_y);
    int save_file_named(const WCHAR* name, save_mode mode, const save_options& options) const;
    int drop_page(int status);
    static void find_encoder(const WCHAR* description, CLSID& identifier);
    static bool wide_equal(const WCHAR* a, const WCHAR* b);
    void relayout();
    void scroll_horizontal(UINT request, UINT& position, UINT limit);
    void scroll_vertical(UINT request, UINT& position, UINT limit);

    HGLOBAL image_DIB;
    BITMAPINFOHEADER DIB_header;
    UINT page_count;
    POINT image_resolution;
    POINT scroll_pos;
    RECT image_rect;
    RECT device_rect;
    RECT display_rect;
    RECT template_rect;
    UINT display_zoom;
};

/// @name Page facts and the pixel limit
/// @{

/// @brief What a file says of one of its pages, read without making a page of it.
struct page_facts {
    LONG width = 0;           ///< in pixels
    LONG height = 0;          ///< in pixels
    WORD bits_per_pixel = 0;  ///< as the file holds the page (1, 4, 8, 16, 24, 32, 48 or 64); a loaded page holds 24
    LONG resolution_x = 0;    ///< dots per inch, rounded as a loaded page's
    LONG resolution_y = 0;    ///< dots per inch, rounded as a loaded page's
    UINT page_count = 0;      ///< pages (frames) in the file, as page_count_get() reports after a load
    WORD orientation = 1;     ///< how the stored rows are turned for showing, 1 to 8 as EXIF numbers them
};

/// @brief The facts of page `page` (from 0) of the file at `path`, without decoding its pixels where the
/// platform allows (on Windows GDI+ may decode as it opens the file). Needs a live CGdiPlusInit.
/// @param path the path's bytes in the ANSI code page, as load_file() takes them
/// @param length the count of those bytes
/// @param page the page, from 0
/// @param[out] facts receives the facts
/// @retval status_ok `facts` filled
/// @retval status_no_such_page the file has fewer pages; `facts` untouched
/// @retval status_path_conversion_failed, status_out_of_memory, status_unsupported_format,
///         status_imaging_failed as load_file() answers them; `facts` untouched
VELLUMCRAFT_API int page_facts_get(const char* path, UINT length, UINT page, page_facts& facts);

/// The pixel limit a new process starts with: 2^30 pixels (a page of 32768 x 32768; an A0 page at 600 dpi
/// has 0.56 * 2^30).
inline constexpr std::uint64_t default_max_pixels = std::uint64_t(1) << 30;

/// @brief Sets the most pixels (width x height) one page may have, for every load, import and rotation in
/// the process from then on; 0 sets no limit. A page over it is refused with status_too_many_pixels before
/// its pixel memory is taken. Safe to call from any thread.
/// @param pixels the most pixels a page may have, or 0 for no limit
VELLUMCRAFT_API void max_pixels_set(std::uint64_t pixels);
/// @brief The pixel limit in force (0: none).
/// @return the most pixels a page may have, or 0 for no limit
VELLUMCRAFT_API std::uint64_t max_pixels_get();

/// @}

/// @brief How a PDF document is written: the sheet of its pages, the document information's title and
/// author, and the form of the pages that are encoded (image objects' pages, and files' pages that PDF cannot
/// carry as the file holds them). CDocumentWriter::document_begin() takes it for a PDF, as CPdfDocument::begin()
/// does; each field's default writes what a PDF begun without settings writes.
struct pdf_settings {
    /// The sheet of every page.
    enum paper_size : std::int32_t {
        paper_own = 0,     ///< each page the size of its image at its resolution
        paper_a4 = 1,      ///< A4 (595.28 × 841.89 points), the image fitted and centred
        paper_letter = 2,  ///< US Letter (612 × 792 points), the image fitted and centred
    };
    /// 1 to 100: image objects' pages and decoded pages as JPEG at that quality; 0: without loss.
    std::int32_t quality = 0;
    /// The depth of image objects' pages and decoded pages, as save_file() with options chooses it: auto
    /// (the default here) the smallest that keeps every pixel; 1 black and white as G4, 8 grey or a
    /// palette, 24 RGB, each as save_options::depth_kind converts a page; depth_default is 24. JPEG takes 8
    /// and 24.
    save_options::depth_kind depth = save_options::depth_auto;
    /// The sheet of every page.
    paper_size paper = paper_own;
    /// The document information's title: NUL-terminated UTF-16, read when the document begins; null or
    /// empty: none.
    const WCHAR* title = nullptr;
    /// The document information's author, as the title.
    const WCHAR* author = nullptr;
};

/// @brief A document of many pages, written page by page: begun at a path, given pages from image objects
/// (each with save options of its own), and ended. The file appears whole when the document ends, or not
/// at all: it is written beside the target and moved over it only once it is complete, so a document that
/// fails, is abandoned or is killed half way leaves the old file as it was.
///
/// A page added is encoded at once into a compressed stream that the writer keeps; the image object may
/// then change or go. No 24-bit copy of a page is held. document_end() composes the document from the
/// kept pages through GDI+ (`Save` with `EncoderSaveFlag` `MultiFrame`, `SaveAdd` with `FrameDimensionPage`,
/// then `Flush`); the stand-in copies the encoded pages into the file as they are, Windows' GDI+ encodes
/// them again with the compression each asked for. Like the image object's, the writer's GDI+ objects live
/// within its calls: keep a CGdiPlusInit alive during each call. One writer is used from one thread at a time.
class VELLUMCRAFT_API CDocumentWriter {
public:
    /// @brief The formats of a document.
    enum document_format : std::int32_t {
        /// TIFF: one page an image file directory, each with its own compression and depth.
        document_format_tiff = 1,
        /// PDF: the pages as CPdfDocument writes them, written into the new file as they are added, with the
        /// pdf_settings the document began with (begun by format alone: the defaults, each page its image's
        /// size). A page's options choose its form where they name one: a quality makes it JPEG, a depth its
        /// depth; a field left at its default takes the settings' (quality 0 and depth auto unless set); a
        /// compression is refused. File pages go in as the file holds them where PDF carries them so.
        document_format_pdf = 2,
    };

    /// A writer with no document begun. Allocates nothing; needs no GDI+.
    CDocumentWriter();
    /// Abandons a document not ended: nothing is written, and the target is left as it was.
    virtual ~CDocumentWriter();
    /// Not copyable: the pages kept are the writer's own.
    CDocumentWriter(const CDocumentWriter&) = delete;
    /// Not assignable.
    CDocumentWriter& operator=(const CDocumentWriter&) = delete;

    /// Begins a document at a path in the ANSI code page (UTF-8 on Linux), converted as save_file() converts
    /// it; a document begun before and not ended is abandoned first. Nothing is written until
    /// document_end(). Makes no GDI+ call.
    /// @param path the path; need not end in a NUL
    /// @param length the number of bytes of `path` to convert
    /// @param format the document's format
    /// @retval status_ok begun
    /// @retval status_out_of_memory the path buffer could not be had
    /// @retval status_path_conversion_failed the path did not convert, or length is 0
    /// @retval status_unsupported_save_mode the format is none this writer writes
    int document_begin(const char* path, UINT length, document_format format = document_format_tiff);
    /// Begins a document at a NUL-terminated UTF-16 path, as the ANSI form does.
    /// @param path the path
    /// @param format the document's format
    /// @retval status_null_pointer the path is null or empty
    /// @return otherwise as the ANSI form
    int document_begin(const WCHAR* path, document_format format = document_format_tiff);
    /// Begins a PDF document at a path in the ANSI code page (UTF-8 on Linux) with its settings, as
    /// CPdfDocument::begin() takes them: the paper, the title and author (copied here), and the quality and
    /// depth of the pages that are encoded. A document begun before and not ended is abandoned first. The
    /// new file is made beside the target at once; the target is not touched until document_end(). Makes no
    /// GDI+ call.
    /// @param path the path; need not end in a NUL
    /// @param length the number of bytes of `path` to convert
    /// @param settings how the document is written
    /// @retval status_ok begun
    /// @retval status_out_of_memory the path buffer or the document could not be had
    /// @retval status_path_conversion_failed the path did not convert, or length is 0
    /// @retval status_unsupported_save_options a quality outside 0 to 100, a depth not listed (or 1 with a
    ///         quality), or a paper size not listed
    /// @retval status_save_failed the new file beside the path could not be made
    int document_begin(const char* path, UINT length, const pdf_settings& settings);
    /// Begins a PDF document at a NUL-terminated UTF-16 path with its settings, as the ANSI form does.
    /// @param path the path
    /// @param settings how the document is written
    /// @retval status_null_pointer the path is null or empty
    /// @return otherwise as the ANSI form
    int document_begin(const WCHAR* path, const pdf_settings& settings);
    /// Adds the image object's page after the pages added before, encoded at once with the options (as
    /// save_file() with options encodes a TIFF) and the object's resolution. Changes nothing in the object.
    /// Needs GDI+.
    /// @param image the object whose page is added
    /// @param options how the page is written: for a TIFF, compression and depth (a quality is refused, as
    ///        for TIFF); for a PDF, quality and depth, each left at its default taking the document's
    ///        pdf_settings (see document_format_pdf)
    /// @retval status_ok added
    /// @retval status_save_failed no document is begun, or GDI+ failed to encode the page
    /// @retval status_unsupported_save_options the options are refused for a TIFF page, or for a PDF page (a
    ///         compression, a quality outside 0 to 100, depth 1 with a quality)
    /// @retval status_null_pointer the object holds no page
    /// @retval status_out_of_memory no memory for the page's stream or its conversion
    /// @retval status_imaging_failed GDI+ could not wrap the page
    int page_add(const CVellumcraft& image, const save_options& options = save_options());
    /// The count of pages_add_from_file() that takes every page from the first one on.
    static constexpr UINT all_pages = 0xffffffffu;
    /// Adds pages of an image file after the pages added before, as the file holds them: the file is opened
    /// to count its pages (as load_file_page() numbers them, from 0) and read again when the document ends,
    /// when the stand-in copies each TIFF page undecoded, with its compression, resolution and tags, and
    /// Windows' GDI+ encodes each again with the compression it reads from the page. The document's target
    /// may be one of the files: the new document is written beside it and replaces it at the end. Needs GDI+.
    /// @param path the file's path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
    /// @param length the number of bytes of `path` to convert
    /// @param first_page the first page to add, from 0
    /// @param count how many pages to add, or all_pages for every page from the first on
    /// @retval status_ok added
    /// @retval status_save_failed no document is begun
    /// @retval status_no_such_page the file has fewer pages than asked for; nothing is added
    /// @retval status_unsupported_format GDI+ does not know the file's format
    /// @retval status_imaging_failed the file could not be opened or decoded
    /// @return otherwise as document_begin() for the path
    int pages_add_from_file(const char* path, UINT length, UINT first_page = 0, UINT count = all_pages);
    /// The number of pages of an image file as pages_add_from_file() counts them, without making a page of
    /// any. Needs GDI+.
    /// @param path the file's path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
    /// @param length the number of bytes of `path` to convert
    /// @param[out] count receives the count; 0 on failure
    /// @retval status_ok counted
    /// @retval status_unsupported_format GDI+ does not know the file's format
    /// @retval status_imaging_failed the file could not be opened or decoded
    /// @return otherwise as document_begin() for the path
    static int file_page_count_get(const char* path, UINT length, UINT& count);
    /// Composes the document from the pages added and moves it over the target; the writer then has no
    /// document begun, whatever the outcome. Needs GDI+.
    /// @retval status_ok the document is written
    /// @retval status_save_failed no document is begun, or GDI+ failed to write or move it; the target is
    ///         left as it was
    /// @retval status_null_pointer no page was added: nothing is written
    /// @retval status_out_of_memory a working buffer could not be had; nothing is written
    int document_end();
    /// Drops the document begun and its pages: nothing is written. Makes no GDI+ call.
    void document_abandon();
    /// The number of pages added to the document begun; 0 with none begun.
    /// @param[out] count receives the count
    void page_count_get(UINT& count) const;

private:
    class document;
    int pages_ready();
    int begin_pdf(const WCHAR* path, const pdf_settings& settings);
    int add_image_page(const CVellumcraft& image, const save_options& options);
    int add_tiff_file_pages(const WCHAR* path, UINT first_page, UINT count);
    int end_document();
    static void tiff_encoder(CLSID& identifier);
    static void page_of(const CVellumcraft& image, HGLOBAL& block, BITMAPINFOHEADER& header, POINT& resolution);

    document* state;
};

/// @brief A PDF document of image pages, written page by page into a new file beside its path, which takes
/// the path's name at finish() and not before: the host sees the whole document or none, and a file already
/// at the path stays as it was until then.
///
/// A page added from a file goes in as the file holds it wherever PDF carries the data as they are: a
/// baseline or progressive JPEG byte for byte, a CCITT G4 TIFF page (one image a strip), a non-interlaced PNG
/// without alpha by its compressed data. Any other page is decoded as load_file_page() decodes it and goes
/// in as an image object's page does: encoded by GDI+'s PNG encoder, without loss, or by its JPEG encoder
/// where the settings ask for a quality. Each page is its image at its resolution (points = pixels × 72 ÷
/// dpi, 96 dpi where it has none), or fitted and centred on the paper the settings name. The document
/// information holds the producer, the dates, and the title and author where given.
class VELLUMCRAFT_API CPdfDocument {
public:
    /// The sheet of every page: pdf_settings::paper_size.
    using paper_size = pdf_settings::paper_size;
    /// pdf_settings::paper_own: each page the size of its image at its resolution.
    static constexpr paper_size paper_own = pdf_settings::paper_own;
    /// pdf_settings::paper_a4: A4, the image fitted and centred.
    static constexpr paper_size paper_a4 = pdf_settings::paper_a4;
    /// pdf_settings::paper_letter: US Letter, the image fitted and centred.
    static constexpr paper_size paper_letter = pdf_settings::paper_letter;
    /// How the document is written: the pdf_settings that CDocumentWriter takes for a PDF too.
    using settings = pdf_settings;

    /// A document not begun. Allocates nothing; needs no GDI+.
    CPdfDocument();
    /// Gives up a document not finished: its new file is deleted.
    virtual ~CPdfDocument();
    /// Not copyable: each object is one file being written.
    CPdfDocument(const CPdfDocument&) = delete;
    /// Not assignable.
    CPdfDocument& operator=(const CPdfDocument&) = delete;

    /// Begins a document for a path, giving up any document begun before. The path is not touched yet.
    /// @param path the path in the ANSI code page (UTF-8 on Linux); need not end in a NUL
    /// @param length the number of bytes of `path` to convert
    /// @param options how the document is written
    /// @retval status_ok begun
    /// @retval status_path_conversion_failed the path did not convert, or length is 0
    /// @retval status_unsupported_save_options a quality outside 0 to 100, a depth not listed (or 1 with a
    ///         quality), or a paper size not listed
    /// @retval status_save_failed the new file beside the path could not be made
    int begin(const char* path, UINT length, const settings& options);
    /// Adds one page of an image file. A page that can't be read adds nothing and the document goes on.
    /// Needs GDI+ where the page is decoded.
    /// @param path the file's path in the ANSI code page
    /// @param length the number of bytes of `path` to convert
    /// @param page the page, counted from 0
    /// @retval status_ok added
    /// @retval status_null_pointer no document is begun
    /// @retval status_save_failed the document could not be written: it is given up
    /// @return otherwise what load_file_page() answers for the page
    int add_file_page(const char* path, UINT length, UINT page);
    /// Adds the object's page as it holds it now. Needs GDI+.
    /// @param image the page
    /// @retval status_ok added
    /// @retval status_null_pointer no document is begun, or the object holds no page
    /// @retval status_save_failed the page could not be encoded, or the document written (then given up)
    int add_page(const CVellumcraft& image);
    /// Ends the document and gives it the path's name, replacing what was there. The document is closed
    /// whatever the outcome.
    /// @retval status_ok the file is at the path, whole
    /// @retval status_null_pointer no document is begun
    /// @retval status_save_failed it could not be written or moved; the path is as it was
    int finish();
    /// Gives the document up: its new file is deleted and the path stays as it was.
    void abandon();
    /// The pages added to the document being written; 0 when none is begun.
    /// @param[out] count receives the count
    void page_count_get(UINT& count) const;

private:
    void* document;
};

}  // namespace Vellumcrafting

#pragma pop_macro("Status")
