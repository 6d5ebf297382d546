// GDI of the stand-in: DIB sections, device contexts and object queries.
#pragma once

#include "win_types.h"

#define BI_RGB 0u
#define BI_RLE8 1u
#define BI_RLE4 2u
#define BI_BITFIELDS 3u
#define BI_JPEG 4u
#define BI_PNG 5u

#define DIB_RGB_COLORS 0u
#define DIB_PAL_COLORS 1u

#define OBJ_BITMAP 7
#define OBJ_DC 3
#define OBJ_MEMDC 10

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)

// What GetClipBox answers of the visible area.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

#ifdef __cplusplus
extern "C" {
#endif
VCPLATFORM_API HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, VOID** bits, HANDLE section,
                                               DWORD offset);
VCPLATFORM_API int WINAPI GetObjectA(HANDLE object, int buffer_bytes, LPVOID buffer);
VCPLATFORM_API DWORD WINAPI GetObjectType(HGDIOBJ object);
VCPLATFORM_API BOOL WINAPI DeleteObject(HGDIOBJ object);

// Memory device contexts. A memory DC draws into the 32-bit or 24-bit DIB section selected into it.
VCPLATFORM_API HDC WINAPI CreateCompatibleDC(HDC dc);
VCPLATFORM_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
VCPLATFORM_API HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
VCPLATFORM_API BOOL WINAPI DeleteDC(HDC dc);
VCPLATFORM_API BOOL WINAPI GdiFlush(void);
// The smallest rectangle around what a drawing on the DC can reach: a memory DC's selected bitmap.
VCPLATFORM_API int WINAPI GetClipBox(HDC dc, LPRECT rect);
#ifdef __cplusplus
}
#endif
