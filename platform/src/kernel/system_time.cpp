// The current time in UTC, broken down as Windows' SYSTEMTIME.
#include <sys/time.h>

#include <ctime>

#include "vcplatform/kernel_time.h"

// Seconds and milliseconds come from one clock reading, so they belong together.
extern "C" VOID WINAPI GetSystemTime(LPSYSTEMTIME time) {
    if (!time) return;
    struct timeval now;
    ::gettimeofday(&now, nullptr);
    const std::time_t seconds = now.tv_sec;
    struct tm parts;
    ::gmtime_r(&seconds, &parts);
    // struct tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    time->wYear = static_cast<WORD>(parts.tm_year + 1900);
    time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time->wDay = static_cast<WORD>(parts.tm_mday);
    time->wHour = static_cast<WORD>(parts.tm_hour);
    time->wMinute = static_cast<WORD>(parts.tm_min);
    // tm_sec can be 60 in a leap second; SYSTEMTIME stops at 59.
    time->wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_usec / 1000);
}
