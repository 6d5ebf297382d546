// The system clock of the stand-in, as Windows gives it: the current time in UTC.
#pragma once

#include "win_types.h"

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

#ifdef __cplusplus
extern "C" {
#endif
VCPLATFORM_API VOID WINAPI GetSystemTime(LPSYSTEMTIME time);
#ifdef __cplusplus
}
#endif
