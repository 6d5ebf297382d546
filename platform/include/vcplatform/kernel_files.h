// Kernel files of the stand-in: open, read, write, flush, move and delete by UTF-16 name, with the Windows
// names, signatures and error codes. Names convert as the ANSI code page does (UTF-8).
#pragma once

#include "win_types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_WRITE_FAULT 29u
#define ERROR_READ_FAULT 30u
#define ERROR_HANDLE_EOF 38u
#define ERROR_SHARING_VIOLATION 32u
#define ERROR_FILE_EXISTS 80u
#define ERROR_DISK_FULL 112u
#define ERROR_INVALID_NAME 123u
#define ERROR_ALREADY_EXISTS 183u

typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

#ifdef __cplusplus
extern "C" {
#endif
// Security attributes, overlapped records and template files are not supported: pass null. A share mode of
// 0 locks the file for the handle's life against other handles that share nothing (ERROR_SHARING_VIOLATION);
// any other share mode takes no lock.
VCPLATFORM_API HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                         DWORD disposition, DWORD flags, HANDLE template_file);
VCPLATFORM_API BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, DWORD* read, LPOVERLAPPED overlapped);
VCPLATFORM_API BOOL WINAPI WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* written,
                                     LPOVERLAPPED overlapped);
VCPLATFORM_API BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER position, DWORD method);
VCPLATFORM_API BOOL WINAPI GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
// Cuts or extends the file to its current position.
VCPLATFORM_API BOOL WINAPI SetEndOfFile(HANDLE file);
VCPLATFORM_API BOOL WINAPI FlushFileBuffers(HANDLE file);
VCPLATFORM_API BOOL WINAPI CloseHandle(HANDLE handle);
VCPLATFORM_API BOOL WINAPI MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
VCPLATFORM_API BOOL WINAPI DeleteFileW(LPCWSTR name);
#ifdef __cplusplus
}
#endif
