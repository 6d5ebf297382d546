// Kernel services of the stand-in: global memory and code-page conversion.
#pragma once

#include "win_types.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

#define CP_ACP 0u
#define CP_UTF8 65001u
#define MB_ERR_INVALID_CHARS 0x00000008u

#define ERROR_SUCCESS 0u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_NO_UNICODE_TRANSLATION 1113u
#define ERROR_NOT_LOCKED 158u

#ifdef __cplusplus
extern "C" {
#endif
// GMEM_FIXED blocks: the handle is the address. GMEM_MOVEABLE blocks: the handle is not the address, and
// GlobalLock answers it. A handle the stand-in does not know is answered with null (or 0), never a crash.
VCPLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
VCPLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
// Changes a block's size, keeping its bytes (GMEM_ZEROINIT zeroes what it gains). A moveable block that is not
// locked may move, and keeps its handle; a fixed block moves only with GMEM_MOVEABLE in the flags, and then
// answers its new handle. Null, with the block as it was, when that can't be done.
VCPLATFORM_API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
VCPLATFORM_API LPVOID WINAPI GlobalLock(HGLOBAL memory);
VCPLATFORM_API BOOL WINAPI GlobalUnlock(HGLOBAL memory);
VCPLATFORM_API SIZE_T WINAPI GlobalSize(HGLOBAL memory);
VCPLATFORM_API UINT WINAPI GlobalFlags(HGLOBAL memory);
VCPLATFORM_API HGLOBAL WINAPI GlobalHandle(LPCVOID address);

VCPLATFORM_API DWORD WINAPI GetLastError(void);
VCPLATFORM_API void WINAPI SetLastError(DWORD error);

// On Linux the ANSI code page is UTF-8. Input that is not valid UTF-8 fails with 0 and writes nothing.
VCPLATFORM_API int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR source, int source_bytes,
                                              LPWSTR destination, int destination_units);
VCPLATFORM_API int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR source, int source_units,
                                              LPSTR destination, int destination_bytes, LPCSTR default_char,
                                              LPBOOL used_default_char);
#ifdef __cplusplus
}
#endif
