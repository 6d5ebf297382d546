// Windows base types and records with their Windows widths and layouts.
// LONG, DWORD and UINT are 32 bits on every system; WCHAR is a UTF-16 unit.
// C99 reads this header too (the library's C interface brings it to C hosts): the records are tagged
// typedefs, and what only C++ has stays behind __cplusplus.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stddef.h>
#include <stdint.h>
#endif

#if defined(VCPLATFORM_BUILDING)
// Exported functions stay visible to hosts even when the library itself is compiled with hidden
// default visibility.
#define VCPLATFORM_API __attribute__((visibility("default")))
#else
#define VCPLATFORM_API
#endif

#define WINAPI
#define CALLBACK
#define WINGDIPAPI
#define GDIPCONST const

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef void VOID;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// A native long is 64 bits on 64-bit Linux, so LONG is a fixed 32-bit type; with long the bitmap
// headers below would outgrow their file layouts.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int INT;
typedef unsigned int UINT;
// libjpeg's jmorecfg.h makes INT32 a long unless a Windows basetsd.h came before it: say that one has, as
// these names are Windows' own. When jpeglib.h came first, INT32 is already its type and stays so; nothing
// of ours declares anything with INT32.
#ifndef _BASETSD_H_
#define _BASETSD_H_
#endif
#ifndef JPEGLIB_H
typedef int32_t INT32;
#endif
typedef uint32_t UINT32;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
// BOOL is a four-byte int and not C++ bool, so that signatures and records shared with C keep the
// same width.
typedef int BOOL;
// 64-bit file positions and sizes, for the kernel's files and COM's streams.
typedef union _LARGE_INTEGER {
    // Both views share the same eight bytes, and LowPart lines up with the low half of QuadPart
    // only on a little-endian machine. There a QuadPart of 0x100000002 reads as HighPart 1 and
    // LowPart 2.
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;
typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;
typedef char CHAR;
#ifdef __cplusplus
// wchar_t is 32 bits on Linux, so it can't serve here; with char16_t, C++ literals written u"..."
// convert to LPCWSTR directly.
typedef char16_t WCHAR;
#else
typedef uint16_t WCHAR;
#endif
typedef float FLOAT;
// Wide enough for a pointer on every system, unlike ULONG and DWORD, which would cut a 64-bit
// address in half.
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef size_t SIZE_T;
typedef ULONG_PTR DWORD_PTR;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* LPBOOL;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BYTE* LPBYTE;

typedef DWORD COLORREF;

typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
// Being void*, it accepts any of the distinct handle types below without a cast; going back needs
// a cast in C++.
typedef HANDLE HGDIOBJ;

// Distinct handle types, as STRICT Windows code sees them.
struct HDC__ {
    // The member only gives the struct a body. What counts is the separate tag: an HBITMAP passed
    // where an HDC is expected doesn't compile in C++.
    int unused;
};
typedef struct HDC__* HDC;
struct HBITMAP__ {
    int unused;
};
typedef struct HBITMAP__* HBITMAP;
struct HPALETTE__ {
    int unused;
};
typedef struct HPALETTE__* HPALETTE;
struct HINSTANCE__ {
    int unused;
};
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
struct HICON__ {
    int unused;
};
typedef struct HICON__* HICON;

typedef struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID CLSID;
typedef GUID IID;

#ifdef __cplusplus
// The members fill all 16 bytes without padding, so comparing them one by one compares the whole
// identifier.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
#endif

typedef struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;
typedef RECT* LPRECT;

typedef struct POINT {
    LONG x;
    LONG y;
} POINT;
typedef POINT* LPPOINT;

typedef struct SIZE {
    LONG cx;
    LONG cy;
} SIZE;

#pragma pack(push, 2)
// Packing to 2 puts bfSize at offset 2 and bfOffBits at 10, as in the file. With natural alignment
// two bytes of padding would follow bfType and the record would take 16 bytes, not 14.
typedef struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

// Twelve bytes in all, with 16-bit sizes; biSize and bcSize share offset 0, so the size read there
// tells which header follows.
typedef struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER;

typedef struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Positive for rows stored bottom-up, negative for top-down.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

// Signed fixed point with 30 fraction bits: 1.0 is 0x40000000.
typedef LONG FXPT2DOT30;
typedef struct CIEXYZ {
    FXPT2DOT30 ciexyzX;
    FXPT2DOT30 ciexyzY;
    FXPT2DOT30 ciexyzZ;
} CIEXYZ;
typedef struct CIEXYZTRIPLE {
    CIEXYZ ciexyzRed;
    CIEXYZ ciexyzGreen;
    CIEXYZ ciexyzBlue;
} CIEXYZTRIPLE;

// The first 40 bytes match BITMAPINFOHEADER field for field, so the masks start at offset 40, just
// where they follow a plain 40-byte header in a file.
typedef struct BITMAPV4HEADER {
    DWORD bV4Size;
    LONG bV4Width;
    LONG bV4Height;
    WORD bV4Planes;
    WORD bV4BitCount;
    DWORD bV4V4Compression;
    DWORD bV4SizeImage;
    LONG bV4XPelsPerMeter;
    LONG bV4YPelsPerMeter;
    DWORD bV4ClrUsed;
    DWORD bV4ClrImportant;
    DWORD bV4RedMask;
    DWORD bV4GreenMask;
    DWORD bV4BlueMask;
    DWORD bV4AlphaMask;
    DWORD bV4CSType;
    CIEXYZTRIPLE bV4Endpoints;
    DWORD bV4GammaRed;
    DWORD bV4GammaGreen;
    DWORD bV4GammaBlue;
} BITMAPV4HEADER;

// The V4 layout with four DWORDs added: 108 + 16 = 124 bytes.
typedef struct BITMAPV5HEADER {
    DWORD bV5Size;
    LONG bV5Width;
    LONG bV5Height;
    WORD bV5Planes;
    WORD bV5BitCount;
    DWORD bV5Compression;
    DWORD bV5SizeImage;
    LONG bV5XPelsPerMeter;
    LONG bV5YPelsPerMeter;
    DWORD bV5ClrUsed;
    DWORD bV5ClrImportant;
    DWORD bV5RedMask;
    DWORD bV5GreenMask;
    DWORD bV5BlueMask;
    DWORD bV5AlphaMask;
    DWORD bV5CSType;
    CIEXYZTRIPLE bV5Endpoints;
    DWORD bV5GammaRed;
    DWORD bV5GammaGreen;
    DWORD bV5GammaBlue;
    DWORD bV5Intent;
    DWORD bV5ProfileData;
    DWORD bV5ProfileSize;
    DWORD bV5Reserved;
} BITMAPV5HEADER;

// Blue comes first in memory, the reverse of COLORREF, whose lowest byte is red; copying one over
// the other swaps red and blue.
typedef struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of any length, so sizeof(BITMAPINFO) counts just one entry and the real
    // block must be sized by its colours. With BI_BITFIELDS three DWORD masks lie here instead.
    RGBQUAD bmiColors[1];
} BITMAPINFO;
typedef BITMAPINFO* LPBITMAPINFO;

typedef struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP;

// The pointer in BITMAP and the section handle make the size depend on the system: 84 bytes with
// 4-byte pointers, 104 with 8-byte ones, padding included.
typedef struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION;

#ifdef __cplusplus
// These checks stop a C++ build whose widths or packing differ; a C host compiles the records
// without them.
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(UINT) == 4 && sizeof(WCHAR) == 2, "Windows widths");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");
static_assert(sizeof(BITMAPV4HEADER) == 108, "BITMAPV4HEADER is 108 bytes");
static_assert(sizeof(BITMAPV5HEADER) == 124, "BITMAPV5HEADER is 124 bytes");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");
static_assert(sizeof(DIBSECTION) == (sizeof(void*) == 8 ? 104 : 84), "DIBSECTION layout");
#endif

#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
#define LOBYTE(w) ((BYTE)((w)&0xff))
// Each channel is cut to a byte before it is shifted, so it can't spill into its neighbour: RGB(1,
// 2, 3) is 0x030201.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
// The WORD cast drops blue, then the shift brings green down: 0x030201 becomes 0x0201, then 2.
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
